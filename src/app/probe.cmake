target_sources(tarvex_gui PRIVATE
  DisplayProbe.h DisplayProbe.cpp)
