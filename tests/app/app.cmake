tarvex_add_test(tst_Startup SOURCES ${TEST_DIR}/tst_Startup.cpp LIBS tarvex_gui)
tarvex_add_test(tst_FrmSplash SOURCES ${TEST_DIR}/tst_FrmSplash.cpp LIBS tarvex_gui)
