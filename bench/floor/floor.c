// The least an idle frame can cost on this machine's GL: a W*S x H*S window (800 x 600
// unless given) at 60 frames a second for SECONDS seconds, sleeping on the monotonic clock
// between frames, with a W x H texture target for the application surface.
//   floor 0 SECONDS [W H S]   clear the window and swap (what an engine that draws nothing does)
//   floor 1 SECONDS [W H S]   also clear the texture and draw it over the whole window with
//                             one textured quad (the application surface's pass)
//   floor 2 SECONDS [W H S]   the pass alone (the texture is not cleared)
//   floor 3 SECONDS [W H S]   the texture's clear alone (it is not drawn)
//   floor 4 SECONDS [W H S]   the texture cleared, read back (glReadPixels) and each pixel
//                             written S x S times into the window's own surface (SDL's, X
//                             shared memory), which is then shown; GL never draws into the
//                             window (the runner's way on a software rasterizer)
// Built and run by `bench/compare.py floor`; a measuring tool, not part of the program.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static GLuint Shader(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, NULL);
    glCompileShader(s);
    return s;
}

// Each source pixel into an S x S block of the destination (rows of `pitch` bytes); the
// source is bottom-up as GL reads it.
static void Stretch(const uint32_t* source, int w, int h, int s, uint8_t* target, int pitch) {
    for (int y = 0; y < h; ++y) {
        const uint32_t* from = source + (size_t)(h - 1 - y) * w;
        uint32_t* row = (uint32_t*)(target + (size_t)y * s * pitch);
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < s; ++k) row[x * s + k] = from[x];
        for (int k = 1; k < s; ++k)
            memcpy(target + ((size_t)y * s + k) * pitch, row, (size_t)w * s * 4);
    }
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    int mode = atoi(argv[1]);
    int frames = (int)(atof(argv[2]) * 60);
    int w = argc > 5 ? atoi(argv[3]) : 800, h = argc > 5 ? atoi(argv[4]) : 600;
    int s = argc > 5 ? atoi(argv[5]) : 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, w * s, h * s, SDL_WINDOW_OPENGL);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_SetSwapInterval(0);
    GLuint texture, target, array, buffer, program;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, (void*)8);
    glEnableVertexAttribArray(1);
    program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER,
                                   "#version 330 core\n"
                                   "layout(location = 0) in vec2 p;\n"
                                   "layout(location = 1) in vec2 t;\n"
                                   "out vec2 uv;\n"
                                   "void main() { uv = t; gl_Position = vec4(p, 0, 1); }\n"));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER,
                                   "#version 330 core\n"
                                   "in vec2 uv;\n"
                                   "uniform sampler2D s;\n"
                                   "out vec4 o;\n"
                                   "void main() { o = texture(s, uv); }\n"));
    glLinkProgram(program);
    glUseProgram(program);
    uint32_t* pixels = malloc((size_t)w * h * 4);
    SDL_Surface* surface = mode == 4 ? SDL_GetWindowSurface(window) : NULL;
    if (mode == 4 && (surface == NULL || surface->format->BytesPerPixel != 4)) return 1;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    for (int f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (mode == 1 || mode == 3 || mode == 4) {
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            glClearColor(0.2f, 0.3f, 0.4f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        if (mode == 4) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
            glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            SDL_LockSurface(surface);
            Stretch(pixels, w, h, s, surface->pixels, surface->pitch);
            SDL_UnlockSurface(surface);
            SDL_UpdateWindowSurface(window);
        } else {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            if (mode == 1 || mode == 2) glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            SDL_GL_SwapWindow(window);
        }
        // Sleep to the next 1/60 s deadline counted from the start, so lateness does not add up.
        const Uint64 deadline = start + (Uint64)(f + 1) * frequency / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (deadline > now) SDL_Delay((Uint32)((deadline - now) * 1000 / frequency));
    }
    free(pixels);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
