# One CTest test per test suite of a program, run as one process (README, Developer notes).
#
# Starting a test program costs more than most of its tests, and a game test boots the
# game's data, whose first boot in a process costs several times each later one (the
# manifest is parsed once per process; the art is drawn and packed, the tones made and the
# texture pages decoded once per set): run test by test, every test would pay for a start
# and a first boot. The suites run each in one process instead, their tests one after
# another as in a run of the whole program (each test still sets its state up anew and
# tears it down; a game test sets its game up anew and shuts it down).
#
# The tests are named "PREFIX/Suite" (PREFIX: the program's name without "test_"), and
# QF_TEST_FILTER narrows a suite's process to some of its tests (tests/support/TestMain.cpp;
# ./test -R Suite.Test sets it).
#
# qf_suite_tests(TARGET WORKING_DIRECTORY dir ENVIRONMENT var=value...)
#   After each link of TARGET, lists its suites and writes the tests CTest reads; until the
#   program is first built, one test says it is not built.
set(QF_SUITE_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListSuites.cmake)

function(qf_suite_tests target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "ENVIRONMENT" ${ARGN})
  set(tests ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  string(REGEX REPLACE "^test_" "" prefix ${target})
  string(REPLACE ";" "|" environment "${ARG_ENVIRONMENT}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUTPUT=${tests}
            -DPREFIX=${prefix} -DWORKING_DIRECTORY=${ARG_WORKING_DIRECTORY}
            -DENVIRONMENT=${environment} -P ${QF_SUITE_LIST_SCRIPT}
    VERBATIM)
  file(WRITE ${include}
       "if(EXISTS \"${tests}\")\n  include(\"${tests}\")\nelse()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
