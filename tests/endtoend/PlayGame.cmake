# Builds one game-data file with qfpack and plays it headless with qfrunner, then compares
# what the game wrote to -output and the exit code with what the game expects.
#
#   cmake -DQFPACK=... -DQFRUNNER=... -DMANIFEST=... -DEXPECTED=... -DEXIT_CODE=N
#         -DWORK=... [-DMODE=named|beside|missing|file] [-DBESIDE=file;...] [-DARGS=arg;...]
#         [-DSTDERR=regex] -P PlayGame.cmake
#
# BESIDE: files copied into the game file's folder; ARGS: more runner options; STDERR: a
# regular expression that standard error must match.
# MODE named (default): -game names the file. beside: the program is copied into a folder
# that holds the file as "game.qfd" and runs without -game. missing: -game names a file
# that does not exist (MANIFEST is not used). file: MANIFEST is a game-data file already
# made (a forged one), played as "game.qfd" with -game.
cmake_minimum_required(VERSION 3.25)

if(NOT MODE)
  set(MODE named)
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/save")
set(game "${WORK}/game.qfd")
set(out "${WORK}/out.txt")

if(MODE STREQUAL "file")
  configure_file("${MANIFEST}" "${game}" COPYONLY)
elseif(NOT MODE STREQUAL "missing")
  execute_process(COMMAND "${QFPACK}" "${MANIFEST}" -o "${game}"
                  RESULT_VARIABLE packed ERROR_VARIABLE packError)
  if(NOT packed EQUAL 0)
    message(FATAL_ERROR "qfpack failed on ${MANIFEST} (${packed}): ${packError}")
  endif()
endif()

foreach(extra ${BESIDE})
  file(COPY "${extra}" DESTINATION "${WORK}")
endforeach()

set(program "${QFRUNNER}")
set(arguments -game "${game}")
if(MODE STREQUAL "beside")
  file(MAKE_DIRECTORY "${WORK}/program")
  file(COPY "${QFRUNNER}" DESTINATION "${WORK}/program")
  file(RENAME "${game}" "${WORK}/program/game.qfd")
  get_filename_component(name "${QFRUNNER}" NAME)
  set(program "${WORK}/program/${name}")
  set(arguments)
elseif(MODE STREQUAL "missing")
  set(arguments -game "${WORK}/no-such-game.qfd")
endif()

# The run's own folder is its working directory and its save area.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${WORK}/save"
          "${program}" ${arguments} ${ARGS} -headless -output "${out}"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE stdoutText ERROR_VARIABLE stderrText
  TIMEOUT 60)

set(actual "")
if(EXISTS "${out}")
  file(READ "${out}" actual)
endif()
set(expected "")
if(EXPECTED)
  file(READ "${EXPECTED}" expected)
endif()

set(failed FALSE)
if(NOT "${code}" STREQUAL "${EXIT_CODE}")
  message(SEND_ERROR "exit code ${code}, expected ${EXIT_CODE}")
  set(failed TRUE)
endif()
if(NOT actual STREQUAL expected)
  message(SEND_ERROR "-output differs.\n--- expected ---\n${expected}\n--- actual ---\n${actual}")
  set(failed TRUE)
endif()
# A game whose byte code is refused names its file on standard error.
if(actual MATCHES "^Bad byte code" AND NOT stderrText MATCHES "game\\.qfd: ")
  message(SEND_ERROR "standard error does not name the refused file")
  set(failed TRUE)
endif()
if(STDERR AND NOT stderrText MATCHES "${STDERR}")
  message(SEND_ERROR "standard error does not match: ${STDERR}")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "standard output:\n${stdoutText}\nstandard error:\n${stderrText}")
endif()
