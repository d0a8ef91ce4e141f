target_sources(tarvex_gui PRIVATE
  TabDirectorios.h TabDirectorios.cpp TabDirectorios.ui
  DriveList.h DriveList.cpp
  FolderList.h FolderList.cpp
  FolderListModel.h FolderListModel.cpp
  FileList.h FileList.cpp
  FolderContents.h FolderContents.cpp
  BackgroundTask.h BackgroundTask.cpp)
