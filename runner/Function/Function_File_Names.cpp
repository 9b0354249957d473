// The file built-ins that work on names: existence, deletion, renaming and copying,
// folders, the file search, the parts of a name, programs, command-line parameters,
// environment variables and unzipping.
#include "Function/Function_File_Routines.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "IO/IO_Shell.h"
#include "Linux/Linux_CommandLine.h"
#include "Support/Support_File.h"
#include "host/system/system.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr size_t kPathSize = 2048;
constexpr size_t kCopyPiece = 4096;

struct FileSearch {
    bool active;
    int32_t index; // the name last returned
    FileFindList names;
};
FileSearch g_search;

// Where a name is read from: its save path when the save area has it, else its read path
// when the program folder has it; "" when neither.
std::string FoundPath(const char* name) {
    if (LoadSave_SaveFileExists(name)) return File_SavePath(name);
    if (LoadSave_FileExists(name)) return File_ReadPath(name);
    return std::string();
}

// The folder part of a path and the separator that ended it; a path whose only separator
// starts it has the root as its folder.
std::string FolderPart(const std::string& path, char* separator) {
    char* folder = File_GetDirectory(path.c_str());
    std::string text = folder;
    MemoryManager::Free(folder);
    *separator = text.size() < path.size() ? path[text.size()] : '/';
    if (text.empty() && !path.empty() && (path[0] == '/' || path[0] == '\\'))
        text = std::string(1, path[0]);
    return text;
}

// The folder part of a name, or of where it is found when it has none.
std::string ResolvedFolder(const char* name, char* separator) {
    std::string folder = FolderPart(name, separator);
    if (!folder.empty()) return folder;
    std::string found = FoundPath(name);
    return found.empty() ? std::string() : FolderPart(found, separator);
}

// The whole file: the stream when it opens, else the read path's copy.
bool ReadSource(const std::string& path, const char* name, std::string* bytes) {
    if (FILE* stream = path.empty() ? nullptr : LoadSave_OpenRead(path.c_str())) {
        char piece[kCopyPiece];
        size_t n;
        while ((n = std::fread(piece, 1, sizeof(piece), stream)) > 0)
            bytes->append(piece, n);
        std::fclose(stream);
        return true;
    }
    int32_t size = 0;
    uint8_t* whole = LoadSave_ReadFile(name, &size);
    if (whole == nullptr) return false;
    bytes->assign(reinterpret_cast<const char*>(whole), static_cast<size_t>(size));
    MemoryManager::Free(whole);
    return true;
}

} // namespace

std::string File_SavePath(const char* name) {
    char path[kPathSize];
    LoadSave_GetSavePath(path, sizeof(path), name);
    return path;
}

std::string File_ReadPath(const char* name) {
    char path[kPathSize];
    LoadSave_GetReadPath(path, sizeof(path), name);
    return path;
}

// ---- Files and folders -------------------------------------------------------------------

FILE_BUILTIN(F_FileExists) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* name = Arg_GetString(args, 0);
    bool found = name != nullptr && (LoadSave_SaveFileExists(name) || LoadSave_FileExists(name));
    File_ResultReal(result, found ? 1 : 0);
}

FILE_BUILTIN(F_FileDelete) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* name = Arg_GetString(args, 0);
    if (name == nullptr || !LoadSave_SaveFileExists(name)) return;
    File_ResultReal(result, LoadSave_DeleteFile(name) ? 1 : 0);
}

FILE_BUILTIN(F_FileRename) {
    if (!File_NeedArgs(argc, 2)) return;
    const char* from = Arg_GetString(args, 0);
    const char* to = Arg_GetString(args, 1);
    if (from == nullptr || !LoadSave_SaveFileExists(from)) return;
    std::string fromPath = File_SavePath(from);
    std::string toPath = File_SavePath(to);
    bool renamed = !toPath.empty() && std::rename(fromPath.c_str(), toPath.c_str()) == 0;
    File_ResultReal(result, renamed ? 1 : 0);
}

// The source is read whole before the destination is opened, so copying a file onto
// itself leaves it as it was.
FILE_BUILTIN(F_FileCopy) {
    File_ResultReal(result, -1);
    if (!File_NeedArgs(argc, 2)) return;
    const char* source = Arg_GetString(args, 0);
    const char* destination = Arg_GetString(args, 1);
    std::string sourcePath =
        LoadSave_SaveFileExists(source) ? File_SavePath(source) : File_ReadPath(source);
    std::string destinationPath = File_SavePath(destination);
    Directory_CreateForFile(destinationPath.c_str());

    std::string bytes;
    if (!ReadSource(sourcePath, source, &bytes)) {
        Console_Main->Output("Unable to open source file %s\n", source != nullptr ? source : "");
        return;
    }
    // The copy is written whole or not at all (a full disk leaves the destination as it was
    // and the result -1).
    // The message names the file where it is (the save area's), as far as the name was let in.
    if (!LoadSave_WritePath(destinationPath, bytes.data(), bytes.size())) {
        Console_Main->Output("Unable to open destination file %s\n",
                             !destinationPath.empty() ? destinationPath.c_str()
                             : destination != nullptr ? destination
                                                      : "");
        return;
    }
    File_ResultReal(result, 0);
}

FILE_BUILTIN(F_DirectoryExists) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* name = Arg_GetString(args, 0);
    bool found = name != nullptr && (Directory_Exists(File_SavePath(name).c_str()) ||
                                     Directory_Exists(File_ReadPath(name).c_str()));
    File_ResultReal(result, found ? 1 : 0);
}

FILE_BUILTIN(F_DirectoryCreate) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* name = Arg_GetString(args, 0);
    File_ResultReal(result, name != nullptr && Directory_Create(File_SavePath(name).c_str()));
}

FILE_BUILTIN(F_DirectoryDestroy) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* name = Arg_GetString(args, 0);
    if (name == nullptr) return;
    std::string path = File_SavePath(name);
    if (!path.empty()) Directory_DeleteTree(path.c_str());
}

// ---- The file search -----------------------------------------------------------------------

FILE_BUILTIN(F_FileFindFirst) {
    File_ResultText(result, "");
    if (!File_NeedArgs(argc, 2)) return;
    const char* pattern = Arg_GetString(args, 0);
    int32_t attributes = Arg_GetInt32(args, 1);
    FileFind_Clear(&g_search.names);
    g_search.active = false;
    if (pattern == nullptr) return;
    FileFind_Collect(&g_search.names, File_SavePath(pattern).c_str(),
                     File_ReadPath(pattern).c_str(), attributes);
    if (g_search.names.count == 0) return;
    g_search.active = true;
    g_search.index = 0;
    File_ResultText(result, g_search.names.names[0]);
}

FILE_BUILTIN(F_FileFindNext) {
    File_ResultText(result, "");
    if (!g_search.active) return;
    ++g_search.index;
    if (g_search.index < g_search.names.count)
        File_ResultText(result, g_search.names.names[g_search.index]);
}

FILE_BUILTIN(F_FileFindClose) {
    if (g_search.active) FileFind_Clear(&g_search.names);
    g_search.active = false;
}

FILE_BUILTIN(F_FileAttributes) {
    File_ResultReal(result, 0);
    if (!File_NeedArgs(argc, 1)) return;
    const char* name = Arg_GetString(args, 0);
    std::string path = FoundPath(name);
    if (!path.empty()) File_ResultReal(result, File_GetAttributes(path.c_str()));
}

// ---- Parts of names --------------------------------------------------------------------------

FILE_BUILTIN(F_FilenameName) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* path = Arg_GetString(args, 0);
    File_ResultOwnedText(result, path != nullptr ? File_GetName(path) : nullptr);
}

FILE_BUILTIN(F_FilenamePath) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* path = Arg_GetString(args, 0);
    if (path == nullptr) return Runtime_Error("null string passed to filename_path");
    char separator = '/';
    std::string folder = ResolvedFolder(path, &separator);
    if (!folder.empty() && folder.back() != separator) folder += separator;
    File_ResultText(result, folder.c_str());
}

FILE_BUILTIN(F_FilenameDir) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* path = Arg_GetString(args, 0);
    if (path == nullptr) return Runtime_Error("null string passed to filename_dir");
    char separator = '/';
    std::string folder = ResolvedFolder(path, &separator);
    if (folder.size() >= 2 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    File_ResultText(result, folder.c_str());
}

FILE_BUILTIN(F_FilenameDrive) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* path = Arg_GetString(args, 0);
    File_ResultOwnedText(result, path != nullptr ? File_GetDrive(path) : nullptr);
}

FILE_BUILTIN(F_FilenameExt) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* path = Arg_GetString(args, 0);
    File_ResultOwnedText(result, path != nullptr ? File_GetExtension(path) : nullptr);
}

FILE_BUILTIN(F_FilenameChangeExt) {
    File_ResultText(result, "");
    if (!File_NeedArgs(argc, 2)) return;
    const char* name = Arg_GetString(args, 0);
    const char* extension = Arg_GetString(args, 1);
    if (name == nullptr) return;
    std::string ext = extension != nullptr ? extension : "";
    std::string text = name;
    size_t dot = text.rfind('.');
    if (dot != std::string::npos)
        text = text.substr(0, dot) + ext;
    else if (!ext.empty() && ext[0] != '.')
        text += "." + ext;
    else
        text += ext;
    File_ResultText(result, text.c_str());
}

// ---- Programs, parameters and the environment -------------------------------------------------

FILE_BUILTIN(F_ExecuteProgram) {
    File_ResultReal(result, 0);
    if (!File_NeedArgs(argc, 3)) return;
    const char* program = Arg_GetString(args, 0);
    const char* arguments = Arg_GetString(args, 1);
    bool wait = Arg_GetBool(args, 2);
    char* folder = File_GetCurrentDirectory();
    bool started = Process_Execute(program, arguments, folder, wait);
    MemoryManager::Free(folder);
    if (started) return;
    File_ResultReal(result, -1);
    Console_Main->Output("Cannot execute %s\n", program != nullptr ? program : "");
}

FILE_BUILTIN(F_ExecuteShell) {
    File_ResultReal(result, 0);
    if (!File_NeedArgs(argc, 2)) return;
    const char* program = Arg_GetString(args, 0);
    const char* arguments = Arg_GetString(args, 1);
    if (program == nullptr) return;
    char* folder = File_GetCurrentDirectory();
    bool opened = Shell_Open(program, arguments, folder);
    MemoryManager::Free(folder);
    if (opened) return;
    File_ResultReal(result, -1);
    Console_Main->Output("Cannot execute %s\n", program);
}

FILE_BUILTIN(F_ParameterCount) {
    File_ResultReal(result, static_cast<double>(CommandLine_Parameters().size()));
}

FILE_BUILTIN(F_ParameterString) {
    File_ResultText(result, "");
    if (!File_NeedArgs(argc, 1)) return;
    int32_t n = Arg_GetInt32(args, 0);
    const auto& parameters = CommandLine_Parameters();
    if (n >= 0 && static_cast<size_t>(n) < parameters.size())
        File_ResultText(result, parameters[static_cast<size_t>(n)].c_str());
}

FILE_BUILTIN(F_EnvironmentGetVariable) {
    File_ResultText(result, "");
    if (!File_NeedArgs(argc, 1)) return;
    const char* name = Arg_GetString(args, 0);
    if (name == nullptr) return;
    std::string value;
    if (System_GetEnv(name, &value)) File_ResultText(result, value.c_str());
}

FILE_BUILTIN(F_ZipUnzip) {
    File_ResultReal(result, 0);
    if (!File_NeedArgs(argc, 2)) return;
    const char* archive = Arg_GetString(args, 0);
    const char* destination = Arg_GetString(args, 1);
    std::string archivePath = LoadSave_SaveFileExists(archive) ? File_SavePath(archive)
                              : LoadSave_FileExists(archive)   ? File_ReadPath(archive)
                                                               : File_SavePath(archive);
    std::string folder = File_SavePath(destination);
    if (archivePath.empty() || folder.empty()) return;
    File_ResultReal(result, Unzip_ToFolder(archivePath.c_str(), folder.c_str()));
}
