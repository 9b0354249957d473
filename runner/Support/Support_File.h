// Files, folders and names on this platform: path splitting, file and folder tests,
// creating and deleting folder trees, the runner's temporary folder, the file search of the
// file built-ins, unzipping and the JSON text of ds_map files.
//
// Texts are UTF-8. In the names the game gives, a backslash and a slash both separate
// folders; the backslash wins where the two are told apart. Routines that return a new text
// return a tracked block (MemoryManager) that the caller frees. Nothing here applies the
// save-area rules: callers pass paths that LoadSave_GetReadPath or LoadSave_GetSavePath
// gave them.
#pragma once

#include <cstdint>

// ---- Names ------------------------------------------------------------------------------

// The position of the last `character` in the text, scanning back one UTF-8 character at a
// time; null when absent or for a null text.
const char* Path_FindLastChar(const char* text, char character);
// Everything before the last backslash (or, when there is none, the last slash), without
// the separator; "" when there is neither. New text; null for a null path.
char* File_GetDirectory(const char* path);
// Everything after the last backslash (else slash); the whole path when there is neither.
char* File_GetName(const char* path);
// The drive part of a path: its first two characters when the second is ":" ("C:"), else
// "". New text.
char* File_GetDrive(const char* path);
// The extension with its dot: from the last "." of the part after the last separator; ""
// when that part has no dot. New text.
char* File_GetExtension(const char* path);
// Removes one trailing separator in place when the text has at least 2 characters.
void Path_StripTrailingBackslash(char* text);

// ---- Files and folders -------------------------------------------------------------------

// The current directory as a new text.
char* File_GetCurrentDirectory();
// True when the path names a regular file (not a folder, not a device).
bool File_Exists(const char* path);
// True when the path names a folder.
bool Directory_Exists(const char* path);
// Makes one folder whose parent exists; true on success (also when it already is a folder).
bool Directory_CreateOne(const char* path);
// Makes the folder and every missing parent; true when it exists afterwards. A null or
// empty path, and a relative name without any separator, are refused.
bool Directory_Create(const char* path);
// Makes the folders above a file: the text up to the last separator, with all missing
// parents; nothing when the path has no separator.
void Directory_CreateForFile(const char* path);
// Deletes a folder and everything in it, never following a symbolic link (a link is
// removed as a link). Paths longer than 1,024 characters are refused. True when done.
bool Directory_DeleteTree(const char* path);

// ---- The runner's temporary folder --------------------------------------------------------

// Makes the temporary folder: "vt_ttt_" and six random characters in the system's
// temporary folder, readable by the user only. Called once at start-up; a second call keeps
// the folder made first. A folder that cannot be made still gives the path, where later
// writes fail.
void TempDirectory_Init();
// The temporary folder without a trailing separator ("" before TempDirectory_Init).
const char* TempDirectory_Get();
// Deletes the temporary folder with its contents (shutdown); the path stays.
void TempDirectory_Delete();

// ---- Attributes and the file search ---------------------------------------------------------

// Attribute bits of the search and of file_attributes.
enum : int32_t {
    FILE_ATTR_READONLY = 1,
    FILE_ATTR_HIDDEN = 2,
    FILE_ATTR_SYSTEM = 4,
    FILE_ATTR_DIRECTORY = 16,
    FILE_ATTR_ARCHIVE = 32,
    FILE_ATTR_MASK = 0x37,
};

// The attribute bits of what the path names (AND FILE_ATTR_MASK); 0 when nothing is there.
int32_t File_GetAttributes(const char* path);

// The names a search found, in the order found: count and tracked texts.
struct FileFindList {
    int32_t count;
    char** names;
};
// Empties the list (frees the names).
void FileFind_Clear(FileFindList* list);
// Appends a copy of the name unless it is "." or ".." or already listed (byte for byte).
void FileFind_AddName(FileFindList* list, const char* name);
// Lists the entries that match the save-area pattern and then those of the read-path
// pattern (full paths whose last component may hold "*" and "?"; a null or empty pattern is
// skipped) and adds the names that `attributes` takes: a folder only when attributes hold
// FILE_ATTR_DIRECTORY; any other entry when attributes hold no bit but the folder bit, or
// when they share a bit with the entry's. Each folder is listed in byte order of names.
void FileFind_Collect(FileFindList* list, const char* savePattern, const char* readPattern,
                      int32_t attributes);
// True when `name` matches a search pattern: "*" any run, "?" one character, letters
// compared without case (ASCII); "*.*" matches every name.
bool FileFind_Matches(const char* pattern, const char* name);

// ---- Archives and JSON ----------------------------------------------------------------------

// Extracts every entry of a zip archive (a full path) into a folder: each entry is written
// with LoadSave_WriteFile as folder, "/", entry name, so the save-area rules decide where it
// may go. An entry whose name is absolute, has an empty component or a ".." component (either
// slash separates) is not extracted, so every file lands inside the folder; nor is an entry
// of size 0 or whose path passes 1023 characters. The path of entry i (empty for one that is
// refused) goes into slot i of `names` for i < nameSlots, each slot `slotLength` bytes and
// NUL-terminated. The number of entries in the archive; 0, with "Unable to open %s for
// decompression" on the console, when it cannot be opened.
int32_t Unzip_ToFolder(const char* archive, const char* folder, int32_t nameSlots = 0,
                       int32_t slotLength = 0, char* names = nullptr);

// Parses a JSON object text: -1 when it cannot be parsed; with map < 0 a new ds_map made
// from the object and its handle; otherwise the members are added to ds_map `map` and -1
// is returned.
int32_t JSON_DecodeMapText(const char* text, int32_t map);
