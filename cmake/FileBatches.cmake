# Batches of files that each keep their own file scope (docs/build-speed.md).
#
# The game's files and its tests declare variable handles and helpers under the same names
# in their anonymous namespaces (`const Var x("x")`), and the runner's tests name their
# constants and helpers alike, so CMake's unity batches, which paste files one after
# another, cannot hold them. A batch here puts each file in a namespace of
# its own instead:
#
#   #include "..."                  every header the wrapped files include, hoisted
#   namespace qf_file_1 {           one namespace per file: its anonymous namespace, its
#   #include "game/objects/a.cpp"   `using namespace`, its tests and helpers stay its own
#   } // namespace qf_file_1
#   void vtl_X(CInstance* self, CInstance* other) { qf_file_1::vtl_X(self, other); }
#   ...
#   #include "game/kit/b.cpp"       at most one file that does not fit, last and as it is
#
# Each code entry a wrapped file defines is defined globally as a call of the file's own,
# so it still replaces the code table's weak default. cmake/FileScope.cmake says which
# files fit; a file that does not is the last of a batch (nothing follows it) or, when the
# batches have no room left, compiled alone. The batch source is written at build time from
# its files, so an include added to a file is hoisted with the next build; an edit that
# makes a wrapped file unfit stops the build with the reason and CMake plans again at the
# next build.
#
# qf_file_batches(TARGET [ENTRIES] [BATCH_SIZE n] [GROUP name] [COMPILE_OPTIONS option...]
#                 SOURCES file...)
#   Compiles SOURCES (of TARGET, in the current directory) in batches of n files (default
#   CMAKE_UNITY_BUILD_BATCH_SIZE). ENTRIES: the files may define code entries. GROUP: a set
#   of the target's files batched apart from its others (a target may have several, each
#   called once; the batch sources are named after the group), compiled with the
#   COMPILE_OPTIONS given after the target's own. With CMAKE_UNITY_BUILD off the files
#   compile one by one (with the group's options).
include(${CMAKE_CURRENT_LIST_DIR}/FileScope.cmake)

set(QF_FILE_BATCH_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WriteFileBatch.cmake)
set(QF_FILE_BATCH_REPLAN ${CMAKE_BINARY_DIR}/file_batches/replan.stamp)
if(NOT EXISTS ${QF_FILE_BATCH_REPLAN})
  file(WRITE ${QF_FILE_BATCH_REPLAN} "")
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${QF_FILE_BATCH_REPLAN} ${CMAKE_CURRENT_LIST_DIR}/FileScope.cmake)

function(qf_file_batches target)
  cmake_parse_arguments(ARG "ENTRIES" "BATCH_SIZE;GROUP" "SOURCES;COMPILE_OPTIONS" ${ARGN})
  if(ARG_COMPILE_OPTIONS)
    set_property(SOURCE ${ARG_SOURCES} APPEND PROPERTY COMPILE_OPTIONS ${ARG_COMPILE_OPTIONS})
  endif()
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  set(group batch)
  if(ARG_GROUP)
    set(group ${ARG_GROUP})
  endif()
  set(size ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  if(ARG_BATCH_SIZE)
    set(size ${ARG_BATCH_SIZE})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)

  set(wrapped "")
  set(apart "")
  list(SORT ARG_SOURCES)
  foreach(source IN LISTS ARG_SOURCES)
    qf_file_scope_check(${source} "${ARG_ENTRIES}" reason entries includes)
    if(reason STREQUAL "")
      list(APPEND wrapped ${source})
      qf_file_batch_brings_math("${includes}" math_${source})
    else()
      list(APPEND apart ${source})
    endif()
  endforeach()

  # Each file joins the first batch with room whose files it does not clash with
  # (cmake/FileScope.cmake, qf_file_scope_exposure), in the order of their paths.
  set(roots ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/tests)
  set(batches 0)
  foreach(source IN LISTS wrapped)
    qf_file_scope_exposure(${source} "${roots}" offers locals)
    set(chosen ${batches})
    if(batches GREATER 0)
      math(EXPR top "${batches} - 1")
      foreach(batch RANGE ${top})
        list(LENGTH batch_${batch} taken)
        if(NOT taken LESS size)
          continue()
        endif()
        set(clash "")
        foreach(member IN LISTS batch_${batch})
          qf_file_scope_exposure(${member} "${roots}" member_offers member_locals)
          qf_file_scope_meet("${locals}" "${member_offers}" clash)
          if(clash STREQUAL "")
            qf_file_scope_meet("${member_locals}" "${offers}" clash)
          endif()
          if(NOT clash STREQUAL "")
            break()
          endif()
        endforeach()
        if(clash STREQUAL "")
          set(chosen ${batch})
          break()
        endif()
      endforeach()
    endif()
    if(chosen EQUAL batches)
      math(EXPR batches "${batches} + 1")
      set(batch_${chosen} "")
    endif()
    list(APPEND batch_${chosen} ${source})
  endforeach()
  if(batches EQUAL 0)
    return()
  endif()

  set(folder ${CMAKE_BINARY_DIR}/file_batches/${target})
  file(MAKE_DIRECTORY ${folder})
  math(EXPR top "${batches} - 1")
  string(REPLACE ";" "|" roots_arg "${roots}")
  foreach(batch RANGE ${top})
    set(members ${batch_${batch}})
    # A game file compiled as it is would see the C library's maths functions that a
    # member's <cmath> brings in (qf_file_batch_brings_math): such a batch takes none.
    set(math FALSE)
    if(ARG_ENTRIES)
      foreach(member IN LISTS members)
        if(math_${member})
          set(math TRUE)
        endif()
      endforeach()
    endif()
    set(last_member "")
    list(LENGTH apart left)
    if(left GREATER 0 AND NOT math)
      list(POP_FRONT apart last_member)
    endif()
    set(output ${folder}/${group}_${batch}.cpp)
    string(REPLACE ";" "|" member_arg "${members}")
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DWRAPPED=${member_arg} -DLAST=${last_member}
              -DENTRIES=${ARG_ENTRIES} -DROOTS=${roots_arg} -DOUTPUT=${output}
              -DREPLAN=${QF_FILE_BATCH_REPLAN} -P ${QF_FILE_BATCH_SCRIPT}
      DEPENDS ${members} ${last_member} ${QF_FILE_BATCH_SCRIPT}
              ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FileScope.cmake
      COMMENT "Writing ${group} ${batch} of ${target}"
      VERBATIM)
    target_sources(${target} PRIVATE ${output})
    if(ARG_COMPILE_OPTIONS)
      set_property(SOURCE ${output} APPEND PROPERTY COMPILE_OPTIONS ${ARG_COMPILE_OPTIONS})
    endif()
    set_source_files_properties(${members} ${last_member} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
endfunction()
