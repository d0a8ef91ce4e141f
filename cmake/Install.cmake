# What `cmake --install` puts into the prefix: the two programs, the desktop entry, the icon
# (scalable and 48 px) and the AppStream metainfo. One id names the last three.
include(GNUInstallDirs)

set(TARVEX_APP_ID org.tarvex.tarvex)
# An installed copy recognises itself by its desktop entry beside it under share/; only the
# data-root rule needs the id.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/util/ProgramFolder.cpp
                            TARGET_DIRECTORY tarvex_core
                            PROPERTIES COMPILE_DEFINITIONS TARVEX_APP_ID="${TARVEX_APP_ID}")

install(TARGETS tarvex tarvex-cmd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TARVEX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${CMAKE_SOURCE_DIR}/packaging/${TARVEX_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${TARVEX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TARVEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(tarvex_icon_svg ${CMAKE_SOURCE_DIR}/resources/icons/tarvex.svg)
set(tarvex_icon_png ${CMAKE_BINARY_DIR}/packaging/${TARVEX_APP_ID}.png)
add_executable(tarvex_render_icon ${CMAKE_SOURCE_DIR}/packaging/RenderIcon.cpp)
target_link_libraries(tarvex_render_icon PRIVATE tarvex_settings Qt6::Gui Qt6::Svg)
add_custom_command(OUTPUT ${tarvex_icon_png}
                   COMMAND tarvex_render_icon ${tarvex_icon_svg} ${tarvex_icon_png} 48
                   DEPENDS tarvex_render_icon ${tarvex_icon_svg}
                   COMMENT "Icono de 48 px")
add_custom_target(tarvex_icon_png ALL DEPENDS ${tarvex_icon_png})

install(FILES ${tarvex_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TARVEX_APP_ID}.svg)
install(FILES ${tarvex_icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
