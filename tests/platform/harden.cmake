# Changes the real crontab of the user (and puts it back): one such test at a time.
tarvex_add_test(tst_CronForeignLines SOURCES ${TEST_DIR}/tst_CronForeignLines.cpp
  ${TEST_DIR}/CrontabGuard.h LIBS tarvex_core)
set_tests_properties(tst_CronForeignLines PROPERTIES RESOURCE_LOCK user_crontab)

tarvex_add_test(tst_SettingsStore SOURCES ${TEST_DIR}/tst_SettingsStore.cpp LIBS tarvex_core)
