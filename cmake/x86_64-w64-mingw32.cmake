# Cross-building for 64-bit Windows (x64) with MinGW-w64: see MinGW.cmake.
set(ORVA_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
