# Installing the game (cmake --install) and packaging it (cpack -G DEB). The layout follows the
# usual one: the program in bin/, its data in share/courier/ (content/ and fonts/, found from
# the program's own place at run time), the menu entry and the icon where desktops look.
install(TARGETS courier RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/courier/content)
install(FILES ${PROJECT_SOURCE_DIR}/dist/courier.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/courier.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The font ships with the game, taken from the system when installing (the repository holds no
# font file), with the licence it is distributed under.
find_file(COURIER_FONT_FILE DejaVuSans.ttf
          PATHS /usr/share/fonts /usr/local/share/fonts
          PATH_SUFFIXES truetype/dejavu dejavu TTF truetype
          DOC "the DejaVu Sans file installed with the game")
find_file(COURIER_FONT_LICENSE copyright PATHS /usr/share/doc/fonts-dejavu-core NO_DEFAULT_PATH
          DOC "the licence of the DejaVu fonts")
if(COURIER_FONT_FILE)
  get_filename_component(COURIER_FONT_REAL ${COURIER_FONT_FILE} REALPATH)
  install(FILES ${COURIER_FONT_REAL} DESTINATION ${CMAKE_INSTALL_DATADIR}/courier/fonts
          RENAME DejaVuSans.ttf)
  if(COURIER_FONT_LICENSE)
    install(FILES ${COURIER_FONT_LICENSE} DESTINATION ${CMAKE_INSTALL_DATADIR}/courier/fonts
            RENAME DejaVuSans-LICENSE)
  endif()
else()
  message(WARNING "DejaVuSans.ttf not found (Debian: fonts-dejavu-core): the installed game "
                  "will use the system's font")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME courier)
set(CPACK_PACKAGE_VENDOR "Courier")
set(CPACK_PACKAGE_CONTACT "Courier maintainers <maintainers@courier.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small 3D casual delivery game")
set(CPACK_PACKAGE_DESCRIPTION "Hold to drive the delivery vehicle along its route, deliver \
the parcels and keep clear of the traffic.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL and libepoxy open EGL and GLES at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgles2")
include(CPack)
