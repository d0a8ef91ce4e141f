tarvex_add_test(tst_RunAttention SOURCES ${TEST_DIR}/tst_RunAttention.cpp LIBS tarvex_core)
# Judges tasks against a crontab program of its own, never the user's.
tarvex_add_test(tst_RegisteredTasks SOURCES ${TEST_DIR}/tst_RegisteredTasks.cpp LIBS tarvex_core)
