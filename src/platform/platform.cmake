target_sources(tarvex_core PRIVATE
  ScriptCommand.h
  SettingsStore.h SettingsStore.cpp)
