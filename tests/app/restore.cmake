# The restore window, driven offscreen against a real dated copy.
tarvex_add_test(tst_FrmRestaurar SOURCES ${TEST_DIR}/tst_FrmRestaurar.cpp LIBS tarvex_gui)
