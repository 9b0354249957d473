// The calling thread's stack bounds, from the thread library's attributes of the thread
// (for the main thread it reads the stack's mapping and the size limit in force).
#include "host/system/system.h"

#include <pthread.h>

bool System_ThreadStackBounds(uintptr_t* lowest, uintptr_t* highest) {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return false;
    void* address = nullptr;
    size_t size = 0;
    const bool told = pthread_attr_getstack(&attributes, &address, &size) == 0 && size > 0;
    pthread_attr_destroy(&attributes);
    if (!told) return false;
    *lowest = reinterpret_cast<uintptr_t>(address);
    *highest = *lowest + size;
    return true;
}
