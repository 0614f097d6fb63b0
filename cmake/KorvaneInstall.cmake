# Installs headers, libraries and a CMake package config (find_package(korvane CONFIG)).
include(CMakePackageConfigHelpers)

install(TARGETS korvane_common korvane_protocol korvane_session
    EXPORT korvaneTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(component common protocol session)
    install(DIRECTORY ${component}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endforeach()

set(KORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/korvane)
install(EXPORT korvaneTargets NAMESPACE korvane:: DESTINATION ${KORVANE_CMAKE_DIR})
configure_package_config_file(cmake/korvaneConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/korvaneConfig.cmake
    INSTALL_DESTINATION ${KORVANE_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/korvaneConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/korvaneConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/korvaneConfigVersion.cmake
    DESTINATION ${KORVANE_CMAKE_DIR})
