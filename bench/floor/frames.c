// Counts a program's frames shown: preloaded (LD_PRELOAD) into a program that shows its frames
// through SDL (a GL swap or an update of the window's own surface) or EGL, it adds one to a
// 64-bit counter in the file FRAMES_COUNT (made 8 bytes long, mapped shared) at each, so that
// another process can read how many frames were shown between two moments. A measuring tool
// for `bench/compare.py room`, not part of the program.
//   cc -shared -fPIC -O2 -o frames.so frames.c -ldl
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* g_count;

static void Shown(void) {
    static int opened;
    if (!opened) {
        opened = 1;
        const char* path = getenv("FRAMES_COUNT");
        int fd = path ? open(path, O_RDWR | O_CREAT, 0644) : -1;
        if (fd >= 0 && ftruncate(fd, sizeof(uint64_t)) == 0) {
            void* at = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (at != MAP_FAILED) g_count = at;
        }
        if (fd >= 0) close(fd);
    }
    if (g_count) ++*g_count;
}

typedef struct SDL_Window SDL_Window;
void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*next)(SDL_Window*);
    if (!next) next = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    Shown();
    next(window);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*next)(SDL_Window*);
    if (!next) next = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    Shown();
    return next(window);
}

unsigned eglSwapBuffers(void* display, void* surface) {
    static unsigned (*next)(void*, void*);
    if (!next) next = (unsigned (*)(void*, void*))dlsym(RTLD_NEXT, "eglSwapBuffers");
    Shown();
    return next(display, surface);
}
