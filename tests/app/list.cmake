tarvex_add_test(tst_LlenarListVW SOURCES ${TEST_DIR}/tst_LlenarListVW.cpp LIBS tarvex_gui)

