tarvex_add_test(tst_cFTP SOURCES ${TEST_DIR}/tst_cFTP.cpp LIBS tarvex_core)
tarvex_add_test(tst_cDirList SOURCES ${TEST_DIR}/tst_cDirList.cpp LIBS tarvex_core)
tarvex_add_test(tst_FtpListParser SOURCES ${TEST_DIR}/tst_FtpListParser.cpp LIBS tarvex_core)
tarvex_add_test(tst_Sftp SOURCES ${TEST_DIR}/tst_Sftp.cpp LIBS tarvex_core)
# The server field through every reader of it, the catch-up's check among them.
tarvex_add_test(tst_ServerAddress SOURCES ${TEST_DIR}/tst_ServerAddress.cpp LIBS tarvex_core)
tarvex_add_test(tst_TrustStore SOURCES ${TEST_DIR}/tst_TrustStore.cpp LIBS tarvex_core)
