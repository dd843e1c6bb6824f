# The release's version, from the number in project(... VERSION ...): the
# header zenlith_version.h for the programs (target zenlith_version) and, for
# Windows, the version resource version_info.rc beside it.
set(ZENLITH_VERSION_TWEAK 0)
if(NOT "${PROJECT_VERSION_TWEAK}" STREQUAL "")
  set(ZENLITH_VERSION_TWEAK ${PROJECT_VERSION_TWEAK})
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${PROJECT_BINARY_DIR}/generated/zenlith_version.h @ONLY)
if(WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/app/win32/version_info.rc.in
                 ${PROJECT_BINARY_DIR}/generated/version_info.rc @ONLY)
endif()
add_library(zenlith_version INTERFACE)
target_include_directories(zenlith_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
