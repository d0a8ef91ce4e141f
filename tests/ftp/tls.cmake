tarvex_add_test(tst_FtpTls SOURCES ${TEST_DIR}/tst_FtpTls.cpp LIBS tarvex_core)
