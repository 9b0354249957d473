// Calls the file built-ins by name, and a save-area fixture with helpers for the files of
// the program folder and of the save area.
#pragma once

#include "Function/Function_Data_Structures.h"
#include "Function/Function_File.h"

#include "BuiltinCall.h"
#include "ErrorLog.h"
#include "SaveAreaFixture.h"

#include <string>

// The data-structure built-ins go first when nothing is registered yet, as the ds tests of
// this program expect of a registry they find filled (json_encode and json_decode use them).
inline void RegisterFileBuiltinsOnce() {
    static const bool registered = [] {
        int id = -1;
        if (!Function_Find("ds_map_create", &id)) InitDSFunctions();
        InitFileFunctions();
        return true;
    }();
    (void)registered;
}

inline RValue CallFileBuiltin(const char* name, std::initializer_list<Arg> args) {
    RegisterFileBuiltinsOnce();
    return CallBuiltin(name, args);
}

#define FCALL(name, ...) CallResult(CallFileBuiltin(name, {__VA_ARGS__}))

// A save area (root/data/DataGame) and a program folder (root/prog, also the current
// directory), with the console and run-time error reports collected meanwhile.
class FileFixture : public SaveAreaFixture {
  protected:
    std::string Prog(const std::string& name) const { return root + "/prog/" + name; }
    std::string Save(const std::string& name) const { return save + "/" + name; }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    static std::string Read(const std::string& path) { return ReadFileText(path); }
};
