target_sources(tarvex_gui PRIVATE
  EditorGateway.h EditorGateway.cpp
  SelectionEntries.h SelectionEntries.cpp)
