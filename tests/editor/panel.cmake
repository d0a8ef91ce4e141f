tarvex_add_test(tst_PanelFTP SOURCES ${TEST_DIR}/tst_PanelFTP.cpp LIBS tarvex_gui)
