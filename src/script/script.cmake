target_sources(tarvex_core PRIVATE
  ChildProcess.h ChildProcess.cpp
  Copiar.h Copiar.cpp
  ProcesaDestino.h ProcesaDestino.cpp
  ScriptValues.h ScriptValues.cpp
  TaskSchedule.h TaskSchedule.cpp)
