# The third-party libraries of the Windows build (besides the toolkit's run time, which every
# build makes: cmake/ToolkitRuntime.cmake), built from source for the target architecture into
# the build tree, once per build tree:
#   orva_fltk           FLTK's base library (its own CMake, as an external project)
#   GTest::gtest, GTest::gtest_main   from Debian's googletest sources (tests only)
# Sources as cmake/ThirdPartySources.cmake finds them. The code generator (soapcpp2) is the build
# machine's own: its output cross-compiles.
include(ExternalProject)
if(POLICY CMP0135)
  cmake_policy(SET CMP0135 NEW)  # unpacked files get the time of unpacking
endif()

include(${CMAKE_CURRENT_LIST_DIR}/ThirdPartySources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SubBuild.cmake)

set(_orva_fltk_tarball ${ORVA_THIRD_PARTY_DIR}/fltk-${ORVA_FLTK_VERSION}-source.tar.gz)
if(NOT EXISTS ${_orva_fltk_tarball})
  # The name under which `apt-get source` delivers the same sources.
  set(_orva_fltk_tarball ${ORVA_THIRD_PARTY_DIR}/fltk1.3_${ORVA_FLTK_VERSION}.orig.tar.gz)
  orva_fetch_source(${_orva_fltk_tarball} fltk1.3)
endif()

# FLTK's base library with its own CMake and this build's toolchain; only the `fltk` target.
orva_listed_checksum(${_orva_fltk_tarball} _orva_fltk_sum)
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
  BUILD_COMMAND ${ORVA_SUBBUILD} fltk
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
