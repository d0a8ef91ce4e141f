tarvex_add_test(tst_ProcesaDestino SOURCES ${TEST_DIR}/tst_ProcesaDestino.cpp LIBS tarvex_core)

# Copiar runs tarvex-cmd from the folder of the running program: this test gets a folder of its
# own, where it links the interpreter. The task scripts it runs change the real crontab (which
# it puts back), so it shares the crontab lock.
tarvex_add_test(tst_Copiar SOURCES ${TEST_DIR}/tst_Copiar.cpp LIBS tarvex_core)
set_target_properties(tst_Copiar PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/script/copiar)
add_dependencies(tst_Copiar tarvex-cmd)
set_tests_properties(tst_Copiar PROPERTIES RESOURCE_LOCK user_crontab)

# The process killed by tst_CopiarKill: it runs Copiar from the folder of tarvex-cmd.
add_executable(copiar_child ${TEST_DIR}/copiar_child.cpp)
target_link_libraries(copiar_child PRIVATE tarvex_settings tarvex_core)
set_target_properties(copiar_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
add_dependencies(copiar_child tarvex-cmd)
tarvex_add_test(tst_CopiarKill SOURCES ${TEST_DIR}/tst_CopiarKill.cpp LIBS tarvex_core)
add_dependencies(tst_CopiarKill copiar_child)
# Its generations run task scripts, which rewrite the crontab.
set_tests_properties(tst_CopiarKill PROPERTIES RESOURCE_LOCK user_crontab)
