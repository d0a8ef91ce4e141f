target_sources(tarvex_core PRIVATE
  ProcessWait.h ProcessWait.cpp
  ScriptCommand.h
  SettingsStore.h SettingsStore.cpp)
