# The options across versions: options_abi_test.c compiled against
# dorna_render.h with the struct's last field left out, as a caller built
# against an older header is. With the engine (the tools' build) it links the
# shared library; builds for other machines, which lack the engine, link the
# library's own reading of the options, so each layout (x86-64, i386 Linux,
# mingw i686) is tested.
set(_abi_source ${CMAKE_CURRENT_LIST_DIR}/..)
set(_abi_older ${CMAKE_CURRENT_BINARY_DIR}/options-abi-older)
file(READ ${_abi_source}/engine/dorna_render.h _abi_header)
string(REGEX REPLACE "\n[^\n]*\n} dorna_render_options;" "\n} dorna_render_options;"
  _abi_older_header "${_abi_header}")
if(_abi_older_header STREQUAL _abi_header)
  message(FATAL_ERROR "dorna_render.h: no last field of dorna_render_options to leave out")
endif()
set(_abi_older_written "")
if(EXISTS ${_abi_older}/dorna_render.h)
  file(READ ${_abi_older}/dorna_render.h _abi_older_written)
endif()
if(NOT _abi_older_written STREQUAL _abi_older_header)
  file(WRITE ${_abi_older}/dorna_render.h "${_abi_older_header}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${_abi_source}/engine/dorna_render.h)

add_executable(dorna_render_options_abi_test ${_abi_source}/engine/tests/options_abi_test.c)
target_include_directories(dorna_render_options_abi_test BEFORE PRIVATE ${_abi_older})
set_target_properties(dorna_render_options_abi_test PROPERTIES C_STANDARD 99
  C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
dorna_warnings(dorna_render_options_abi_test)
target_compile_options(dorna_render_options_abi_test PRIVATE $<$<COMPILE_LANGUAGE:C>:-Wpedantic>)
if(TARGET dorna_render)
  target_link_libraries(dorna_render_options_abi_test PRIVATE dorna_render)
  if(CMAKE_C_FLAGS MATCHES "-fsanitize=")
    set_target_properties(dorna_render_options_abi_test PROPERTIES LINKER_LANGUAGE CXX)
  endif()
else()
  target_sources(dorna_render_options_abi_test PRIVATE
    ${_abi_source}/engine/render_options.cpp ${_abi_source}/engine/tests/options_reader.cpp)
  target_include_directories(dorna_render_options_abi_test PRIVATE ${_abi_source})
  target_compile_definitions(dorna_render_options_abi_test PRIVATE DORNA_OPTIONS_READER_ONLY)
endif()
add_test(NAME dorna_render_options_abi_test COMMAND dorna_render_options_abi_test)
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set_tests_properties(dorna_render_options_abi_test PROPERTIES FIXTURES_REQUIRED wine)
endif()
