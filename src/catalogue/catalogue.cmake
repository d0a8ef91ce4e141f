target_sources(tarvex_core PRIVATE
  CatalogueError.h
  CataloguePaths.h CataloguePaths.cpp
  CatalogueValue.h CatalogueValue.cpp
  Definicion.h Definicion.cpp
  DefinitionListing.h DefinitionListing.cpp
  GeneralDate.h GeneralDate.cpp
  GrabaLog.h GrabaLog.cpp
  ObtieneDato.h ObtieneDato.cpp
  ReportFile.h ReportFile.cpp
  SelectionList.h SelectionList.cpp)
