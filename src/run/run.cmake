target_sources(tarvex_core PRIVATE
  ReportOnlyStart.h ReportOnlyStart.cpp)
