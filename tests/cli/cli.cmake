tarvex_add_test(tst_Verbs SOURCES ${TEST_DIR}/tst_Verbs.cpp LIBS tarvex_cli)
