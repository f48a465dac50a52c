# What the Debian package carries beside the program: copyright, changelog, AppStream metadata,
# PNG icons and the manual page, made in the build folder from dist/ and the project's facts.

# Debian's hardening flags, as dpkg-buildflags gives them, where it is installed; the build type
# keeps choosing the optimisation and debug information.
function(courier_hardening_flags)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS OR EMSCRIPTEN OR COURIER_SANITIZE OR COURIER_FUZZ)
    return()
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map|^-fdebug-prefix-map")
    if(kind STREQUAL LDFLAGS)
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endfunction()

function(courier_debian_files dist)
  execute_process(COMMAND date -u -R -d ${COURIER_RELEASE_DATE}
                  OUTPUT_VARIABLE COURIER_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(CPACK_PACKAGE_CONTACT ${COURIER_MAINTAINER})
  # The licence as LICENSE has it, in the copyright file's form: indented, blank lines as " .".
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE lines)
  set(COURIER_LICENSE_TEXT "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
      set(COURIER_COPYRIGHT ${CMAKE_MATCH_1})
    elseif(line MATCHES "^MIT License$")
    elseif(line STREQUAL "")
      if(NOT COURIER_LICENSE_TEXT STREQUAL "")
        string(APPEND COURIER_LICENSE_TEXT " .\n")
      endif()
    else()
      string(APPEND COURIER_LICENSE_TEXT " ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "^ \\.\n|\n$" "" COURIER_LICENSE_TEXT "${COURIER_LICENSE_TEXT}")
  configure_file(${PROJECT_SOURCE_DIR}/dist/copyright.in ${dist}/copyright @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/dist/courier.metainfo.xml ${dist}/courier.metainfo.xml @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/dist/changelog.in ${dist}/changelog @ONLY)
  execute_process(COMMAND gzip -9nf ${dist}/changelog)
endfunction()

# PNG icons at the sizes desktops ask for, drawn from the SVG by rsvg-convert when it is there.
function(courier_icons dist)
  find_program(RSVG_CONVERT rsvg-convert)
  if(NOT RSVG_CONVERT)
    message(WARNING "rsvg-convert not found (Debian: librsvg2-bin): only the SVG icon installs")
    return()
  endif()
  set(svg ${PROJECT_SOURCE_DIR}/dist/courier.svg)
  set(pngs "")
  foreach(size 48 64 128 256)
    set(png ${dist}/icons/${size}/courier.png)
    add_custom_command(OUTPUT ${png} DEPENDS ${svg}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dist}/icons/${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg})
    install(FILES ${png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    list(APPEND pngs ${png})
  endforeach()
  add_custom_target(courier_icons ALL DEPENDS ${pngs})
endfunction()

function(courier_manual_page dist)
  add_custom_command(OUTPUT ${dist}/courier.6.gz
    DEPENDS courier ${PROJECT_SOURCE_DIR}/dist/courier.6.in ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:courier> -DVERSION=${PROJECT_VERSION}
            -DDATE=${COURIER_RELEASE_DATE} -DOUT=${dist}/courier.6.gz
            -DTEMPLATE=${PROJECT_SOURCE_DIR}/dist/courier.6.in -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake)
  add_custom_target(courier_manual_page ALL DEPENDS ${dist}/courier.6.gz)
endfunction()
