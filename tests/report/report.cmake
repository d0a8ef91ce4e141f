tarvex_add_test(tst_MailMessage SOURCES ${TEST_DIR}/tst_MailMessage.cpp LIBS tarvex_core)
tarvex_add_test(tst_EnviareMail SOURCES ${TEST_DIR}/tst_EnviareMail.cpp LIBS tarvex_core)
tarvex_add_test(tst_ReportOnlyStart SOURCES ${TEST_DIR}/tst_ReportOnlyStart.cpp LIBS tarvex_core)
add_dependencies(tst_ReportOnlyStart tarvex)
