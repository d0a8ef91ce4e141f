foreach(name tst_MainCommands tst_MainWindowUse tst_RunStop tst_CopiaDefinicion tst_EliminaDefinicion tst_FrmNube)
  tarvex_add_test(${name} SOURCES ${TEST_DIR}/${name}.cpp ${TEST_DIR}/MainWindowDriver.h LIBS tarvex_gui)
endforeach()
# BackUp and the pop-up's "Ejecutar" run tarvex-cmd, found beside the running program.
foreach(name tst_MainCommands tst_MainWindowUse tst_RunStop)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
  if(TARGET tarvex-cmd)
    add_dependencies(${name} tarvex-cmd)
  endif()
endforeach()
# Deleting a definition removes its scheduled tasks from the user's crontab.
set_tests_properties(tst_EliminaDefinicion PROPERTIES RESOURCE_LOCK user_crontab)
# Deleting a definition from the window goes through the crontab too.
set_tests_properties(tst_MainWindowUse PROPERTIES RESOURCE_LOCK user_crontab)
