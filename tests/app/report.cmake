tarvex_add_test(tst_ReportCommand SOURCES ${TEST_DIR}/tst_ReportCommand.cpp LIBS tarvex_gui)
