# Plays a game-data file in a window (SDL's offscreen video) with qfrunner, with a save area
# and a cache folder of its own, and checks what the run leaves: the game never saves, so no
# save folder is made; the drawing measure is kept in the cache folder. ODD first puts a link
# out of the folder, a dangling link or a pipe in the measure's place: the run neither waits on
# it nor reads or writes through it, and ends as usual.
#
#   cmake -DQFPACK=... -DQFRUNNER=... -DMANIFEST=... -DWORK=... [-DODD=link|dangling|pipe]
#         -P WindowedRun.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/FolderChecks.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
set(game "${WORK}/game.qfd")
execute_process(COMMAND "${QFPACK}" "${MANIFEST}" -o "${game}"
                RESULT_VARIABLE packed ERROR_VARIABLE packError)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "qfpack failed on ${MANIFEST} (${packed}): ${packError}")
endif()

set(cache "${WORK}/cache/windowed")
set(measure "${cache}/drawing_measure.txt")
file(WRITE "${WORK}/outside.txt" "7.000 2\n")
if(ODD)
  file(MAKE_DIRECTORY "${cache}")
endif()
if(ODD STREQUAL "link")
  file(CREATE_LINK "${WORK}/outside.txt" "${measure}" SYMBOLIC)
elseif(ODD STREQUAL "dangling")
  file(CREATE_LINK "${WORK}/made.txt" "${measure}" SYMBOLIC)
elseif(ODD STREQUAL "pipe")
  execute_process(COMMAND mkfifo "${measure}" RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "mkfifo failed (${made})")
  endif()
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${WORK}/data" "XDG_CACHE_HOME=${WORK}/cache"
          "${QFRUNNER}" -game "${game}" -output "${WORK}/out.txt"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE stdoutText ERROR_VARIABLE stderrText
  TIMEOUT 60)

set(failed FALSE)
if(NOT "${code}" STREQUAL "0")
  message(SEND_ERROR "exit code ${code}, expected 0\n${stderrText}")
  set(failed TRUE)
endif()
file(GLOB saved LIST_DIRECTORIES true "${WORK}/data/*")
if(saved)
  message(SEND_ERROR "the save area holds: ${saved}")
  set(failed TRUE)
endif()
expect_file_reads("${measure}" "${MEASURE_TEXT}" "the measure")
file(GLOB left LIST_DIRECTORIES true RELATIVE "${cache}" "${cache}/*" "${cache}/.*")
if(NOT left STREQUAL "drawing_measure.txt")
  message(SEND_ERROR "the cache folder holds: ${left}")
  set(failed TRUE)
endif()
file(READ "${WORK}/outside.txt" outside)
if(NOT outside STREQUAL "7.000 2\n" OR EXISTS "${WORK}/made.txt")
  message(SEND_ERROR "a file outside the cache folder was written")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "windowed run ${ODD} failed")
endif()
