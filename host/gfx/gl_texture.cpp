// Keeps textures, surfaces and render targets under integer handles and turns them into GL
// textures, renderbuffers and framebuffers. Changing a target slot or the depth surface goes
// through ApplyTargets, which rebuilds the off-screen framebuffer or falls back to the device's
// own. Whole clears and pixels made by the CPU may wait in the texture's record, counted by
// m_waiting, until Settle hands them to GL; this has to happen before GL draws with, samples or
// copies that texture. Helpers that borrow framebuffers for blits or clears finish with
// BindDrawTarget, so that drawing goes on where it was. A texture that is both sampled and drawn
// into is sampled through a per-stage copy.
#define GL_GLEXT_PROTOTYPES 1
#include "host/gfx/gl_texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gfx {
namespace {

// Uploads go through a texture unit that no sampler stage uses, so that the textures
// bound for drawing stay as they are.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + 15;

// Scope guard for uploads: the constructor notes the active unit and what the upload unit had
// bound, and the destructor puts both back. Code inside the scope can bind a 2D texture without
// disturbing the drawing stages.
struct Upload {
    GLint unit = 0, binding = 0;
    Upload() {
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glActiveTexture(kUploadUnit);
        // GL reports the binding of the active unit, so this query has to follow the switch to the
        // upload unit.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    }
    ~Upload() {
        // The binding goes back while the upload unit is still active; after the next line it
        // would land on a drawing stage's unit.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding));
        glActiveTexture(static_cast<GLenum>(unit));
    }
};

// 32-bit textures ask for the unsized GL_RGBA with their pixels as BGRA bytes: the driver then
// keeps them in that byte order (Mesa does; the sized GL_RGBA8 it keeps as RGBA whatever the
// pixels), so uploads, read-backs and copies of our BGRA pixels move bytes without turning
// each pixel round. Eight bits a channel either way.
constexpr GLint kColourFormat = GL_RGBA;

// GL_COMPRESSED_RGBA leaves the choice of compression to the driver, which does the compressing
// from plain BGRA pixels. That is why PixelType and BytesPerPixel treat Compressed like an
// ordinary 32-bit texture.
GLenum InternalFormat(TextureFormat format) {
    switch (format) {
    case TextureFormat::BGRA4:
        return GL_RGBA4;
    case TextureFormat::Compressed:
        return GL_COMPRESSED_RGBA;
    default:
        return kColourFormat;
    }
}

// With GL_BGRA, the _REV type puts blue in the lowest four bits and alpha in the highest: 0xF00F
// is opaque blue.
GLenum PixelType(TextureFormat format) {
    return format == TextureFormat::BGRA4 ? GL_UNSIGNED_SHORT_4_4_4_4_REV : GL_UNSIGNED_BYTE;
}

int32_t BytesPerPixel(TextureFormat format) {
    return format == TextureFormat::BGRA4 ? 2 : 4;
}

// Halves and rounds down for each level, but never below 1, as GL expects of a mip chain: a width
// of 5 gives 5, 2, 1, 1.
int32_t LevelSize(int32_t size, int32_t level) {
    int32_t s = size >> level;
    return s < 1 ? 1 : s;
}

// Blits and clears obey the scissor box: it is switched off around them.
struct NoScissor {
    // Member initialisers run before the constructor's body, so this reads the scissor state
    // before it is switched off.
    GLboolean on = glIsEnabled(GL_SCISSOR_TEST);
    NoScissor() { glDisable(GL_SCISSOR_TEST); }
    ~NoScissor() {
        if (on) glEnable(GL_SCISSOR_TEST);
    }
};

} // namespace

// The first copy framebuffer serves as the read side of blits and the second as the draw side.
// SetBackBuffer comes last because it ends in ApplyTargets, which binds a framebuffer.
void GlTextures::Create(GLuint backFramebuffer, int32_t width, int32_t height) {
    glGenFramebuffers(1, &m_targetFramebuffer);
    glGenFramebuffers(2, m_copyFramebuffers);
    glGenFramebuffers(1, &m_depthFramebuffer);
    SetBackBuffer(backFramebuffer, width, height);
}

void GlTextures::Destroy() {
    for (auto& [handle, texture] : m_textures)
        glDeleteTextures(1, &texture.name);
    for (auto& [handle, surface] : m_surfaces)
        glDeleteRenderbuffers(1, &surface.renderbuffer);
    m_textures.clear();
    m_surfaces.clear();
    for (uint32_t& stage : m_stages)
        stage = 0;
    for (StageCopy& copy : m_stageCopies) {
        // GL ignores the name 0 when deleting, so a stage that never needed a copy takes no
        // special case.
        glDeleteTextures(1, &copy.name);
        copy = StageCopy{};
    }
    m_feedback = false;
    glDeleteFramebuffers(1, &m_targetFramebuffer);
    glDeleteFramebuffers(2, m_copyFramebuffers);
    glDeleteFramebuffers(1, &m_depthFramebuffer);
    m_depthFramebuffer = 0;
    m_targetFramebuffer = 0;
    m_copyFramebuffers[0] = m_copyFramebuffers[1] = 0;
}

// Puts the targets back to their starting state: back buffer in slot 0, nothing in the others, and
// the back buffer's own depth. Off-screen targets bound before the call are dropped, though their
// surfaces live on.
void GlTextures::SetBackBuffer(GLuint backFramebuffer, int32_t width, int32_t height) {
    m_back = backFramebuffer;
    m_backWidth = width;
    m_backHeight = height;
    m_targets[0] = kBackColour;
    m_targets[1] = m_targets[2] = m_targets[3] = 0;
    m_depth = kBackDepth;
    ApplyTargets();
}

// Returns 0 when the size is out of range or GL refuses the storage; 0 stands for no texture
// wherever handles are used.
uint32_t GlTextures::CreateTexture(const TextureDesc& desc, const Caps& caps) {
    if (desc.width < 1 || desc.height < 1 || desc.levels < 1 || desc.width > caps.maxTextureWidth ||
        desc.height > caps.maxTextureHeight)
        return 0;
    Upload upload;
    Texture t;
    t.width = desc.width;
    t.height = desc.height;
    t.levels = desc.levels;
    t.format = desc.format;
    glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Empties GL's error queue, so that the check after the allocation reports nothing older than
    // this texture.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Null pixels reserve storage without filling it; the contents are undefined until something
    // is written. A 256x64 texture of three levels gets 256x64, 128x32 and 64x16.
    for (int32_t level = 0; level < desc.levels; ++level)
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(InternalFormat(desc.format)),
                     LevelSize(desc.width, level), LevelSize(desc.height, level), 0, GL_BGRA,
                     PixelType(desc.format), nullptr);
    // Filtering and wrapping come from the sampler objects of the drawing pipeline, bound
    // to the stages' units; the texture keeps only its level range.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, desc.levels - 1);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &t.name);
        return 0;
    }
    // Alphas are recorded for these textures alone. For the others the bit vectors stay empty, and
    // WriteTexture uses that to tell that there is nothing to record.
    if (desc.levels == 1 && desc.format == TextureFormat::BGRA8) {
        t.alphas.Size(desc.width, desc.height);
    }
    uint32_t handle = m_nextTexture++;
    m_textures[handle] = std::move(t);
    return handle;
}

// The texture's surface goes first: ReleaseSurface takes it off the targets and reapplies them
// while the texture still exists, so AttachColour never looks up an erased texture.
void GlTextures::ReleaseTexture(uint32_t texture) {
    auto it = m_textures.find(texture);
    if (it == m_textures.end()) return;
    if (it->second.surface != 0) ReleaseSurface(it->second.surface);
    // Pixels or a clear still waiting are dropped with the texture. The count has to follow, or
    // the quick exits that test m_waiting for 0 would never be taken again.
    if (it->second.waiting) --m_waiting;
    glDeleteTextures(1, &it->second.name); // GL unbinds it from every unit
    m_textures.erase(it);
    for (uint32_t& stage : m_stages)
        if (stage == texture) stage = 0;
    UpdateFeedback();
}

// Writes a rectangle that must lie wholly inside the level; nothing is clipped, and a rectangle
// reaching over the edge is refused before anything changes.
bool GlTextures::WriteTexture(uint32_t texture, int32_t level, int32_t x, int32_t y, int32_t width,
                              int32_t height, const void* pixels, int32_t pitch) {
    auto it = m_textures.find(texture);
    if (it == m_textures.end() || pixels == nullptr || level < 0 || level >= it->second.levels)
        return false;
    Texture& t = it->second;
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > LevelSize(t.width, level) ||
        y + height > LevelSize(t.height, level))
        return false;
    // A waiting clear or waiting pixels are sent first, so that this rectangle lands on top of
    // them and not underneath. Passing true keeps the alpha record, because Take below updates
    // just the texels written.
    Forget(t, true);
    SendLevel(t, level, x, y, width, height, pixels, pitch);
    if (glGetError() != GL_NO_ERROR) {
        // After a failed upload it is unknown which texels changed, so the alpha record of the
        // whole texture is given up.
        t.alphas.Forget();
        return false;
    }
    if (level == 0 && !t.alphas.opaque.empty())
        t.alphas.Take(x, y, width, height, static_cast<const uint8_t*>(pixels), pitch);
    return true;
}

// Hands pixels to GL without touching the texture's bookkeeping, which is left to the callers,
// WriteTexture and Settle.
void GlTextures::SendLevel(const Texture& t, int32_t level, int32_t x, int32_t y, int32_t width,
                           int32_t height, const void* pixels, int32_t pitch) {
    int32_t bpp = BytesPerPixel(t.format);
    Upload upload;
    glBindTexture(GL_TEXTURE_2D, t.name);
    // GL assumes rows that start on four-byte boundaries, which would misread 16-bit rows of odd
    // width. The default of 4 is put back at the end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto* rows = static_cast<const uint8_t*>(pixels);
    // GL counts the row length in pixels, so a pitch has to be a whole number of them: 512 bytes
    // at 4 per pixel is a row length of 128. A pitch of 7 bytes at 2 per pixel cannot be
    // expressed, and the rows go one by one.
    if (pitch % bpp == 0) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / bpp);
        glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, GL_BGRA, PixelType(t.format),
                        rows);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        for (int32_t row = 0; row < height; ++row)
            glTexSubImage2D(GL_TEXTURE_2D, level, x, y + row, width, 1, GL_BGRA,
                            PixelType(t.format), rows + static_cast<size_t>(row) * pitch);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// The surface is made on first request and the same handle is returned from then on, until
// ReleaseSurface clears the link. It holds no storage of its own: it stands for level 0 of the
// texture.
uint32_t GlTextures::TextureSurface(uint32_t texture) {
    auto it = m_textures.find(texture);
    if (it == m_textures.end()) return 0;
    if (it->second.surface == 0) {
        uint32_t handle = m_nextSurface++;
        Surface s;
        s.texture = texture;
        s.width = it->second.width;
        s.height = it->second.height;
        m_surfaces[handle] = s;
        it->second.surface = handle;
    }
    return it->second.surface;
}

// Makes a surface with its own renderbuffer, for colour or for depth and stencil. A multisample of
// 0 or 1 gives plain storage. Returns 0 on a bad size or when GL reports an error, with the
// renderbuffer deleted again.
uint32_t GlTextures::CreateSurface(int32_t width, int32_t height, int32_t multisample, bool depth) {
    if (width < 1 || height < 1) return 0;
    Surface s;
    s.depth = depth;
    s.width = width;
    s.height = height;
    s.multisampled = multisample > 1;
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenRenderbuffers(1, &s.renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s.renderbuffer);
    GLenum format = depth ? GL_DEPTH24_STENCIL8 : GL_RGBA8;
    if (multisample > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, multisample, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteRenderbuffers(1, &s.renderbuffer);
        return 0;
    }
    uint32_t handle = m_nextSurface++;
    m_surfaces[handle] = s;
    return handle;
}

// A surface still bound as a target is taken off first: colour slots return to the back
// buffer (slot 0) or to none, the depth-stencil to the back buffer's.
void GlTextures::ReleaseSurface(uint32_t surface) {
    auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end()) return;
    bool bound = m_depth == surface;
    // For an off-screen target this amounts to no depth at all, since ApplyTargets attaches a
    // depth surface only when it finds the handle in m_surfaces.
    if (bound) m_depth = kBackDepth;
    for (int32_t slot = 0; slot < kRenderTargetSlots; ++slot)
        if (m_targets[slot] == surface) {
            m_targets[slot] = slot == 0 ? kBackColour : 0;
            bound = true;
        }
    // Clearing the texture's link lets TextureSurface make a new surface later instead of
    // returning a dead handle.
    if (it->second.texture != 0) {
        auto texture = m_textures.find(it->second.texture);
        if (texture != m_textures.end()) texture->second.surface = 0;
    }
    glDeleteRenderbuffers(1, &it->second.renderbuffer);
    m_surfaces.erase(it);
    // The targets are applied after the erase, when no slot names the released surface any more.
    if (bound) ApplyTargets();
}

// On failure the outputs stay untouched, which TargetSize relies on to fill in the back buffer's
// size itself.
bool GlTextures::SurfaceSize(uint32_t surface, int32_t* width, int32_t* height) const {
    if (surface == kBackColour || surface == kBackDepth) {
        *width = m_backWidth;
        *height = m_backHeight;
        return true;
    }
    auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end()) return false;
    *width = it->second.width;
    *height = it->second.height;
    return true;
}

void GlTextures::TargetSize(int32_t* width, int32_t* height) const {
    if (!SurfaceSize(m_targets[0], width, height)) {
        *width = m_backWidth;
        *height = m_backHeight;
    }
}

// Points one attachment at a surface, whether it is backed by a texture or by a renderbuffer, and
// takes off the other kind first. A handle that is not in m_surfaces, 0 included, empties the
// attachment; the copying code uses that to detach when it is done.
void GlTextures::AttachColour(GLenum target, GLenum attachment, uint32_t surface) {
    auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end()) {
        glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, 0, 0);
    } else if (it->second.texture != 0) {
        glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D,
                               m_textures.at(it->second.texture).name, 0);
    } else {
        glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, 0, 0);
        glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, it->second.renderbuffer);
    }
}

// The back buffer in slot 0 draws into the device's own framebuffer (with its own
// depth); any other surface draws into the off-screen framebuffer with the slots'
// surfaces and the depth-stencil surface when it is one of ours.
bool GlTextures::ApplyTargets() {
    // Whether a stage samples a target depends on the slots, so it is worked out anew before
    // either path returns.
    UpdateFeedback();
    if (m_targets[0] == kBackColour) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_back);
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_targetFramebuffer);
    GLenum buffers[kRenderTargetSlots];
    for (int32_t slot = 0; slot < kRenderTargetSlots; ++slot) {
        AttachColour(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + slot, m_targets[slot]);
        // Empty slots get GL_NONE so that the shader output for them is discarded.
        buffers[slot] = m_targets[slot] != 0 ? GL_COLOR_ATTACHMENT0 + slot : GL_NONE;
    }
    // The back buffer's depth belongs to the device's framebuffer and is not in m_surfaces, so
    // kBackDepth leads to renderbuffer 0, which detaches.
    auto depth = m_surfaces.find(m_depth);
    GLuint renderbuffer = depth != m_surfaces.end() ? depth->second.renderbuffer : 0;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffer);
    glDrawBuffers(kRenderTargetSlots, buffers);
    // False tells the setters that GL cannot draw with this combination of surfaces, and they then
    // undo their change.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Either the whole change takes effect or none of it: the new surface is tried in its slot, and if
// the framebuffer is incomplete the old one is put back and applied again.
bool GlTextures::SetRenderTarget(int32_t slot, uint32_t surface, int32_t maxSlots) {
    if (slot < 0 || slot >= maxSlots || slot >= kRenderTargetSlots) return false;
    // Slot 0 can never be emptied, while 0 in slots 1 and up means unused. The back buffer's depth
    // is refused as colour in any slot.
    if (surface == 0 ? slot == 0 : surface == kBackDepth) return false;
    if (surface > kBackDepth) {
        auto it = m_surfaces.find(surface);
        if (it == m_surfaces.end() || it->second.depth) return false;
    }
    uint32_t old = m_targets[slot];
    m_targets[slot] = surface;
    if (ApplyTargets()) return true;
    m_targets[slot] = old;
    ApplyTargets();
    return false;
}

uint32_t GlTextures::GetRenderTarget(int32_t slot) const {
    return slot >= 0 && slot < kRenderTargetSlots ? m_targets[slot] : 0;
}

// Accepts 0 for no depth, the back buffer's depth, or a depth surface. While the back buffer is in
// slot 0, ApplyTargets succeeds without looking at the depth; a depth surface that does not fit
// shows up later, when an off-screen surface goes into slot 0.
bool GlTextures::SetDepthStencil(uint32_t surface) {
    if (surface != 0 && surface != kBackDepth) {
        auto it = m_surfaces.find(surface);
        if (it == m_surfaces.end() || !it->second.depth) return false;
    }
    uint32_t old = m_depth;
    m_depth = surface;
    if (ApplyTargets()) return true;
    m_depth = old;
    ApplyTargets();
    return false;
}

// The back buffer keeps its rows bottom first: copied from it, the image is turned over.
bool GlTextures::CopySurfaceToTexture(uint32_t surface, uint32_t texture) {
    auto destination = m_textures.find(texture);
    int32_t width = 0, height = 0;
    if (destination == m_textures.end() || surface == kBackDepth ||
        !SurfaceSize(surface, &width, &height))
        return false;
    // SurfaceSize has already found the handle, so at() cannot throw here.
    if (surface != kBackColour && m_surfaces.at(surface).depth) return false;
    // The blit reads what GL holds, so the source has to be up to date. The destination is settled
    // too, or its waiting clear or pixels would later be sent over the copied image.
    SettleSurface(surface);
    Settle(destination->second);
    const Texture& t = destination->second;
    NoScissor noScissor;
    if (surface == kBackColour) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_back);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_copyFramebuffers[0]);
        AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, surface);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copyFramebuffers[1]);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
    bool flip = surface == kBackColour;
    // Swapping the destination's top and bottom mirrors the image: with 480 rows, source row 0
    // lands in row 479. When the sizes differ the blit also scales, hence the linear filter.
    glBlitFramebuffer(0, 0, width, height, 0, flip ? t.height : 0, t.width, flip ? 0 : t.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    if (surface != kBackColour) AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0);
    BindDrawTarget();
    return glGetError() == GL_NO_ERROR;
}

// Off-screen surfaces only (the device reads the back buffer itself). A multisampled
// surface is resolved into a plain one first.
bool GlTextures::ReadSurface(uint32_t surface, int32_t x, int32_t y, int32_t width, int32_t height,
                             uint8_t* out, int32_t pitch) {
    auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end() || it->second.depth || width < 1 || height < 1 || x < 0 || y < 0 ||
        x + width > it->second.width || y + height > it->second.height)
        return false;
    // A pitch of 0 means rows packed without gaps. Any other pitch must hold a full row and be a
    // multiple of 4, because GL's pack row length counts pixels.
    if (pitch == 0) pitch = width * 4;
    if (pitch < width * 4 || pitch % 4 != 0) return false;
    // Kept pixels match what the texture holds or is about to hold, so they are copied straight
    // from memory with no wait for GL. In a texture 64 wide, the second row of a read at x 5, y 2
    // starts at word 3 * 64 + 5 = 197.
    if (const Texture* t = SurfaceTexture(surface); t != nullptr && !t->kept.empty()) {
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(out + static_cast<size_t>(row) * pitch,
                        t->kept.data() + static_cast<size_t>(y + row) * t->width + x,
                        static_cast<size_t>(width) * 4);
        return true;
    }
    SettleSurface(surface);
    NoScissor noScissor;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_copyFramebuffers[0]);
    AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, surface);
    GLint samples = 0;
    GLuint resolved = 0;
    if (it->second.renderbuffer != 0) {
        glBindRenderbuffer(GL_RENDERBUFFER, it->second.renderbuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    }
    // glReadPixels cannot read a multisampled framebuffer, so the samples are resolved into a
    // temporary renderbuffer. The blit covers the same rectangle on both sides, since a resolve
    // may not scale.
    if (samples > 1) {
        glGenRenderbuffers(1, &resolved);
        glBindRenderbuffer(GL_RENDERBUFFER, resolved);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, it->second.width, it->second.height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copyFramebuffers[1]);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolved);
        glBlitFramebuffer(0, 0, it->second.width, it->second.height, 0, 0, it->second.width,
                          it->second.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // From here the read goes to the resolved copy instead of the surface itself.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_copyFramebuffers[1]);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (pitch != width * 4) glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, out);
    if (pitch != width * 4) glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    AttachColour(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0);
    if (resolved != 0) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copyFramebuffers[1]);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &resolved);
    }
    BindDrawTarget();
    return glGetError() == GL_NO_ERROR;
}

// Returns null for anything without a texture behind it: handles up to kBackDepth, unknown handles
// and surfaces with their own renderbuffer. Callers can therefore pass whatever a target slot
// holds.
GlTextures::Texture* GlTextures::SurfaceTexture(uint32_t surface) {
    if (surface <= kBackDepth) return nullptr;
    auto it = m_surfaces.find(surface);
    if (it == m_surfaces.end() || it->second.texture == 0) return nullptr;
    auto texture = m_textures.find(it->second.texture);
    return texture != m_textures.end() ? &texture->second : nullptr;
}

// Shares the lookup above, which changes nothing, so casting const away is harmless.
const GlTextures::Texture* GlTextures::SurfaceTexture(uint32_t surface) const {
    return const_cast<GlTextures*>(this)->SurfaceTexture(surface);
}

bool GlTextures::TextureFill(uint32_t texture, uint32_t* argb) const {
    auto it = m_textures.find(texture);
    if (it == m_textures.end() || !it->second.filled) return false;
    *argb = it->second.fill;
    return true;
}

// True when slot 0 is the sole target and its texture is known to be this one colour throughout.
// Any write that goes through Forget ends that knowledge.
bool GlTextures::TargetHoldsFill(uint32_t argb) const {
    for (int32_t slot = 1; slot < kRenderTargetSlots; ++slot)
        if (m_targets[slot] != 0) return false;
    const Texture* t = SurfaceTexture(m_targets[0]);
    return t != nullptr && t->filled && t->fill == argb;
}

// Only 32-bit textures of one level take a fill: a 16-bit texture keeps four bits of each
// channel, and a level other than 0 would be sampled unlike it. With several targets bound
// the fills are simply forgotten.
bool GlTextures::TargetsCleared(uint32_t argb, bool whole) {
    // A clear of all of a target replaces every pixel: what waits for GL is not sent.
    for (uint32_t surface : m_targets) {
        // This has to come before TargetsWritten, whose Forget would otherwise settle the texture
        // and send pixels that the clear is about to replace.
        Texture* t = whole ? SurfaceTexture(surface) : nullptr;
        if (t != nullptr && t->waiting) {
            t->waiting = false;
            --m_waiting;
        }
    }
    TargetsWritten();
    if (!whole) return false;
    for (int32_t slot = 1; slot < kRenderTargetSlots; ++slot)
        if (m_targets[slot] != 0) return false;
    Texture* t = SurfaceTexture(m_targets[0]);
    if (t == nullptr || t->levels != 1 || t->format != TextureFormat::BGRA8) return false;
    t->filled = true;
    t->fill = argb;
    // The clear itself waits like pixels worked out by the CPU (see ReplacePixels).
    t->waiting = true;
    // The texture cannot be counted twice: TargetsWritten has just left it not waiting. It has
    // also emptied kept, which is how Settle will know that a clear is due and not an upload.
    // Returning true says that the clear is recorded and still to be made.
    ++m_waiting;
    return true;
}

void GlTextures::TargetsWritten() {
    for (uint32_t surface : m_targets)
        if (Texture* t = SurfaceTexture(surface)) Forget(*t);
}

void GlTextures::TextureWritten(uint32_t texture, bool upload) {
    auto it = m_textures.find(texture);
    if (it != m_textures.end()) Forget(it->second, upload);
}

void GlTextures::SurfaceWritten(uint32_t surface) {
    if (Texture* t = SurfaceTexture(surface)) Forget(*t);
}

// Drops what is known about the texture's contents before they change. Settle must run first: with
// kept already empty, it would take waiting pixels for a waiting clear. The alpha record survives
// an upload, which can update it texel by texel.
void GlTextures::Forget(Texture& t, bool upload) {
    Settle(t);
    t.filled = false;
    t.kept.clear();
    if (!upload) t.alphas.Forget();
}

// One bit per texel in each of two maps, with each row starting on a new 64-bit word: a width of
// 100 takes (100 + 63) / 64 = 2 words a row, so ten rows take 20. All bits zero means nothing is
// known of any texel.
void TexelAlphas::Size(int32_t w, int32_t h) {
    width = w;
    height = h;
    const size_t words = static_cast<size_t>((w + 63) / 64) * h;
    opaque.assign(words, 0);
    clear.assign(words, 0);
    anyOpaque = anyClear = false;
}

// Records the alphas of a rectangle, which must lie inside the sized area since nothing here
// checks it. A texel at column 70 is bit 6 of word 1 in its row.
void TexelAlphas::Take(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* rows,
                       int32_t pitch) {
    const size_t words = static_cast<size_t>((width + 63) / 64);
    for (int32_t row = 0; row < h; ++row) {
        const uint8_t* pixel = rows + static_cast<size_t>(row) * pitch;
        uint64_t* opaqueLine = opaque.data() + words * static_cast<size_t>(y + row);
        uint64_t* clearLine = clear.data() + words * static_cast<size_t>(y + row);
        for (int32_t col = 0; col < w; ++col, pixel += 4) {
            const int32_t at = x + col;
            const uint64_t bit = uint64_t{1} << (at % 64);
            const uint8_t alpha = pixel[3]; // BGRA bytes: alpha last
            // Both bits are cleared first, so that an overwritten texel does not keep its old
            // state. An alpha between 0 and 255 then leaves both at zero.
            opaqueLine[at / 64] &= ~bit;
            clearLine[at / 64] &= ~bit;
            if (alpha == 0xFF) {
                opaqueLine[at / 64] |= bit;
                // The flags are raised here but not lowered when bits go away, so true means that
                // bits may be set, while false means that none are.
                anyOpaque = true;
            } else if (alpha == 0) {
                clearLine[at / 64] |= bit;
                anyClear = true;
            }
        }
    }
}

// A map whose flag is down holds only zeros already and is not filled again. The size stays, so
// later uploads can be recorded.
void TexelAlphas::Forget() {
    if (anyOpaque) std::fill(opaque.begin(), opaque.end(), 0);
    if (anyClear) std::fill(clear.begin(), clear.end(), 0);
    anyOpaque = anyClear = false;
}

// Tells whether each texel of a rectangle has its bit set; both corners are included. A rectangle
// that is reversed or reaches outside the texture gives false, the same answer as for unknown
// texels.
bool TexelAlphas::AllSet(const std::vector<uint64_t>& bits, int32_t x0, int32_t y0, int32_t x1,
                         int32_t y1) const {
    if (x0 < 0 || y0 < 0 || x1 >= width || y1 >= height || x0 > x1 || y0 > y1) return false;
    const size_t words = static_cast<size_t>((width + 63) / 64);
    for (int32_t row = y0; row <= y1; ++row) {
        const uint64_t* line = bits.data() + words * static_cast<size_t>(row);
        for (int32_t word = x0 / 64; word <= x1 / 64; ++word) {
            uint64_t mask = ~uint64_t{0};
            // The first and last words of a row are cut to the rectangle. For columns 70 to 130,
            // word 1 keeps bits 6 to 63 and word 2 keeps bits 0 to 2.
            if (word == x0 / 64) mask &= ~uint64_t{0} << (x0 % 64);
            // A last column at bit 63 needs no cut, and the test avoids a shift by 64, which is
            // undefined for a 64-bit value.
            if (word == x1 / 64 && x1 % 64 != 63) mask &= (uint64_t{1} << (x1 % 64 + 1)) - 1;
            if ((line[word] & mask) != mask) return false;
        }
    }
    return true;
}

// Carries out what waits for this texture: an upload if it has kept pixels, otherwise a clear to
// its fill colour. The kept pixels and the fill stay recorded afterwards, as they now describe
// what GL holds.
void GlTextures::Settle(Texture& t) {
    if (!t.waiting) return;
    t.waiting = false;
    --m_waiting;
    if (!t.kept.empty()) {
        SendLevel(t, 0, 0, 0, t.width, t.height, t.kept.data(), t.width * 4);
        return;
    }
    // A whole clear: made now, with every colour written.
    NoScissor noScissor;
    GLboolean mask[4];
    // glClear obeys the colour mask, so a channel masked off for drawing would keep its old
    // values. The mask is saved here and put back after the clear.
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copyFramebuffers[1]);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
    // The fill is packed as ARGB with alpha on top: 0x80FF0000 becomes red 1.0, green and blue 0,
    // and alpha 128 / 255, about 0.5.
    glClearColor(((t.fill >> 16) & 0xFF) / 255.0f, ((t.fill >> 8) & 0xFF) / 255.0f,
                 (t.fill & 0xFF) / 255.0f, ((t.fill >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    BindDrawTarget();
}

void GlTextures::SettleSurface(uint32_t surface) {
    if (m_waiting == 0) return;
    if (Texture* t = SurfaceTexture(surface)) Settle(*t);
}

// Brings the targets up to date, since a draw may cover just part of them or blend with them, and
// the stage textures, since it samples them. BindTargetCopies blits straight from GL's texture
// without settling, so it relies on this having run first.
void GlTextures::SettleForDraw() {
    if (m_waiting == 0) return;
    for (uint32_t surface : m_targets)
        SettleSurface(surface);
    for (uint32_t texture : m_stages) {
        auto it = texture != 0 ? m_textures.find(texture) : m_textures.end();
        if (it != m_textures.end()) Settle(it->second);
    }
}

// Takes over a complete image without calling GL. The size must be exactly width times height
// words, in a 32-bit texture of one level. Anything that waited before is superseded, because the
// whole texture is replaced.
bool GlTextures::ReplacePixels(uint32_t texture, PixelWords* pixels) {
    auto it = m_textures.find(texture);
    if (it == m_textures.end() || it->second.levels != 1 ||
        it->second.format != TextureFormat::BGRA8 ||
        pixels->size() != static_cast<size_t>(it->second.width) * it->second.height)
        return false;
    Texture& t = it->second;
    t.filled = false;
    t.alphas.Forget();
    // A swap avoids copying the image; the caller gets back the texture's previous storage, with
    // whatever it held.
    t.kept.swap(*pixels);
    // A texture that already waits is in the count; adding it again would keep m_waiting from
    // returning to 0.
    if (!t.waiting) ++m_waiting;
    t.waiting = true;
    return true;
}

const PixelWords* GlTextures::KeptPixels(uint32_t texture) const {
    auto it = m_textures.find(texture);
    return it != m_textures.end() && !it->second.kept.empty() ? &it->second.kept : nullptr;
}

// Returns the texture's pixels in memory, reading them from GL if no copy is kept. The copy is not
// marked as waiting, since GL holds the same pixels, and it lasts until Forget clears it. A failed
// read returns null and leaves the texture without a copy.
const PixelWords* GlTextures::ReadAndKeep(uint32_t texture) {
    auto it = m_textures.find(texture);
    if (it == m_textures.end()) return nullptr;
    Texture& t = it->second;
    if (t.levels != 1 || t.format != TextureFormat::BGRA8) return nullptr;
    if (!t.kept.empty()) return &t.kept;
    m_spare.resize(static_cast<size_t>(t.width) * t.height);
    if (!ReadSurface(TextureSurface(texture), 0, 0, t.width, t.height,
                     reinterpret_cast<uint8_t*>(m_spare.data())))
        return nullptr;
    t.kept.swap(m_spare); // m_spare keeps the storage the texture had, empty
    return &t.kept;
}

// Tests for the kind of texture that ReplacePixels accepts, at an exact size.
bool GlTextures::PlainTexture(uint32_t texture, int32_t width, int32_t height) const {
    auto it = m_textures.find(texture);
    return it != m_textures.end() && it->second.levels == 1 &&
           it->second.format == TextureFormat::BGRA8 && it->second.width == width &&
           it->second.height == height;
}

uint32_t GlTextures::TargetTexture() const {
    for (int32_t slot = 1; slot < kRenderTargetSlots; ++slot)
        if (m_targets[slot] != 0) return 0;
    const Texture* t = SurfaceTexture(m_targets[0]);
    // A texture found through slot 0 proves that its surface is in m_surfaces, so at() cannot
    // throw.
    return t != nullptr ? m_surfaces.at(m_targets[0]).texture : 0;
}

// An unknown handle counts as none and unbinds the stage. Unit 0 is left active, and feedback is
// worked out again because the stage may now sample a target.
void GlTextures::SetTexture(int32_t stage, uint32_t texture) {
    if (stage < 0 || stage >= kTextureStages) return;
    auto it = m_textures.find(texture);
    m_stages[stage] = it != m_textures.end() ? texture : 0;
    glActiveTexture(GL_TEXTURE0 + stage);
    glBindTexture(GL_TEXTURE_2D, it != m_textures.end() ? it->second.name : 0);
    glActiveTexture(GL_TEXTURE0);
    UpdateFeedback();
}

bool GlTextures::TargetsMultisampled(bool backMultisampled) const {
    for (uint32_t target : m_targets) {
        if (target == kBackColour && backMultisampled) return true;
        auto it = m_surfaces.find(target);
        if (it != m_surfaces.end() && it->second.multisampled) return true;
    }
    return false;
}

bool GlTextures::IsTarget(uint32_t surface) const {
    for (uint32_t target : m_targets)
        if (target != 0 && target == surface) return true;
    return false;
}

// GL leaves the result undefined when a draw samples the texture it writes to, so this notes
// whether any stage does. It runs whenever targets or stages change, which lets StageTexels just
// test the flag.
void GlTextures::UpdateFeedback() {
    m_feedback = false;
    if (m_targets[0] == kBackColour && m_targets[1] == 0 && m_targets[2] == 0 && m_targets[3] == 0)
        return;
    for (uint32_t texture : m_stages) {
        auto it = texture != 0 ? m_textures.find(texture) : m_textures.end();
        if (it != m_textures.end() && it->second.surface != 0 && IsTarget(it->second.surface))
            m_feedback = true;
    }
}

// For each stage whose texture is also a target, copies level 0 into the stage's own texture and
// binds that instead. m_stages keeps the original handle, which is how UnbindTargetCopies finds
// its way back.
void GlTextures::BindTargetCopies() {
    NoScissor noScissor;
    for (int32_t stage = 0; stage < kTextureStages; ++stage) {
        auto it = m_stages[stage] != 0 ? m_textures.find(m_stages[stage]) : m_textures.end();
        if (it == m_textures.end() || it->second.surface == 0 || !IsTarget(it->second.surface))
            continue;
        const Texture& t = it->second;
        StageCopy& copy = m_stageCopies[stage];
        // The copy is kept between draws and gets new storage only when the size differs; the GL
        // name stays the same.
        if (copy.name == 0 || copy.width != t.width || copy.height != t.height) {
            Upload upload;
            if (copy.name == 0) glGenTextures(1, &copy.name);
            glBindTexture(GL_TEXTURE_2D, copy.name);
            glTexImage2D(GL_TEXTURE_2D, 0, kColourFormat, t.width, t.height, 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, nullptr);
            // The copy has one level; without this limit a mipmapping filter would find it
            // incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            copy.width = t.width;
            copy.height = t.height;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_copyFramebuffers[0]);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copyFramebuffers[1]);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy.name,
                               0);
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glActiveTexture(GL_TEXTURE0 + stage);
        glBindTexture(GL_TEXTURE_2D, copy.name);
    }
    glActiveTexture(GL_TEXTURE0);
    BindDrawTarget();
}

// Repeats the test of BindTargetCopies to find the same stages, so targets and stages must not
// change between the two calls, or a copy could stay bound.
void GlTextures::UnbindTargetCopies() {
    for (int32_t stage = 0; stage < kTextureStages; ++stage) {
        auto it = m_stages[stage] != 0 ? m_textures.find(m_stages[stage]) : m_textures.end();
        if (it == m_textures.end() || it->second.surface == 0 || !IsTarget(it->second.surface))
            continue;
        glActiveTexture(GL_TEXTURE0 + stage);
        glBindTexture(GL_TEXTURE_2D, it->second.name);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Gives the alpha record of stage 0's texture, or null when nothing is known. With feedback the
// answer is null as well, because the texture's texels may be changing under the draw.
const TexelAlphas* GlTextures::StageTexels() const {
    if (m_feedback) return nullptr;
    auto it = m_textures.find(m_stages[0]);
    if (it == m_textures.end() || !it->second.alphas.Known()) return nullptr;
    return &it->second.alphas;
}

bool GlTextures::StageHasTexture(int32_t stage) const {
    return stage >= 0 && stage < kTextureStages && m_stages[stage] != 0;
}

GLuint GlTextures::StageTextureName() const {
    auto it = m_textures.find(m_stages[0]);
    return it != m_textures.end() ? it->second.name : 0;
}

GLuint GlTextures::DrawFramebuffer() const {
    return m_targets[0] == kBackColour ? m_back : m_targetFramebuffer;
}

// Binding is enough: attachments and draw buffers are kept inside the framebuffer object, so
// ApplyTargets need not run again. GL_FRAMEBUFFER sets both the read and the draw side.
void GlTextures::BindDrawTarget() const {
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
}

// Gives the depth that draws really use, which may differ from m_depth: the back buffer brings its
// own, and an off-screen target set with kBackDepth has none.
uint32_t GlTextures::DrawDepth() const {
    if (m_targets[0] == kBackColour) return kBackDepth;
    return m_surfaces.count(m_depth) != 0 ? m_depth : 0;
}

// True when depth is the one in use and each bound colour target has its exact size. GL limits
// drawing to the area that all attachments share, so a 256x256 target with a 512x512 depth surface
// would leave part of the depth out of reach.
bool GlTextures::DrawAreaIsAllOf(uint32_t depth) const {
    int32_t width = 0, height = 0;
    if (depth == 0 || depth != DrawDepth() || !SurfaceSize(depth, &width, &height)) return false;
    if (m_targets[0] == kBackColour) return true; // the back buffer draws alone, its size
    for (uint32_t target : m_targets) {
        int32_t w = 0, h = 0;
        if (target != 0 && (!SurfaceSize(target, &w, &h) || w != width || h != height))
            return false;
    }
    return true;
}

bool GlTextures::BindDepthOnly(uint32_t depth) {
    if (depth == kBackDepth) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_back);
        return true;
    }
    auto it = m_surfaces.find(depth);
    if (it == m_surfaces.end() || !it->second.depth) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, m_depthFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              it->second.renderbuffer);
    // This framebuffer has no colour attachment, and some GL versions call it incomplete unless
    // the draw and read buffers are set to none.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    return true;
}

// Detaching matters because GL keeps a deleted renderbuffer alive while a framebuffer that is not
// bound still holds it. After the back buffer's depth was bound there is nothing to detach, and
// the call does no harm.
void GlTextures::EndDepthOnly() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_depthFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    BindDrawTarget();
}

} // namespace gfx
