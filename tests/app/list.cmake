tarvex_add_test(tst_LlenarListVW SOURCES ${TEST_DIR}/tst_LlenarListVW.cpp LIBS tarvex_gui)

# The list reads the crontab to find tasks that went missing.
set_tests_properties(tst_LlenarListVW PROPERTIES RESOURCE_LOCK user_crontab)
