# Changes the real crontab of the user (and puts it back): one such test at a time.
tarvex_add_test(tst_CronScheduler SOURCES ${TEST_DIR}/tst_CronScheduler.cpp ${TEST_DIR}/CrontabGuard.h
  LIBS tarvex_core)
add_dependencies(tst_CronScheduler tarvex-cmd)
set_tests_properties(tst_CronScheduler PROPERTIES RESOURCE_LOCK user_crontab)

# Registers tasks with unsafe and awkward values of the session and lets the real cron daemon
# run the accepted ones: changes the real crontab (put back afterwards).
tarvex_add_test(tst_CronLineSafety SOURCES ${TEST_DIR}/tst_CronLineSafety.cpp ${TEST_DIR}/CrontabGuard.h
  LIBS tarvex_core TIMEOUT 300)
add_dependencies(tst_CronLineSafety tarvex-cmd)
set_tests_properties(tst_CronLineSafety PROPERTIES RESOURCE_LOCK user_crontab)
