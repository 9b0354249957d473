/* Whether this GL leaves out the work of earlier draws that a later opaque draw covers.
 *
 * 300 frames into a 320 x 240 texture target (EGL surfaceless, one read-back of a pixel a
 * frame), each of three whole-target layers of a random 320 x 240 texture and then one
 * opaque layer, blending off, drawn:
 *   mode 0: as a quad of two triangles;
 *   mode 1: as one triangle three times the target's size, so that every 64 x 64 tile of
 *           the target lies within one triangle;
 *   mode 2: the opaque layer alone (what a rasterizer that drops covered work would cost).
 * The second argument (1) sets a scissor box on the target; a third argument draws the
 * three layers with blending off too. Prints the process's CPU a frame.
 *
 * Build: cc -O2 covered.c -o covered -lEGL -lGL
 * Run:   LP_NUM_THREADS=0 ./covered MODE [SCISSOR [OPAQUE_LAYERS]]
 */
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kWidth = 320, kHeight = 240, kFrames = 300, kLayers = 3 };

/* The process's CPU time so far. */
static double cpu_seconds(void) { return (double)clock() / CLOCKS_PER_SEC; }

static GLuint textured_program(void) {
    const char* vertex =
        "#version 330 core\n"
        "layout(location = 0) in vec2 position;\n"
        "layout(location = 1) in vec2 coordinate;\n"
        "out vec2 uv;\n"
        "void main() { uv = coordinate; gl_Position = vec4(position, 0.0, 1.0); }\n";
    const char* fragment =
        "#version 330 core\n"
        "in vec2 uv;\n"
        "uniform sampler2D image;\n"
        "out vec4 colour;\n"
        "void main() { colour = texture(image, uv); }\n";
    GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    glShaderSource(stages[0], 1, &vertex, NULL);
    glShaderSource(stages[1], 1, &fragment, NULL);
    GLuint program = glCreateProgram();
    for (int i = 0; i < 2; ++i) {
        glCompileShader(stages[i]);
        glAttachShader(program, stages[i]);
    }
    glLinkProgram(program);
    return program;
}

static void draw(const float* vertices, GLsizeiptr bytes, GLsizei count) {
    glBufferData(GL_ARRAY_BUFFER, bytes, vertices, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, count);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s MODE [SCISSOR [OPAQUE_LAYERS]]\n", argv[0]);
        return 2;
    }
    const int mode = atoi(argv[1]);
    const int scissor = argc > 2 && atoi(argv[2]) != 0;
    const int opaqueLayers = argc > 3;

    PFNEGLGETPLATFORMDISPLAYEXTPROC getDisplay =
        (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, NULL, NULL) ||
        !eglBindAPI(EGL_OPENGL_API)) {
        fprintf(stderr, "no surfaceless EGL display\n");
        return 1;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        fprintf(stderr, "no GL 3.3 context\n");
        return 1;
    }

    /* Texture 0 with random alpha, texture 1 the same colours at alpha 1. */
    unsigned char* pixels = malloc((size_t)kWidth * kHeight * 4);
    for (int i = 0; i < kWidth * kHeight * 4; ++i) pixels[i] = (unsigned char)rand();
    GLuint images[2], target, framebuffer;
    glGenTextures(2, images);
    for (int k = 0; k < 2; ++k) {
        if (k == 1)
            for (int i = 3; i < kWidth * kHeight * 4; i += 4) pixels[i] = 255;
        glBindTexture(GL_TEXTURE_2D, images[k]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    free(pixels);
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, NULL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, kWidth, kHeight);
    if (scissor) {
        glScissor(0, 0, kWidth, kHeight);
        glEnable(GL_SCISSOR_TEST);
    }

    glUseProgram(textured_program());
    GLuint array, buffer;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, (void*)0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, (void*)8);
    static const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1,
                                 1,  -1, 1, 0, 1, 1,  1, 1, -1, 1, 0, 1};
    static const float triangle[] = {-1, -1, 0, 0, 3, -1, 2, 0, -1, 3, 0, 2};

    unsigned char read[4];
    const double start = cpu_seconds();
    for (int frame = 0; frame < kFrames; ++frame) {
        glBindTexture(GL_TEXTURE_2D, images[0]);
        if (opaqueLayers) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (mode != 2)
            for (int layer = 0; layer < kLayers; ++layer) draw(quad, sizeof quad, 6);
        glBindTexture(GL_TEXTURE_2D, images[1]);
        glDisable(GL_BLEND);
        if (mode == 1)
            draw(triangle, sizeof triangle, 3);
        else
            draw(quad, sizeof quad, 6);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
    }
    printf("mode %d, scissor %d, layers %s: %.3f ms of CPU a frame\n", mode, scissor,
           opaqueLayers ? "opaque" : "blended", (cpu_seconds() - start) / kFrames * 1000);
    return 0;
}
