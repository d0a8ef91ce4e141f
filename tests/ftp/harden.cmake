tarvex_add_test(tst_FailedUpload SOURCES ${TEST_DIR}/tst_FailedUpload.cpp LIBS tarvex_core)
add_dependencies(tst_FailedUpload tarvex-cmd)
tarvex_add_test(tst_ListingBreak SOURCES ${TEST_DIR}/tst_ListingBreak.cpp LIBS tarvex_core)
