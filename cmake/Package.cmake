# The Debian package (scripts/package). Library dependencies are found by dpkg-shlibdeps;
# the rest are what the program starts or loads at run time: the X11 platform plugin of Qt,
# the SVG icon engine for the pictures, and cron with its crontab for the scheduled runs;
# libarchive, which reads the backups to restore them, is named as well.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Copias de seguridad programadas de archivos y carpetas")
set(CPACK_PACKAGE_DESCRIPTION
    "tarvex guarda un catálogo de definiciones de copia de seguridad (archivos y carpetas, \
destino local, FTP, Google Drive o Dropbox, copia simple, con fecha o en RAR) y las programa \
con cron. Interfaz en español.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "tarvex <tarvex@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, libqt6dbus6, cron, libarchive13, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "rar, libarchive-tools")
include(CPack)
