# End-to-end runs: definitions generated with Copiar and run with EjecutarBck, which starts
# tarvex-cmd (and, for reports, tarvex) from the running program's folder, so these tests
# sit beside them. Task scripts change the real crontab (put back afterwards).
tarvex_add_test(tst_BackupRun SOURCES ${TEST_DIR}/tst_BackupRun.cpp LIBS tarvex_gui TIMEOUT 600)
set_target_properties(tst_BackupRun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(tst_BackupRun tarvex-cmd tarvex)
set_tests_properties(tst_BackupRun PROPERTIES RESOURCE_LOCK user_crontab)

# Saves a definition scheduled for the coming minute and waits for the real cron daemon to
# run it: slow by nature, so it carries its own label.
tarvex_add_test(tst_ScheduledRun SOURCES ${TEST_DIR}/tst_ScheduledRun.cpp LIBS tarvex_gui TIMEOUT 300)
set_target_properties(tst_ScheduledRun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(tst_ScheduledRun tarvex-cmd)
set_tests_properties(tst_ScheduledRun PROPERTIES RESOURCE_LOCK user_crontab LABELS slow)

# Backups made by real runs, listed and restored through tarvex-cmd (beside which it sits).
tarvex_add_test(tst_Restore SOURCES ${TEST_DIR}/tst_Restore.cpp LIBS tarvex_core TIMEOUT 600)
set_target_properties(tst_Restore PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(tst_Restore tarvex-cmd)
set_tests_properties(tst_Restore PROPERTIES RESOURCE_LOCK user_crontab)

# Runs refused before they write: unplugged disks (real tmpfs mounts) and vanished sources.
tarvex_add_test(tst_RunGuard SOURCES ${TEST_DIR}/tst_RunGuard.cpp LIBS tarvex_core TIMEOUT 300)
set_target_properties(tst_RunGuard PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(tst_RunGuard tarvex-cmd)
set_tests_properties(tst_RunGuard PROPERTIES RESOURCE_LOCK user_crontab)

# Runs on days after the save, through the window's run and tarvex-cmd's verbs (beside which it
# sits, with a crontab of its own): dated names carry the run's day, and the clean-up keeps the
# right ones.
tarvex_add_test(tst_DatedRuns SOURCES ${TEST_DIR}/tst_DatedRuns.cpp LIBS tarvex_core TIMEOUT 600)
set_target_properties(tst_DatedRuns PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(tst_DatedRuns tarvex-cmd)
