/*
 * Starts child processes and gathers what they print and how they end. RunInChild forks, runs a
 * function in the copy and reads one pipe to its end; RunProgram spawns another program and polls
 * two pipes while it watches the clock. Both close their own write ends once the child has
 * started, because a pipe reports its end only when its last writer is gone.
 */
#include "support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildResult RunInChild(const std::function<void()>& body) {
    ChildResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    // Text still buffered at the fork would be copied into the child and printed a second time,
    // into the pipe.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[1]);
        body();
        std::fflush(stdout);
        // _exit skips the exit handlers and static destructors the child inherited from the test
        // program.
        _exit(0);
    }
    close(pipeFds[1]);
    // The pipe is emptied before the wait, since a child blocked on a full pipe could not exit.
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0) result.output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

Ran RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               int delayMs, const std::function<void(pid_t)>& during, int timeoutMs) {
    std::vector<std::string> environment;
    // Inherited entries named in env are dropped, and then the changes that hold a '=' are added:
    // "A=1" replaces A, while a bare "A" only removes it.
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool changed = false;
        for (const std::string& change : env)
            if (change.substr(0, change.find('=')) == name) changed = true;
        if (!changed) environment.push_back(entry);
    }
    for (const std::string& change : env)
        if (change.find('=') != std::string::npos) environment.push_back(change);
    std::vector<char*> envp, args;
    // The pointers lead into the strings themselves, so environment and argCopy must stay
    // unchanged until the spawn.
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (std::string& a : argCopy) args.push_back(a.data());
    args.push_back(nullptr);

    int outPipe[2], errPipe[2];
    Ran ran;
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return ran;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return ran;
    }
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    // With a delay of 100 the calls fall due at 100, 200, 300 ms; with 0 one is made every round.
    long next = delayMs;
    int status = 0;
    bool done = false;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&ran.out, &ran.err};
    while (!done) {
        if (poll(fds, 2, 50) > 0)
            for (int i = 0; i < 2; ++i)
                if (fds[i].revents & (POLLIN | POLLHUP)) {
                    char buffer[4096];
                    ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                    if (n > 0) sinks[i]->append(buffer, static_cast<size_t>(n));
                    else fds[i].fd = -fds[i].fd - 1;
                }
        if (during != nullptr && elapsed() >= next) {
            next += delayMs;
            during(pid);
        }
        if (waitpid(pid, &status, WNOHANG) == pid) done = true;
        else if (elapsed() > timeoutMs) {
            ran.timedOut = true;
            kill(pid, SIGKILL);
            // This wait may block because SIGKILL cannot be ignored; it reaps the child and fills
            // in status.
            waitpid(pid, &status, 0);
            done = true;
        }
    }
    // What is left in the pipes; a process the program left behind may hold them open, so
    // nothing waits long for their end.
    for (int i = 0; i < 2; ++i) {
        // Undoes the mark of an ended pipe: descriptor 5 was stored as -6, which poll skips, and 6
        // - 1 gives 5 again.
        int fd = fds[i].fd < 0 ? -fds[i].fd - 1 : fds[i].fd;
        pollfd one = {fd, POLLIN, 0};
        char buffer[4096];
        ssize_t n;
        bool ended = fds[i].fd < 0;
        while (!ended && poll(&one, 1, 1000) > 0) {
            n = read(fd, buffer, sizeof buffer);
            if (n <= 0) ended = true;
            else sinks[i]->append(buffer, static_cast<size_t>(n));
        }
        // The first pipe sets the flag and the second can only clear it, so true means that both
        // ended.
        ran.pipesClosed = (i == 0 || ran.pipesClosed) && ended;
        close(fd);
    }
    ran.exited = WIFEXITED(status);
    if (ran.exited) ran.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) ran.signal = WTERMSIG(status);
    return ran;
}
