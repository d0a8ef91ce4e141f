tarvex_add_test(tst_ReportOutcome SOURCES ${TEST_DIR}/tst_ReportOutcome.cpp LIBS tarvex_core)
add_dependencies(tst_ReportOutcome tarvex)
