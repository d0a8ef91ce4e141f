# Restoring a RAR backup and a plain copy against bsdtar -xf and cp -a on the same data.
tarvex_add_bench(bench_Restore SOURCES ${BENCH_DIR}/bench_Restore.cpp LIBS tarvex_core)
