tarvex_add_test(tst_TabDirectorios SOURCES ${TEST_DIR}/tst_TabDirectorios.cpp LIBS tarvex_gui)
tarvex_add_test(tst_FolderList SOURCES ${TEST_DIR}/tst_FolderList.cpp LIBS tarvex_gui)
tarvex_add_test(tst_DriveList SOURCES ${TEST_DIR}/tst_DriveList.cpp LIBS tarvex_gui)

# Benchmark, built on demand: bench/editor/run.
add_executable(bench_FolderList EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/editor/bench_FolderList.cpp)
target_link_libraries(bench_FolderList PRIVATE tarvex_settings tarvex_gui)
