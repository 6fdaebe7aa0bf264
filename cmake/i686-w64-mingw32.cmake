# Cross-building for 32-bit Windows (x86) with MinGW-w64: see MinGW.cmake.
set(ORVA_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
# Doubles computed in SSE2 registers as on x64 and Linux, not in the x87 unit's 80 bits: the
# same inputs give the same results on every platform.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
