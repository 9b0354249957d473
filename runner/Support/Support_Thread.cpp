#include "Support/Support_Thread.h"

#include "host/system/system.h"

#include <chrono>
#include <new>

namespace {

// The system entry of every runner thread: runs the routine, then clears the running flag.
int32_t Thread_Entry(void* argument) {
    auto* thread = static_cast<Thread*>(argument);
    int32_t result = thread->routine(thread);
    thread->running.store(false);
    return result;
}

} // namespace

Thread::Thread() : mutex(new (std::nothrow) Mutex("TermMutex")) {}

Thread::~Thread() {
    System_ThreadRelease(handle);
    delete mutex;
}

bool Thread::Start(ThreadRoutine newRoutine, void* newData) {
    data = newData;
    routine = newRoutine;
    running.store(true);
    // A previous run that was never waited for has returned already; let it end alone.
    System_ThreadRelease(handle);
    uint32_t error = 0;
    handle = System_ThreadStart(Thread_Entry, this, &error);
    if (handle == nullptr) {
        lastError = error;
        running.store(false);
        return false;
    }
    return true;
}

void Thread::Wait() {
    System_ThreadJoin(handle);
    handle = nullptr;
}

void Thread_Sleep(int32_t milliseconds) {
    System_Sleep(milliseconds > 0 ? static_cast<uint32_t>(milliseconds) : 0);
}

void ThreadPause::Wait(int32_t milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (milliseconds > 0)
        m_woken.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_wake; });
    m_wake = false;
}

void ThreadPause::Wake() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake = true;
    }
    m_woken.notify_one();
}
