# Installs the plug-in, its headers and a CMake package; the reference host
# is the optional component "refhost".
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DORNA_INCLUDE_DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/DORNA)
set(DORNA_CMAKE_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/DORNA)
if(WIN32)
  set(DORNA_PLUGIN_DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  set(DORNA_PLUGIN_DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
set(DORNA_PLUGIN_NAME $<TARGET_FILE_NAME:dorna>)

add_library(dorna_headers INTERFACE)
set_target_properties(dorna_headers PROPERTIES EXPORT_NAME headers)
target_include_directories(dorna_headers INTERFACE
  $<INSTALL_INTERFACE:${DORNA_INCLUDE_DESTINATION}>)
target_link_libraries(dorna INTERFACE dorna_headers)

install(FILES plugin/dorna.h DESTINATION ${DORNA_INCLUDE_DESTINATION} COMPONENT plugin)
install(DIRECTORY host/ DESTINATION ${DORNA_INCLUDE_DESTINATION}/host COMPONENT plugin
        FILES_MATCHING PATTERN "*.h")
install(TARGETS dorna dorna_headers EXPORT DORNATargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT plugin
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT plugin
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT plugin)
install(EXPORT DORNATargets NAMESPACE DORNA:: DESTINATION ${DORNA_CMAKE_DESTINATION}
        COMPONENT plugin)

target_include_directories(refhost PUBLIC $<INSTALL_INTERFACE:${DORNA_INCLUDE_DESTINATION}>)
install(DIRECTORY refhost/ DESTINATION ${DORNA_INCLUDE_DESTINATION}/refhost COMPONENT refhost
        FILES_MATCHING PATTERN "*.h" PATTERN "host_state.h" EXCLUDE)
install(TARGETS refhost EXPORT DORNARefhostTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT refhost)
install(EXPORT DORNARefhostTargets NAMESPACE DORNA:: DESTINATION ${DORNA_CMAKE_DESTINATION}
        COMPONENT refhost)

# The plug-in's file name is known only at generate time.
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DORNAConfig.cmake.in
  ${CMAKE_BINARY_DIR}/DORNAConfig.cmake.pre
  INSTALL_DESTINATION ${DORNA_CMAKE_DESTINATION}
  PATH_VARS DORNA_PLUGIN_DESTINATION)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/DORNAConfig.cmake
     INPUT ${CMAKE_BINARY_DIR}/DORNAConfig.cmake.pre)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/DORNAConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/DORNAConfig.cmake ${CMAKE_BINARY_DIR}/DORNAConfigVersion.cmake
        DESTINATION ${DORNA_CMAKE_DESTINATION} COMPONENT plugin)

# The documents, the gallery's chart documents and the sample C host, for
# host authors: share/doc/DORNA, laid out as in the source so links hold.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT docs)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT docs)
