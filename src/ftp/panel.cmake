# The FTP settings panel of the definition editor.
target_sources(tarvex_gui PRIVATE
  PanelFTP.h PanelFTP.cpp FrmFTP.ui)
