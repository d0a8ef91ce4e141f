target_sources(tarvex_core PRIVATE
  AtomicFile.h AtomicFile.cpp
  SystemError.h SystemError.cpp)
