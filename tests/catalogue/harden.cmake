tarvex_add_test(tst_SaveFailures SOURCES ${TEST_DIR}/tst_SaveFailures.cpp LIBS tarvex_core)
