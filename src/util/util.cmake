target_sources(tarvex_core PRIVATE
  Operator.h Operator.cpp
  StderrOperator.h StderrOperator.cpp
  Clock.h Clock.cpp
  Ansi.h Ansi.cpp
  LineFile.h LineFile.cpp
  PathResolver.h PathResolver.cpp
  ProgramFolder.h ProgramFolder.cpp
  KeyedLine.h
  Utilidades.h Utilidades.cpp
  RetryStep.h RetryStep.cpp
  CloudFolderSource.h CloudFolderSource.cpp
  ExisteArchivo.h ExisteArchivo.cpp)

target_sources(tarvex_gui PRIVATE
  WidgetOperator.h WidgetOperator.cpp
  FormUtilidades.h FormUtilidades.cpp
  ControlArray.h ControlArray.cpp
  clsCommonDialog.h clsCommonDialog.cpp
  SeleccionaDirectorio.h SeleccionaDirectorio.cpp
  ActualizarListaNew.h ActualizarListaNew.cpp)
