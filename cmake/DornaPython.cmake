# The Python package `dorna` over libdorna-render: copied into the build tree
# (BUILD/python, beside its pyproject.toml), where it finds the library in
# the build's bin folder, and installed where Debian's python3 looks for
# modules under the prefix, finding the library in the prefix's lib folder.
if(NOT TARGET dorna_render)
  return()
endif()

file(GLOB _dorna_python_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/python/dorna/*.py)
set(_dorna_python_files ${_dorna_python_sources} ${PROJECT_SOURCE_DIR}/python/dorna/py.typed)
set(_dorna_python_build ${CMAKE_BINARY_DIR}/python)

# Where the library lies from the package: relative first, so the tree may
# move, then absolute, for a copy installed elsewhere (pip into a venv).
function(dorna_python_location output relative absolute)
  file(WRITE ${output}
    "# Written by the build: where libdorna-render lies from this package.\n"
    "RELATIVE_LIBRARY_DIR = \"${relative}\"\n"
    "ABSOLUTE_LIBRARY_DIR = \"${absolute}\"\n")
endfunction()
file(RELATIVE_PATH _dorna_python_to_library ${_dorna_python_build}/dorna
     ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
dorna_python_location(${_dorna_python_build}/dorna/_location.py
                      ${_dorna_python_to_library} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})

set(_dorna_python_copies)
foreach(_file IN LISTS _dorna_python_files
              ITEMS ${PROJECT_SOURCE_DIR}/python/pyproject.toml ${PROJECT_SOURCE_DIR}/python/build_backend.py)
  file(RELATIVE_PATH _name ${PROJECT_SOURCE_DIR}/python ${_file})
  add_custom_command(OUTPUT ${_dorna_python_build}/${_name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_file} ${_dorna_python_build}/${_name}
    DEPENDS ${_file} VERBATIM)
  list(APPEND _dorna_python_copies ${_dorna_python_build}/${_name})
endforeach()
add_custom_target(dorna_python ALL DEPENDS ${_dorna_python_copies})
add_dependencies(dorna_python dorna_render)

# Debian's python3 reads lib/python3.N/dist-packages under /usr and
# /usr/local; under another prefix PYTHONPATH names the folder.
set(_dorna_python_default lib/python3/dist-packages)
find_program(DORNA_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(DORNA_DEBIAN_PYTHON)
  execute_process(COMMAND ${DORNA_DEBIAN_PYTHON} -c
    "import sys; print('python%d.%d' % sys.version_info[:2])"
    OUTPUT_VARIABLE _dorna_python_name OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _failed)
  if(NOT _failed)
    set(_dorna_python_default lib/${_dorna_python_name}/dist-packages)
  endif()
endif()
set(DORNA_PYTHON_INSTALL_DIR ${_dorna_python_default} CACHE STRING
    "Where the Python package dorna is installed, relative to the prefix")

install(FILES ${_dorna_python_files} DESTINATION ${DORNA_PYTHON_INSTALL_DIR}/dorna
        COMPONENT python)
file(RELATIVE_PATH _dorna_installed_to_library
     /prefix/${DORNA_PYTHON_INSTALL_DIR}/dorna /prefix/${CMAKE_INSTALL_LIBDIR})
install(CODE "
  file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DORNA_PYTHON_INSTALL_DIR}/dorna/_location.py\"
    \"# Written by the install: where libdorna-render lies from this package.\\n\"
    \"RELATIVE_LIBRARY_DIR = \\\"${_dorna_installed_to_library}\\\"\\n\"
    \"ABSOLUTE_LIBRARY_DIR = \\\"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\\\"\\n\")
  " COMPONENT python)
