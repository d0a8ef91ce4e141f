tarvex_add_test(tst_FrmAyuda SOURCES ${TEST_DIR}/tst_FrmAyuda.cpp ${TEST_DIR}/MainWindowDriver.h LIBS tarvex_gui)
