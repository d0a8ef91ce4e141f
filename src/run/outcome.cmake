target_sources(tarvex_core PRIVATE
  ReportOutcome.h ReportOutcome.cpp)
