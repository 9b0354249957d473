// Sanitizer build only: the GL drivers Mesa loads (the "*_dri.so" modules) stay loaded to the
// end of the process. They keep allocations referenced from their own data; unloaded when the
// display closes, that data is gone and the leak check would report memory that only the
// driver could free. Included once per program, by the file that holds its main().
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
    using Close = int (*)(void*);
    static const auto next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    return next(handle);
}
#endif
