# What `cmake --install` (and `make install`) puts under the prefix: the
# game in bin/, its assets in share/octaroll/ (where the game looks, next to
# bin/), and what a desktop shows of it: the menu entry, the icons, the
# software centre's entry, the man page and the licence. `make deb` packs
# the same files.
include(GNUInstallDirs)
set(desktop ${PROJECT_SOURCE_DIR}/app/desktop)
install(TARGETS octaroll RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT octaroll)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/octaroll/assets COMPONENT octaroll)
install(FILES ${desktop}/org.octaroll.octaroll.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT octaroll)
install(DIRECTORY ${desktop}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT octaroll)
install(FILES ${desktop}/org.octaroll.octaroll.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT octaroll)
install(FILES ${desktop}/octaroll.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT octaroll)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT octaroll)
