// The GL work of the bunnymark alone, with no game around it: N 16 x 16 quads of one opaque
// texture moving and bouncing, alpha-blended and drawn every frame with one indexed draw,
// 800 x 600, no frame cap, vsync off.
//   bunnies 0 N FRAMES   drawn straight into the window (what an engine without an
//                        application surface does)
//   bunnies 1 N FRAMES   drawn into an 800 x 600 texture target cleared first, then that
//                        texture drawn over the whole window with one textured quad (the
//                        application surface's pass)
// Prints the mean frame time in milliseconds after 30 frames of warm-up. Built and run by
// `bench/compare.py floor`; a measuring tool, not part of the program.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <stdio.h>
#include <stdlib.h>

enum { kWarmup = 30, kWidth = 800, kHeight = 600 };

static GLuint Shader(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, NULL);
    glCompileShader(s);
    return s;
}

// Leaves the new texture bound. With NULL pixels it only reserves storage, as for the render
// target. The minifying filter must be set because GL's default expects mipmaps, and a texture
// without them would be incomplete.
static GLuint Texture(int width, int height, const void* pixels) {
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// One corner: position in clip space, texture coordinates, colour.
typedef struct {
    // The attribute setup in main repeats this layout as byte offsets 0, 8 and 16 with a stride of
    // 32, so a change here must be made there too.
    float x, y, u, v, r, g, b, a;
} Vertex;

// The corner order (x0 y0, x1 y0, x0 y1, x1 y1) is what the index pattern in main expects. White
// corner colours leave the texture's own colours unchanged.
static void Quad(Vertex* out, float x0, float y0, float x1, float y1) {
    const Vertex corners[4] = {{x0, y0, 0, 0, 1, 1, 1, 1},
                               {x1, y0, 1, 0, 1, 1, 1, 1},
                               {x0, y1, 0, 1, 1, 1, 1, 1},
                               {x1, y1, 1, 1, 1, 1, 1, 1}};
    for (int k = 0; k < 4; ++k) out[k] = corners[k];
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const int pass = atoi(argv[1]), n = atoi(argv[2]), frames = atoi(argv[3]);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bunnies", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_SetSwapInterval(0);

    unsigned char white[16 * 16 * 4];
    for (int i = 0; i < (int)sizeof white; ++i) white[i] = 255;
    const GLuint image = Texture(16, 16, white);
    const GLuint surface = Texture(kWidth, kHeight, NULL);
    GLuint target;
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER,
                                   "#version 330 core\n"
                                   "layout(location = 0) in vec2 p;\n"
                                   "layout(location = 1) in vec2 t;\n"
                                   "layout(location = 2) in vec4 c;\n"
                                   "out vec2 uv;\n"
                                   "out vec4 colour;\n"
                                   "void main() { uv = t; colour = c; gl_Position = vec4(p, 0, 1); }\n"));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER,
                                   "#version 330 core\n"
                                   "in vec2 uv;\n"
                                   "in vec4 colour;\n"
                                   "uniform sampler2D s;\n"
                                   "out vec4 o;\n"
                                   "void main() { o = texture(s, uv) * colour; }\n"));
    glLinkProgram(program);
    glUseProgram(program);

    GLuint array, vertices, indices;
    glGenVertexArrays(1, &array);
    // The vertex array must be bound first: it records the attribute setup and the index buffer
    // binding, and a core profile does not draw without one.
    glBindVertexArray(array);
    glGenBuffers(1, &vertices);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    // This ties the attribute to the buffer bound at this moment. The later glBufferData calls
    // refill that same buffer, so the pointers need not be set again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)8);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)16);
    glEnableVertexAttribArray(2);
    // There is room for one quad more than n, so the full-window quad of the surface pass fits
    // even when n is 0.
    Vertex* quads = malloc(sizeof(Vertex) * 4 * (size_t)(n + 1));
    GLuint* order = malloc(sizeof(GLuint) * 6 * (size_t)(n + 1));
    for (int i = 0; i <= n; ++i) {
        // Two triangles share the diagonal from b + 1 to b + 2. Quad 1 starts at vertex 4 and gets
        // 4, 5, 6, 6, 5, 7.
        const GLuint b = (GLuint)i * 4, q[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
        for (int k = 0; k < 6; ++k) order[i * 6 + k] = q[k];
    }
    glGenBuffers(1, &indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(GLuint) * 6 * (size_t)(n + 1), order,
                 GL_STATIC_DRAW);

    // The bunnies' motion, as the bunnymark games move them.
    float* b = malloc(sizeof(float) * 4 * (size_t)n);
    // rand is never seeded, so each run starts from the same positions and speeds. Horizontal
    // speed runs from -5 to 4.99, vertical from 0 to 4.99.
    for (int i = 0; i < n; ++i) {
        b[4 * i] = (float)(rand() % kWidth);
        b[4 * i + 1] = (float)(rand() % kHeight);
        b[4 * i + 2] = (float)(rand() % 1000) / 100.0f - 5;
        b[4 * i + 3] = (float)(rand() % 500) / 100.0f;
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 started = 0;
    for (int f = 0; f < kWarmup + frames; ++f) {
        // The clock starts as frame 30 begins, so the warm-up frames move and draw the bunnies but
        // are not counted.
        if (f == kWarmup) started = SDL_GetPerformanceCounter();
        SDL_Event e;
        // Events are taken off the queue and dropped, so the window keeps answering the system.
        while (SDL_PollEvent(&e)) {
        }
        for (int i = 0; i < n; ++i) {
            float* m = b + 4 * i;
            m[0] += m[2];
            m[1] += m[3];
            m[3] += 0.5f;
            // The position is not clamped: since the horizontal speed keeps its size, the step
            // after the flip brings x back inside.
            if (m[0] < 0 || m[0] > kWidth) m[2] = -m[2];
            // Falling bunnies are set back on the floor and lose 15 percent of their speed: 10
            // becomes 10.5 with gravity, then -8.925 after the bounce. There is no limit at the
            // top.
            if (m[1] > kHeight) {
                m[1] = kHeight;
                m[3] *= -0.85f;
            }
            // Window coordinates (y down) to clip space.
            const float x0 = m[0] / (kWidth / 2) - 1, y0 = 1 - m[1] / (kHeight / 2);
            // y0 is the top edge, so the height is subtracted. Sixteen pixels are 16 / 400 = 0.04
            // of clip space across and 16 / 300, about 0.053, down.
            Quad(quads + 4 * i, x0, y0, x0 + 16.0f / (kWidth / 2), y0 - 16.0f / (kHeight / 2));
        }
        // The texture and the window have the same size, so one viewport serves both targets.
        glBindFramebuffer(GL_FRAMEBUFFER, pass ? target : 0);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Needed every frame, because the surface pass leaves its own texture bound; sampling that
        // while drawing into it would be undefined.
        glBindTexture(GL_TEXTURE_2D, image);
        glBufferData(GL_ARRAY_BUFFER, sizeof(Vertex) * 4 * (size_t)n, quads, GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, 6 * n, GL_UNSIGNED_INT, 0);
        // Blending is off for the surface pass, so the quad replaces every window pixel and the
        // window needs no clear of its own.
        glDisable(GL_BLEND);
        if (pass) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glBindTexture(GL_TEXTURE_2D, surface);
            // The first quad's memory can be reused because glBufferData has already copied the
            // bunnies. Here y0 is the bottom edge, so v = 0 meets the texture's bottom row and the
            // picture stays upright.
            Quad(quads, -1, -1, 1, 1);
            glBufferData(GL_ARRAY_BUFFER, sizeof(Vertex) * 4, quads, GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, 0);
        }
        SDL_GL_SwapWindow(window);
    }
    // Ticks times 1000 over the frequency gives milliseconds, then divided by the counted frames:
    // 2 seconds over 1000 frames prints 2.000.
    printf("%.3f\n", (double)(SDL_GetPerformanceCounter() - started) * 1000 / frequency / frames);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
