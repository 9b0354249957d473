# Writes the CTest tests of cmake/SuiteTests.cmake (run with cmake -P after a link):
#   PROGRAM            the test program
#   PREFIX             what the tests' names start with: "PREFIX/Suite" (suites of two
#                      programs can share a name)
#   OUTPUT             the file of tests; rewritten only when its text changes
#   WORKING_DIRECTORY  where the tests run
#   ENVIRONMENT        their environment, var=value items separated by "|"
#   PARTS              when set: besides one test per suite, this many tests that each run
#                      a run of suites in program order (see SuiteTests.cmake)
#   TIMES              with PARTS: the suites' measured times, "Suite milliseconds" a line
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
# "Prefix/Suite.", maybe followed by a comment on its type parameter); its tests are the
# indented lines under it.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite} 0)
  elseif(line MATCHES "^  [A-Za-z0-9_]" AND NOT suite STREQUAL "")
    math(EXPR tests_${suite} "${tests_${suite}} + 1")
  endif()
endforeach()

# add_test text of one process that runs `filter`, with its expected processor time in
# milliseconds (`ms`, empty when not known): CTest starts the tests that take longest first
# (COST, until a run has measured them in the build folder), so that a long one does not
# start last, alone.
function(suite_test name filter ms out)
  set(cost "")
  if(NOT ms STREQUAL "")
    math(EXPR seconds "${ms} / 1000")
    math(EXPR tenths "${ms} % 1000 / 100")
    set(cost " COST ${seconds}.${tenths}")
  endif()
  string(CONCAT text
         "add_test([=[${name}]=] \"${PROGRAM}\" [=[--gtest_filter=${filter}]=] --gtest_brief=1)\n"
         "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY "
         "\"${WORKING_DIRECTORY}\" ENVIRONMENT [=[${ENVIRONMENT}]=]${cost})\n")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(NOT PARTS)
  set(text "")
  foreach(suite IN LISTS suites)
    suite_test("${PREFIX}/${suite}" "${suite}.*" "" suite_text)
    string(APPEND text "${suite_text}")
  endforeach()
else()
  # Each suite weighs its measured time; a suite not measured yet, its tests at the measured
  # suites' mean time a test (at 1 ms a test when nothing is measured).
  set(measured_ms 0)
  set(measured_tests 0)
  if(TIMES AND EXISTS "${TIMES}")
    file(STRINGS "${TIMES}" rows REGEX "^[A-Za-z_][A-Za-z0-9_/]* [0-9]+$")
    foreach(row IN LISTS rows)
      string(REPLACE " " ";" row "${row}")
      list(GET row 0 suite)
      list(GET row 1 ms)
      if(DEFINED tests_${suite} AND NOT DEFINED ms_${suite})
        set(ms_${suite} ${ms})
        math(EXPR measured_ms "${measured_ms} + ${ms}")
        math(EXPR measured_tests "${measured_tests} + ${tests_${suite}}")
      endif()
    endforeach()
  endif()
  set(per_test 1)
  if(measured_tests GREATER 0)
    math(EXPR per_test "(${measured_ms} + ${measured_tests} / 2) / ${measured_tests}")
  endif()
  set(total 0)
  set(by_suite "")
  foreach(suite IN LISTS suites)
    if(NOT DEFINED ms_${suite})
      math(EXPR ms_${suite} "${tests_${suite}} * ${per_test} + 1")
    endif()
    math(EXPR total "${total} + ${ms_${suite}}")
    suite_test("${PREFIX}/${suite}" "${suite}.*" "${ms_${suite}}" suite_text)
    string(APPEND by_suite "${suite_text}")
  endforeach()

  # A suite joins the part in whose share of the total its middle falls: the parts are runs of
  # suites in program order of about equal time, and a suite longer than a share is a part
  # of its own.
  set(at 0)
  set(parts "")
  foreach(suite IN LISTS suites)
    math(EXPR part "(${at} + ${ms_${suite}} / 2) * ${PARTS} / ${total}")
    math(EXPR at "${at} + ${ms_${suite}}")
    if(NOT DEFINED part_${part})
      list(APPEND parts ${part})
      set(first_${part} "${suite}")
      set(ms_part_${part} 0)
    endif()
    list(APPEND part_${part} "${suite}.*")
    set(last_${part} "${suite}")
    math(EXPR ms_part_${part} "${ms_part_${part}} + ${ms_${suite}}")
  endforeach()
  set(by_part "")
  foreach(part IN LISTS parts)
    set(name "${PREFIX}/${first_${part}}")
    if(NOT last_${part} STREQUAL first_${part})
      string(APPEND name "..${last_${part}}")
    endif()
    string(REPLACE ";" ":" filter "${part_${part}}")
    suite_test("${name}" "${filter}" "${ms_part_${part}}" part_text)
    string(APPEND by_part "${part_text}")
  endforeach()
  # CTest reads this file as it starts: QF_TEST_BY_SUITE set and not empty (./test sets it
  # for a selection) gives the tests one by suite, so that a selection runs what it names.
  string(REPLACE "\n" "\n  " by_suite "${by_suite}")
  string(REPLACE "\n" "\n  " by_part "${by_part}")
  set(text "if(\"\$ENV{QF_TEST_BY_SUITE}\" STREQUAL \"\")\n  ${by_part}\nelse()\n  ${by_suite}\nendif()\n")
endif()
string(REPLACE "|" ";" text "${text}")

qf_write_if_changed(${OUTPUT} "${text}")
