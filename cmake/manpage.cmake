# Writes the manual page courier.6.gz from the program's own --help, so the two never differ:
#   cmake -DPROGRAM=<courier> -DVERSION=<x.y.z> -DDATE=<yyyy-mm-dd> -DOUT=<courier.6.gz>
#         -DTEMPLATE=<courier.6.in> -P manpage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
# roff: a backslash is written \e, a minus \-, and a line may not start with a dot or a quote.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(STRIP "${help}" COURIER_HELP)
get_filename_component(dir ${OUT} DIRECTORY)
string(REGEX REPLACE "\\.gz$" "" page ${OUT})
configure_file(${TEMPLATE} ${page} @ONLY)
# gzip -n: no name or time in the header, so the same page makes the same file.
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${page} failed")
endif()
