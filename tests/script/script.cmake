tarvex_add_test(tst_ProcesaDestino SOURCES ${TEST_DIR}/tst_ProcesaDestino.cpp LIBS tarvex_core)

# Copiar runs tarvex-cmd from the folder of the running program: this test gets a folder of its
# own, where it links the interpreter. The task scripts it runs change the real crontab (which
# it puts back), so it shares the crontab lock.
tarvex_add_test(tst_Copiar SOURCES ${TEST_DIR}/tst_Copiar.cpp LIBS tarvex_core)
set_target_properties(tst_Copiar PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/script/copiar)
add_dependencies(tst_Copiar tarvex-cmd)
set_tests_properties(tst_Copiar PROPERTIES RESOURCE_LOCK user_crontab)

# Benchmark, built with the tests but never run by them.
add_executable(bench_Copiar ${CMAKE_SOURCE_DIR}/bench/script/bench_Copiar.cpp)
target_link_libraries(bench_Copiar PRIVATE tarvex_settings tarvex_core)
set_target_properties(bench_Copiar PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/script)
add_dependencies(bench_Copiar tarvex-cmd)
