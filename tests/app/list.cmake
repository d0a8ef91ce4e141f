tarvex_add_test(tst_LlenarListVW SOURCES ${TEST_DIR}/tst_LlenarListVW.cpp LIBS tarvex_gui)

# The fill benchmark: built only when asked for (bench/list/run), never part of the test run.
add_executable(bench_LlenarListVW EXCLUDE_FROM_ALL
               ${CMAKE_SOURCE_DIR}/bench/list/bench_LlenarListVW.cpp)
target_link_libraries(bench_LlenarListVW PRIVATE tarvex_settings tarvex_gui)
