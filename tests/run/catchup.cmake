# Saves scheduled definitions into the real crontab (put back afterwards) and starts
# tarvex-cmd as cron does; one test starts the real cron daemon as at boot. It fills the main
# list too, so it links the forms; it sits beside tarvex-cmd, whose lines it compares.
tarvex_add_test(tst_CatchUp SOURCES ${TEST_DIR}/tst_CatchUp.cpp LIBS tarvex_gui TIMEOUT 400)
set_target_properties(tst_CatchUp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(tst_CatchUp tarvex-cmd)
set_tests_properties(tst_CatchUp PROPERTIES RESOURCE_LOCK user_crontab)

tarvex_add_test(tst_DestinationReach SOURCES ${TEST_DIR}/tst_DestinationReach.cpp LIBS tarvex_core)
