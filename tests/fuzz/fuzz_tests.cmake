# A short run of each fuzz target in the test suite: a fixed seed, 20,000 inputs, the committed
# seed corpus. The targets need clang and libFuzzer; they are built in their own tree (build/fuzz)
# with them, and the runs report themselves skipped where either is missing.
find_program(ORVA_CLANGXX NAMES clang++-14 clang++)
find_program(ORVA_CLANG NAMES clang-14 clang)
set(ORVA_FUZZ_BIN ${CMAKE_BINARY_DIR}/fuzz/bin)
set(have_libfuzzer OFF)
if(ORVA_CLANGXX AND ORVA_CLANG)
  execute_process(COMMAND ${ORVA_CLANGXX} --print-file-name=libclang_rt.fuzzer-x86_64.a
                  OUTPUT_VARIABLE libfuzzer OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(libfuzzer AND IS_ABSOLUTE "${libfuzzer}" AND EXISTS "${libfuzzer}")
    set(have_libfuzzer ON)
  endif()
endif()

if(have_libfuzzer)
  include(ExternalProject)
  include(${CMAKE_SOURCE_DIR}/cmake/SubBuild.cmake)
  ExternalProject_Add(orva_fuzz_targets
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_C_COMPILER=${ORVA_CLANG} -DCMAKE_CXX_COMPILER=${ORVA_CLANGXX}
               -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVA_FUZZ=ON -DORVA_SANITIZE=ON
               -DORVA_BUILD_TESTS=OFF -DORVA_BUILD_BENCH=OFF
    BUILD_COMMAND ${ORVA_SUBBUILD} fuzz_server_requests fuzz_link_answers
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
else()
  message(STATUS "No clang with libFuzzer here: the fuzz runs of the test suite are skipped")
endif()

foreach(target server_requests link_answers)
  add_test(NAME fuzz_${target}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzz.sh ${ORVA_FUZZ_BIN}/fuzz_${target}
                   ${CMAKE_SOURCE_DIR}/tests/fuzz/${target} 90 20000)
  set_tests_properties(fuzz_${target} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()
