# Run after a test program is built: lists its GoogleTest cases and writes one CTest test for each
# case, every one run through the same wrapper (the private network namespace), so that the cases
# run in parallel and each has a loopback of its own. Cases added to the program are picked up at
# its next build.
#   -D PROGRAM=<test program> -D WRAPPER=<netns-run.sh or empty> -D NAME=<CTest name prefix>
#   -D OUT=<file included by CTest> -D PROPERTIES=<properties;of;each;test>
execute_process(COMMAND ${WRAPPER} ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(quoted_properties "")
foreach(property IN LISTS PROPERTIES)
  string(APPEND quoted_properties " [==[${property}]==]")
endforeach()
set(wrapper "")
if(WRAPPER)
  set(wrapper " [==[${WRAPPER}]==]")
endif()
set(script "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  +([^ ]+)$")
    set(case "${suite}.${CMAKE_MATCH_1}")
    if(case MATCHES "(^|\\.|/)DISABLED_")
      continue()
    endif()
    string(APPEND script
      "add_test([==[${NAME}.${case}]==]${wrapper} [==[${PROGRAM}]==] [==[--gtest_filter=${case}]==])\n"
      "set_tests_properties([==[${NAME}.${case}]==] PROPERTIES${quoted_properties})\n")
  endif()
endforeach()
if(script STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no test cases")
endif()
file(WRITE ${OUT} "${script}")
