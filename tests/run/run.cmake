tarvex_add_test(tst_MailMessage SOURCES ${TEST_DIR}/tst_MailMessage.cpp LIBS tarvex_core)
tarvex_add_test(tst_EnviareMail SOURCES ${TEST_DIR}/tst_EnviareMail.cpp LIBS tarvex_core)
tarvex_add_test(tst_ReportOnlyStart SOURCES ${TEST_DIR}/tst_ReportOnlyStart.cpp LIBS tarvex_core)
add_dependencies(tst_ReportOnlyStart tarvex)
# Runs through a recorder; one test shows a run in the main window, so it links the forms.
tarvex_add_test(tst_EjecutarBck SOURCES ${TEST_DIR}/tst_EjecutarBck.cpp LIBS tarvex_gui)
# Run now finds tarvex-cmd beside the running program, so this test sits beside it.
set_target_properties(tst_EjecutarBck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
if(TARGET tarvex-cmd)
  add_dependencies(tst_EjecutarBck tarvex-cmd)
endif()
tarvex_add_test(tst_RunAttention SOURCES ${TEST_DIR}/tst_RunAttention.cpp LIBS tarvex_core)
# Starts tarvex-cmd as cron does.
tarvex_add_test(tst_ScheduledRunLog SOURCES ${TEST_DIR}/tst_ScheduledRunLog.cpp LIBS tarvex_core)
add_dependencies(tst_ScheduledRunLog tarvex-cmd)
# Judges tasks against a crontab program of its own, never the user's.
tarvex_add_test(tst_RegisteredTasks SOURCES ${TEST_DIR}/tst_RegisteredTasks.cpp LIBS tarvex_core)
