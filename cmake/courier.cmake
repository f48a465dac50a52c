# courier_module(NAME SOURCES... [DEPS ...] [PRIVATE_DEPS ...]): the static library of one
# folder. DEPS are part of its interface (their headers appear in its headers); PRIVATE_DEPS
# are used by its .cpp files only, and CMake still puts them on the final link line.
function(courier_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  courier_note_links(module ${name})
endfunction()

# courier_note_links(KIND NAME): notes a module or a test and its folder for the layers test
# (tests/layout), which checks that none links a layer above its own.
function(courier_note_links kind name)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY COURIER_LINKS "${kind} ${name} ${folder}")
endfunction()

# Writes courier_links.txt in the build folder, a line "KIND NAME FOLDER LINKED..." for each
# noted target with every library it links directly (however it was added); call it once
# every module and test is declared.
function(courier_write_links)
  get_property(noted GLOBAL PROPERTY COURIER_LINKS)
  set(text "")
  foreach(entry ${noted})
    string(REPLACE " " ";" fields "${entry}")
    list(GET fields 1 name)
    get_target_property(linked ${name} LINK_LIBRARIES)
    if(NOT linked)
      set(linked "")
    endif()
    string(JOIN " " line ${fields} ${linked})
    string(APPEND text "${line}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/courier_links.txt CONTENT "${text}")
endfunction()

# courier_test(NAME SOURCES... DEPS ... [WRAPPER cmd...] [ENVIRONMENT k=v...]): one GoogleTest
# executable per source folder, linking only the modules in DEPS. WRAPPER runs it under another
# program (xvfb-run for a window); ENVIRONMENT replaces the default headless SDL drivers.
function(courier_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;DEPS;WRAPPER;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} courier_test_common)
  courier_note_links(test ${name})
  add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
  courier_test_properties(${name} "${T_TIMEOUT}" ${T_ENVIRONMENT})
endfunction()

# courier_script_test(NAME SCRIPT ARGS...): a bash script as a test, for what is driven from
# outside the program: the installed game, the package, ./run.
function(courier_script_test name script)
  add_test(NAME ${name} COMMAND bash ${script} ${ARGN})
  courier_test_properties(${name} "")
endfunction()

# courier_test_properties(NAME TIMEOUT [k=v...]): 300 s unless TIMEOUT says otherwise; the
# headless SDL drivers unless other variables are given; the leak suppressions when sanitizing.
function(courier_test_properties name timeout)
  set(environment ${ARGN})
  if(NOT timeout)
    set(timeout 300)
  endif()
  if(NOT environment)
    set(environment SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy)
  endif()
  if(COURIER_SANITIZE)
    list(APPEND environment LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${environment}")
endfunction()

# courier_find_library(NAME TARGET MODULE): the library as courier::NAME, from its CMake package
# NAME (whose target is TARGET) where the system ships one, else from the pkg-config MODULE
# (older releases of some SDL2 libraries ship no CMake package).
function(courier_find_library name target module)
  find_package(${name} CONFIG QUIET)
  if(TARGET ${target})
    add_library(courier::${name} ALIAS ${target})
  else()
    pkg_check_modules(COURIER_${name} REQUIRED IMPORTED_TARGET ${module})
    add_library(courier::${name} ALIAS PkgConfig::COURIER_${name})
  endif()
endfunction()

# Builds tests/lsan.supp into every program linked after this call, so that a sanitized
# program run by hand, under a test or as a fuzzer knows the system libraries' leaks, and with
# it the sanitizer's defaults (ASAN_OPTIONS still overrides them):
# intercept_tls_get_addr=0, because the runtimes of GCC 12 and clang 14 guess the layout of a
# shared library's thread-local block from its address: one that malloc happens to place 16
# bytes into a page is taken for the old glibc layout, and its bounds are read from the
# allocator's header before it. The leak check's tracer then scans that garbage range and dies
# at exit ("Tracer caught signal 11"), in whichever program the heap puts such a block there.
# Since glibc 2.25 those blocks are ordinary heap blocks reached from the thread's own data, so
# the leak check still scans them; the game's own thread-locals are static, scanned apart.
function(courier_leak_suppressions)
  file(READ ${PROJECT_SOURCE_DIR}/tests/lsan.supp text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/lsan.supp)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/lsan_suppressions.cpp
       CONTENT "extern \"C\" const char* __lsan_default_suppressions() {\n  return R\"supp(${text})supp\";\n}\nextern \"C\" const char* __asan_default_options() {\n  return \"intercept_tls_get_addr=0\";\n}\n")
  add_library(courier_lsan_suppressions OBJECT ${CMAKE_BINARY_DIR}/lsan_suppressions.cpp)
  link_libraries(courier_lsan_suppressions)
endfunction()

# Coverage for libFuzzer and the sanitizers on every module; the fuzz programs add the
# fuzzer's own main. Assertions stay on, so that a programming error is a finding too.
macro(courier_fuzz_flags)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "COURIER_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
                      -fno-sanitize-recover=all -fno-omit-frame-pointer -g -UNDEBUG)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endmacro()

# courier_test_shards(NAME COUNT): runs the test program NAME (made by courier_test, no wrapper)
# as COUNT CTest tests that each take every COUNT-th of its cases (GoogleTest's sharding), so
# that a long suite runs side by side and each part stays within the timeout.
function(courier_test_shards name count)
  get_test_property(${name} ENVIRONMENT env)
  get_test_property(${name} TIMEOUT timeout)
  math(EXPR last "${count} - 1")
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=0")
  foreach(i RANGE 1 ${last})
    add_test(NAME ${name}_shard${i} COMMAND $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_shard${i} PROPERTIES TIMEOUT ${timeout}
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
