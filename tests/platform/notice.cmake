# Starts its own session bus (dbus-daemon) and a stand-in notification service on it, and
# tarvex-cmd as cron does.
tarvex_add_test(tst_DesktopNotice SOURCES ${TEST_DIR}/tst_DesktopNotice.cpp LIBS tarvex_core)
add_dependencies(tst_DesktopNotice tarvex-cmd)
