# Starting programs as children (spawn.h): shared by the tests and the benchmarks, so that either
# can be built without the other.
include_guard(GLOBAL)
add_library(orva_spawn STATIC ${CMAKE_CURRENT_LIST_DIR}/spawn.cc)
target_include_directories(orva_spawn PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(orva_spawn PRIVATE ${ORVA_WARNINGS})
