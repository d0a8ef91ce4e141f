# Runs through a recorder; one test shows a run in the main window, so it links the forms.
tarvex_add_test(tst_EjecutarBck SOURCES ${TEST_DIR}/tst_EjecutarBck.cpp LIBS tarvex_gui)
# Run now finds tarvex-cmd beside the running program, so this test sits beside it.
set_target_properties(tst_EjecutarBck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
if(TARGET tarvex-cmd)
  add_dependencies(tst_EjecutarBck tarvex-cmd)
endif()
# Starts tarvex-cmd as cron does.
tarvex_add_test(tst_ScheduledRunLog SOURCES ${TEST_DIR}/tst_ScheduledRunLog.cpp LIBS tarvex_core)
add_dependencies(tst_ScheduledRunLog tarvex-cmd)
tarvex_add_test(tst_DestinationPath SOURCES ${TEST_DIR}/tst_DestinationPath.cpp LIBS tarvex_core)
tarvex_add_test(tst_SelectionSize SOURCES ${TEST_DIR}/tst_SelectionSize.cpp LIBS tarvex_core)
# Starts tarvex-cmd and kills it at varied moments; a hundred kills take a little while.
tarvex_add_test(tst_RunLock SOURCES ${TEST_DIR}/tst_RunLock.cpp LIBS tarvex_core TIMEOUT 600)
add_dependencies(tst_RunLock tarvex-cmd)
