// OpenGL 3.3 core back end. The context comes from SDL when a window is given, else from
// EGL without a surface (Mesa's surfaceless platform). The back buffer is the window's own
// framebuffer when that has the back buffer's size and format (colour with alpha, 24-bit
// depth with stencil, no multisampling): frames are drawn where they are shown. Otherwise
// (no window, multisampling, another size or format) it is a framebuffer object of our
// own that Present blits, scaled, into the window. Both keep OpenGL's bottom-up rows:
// rectangles from the caller (top-left origin) are flipped here, and read-backs are turned
// the right way up.
//
// A software rasterizer pays for a full-window textured pass about as much as for all the
// rest of a small game's frame. When the frame's picture is one small image scaled by whole
// numbers over the window (`ShowScaledImage`), the device reads the image back, works out
// the pixels the pass would leave (blended over the back buffer's one colour when the pass
// blends) and, at the present, scales them on the CPU into the window's own surface, which
// costs a fraction of the pass; anything else that touches the back buffer first gets those
// pixels drawn into it in GL (`Settle`). A colour clear of the whole back buffer waits in the
// same way (`MakeBackFill`): under such a picture it is never made. Without a window nothing
// shows the back buffer: the picture and the clear wait past the present (our framebuffer
// keeps its pixels from frame to frame) until something reads the back buffer or draws into
// it, and a frame whose picture nothing reads is never drawn at the window's size.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include "host/gfx/gfx.h"
#include "host/gfx/gl_state.h"
#include "host/gfx/gl_texture.h"
#include "host/gfx/rasterizer_threads.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace gfx {
namespace {

// The context and how it was made; the two kinds differ only in creation, making
// current and presenting.
struct GlContext {
    SDL_Window* window = nullptr;
    SDL_GLContext sdlContext = nullptr;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
};

bool CreateSdlContext(SDL_Window* window, GlContext* out, std::string* error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        *error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
        return false;
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        *error = std::string("SDL_GL_MakeCurrent: ") + SDL_GetError();
        SDL_GL_DeleteContext(context);
        return false;
    }
    out->window = window;
    out->sdlContext = context;
    return true;
}

bool CreateEglContext(GlContext* out, std::string* error) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        *error = "EGL: eglGetPlatformDisplayEXT is missing";
        return false;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        *error = "EGL: no surfaceless display";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(display);
        *error = "EGL: OpenGL is not available";
        return false;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
        *error = "EGL: cannot create an OpenGL 3.3 core context";
        return false;
    }
    out->eglDisplay = display;
    out->eglContext = context;
    return true;
}

void DestroyContext(GlContext& context) {
    if (context.sdlContext != nullptr) {
        SDL_GL_MakeCurrent(context.window, nullptr);
        SDL_GL_DeleteContext(context.sdlContext);
    }
    if (context.eglContext != EGL_NO_CONTEXT) {
        eglMakeCurrent(context.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(context.eglDisplay, context.eglContext);
        eglTerminate(context.eglDisplay);
    }
    context = GlContext{};
}

std::string GlText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Whether the renderer names itself as one of Mesa's software rasterizers.
bool SoftwareRenderer(const std::string& renderer) {
    return renderer.rfind("llvmpipe", 0) == 0 || renderer.rfind("softpipe", 0) == 0;
}

// x * y / 255 for bytes as llvmpipe's blending works it out: the same for all 65,536 pairs.
inline uint32_t MulNorm(uint32_t x, uint32_t y) {
    const uint32_t t = x * y;
    return (t + (t >> 8) + 0x80) >> 8;
}

// A source pixel (0xAARRGGBB) blended by its alpha over `under` (source alpha, inverse
// source alpha, for colour and alpha alike), as llvmpipe blends into an 8-bit target.
// An opaque pixel stays itself and a clear one takes `under` (the sums below give exactly
// that), so only the pixels between are worked out.
inline uint32_t BlendPixel(uint32_t p, uint32_t under) {
    const uint32_t a = p >> 24;
    if (a == 0xFF) return p;
    if (a == 0) return under;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (p >> shift) & 0xFF, d = (under >> shift) & 0xFF;
        out |= std::min<uint32_t>(MulNorm(s, a) + MulNorm(d, 255 - a), 255) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// BlendPixel of four pixels at once, each channel in a 16-bit lane: the products stay below
// 65,536 and the sum of the two halves below 511, which packing saturates to 255 as the
// scalar form clamps it. Opaque and clear pixels come out of the same sums unchanged.
inline __m128i BlendFour(__m128i source, __m128i under) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(0x80), full = _mm_set1_epi16(0xFF);
    auto mulNorm = [&](__m128i x, __m128i y) {
        const __m128i t = _mm_mullo_epi16(x, y);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), round), 8);
    };
    auto two = [&](__m128i s, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_add_epi16(mulNorm(s, a), mulNorm(d, _mm_sub_epi16(full, a)));
    };
    const __m128i low = two(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(under, zero));
    const __m128i high = two(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(under, zero));
    return _mm_packus_epi16(low, high);
}
#endif

// `count` pixels of a copy of `source` over `under` into `out`: each source pixel blended by
// its alpha over the pixel under it (BlendPixel) or, unblended, taken as it is, with the bits
// `kept` of the pixel under it left as they were. `SourceFill` and `UnderFill` mean the side
// is its first pixel all over. `out` may be `under`.
template <bool SourceFill, bool UnderFill>
void CopyPixelsOf(const uint32_t* source, const uint32_t* under, bool blended, uint32_t kept,
                  uint32_t* out, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(kept));
    const __m128i sourceAll =
        SourceFill ? _mm_set1_epi32(static_cast<int32_t>(source[0])) : _mm_setzero_si128();
    const __m128i underAll =
        UnderFill ? _mm_set1_epi32(static_cast<int32_t>(under[0])) : _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s =
            SourceFill ? sourceAll : _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d =
            UnderFill ? underAll : _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
        // Four opaque pixels (the usual run of a game picture) blend to themselves, four
        // clear ones to what is under them.
        __m128i p = s;
        if (blended) {
            const __m128i a = _mm_and_si128(s, alpha);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF)
                p = d;
            else if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) != 0xFFFF)
                p = BlendFour(s, d);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_andnot_si128(keep, p), _mm_and_si128(keep, d)));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t s = source[SourceFill ? 0 : i], d = under[UnderFill ? 0 : i];
        const uint32_t p = blended ? BlendPixel(s, d) : s;
        out[i] = (p & ~kept) | (d & kept);
    }
}

// CopyPixelsOf for either side a fill (`sourceFill`, `underFill`) or one pixel each.
void CopyPixels(const uint32_t* source, bool sourceFill, const uint32_t* under, bool underFill,
                bool blended, uint32_t kept, uint32_t* out, size_t count) {
    if (sourceFill)
        underFill ? CopyPixelsOf<true, true>(source, under, blended, kept, out, count)
                  : CopyPixelsOf<true, false>(source, under, blended, kept, out, count);
    else
        underFill ? CopyPixelsOf<false, true>(source, under, blended, kept, out, count)
                  : CopyPixelsOf<false, false>(source, under, blended, kept, out, count);
}

// Every pixel blended over the one colour `under`.
void BlendOver(uint32_t* pixels, size_t count, uint32_t under) {
    CopyPixelsOf<false, true>(pixels, &under, true, 0, pixels, count);
}

// Whether every pixel of a `width` x `height` image (rows `stride` words apart) has an alpha
// of 255. Each row is read whole, four words at a time, without a test for each pixel.
bool AllOpaque(const uint32_t* pixels, int32_t width, int32_t height, size_t stride) {
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        int32_t x = 0;
        uint32_t all = 0xFFFFFFFFu;
#if defined(__SSE2__)
        __m128i words = _mm_set1_epi32(-1);
        for (; x + 4 <= width; x += 4)
            words = _mm_and_si128(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), words);
        all = lanes[0] & lanes[1] & lanes[2] & lanes[3];
#endif
        for (; x < width; ++x)
            all &= row[x];
        if (all >> 24 != 0xFFu) return false;
    }
    return true;
}

// The bits of a 0xAARRGGBB word that a colour write mask (bits 1 red, 2 green, 4 blue,
// 8 alpha) leaves as they were.
uint32_t KeptChannels(uint32_t colourMask) {
    uint32_t kept = 0;
    if (!(colourMask & 1)) kept |= 0x00FF0000u;
    if (!(colourMask & 2)) kept |= 0x0000FF00u;
    if (!(colourMask & 4)) kept |= 0x000000FFu;
    if (!(colourMask & 8)) kept |= 0xFF000000u;
    return kept;
}

// Each pixel of a `width` x `height` image (32-bit words, top row first) into a block of
// `sx` x `sy` pixels of `out` (rows `pitch` bytes apart).
void ScaleImage(const uint32_t* image, int32_t width, int32_t height, int32_t sx, int32_t sy,
                uint8_t* out, int32_t pitch) {
    const size_t rowBytes = static_cast<size_t>(width) * sx * 4;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* from = image + static_cast<size_t>(y) * width;
        uint8_t* first = out + static_cast<size_t>(y) * sy * pitch;
        auto* row = reinterpret_cast<uint32_t*>(first);
        if (sx == 1) {
            std::memcpy(row, from, rowBytes);
        } else {
            for (int32_t x = 0; x < width; ++x, row += sx)
                std::fill(row, row + sx, from[x]);
        }
        for (int32_t k = 1; k < sy; ++k)
            std::memcpy(first + static_cast<size_t>(k) * pitch, first, rowBytes);
    }
}

// The back buffer: a colour and a depth renderbuffer, multisampled when asked, with a
// single-sample resolve target that read-back and presenting use.
struct GlTarget {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    GLuint resolveFramebuffer = 0;
    GLuint resolveColour = 0;
};

void DeleteTarget(GlTarget& t) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteFramebuffers(1, &t.resolveFramebuffer);
    glDeleteRenderbuffers(1, &t.colour);
    glDeleteRenderbuffers(1, &t.depth);
    glDeleteRenderbuffers(1, &t.resolveColour);
    t = GlTarget{};
}

void Storage(GLint samples, GLenum format, GLsizei width, GLsizei height) {
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
}

bool MakeTarget(const BackBufferDesc& desc, GlTarget* out) {
    GlTarget t;
    GLint samples = desc.multisample > 1 ? desc.multisample : 0;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glGenRenderbuffers(1, &t.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, t.colour);
    Storage(samples, GL_RGBA8, desc.width, desc.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colour);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    bool d16 = desc.depth == DepthFormat::D16;
    Storage(samples, d16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8, desc.width, desc.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                              d16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                              GL_RENDERBUFFER, t.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples > 1) {
        glGenFramebuffers(1, &t.resolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFramebuffer);
        glGenRenderbuffers(1, &t.resolveColour);
        glBindRenderbuffer(GL_RENDERBUFFER, t.resolveColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, desc.width, desc.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  t.resolveColour);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok || glGetError() != GL_NO_ERROR) {
        DeleteTarget(t);
        return false;
    }
    *out = t;
    return true;
}

class GlDevice final : public Device {
public:
    GlDevice(const GlContext& context, const GlTarget& target, const CreateDesc& desc,
             std::unique_ptr<GlPipeline> pipeline)
        : m_context(context), m_target(target), m_backBuffer(desc.backBuffer),
          m_pipeline(std::move(pipeline)) {
        GLint drawBuffers = 1, maxSamples = 0;
        glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        m_caps.maxRenderTargets = drawBuffers < 1 ? 1 : (drawBuffers > 4 ? 4 : drawBuffers);
        for (int n = 2; n <= 16; n *= 2)
            if (n <= maxSamples) m_caps.multisampleLevels |= 1u << n;
        m_caps.shaders = true;
        m_caps.vendor = GlText(GL_VENDOR);
        m_caps.renderer = GlText(GL_RENDERER);
        m_imageOnCpu = SoftwareRenderer(m_caps.renderer);
        m_blendOnCpu = m_caps.renderer.rfind("llvmpipe", 0) == 0;
        m_caps.tableFog = m_caps.vertexFog = true;
        m_caps.maxVertexBufferBytes = 256u << 20;
        GLint maxTexture = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
        m_caps.maxTextureWidth = m_caps.maxTextureHeight = maxTexture;
        // The core profile draws only with a vertex array object bound.
        glGenVertexArrays(1, &m_vertexArray);
        glBindVertexArray(m_vertexArray);
        m_windowFormat = WindowFormatFits();
        if (WindowFits(m_backBuffer)) {
            DeleteTarget(m_target);
            m_target = GlTarget{};
            m_onWindow = true;
        }
        m_textures.Create(m_target.framebuffer, m_backBuffer.width, m_backBuffer.height);
        m_viewport.width = m_backBuffer.width;
        m_viewport.height = m_backBuffer.height;
        ApplyViewport();
        SetPresent(desc.present);
    }

    ~GlDevice() override {
        MakeCurrent();
        m_pipeline->Destroy();
        glDeleteVertexArrays(1, &m_vertexArray);
        if (m_image.texture != 0) m_textures.ReleaseTexture(m_image.texture);
        m_textures.Destroy();
        DeleteTarget(m_target);
        DestroyContext(m_context);
    }

    const char* Name() const override {
        return m_context.window != nullptr ? "OpenGL" : "OpenGL surfaceless";
    }
    const Caps& GetCaps() const override { return m_caps; }

    bool ResetBackBuffer(const BackBufferDesc& desc) override {
        LetHeldDrawsGo();
        if (desc.width < 1 || desc.height < 1) return false;
        MakeCurrent();
        GlTarget target;
        bool onWindow = WindowFits(desc);
        if (!onWindow && !MakeTarget(desc, &target)) return false;
        ClearPending(m_textures.BackBufferDepth()); // made on the buffers it was meant for
        m_image.waiting = false;                     // the contents are lost
        m_backFill = BackFill{};
        DeleteTarget(m_target);
        m_target = target;
        m_onWindow = onWindow;
        m_backBuffer = desc;
        m_textures.SetBackBuffer(m_target.framebuffer, desc.width, desc.height);
        m_viewport = Viewport{};
        m_viewport.width = desc.width;
        m_viewport.height = desc.height;
        ApplyViewport();
        return true;
    }
    BackBufferDesc GetBackBuffer() const override { return m_backBuffer; }

    void SetPresent(const PresentDesc& desc) override {
        LetHeldDrawsGo();
        m_present = desc;
        if (m_context.window != nullptr) SDL_GL_SetSwapInterval(desc.waitForVBlank ? 1 : 0);
    }

    bool BeginScene() override {
        LetHeldDrawsGo();
        MakeCurrent();
        if (m_onWindow && !WindowFits(m_backBuffer)) LeaveWindow();
        m_textures.BindDrawTarget();
        return true;
    }
    void EndScene() override {
        LetHeldDrawsGo();
        glFlush();
    }

    bool Present() override {
        LetHeldDrawsGo();
        m_pipeline->EndFrame();
        if (m_onWindow && !WindowFits(m_backBuffer)) LeaveWindow();
        if (m_onWindow) {
            if (!m_image.waiting || !PresentImage()) {
                TouchBackBuffer();
                SDL_GL_SwapWindow(m_context.window);
            }
            m_backFill = BackFill{}; // the back buffer's pixels are undefined after a swap
            m_textures.BindDrawTarget();
            return glGetError() == GL_NO_ERROR;
        }
        if (m_context.window == nullptr) {
            glFlush(); // what waits for the back buffer goes on waiting: nothing shows it
            return glGetError() == GL_NO_ERROR;
        }
        TouchBackBuffer();
        GLuint source = Resolve();
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(m_context.window, &width, &height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        bool same = width == m_backBuffer.width && height == m_backBuffer.height;
        glBlitFramebuffer(0, 0, m_backBuffer.width, m_backBuffer.height, 0, 0, width, height,
                          GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        SDL_GL_SwapWindow(m_context.window);
        m_textures.BindDrawTarget();
        return glGetError() == GL_NO_ERROR;
    }

    bool ShowScaledImage(uint32_t texture, int32_t width, int32_t height,
                         bool blended) override {
        LetHeldDrawsGo();
        const bool onOwnBuffer = m_context.window == nullptr && m_backBuffer.multisample <= 1;
        if (!m_imageOnCpu || !(m_onWindow || onOwnBuffer) || width < 1 || height < 1 ||
            m_backBuffer.width % width != 0 || m_backBuffer.height % height != 0)
            return false;
        if (!m_textures.DrawsIntoBackBuffer() || m_viewport.x != 0 || m_viewport.y != 0 ||
            m_viewport.width != m_backBuffer.width || m_viewport.height != m_backBuffer.height)
            return false;
        for (int32_t slot = 1; slot < kRenderTargetSlots; ++slot)
            if (m_textures.GetRenderTarget(slot) != 0) return false;
        MakeCurrent();
        uint32_t source = m_textures.TextureSurface(texture);
        if (source == 0) return false;
        // A picture shown before in this frame goes to GL first: the read below takes its
        // place, and a refusal after it must leave the earlier one whole.
        if (m_image.waiting) TouchBackBuffer();
        // The pixels for the present, read now: the texture may be drawn into again before
        // the present. An image of the window's own size goes straight into the window's
        // surface, where the present would have copied it (one copy of the whole window a
        // frame the fewer); a smaller one is kept here and scaled at the present.
        SDL_Surface* window = width == m_backBuffer.width && height == m_backBuffer.height
                                  ? WindowSurface()
                                  : nullptr;
        uint32_t* pixels;
        size_t stride; // words from a row to the next
        if (window != nullptr) {
            pixels = static_cast<uint32_t*>(window->pixels);
            stride = static_cast<size_t>(window->pitch) / 4;
        } else {
            m_imagePixels.resize(static_cast<size_t>(width) * height);
            pixels = m_imagePixels.data();
            stride = static_cast<size_t>(width);
        }
        if (!m_textures.ReadSurface(source, 0, 0, width, height, reinterpret_cast<uint8_t*>(pixels),
                                    static_cast<int32_t>(stride * 4)))
            return false;
        if (blended && !AllOpaque(pixels, width, height, stride)) {
            // Mixed with what the back buffer holds: one colour all over, from a clear (not
            // a picture still waiting).
            if (!m_blendOnCpu || !m_backFill.known) return false;
            for (int32_t y = 0; y < height; ++y)
                BlendOver(pixels + static_cast<size_t>(y) * stride, static_cast<size_t>(width),
                          m_backFill.argb);
        }
        m_image.width = width;
        m_image.height = height;
        m_image.inWindow = window != nullptr ? window->pixels : nullptr;
        m_image.waiting = true;
        m_backFill = BackFill{}; // the back buffer holds the picture now, over any clear
        return true;
    }

    // Worked out on the CPU from the two textures' pixels (a fill, kept pixels or a read-back)
    // and kept as the target's: the next such copy, a read-back or a window picture of the
    // target reads them from there, and GL gets them only when it needs them.
    bool CopyImageToTarget(uint32_t texture, int32_t width, int32_t height, bool blended,
                           uint32_t colourMask) override {
        LetHeldDrawsGo();
        const uint32_t target = m_textures.TargetTexture();
        if (!m_blendOnCpu || target == 0 || target == texture ||
            !m_textures.PlainTexture(target, width, height) ||
            !m_textures.PlainTexture(texture, width, height))
            return false;
        if (m_viewport.x != 0 || m_viewport.y != 0 || m_viewport.width != width ||
            m_viewport.height != height)
            return false;
        MakeCurrent();
        Pixels source, under;
        if (!TexturePixels(texture, width, height, &source)) return false;
        const uint32_t kept = KeptChannels(colourMask);
        const size_t count = static_cast<size_t>(width) * height;
        m_copyPixels.resize(count);
        uint32_t* out = m_copyPixels.data();
        if (!blended && kept == 0) {
            if (source.at != nullptr)
                std::memcpy(out, source.at, count * 4);
            else
                std::fill(out, out + count, source.fill);
        } else {
            if (!TexturePixels(target, width, height, &under)) return false;
            CopyPixels(source.at != nullptr ? source.at : &source.fill, source.at == nullptr,
                       under.at != nullptr ? under.at : &under.fill, under.at == nullptr,
                       blended, kept, out, count);
        }
        return m_textures.ReplacePixels(target, &m_copyPixels);
    }

    void SetViewport(const Viewport& viewport) override {
        LetHeldDrawsGo();
        m_viewport = viewport;
        ApplyViewport();
    }
    Viewport GetViewport() const override { return m_viewport; }

    // A clear touches only the viewport, as the runner expects. A clear of a depth-stencil
    // surface that covers what the current targets draw over waits until something uses
    // that surface (a draw with depth or stencil testing on, or a clear of part of it): a
    // 2-D frame clears depth and stencil every frame and never reads them, and a software
    // rasteriser pays for every value cleared.
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
        LetHeldDrawsGo();
        GLbitfield mask = 0;
        if (flags & kClearTarget) mask |= GL_COLOR_BUFFER_BIT;
        if (flags & kClearDepth) mask |= GL_DEPTH_BUFFER_BIT;
        if ((flags & kClearStencil) && m_backBuffer.depth == DepthFormat::D24S8)
            mask |= GL_STENCIL_BUFFER_BIT;
        const GLint box[4] = {m_viewport.x, FlipY(m_viewport.y, m_viewport.height),
                              m_viewport.width, m_viewport.height};
        GLbitfield depthMask = mask & (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        uint32_t depth = m_textures.DrawDepth();
        if (depthMask != 0 && depth != 0) {
            PendingClear clear{depthMask, {}, z, static_cast<GLint>(stencil)};
            int32_t width = 0, height = 0;
            m_textures.TargetSize(&width, &height);
            int32_t x0 = std::max(box[0], 0), y0 = std::max(box[1], 0);
            int32_t x1 = std::min(box[0] + box[2], width), y1 = std::min(box[1] + box[3], height);
            clear.box[0] = x0, clear.box[1] = y0;
            clear.box[2] = std::max(x1 - x0, 0), clear.box[3] = std::max(y1 - y0, 0);
            bool waits = m_textures.DrawAreaIsAllOf(depth);
            auto pending = m_pendingClears.find(depth);
            if (pending != m_pendingClears.end()) {
                if (waits && Covers(clear, pending->second))
                    m_pendingClears.erase(pending);
                else
                    ClearPending(depth);
            }
            if (waits) {
                m_pendingClears[depth] = clear;
                mask &= ~depthMask;
            }
        }
        // A colour clear of a texture that already holds this colour all over changes
        // nothing: an empty room's frame clears the application surface to its colour
        // every frame. A whole clear of one texture waits until GL reads the texture or
        // writes part of it: a copy worked out by the CPU over all of it comes first.
        if (mask & GL_COLOR_BUFFER_BIT) {
            int32_t width = 0, height = 0;
            m_textures.TargetSize(&width, &height);
            bool whole = box[0] <= 0 && box[1] <= 0 && box[0] + box[2] >= width &&
                         box[1] + box[3] >= height;
            if ((whole && m_textures.TargetHoldsFill(argb)) ||
                m_textures.TargetsCleared(argb, whole))
                mask &= ~GL_COLOR_BUFFER_BIT;
            // Of the back buffer alone and all of it, it waits (and replaces whatever the
            // back buffer was to show); of part of it, it comes after what waits.
            if (whole && BackBufferAlone()) {
                m_image.waiting = false;
                m_backFill = BackFill{true, argb, true};
                mask &= ~GL_COLOR_BUFFER_BIT;
            } else if (m_textures.DrawsIntoBackBuffer()) {
                BackBufferWritten();
            }
        }
        if (mask != 0) ClearBound(mask, argb, z, stencil, box);
    }

    // Clears `mask` of the bound framebuffer inside `box` (GL's window coordinates) with
    // every write mask open, then puts scissor and masks back.
    void ClearBound(GLbitfield mask, uint32_t argb, float z, uint32_t stencil,
                    const GLint box[4]) {
        GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
        GLint savedBox[4];
        GLboolean colourMask[4], depthMask;
        GLint stencilMask;
        glGetIntegerv(GL_SCISSOR_BOX, savedBox);
        glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);

        glEnable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                     (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f);
        glClearDepth(z);
        glClearStencil(static_cast<GLint>(stencil));
        glClear(mask);

        glScissor(savedBox[0], savedBox[1], savedBox[2], savedBox[3]);
        if (!scissorOn) glDisable(GL_SCISSOR_TEST);
        glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
        glDepthMask(depthMask);
        glStencilMask(static_cast<GLuint>(stencilMask));
    }

    bool ReadBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height,
                        uint8_t* out) override {
        LetHeldDrawsGo();
        if (width < 1 || height < 1 || x < 0 || y < 0 || x + width > m_backBuffer.width ||
            y + height > m_backBuffer.height)
            return false;
        MakeCurrent();
        TouchBackBuffer();
        GLuint source = Resolve();
        std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(x, m_backBuffer.height - y - height, width, height, GL_BGRA,
                     GL_UNSIGNED_BYTE, rows.data());
        m_textures.BindDrawTarget();
        if (glGetError() != GL_NO_ERROR) return false;
        size_t pitch = static_cast<size_t>(width) * 4;
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(out + pitch * row, rows.data() + pitch * (height - 1 - row), pitch);
        return true;
    }

    // ---- Render and sampler state, transforms, vertex layouts and buffers, drawing,
    // lights: carried out by the pipeline ----

    void SetRenderState(RenderState state, uint32_t value) override {
        m_pipeline->SetRenderState(state, value);
    }
    void SetSamplerState(uint32_t stage, SamplerState kind, uint32_t value) override {
        m_pipeline->SetSamplerState(stage, kind, value);
    }
    void SetTextureBlending(uint32_t stage, bool modulate) override {
        m_pipeline->SetTextureBlending(stage, modulate);
    }
    void SetTransform(Transform which, const float m[16]) override {
        m_pipeline->SetTransform(which, m);
    }
    void SetFVF(uint32_t fvf) override { m_pipeline->SetFVF(fvf); }
    uint32_t CreateVertexDeclaration(const VertexElement* elements, int32_t count) override {
        return m_pipeline->CreateVertexDeclaration(elements, count);
    }
    void SetVertexDeclaration(uint32_t declaration) override {
        m_pipeline->SetVertexDeclaration(declaration);
    }
    void ReleaseVertexDeclaration(uint32_t declaration) override {
        m_pipeline->ReleaseVertexDeclaration(declaration);
    }
    uint32_t CreateVertexBuffer(uint32_t bytes, uint32_t usage, Pool) override {
        return m_pipeline->CreateVertexBuffer(bytes, usage, m_caps.maxVertexBufferBytes);
    }
    void* LockVertexBuffer(uint32_t buffer, uint32_t offset, uint32_t size,
                           uint32_t flags) override {
        return m_pipeline->LockVertexBuffer(buffer, offset, size, flags);
    }
    bool UnlockVertexBuffer(uint32_t buffer) override {
        return m_pipeline->UnlockVertexBuffer(buffer);
    }
    void ReleaseVertexBuffer(uint32_t buffer) override { m_pipeline->ReleaseVertexBuffer(buffer); }
    void SetStreamSource(uint32_t buffer, uint32_t offset, uint32_t stride) override {
        m_pipeline->SetStreamSource(buffer, offset, stride);
    }
    // A draw that samples its own target reads a copy of it taken before the draw. A draw
    // that can change no pixel is not made: what waits for GL goes on waiting.
    void DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitives) override {
        if (m_pipeline->DrawLeavesTargetsAlone(type, startVertex, primitives, Multisampled(),
                                               m_textures.StageTexels()))
            return;
        m_textures.SettleForDraw();
        if (m_textures.DrawsIntoBackBuffer()) BackBufferWritten();
        UseDepth();
        bool feedback = m_textures.SamplesATarget();
        if (feedback) m_textures.BindTargetCopies();
        m_pipeline->SetDrawContext(m_textures.StageTexels(), Multisampled(),
                                   m_textures.StageTextureName(), !feedback);
        if (m_pipeline->DrawPrimitive(type, startVertex, primitives)) m_textures.TargetsWritten();
        m_pipeline->SetDrawContext(nullptr, true);
        if (feedback) m_textures.UnbindTargetCopies();
    }
    void DrawPrimitiveUP(Primitive type, uint32_t primitives, const void* vertices,
                         uint32_t stride) override {
        if (m_pipeline->DrawLeavesTargetsAloneUP(type, primitives, vertices, stride,
                                                 Multisampled(), m_textures.StageTexels()))
            return;
        m_textures.SettleForDraw();
        if (m_textures.DrawsIntoBackBuffer()) BackBufferWritten();
        UseDepth();
        bool feedback = m_textures.SamplesATarget();
        if (feedback) m_textures.BindTargetCopies();
        m_pipeline->SetDrawContext(m_textures.StageTexels(), Multisampled(),
                                   m_textures.StageTextureName(), !feedback);
        if (m_pipeline->DrawPrimitiveUP(type, primitives, vertices, stride))
            m_textures.TargetsWritten();
        m_pipeline->SetDrawContext(nullptr, true);
        if (feedback) m_textures.UnbindTargetCopies();
    }
    void SetLight(uint32_t index, const Light& light) override {
        m_pipeline->SetLight(index, light);
    }
    void LightEnable(uint32_t index, bool on) override { m_pipeline->LightEnable(index, on); }
    void SetMaterial(const Material& material) override { m_pipeline->SetMaterial(material); }

    // ---- Shader programs (host/gfx/gl_program.cpp) ----

    uint32_t CreateProgram(const ProgramDesc& desc, ProgramInfo* info) override {
        LetHeldDrawsGo();
        MakeCurrent();
        return m_pipeline->Programs().Create(desc, info);
    }
    void ReleaseProgram(uint32_t program) override {
        LetHeldDrawsGo();
        MakeCurrent();
        m_pipeline->Programs().Release(program);
    }
    void SetProgram(uint32_t program) override {
        LetHeldDrawsGo();
        m_pipeline->Programs().Select(program);
    }
    void SetProgramFloats(uint32_t first, const float* values, uint32_t count) override {
        LetHeldDrawsGo();
        m_pipeline->Programs().SetFloats(first, values, count);
    }
    void SetProgramInts(uint32_t first, const int32_t* values, uint32_t count) override {
        LetHeldDrawsGo();
        m_pipeline->Programs().SetInts(first, values, count);
    }

    // ---- Textures, surfaces and render targets (host/gfx/gl_texture.cpp) ----

    uint32_t CreateTexture(const TextureDesc& desc) override {
        LetHeldDrawsGo();
        MakeCurrent();
        return m_textures.CreateTexture(desc, m_caps);
    }
    void ReleaseTexture(uint32_t texture) override {
        LetHeldDrawsGo();
        MakeCurrent();
        m_textures.ReleaseTexture(texture);
        m_pipeline->SetStageTextured(m_textures.StageHasTexture(0));
        RefitViewport();
    }
    bool WriteTexture(uint32_t texture, int32_t level, int32_t x, int32_t y, int32_t width,
                      int32_t height, const void* pixels, int32_t pitch) override {
        LetHeldDrawsGo();
        MakeCurrent();
        m_textures.TextureWritten(texture, true);
        return m_textures.WriteTexture(texture, level, x, y, width, height, pixels, pitch);
    }
    uint32_t TextureSurface(uint32_t texture) override { return m_textures.TextureSurface(texture); }
    uint32_t CreateRenderSurface(int32_t width, int32_t height, int32_t multisample) override {
        LetHeldDrawsGo();
        MakeCurrent();
        return m_textures.CreateSurface(width, height, multisample, false);
    }
    uint32_t CreateDepthSurface(int32_t width, int32_t height, int32_t multisample) override {
        LetHeldDrawsGo();
        MakeCurrent();
        return m_textures.CreateSurface(width, height, multisample, true);
    }
    void ReleaseSurface(uint32_t surface) override {
        LetHeldDrawsGo();
        MakeCurrent();
        m_textures.ReleaseSurface(surface);
        m_pendingClears.erase(surface);
        RefitViewport();
    }
    uint32_t BackBufferSurface() const override { return m_textures.BackBufferSurface(); }
    uint32_t BackBufferDepth() const override { return m_textures.BackBufferDepth(); }
    bool SetRenderTarget(int32_t slot, uint32_t surface) override {
        LetHeldDrawsGo();
        MakeCurrent();
        if (!m_textures.SetRenderTarget(slot, surface, m_caps.maxRenderTargets)) return false;
        if (slot == 0) {
            m_viewport = Viewport{};
            m_textures.TargetSize(&m_viewport.width, &m_viewport.height);
            ApplyViewport();
        }
        return true;
    }
    uint32_t GetRenderTarget(int32_t slot) const override { return m_textures.GetRenderTarget(slot); }
    bool SetDepthStencil(uint32_t surface) override {
        LetHeldDrawsGo();
        MakeCurrent();
        return m_textures.SetDepthStencil(surface);
    }
    uint32_t GetDepthStencil() const override { return m_textures.GetDepthStencil(); }
    bool CopySurfaceToTexture(uint32_t surface, uint32_t texture) override {
        LetHeldDrawsGo();
        MakeCurrent();
        if (surface == m_textures.BackBufferSurface()) {
            TouchBackBuffer();
            Resolve();
        }
        m_textures.TextureWritten(texture);
        return m_textures.CopySurfaceToTexture(surface, texture);
    }
    bool ReadSurface(uint32_t surface, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint8_t* out) override {
        LetHeldDrawsGo();
        if (surface == m_textures.BackBufferSurface())
            return ReadBackBuffer(x, y, width, height, out);
        MakeCurrent();
        return m_textures.ReadSurface(surface, x, y, width, height, out);
    }
    bool CopySurfaceRect(uint32_t source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                         uint32_t dest, int32_t dx, int32_t dy) override {
        LetHeldDrawsGo();
        MakeCurrent();
        m_textures.SurfaceWritten(dest);
        return m_textures.CopySurfaceRect(source, sx, sy, width, height, dest, dx, dy);
    }
    void SetTexture(int32_t stage, uint32_t texture) override {
        MakeCurrent();
        m_textures.SetTexture(stage, texture);
        if (stage == 0) m_pipeline->SetStageTextured(m_textures.StageHasTexture(0));
    }
    bool TextureFill(uint32_t texture, uint32_t* argb) const override {
        return m_textures.TextureFill(texture, argb);
    }
    // OpenGL manages residency itself.
    void PreloadTexture(uint32_t texture) override {}
    void SetTexturePriority(uint32_t texture, uint32_t priority) override {}

private:
    // A clear of a depth-stencil surface not made yet: its buffers (GL_DEPTH_BUFFER_BIT,
    // GL_STENCIL_BUFFER_BIT), its rectangle in GL's window coordinates inside the surface,
    // and its values.
    struct PendingClear {
        GLbitfield mask = 0;
        GLint box[4] = {};
        float z = 1.0f;
        GLint stencil = 0;
    };

    // Whether clearing `next` makes `earlier` unobservable: the same buffers or more, over
    // the same rectangle or more.
    static bool Covers(const PendingClear& next, const PendingClear& earlier) {
        const GLint* a = next.box;
        const GLint* b = earlier.box;
        bool inside = b[2] == 0 || b[3] == 0 ||
                      (a[0] <= b[0] && a[1] <= b[1] && a[0] + a[2] >= b[0] + b[2] &&
                       a[1] + a[3] >= b[1] + b[3]);
        return (next.mask & earlier.mask) == earlier.mask && inside;
    }

    // Makes the waiting clear of depth surface `depth`, if any: in the current targets when
    // they draw over all of it (no change of framebuffer), else in one that holds it alone.
    void ClearPending(uint32_t depth) {
        auto it = m_pendingClears.find(depth);
        if (it == m_pendingClears.end()) return;
        PendingClear clear = it->second;
        m_pendingClears.erase(it);
        if (clear.box[2] == 0 || clear.box[3] == 0) return;
        auto stencil = static_cast<uint32_t>(clear.stencil);
        if (m_textures.DrawAreaIsAllOf(depth)) {
            ClearBound(clear.mask, 0, clear.z, stencil, clear.box);
            return;
        }
        if (!m_textures.BindDepthOnly(depth)) return;
        ClearBound(clear.mask, 0, clear.z, stencil, clear.box);
        m_textures.EndDepthOnly();
    }

    // Before a draw: a draw that tests depth or stencil sees its surface's waiting clear.
    void UseDepth() {
        if (!m_pendingClears.empty() && m_pipeline->UsesDepthOrStencil())
            ClearPending(m_textures.DrawDepth());
    }

    // Whether the window's framebuffer has the colour, alpha, depth and stencil bits of a
    // D24S8 back buffer, single-sampled.
    bool WindowFormatFits() {
        if (m_context.window == nullptr) return false;
        GLint current = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &current);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint red = 0, alpha = 0, depth = 0, stencil = 0, samples = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT,
                                              GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT,
                                              GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
        glGetIntegerv(GL_SAMPLES, &samples);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(current));
        bool ok = glGetError() == GL_NO_ERROR;
        return ok && red == 8 && alpha == 8 && depth == 24 && stencil == 8 && samples <= 1;
    }

    // Whether a back buffer of `desc` can be the window's framebuffer as it is now.
    bool WindowFits(const BackBufferDesc& desc) const {
        if (!m_windowFormat || desc.multisample > 1 || desc.depth != DepthFormat::D24S8)
            return false;
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(m_context.window, &width, &height);
        return width == desc.width && height == desc.height;
    }

    // The window changed size under the back buffer: from now on the back buffer is a
    // framebuffer of our own (shown scaled) holding what the window's held, until a back
    // buffer is made that fits the window again.
    void LeaveWindow() {
        GlTarget target;
        if (!MakeTarget(m_backBuffer, &target)) return;
        TouchBackBuffer();
        ClearPending(m_textures.BackBufferDepth()); // made on the window's, as it was meant
        m_textures.BindDrawTarget();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, m_backBuffer.width, m_backBuffer.height, 0, 0,
                          m_backBuffer.width, m_backBuffer.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        m_target = target;
        m_onWindow = false;
        m_textures.SetBackBuffer(m_target.framebuffer, m_backBuffer.width, m_backBuffer.height);
        ApplyViewport();
    }

    // Rectangles from the caller have the top-left origin. The back buffer keeps GL's rows
    // (bottom first) and is flipped; off-screen targets keep the top row first.
    GLint FlipY(int32_t y, int32_t height) const {
        if (!m_textures.DrawsIntoBackBuffer()) return y;
        return m_backBuffer.height - y - height;
    }

    // A released surface may have been the target: the viewport follows the one now bound.
    void RefitViewport() {
        int32_t width = 0, height = 0;
        m_textures.TargetSize(&width, &height);
        if (m_viewport.x + m_viewport.width <= width && m_viewport.y + m_viewport.height <= height) {
            m_pipeline->SetFlipY(!m_textures.DrawsIntoBackBuffer());
            return;
        }
        m_viewport = Viewport{};
        m_viewport.width = width;
        m_viewport.height = height;
        ApplyViewport();
    }

    // The viewport of the current target; the pipeline learns it (in GL's rows, and gives
    // it to GL before the next draw) and whether the target keeps its top row first (every
    // target change ends here).
    void ApplyViewport() {
        m_pipeline->SetViewport(m_viewport.x, FlipY(m_viewport.y, m_viewport.height),
                                m_viewport.width, m_viewport.height);
        glDepthRange(m_viewport.minZ, m_viewport.maxZ);
        m_pipeline->SetFlipY(!m_textures.DrawsIntoBackBuffer());
    }

    // Draws what the pipeline holds (see GlPipeline::ReleaseHeldDraws), in this device's
    // context: before anything but a draw or a state that held draws keep.
    void LetHeldDrawsGo() {
        if (!m_pipeline->HoldsDraws()) return;
        MakeCurrent();
        m_pipeline->ReleaseHeldDraws();
    }

    void MakeCurrent() {
        if (m_context.sdlContext != nullptr)
            SDL_GL_MakeCurrent(m_context.window, m_context.sdlContext);
        else
            eglMakeCurrent(m_context.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE,
                           m_context.eglContext);
    }

    // What the back buffer is to hold, made in GL before anything else reads or changes it:
    // the waiting picture of ShowScaledImage, drawn as the pass it stands for would have
    // drawn it, or the waiting colour clear.
    void TouchBackBuffer() {
        if (m_image.waiting) {
            Settle();
        } else if (m_backFill.waiting) {
            MakeBackFill();
        }
    }
    // Before a draw or a clear of part of the back buffer: after what waits, and then the
    // back buffer no longer holds one colour.
    void BackBufferWritten() {
        TouchBackBuffer();
        m_backFill = BackFill{};
    }
    bool Multisampled() const {
        return m_textures.TargetsMultisampled(m_backBuffer.multisample > 1);
    }
    bool BackBufferAlone() const {
        if (!m_textures.DrawsIntoBackBuffer()) return false;
        for (int32_t slot = 1; slot < kRenderTargetSlots; ++slot)
            if (m_textures.GetRenderTarget(slot) != 0) return false;
        return true;
    }
    void Settle() {
        m_image.waiting = false;
        const int32_t width = m_image.width, height = m_image.height;
        if (m_image.texture == 0 || m_image.textureWidth != width ||
            m_image.textureHeight != height) {
            if (m_image.texture != 0) m_textures.ReleaseTexture(m_image.texture);
            TextureDesc desc;
            desc.width = width;
            desc.height = height;
            m_image.texture = m_textures.CreateTexture(desc, m_caps);
            m_image.textureWidth = m_image.texture != 0 ? width : 0;
            m_image.textureHeight = m_image.texture != 0 ? height : 0;
            if (m_image.texture == 0) return;
        }
        const void* pixels = m_imagePixels.data();
        int32_t pitch = width * 4;
        if (m_image.inWindow != nullptr) {
            // Still the window's surface of that picture (the window was not remade since).
            SDL_Surface* window = WindowSurface();
            if (window == nullptr || window->pixels != m_image.inWindow) return;
            pixels = m_image.inWindow;
            pitch = window->pitch;
        }
        m_textures.WriteTexture(m_image.texture, 0, 0, 0, width, height, pixels, pitch);
        m_textures.StretchToBackBuffer(m_textures.TextureSurface(m_image.texture));
    }
    void MakeBackFill() {
        m_backFill.waiting = false;
        const GLint box[4] = {0, 0, m_backBuffer.width, m_backBuffer.height};
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_target.framebuffer);
        ClearBound(GL_COLOR_BUFFER_BIT, m_backFill.argb, 1.0f, 0, box);
        m_textures.BindDrawTarget();
    }

    // Level 0 of a plain texture, where it can be read: its one colour after a whole clear,
    // or its kept pixels (read back and kept first when GL alone has them).
    struct Pixels {
        const uint32_t* at = nullptr; // null: `fill` all over
        uint32_t fill = 0;
    };
    bool TexturePixels(uint32_t texture, int32_t width, int32_t height, Pixels* out) {
        if (m_textures.TextureFill(texture, &out->fill)) return true;
        const PixelWords* kept = m_textures.ReadAndKeep(texture);
        if (kept == nullptr || kept->size() != static_cast<size_t>(width) * height) return false;
        out->at = kept->data();
        return true;
    }

    // Shows the waiting picture through the window's own surface (SDL's, an X shared-memory
    // image on X11): each pixel of the image read back written as its block. False,
    // with nothing shown, when the window's surface is not one of 32-bit words of red, green
    // and blue of the back buffer's size; the picture then goes through GL.
    bool PresentImage() {
        if constexpr (SDL_BYTEORDER != SDL_LIL_ENDIAN) return false; // BGRA bytes as words
        SDL_Surface* out = SDL_GetWindowSurface(m_context.window);
        if (!HoldsWords(out)) {
            m_imageOnCpu = false; // this window's surface never will be
            return false;
        }
        if (out->w != m_backBuffer.width || out->h != m_backBuffer.height) return false;
        const int32_t width = m_image.width, height = m_image.height;
        if (m_image.inWindow != nullptr) {
            // Read into this very surface already (a surface made anew lost it: GL shows
            // the picture then).
            if (out->pixels != m_image.inWindow) return false;
        } else {
            if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
            ScaleImage(m_imagePixels.data(), width, height, out->w / width, out->h / height,
                       static_cast<uint8_t*>(out->pixels), out->pitch);
            if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
        }
        if (SDL_UpdateWindowSurface(m_context.window) != 0) return false;
        m_image.waiting = false;
        return true;
    }

    // The window's own surface when a picture can be read straight into it: a window of the
    // back buffer's size whose surface is 32-bit words of red, green and blue (as the
    // present wants) that need no lock; null otherwise.
    SDL_Surface* WindowSurface() {
        if constexpr (SDL_BYTEORDER != SDL_LIL_ENDIAN) return nullptr;
        if (!m_onWindow || m_context.window == nullptr) return nullptr;
        SDL_Surface* out = SDL_GetWindowSurface(m_context.window);
        if (!HoldsWords(out) || out->pixels == nullptr || SDL_MUSTLOCK(out) ||
            out->pitch % 4 != 0 || out->w != m_backBuffer.width || out->h != m_backBuffer.height)
            return nullptr;
        return out;
    }
    // Whether a window surface is one of 32-bit words of red, green and blue, as the present
    // writes them.
    static bool HoldsWords(const SDL_Surface* out) {
        return out != nullptr && out->format->BytesPerPixel == 4 &&
               out->format->Rmask == 0xFF0000u && out->format->Gmask == 0xFF00u &&
               out->format->Bmask == 0xFFu;
    }

    // The framebuffer that holds the finished single-sample image.
    GLuint Resolve() {
        if (m_target.resolveFramebuffer == 0) return m_target.framebuffer;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_target.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_target.resolveFramebuffer);
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, m_backBuffer.width, m_backBuffer.height, 0, 0,
                          m_backBuffer.width, m_backBuffer.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        m_textures.BindDrawTarget();
        return m_target.resolveFramebuffer;
    }

    GlContext m_context;
    GlTarget m_target;      // all zero while the back buffer is the window's framebuffer
    bool m_windowFormat = false; // the window's framebuffer has the back buffer's format
    bool m_onWindow = false;     // the back buffer is the window's framebuffer
    BackBufferDesc m_backBuffer;
    PresentDesc m_present;
    Viewport m_viewport;
    Caps m_caps;
    GLuint m_vertexArray = 0;
    std::unordered_map<uint32_t, PendingClear> m_pendingClears; // by depth surface
    // ShowScaledImage's picture, waiting for the present while nothing else has touched the
    // back buffer: its pixels (m_imagePixels) and a texture of ours that takes them when the
    // back buffer needs them in GL.
    struct ScaledImage {
        int32_t width = 0, height = 0;
        bool waiting = false;
        // The window surface's pixels that hold the picture (read straight into them); null
        // when m_imagePixels hold it.
        void* inWindow = nullptr;
        uint32_t texture = 0;
        int32_t textureWidth = 0, textureHeight = 0;
    };
    ScaledImage m_image;
    PixelWords m_imagePixels;
    // CopyImageToTarget's result (the target's kept pixels before it, once swapped).
    PixelWords m_copyPixels;
    // A software rasterizer: such pictures shown by the CPU in its window, or without one
    // held until something reads or draws the back buffer.
    bool m_imageOnCpu = false;
    // Blending worked out by the CPU gives llvmpipe's pixels: such pictures, and copies of
    // one texture over another (CopyImageToTarget, with or without a window), are blended by
    // it.
    bool m_blendOnCpu = false;
    // The back buffer's colour all over, when the last thing that wrote it was a colour clear
    // of all of it (since the last present); `waiting` while that clear is not made yet.
    struct BackFill {
        bool known = false;
        uint32_t argb = 0;
        bool waiting = false;
    };
    BackFill m_backFill;
    std::unique_ptr<GlPipeline> m_pipeline;
    GlTextures m_textures;
};

} // namespace

std::unique_ptr<Device> CreateGlDevice(const CreateDesc& desc, std::string* error) {
    std::string ignored;
    if (error == nullptr) error = &ignored;
    if (desc.backBuffer.width < 1 || desc.backBuffer.height < 1) {
        *error = "OpenGL: the back buffer needs a size of at least 1 x 1";
        return nullptr;
    }
    // Mesa's shader cache skips compiling a source it has seen before, and a skipped
    // compile reports no warnings: a game shader that warns would fail on the first run
    // only. Compiling every time keeps the result the same from run to run.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    GlContext context;
    SDL_Window* window = static_cast<SDL_Window*>(desc.window);
    bool made;
    if (window != nullptr) {
        made = CreateSdlContext(window, &context, error); // the display chose the threads
    } else {
        RasterizerThreads threads(desc.backBuffer.width, desc.backBuffer.height);
        made = CreateEglContext(&context, error);
    }
    if (!made) return nullptr;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        *error = "OpenGL: version 3.3 or later is needed, the context has " + GlText(GL_VERSION);
        DestroyContext(context);
        return nullptr;
    }
    GlTarget target;
    if (!MakeTarget(desc.backBuffer, &target)) {
        *error = "OpenGL: cannot make the back buffer";
        DestroyContext(context);
        return nullptr;
    }
    auto pipeline = std::make_unique<GlPipeline>();
    if (!pipeline->Create(error)) {
        pipeline->Destroy();
        DeleteTarget(target);
        DestroyContext(context);
        return nullptr;
    }
    return std::make_unique<GlDevice>(context, target, desc, std::move(pipeline));
}

} // namespace gfx
