# The C++ side of the game data: qfpack writes the resource constants, the declarations of
# every code entry and the code table (with a weak default of every entry) from
# game/data/ into the build folder, and the game library compiles them. qfpack leaves a
# file untouched when its text is unchanged, so an edit of the data that changes no name
# rebuilds nothing of the game's code.
set(QF_GAME_CODE_OUTPUTS
  ${QF_GAME_CODE_DIR}/vtl_resources.h
  ${QF_GAME_CODE_DIR}/vtl_code.h
  ${QF_GAME_CODE_DIR}/vtl_code_table.cpp)
file(GLOB_RECURSE QF_GAME_CODE_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/data/*)
file(MAKE_DIRECTORY ${QF_GAME_CODE_DIR})

add_custom_command(
  OUTPUT ${QF_GAME_CODE_OUTPUTS}
  COMMAND qfpack ${CMAKE_SOURCE_DIR}/game/data/game.json --cpp ${QF_GAME_CODE_DIR}
  DEPENDS qfpack ${QF_GAME_CODE_INPUTS}
  COMMENT "Writing the game's code table from game/data"
  VERBATIM)
add_custom_target(qf_game_code DEPENDS ${QF_GAME_CODE_OUTPUTS})

target_sources(game PRIVATE ${QF_GAME_CODE_OUTPUTS})
# The code table is data, and its thousands of weak defaults only report that an entry is
# not built: nothing in it gains from optimisation, which took 10 s of CPU to compile it
# against 2 s without.
set_source_files_properties(${QF_GAME_CODE_DIR}/vtl_code_table.cpp TARGET_DIRECTORY game PROPERTIES
  COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo,Release>:-O0>")
add_dependencies(game_headers qf_game_code)
