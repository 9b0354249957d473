// Counts a GL program's passes: preloaded (LD_PRELOAD) into a program that calls GL and
// SDL_GL_SwapWindow directly, it counts per frame (one swap to the next) the draw calls,
// clears, framebuffer binds and blits, and writes the sequence of one frame: each run of
// draws into one framebuffer (its id, the draws, the clears, the pixels drawn to by the
// viewport) on a line. The frame written is PASSES_FRAME (default 300); the counts are the
// mean over every frame after the first PASSES_SKIP (default 60). Output: stderr at exit, or
// the file PASSES_LOG (appended to). A measuring tool for `bench/compare.py passes`, not part of the
// program. PASSES_DROP=K,L,... leaves out the draws and clears of the frame's target runs K, L
// (numbered from 0 in the order the frame binds them; PASSES_FRAME's lines give the numbers),
// so that the CPU a run costs can be read from the program's share of a core without it.
//   cc -shared -fPIC -O2 -o passes.so passes.c -ldl
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static long g_frame, g_skip = 60, g_shown = 300;
static long g_draws, g_clears, g_binds, g_blits, g_frames;
static long g_fDraws, g_fClears, g_fBinds, g_fBlits;
static GLuint g_bound;
static int g_vw, g_vh;
static FILE* g_out;
static long g_runDraws, g_runClears, g_runVertices; // vertices: the draws' counts
static int g_runW, g_runH;                        // the run's last viewport
static GLuint g_runTarget = 0xFFFFFFFFu;
static GLuint g_texture, g_runTexture; // the colour texture attached to the bound framebuffer
static int g_run;                      // the target run's number in the frame, from 0
static unsigned long long g_dropped;   // PASSES_DROP: runs whose draws and clears are not made

// Whether the current run's draws and clears are to be left out (a measure of what the
// run costs: the frame's CPU with and without it).
static int Dropped(void) { return g_run < 64 && (g_dropped >> g_run) & 1; }

static void Start(void) {
    if (g_out) return;
    const char* path = getenv("PASSES_LOG");
    g_out = path ? fopen(path, "a") : stderr;
    if (!g_out) g_out = stderr;
    if (getenv("PASSES_SKIP")) g_skip = atol(getenv("PASSES_SKIP"));
    if (getenv("PASSES_FRAME")) g_shown = atol(getenv("PASSES_FRAME"));
    for (const char* at = getenv("PASSES_DROP"); at && *at;) {
        char* end;
        long run = strtol(at, &end, 10);
        if (end == at) break;
        if (run >= 0 && run < 64) g_dropped |= 1ull << run;
        at = *end == ',' ? end + 1 : end;
    }
}

static void EndRun(void) {
    if (g_frame == g_shown && g_runTarget != 0xFFFFFFFFu && (g_runDraws || g_runClears))
        fprintf(g_out, "  run %d: framebuffer %u, texture %u: %ld draws (%ld vertices), %ld clears, "
                "viewport %d x %d%s\n", g_run, g_runTarget, g_runTexture, g_runDraws,
                g_runVertices, g_runClears, g_runW, g_runH, Dropped() ? " (left out)" : "");
    ++g_run;
    g_runDraws = g_runClears = g_runVertices = 0;
    g_runTarget = g_bound;
    g_runTexture = g_bound != 0 ? g_texture : 0;
}

// A framebuffer that takes another texture is another target (one framebuffer object may
// serve every surface).
void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum kind, GLuint texture,
                            GLint level) {
    typedef void (*F)(GLenum, GLenum, GLenum, GLuint, GLint);
    static F next;
    if (!next) next = (F)dlsym(RTLD_NEXT, "glFramebufferTexture2D");
    Start();
    if (target != 0x8CA8 && attachment == 0x8CE0 /* GL_COLOR_ATTACHMENT0 */ && texture != 0 &&
        texture != g_texture) {
        g_texture = texture;
        EndRun();
        ++g_fBinds;
    }
    next(target, attachment, kind, texture, level);
}

#define NEXT(name) static __typeof__(name)* next_##name; \
    if (!next_##name) next_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

void glBindFramebuffer(GLenum target, GLuint fb) {
    typedef void (*F)(GLenum, GLuint);
    static F next;
    if (!next) next = (F)dlsym(RTLD_NEXT, "glBindFramebuffer");
    Start();
    if (target != 0x8CA8 /* GL_READ_FRAMEBUFFER */ && fb != g_bound) {
        g_bound = fb;
        EndRun();
        ++g_fBinds;
    }
    next(target, fb);
}

void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    NEXT(glViewport);
    g_vw = w;
    g_vh = h;
    g_runW = w;
    g_runH = h;
    next_glViewport(x, y, w, h);
}

void glClear(GLbitfield mask) {
    NEXT(glClear);
    Start();
    ++g_fClears;
    ++g_runClears;
    if (!Dropped()) next_glClear(mask);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    NEXT(glDrawArrays);
    ++g_fDraws;
    ++g_runDraws;
    g_runVertices += count;
    if (!Dropped()) next_glDrawArrays(mode, first, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* at) {
    NEXT(glDrawElements);
    ++g_fDraws;
    ++g_runDraws;
    g_runVertices += count;
    if (!Dropped()) next_glDrawElements(mode, count, type, at);
}

void glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* at,
                              GLint base) {
    typedef void (*F)(GLenum, GLsizei, GLenum, const void*, GLint);
    static F next;
    if (!next) next = (F)dlsym(RTLD_NEXT, "glDrawElementsBaseVertex");
    ++g_fDraws;
    ++g_runDraws;
    g_runVertices += count;
    if (!Dropped()) next(mode, count, type, at, base);
}

void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                         const void* at) {
    typedef void (*F)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*);
    static F next;
    if (!next) next = (F)dlsym(RTLD_NEXT, "glDrawRangeElements");
    ++g_fDraws;
    ++g_runDraws;
    g_runVertices += count;
    if (!Dropped()) next(mode, start, end, count, type, at);
}

void glDrawRangeElementsBaseVertex(GLenum mode, GLuint start, GLuint end, GLsizei count,
                                   GLenum type, const void* at, GLint base) {
    typedef void (*F)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*, GLint);
    static F next;
    if (!next) next = (F)dlsym(RTLD_NEXT, "glDrawRangeElementsBaseVertex");
    ++g_fDraws;
    ++g_runDraws;
    g_runVertices += count;
    if (!Dropped()) next(mode, start, end, count, type, at, base);
}

void glBlitFramebuffer(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h,
                       GLbitfield mask, GLenum filter) {
    typedef void (*F)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    static F next;
    if (!next) next = (F)dlsym(RTLD_NEXT, "glBlitFramebuffer");
    ++g_fBlits;
    if (g_frame == g_shown) fprintf(g_out, "  blit %d x %d -> %d x %d\n", c - a, d - b, g - e, h - f);
    next(a, b, c, d, e, f, g, h, mask, filter);
}

static void Report(void);

// A frame ends at the swap (SDL's or EGL's) or at an update of the window's surface.
static void EndFrame(void) {
    Start();
    EndRun();
    if (g_frame == g_shown) fprintf(g_out, "  swap (frame %ld)\n", g_frame), fflush(g_out);
    if (g_frame >= g_skip) {
        g_draws += g_fDraws;
        g_clears += g_fClears;
        g_binds += g_fBinds;
        g_blits += g_fBlits;
        ++g_frames;
    }
    g_fDraws = g_fClears = g_fBinds = g_fBlits = 0;
    ++g_frame;
    g_run = 0;
    // (a program that leaves by _exit runs no destructor: the mean so far, every 60 frames)
    if (g_frames > 0 && g_frames % 60 == 0) Report();
}

typedef struct SDL_Window SDL_Window;
void SDL_GL_SwapWindow(SDL_Window* window) {
    typedef void (*F)(SDL_Window*);
    static F next;
    if (!next) next = (F)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    EndFrame();
    next(window);
}

// A picture shown through the window's own surface (the CPU's present) ends a frame too.
int SDL_UpdateWindowSurface(SDL_Window* window) {
    typedef int (*F)(SDL_Window*);
    static F next;
    if (!next) next = (F)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    EndFrame();
    return next(window);
}

typedef void* EGLDisplay;
typedef void* EGLSurface;
unsigned eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    typedef unsigned (*F)(EGLDisplay, EGLSurface);
    static F next;
    if (!next) next = (F)dlsym(RTLD_NEXT, "eglSwapBuffers");
    EndFrame();
    return next(display, surface);
}

__attribute__((destructor)) static void Report(void) {
    Start();
    if (g_frames > 0)
        fprintf(g_out, "frames %ld: %.2f draws, %.2f clears, %.2f framebuffer changes, %.2f blits a frame\n",
                g_frames, (double)g_draws / g_frames, (double)g_clears / g_frames,
                (double)g_binds / g_frames, (double)g_blits / g_frames);
    fflush(g_out);
}
