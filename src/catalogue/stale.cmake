target_sources(tarvex_core PRIVATE
  StaleTemporaries.h StaleTemporaries.cpp)
