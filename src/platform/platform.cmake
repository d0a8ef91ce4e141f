target_sources(tarvex_core PRIVATE
  SettingsStore.h SettingsStore.cpp)
