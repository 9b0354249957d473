// The system host layer: the operating system's folders, file tests and threads, in the
// narrow form the runner calls them. Paths are UTF-8 with "/" separators. No call throws;
// failures come back as empty texts, false or null.
#pragma once

#include <cstdint>
#include <string>

// The process's current directory without a trailing separator ("" when it cannot be read).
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
