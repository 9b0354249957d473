// qfpack's C++ side of a game: from the game's resource lists and code list, the sources
// that the game library compiles.
//
//   vtl_resources.h     one constexpr int32_t per named resource (objects, sprites,
//                       backgrounds, fonts, paths, timelines, rooms, scripts, shaders),
//                       named as the resource; resource names are one namespace
//   vtl_code.h          a declaration of every code entry: vtl_Script_* with the script
//                       signature, every other entry with the event signature
//   vtl_code_table.cpp  the code table in code-index order ("" an unused slot, no
//                       function), FillCompiledGameInfo, and a weak default of every entry
//                       that prints "code entry <name> is not built" once on the debug
//                       console; a game file that defines the entry replaces it at link time
#pragma once

#include "Qfpack.h"

#include <string>

namespace qfpack {

struct CodeGenFiles {
    std::string resources; // vtl_resources.h
    std::string code;      // vtl_code.h
    std::string table;     // vtl_code_table.cpp
};

// Makes the three texts; false with a message in `error` when a name is no C++ identifier,
// two resources share a name, or two code slots name the same entry.
bool CodeGen_Make(const Game& game, CodeGenFiles& files, std::string& error);
// Makes the texts and writes them into `directory` (which must exist), leaving a file
// untouched when its text is unchanged so that nothing is rebuilt for nothing.
bool CodeGen_WriteFiles(const Game& game, const std::string& directory, std::string& error);

} // namespace qfpack
