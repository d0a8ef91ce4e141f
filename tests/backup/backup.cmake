# The restore engine, on archives crafted in each test (Python's tarfile, bsdtar, 7z).
tarvex_add_test(tst_RestoreJob SOURCES ${TEST_DIR}/tst_RestoreJob.cpp LIBS tarvex_core)
