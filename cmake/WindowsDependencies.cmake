# The third-party libraries of the Windows build, built from source for the target architecture
# into the build tree, once per build tree:
#   orva_gsoap_runtime  the SOAP toolkit's run time (stdsoap2.cpp, dom.cpp), static
#   orva_fltk           FLTK's base library (its own CMake, as an external project)
#   GTest::gtest, GTest::gtest_main   from Debian's googletest sources (tests only)
# Sources: ORVA_THIRD_PARTY_DIR, a folder with the upstream tarballs and their SHA256SUMS; by
# default ../shared/third_party beside the source tree where it exists, else `apt-get source`
# fetches them into the build tree. Every tarball is checked against its checksum before it is
# unpacked. The code generator (soapcpp2) is the build machine's own: its output cross-compiles.
include(ExternalProject)
if(POLICY CMP0135)
  cmake_policy(SET CMP0135 NEW)  # unpacked files get the time of unpacking
endif()

set(ORVA_GSOAP_VERSION 2.8.124)
set(ORVA_FLTK_VERSION 1.3.8)

get_filename_component(_orva_default_third_party ${CMAKE_SOURCE_DIR}/../shared/third_party ABSOLUTE)
if(NOT EXISTS ${_orva_default_third_party}/SHA256SUMS)
  set(_orva_default_third_party ${CMAKE_BINARY_DIR}/third_party/sources)
endif()
set(ORVA_THIRD_PARTY_DIR ${_orva_default_third_party} CACHE PATH
    "Folder with the gSOAP and FLTK source tarballs (and their SHA256SUMS) for the Windows build")

set(_orva_gsoap_tarball ${ORVA_THIRD_PARTY_DIR}/gsoap_${ORVA_GSOAP_VERSION}.orig.tar.gz)
set(_orva_fltk_tarball ${ORVA_THIRD_PARTY_DIR}/fltk-${ORVA_FLTK_VERSION}-source.tar.gz)
if(NOT EXISTS ${_orva_fltk_tarball})
  # The name under which `apt-get source` delivers the same sources.
  set(_orva_fltk_tarball ${ORVA_THIRD_PARTY_DIR}/fltk1.3_${ORVA_FLTK_VERSION}.orig.tar.gz)
endif()

if(NOT EXISTS ${_orva_gsoap_tarball} OR NOT EXISTS ${_orva_fltk_tarball})
  # No source folder: Debian's source packages, of the versions of the installed toolkits (the
  # code generator must match the run time). apt-get checks them against their signed
  # descriptions as it fetches them.
  message(STATUS "Fetching the gSOAP and FLTK sources with apt-get source into ${ORVA_THIRD_PARTY_DIR}")
  file(MAKE_DIRECTORY ${ORVA_THIRD_PARTY_DIR})
  execute_process(COMMAND apt-get source --download-only gsoap fltk1.3
                  WORKING_DIRECTORY ${ORVA_THIRD_PARTY_DIR} RESULT_VARIABLE _orva_apt_result)
  if(NOT _orva_apt_result EQUAL 0 OR NOT EXISTS ${_orva_gsoap_tarball}
     OR NOT EXISTS ${_orva_fltk_tarball})
    message(FATAL_ERROR "Cannot get the gSOAP ${ORVA_GSOAP_VERSION} and FLTK ${ORVA_FLTK_VERSION} "
                        "sources: set ORVA_THIRD_PARTY_DIR to a folder that holds them, or enable "
                        "deb-src entries for apt-get source")
  endif()
endif()

# The checksum of `file` as listed in the folder's SHA256SUMS; empty when it is not listed.
function(orva_listed_checksum file out)
  set(${out} "" PARENT_SCOPE)
  if(NOT EXISTS ${ORVA_THIRD_PARTY_DIR}/SHA256SUMS)
    return()
  endif()
  get_filename_component(name ${file} NAME)
  file(STRINGS ${ORVA_THIRD_PARTY_DIR}/SHA256SUMS lines REGEX " [ *]?${name}$")
  if(lines)
    list(GET lines 0 line)
    string(REGEX MATCH "^[0-9a-f]+" sum "${line}")
    set(${out} ${sum} PARENT_SCOPE)
  endif()
endfunction()

# Checks `file` against its listed checksum (a missing listing is an error where the folder has a
# SHA256SUMS at all) and unpacks it into `into`, once.
function(orva_unpack_checked file into)
  if(EXISTS ${into}/.unpacked)
    return()
  endif()
  orva_listed_checksum(${file} expected)
  if(EXISTS ${ORVA_THIRD_PARTY_DIR}/SHA256SUMS AND NOT expected)
    message(FATAL_ERROR "${file} is not listed in ${ORVA_THIRD_PARTY_DIR}/SHA256SUMS")
  endif()
  if(expected)
    file(SHA256 ${file} actual)
    if(NOT actual STREQUAL expected)
      message(FATAL_ERROR "${file}: checksum ${actual}, expected ${expected}; refusing to unpack")
    endif()
  endif()
  file(REMOVE_RECURSE ${into})
  file(ARCHIVE_EXTRACT INPUT ${file} DESTINATION ${into})
  file(TOUCH ${into}/.unpacked)
endfunction()

set(ORVA_THIRD_PARTY_BUILD ${CMAKE_BINARY_DIR}/third_party)

# gSOAP's run time, as Debian builds libgsoap++ (IPv6 and DOM), into a static library that every
# deliverable links privately.
orva_unpack_checked(${_orva_gsoap_tarball} ${ORVA_THIRD_PARTY_BUILD}/gsoap)
set(_orva_gsoap_src ${ORVA_THIRD_PARTY_BUILD}/gsoap/gsoap-${ORVA_GSOAP_VERSION}/gsoap)
add_library(orva_gsoap_runtime STATIC ${_orva_gsoap_src}/stdsoap2.cpp ${_orva_gsoap_src}/dom.cpp)
set_source_files_properties(${_orva_gsoap_src}/stdsoap2.cpp ${_orva_gsoap_src}/dom.cpp
                            PROPERTIES LANGUAGE CXX COMPILE_OPTIONS "-w")
target_include_directories(orva_gsoap_runtime SYSTEM PUBLIC ${_orva_gsoap_src})
target_compile_definitions(orva_gsoap_runtime PUBLIC WITH_IPV6 WITH_DOM)
target_link_libraries(orva_gsoap_runtime PUBLIC ws2_32)
set(ORVA_GSOAP_DEFINES WITH_IPV6 WITH_DOM)

# FLTK's base library with its own CMake and this build's toolchain; only the `fltk` target.
orva_listed_checksum(${_orva_fltk_tarball} _orva_fltk_sum)
if(EXISTS ${ORVA_THIRD_PARTY_DIR}/SHA256SUMS AND NOT _orva_fltk_sum)
  message(FATAL_ERROR "${_orva_fltk_tarball} is not listed in ${ORVA_THIRD_PARTY_DIR}/SHA256SUMS")
endif()
if(_orva_fltk_sum)
  set(_orva_fltk_hash URL_HASH SHA256=${_orva_fltk_sum})
endif()
set(_orva_fltk_prefix ${ORVA_THIRD_PARTY_BUILD}/fltk)
set(_orva_fltk_library ${_orva_fltk_prefix}/build/lib/libfltk.a)
ExternalProject_Add(orva_fltk_build
  URL ${_orva_fltk_tarball}
  ${_orva_fltk_hash}
  PREFIX ${_orva_fltk_prefix}
  SOURCE_DIR ${_orva_fltk_prefix}/source
  BINARY_DIR ${_orva_fltk_prefix}/build
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
             -DOPTION_USE_SYSTEM_ZLIB=OFF -DOPTION_USE_SYSTEM_LIBJPEG=OFF
             -DOPTION_USE_SYSTEM_LIBPNG=OFF -DOPTION_USE_GL=OFF -DFLTK_BUILD_TEST=OFF
             -DOPTION_BUILD_EXAMPLES=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target fltk
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${_orva_fltk_library}
  LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)
file(MAKE_DIRECTORY ${_orva_fltk_prefix}/source ${_orva_fltk_prefix}/build)
add_library(orva_fltk_library STATIC IMPORTED GLOBAL)
set_target_properties(orva_fltk_library PROPERTIES IMPORTED_LOCATION ${_orva_fltk_library})
add_dependencies(orva_fltk_library orva_fltk_build)
add_library(orva_fltk INTERFACE)
# FLTK 1.3's headers test WIN32, not _WIN32.
target_compile_definitions(orva_fltk INTERFACE WIN32)
target_include_directories(orva_fltk SYSTEM INTERFACE ${_orva_fltk_prefix}/source
                                                      ${_orva_fltk_prefix}/build)
target_link_libraries(orva_fltk INTERFACE orva_fltk_library comctl32 gdi32 comdlg32 ole32 uuid
                                          oleaut32 winspool user32 shell32 advapi32 ws2_32)

# GoogleTest, from Debian's sources, for the Windows test programs.
function(orva_add_googletest)
  set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GOOGLETEST_SOURCE} ${ORVA_THIRD_PARTY_BUILD}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endfunction()
