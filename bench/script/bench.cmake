# Copiar against writing the same files in one piece; runs tarvex-cmd from build/src.
tarvex_add_bench(bench_Copiar SOURCES ${BENCH_DIR}/bench_Copiar.cpp LIBS tarvex_core)
add_dependencies(bench_Copiar tarvex-cmd)
