# courier_module(NAME SOURCES... [DEPS ...] [PRIVATE_DEPS ...]): the static library of one
# folder. DEPS are part of its interface (their headers appear in its headers); PRIVATE_DEPS
# are used by its .cpp files only, and CMake still puts them on the final link line.
function(courier_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# courier_test(NAME SOURCES... DEPS ... [WRAPPER cmd...] [ENVIRONMENT k=v...]): one GoogleTest
# executable per source folder, linking only the modules in DEPS. WRAPPER runs it under another
# program (xvfb-run for a window); ENVIRONMENT replaces the default headless SDL drivers.
function(courier_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;DEPS;WRAPPER;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} courier_test_common)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_ENVIRONMENT)
    set(T_ENVIRONMENT SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy)
  endif()
  if(COURIER_SANITIZE)
    list(APPEND T_ENVIRONMENT LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp)
  endif()
  add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${T_ENVIRONMENT}")
endfunction()
