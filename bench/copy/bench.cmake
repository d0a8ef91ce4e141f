# XCOPY with its check of what it wrote against the same copy without it.
tarvex_add_bench(bench_CopyVerifier SOURCES ${BENCH_DIR}/bench_CopyVerifier.cpp LIBS tarvex_core)
