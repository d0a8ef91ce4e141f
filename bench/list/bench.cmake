# Filling the definition list against reading the same files raw.
tarvex_add_bench(bench_LlenarListVW SOURCES ${BENCH_DIR}/bench_LlenarListVW.cpp LIBS tarvex_gui)
