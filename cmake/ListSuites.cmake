# Writes the CTest tests of cmake/SuiteTests.cmake (run with cmake -P after a link):
#   PROGRAM            the test program
#   PREFIX             what the tests' names start with: "PREFIX/Suite" (suites of two
#                      programs can share a name)
#   OUTPUT             the file of tests; rewritten only when its text changes
#   WORKING_DIRECTORY  where the tests run
#   ENVIRONMENT        their environment, var=value items separated by "|"
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)
string(REPLACE "|" ";" environment "${ENVIRONMENT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${PROGRAM} --gtest_list_tests
                WORKING_DIRECTORY ${WORKING_DIRECTORY} OUTPUT_VARIABLE listing
                RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
endif()

# A suite is a line that starts in column 0 and ends its name with a dot ("Suite." or
# "Prefix/Suite.", maybe followed by a comment on its type parameter).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${PREFIX}/${suite}")
    string(APPEND text "add_test([=[${name}]=] \"${PROGRAM}\" [=[--gtest_filter=${suite}.*]=]"
                       " --gtest_brief=1)\n"
                       "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY "
                       "\"${WORKING_DIRECTORY}\" ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
  endif()
endforeach()
string(REPLACE "|" ";" text "${text}")

qf_write_if_changed(${OUTPUT} "${text}")
