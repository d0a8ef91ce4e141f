# The main window's commands: copy and delete work without widgets; the pop-up menu's form,
# the cloud folders dialog and the command handlers are forms.
target_sources(tarvex_core PRIVATE
  CopiaDefinicion.h CopiaDefinicion.cpp
  EliminaDefinicion.h EliminaDefinicion.cpp)

target_sources(tarvex_gui PRIVATE
  MainCommands.h MainCommands.cpp
  frmMenus.h frmMenus.cpp frmMenus.ui
  FrmNube.h FrmNube.cpp FrmNube.ui)
