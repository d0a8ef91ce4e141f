# The choice of the backups a definition's clean-up removes, judged on listings alone.
tarvex_add_test(tst_RetentionChoice SOURCES ${TEST_DIR}/tst_RetentionChoice.cpp LIBS tarvex_core)
# The restore engine, on archives crafted in each test (Python's tarfile, bsdtar, 7z).
tarvex_add_test(tst_RestoreJob SOURCES ${TEST_DIR}/tst_RestoreJob.cpp LIBS tarvex_core)
