tarvex_add_test(tst_EditorState SOURCES ${TEST_DIR}/tst_EditorState.cpp LIBS tarvex_core)
tarvex_add_test(tst_FrmBckNew SOURCES ${TEST_DIR}/tst_FrmBckNew.cpp ${TEST_DIR}/EditorDriver.h
  LIBS tarvex_gui)

# Saving runs the script generator, which starts tarvex-cmd from the running program's folder,
# so this test sits beside it. Its tasks go to a crontab stand-in of its own (TARVEX_CRONTAB).
tarvex_add_test(tst_FrmBckNewSaving SOURCES ${TEST_DIR}/tst_FrmBckNewSaving.cpp
  ${TEST_DIR}/EditorDriver.h LIBS tarvex_gui)
set_target_properties(tst_FrmBckNewSaving PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(tst_FrmBckNewSaving tarvex-cmd)
# Saving a scheduled definition registers its tasks in the user's crontab.
set_tests_properties(tst_FrmBckNewSaving PROPERTIES RESOURCE_LOCK user_crontab)

# End to end through the editor's window: save, run now, see the outcome in the list. Runs
# tarvex-cmd from the program's folder like the program itself.
tarvex_add_test(tst_EditorBackup SOURCES ${TEST_DIR}/tst_EditorBackup.cpp ${TEST_DIR}/EditorDriver.h
  LIBS tarvex_gui)
set_target_properties(tst_EditorBackup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(tst_EditorBackup tarvex-cmd tarvex)

# An FTP definition made through the editor's panel against a real server, saved and run now.
tarvex_add_test(tst_EditorFtp SOURCES ${TEST_DIR}/tst_EditorFtp.cpp ${TEST_DIR}/EditorDriver.h
  LIBS tarvex_gui)
set_target_properties(tst_EditorFtp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(tst_EditorFtp tarvex-cmd tarvex)

# Enter, Escape, Cancelar and the close box against an edit in progress; saving runs the
# script generator, which starts tarvex-cmd from the running program's folder.
tarvex_add_test(tst_EditorGuards SOURCES ${TEST_DIR}/tst_EditorGuards.cpp ${TEST_DIR}/EditorDriver.h
  LIBS tarvex_gui)
set_target_properties(tst_EditorGuards PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(tst_EditorGuards tarvex-cmd)
