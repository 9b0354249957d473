// Shared by the files of the file built-ins (not part of the module's interface): the
// routine signature, argument checks, result setters and the routines in registration
// order.
#pragma once

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Platform/MemoryManager.h"

#include <string>

// Defines a built-in routine with the registry's signature.
#define FILE_BUILTIN(name)                                                                         \
    void name([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc,  \
              [[maybe_unused]] RValue* args)

// Reports a non-fatal run-time error; the built-in then returns with its default result.
inline void File_Report(const char* message) {
    RuntimeError_Report(message, false);
}

// False, after reporting "Illegal argument count", when fewer than n arguments came.
inline bool File_NeedArgs(int argc, int n) {
    if (argc >= n) return true;
    File_Report("Illegal argument count");
    return false;
}

inline void File_ResultReal(RValue& result, double d) {
    RValue_Release(result);
    result = RValue_Real(d);
}

inline void File_ResultText(RValue& result, const char* text) {
    String_AssignValue(&result, text != nullptr ? text : "");
}

// The result becomes the text of a tracked block, which is then freed.
inline void File_ResultOwnedText(RValue& result, char* text) {
    File_ResultText(result, text);
    MemoryManager::Free(text);
}

// The full save path / read path of a name ("" when refused or null).
std::string File_SavePath(const char* name);
std::string File_ReadPath(const char* name);

// file_bin_*, file_text_* and file_* (Function_File_Open.cpp).
FILE_BUILTIN(F_FileBinOpen);
FILE_BUILTIN(F_FileBinRewrite);
FILE_BUILTIN(F_FileBinClose);
FILE_BUILTIN(F_FileBinPosition);
FILE_BUILTIN(F_FileBinSize);
FILE_BUILTIN(F_FileBinSeek);
FILE_BUILTIN(F_FileBinReadByte);
FILE_BUILTIN(F_FileBinWriteByte);
FILE_BUILTIN(F_FileTextOpenFromString);
FILE_BUILTIN(F_FileTextOpenRead);
FILE_BUILTIN(F_FileTextOpenWrite);
FILE_BUILTIN(F_FileTextOpenAppend);
FILE_BUILTIN(F_FileTextClose);
FILE_BUILTIN(F_FileTextReadString);
FILE_BUILTIN(F_FileTextReadReal);
FILE_BUILTIN(F_FileTextReadln);
FILE_BUILTIN(F_FileTextEof);
FILE_BUILTIN(F_FileTextEoln);
FILE_BUILTIN(F_FileTextWriteString);
FILE_BUILTIN(F_FileTextWriteReal);
FILE_BUILTIN(F_FileTextWriteln);
FILE_BUILTIN(F_FileOpenRead);
FILE_BUILTIN(F_FileOpenWrite);
FILE_BUILTIN(F_FileOpenAppend);
FILE_BUILTIN(F_FileClose);
FILE_BUILTIN(F_FileReadString);
FILE_BUILTIN(F_FileReadReal);
FILE_BUILTIN(F_FileReadln);
FILE_BUILTIN(F_FileEof);
FILE_BUILTIN(F_FileWriteString);
FILE_BUILTIN(F_FileWriteReal);
FILE_BUILTIN(F_FileWriteln);
// Empties both slot tables (start-up).
void File_InitBinarySlots();
void File_InitTextSlots();

// Names, folders, search, programs, parameters and unzipping (Function_File_Names.cpp).
FILE_BUILTIN(F_FileExists);
FILE_BUILTIN(F_FileDelete);
FILE_BUILTIN(F_FileRename);
FILE_BUILTIN(F_FileCopy);
FILE_BUILTIN(F_DirectoryExists);
FILE_BUILTIN(F_DirectoryCreate);
FILE_BUILTIN(F_DirectoryDestroy);
FILE_BUILTIN(F_FileFindFirst);
FILE_BUILTIN(F_FileFindNext);
FILE_BUILTIN(F_FileFindClose);
FILE_BUILTIN(F_FileAttributes);
FILE_BUILTIN(F_FilenameName);
FILE_BUILTIN(F_FilenamePath);
FILE_BUILTIN(F_FilenameDir);
FILE_BUILTIN(F_FilenameDrive);
FILE_BUILTIN(F_FilenameExt);
FILE_BUILTIN(F_FilenameChangeExt);
FILE_BUILTIN(F_ExecuteProgram);
FILE_BUILTIN(F_ExecuteShell);
FILE_BUILTIN(F_ParameterCount);
FILE_BUILTIN(F_ParameterString);
FILE_BUILTIN(F_EnvironmentGetVariable);
FILE_BUILTIN(F_ZipUnzip);

// ini_* (Function_File.cpp).
FILE_BUILTIN(F_IniOpenFromString);
FILE_BUILTIN(F_IniOpen);
FILE_BUILTIN(F_IniClose);
FILE_BUILTIN(F_IniReadString);
FILE_BUILTIN(F_IniReadReal);
FILE_BUILTIN(F_IniWriteString);
FILE_BUILTIN(F_IniWriteReal);
FILE_BUILTIN(F_IniKeyExists);
FILE_BUILTIN(F_IniSectionExists);
FILE_BUILTIN(F_IniKeyDelete);
FILE_BUILTIN(F_IniSectionDelete);

// http_* of the HTTP family, registered in this group (Function_File_HTTP.cpp).
FILE_BUILTIN(F_HttpPostString);
FILE_BUILTIN(F_HttpGet);
FILE_BUILTIN(F_HttpGetFile);
FILE_BUILTIN(F_HttpRequest);
