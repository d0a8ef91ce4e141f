target_sources(tarvex_gui PRIVATE
  LlenarListVW.h LlenarListVW.cpp
  ListFill.h ListFill.cpp)
