tarvex_add_test(tst_Crc32 SOURCES ${TEST_DIR}/tst_Crc32.cpp LIBS tarvex_core)
