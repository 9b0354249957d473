# Starts the game program in a window (SDL's offscreen video) with odd files in its save folder
# and its cache folder (a pipe in the place of config.ini, of a slot file and of the drawing
# measure; a link out of the folder and a dangling link in the place of slot files; what a
# write killed midway leaves, in both folders), lets it run into its title, then ends it with
# SIGTERM as a session end does. The start must not wait on a pipe, the program must end with
# exit code 0, nothing outside the folders may be read, written or made, and the save folder
# holds nothing of the runner's afterwards (a measure is kept in the cache folder).
#
#   cmake -DRUNNER=... -DWORK=... -P OddSaveFiles.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/FolderChecks.cmake")

file(REMOVE_RECURSE "${WORK}")
set(save "${WORK}/data/Quillfen")
set(cache "${WORK}/cache/Quillfen")
file(MAKE_DIRECTORY "${save}" "${cache}")
file(WRITE "${WORK}/outside.txt" "outside\n")
foreach(pipe "${save}/config.ini" "${save}/slot1.sav" "${cache}/drawing_measure.txt")
  execute_process(COMMAND mkfifo "${pipe}" RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "mkfifo ${pipe} failed (${made})")
  endif()
endforeach()
# A temporary of a write whose process is gone (no process id reaches 4194304).
file(WRITE "${save}/.write-4194304-0" "cut short")
file(WRITE "${cache}/.write-4194304-3" "cut short")
file(CREATE_LINK "${WORK}/outside.txt" "${save}/slot2.sav" SYMBOLIC)
file(CREATE_LINK "${WORK}/made.txt" "${save}/slot3.sav" SYMBOLIC)

# timeout sends SIGTERM after 8 s; a program still running 30 s later (stuck on a pipe, where
# the request to end is never looked at) is killed, which fails the exit code.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${WORK}/data" "XDG_CACHE_HOME=${WORK}/cache"
          timeout --preserve-status -s TERM -k 30 8 "${RUNNER}" -output "${WORK}/out.txt"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE stdoutText ERROR_VARIABLE stderrText
  TIMEOUT 90)

set(failed FALSE)
if(NOT "${code}" STREQUAL "0")
  message(SEND_ERROR "exit code ${code}, expected 0\n${stderrText}")
  set(failed TRUE)
endif()
file(READ "${WORK}/outside.txt" outside)
if(NOT outside STREQUAL "outside\n" OR EXISTS "${WORK}/made.txt")
  message(SEND_ERROR "a file outside the save folder was written or made")
  set(failed TRUE)
endif()
if(EXISTS "${cache}/.write-4194304-3")
  message(SEND_ERROR "the cache folder keeps a temporary of a gone write")
  set(failed TRUE)
endif()
if(NOT IS_SYMLINK "${save}/slot2.sav")
  message(SEND_ERROR "the link out of the save folder was replaced")
  set(failed TRUE)
endif()
# The first start's settings take the pipe's place.
expect_file_reads("${save}/config.ini" "\\[settings\\]" "config.ini")
file(GLOB kept LIST_DIRECTORIES true RELATIVE "${save}" "${save}/*" "${save}/.*")
if(NOT kept STREQUAL "config.ini;slot1.sav;slot2.sav;slot3.sav")
  message(SEND_ERROR "the save folder holds: ${kept}")
  set(failed TRUE)
endif()
# The measure is kept only after enough frames (a busy machine may draw fewer in the time):
# a file of the cache folder's own then, else the pipe as it was.
regular_file("${cache}/drawing_measure.txt" measureFile)
if(measureFile)
  expect_file_reads("${cache}/drawing_measure.txt" "${MEASURE_TEXT}" "the measure")
else()
  execute_process(COMMAND test -p "${cache}/drawing_measure.txt" RESULT_VARIABLE pipe)
  if(NOT pipe EQUAL 0)
    message(SEND_ERROR "the measure's place holds neither a measure nor the pipe")
    set(failed TRUE)
  endif()
endif()
if(failed)
  message(FATAL_ERROR "the game's run with odd files in its folders failed")
endif()
