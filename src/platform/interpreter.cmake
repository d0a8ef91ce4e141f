target_sources(tarvex_core PRIVATE
  CommandInterpreter.h CommandInterpreter.cpp
  CronScheduler.h CronScheduler.cpp
  SchtasksCommand.h SchtasksCommand.cpp)
