/*
 * Stands in for a graphics device by writing the calls it receives as text lines and drawing
 * nothing. Small maps of textures, surfaces, buffers, programs and vertex layouts sit beside the
 * log, so that handles, sizes and bindings can be checked and a call with bad arguments can be
 * refused. Most methods pass through Record, which appends to the log, while the two draw calls
 * also add an entry with a copy of their vertices to a list that BeginScene empties. The
 * file-level switches are copied into a device as it is constructed, so they have to be set before
 * CreateRecordingDevice is called.
 */
#include "host/gfx/gfx.h"
#include "host/gfx/program_source.h"
#include "host/gfx/recording_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

namespace gfx {
namespace {

// Names of the render states in the log, in the order of RenderState.
const char* const kRenderStateNames[] = {
    "ZEnable",        "FillMode",       "ShadeMode",     "ZWriteEnable",   "AlphaTestEnable",
    "SrcBlend",       "DestBlend",      "CullMode",      "ZFunc",          "AlphaRef",
    "AlphaFunc",      "AlphaBlendEnable", "FogEnable",   "FogColor",       "FogTableMode",
    "FogStart",       "FogEnd",         "RangeFogEnable", "Lighting",      "FogVertexMode",
    "ColorWriteEnable", "StencilEnable", "StencilFail",  "StencilZFail",   "StencilPass",
    "StencilFunc",    "StencilRef",     "StencilMask",   "StencilWriteMask", "Ambient",
};
// SetRenderState indexes the table with the state's numeric value. The check catches a missing or
// extra name but not two names in the wrong order, so a new state needs its name at the matching
// position.
static_assert(std::size(kRenderStateNames) == static_cast<size_t>(RenderState::Count));

// Whether devices made from now on keep their lines, and hash the rows of texture writes.
bool g_keepLog = true;
bool g_hashTextureRows = false;
// Decides whether later devices accept ShowScaledImage and CopyImageToTarget or answer false to
// both.
bool g_takeScaledImages = false;

// A hash of `height` rows of `bytes` bytes, `pitch` apart: equal rows give equal hashes.
// The rows are read eight bytes at a time (every game boot writes its texture pages).
uint32_t RowsHash(const uint8_t* rows, int32_t bytes, int32_t height, int32_t pitch) {
    uint64_t hash = 14695981039346656037u;
    // Folds one word into the running hash. The multiplication carries differences only towards
    // the high bits, so the shift brings them back down where the next word can meet them.
    const auto mix = [&hash](uint64_t word) {
        hash = (hash ^ word) * 1099511628211u;
        hash ^= hash >> 29;
    };
    for (int32_t row = 0; row < height; ++row) {
        // The row number is widened before the multiplication, so the offset is computed at
        // pointer width and not in 32 bits.
        const uint8_t* p = rows + static_cast<ptrdiff_t>(row) * pitch;
        int32_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t word;
            // A row may start at any address, so the word is copied out and not read through a
            // cast pointer.
            std::memcpy(&word, p + i, 8);
            mix(word);
        }
        // Holds the 0 to 7 bytes left after the whole words, with the unused bytes zero. A row
        // whose length is a multiple of eight still mixes one such word, holding no data.
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, static_cast<size_t>(bytes - i));
        // The number of left-over bytes goes into the top byte, so that a short tail differs from
        // a longer one ending in zeros. A row of 12 bytes mixes one whole word, then its last 4
        // bytes with the count 4.
        mix(tail ^ (static_cast<uint64_t>(bytes - i) << 56));
    }
    // Both halves of the 64-bit state take part in the 32-bit result.
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// Keeps every call as a line of text and draws nothing. Read-backs fail (there are no
// pixels); everything else succeeds so the runner's state logic can be followed.
class RecordingDevice final : public Device {
public:
    explicit RecordingDevice(const CreateDesc& desc) : m_backBuffer(desc.backBuffer) {
        m_caps.maxRenderTargets = 4;
        // Sets bits 2, 4 and 8, which makes 0x114.
        m_caps.multisampleLevels = (1u << 2) | (1u << 4) | (1u << 8);
        m_caps.shaders = true;
        m_caps.vendor = "Recording";
        m_caps.renderer = "Recording device";
        m_caps.tableFog = m_caps.vertexFog = true;
        // 268435456 bytes; CreateVertexBuffer refuses anything larger.
        m_caps.maxVertexBufferBytes = 256u << 20;
        m_caps.maxTextureWidth = m_caps.maxTextureHeight = 8192;
        // The viewport starts at the size of the back buffer, as it does for a surface bound later
        // to slot 0.
        m_viewport.width = desc.backBuffer.width;
        m_viewport.height = desc.backBuffer.height;
        Record("Create %d %d %d %d", desc.backBuffer.width, desc.backBuffer.height,
               desc.backBuffer.multisample, desc.backBuffer.depth == DepthFormat::D16 ? 16 : 24);
    }

    const char* Name() const override { return "Recording"; }
    const Caps& GetCaps() const override { return m_caps; }

    bool ResetBackBuffer(const BackBufferDesc& desc) override {
        Record("ResetBackBuffer %d %d %d %d", desc.width, desc.height, desc.multisample,
               desc.depth == DepthFormat::D16 ? 16 : 24);
        // The line is already in the log at this point, but a refused size leaves the back buffer
        // description and the bound targets as they were.
        if (desc.width < 1 || desc.height < 1) return false;
        m_backBuffer = desc;
        // Surfaces bound before the reset are unbound, and slot 0 and the depth binding return to
        // the back buffer. The textures and surfaces themselves stay in their maps.
        m_targets[0] = kBackColour;
        m_targets[1] = m_targets[2] = m_targets[3] = 0;
        m_depth = kBackDepth;
        return true;
    }
    BackBufferDesc GetBackBuffer() const override { return m_backBuffer; }
    void SetPresent(const PresentDesc& desc) override {
        Record("SetPresent %d", desc.waitForVBlank ? 1 : 0);
    }

    bool BeginScene() override {
        Record("BeginScene");
        // Draws() therefore shows what was drawn since the latest BeginScene. EndScene and Present
        // leave the list alone, so it can still be examined after the frame.
        m_draws.clear();
        return true;
    }
    void EndScene() override { Record("EndScene"); }
    bool Present() override {
        Record("Present");
        return true;
    }
    bool ShowScaledImage(uint32_t texture, int32_t width, int32_t height,
                         bool blended) override {
        // Returns before recording, so a refused image leaves no line in the log.
        if (!m_takeScaledImages) return false;
        Record("ShowScaledImage %u %d %d %d", texture, width, height, blended ? 1 : 0);
        return true;
    }
    bool CopyImageToTarget(uint32_t texture, int32_t width, int32_t height, bool blended,
                           uint32_t colourMask) override {
        if (!m_takeScaledImages) return false;
        Record("CopyImageToTarget %u %d %d %d %u", texture, width, height, blended ? 1 : 0,
               colourMask);
        return true;
    }

    void SetViewport(const Viewport& v) override {
        Record("Viewport %d %d %d %d %g %g", v.x, v.y, v.width, v.height, v.minZ, v.maxZ);
        m_viewport = v;
    }
    Viewport GetViewport() const override { return m_viewport; }
    void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
        Record("Clear %u 0x%08X %g %u", flags, argb, z, stencil);
    }

    bool ReadBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height,
                        uint8_t* out) override {
        Record("ReadBackBuffer %d %d %d %d", x, y, width, height);
        // The caller's `out` is left untouched.
        return false;
    }

    // ---- Textures, surfaces and render targets ----
    // Texture writes are logged with the first pixel word, and with a hash of the rows
    // written when the device was made under Recording_HashTextureRows, so tests can see what
    // reached the device. Without the hash no pixel past the first is read.

    uint32_t CreateTexture(const TextureDesc& d) override {
        uint32_t format = static_cast<uint32_t>(d.format);
        // The limits are read from m_caps, so a change made through MutableCaps applies to the
        // next creation. A refused texture uses up no handle.
        if (d.width < 1 || d.height < 1 || d.width > m_caps.maxTextureWidth ||
            d.height > m_caps.maxTextureHeight || d.levels < 1) {
            Record("CreateTexture failed %d %d %d %u", d.width, d.height, d.levels, format);
            return 0;
        }
        // Numbers only count up and are not given out again after a release, so a handle in the
        // log names one texture. Textures, surfaces and the remaining objects are numbered
        // separately, and the same number can occur in each group.
        uint32_t texture = m_nextTexture++;
        m_textures[texture] = d;
        Record("CreateTexture %u %d %d %d %u", texture, d.width, d.height, d.levels, format);
        return texture;
    }
    void ReleaseTexture(uint32_t texture) override {
        Record("ReleaseTexture %u", texture);
        // Surfaces that stand for this texture go with it. Surfaces made on their own carry
        // texture 0, so without the test against 0 a release of handle 0 would erase all of them.
        for (auto it = m_surfaces.begin(); it != m_surfaces.end();)
            it = it->second.texture == texture && texture != 0 ? m_surfaces.erase(it) : ++it;
        m_textures.erase(texture);
    }
    bool WriteTexture(uint32_t texture, int32_t level, int32_t x, int32_t y, int32_t width,
                      int32_t height, const void* pixels, int32_t pitch) override {
        auto it = m_textures.find(texture);
        // Each level halves the size, but never below 1. For a 64 x 16 texture, level 5 is 2 x 1,
        // since 16 >> 5 is 0 and is raised to 1. The rectangle has to lie wholly inside that
        // level.
        bool inside = it != m_textures.end() && level >= 0 && level < it->second.levels &&
                      x >= 0 && y >= 0 && width >= 1 && height >= 1 &&
                      x + width <= std::max(it->second.width >> level, 1) &&
                      y + height <= std::max(it->second.height >> level, 1);
        if (!inside || pixels == nullptr) {
            Record("WriteTexture failed %u %d %d %d %d %d", texture, level, x, y, width, height);
            return false;
        }
        // BGRA4 takes two bytes a pixel; the other formats are counted as four.
        int32_t bytes = width * (it->second.format == TextureFormat::BGRA4 ? 2 : 4);
        uint32_t first = 0;
        const auto* rows = static_cast<const uint8_t*>(pixels);
        // A single BGRA4 pixel has only two bytes, so no more than the row holds is copied and the
        // rest of `first` stays zero.
        std::memcpy(&first, rows, bytes < 4 ? bytes : 4);
        if (m_hashTextureRows)
            Record("WriteTexture %u %d %d %d %d %d first 0x%08X hash 0x%08X", texture, level, x,
                   y, width, height, first, RowsHash(rows, bytes, height, pitch));
        else
            Record("WriteTexture %u %d %d %d %d %d first 0x%08X", texture, level, x, y, width,
                   height, first);
        return true;
    }
    uint32_t TextureSurface(uint32_t texture) override {
        auto it = m_textures.find(texture);
        if (it == m_textures.end()) return 0;
        // A texture has at most one surface: repeated calls find the existing handle and add no
        // line. The search goes through all surfaces, as the map is keyed by surface.
        for (const auto& [handle, surface] : m_surfaces)
            if (surface.texture == texture) return handle;
        uint32_t handle = m_nextSurface++;
        // The size stays 0 here because SurfaceSize takes it from the texture.
        m_surfaces[handle] = Surface{texture, false};
        Record("TextureSurface %u %u", texture, handle);
        return handle;
    }
    uint32_t CreateRenderSurface(int32_t width, int32_t height, int32_t multisample) override {
        return MakeSurface("CreateRenderSurface", width, height, multisample, false);
    }
    uint32_t CreateDepthSurface(int32_t width, int32_t height, int32_t multisample) override {
        return MakeSurface("CreateDepthSurface", width, height, multisample, true);
    }
    void ReleaseSurface(uint32_t surface) override {
        Record("ReleaseSurface %u", surface);
        // The back buffer's two fixed handles have no entry in m_surfaces, so releasing them is
        // only logged.
        if (surface > kBackDepth) m_surfaces.erase(surface);
    }
    uint32_t BackBufferSurface() const override { return kBackColour; }
    uint32_t BackBufferDepth() const override { return kBackDepth; }
    bool SetRenderTarget(int32_t slot, uint32_t surface) override {
        // Slot 0 must have a colour surface, while the other slots can be emptied with 0.
        // IsColour(0) is false, as no surface gets that number.
        bool known = surface == 0 ? slot > 0 : IsColour(surface);
        bool ok = slot >= 0 && slot < m_caps.maxRenderTargets && known;
        Record("SetRenderTarget %d %u%s", slot, surface, ok ? "" : " failed");
        if (!ok) return false;
        m_targets[slot] = surface;
        // Binding slot 0 replaces the viewport with the whole of the new surface, so a caller that
        // wants a smaller one has to set it after the target. The change shows in GetViewport but
        // adds no line of its own.
        if (slot == 0) {
            m_viewport = Viewport{};
            SurfaceSize(surface, &m_viewport.width, &m_viewport.height);
        }
        return true;
    }
    uint32_t GetRenderTarget(int32_t slot) const override {
        return slot >= 0 && slot < kRenderTargetSlots ? m_targets[slot] : 0;
    }
    bool SetDepthStencil(uint32_t surface) override {
        // 0 unbinds the depth surface. The back buffer's depth is not in the map and is tested by
        // its number; for the others, count is asked first because `at` throws on an unknown key.
        bool ok = surface == 0 || surface == kBackDepth ||
                  (m_surfaces.count(surface) != 0 && m_surfaces.at(surface).depth);
        Record("SetDepthStencil %u%s", surface, ok ? "" : " failed");
        if (ok) m_depth = surface;
        return ok;
    }
    uint32_t GetDepthStencil() const override { return m_depth; }
    bool CopySurfaceToTexture(uint32_t surface, uint32_t texture) override {
        // The answer rests on the two handles alone; sizes and formats are not compared and
        // nothing is copied.
        bool ok = IsColour(surface) && m_textures.count(texture) != 0;
        Record("CopySurfaceToTexture %u %u%s", surface, texture, ok ? "" : " failed");
        return ok;
    }
    bool ReadSurface(uint32_t surface, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint8_t* out) override {
        Record("ReadSurface %u %d %d %d %d", surface, x, y, width, height);
        return false;
    }
    bool CopySurfaceRect(uint32_t source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                         uint32_t dest, int32_t dx, int32_t dy) override {
        // Both ends have to be colour surfaces other than the back buffer. The positions are
        // logged and do not affect the result.
        bool ok = IsColour(source) && IsColour(dest) && source != kBackColour &&
                  dest != kBackColour && width > 0 && height > 0;
        Record("CopySurfaceRect %u %d %d %d %d %u %d %d%s", source, sx, sy, width, height, dest,
               dx, dy, ok ? "" : " failed");
        return ok;
    }
    void SetTexture(int32_t stage, uint32_t texture) override {
        Record("SetTexture %d %u", stage, texture);
    }
    void PreloadTexture(uint32_t texture) override { Record("PreloadTexture %u", texture); }
    void SetTexturePriority(uint32_t texture, uint32_t priority) override {
        Record("SetTexturePriority %u %u", texture, priority);
    }

    // ---- Shader programs ----
    // Nothing is compiled: the uniforms are read from the declarations of the sources,
    // and a stage fails when its source is missing or empty, has no main or has an
    // "#error" directive (whose text becomes the log).

    uint32_t CreateProgram(const ProgramDesc& desc, ProgramInfo* info) override {
        // Results are gathered here and handed to `info` only once both stages have passed.
        ProgramInfo made;
        const char* sources[2] = {desc.vertexSource, desc.fragmentSource};
        for (int32_t stage = 0; stage < 2; ++stage) {
            const char* source = sources[stage];
            std::string message;
            bool failed = true;
            // The null and empty test comes first, so the two scans below always get text to read.
            // An "#error" is looked for before main, so a source with both problems reports the
            // directive.
            if (source == nullptr || *source == 0)
                message = "no source";
            else if (ProgramSource_Error(source, &message))
                message = "error: #error " + message;
            else if (!ProgramSource_HasMain(source))
                message = "error: no main function";
            else
                failed = false;
            if (failed) {
                Record("CreateProgram failed %d %s", stage, message.c_str());
                if (info != nullptr) {
                    *info = ProgramInfo{};
                    info->failedStage = stage;
                    info->log = message;
                }
                return 0;
            }
            ProgramSource_Uniforms(source, stage == 0, &made.uniforms);
        }
        // Runs after both stages have added their uniforms, because a register depends on the full
        // merged list, and before the log line that prints the registers.
        Program_AssignRegisters(&made.uniforms);
        made.drawsAsBuiltin = ProgramSource_DrawsAsBuiltin(desc.vertexSource, desc.fragmentSource);
        uint32_t handle = m_nextHandle++;
        m_programs[handle] = static_cast<int32_t>(made.uniforms.size());
        // Each uniform is written as name:register:count and each attribute as @name. A uniform
        // `tint` at register 4 taking 1 register appears as " tint:4:1".
        std::string names;
        for (const ProgramUniform& u : made.uniforms)
            names += " " + u.name + ":" + std::to_string(u.registerIndex) + ":" +
                     std::to_string(u.registerCount);
        for (int32_t i = 0; i < desc.attributeCount; ++i)
            names += std::string(" @") + (desc.attributes[i] != nullptr ? desc.attributes[i] : "");
        Record("CreateProgram %u%s", handle, names.c_str());
        // The move comes last, since the count and the names above are read from `made`.
        if (info != nullptr) *info = std::move(made);
        return handle;
    }
    void ReleaseProgram(uint32_t program) override {
        Record("ReleaseProgram %u", program);
        m_programs.erase(program);
        // Releasing the current program leaves none current.
        if (m_program == program) m_program = 0;
    }
    void SetProgram(uint32_t program) override {
        Record("SetProgram %u", program);
        // An unknown handle selects no program, although the line above shows the number that was
        // asked for.
        m_program = m_programs.count(program) != 0 ? program : 0;
    }
    void SetProgramFloats(uint32_t first, const float* values, uint32_t count) override {
        if (!m_keepLog) return; // the line is all it does
        std::string text = "ProgramFloats " + std::to_string(first) + " " + std::to_string(count);
        char number[32];
        // A register holds four values, so a `count` of 2 reads 8 floats from `values`.
        for (uint32_t i = 0; i < count * 4; ++i) {
            std::snprintf(number, sizeof number, " %g", values[i]);
            text += number;
        }
        Record("%s", text.c_str());
    }
    void SetProgramInts(uint32_t first, const int32_t* values, uint32_t count) override {
        if (!m_keepLog) return; // the line is all it does
        std::string text = "ProgramInts " + std::to_string(first) + " " + std::to_string(count);
        for (uint32_t i = 0; i < count * 4; ++i)
            text += " " + std::to_string(values[i]);
        Record("%s", text.c_str());
    }

    // Null tells the caller that this device keeps no lines, as distinct from an empty log.
    const std::vector<std::string>* Log() const override { return m_keepLog ? &m_log : nullptr; }
    Caps* MutableCaps() override { return &m_caps; }
    const std::vector<RecordedDraw>* Draws() const override { return &m_draws; }

    // ---- Render and sampler state, transforms, vertex layouts and buffers, drawing,
    // lights ----

    void SetRenderState(RenderState state, uint32_t value) override {
        uint32_t i = static_cast<uint32_t>(state);
        // A value beyond the table is logged as "?" and does not read past its end.
        const char* name = i < std::size(kRenderStateNames) ? kRenderStateNames[i] : "?";
        // These two states carry the bits of a float in their integer value. 0x3F800000 is logged
        // as 1, where %u would print 1065353216.
        if (state == RenderState::FogStart || state == RenderState::FogEnd) {
            float f;
            std::memcpy(&f, &value, sizeof f);
            Record("RenderState %s %g", name, f);
        } else if (state == RenderState::FogColor || state == RenderState::Ambient) {
            Record("RenderState %s 0x%08X", name, value);
        } else {
            Record("RenderState %s %u", name, value);
        }
    }
    void SetSamplerState(uint32_t stage, SamplerState kind, uint32_t value) override {
        static const char* const kNames[] = {"MagFilter", "MinFilter", "AddressU", "AddressV"};
        Record("SamplerState %u %s %u", stage, kNames[static_cast<uint32_t>(kind) & 3], value);
    }
    void SetTextureBlending(uint32_t stage, bool modulate) override {
        Record("TextureBlending %u %d", stage, modulate ? 1 : 0);
    }
    void SetTransform(Transform which, const float m[16]) override {
        static const char* const kNames[] = {"View", "Projection", "World"};
        if (!m_keepLog) return; // the line is all it does
        char text[400];
        int n = std::snprintf(text, sizeof text, "Transform %s", kNames[static_cast<int>(which)]);
        // snprintf returns the length it wanted to write, so `n` can pass the size of the buffer.
        // The loop test stops before `sizeof text - n` would wrap to a huge size.
        for (int i = 0; i < 16 && n < static_cast<int>(sizeof text); ++i)
            n += std::snprintf(text + n, sizeof text - n, " %g", m[i]);
        Record("%s", text);
    }

    void SetFVF(uint32_t fvf) override { Record("FVF 0x%X", fvf); }
    uint32_t CreateVertexDeclaration(const VertexElement* elements, int32_t count) override {
        // An empty declaration is allowed and gets a handle; a null array with a positive count is
        // refused without a line.
        if (count < 0 || (count > 0 && elements == nullptr)) return 0;
        uint32_t handle = m_nextHandle++;
        // The elements are copied in full, even where the line below is cut at the size of its
        // buffer.
        m_declarations[handle].assign(elements, elements + count);
        char text[256];
        int n = std::snprintf(text, sizeof text, "CreateVertexDeclaration %u", handle);
        for (int32_t i = 0; i < count && n < static_cast<int>(sizeof text); ++i)
            n += std::snprintf(text + n, sizeof text - n, " %u:%u:%u:%u", elements[i].offset,
                               elements[i].type, elements[i].usage, elements[i].usageIndex);
        Record("%s", text);
        return handle;
    }
    void SetVertexDeclaration(uint32_t declaration) override {
        Record("VertexDeclaration %u", declaration);
    }
    void ReleaseVertexDeclaration(uint32_t declaration) override {
        Record("ReleaseVertexDeclaration %u", declaration);
        m_declarations.erase(declaration);
    }

    uint32_t CreateVertexBuffer(uint32_t bytes, uint32_t usage, Pool pool) override {
        if (bytes == 0 || bytes > m_caps.maxVertexBufferBytes) {
            Record("CreateVertexBuffer failed %u %u %u", bytes, usage,
                   static_cast<uint32_t>(pool));
            return 0;
        }
        uint32_t handle = m_nextHandle++;
        // The bytes start at zero, so a draw from a buffer that was never written yields zeros.
        m_buffers[handle].bytes.assign(bytes, 0);
        Record("CreateVertexBuffer %u %u %u %u", handle, bytes, usage,
               static_cast<uint32_t>(pool));
        return handle;
    }
    void* LockVertexBuffer(uint32_t buffer, uint32_t offset, uint32_t size,
                           uint32_t flags) override {
        Record("Lock %u %u %u %u", buffer, offset, size, flags);
        auto it = m_buffers.find(buffer);
        // A buffer can be locked once at a time; a second lock gets null until Unlock.
        if (it == m_buffers.end() || it->second.locked) return nullptr;
        size_t total = it->second.bytes.size();
        // Comparing with what is left after `offset` avoids a sum that could wrap in 32 bits. In a
        // buffer of 100 bytes, offset 40 with size 60 passes and with size 61 fails. Size 0 passes
        // for any offset up to the end.
        if (offset > total || (size != 0 && size > total - offset)) return nullptr;
        it->second.locked = true;
        // Points into the buffer's own storage, which is not resized after creation, so it holds
        // until the buffer is released.
        return it->second.bytes.data() + offset;
    }
    bool UnlockVertexBuffer(uint32_t buffer) override {
        Record("Unlock %u", buffer);
        auto it = m_buffers.find(buffer);
        // Fails for an unknown buffer and for one that is not locked.
        if (it == m_buffers.end() || !it->second.locked) return false;
        it->second.locked = false;
        return true;
    }
    void ReleaseVertexBuffer(uint32_t buffer) override {
        Record("ReleaseVertexBuffer %u", buffer);
        m_buffers.erase(buffer);
    }
    void SetStreamSource(uint32_t buffer, uint32_t offset, uint32_t stride) override {
        Record("StreamSource %u %u %u", buffer, offset, stride);
        // The handle is kept, not a pointer, so a buffer released in the meantime is simply not
        // found when a draw looks it up.
        m_stream = Stream{buffer, offset, stride};
    }
    // The vertices a draw reads from the stream are kept as far as the buffer holds them.
    void DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitives) override {
        Record("DrawPrimitive %u %u %u", static_cast<uint32_t>(type), startVertex, primitives);
        // The entry is added before the buffer is looked up, so a draw without a usable buffer
        // still counts, with no vertices.
        RecordedDraw& draw = NewDraw(type, primitives, m_stream.stride);
        auto it = m_buffers.find(m_stream.buffer);
        if (it == m_buffers.end()) return;
        const std::vector<uint8_t>& bytes = it->second.bytes;
        size_t from = m_stream.offset + static_cast<size_t>(startVertex) * m_stream.stride;
        size_t size = static_cast<size_t>(VerticesOf(type, primitives)) * m_stream.stride;
        // Has to precede the subtraction below, which would wrap if `from` lay past the end.
        if (from >= bytes.size()) return;
        // With stride 16, stream offset 32 and start vertex 2, `from` is 64. If the draw wants 96
        // bytes and the buffer holds 128, the 64 bytes that exist are kept.
        size = std::min(size, bytes.size() - from);
        draw.vertices.assign(bytes.begin() + static_cast<long>(from),
                             bytes.begin() + static_cast<long>(from + size));
    }
    void DrawPrimitiveUP(Primitive type, uint32_t primitives, const void* vertices,
                         uint32_t stride) override {
        Record("DrawPrimitiveUP %u %u %u", static_cast<uint32_t>(type), primitives, stride);
        RecordedDraw& draw = NewDraw(type, primitives, stride);
        if (vertices == nullptr) return;
        const auto* bytes = static_cast<const uint8_t*>(vertices);
        // The vertices are copied during the call, so the caller can reuse its memory afterwards.
        // That memory must hold the full number of vertices for the primitive type, as there is no
        // length to check against.
        draw.vertices.assign(bytes, bytes + static_cast<size_t>(VerticesOf(type, primitives)) * stride);
    }

    void SetLight(uint32_t index, const Light& l) override {
        Record("Light %u %u diffuse %g %g %g %g position %g %g %g direction %g %g %g range %g "
               "attenuation %g %g %g",
               index, static_cast<uint32_t>(l.type), l.diffuse[0], l.diffuse[1], l.diffuse[2],
               l.diffuse[3], l.position[0], l.position[1], l.position[2], l.direction[0],
               l.direction[1], l.direction[2], l.range, l.attenuation0, l.attenuation1,
               l.attenuation2);
    }
    void LightEnable(uint32_t index, bool on) override {
        Record("LightEnable %u %d", index, on ? 1 : 0);
    }
    void SetMaterial(const Material& m) override {
        Record("Material diffuse %g %g %g %g ambient %g %g %g %g specular %g %g %g %g emissive "
               "%g %g %g %g power %g",
               m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3], m.ambient[0], m.ambient[1],
               m.ambient[2], m.ambient[3], m.specular[0], m.specular[1], m.specular[2],
               m.specular[3], m.emissive[0], m.emissive[1], m.emissive[2], m.emissive[3],
               m.power);
    }

private:
    // The format string is argument 2 and the values start at 3 because `this` counts as argument
    // 1; with the attribute the compiler checks callers' formats.
    void Record(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (!m_keepLog) return;
        // A longer line is cut to 2047 characters, which can happen to large register uploads and
        // long uniform lists.
        char line[2048];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        m_log.emplace_back(line);
    }

    // ---- Textures, surfaces and render targets ----
    static constexpr uint32_t kBackColour = 1, kBackDepth = 2;
    // Either the level 0 of a texture, with `texture` set and the size left at 0, or a surface of
    // its own, with `texture` 0 and its size here.
    struct Surface {
        uint32_t texture = 0; // the texture whose level 0 it is, else 0
        bool depth = false;
        int32_t width = 0, height = 0;
    };
    // `what` becomes the first word of the line, so the two creators share this code and still log
    // under their own names.
    uint32_t MakeSurface(const char* what, int32_t width, int32_t height, int32_t samples,
                         bool depth) {
        if (width < 1 || height < 1) {
            Record("%s failed %d %d %d", what, width, height, samples);
            return 0;
        }
        uint32_t handle = m_nextSurface++;
        m_surfaces[handle] = Surface{0, depth, width, height};
        Record("%s %u %d %d %d", what, handle, width, height, samples);
        return handle;
    }
    // The back buffer's colour is recognised by its number, having no entry in the map. Its depth
    // handle has none either and so counts as not colour.
    bool IsColour(uint32_t surface) const {
        if (surface == kBackColour) return true;
        auto it = m_surfaces.find(surface);
        return it != m_surfaces.end() && !it->second.depth;
    }
    void SurfaceSize(uint32_t surface, int32_t* width, int32_t* height) const {
        *width = m_backBuffer.width;
        *height = m_backBuffer.height;
        // The back buffer's size, set above, stands for any handle that is not in the map.
        auto it = m_surfaces.find(surface);
        if (it == m_surfaces.end()) return;
        const Surface& s = it->second;
        // Texture numbers start at 1, so a surface with texture 0 finds nothing here and its own
        // size is used.
        auto texture = m_textures.find(s.texture);
        *width = texture != m_textures.end() ? texture->second.width : s.width;
        *height = texture != m_textures.end() ? texture->second.height : s.height;
    }
    std::map<uint32_t, TextureDesc> m_textures;
    std::map<uint32_t, Surface> m_surfaces;
    // Surface numbers start at 3, after the two reserved for the back buffer.
    uint32_t m_nextTexture = 1, m_nextSurface = kBackDepth + 1;
    uint32_t m_targets[kRenderTargetSlots] = {kBackColour, 0, 0, 0};
    uint32_t m_depth = kBackDepth;

    Caps m_caps;
    BackBufferDesc m_backBuffer;
    Viewport m_viewport;
    // Taken from the switches once, at construction, so changing a switch later does not affect a
    // living device. Member initialisers run before the constructor's body, which already records
    // its Create line.
    const bool m_keepLog = g_keepLog;
    // The hash appears only in the log line, so it is not computed when no log is kept.
    const bool m_hashTextureRows = g_keepLog && g_hashTextureRows;
    const bool m_takeScaledImages = g_takeScaledImages;
    std::vector<std::string> m_log;

    // Vertex buffers keep their bytes so that what was written can be looked at.
    struct Buffer {
        std::vector<uint8_t> bytes;
        bool locked = false;
    };
    std::map<uint32_t, Buffer> m_buffers;
    struct Stream {
        uint32_t buffer = 0, offset = 0, stride = 0;
    };
    Stream m_stream;
    std::vector<RecordedDraw> m_draws;
    // The reference returned is good only until the next draw is added or the list is cleared, as
    // either may move or destroy the entries.
    RecordedDraw& NewDraw(Primitive type, uint32_t primitives, uint32_t stride) {
        RecordedDraw& draw = m_draws.emplace_back();
        draw.type = type;
        draw.primitives = primitives;
        draw.stride = stride;
        return draw;
    }
    std::map<uint32_t, std::vector<VertexElement>> m_declarations;
    std::map<uint32_t, int32_t> m_programs; // handle: uniform count
    uint32_t m_program = 0;
    // Shared by vertex layouts, vertex buffers and programs, so no two of these have the same
    // number. It starts at 1 because 0 reports failure.
    uint32_t m_nextHandle = 1;
};

} // namespace

// Without the log, a device still checks its arguments, tracks its objects and fills Draws().
void Recording_KeepLog(bool keep) {
    g_keepLog = keep;
}

void Recording_HashTextureRows(bool hash) {
    g_hashTextureRows = hash;
}

void Recording_TakeScaledImages(bool take) {
    g_takeScaledImages = take;
}

// The caller owns the device. The switches keep their values afterwards, so they apply to the next
// device as well unless set again.
std::unique_ptr<Device> CreateRecordingDevice(const CreateDesc& desc) {
    return std::make_unique<RecordingDevice>(desc);
}

} // namespace gfx
