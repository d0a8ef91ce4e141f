target_sources(tarvex_core PRIVATE
  EditorState.h EditorState.cpp
  HeaderLoading.h HeaderLoading.cpp
  EditorRecord.h EditorRecord.cpp
  EditorValidation.h EditorValidation.cpp)

target_sources(tarvex_gui PRIVATE
  EditorGateway.h EditorGateway.cpp
  SelectionEntries.h SelectionEntries.cpp
  EditorView.h EditorView.cpp
  FrmBckNew.h FrmBckNew.cpp FrmBckNew.ui
  TabPropiedades.ui TabPeriodicidad.ui TabOtros.ui
  editor.qrc)
