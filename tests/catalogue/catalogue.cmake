tarvex_add_test(tst_ObtieneDato SOURCES ${TEST_DIR}/tst_ObtieneDato.cpp LIBS tarvex_core)
tarvex_add_test(tst_Definicion SOURCES ${TEST_DIR}/tst_Definicion.cpp LIBS tarvex_core)
tarvex_add_test(tst_SelectionList SOURCES ${TEST_DIR}/tst_SelectionList.cpp LIBS tarvex_core)
tarvex_add_test(tst_GrabaLog SOURCES ${TEST_DIR}/tst_GrabaLog.cpp LIBS tarvex_core)
tarvex_add_test(tst_DefinitionListing SOURCES ${TEST_DIR}/tst_DefinitionListing.cpp
                LIBS tarvex_core)
tarvex_add_test(tst_DefinitionFiles SOURCES ${TEST_DIR}/tst_DefinitionFiles.cpp LIBS tarvex_core)
tarvex_add_test(tst_StemOwner SOURCES ${TEST_DIR}/tst_StemOwner.cpp LIBS tarvex_core)
tarvex_add_test(tst_SideFiles SOURCES ${TEST_DIR}/tst_SideFiles.cpp LIBS tarvex_core)
