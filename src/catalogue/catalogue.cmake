target_sources(tarvex_core PRIVATE
  CatalogueError.h
  CataloguePaths.h CataloguePaths.cpp
  ObtieneDato.h ObtieneDato.cpp)
