#include "Function/Function_File.h"
#include "Function/Function_File_Routines.h"

#include "Code/Code_Conversion.h"
#include "Function/Function_Data_Structures.h"
#include "Support/Support_IniFile.h"

#include <cstdlib>

namespace {

const char kNoFileToRead[] = "Trying to read from undefined INI file";
const char kNoFileToChange[] = "Trying to change undefined INI file";

// The current INI file, or null after reporting `message`.
IniFile* CurrentIni(const char* message) {
    if (Ini_Current == nullptr) File_Report(message);
    return Ini_Current;
}

// The file group in registration order: name, routine, argument count. Byte code and the
// game's link table call built-ins by index, so the order is fixed. All have flag 0.
struct FileBuiltin {
    const char* name;
    TRoutine routine;
    int argCount;
};

const FileBuiltin kFileBuiltins[] = {
    {"file_bin_open", F_FileBinOpen, 2},
    {"file_bin_rewrite", F_FileBinRewrite, 1},
    {"file_bin_close", F_FileBinClose, 1},
    {"file_bin_position", F_FileBinPosition, 1},
    {"file_bin_size", F_FileBinSize, 1},
    {"file_bin_seek", F_FileBinSeek, 2},
    {"file_bin_read_byte", F_FileBinReadByte, 1},
    {"file_bin_write_byte", F_FileBinWriteByte, 2},
    {"file_text_open_from_string", F_FileTextOpenFromString, 1},
    {"file_text_open_read", F_FileTextOpenRead, 1},
    {"file_text_open_write", F_FileTextOpenWrite, 1},
    {"file_text_open_append", F_FileTextOpenAppend, 1},
    {"file_text_close", F_FileTextClose, 1},
    {"file_text_read_string", F_FileTextReadString, 1},
    {"file_text_read_real", F_FileTextReadReal, 1},
    {"file_text_readln", F_FileTextReadln, 1},
    {"file_text_eof", F_FileTextEof, 1},
    {"file_text_eoln", F_FileTextEoln, 1},
    {"file_text_write_string", F_FileTextWriteString, 2},
    {"file_text_write_real", F_FileTextWriteReal, 2},
    {"file_text_writeln", F_FileTextWriteln, 1},
    {"file_open_read", F_FileOpenRead, 1},
    {"file_open_write", F_FileOpenWrite, 1},
    {"file_open_append", F_FileOpenAppend, 1},
    {"file_close", F_FileClose, 0},
    {"file_read_string", F_FileReadString, 0},
    {"file_read_real", F_FileReadReal, 0},
    {"file_readln", F_FileReadln, 0},
    {"file_eof", F_FileEof, 0},
    {"file_write_string", F_FileWriteString, 1},
    {"file_write_real", F_FileWriteReal, 1},
    {"file_writeln", F_FileWriteln, 0},
    {"file_exists", F_FileExists, 1},
    {"file_delete", F_FileDelete, 1},
    {"file_rename", F_FileRename, 2},
    {"file_copy", F_FileCopy, 2},
    {"directory_exists", F_DirectoryExists, 1},
    {"directory_create", F_DirectoryCreate, 1},
    {"directory_destroy", F_DirectoryDestroy, 1},
    {"file_find_first", F_FileFindFirst, 2},
    {"file_find_next", F_FileFindNext, 0},
    {"file_find_close", F_FileFindClose, 0},
    {"file_attributes", F_FileAttributes, 2},
    {"filename_name", F_FilenameName, 1},
    {"filename_path", F_FilenamePath, 1},
    {"filename_dir", F_FilenameDir, 1},
    {"filename_drive", F_FilenameDrive, 1},
    {"filename_ext", F_FilenameExt, 1},
    {"filename_change_ext", F_FilenameChangeExt, 2},
    {"execute_program", F_ExecuteProgram, 3},
    {"execute_shell", F_ExecuteShell, 2},
    {"parameter_count", F_ParameterCount, 0},
    {"parameter_string", F_ParameterString, 1},
    {"environment_get_variable", F_EnvironmentGetVariable, 1},
    {"ini_open_from_string", F_IniOpenFromString, 1},
    {"ini_open", F_IniOpen, 1},
    {"ini_close", F_IniClose, 0},
    {"ini_read_string", F_IniReadString, 3},
    {"ini_read_real", F_IniReadReal, 3},
    {"ini_write_string", F_IniWriteString, 3},
    {"ini_write_real", F_IniWriteReal, 3},
    {"ini_key_exists", F_IniKeyExists, 2},
    {"ini_section_exists", F_IniSectionExists, 1},
    {"ini_key_delete", F_IniKeyDelete, 2},
    {"ini_section_delete", F_IniSectionDelete, 1},
    {"http_post_string", F_HttpPostString, 2},
    {"http_get", F_HttpGet, 1},
    {"http_get_file", F_HttpGetFile, 2},
    {"http_request", F_HttpRequest, 4},
    {"json_encode", F_JsonEncode, 1},
    {"json_decode", F_JsonDecode, 1},
    {"zip_unzip", F_ZipUnzip, 2},
};

} // namespace

void InitFileFunctions() {
    File_InitBinarySlots();
    File_InitTextSlots();
    for (const FileBuiltin& builtin : kFileBuiltins)
        Function_Add(builtin.name, builtin.routine, builtin.argCount, false);
}

// ---- ini_* -------------------------------------------------------------------------------------

FILE_BUILTIN(F_IniOpenFromString) {
    if (!File_NeedArgs(argc, 1)) return;
    Ini_OpenFromString(Arg_GetString(args, 0));
}

FILE_BUILTIN(F_IniOpen) {
    if (!File_NeedArgs(argc, 1)) return;
    Ini_Open(Arg_GetString(args, 0));
}

FILE_BUILTIN(F_IniClose) {
    File_ResultOwnedText(result, Ini_Close());
}

FILE_BUILTIN(F_IniReadString) {
    if (!File_NeedArgs(argc, 3)) return;
    IniFile* ini = CurrentIni(kNoFileToRead);
    if (ini == nullptr) return;
    const char* value = ini->ReadString(Arg_GetString(args, 0), Arg_GetString(args, 1), nullptr);
    if (value != nullptr) return File_ResultText(result, value);
    TextBuffer text{};
    TextBuffer_AppendValue(&text, &args[2]);
    File_ResultText(result, TextBuffer_Text(&text));
    TextBuffer_Free(&text);
}

FILE_BUILTIN(F_IniReadReal) {
    if (!File_NeedArgs(argc, 3)) return;
    const char* section = Arg_GetString(args, 0);
    const char* key = Arg_GetString(args, 1);
    double fallback = Arg_GetReal(args, 2);
    File_ResultReal(result, Ini_ReadReal(section, key, fallback));
}

FILE_BUILTIN(F_IniWriteString) {
    if (!File_NeedArgs(argc, 3)) return;
    IniFile* ini = CurrentIni(kNoFileToRead);
    if (ini == nullptr) return;
    ini->WriteString(Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetString(args, 2));
}

FILE_BUILTIN(F_IniWriteReal) {
    if (!File_NeedArgs(argc, 3)) return;
    const char* section = Arg_GetString(args, 0);
    const char* key = Arg_GetString(args, 1);
    Ini_WriteReal(section, key, Arg_GetReal(args, 2));
}

FILE_BUILTIN(F_IniKeyExists) {
    if (!File_NeedArgs(argc, 2)) return;
    IniFile* ini = CurrentIni(kNoFileToRead);
    if (ini == nullptr) return;
    File_ResultReal(result, ini->GetKey(Arg_GetString(args, 0), Arg_GetString(args, 1)) ? 1 : 0);
}

FILE_BUILTIN(F_IniSectionExists) {
    if (!File_NeedArgs(argc, 1)) return;
    IniFile* ini = CurrentIni(kNoFileToRead);
    if (ini == nullptr) return;
    File_ResultReal(result, ini->FindSection(Arg_GetString(args, 0)) ? 1 : 0);
}

FILE_BUILTIN(F_IniKeyDelete) {
    if (!File_NeedArgs(argc, 2)) return;
    IniFile* ini = CurrentIni(kNoFileToChange);
    if (ini == nullptr) return;
    ini->DeleteKey(Arg_GetString(args, 0), Arg_GetString(args, 1));
}

FILE_BUILTIN(F_IniSectionDelete) {
    if (!File_NeedArgs(argc, 1)) return;
    IniFile* ini = CurrentIni(kNoFileToChange);
    if (ini == nullptr) return;
    ini->DeleteSection(Arg_GetString(args, 0));
}
