# Installed layout: the viewer in bin, the reader in libexec/mirevo (the viewer
# looks for it at ../libexec/mirevo relative to itself), plus the desktop
# entry, icon and AppStream metadata; CPack turns it into a .deb.
include(GNUInstallDirs)

install(TARGETS mirevo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS mirevo_leitor RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/mirevo)
install(FILES ${PROJECT_SOURCE_DIR}/dist/br.mirevo.Mirevo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/br.mirevo.Mirevo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/dist/br.mirevo.Mirevo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirevo)
set(CPACK_PACKAGE_VENDOR "Equipe Mirevo")
set(CPACK_PACKAGE_CONTACT "Equipe Mirevo <contato@mirevo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Visualizador de imagens médicas DICOM")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Shared-library dependencies are read off the binaries; the rest are what
# the window needs to read Portuguese and show the emoji on its buttons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-noto-color-emoji, fonts-liberation2")
include(CPack)
