// The OpenGL back end's textures, surfaces and render targets. Internal to host/gfx:
// included only by the GL back end's files; the context must be current for every call.
//
// Rows: textures and off-screen surfaces keep the image's top row first (row 0 at GL's
// y = 0), so what is drawn into them must be flipped vertically by the drawing pipeline;
// the back buffer keeps GL's own order (bottom row first). `DrawsIntoBackBuffer` tells
// which of the two the current targets are.
#pragma once

#include "host/gfx/gfx.h"

#include <GL/glcorearb.h>

#include <cstdint>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gfx {

// An allocator whose new elements are left unset: a resize of pixels that are about to be
// written over all of them does not clear them first.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
// 32-bit pixels (0xAARRGGBB words, the top row first).
using PixelWords = std::vector<uint32_t, UnsetAllocator<uint32_t>>;

// Which texels of a texture's only level are known opaque (alpha 255) and which known clear
// (alpha 0), one bit a texel in each of two maps, rows of whole 64-bit words. Only texels
// whose pixels came in through an upload count; a texture of more levels, or of another
// format, has none.
struct TexelAlphas {
    int32_t width = 0, height = 0;
    std::vector<uint64_t> opaque, clear;
    bool anyOpaque = false, anyClear = false; // some bit of the map is set
    // Sizes both maps for a texture of width x height texels, none known.
    void Size(int32_t w, int32_t h);
    // Marks the texels of a rectangle from 0xAARRGGBB words, `pitch` bytes a row.
    void Take(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* rows, int32_t pitch);
    // Nothing known any more.
    void Forget();
    bool Known() const { return anyOpaque || anyClear; }
    // Whether every texel of columns x0..x1 and rows y0..y1 (inclusive, inside) is opaque,
    // or clear.
    bool AllOpaque(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        return anyOpaque && AllSet(opaque, x0, y0, x1, y1);
    }
    bool AllClear(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        return anyClear && AllSet(clear, x0, y0, x1, y1);
    }

  private:
    bool AllSet(const std::vector<uint64_t>& bits, int32_t x0, int32_t y0, int32_t x1,
                int32_t y1) const;
};

class GlTextures {
  public:
    // Makes the framebuffers of its own; `backFramebuffer` is the device's back buffer.
    void Create(GLuint backFramebuffer, int32_t width, int32_t height);
    void Destroy();
    // A new back buffer: every target returns to it.
    void SetBackBuffer(GLuint backFramebuffer, int32_t width, int32_t height);

    uint32_t CreateTexture(const TextureDesc& desc, const Caps& caps);
    void ReleaseTexture(uint32_t texture);
    bool WriteTexture(uint32_t texture, int32_t level, int32_t x, int32_t y, int32_t width,
                      int32_t height, const void* pixels, int32_t pitch);
    uint32_t TextureSurface(uint32_t texture);
    uint32_t CreateSurface(int32_t width, int32_t height, int32_t multisample, bool depth);
    void ReleaseSurface(uint32_t surface);
    uint32_t BackBufferSurface() const { return kBackColour; }
    uint32_t BackBufferDepth() const { return kBackDepth; }
    bool SetRenderTarget(int32_t slot, uint32_t surface, int32_t maxSlots);
    uint32_t GetRenderTarget(int32_t slot) const;
    bool SetDepthStencil(uint32_t surface);
    uint32_t GetDepthStencil() const { return m_depth; }
    bool CopySurfaceToTexture(uint32_t surface, uint32_t texture);
    // Rows `pitch` bytes apart in `out` (a multiple of 4; 0: width * 4, the rows packed).
    bool ReadSurface(uint32_t surface, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint8_t* out, int32_t pitch = 0);
    // Unscaled copy between two off-screen colour surfaces (gl_texture_copy.cpp).
    bool CopySurfaceRect(uint32_t source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                         uint32_t dest, int32_t dx, int32_t dy);
    // Colour surface `surface` over the whole back buffer, scaled, each back-buffer pixel
    // taking the surface pixel under its centre (gl_texture_copy.cpp).
    bool StretchToBackBuffer(uint32_t surface);
    void SetTexture(int32_t stage, uint32_t texture);
    // Fills: a texture of 32-bit pixels and one level whose last write was a clear of all of
    // it holds that clear's colour (ARGB) all over. `TargetsCleared` follows a colour clear
    // of the current targets (`whole`: it covered all of slot 0's surface); the others
    // follow every other write: a draw into the current targets, an upload into a texture,
    // a copy into a texture or a surface.
    bool TextureFill(uint32_t texture, uint32_t* argb) const;
    // Whether slot 0 alone is bound and is a texture that holds `argb` all over.
    bool TargetHoldsFill(uint32_t argb) const;
    // True when the clear waits (a fill was set): GL is to make it only when it next reads
    // the texture or writes part of it, as with ReplacePixels.
    bool TargetsCleared(uint32_t argb, bool whole);
    void TargetsWritten();
    // `upload`: the write is WriteTexture's, which keeps what is known of its texels' alpha
    // up to date itself.
    void TextureWritten(uint32_t texture, bool upload = false);
    void SurfaceWritten(uint32_t surface);
    // Kept pixels: level 0 of a 32-bit texture of one level as the CPU last worked it out or
    // read it back (0xAARRGGBB words, the top row first), while nothing has written the
    // texture since; every write above forgets them. Null when none are kept.
    const PixelWords* KeptPixels(uint32_t texture) const;
    // The kept pixels of such a texture, read back from GL and kept first when none are;
    // null for any other texture or when GL cannot read it.
    const PixelWords* ReadAndKeep(uint32_t texture);
    // Pixels worked out by the CPU for all of such a texture, in place of what it held: kept,
    // and given to GL only when GL next reads the texture or writes part of it (a draw that
    // samples it or draws into it, a clear of part of it, an upload of part of it, a copy
    // from or into it, a stretch of it). A whole clear before that drops them unsent. False
    // for any other texture or size (nothing changes). The pixels are taken over: `pixels`
    // gets the vector the texture kept before.
    bool ReplacePixels(uint32_t texture, PixelWords* pixels);
    // Before a draw: the pixels waiting for GL of the current targets and of every texture
    // a stage samples are sent.
    void SettleForDraw();
    // Whether `texture` is a 32-bit texture of one level of `width` x `height` texels.
    bool PlainTexture(uint32_t texture, int32_t width, int32_t height) const;
    // The texture whose level 0 is bound to slot 0 with no other slot bound; 0 otherwise.
    uint32_t TargetTexture() const;
    // What is known of the alpha of the texels of the texture stage 0 samples, while a draw
    // reads that texture as uploaded (it is no current target); null when nothing is.
    const TexelAlphas* StageTexels() const;
    // Whether sampler stage `stage` has a texture bound (a released texture leaves it).
    bool StageHasTexture(int32_t stage) const;
    // The GL texture bound to stage 0 (0: none).
    GLuint StageTextureName() const;
    // Whether a stage samples a texture that is also a current colour target: a draw would
    // read the pixels it writes, which GL leaves undefined.
    bool SamplesATarget() const { return m_feedback; }
    // Around such a draw: each of those stages reads a copy of its texture taken now (what
    // was drawn before the draw), then its own texture again.
    void BindTargetCopies();
    void UnbindTargetCopies();

    // The framebuffer that drawing goes into now, and whether it is the back buffer.
    GLuint DrawFramebuffer() const;
    bool DrawsIntoBackBuffer() const { return m_targets[0] == kBackColour; }
    // Whether a current colour target keeps several samples a pixel (`backMultisampled`:
    // the back buffer does).
    bool TargetsMultisampled(bool backMultisampled) const;
    // The size of the surface bound to slot 0, in pixels.
    void TargetSize(int32_t* width, int32_t* height) const;
    // Binds the current draw framebuffer again (after a call that bound another).
    void BindDrawTarget() const;
    // The depth-stencil surface that draws into the current targets use: the back
    // buffer's own while the back buffer is in slot 0, else the bound one when it is one
    // of ours; 0 for none.
    uint32_t DrawDepth() const;
    // Whether the current targets draw over the whole of depth surface `depth` and no
    // more: one target (or the back buffer) of the same size.
    bool DrawAreaIsAllOf(uint32_t depth) const;
    // Binds a framebuffer that holds depth surface `depth` alone (for the back buffer's,
    // the back buffer); EndDepthOnly lets it go and binds the current targets again.
    // False for an unknown surface.
    bool BindDepthOnly(uint32_t depth);
    void EndDepthOnly();

  private:
    static constexpr uint32_t kBackColour = 1, kBackDepth = 2;
    struct Texture {
        GLuint name = 0;
        int32_t width = 0, height = 0, levels = 1;
        TextureFormat format = TextureFormat::BGRA8;
        uint32_t surface = 0; // its level-0 surface, once asked for
        bool filled = false;  // see TextureFill
        uint32_t fill = 0;
        PixelWords kept; // see KeptPixels; empty when none are kept
        TexelAlphas alphas; // see StageTexels; every write but an upload forgets them
        // GL has not got the kept pixels (ReplacePixels), or the fill's clear, yet.
        bool waiting = false;
    };
    // A write: the fill and the kept pixels no longer say what the texture holds. Pixels
    // still waiting go to GL first (the write may cover part of the texture only).
    // What is known of the texels' alpha is forgotten too, except for an upload (see
    // TextureWritten).
    void Forget(Texture& t, bool upload = false);
    // Sends a texture's waiting pixels to GL.
    void Settle(Texture& t);
    void SettleSurface(uint32_t surface);
    void SendLevel(const Texture& t, int32_t level, int32_t x, int32_t y, int32_t width,
                   int32_t height, const void* pixels, int32_t pitch);
    struct Surface {
        uint32_t texture = 0;    // level 0 of this texture, or 0
        GLuint renderbuffer = 0; // a surface of its own
        bool depth = false;
        int32_t width = 0, height = 0;
        bool multisampled = false;
    };
    // A copy of a sampled target for one stage, kept for the next draw that needs one.
    struct StageCopy {
        GLuint name = 0;
        int32_t width = 0, height = 0;
    };
    bool SurfaceSize(uint32_t surface, int32_t* width, int32_t* height) const;
    // The texture whose level 0 is colour surface `surface`; null for any other surface.
    Texture* SurfaceTexture(uint32_t surface);
    const Texture* SurfaceTexture(uint32_t surface) const;
    bool IsTarget(uint32_t surface) const;
    void UpdateFeedback();
    void AttachColour(GLenum target, GLenum attachment, uint32_t surface);
    bool ApplyTargets();

    GLuint m_back = 0;
    int32_t m_backWidth = 1, m_backHeight = 1;
    GLuint m_targetFramebuffer = 0; // off-screen targets
    GLuint m_copyFramebuffers[2] = {};
    GLuint m_depthFramebuffer = 0; // BindDepthOnly's
    std::unordered_map<uint32_t, Texture> m_textures;
    std::unordered_map<uint32_t, Surface> m_surfaces;
    uint32_t m_nextTexture = 1, m_nextSurface = kBackDepth + 1;
    uint32_t m_targets[kRenderTargetSlots] = {kBackColour, 0, 0, 0};
    uint32_t m_depth = kBackDepth;
    uint32_t m_stages[kTextureStages] = {}; // the texture handle of each sampler stage
    bool m_feedback = false;                // see SamplesATarget
    int32_t m_waiting = 0;                  // textures whose pixels wait for GL
    StageCopy m_stageCopies[kTextureStages];
    PixelWords m_spare; // ReadAndKeep's storage, from the kept pixels it replaced
};

} // namespace gfx
