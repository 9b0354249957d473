// Sanitizer build only: two kinds of module stay loaded to the end of the process, whoever
// unloads them.
// - The GL drivers Mesa loads (the "*_dri.so" modules). They keep allocations referenced from
//   their own data; unloaded when the display closes, that data is gone and the leak check
//   would report memory that only the driver could free.
// - Modules with thread-local storage of their own (libudev, which SDL loads for its device
//   list and unloads when it quits, is one). The leak check reads every thread's blocks of
//   such storage at the end of the process, and after an unload the loader's record of the
//   module's block is stale: the check faults on it ("Tracer caught signal 11") and the run
//   ends without a leak check.
// Included once per program, by the file that holds its main().
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <cstring>

#include <dlfcn.h>
#include <link.h>

extern "C" int dlclose(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
        std::strstr(map->l_name, "_dri.so") != nullptr)
        return 0;
    size_t storageModule = 0; // 0: the module has no thread-local storage
    if (dlinfo(handle, RTLD_DI_TLS_MODID, &storageModule) == 0 && storageModule != 0) return 0;
    using Close = int (*)(void*);
    static const auto next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    return next(handle);
}
#endif
