# The browser build (emscripten): every library comes from the WebAssembly sysroot at
# COURIER_WEB_SYSROOT (include/, lib/*.a, lib/pkgconfig), never from the host's folders, and
# the target courier writes the site folder site/ (index.html, courier.js, courier.wasm,
# courier.data) that any static web server can serve.
set(COURIER_WEB_SYSROOT "" CACHE PATH "the WebAssembly libraries: include/, lib/, lib/pkgconfig")
if(NOT IS_DIRECTORY "${COURIER_WEB_SYSROOT}/lib/pkgconfig")
  message(FATAL_ERROR "the web build needs -DCOURIER_WEB_SYSROOT=<folder with include/, lib/ and "
                      "lib/pkgconfig>; got \"${COURIER_WEB_SYSROOT}\"")
endif()
get_filename_component(COURIER_WEB_SYSROOT "${COURIER_WEB_SYSROOT}" ABSOLUTE)
list(APPEND CMAKE_FIND_ROOT_PATH ${COURIER_WEB_SYSROOT})
# pkg-config would otherwise also find the host's .pc files, host headers among them.
set(ENV{PKG_CONFIG_LIBDIR} ${COURIER_WEB_SYSROOT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# The header-only libraries (glm, nlohmann, stb's headers) and sqlite3.h.
include_directories(SYSTEM ${COURIER_WEB_SYSROOT}/include)
# nlohmann json is there without its CMake package: its target, made here.
set(nlohmann_json_DIR ${CMAKE_BINARY_DIR}/web-packages)
file(WRITE ${nlohmann_json_DIR}/nlohmann_jsonConfig.cmake
     "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
     "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
     "endif()\n")
# The sysroot's pkg-config files, never emscripten's own packages of these (its ports, which
# would be downloaded).
foreach(package SDL2 SDL2_mixer SDL2_ttf Bullet)
  set(CMAKE_DISABLE_FIND_PACKAGE_${package} ON)
endforeach()
# The page has no describe command: the registry keeps no class's or field's line of meaning
# (platform/core/registry.h, Meaning; about 157 KB of the .wasm).
add_compile_definitions(COURIER_WITHOUT_MEANINGS)
# The game's errors are exceptions (the store's, the command line's): WebAssembly's own.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# libc++ 13 has only the experimental coroutine library (platform/core/coroutine.h), which the
# toolchain's clang calls deprecated at each co_await.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# No build folder in the output: two clones in different folders build the same site.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${COURIER_WEB_SYSROOT}/=sysroot/)

# The font the page draws its text with, from the machine's fonts-dejavu-core, cut to the
# Latin-1 letters, dashes, quotes, the bullet, the ellipsis and the euro sign (a twenty-fifth of
# the whole font's download; the game's own texts are ASCII).
find_file(COURIER_WEB_FONT_SOURCE DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(COURIER_PYFTSUBSET pyftsubset REQUIRED)
set(COURIER_WEB_FONT ${CMAKE_BINARY_DIR}/web-font/DejaVuSans.ttf)
add_custom_command(OUTPUT ${COURIER_WEB_FONT} DEPENDS ${COURIER_WEB_FONT_SOURCE}
  COMMAND ${COURIER_PYFTSUBSET} ${COURIER_WEB_FONT_SOURCE}
          --unicodes=U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201E,U+2022,U+2026,U+20AC
          --layout-features=kern --no-hinting --output-file=${COURIER_WEB_FONT}
  COMMENT "Cutting the page's font to the letters the game can show")
add_custom_target(courier_web_font DEPENDS ${COURIER_WEB_FONT})
find_program(COURIER_PYTHON python3 REQUIRED)

# With a native courier program here, the build checks the content it packages and the page
# starts without checking it again (in the browser the check costs about half the first frame).
set(COURIER_WEB_CHECKER "" CACHE FILEPATH "a native courier that checks the content the page packages")

# courier_web_site(TARGET): TARGET becomes site/courier.js with its .wasm and its .data (the
# content and the font, where an installed game has them beside bin/courier); then
# tools/web/site.py adds the page, its manifest, icons and service worker, and a .br and a .gz
# of each file a server compresses.
function(courier_web_site target)
  # Built for size where the frames do not run: the command line, the content's reading and
  # checking, the store. The rest keeps the release build's speed (for size everywhere the
  # page's main thread was half again as busy at a 4x slower CPU).
  foreach(cold courier_runtime courier_window courier_scene courier_store ${target})
    target_compile_options(${cold} PRIVATE -Os)
  endforeach()
  set(site ${CMAKE_BINARY_DIR}/site)
  set(page ${PROJECT_SOURCE_DIR}/web)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} OUTPUT_NAME courier
                                             SUFFIX .js)
  # WebGL 2 as it is, without the emulation of client-side arrays (-sFULL_ES3), which the game
  # does not use and which queries the context at every vertex array bound.
  target_link_options(${target} PRIVATE
    -Oz -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -lidbfs.js
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.txt
    -sEXPORTED_FUNCTIONS=_main,_courier_dump -sEXPORTED_RUNTIME_METHODS=ccall,cwrap
    "SHELL:--pre-js ${page}/storage.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/share/courier/content"
    "SHELL:--preload-file ${COURIER_WEB_FONT}@/share/courier/fonts/DejaVuSans.ttf")
  # SDL's audio resumes the browser's audio context on the first touch through these; emcc reads
  # them from a file, one a line, which keeps their "$" away from CMake, Ninja and the shell.
  file(WRITE ${CMAKE_BINARY_DIR}/web-library-functions.txt "$autoResumeAudioContext\n$dynCall\n")
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
  set(finish ${PROJECT_SOURCE_DIR}/tools/web/site.py)
  set(icon ${PROJECT_SOURCE_DIR}/dist/courier.svg)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page}/storage.js ${content}
    ${COURIER_WEB_FONT})
  add_dependencies(${target} courier_web_font)
  # The site is whole once its service worker, written last but for the compressed copies, is.
  add_custom_command(OUTPUT ${site}/sw.js
    DEPENDS ${target} ${page}/index.html ${page}/sw.js ${page}/manifest.webmanifest ${finish} ${icon}
    COMMAND ${COURIER_PYTHON} ${finish} ${site} ${page} ${icon}
    COMMENT "Finishing the site: page, manifest, icons, service worker, compressed copies")
  add_custom_target(${target}_site ALL DEPENDS ${site}/sw.js)
  if(COURIER_WEB_CHECKER)
    set(stamp ${CMAKE_BINARY_DIR}/content-checked.stamp)
    add_custom_command(OUTPUT ${stamp} DEPENDS ${content} ${COURIER_WEB_CHECKER}
      COMMAND ${COURIER_WEB_CHECKER} check ${PROJECT_SOURCE_DIR}/content
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      COMMENT "Checking the content the page packages")
    add_custom_target(${target}_content_check DEPENDS ${stamp})
    add_dependencies(courier_runtime ${target}_content_check)
    target_compile_definitions(courier_runtime PRIVATE
      COURIER_CONTENT_CHECKED_WHEN_BUILT="/share/courier/content")
  endif()
endfunction()
