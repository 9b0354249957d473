# One CTest test per test suite of a program, run as one process (docs/building-and-testing.md);
# or, for a program whose suites each boot the game, a few tests that each run many suites.
#
# Starting a test program costs more than most of its tests, and a game test boots the
# game's data, whose first boot in a process costs several times each later one (the
# manifest is parsed once per process; the art is drawn and packed, the tones made and the
# texture pages decoded once per set): run test by test, every test would pay for a start
# and a first boot. The suites run each in one process instead, their tests one after
# another as in a run of the whole program (each test still sets its state up anew and
# tears it down; a game test sets its game up anew and shuts it down).
#
# With PARTS n, a full run has n tests (or fewer) instead, each one process that runs a run of
# suites in program order, "PREFIX/First..Last", of about equal time by the suites' measured
# times (TIMES: a file of "Suite milliseconds" lines; a suite it lacks is weighed by its
# number of tests), so that the first boot is paid once a part. With QF_TEST_BY_SUITE set and
# not empty when CTest starts (./test sets it when it is given -R or -E) the program has its
# tests one by suite again, so that a selection runs just what it names.
#
# The tests are named "PREFIX/Suite" (PREFIX: the program's name without "test_"), and
# QF_TEST_FILTER narrows a suite's process to some of its tests (tests/support/TestMain.cpp;
# ./test -R Suite.Test sets it).
#
# qf_suite_tests(TARGET WORKING_DIRECTORY dir ENVIRONMENT var=value... [PARTS n TIMES file])
#   After each link of TARGET, lists its suites and writes the tests CTest reads; until the
#   program is first built, one test says it is not built.
set(QF_SUITE_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListSuites.cmake)

function(qf_suite_tests target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;PARTS;TIMES" "ENVIRONMENT" ${ARGN})
  set(tests ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  string(REGEX REPLACE "^test_" "" prefix ${target})
  string(REPLACE ";" "|" environment "${ARG_ENVIRONMENT}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUTPUT=${tests}
            -DPREFIX=${prefix} -DWORKING_DIRECTORY=${ARG_WORKING_DIRECTORY}
            -DENVIRONMENT=${environment} -DPARTS=${ARG_PARTS} -DTIMES=${ARG_TIMES}
            -P ${QF_SUITE_LIST_SCRIPT}
    VERBATIM)
  file(WRITE ${include}
       "if(EXISTS \"${tests}\")\n  include(\"${tests}\")\nelse()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
  # A change of the script or of the table of times writes the tests again (at the
  # program's next link).
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QF_SUITE_LIST_SCRIPT} ${ARG_TIMES})
endfunction()
