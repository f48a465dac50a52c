# Installing the game (cmake --install) and packaging it (cpack -G DEB), in Debian's layout for
# games: the program in games/, its content in share/games/courier/ (found from the program's own
# place at run time, and apart from the player's own files in share/courier/), the menu entry,
# icons, AppStream metadata and manual page where desktops and man look. The font is the
# system's, through the package's dependencies.
install(TARGETS courier RUNTIME DESTINATION ${COURIER_INSTALL_GAMESDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${COURIER_INSTALL_DATA}/content)
install(FILES ${PROJECT_SOURCE_DIR}/dist/courier.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/courier.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Debian's strip leaves these two sections, which only say how the program was built.
install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
  --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${COURIER_INSTALL_GAMESDIR}/courier\")")

set(COURIER_MAINTAINER "Courier developers <developers@courier.invalid>")
set(dist ${CMAKE_BINARY_DIR}/dist)
courier_debian_files(${dist})
courier_icons(${dist})
courier_manual_page(${dist})
install(FILES ${dist}/courier.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME invalid.courier.Courier.metainfo.xml)
install(FILES ${dist}/copyright ${dist}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${dist}/courier.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME courier)
set(CPACK_PACKAGE_VENDOR "Courier")
set(CPACK_PACKAGE_CONTACT ${COURIER_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small 3D casual delivery game")
# The control file's extended description, after the summary: lines under 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Press and hold anywhere to drive the delivery vehicle along its route;
let go to stop. Pick up parcels, cash them in at the gate, let the riders
throw papers to the receivers at the numbered delivery points, and keep
clear of the cars: touching one fails the level. Between runs the wallets
buy vehicle skins, weapons and characters.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${COURIER_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL and libepoxy open GL, EGL and GLES at run time, so dpkg-shlibdeps cannot see them; Mesa's
# drivers draw in software where there is no GPU; fontconfig finds the font the text uses.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgles2, libgl1-mesa-dri, fonts-dejavu-core")
include(CPack)
