target_sources(tarvex_core PRIVATE
  ChildProcess.h ChildProcess.cpp
  Copiar.h Copiar.cpp
  CrearArchivo.h CrearArchivo.cpp
  ProcesaDestino.h ProcesaDestino.cpp
  ScriptValues.h ScriptValues.cpp
  TaskSchedule.h TaskSchedule.cpp)
