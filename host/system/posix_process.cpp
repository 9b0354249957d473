// The system host layer on POSIX: child processes started with posix_spawn and an
// argument vector, never through a shell.
#include "host/system/system.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The pid may be waited for only while ended is false: once the status is collected, the system
// can give the number to another process.
struct SystemProcess {
    pid_t pid;
    bool ended;
};

namespace {

// An exit with 3 gives 3, and an end by SIGKILL (9) gives 128 + 9 = 137.
int DecodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Waits for a child that nobody waits for any more, so it does not stay a zombie.
void* ReapEntry(void* raw) {
    // The pid travels in the pointer value itself, so the thread needs nothing from the record,
    // which is deleted at once.
    pid_t pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(raw));
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

} // namespace

SystemProcess* System_ProcessStart(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& directory) {
    if (program.empty()) return nullptr;
    std::vector<char*> argv;
    // The pointers borrow the caller's strings, which stay alive until the spawn call returns.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    if (argv.empty()) argv.push_back(const_cast<char*>(program.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The folder change happens in the child before the program starts, so the caller's own
    // current directory stays as it is.
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // The child starts with no blocked signals and every handler at its default, whatever
    // the runner's threads changed.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // The error comes back as the result, not through errno.
    int code = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (code != 0) return nullptr;
    return new SystemProcess{pid, false};
}

bool System_ProcessRunning(SystemProcess* process, int* exitCode) {
    if (process == nullptr || process->ended) return false;
    int status = 0;
    pid_t got;
    // With WNOHANG, 0 means the child still runs, and only an interrupted call is repeated.
    do {
        got = waitpid(process->pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return true;
    // This call has collected the status, or failed to, so later calls return false without
    // waiting again and leave *exitCode untouched.
    process->ended = true;
    if (exitCode != nullptr) *exitCode = got == process->pid ? DecodeStatus(status) : -1;
    return false;
}

void System_ProcessRelease(SystemProcess* process) {
    if (process == nullptr) return;
    // Asking once more collects a child that ended since the last check; only one still running
    // gets a detached thread to wait for it.
    if (!process->ended && System_ProcessRunning(process, nullptr)) {
        pthread_t reaper;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_create(&reaper, &attr, ReapEntry,
                       reinterpret_cast<void*>(static_cast<intptr_t>(process->pid)));
        pthread_attr_destroy(&attr);
    }
    delete process;
}
