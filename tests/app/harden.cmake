tarvex_add_test(tst_StartupCleanup SOURCES ${TEST_DIR}/tst_StartupCleanup.cpp LIBS tarvex_gui)
tarvex_add_test(tst_UnreachableDisplay SOURCES ${TEST_DIR}/tst_UnreachableDisplay.cpp
  LIBS tarvex_core)
add_dependencies(tst_UnreachableDisplay tarvex)
