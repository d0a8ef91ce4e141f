tarvex_add_test(tst_StartupCleanup SOURCES ${TEST_DIR}/tst_StartupCleanup.cpp LIBS tarvex_gui)
