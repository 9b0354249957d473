// Thread: the runner's wrapper of a system thread that runs one routine with a data pointer;
// Mutex: the runner's lock object, which gives no exclusion (its lock succeeds at once).
//
// The flags a thread shares with its owner are atomic: the owner sets `stop` to ask a
// looping routine to finish and polls `running` to learn that it has. Other data an owner
// shares with its thread is written by one side only and taken over once the routine has
// ended (after Wait, or after `running` reads false).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct SystemThread;

class Mutex {
  public:
    // The name is not kept.
    explicit Mutex(const char* name) {}
    ~Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Returns true at once; no exclusion, no recursion count.
    bool Lock() { return true; }
    void Unlock() {}
};

class Thread;
// A routine gets the thread itself (its data through `data`) and returns its exit code.
using ThreadRoutine = int32_t (*)(Thread* thread);

class Thread {
  public:
    Thread();
    // Lets a thread that was never waited for finish on its own; owners destroy a Thread
    // only after its routine has returned.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Stores routine and data, sets `running` and starts a system thread that calls
    // routine(this), then clears `running`. False when the system refuses the thread: its
    // error code goes to `lastError` and `running` is cleared. A thread whose routine has
    // returned may be started again; the new system thread replaces the old one.
    bool Start(ThreadRoutine routine, void* data);
    // Waits without time limit for the system thread to end; nothing when none was started.
    void Wait();

    SystemThread* handle = nullptr;   // none until started
    uint32_t lastError = 0;           // system error code of the last failed start
    std::atomic<bool> stop{false};    // set by the owner to ask the routine to finish
    std::atomic<bool> running{false}; // set while a start is attempted and the routine runs
    void* data = nullptr;             // for the routine to read
    ThreadRoutine routine = nullptr;
    Mutex* mutex; // "TermMutex", owned
};

// Suspends the calling thread.
void Thread_Sleep(int32_t milliseconds);

// The pause a looping thread takes between its passes, which another thread can cut short:
// to have it quit without sleeping out its pause, or make its next pass now. A wake that
// comes while no pause is under way ends the next one at once.
class ThreadPause {
  public:
    // Sleeps up to `milliseconds`, or until woken.
    void Wait(int32_t milliseconds);
    void Wake();

  private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_wake = false; // under m_mutex
};
