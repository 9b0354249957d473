// Requests to end the process: SIGINT and SIGTERM. Outside a modal wait the handler only
// records the request, and the frame loop ends the game as when the window is closed. A
// modal box runs its own event loop and never returns to the frame loop while it is up, so
// inside one the request ends the process at once, with the signal's default action. So
// does a second request while the first is still unanswered (a game caught in an endless
// loop inside one event never comes back to the frame loop either): the process ends as
// the signal ends it, and every file written whole (through a temporary and a rename) is
// as whole as a kill leaves it.
#include "host/system/system.h"

#include <csignal>
#include <cstring>
#include <pthread.h>
#include <sys/prctl.h>

namespace {

volatile sig_atomic_t g_endRequested = 0;
volatile sig_atomic_t g_modalDepth = 0;
bool g_installed = false;

// Ends the process with the signal's default action: raised again with the handler gone,
// it is delivered as soon as the handler returns (the signal is blocked while it runs).
// Only async-signal-safe calls.
void EndWithTheSignal(int signal) {
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void OnEndSignal(int signal) {
    if (g_modalDepth > 0 || g_endRequested != 0) {
        EndWithTheSignal(signal);
        return;
    }
    g_endRequested = 1;
}

// A box library may show its box from a forked child while the parent waits: that child
// must not outlive the program when a request ends it.
void EndWithTheParent() {
    if (g_modalDepth > 0) prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace

void System_WatchEndRequests() {
    if (g_installed) return;
    g_installed = true;
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
    pthread_atfork(nullptr, nullptr, EndWithTheParent);
}

bool System_EndRequested() { return g_endRequested != 0; }

void System_ClearEndRequest() { g_endRequested = 0; }

void System_ModalBegin() { g_modalDepth = g_modalDepth + 1; }

void System_ModalEnd() {
    if (g_modalDepth > 0) g_modalDepth = g_modalDepth - 1;
}
