target_sources(tarvex_core PRIVATE
  CronDaemon.h CronDaemon.cpp
  ProcessWait.h ProcessWait.cpp
  ScriptCommand.h
  SettingsStore.h SettingsStore.cpp)
