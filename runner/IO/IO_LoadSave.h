// File names from scripts and runner services pass one of two rules before they reach the
// file system. Reads are confined to the program folder, writes (and reads of files the game
// wrote) to the save area; files the user picked in a file dialog and the folders of
// installed workshop items are let through by two allow lists. On top of the rules sit the
// whole-file routines the rest of the runner uses.
//
// Names are UTF-8; a backslash is a path separator. Full paths are normalised ("." and ".."
// resolved, separators collapsed) and compared by whole path components, so "/tmp/g2/x" is
// not inside "/tmp/g". A path that, with symbolic links followed, would leave the save area
// (or the allow-listed folder it was accepted for) is refused. Files are written in one way,
// whole and renamed into place (LoadSave_WritePath), and only regular files are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// One allowed path: an exact entry matches a full path equal to it ignoring letter case; a
// prefix entry matches that folder and everything below it, letter case counting.
struct PathAllowEntry {
    PathAllowEntry* next;
    char* path; // normalised full path, tracked copy
    uint8_t prefix;
};

struct PathAllowList {
    PathAllowEntry* head = nullptr;
};

// Files chosen in open-file dialogs (exact entries).
extern PathAllowList ReadAllowList;
// Files chosen in save-file dialogs (exact), workshop item folders and folders that the
// asynchronous buffer save option names (prefix entries).
extern PathAllowList SaveAllowList;

// Pushes a normalised copy of `path` at the head of the list. Entries are never removed.
void PathAllowList_Add(PathAllowList* list, const char* path, bool prefix);
// True when an entry (exact or prefix) matches the full path.
bool PathAllowList_Contains(const PathAllowList* list, const char* fullPath);
// True when a prefix entry matches the full path; exact entries are ignored.
bool PathAllowList_ContainsPrefix(const PathAllowList* list, const char* fullPath);

// Destination buffers receive a NUL-terminated path of at most size - 1 bytes; a result that
// does not fit is refused (empty text) rather than cut.
//
// The full path to read `name` from: names below the current directory (or the working
// directory) are looked up in the program folder; anything else only when it is on
// ReadAllowList. Empty text when refused or when name is null.
void LoadSave_GetReadPath(char* destination, size_t size, const char* name);
// The full path to write `name` to, and to read a written file from: names below the current
// directory or the working directory go to the same place below the save area; paths inside
// the save area stay as they are; an allow-listed path outside every root is taken unchanged.
// Anything else is refused with "Error! not allowing save with filename '%s'" on the console
// (empty text). An allow-listed path that lands in the save area prints
// "Warning! Save location - redirected to: '%s'".
void LoadSave_GetSavePath(char* destination, size_t size, const char* name);

// The whole file at a full path in a new tracked block of at least 1 byte, its length in
// *outSize (when not null); null (and *outSize untouched) when it cannot be opened as
// LoadSave_OpenRead opens files (a regular file; in the save area not through a link).
uint8_t* LoadSave_ReadWholeFile(const char* fullPath, int32_t* outSize);
// LoadSave_ReadWholeFile of the read path / the save path of `name`.
uint8_t* LoadSave_ReadFile(const char* name, int32_t* outSize);
uint8_t* LoadSave_ReadSaveFile(const char* name, int32_t* outSize);
// Opens the file at a full path for reading in byte mode: only a regular file (a pipe, a
// device or a folder is not opened, and the open never waits); in the save area and the
// cache folder the file itself, never a link in its place. Null when it is none of these.
FILE* LoadSave_OpenRead(const char* fullPath);
// Writes `size` bytes as the whole file at the save path of `name`, making missing folders
// first; false when the name is refused or the bytes could not all be written.
bool LoadSave_WriteFile(const char* name, const void* bytes, int32_t size);
// The same whole-file write at a full path: the one way every file is written. The bytes go
// to a new file of a short name of its own in the same folder (made as a new file, never
// through a link), flushed to the disk and then renamed into the name's place, so a failed
// write (a full disk, a folder in the name's place, a name too long for the file system)
// leaves what was there as it was. In the save area and the cache folder the folder written
// in must really lie inside them. False, with errno and the reason on the console
// ("Unable to write file %s: %s"), when the file was not written.
bool LoadSave_WritePath(const std::string& fullPath, const void* bytes, size_t size);
// True when every component of the full path fits the file system's name length (255
// bytes) and the whole fits a path.
bool LoadSave_NameFits(const std::string& fullPath);
// The write call that every whole-file write goes through (::write); tests put in one that
// fails as a full disk does.
extern long (*LoadSave_WriteCall)(int fd, const void* bytes, unsigned long size);
// True when the read path / the save path of `name` is a regular file that opens for reading.
bool LoadSave_FileExists(const char* name);
bool LoadSave_SaveFileExists(const char* name);
// Deletes the file at the save path of `name`; true when the system deleted it.
bool LoadSave_DeleteFile(const char* name);
// Where `name` lies in the save area as LoadSave_GetSavePath maps it, whether or not the
// file functions may use it there; "" when it maps to no place there. Nothing is printed.
std::string LoadSave_SaveAreaPath(const char* name);
// True when the place of `name` in the save area leads out of it with links followed (a link
// in the file's place or on its way): the file functions neither write nor read it there.
bool LoadSave_LeadsOutOfSaveArea(const char* name);
// Removes what whole-file writes of processes that are gone left behind (a write ended by a
// kill leaves its temporary, ".write-PID-N") in the save area, the cache folder and the
// folders below them. A writer holds a lock on its temporary until it renames it, and a
// temporary is removed only when its lock can be taken: the temporaries of live writers (in
// any process-id namespace) and every other file are kept; links are not followed. The
// start-up calls it once the game data's header names the game.
void LoadSave_RemoveLeftTemporaries();
// Start-up hook of the module, called while the game is loaded; nothing to prepare.
void LoadSave_Init();
