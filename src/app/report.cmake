# The main window's report button.
target_sources(tarvex_gui PRIVATE ReportCommand.h ReportCommand.cpp)
