# Cross-building for 32-bit Windows (x86) with MinGW-w64: see MinGW.cmake.
set(ORVA_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
