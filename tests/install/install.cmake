# The installed program: `cmake --install` into a temporary prefix, checked with the desktop's
# own validators. It registers a task, so it shares the user's crontab with the other tests.
tarvex_add_test(tst_Install SOURCES ${TEST_DIR}/tst_Install.cpp LIBS Qt6::Gui TIMEOUT 300)
add_dependencies(tst_Install tarvex tarvex-cmd tarvex_icon_png)
set_tests_properties(tst_Install PROPERTIES RESOURCE_LOCK user_crontab)

# The Debian package, built by CPack into a temporary folder and read back with dpkg-deb.
tarvex_add_test(tst_Package SOURCES ${TEST_DIR}/tst_Package.cpp TIMEOUT 600)
add_dependencies(tst_Package tarvex tarvex-cmd tarvex_icon_png)
