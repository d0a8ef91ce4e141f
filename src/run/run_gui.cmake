# Running and reporting from the main window.
target_sources(tarvex_gui PRIVATE
  EjecutarBck.h EjecutarBck.cpp
  ReportCommand.h ReportCommand.cpp)
