# The include-order check must stop an include that goes up a stage and let
# one that goes down pass: both on a small tree made here.
#   cmake -DCHECK=check_includes.cmake -DWORK=DIR -P check_includes_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/document/reader.h" "#include <string>\n#include \"document/limits.h\"\n")
file(WRITE "${WORK}/picture/legend.cpp" "#include \"document/reader.h\"\n#include \"session/facts.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE downward
                ERROR_VARIABLE said)
if(NOT downward EQUAL 0)
  message(FATAL_ERROR "an include that goes down was refused:\n${said}")
endif()
file(APPEND "${WORK}/document/reader.h" "#include \"picture/legend.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE upward
                ERROR_VARIABLE said)
if(upward EQUAL 0 OR NOT said MATCHES "document/reader.h includes picture/legend.h")
  message(FATAL_ERROR "an include that goes up was let through:\n${said}")
endif()
