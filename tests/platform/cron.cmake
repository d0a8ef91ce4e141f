# Changes the real crontab of the user (and puts it back): one such test at a time.
tarvex_add_test(tst_CronScheduler SOURCES ${TEST_DIR}/tst_CronScheduler.cpp ${TEST_DIR}/CrontabGuard.h
  LIBS tarvex_core)
add_dependencies(tst_CronScheduler tarvex-cmd)
set_tests_properties(tst_CronScheduler PROPERTIES RESOURCE_LOCK user_crontab)
