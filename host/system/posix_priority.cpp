// Process and thread priorities on Linux, where niceness belongs to each thread.
#include "host/system/system.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

SystemPriorityClass g_class = SystemPriorityClass::Normal;

// Niceness of each class, in enum order.
constexpr int kClassNiceness[] = {15, 0, -10, -20};

// Relative priorities, in enum order: an offset from the class's niceness, or (for the
// idle and time-critical priorities) a niceness of their own.
struct ThreadShift {
    bool absolute;
    int value;
};
constexpr ThreadShift kThreadShifts[] = {
    {true, 19},  // Idle
    {false, 4},  // Lowest
    {false, 2},  // BelowNormal
    {false, 0},  // Normal
    {false, -2}, // AboveNormal
    {false, -4}, // Highest
    {true, -20}, // TimeCritical
};

int ClampNiceness(int n) {
    return n < -20 ? -20 : (n > 19 ? 19 : n);
}

// A thread that ended meanwhile counts as done.
bool SetNiceness(pid_t tid, int niceness) {
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceness) == 0 || errno == ESRCH;
}

} // namespace

int System_PriorityNiceness(SystemPriorityClass processClass, SystemThreadPriority thread) {
    const ThreadShift& shift = kThreadShifts[static_cast<int>(thread)];
    if (shift.absolute) return shift.value;
    return ClampNiceness(kClassNiceness[static_cast<int>(processClass)] + shift.value);
}

bool System_SetProcessPriority(SystemPriorityClass processClass) {
    g_class = processClass;
    int niceness = kClassNiceness[static_cast<int>(processClass)];
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return SetNiceness(gettid(), niceness);
    bool all = true;
    while (dirent* entry = readdir(tasks)) {
        char* end = nullptr;
        long tid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || tid <= 0) continue; // "." and ".."
        if (!SetNiceness(static_cast<pid_t>(tid), niceness)) all = false;
    }
    closedir(tasks);
    return all;
}

bool System_SetThreadPriority(SystemThreadPriority thread) {
    return SetNiceness(gettid(), System_PriorityNiceness(g_class, thread));
}
