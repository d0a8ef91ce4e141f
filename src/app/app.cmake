target_sources(tarvex_core PRIVATE
  CloudFoldersFile.h CloudFoldersFile.cpp)

target_sources(tarvex_gui PRIVATE
  FrmSplash.h FrmSplash.cpp FrmSplash.ui
  FrmBck.h FrmBck.cpp FrmBck.ui
  Startup.h Startup.cpp)
