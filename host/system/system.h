// The system host layer: the operating system's folders, file tests and threads, in the
// narrow form the runner calls them. Paths are UTF-8 with "/" separators. No call throws;
// failures come back as empty texts, false or null.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The process's current directory without a trailing separator ("" when it cannot be read).
// True in a build with AddressSanitizer: its own fault reports must not be replaced.
bool System_UnderSanitizer();

std::string System_CurrentDirectory();
// The full path of the running program ("" when it cannot be read).
std::string System_ExecutablePath();
// The value of an environment variable; false (value untouched) when it is not set.
bool System_GetEnv(const char* name, std::string* value);
// The user's home folder: $HOME, else the password entry's folder ("" when neither).
std::string System_HomeDirectory();
// The user's per-application data folder without a trailing separator: $XDG_DATA_HOME
// (default ~/.local/share), or with `roaming` $XDG_CONFIG_HOME (default ~/.config).
// A variable that is empty or not an absolute path counts as not set.
std::string System_DataFolder(bool roaming);
// The user's cache folder without a trailing separator: $XDG_CACHE_HOME (default ~/.cache),
// the variable taken as System_DataFolder takes its own.
std::string System_CacheFolder();

// The path with every symbolic link, "." and ".." resolved, for a path that exists;
// "" when it does not exist or cannot be resolved.
std::string System_RealPath(const std::string& path);

enum class SystemFileKind { None, File, Directory, Other };
// What the path names, following symbolic links (None when nothing is there).
SystemFileKind System_FileKind(const std::string& path);
// Makes one folder (the parent must exist); true when it exists as a folder afterwards.
bool System_MakeDirectory(const std::string& path);
// Removes one file (not a folder); true when the system removed it.
bool System_DeleteFile(const std::string& path);

// A system thread. Start it with System_ThreadStart; end its record with exactly one of
// System_ThreadJoin (waits for it) or System_ThreadRelease (lets it finish alone).
struct SystemThread;
using SystemThreadEntry = int32_t (*)(void* argument);
// Starts `entry(argument)` on a new thread with default attributes; null on failure with
// the system's error code in *error.
SystemThread* System_ThreadStart(SystemThreadEntry entry, void* argument, uint32_t* error);
// Waits without time limit for the thread to end and frees its record; null does nothing.
void System_ThreadJoin(SystemThread* thread);
// Frees the record without waiting; the thread ends on its own. Null does nothing.
void System_ThreadRelease(SystemThread* thread);
// Suspends the calling thread for `milliseconds`.
void System_Sleep(uint32_t milliseconds);

// Requests to end the process (SIGINT, SIGTERM). System_WatchEndRequests installs the
// handlers once (they take the place of any the display library installed). Outside a
// modal wait a request is only recorded, for the frame loop to end the game; inside one
// (System_ModalBegin .. System_ModalEnd, around a box that runs its own event loop), and
// for a second request while one is recorded (System_ClearEndRequest forgets it), it ends
// the process at once with the signal's default action. Main thread only.
void System_WatchEndRequests();
bool System_EndRequested();
void System_ClearEndRequest();
void System_ModalBegin();
void System_ModalEnd();

// Scheduling priority: a class for the whole process and a priority of one thread
// relative to it. On this system both become niceness (-20 highest .. 19 lowest); the
// real-time class is the highest niceness, never a real-time scheduling policy, so a busy
// program cannot lock the machine up.
enum class SystemPriorityClass { Idle, Normal, High, Realtime };
enum class SystemThreadPriority {
    Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical
};
// The niceness of a thread of that relative priority in a process of that class.
int System_PriorityNiceness(SystemPriorityClass processClass, SystemThreadPriority thread);
// Every thread of the process takes the class's niceness (thread adjustments made before
// are reset). Best effort: false when the system refused any thread (raising priority
// needs privileges); what it allowed stays.
bool System_SetProcessPriority(SystemPriorityClass processClass);
// The calling thread takes the niceness of the priority relative to the class last set
// (normal until then). False when the system refused.
bool System_SetThreadPriority(SystemThreadPriority thread);

// ---- Folders, attributes and trees ----------------------------------------------------

// Attribute bits of a directory entry, numbered as the runner's file built-ins number them.
enum : uint32_t {
    kSystemAttrReadOnly = 1,  // the owner has no write permission
    kSystemAttrHidden = 2,    // the name begins with "."
    kSystemAttrSystem = 4,    // neither a file nor a folder (device, socket, pipe)
    kSystemAttrDirectory = 16,
    kSystemAttrArchive = 32,  // a regular file
};

struct SystemDirEntry {
    std::string name;    // the entry's name (no folder), never "." or ".."
    uint32_t attributes; // kSystemAttr* bits, links followed (a dangling link: 0)
};
// The entries of a folder in no particular order; false when it cannot be listed.
bool System_ListDirectory(const std::string& path, std::vector<SystemDirEntry>* entries);
// The kSystemAttr* bits of what the path names, links followed; 0 when nothing is there.
uint32_t System_FileAttributes(const std::string& path);
// Deletes a folder and everything in it. Symbolic links are removed as links and never
// followed, so nothing outside the folder is touched; a path that is itself a link is
// refused. Entries without write permission are given it first. True when the folder is
// gone afterwards.
bool System_DeleteTree(const std::string& path);
// The system's folder for temporary files: $TMPDIR when it is an absolute path, else /tmp.
std::string System_TempFolder();
// Makes a new folder, readable and writable by the user only, named `prefix` followed by
// six random characters inside `base`; its path, or "" when none can be made.
std::string System_MakePrivateDirectory(const std::string& base, const std::string& prefix);
// The file a program name starts: a name holding "/" is taken as a path, a bare name is
// looked up in the folders of $PATH. "" when it is not an executable regular file.
std::string System_FindExecutable(const std::string& name);

// ---- Processes ------------------------------------------------------------------------

// A started child process. End its record with exactly one System_ProcessRelease.
struct SystemProcess;
// Starts `program` (a bare name is looked up in $PATH) with the argument vector `args`
// (args[0] is the name the program sees), in `directory` ("" for the current one), with
// the caller's environment. No shell is involved: every argument reaches the program as
// it is. Null when the program cannot be started.
SystemProcess* System_ProcessStart(const std::string& program,
                                   const std::vector<std::string>& args,
                                   const std::string& directory);
// True while the process runs; once it has ended, false with its exit status (0..255,
// 128 + signal number, -1 when it cannot be read) in *exitCode when not null. Never blocks.
bool System_ProcessRunning(SystemProcess* process, int* exitCode);
// Frees the record; a process still running is left to run and is reaped when it ends.
void System_ProcessRelease(SystemProcess* process);
