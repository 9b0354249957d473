// State, transforms, vertex layouts and buffers, draws and lights of the GL back end.
// Render states are kept as the caller gave them and turned into GL state just before
// the next draw; uniforms of the built-in program likewise.
#define GL_GLEXT_PROTOTYPES 1
#include "host/gfx/gl_state.h"
#include "host/gfx/gl_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace gfx {
namespace {

// Defaults of the render states, in the order of RenderState.
constexpr uint32_t kDefaultStates[] = {
    1,                     // ZEnable
    kFillSolid,            // FillMode
    2,                     // ShadeMode: smooth
    1,                     // ZWriteEnable
    0,                     // AlphaTestEnable
    kBlendOne,             // SrcBlend
    kBlendZero,            // DestBlend
    kCullCounterClockwise, // CullMode
    kCmpLessEqual,         // ZFunc
    0,                     // AlphaRef
    kCmpAlways,            // AlphaFunc
    0,                     // AlphaBlendEnable
    0,                     // FogEnable
    0,                     // FogColor
    kFogNone,              // FogTableMode
    0,                     // FogStart (0.0f)
    0x3F800000u,           // FogEnd (1.0f)
    0,                     // RangeFogEnable
    1,                     // Lighting
    kFogNone,              // FogVertexMode
    15,                    // ColorWriteEnable
    0,                     // StencilEnable
    kStencilKeep,          // StencilFail
    kStencilKeep,          // StencilZFail
    kStencilKeep,          // StencilPass
    kCmpAlways,            // StencilFunc
    0,                     // StencilRef
    0xFFFFFFFFu,           // StencilMask
    0xFFFFFFFFu,           // StencilWriteMask
    0,                     // Ambient
};
static_assert(std::size(kDefaultStates) == static_cast<size_t>(RenderState::Count));

GLenum GlBlend(uint32_t blend) {
    switch (blend) {
    case kBlendZero:
        return GL_ZERO;
    case kBlendOne:
        return GL_ONE;
    case kBlendSrcColor:
        return GL_SRC_COLOR;
    case kBlendInvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha:
        return GL_DST_ALPHA;
    case kBlendInvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor:
        return GL_DST_COLOR;
    case kBlendInvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case kBlendSrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    case kBlendBlendFactor:
        return GL_CONSTANT_COLOR;
    case kBlendInvBlendFactor:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    // The program has one colour output, which is also the second colour.
    case kBlendSrcColor2:
        return GL_SRC_COLOR;
    case kBlendInvSrcColor2:
        return GL_ONE_MINUS_SRC_COLOR;
    }
    return GL_ONE;
}

GLenum GlCompare(uint32_t cmp) {
    switch (cmp) {
    case kCmpNever:
        return GL_NEVER;
    case kCmpLess:
        return GL_LESS;
    case kCmpEqual:
        return GL_EQUAL;
    case kCmpLessEqual:
        return GL_LEQUAL;
    case kCmpGreater:
        return GL_GREATER;
    case kCmpNotEqual:
        return GL_NOTEQUAL;
    case kCmpGreaterEqual:
        return GL_GEQUAL;
    }
    return GL_ALWAYS;
}

GLenum GlStencilOp(uint32_t op) {
    switch (op) {
    case kStencilZero:
        return GL_ZERO;
    case kStencilReplace:
        return GL_REPLACE;
    case kStencilIncrSat:
        return GL_INCR;
    case kStencilDecrSat:
        return GL_DECR;
    case kStencilInvert:
        return GL_INVERT;
    case kStencilIncr:
        return GL_INCR_WRAP;
    case kStencilDecr:
        return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

GLenum GlPrimitive(Primitive type) {
    switch (type) {
    case Primitive::PointList:
        return GL_POINTS;
    case Primitive::LineList:
        return GL_LINES;
    case Primitive::LineStrip:
        return GL_LINE_STRIP;
    case Primitive::TriangleList:
        return GL_TRIANGLES;
    case Primitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    return GL_POINTS;
}

float FloatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// out := a × b, row-major.
void Multiply(float* out, const float* a, const float* b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
}

// The matrix that carries normals of row vectors through `world`: n' = n × (W⁻¹)ᵀ for
// the upper 3 × 3 W. GLSL reads our row-major array A as Aᵀ, and Aᵀ n = n × A, so the
// array handed over is (W⁻¹)ᵀ. A singular W leaves normals as they are.
void NormalMatrix(const float* w, float out[9]) {
    float a = w[0], b = w[1], c = w[2], d = w[4], e = w[5], f = w[6], g = w[8], h = w[9], i = w[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    if (det == 0.0f) {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, identity, sizeof identity);
        return;
    }
    float s = 1.0f / det;
    const float inverse[9] = {A * s, -(b * i - c * h) * s, (b * f - c * e) * s,
                              B * s, (a * i - c * g) * s,  -(a * f - c * d) * s,
                              C * s, -(a * h - b * g) * s, (a * e - b * d) * s};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            out[r * 3 + col] = inverse[col * 3 + r];
}

// Fills `out` with one index per vertex of a triangle list of `count` vertices (a multiple
// of six, at most 65536): within each group of six (a quad as two triangles), a vertex of
// the second triangle whose bytes equal a vertex of the first takes that vertex's index.
// GL then shades each such vertex once; a vertex with the same bytes gives the same
// results, so the pixels do not change. False when no vertex repeats.
bool QuadIndices(const uint8_t* vertices, uint32_t count, uint32_t stride,
                 std::vector<uint16_t>* out) {
    out->resize(count);
    uint16_t* index = out->data();
    bool shared = false;
    for (uint32_t group = 0; group < count; group += 6) {
        const uint8_t* v = vertices + static_cast<size_t>(group) * stride;
        for (uint32_t k = 0; k < 6; ++k) {
            uint32_t same = k;
            for (uint32_t j = 0; k >= 3 && j < 3 && same == k; ++j)
                if (std::memcmp(v + k * stride, v + j * stride, stride) == 0) same = j;
            shared |= same != k;
            index[group + k] = static_cast<uint16_t>(group + same);
        }
    }
    return shared;
}

// Whether the vertex at `a` has the bytes of the one at `b`; the batcher's 24-byte vertex
// is compared as three words.
inline bool SameVertex(const uint8_t* a, const uint8_t* b, uint32_t stride) {
    if (stride != 24) return std::memcmp(a, b, stride) == 0;
    uint64_t x[3], y[3];
    std::memcpy(x, a, sizeof x);
    std::memcpy(y, b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
}

// The indices of a quad written in the standard order (top-left, top-right, bottom-right,
// bottom-right, bottom-left, top-left): its fourth vertex repeats the third and its sixth
// the first.
constexpr uint16_t kStandardQuad[6] = {0, 1, 2, 2, 4, 0};

// True when every group of six of a triangle list of `count` vertices (a multiple of six)
// is a quad in the standard order. QuadIndices then names each repeated vertex as
// kStandardQuad does (or, in a quad whose corners repeat further, a vertex of the same
// bytes), so the indices of any such list are the first `count` of one fixed list.
bool StandardQuads(const uint8_t* vertices, uint32_t count, uint32_t stride) {
    const size_t quad = static_cast<size_t>(stride) * 6;
    const uint8_t* end = vertices + quad * (count / 6);
    for (const uint8_t* v = vertices; v != end; v += quad)
        if (!SameVertex(v + 3 * stride, v + 2 * stride, stride) ||
            !SameVertex(v + 5 * stride, v, stride))
            return false;
    return true;
}

} // namespace

namespace {
// The built-in program's uniforms, in the order of GlPipeline::BuiltinUniform.
const char* const kBuiltinUniformNames[] = {
    "uWorldViewProj", "uWorld", "uWorldView", "uNormalMatrix", "uPixelFix", "uLighting",
    "uAmbient", "uMatDiffuse", "uMatAmbient", "uMatEmissive", "uLightType", "uLightDiffuse",
    "uLightAmbient", "uLightPosition", "uLightDirection", "uLightRange", "uFogKind",
    "uFogMode", "uRangeFog", "uFogUseW", "uFog", "uFogColour", "uFlat", "uModulate",
    "uTexture", "uAlphaTest", "uAlphaFunc", "uAlphaRef", "uTextured", "uVertexColour",
};
} // namespace

namespace {
// The built-in program of every stage, built at the first draw that needs it (one with
// lighting, fog, flat shading or an alpha test): a run that never draws so (a headless game
// that ends in its first room's creation code, a game of plain sprites) skips its compile,
// the largest part of making the device after the driver's own start. The driver's reason is
// written out when it does not build, and such draws are left out.
GLuint BuildFullProgram() {
    std::string error;
    GLuint name = GlBuildBuiltinProgram(&error);
    if (name == 0) std::fprintf(stderr, "%s\n", error.c_str());
    return name;
}
} // namespace

bool GlPipeline::Create(std::string* error) {
    m_full = BuiltinProgram{};
    m_plain = BuiltinProgram{};
    m_whiteTexture = BuiltinProgram{};
    for (auto& byTexture : m_modulatePrograms)
        for (BuiltinProgram& program : byTexture)
            program = BuiltinProgram{};
    m_active = &m_full;
    glGenSamplers(8, m_samplers);
    for (GLuint unit = 0; unit < 8; ++unit) {
        glSamplerParameteri(m_samplers[unit], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(m_samplers[unit], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(m_samplers[unit], GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(m_samplers[unit], GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindSampler(unit, m_samplers[unit]);
    }
    const GLint samplerDefaults[4] = {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
    std::copy(samplerDefaults, samplerDefaults + 4, m_stageSampler);
    m_held.clear();
    m_heldBytes.clear();
    m_holding = m_coverSeen = false;
    glGenBuffers(1, &m_upBuffer);
    glGenBuffers(1, &m_indexBuffer);
    glGenBuffers(1, &m_standardIndexBuffer);
    m_standardIndexCount = 0;
    glGenBuffers(1, &m_packedIndexBuffer);
    m_packedIndexCount = 0;
    m_sentIndices.clear();
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Float viewports: GL 4.1, or the extension that brought them.
    GLint major = 0, minor = 0, extensions = 0, subpixelBits = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    bool viewportArray = major * 10 + minor >= 41;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions && !viewportArray; ++i) {
        const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        viewportArray = name != nullptr && std::strcmp(reinterpret_cast<const char*>(name),
                                                       "GL_ARB_viewport_array") == 0;
    }
    m_guardBandSupported = false;
    if (viewportArray) {
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, m_maxViewport);
        glGetFloatv(GL_VIEWPORT_BOUNDS_RANGE, m_viewportBounds);
        glGetIntegerv(GL_VIEWPORT_SUBPIXEL_BITS, &subpixelBits);
        m_guardBandSupported = glGetError() == GL_NO_ERROR;
        m_subpixelViewport = subpixelBits >= 1;
    }
    // GL keeps at least four bits below the pixel for a vertex's window position.
    GLint snapBits = 0;
    glGetIntegerv(GL_SUBPIXEL_BITS, &snapBits);
    m_snap = std::ldexp(1.0, -(std::max<GLint>(snapBits, 4) + 1));
    m_appliedViewport = -1;
    m_guard = false;
    std::memcpy(m_states, kDefaultStates, sizeof m_states);
    for (auto& m : m_matrices) {
        std::memset(m, 0, sizeof(float) * 16);
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
    m_layout = LayoutOfFVF(0);
    m_fixedDirty = true;
    MarkUniformsDirty();
    if (glGetError() == GL_NO_ERROR) return true;
    *error = "OpenGL: cannot set up the drawing state";
    return false;
}

bool GlPipeline::MakeBuiltin(BuiltinProgram& program, GLuint name) {
    static_assert(std::size(kBuiltinUniformNames) == kBuiltinUniformCount);
    program = BuiltinProgram{};
    program.name = name;
    program.tried = true;
    for (int u = 0; u < kBuiltinUniformCount; ++u)
        program.locations[u] = name != 0 ? glGetUniformLocation(name, kBuiltinUniformNames[u]) : -1;
    return name != 0;
}

bool GlPipeline::Ready(BuiltinProgram& program, GLuint (*build)()) {
    if (!program.tried) MakeBuiltin(program, build());
    return program.name != 0;
}

void GlPipeline::Destroy() {
    m_held.clear(); // their textures and programs go with the context
    m_heldBytes.clear();
    m_programs.Destroy();
    for (auto& [handle, buffer] : m_buffers)
        glDeleteBuffers(1, &buffer.name);
    m_buffers.clear();
    m_declarations.clear();
    glDeleteBuffers(1, &m_upBuffer);
    glDeleteBuffers(1, &m_indexBuffer);
    glDeleteBuffers(1, &m_standardIndexBuffer);
    glDeleteBuffers(1, &m_packedIndexBuffer);
    m_indexBuffer = m_standardIndexBuffer = m_packedIndexBuffer = 0;
    m_standardIndexCount = m_packedIndexCount = 0;
    m_sentIndices.clear();
    glDeleteSamplers(8, m_samplers);
    glDeleteProgram(m_full.name);
    glDeleteProgram(m_plain.name);
    glDeleteProgram(m_whiteTexture.name);
    m_whiteTexture.name = 0;
    for (auto& byTexture : m_modulatePrograms)
        for (BuiltinProgram& program : byTexture) {
            glDeleteProgram(program.name);
            program.name = 0;
        }
    m_full.name = m_plain.name = 0;
    m_upBuffer = 0;
}

void GlPipeline::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_viewportBox[0] = x, m_viewportBox[1] = y;
    m_viewportBox[2] = width, m_viewportBox[3] = height;
    m_viewportWidth = width < 1 ? 1 : width;
    m_viewportHeight = height < 1 ? 1 : height;
    // The enlarged box: x - width / 2 to x + 3 width / 2, the same in y.
    auto fits = [&](int64_t origin, int64_t size, GLint max) {
        auto first = static_cast<double>(origin) - static_cast<double>(size) / 2;
        auto last = static_cast<double>(origin) + 1.5 * static_cast<double>(size);
        return size >= 1 && 2 * size <= max && first >= m_viewportBounds[0] &&
               last <= m_viewportBounds[1];
    };
    // An odd size puts the enlarged box's origin on half a pixel, which GL keeps only
    // with a bit below the pixel in its viewports.
    bool whole = width % 2 == 0 && height % 2 == 0;
    m_guardBandFits = m_guardBandSupported && (whole || m_subpixelViewport) &&
                      fits(x, width, m_maxViewport[0]) && fits(y, height, m_maxViewport[1]);
    m_appliedViewport = -1;
    MarkUniformsDirty();
}

void GlPipeline::SetFlipY(bool flip) {
    m_flipY = flip;
    m_fixedDirty = true;
    MarkUniformsDirty();
}

void GlPipeline::SetStageTextured(bool textured) {
    m_textured = textured;
}

void GlPipeline::SetRenderState(RenderState state, uint32_t value) {
    size_t i = static_cast<size_t>(state);
    if (i >= std::size(m_states) || m_states[i] == value) return;
    m_states[i] = value;
    m_fixedDirty = true;
    MarkUniformsDirty();
}

void GlPipeline::SetSamplerState(uint32_t stage, SamplerState kind, uint32_t value) {
    if (stage >= 8) return;
    GLuint sampler = m_samplers[stage];
    const GLint filter = value == kFilterPoint ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = value == kAddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // Stage 0's values in the order of m_stageSampler; held draws keep them.
    int slot = -1;
    switch (kind) {
    case SamplerState::MagFilter:
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
        slot = 0;
        break;
    case SamplerState::MinFilter:
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
        slot = 1;
        break;
    case SamplerState::AddressU:
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
        slot = 2;
        break;
    case SamplerState::AddressV:
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
        slot = 3;
        break;
    }
    if (stage == 0 && slot >= 0) m_stageSampler[slot] = slot < 2 ? filter : wrap;
}

void GlPipeline::ApplyStageSampler(const GLint values[4]) {
    static constexpr GLenum kNames[4] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER,
                                         GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    for (int i = 0; i < 4; ++i)
        glSamplerParameteri(m_samplers[0], kNames[i], values[i]);
}

void GlPipeline::SetTextureBlending(uint32_t stage, bool modulate) {
    if (stage != 0) return; // the program samples stage 0 only
    m_modulate = modulate;
    MarkUniformsDirty();
}

void GlPipeline::SetTransform(Transform which, const float m[16]) {
    if (std::memcmp(m_matrices[static_cast<int>(which)], m, sizeof(float) * 16) == 0) return;
    std::memcpy(m_matrices[static_cast<int>(which)], m, sizeof(float) * 16);
    MarkUniformsDirty();
}

GlPipeline::Layout GlPipeline::LayoutOfFVF(uint32_t fvf) {
    Layout layout;
    uint32_t offset = 0;
    auto put = [&](GLuint at, GLint size, GLenum type, GLboolean normalised, uint32_t bytes) {
        layout.attributes[at] = Attribute{true, size, type, normalised, offset};
        offset += bytes;
    };
    if (fvf & kFvfXyz) put(kAttribPosition, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & kFvfNormal) put(kAttribNormal, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & kFvfDiffuse) put(kAttribColour, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    if (fvf & kFvfSpecular) offset += 4;
    if ((fvf & kFvfTexCountMask) != 0) put(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 8);
    return layout;
}

void GlPipeline::SetFVF(uint32_t fvf) {
    m_layout = LayoutOfFVF(fvf);
}

// The built-in program reads the first position, colour, normal and texture coordinates
// of a described layout; the other elements go, in order, to the further locations that
// programs of the game's own read.
uint32_t GlPipeline::CreateVertexDeclaration(const VertexElement* elements, int32_t count) {
    if (count < 0 || (count > 0 && elements == nullptr)) return 0;
    Layout layout;
    GLuint further = kAttribFixedCount;
    for (int32_t i = 0; i < count; ++i) {
        const VertexElement& e = elements[i];
        GLuint at = kAttribCount;
        if (e.usageIndex == 0) {
            switch (e.usage) {
            case kUsagePosition:
                at = kAttribPosition;
                break;
            case kUsageColor:
                at = kAttribColour;
                break;
            case kUsageNormal:
                at = kAttribNormal;
                break;
            case kUsageTexCoord:
                at = kAttribTexCoord;
                break;
            }
        }
        if (at == kAttribCount) {
            if (further >= kAttribCount) continue;
            at = further++;
        }
        Attribute a;
        a.present = true;
        a.offset = e.offset;
        switch (e.type) {
        case kDeclFloat1:
            a.size = 1;
            break;
        case kDeclFloat2:
            a.size = 2;
            break;
        case kDeclFloat3:
            a.size = 3;
            break;
        case kDeclFloat4:
            a.size = 4;
            break;
        case kDeclColor:
            a.size = GL_BGRA;
            a.type = GL_UNSIGNED_BYTE;
            a.normalised = GL_TRUE;
            break;
        case kDeclUByte4:
            a.size = 4;
            a.type = GL_UNSIGNED_BYTE;
            break;
        default:
            return 0;
        }
        layout.attributes[at] = a;
    }
    uint32_t handle = m_nextHandle++;
    m_declarations[handle] = layout;
    return handle;
}

void GlPipeline::SetVertexDeclaration(uint32_t declaration) {
    auto it = m_declarations.find(declaration);
    m_layout = it != m_declarations.end() ? it->second : Layout{};
}

void GlPipeline::ReleaseVertexDeclaration(uint32_t declaration) {
    m_declarations.erase(declaration);
}

uint32_t GlPipeline::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t maxBytes) {
    if (bytes == 0 || bytes > maxBytes) return 0;
    Buffer buffer;
    glGenBuffers(1, &buffer.name);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.name);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr,
                 (usage & kBufferDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &buffer.name);
        return 0;
    }
    buffer.shadow.assign(bytes, 0);
    uint32_t handle = m_nextHandle++;
    m_buffers.emplace(handle, std::move(buffer));
    return handle;
}

void* GlPipeline::LockVertexBuffer(uint32_t handle, uint32_t offset, uint32_t size,
                                   uint32_t flags) {
    auto it = m_buffers.find(handle);
    if (it == m_buffers.end() || it->second.locked) return nullptr;
    Buffer& b = it->second;
    size_t total = b.shadow.size();
    if (offset > total || (size != 0 && size > total - offset)) return nullptr;
    b.locked = true;
    b.lockOffset = offset;
    b.lockSize = size != 0 ? size : static_cast<uint32_t>(total - offset);
    // A discarding lock drops what GL had not received yet; otherwise the bytes still
    // pending stay so, joined with the newly opened range.
    uint32_t end = offset + b.lockSize;
    if ((flags & kLockDiscard) != 0 || b.pendingBegin == b.pendingEnd) {
        b.pendingBegin = offset;
        b.pendingEnd = end;
        b.asideEnd = offset;
    } else {
        b.pendingBegin = std::min(b.pendingBegin, offset);
        b.pendingEnd = std::max(b.pendingEnd, end);
    }
    return b.shadow.data() + offset;
}

bool GlPipeline::UnlockVertexBuffer(uint32_t handle) {
    auto it = m_buffers.find(handle);
    if (it == m_buffers.end() || !it->second.locked) return false;
    it->second.locked = false;
    return true;
}

void GlPipeline::UploadPending(Buffer& b, uint32_t end) {
    end = std::min(end, b.pendingEnd);
    if (end <= b.pendingBegin) return;
    glBindBuffer(GL_ARRAY_BUFFER, b.name);
    glBufferSubData(GL_ARRAY_BUFFER, b.pendingBegin, end - b.pendingBegin,
                    b.shadow.data() + b.pendingBegin);
    b.pendingBegin = end;
}

void GlPipeline::ReleaseVertexBuffer(uint32_t handle) {
    auto it = m_buffers.find(handle);
    if (it == m_buffers.end()) return;
    glDeleteBuffers(1, &it->second.name);
    m_buffers.erase(it);
    if (m_streamBuffer == handle) m_streamBuffer = 0;
}

void GlPipeline::SetStreamSource(uint32_t buffer, uint32_t offset, uint32_t stride) {
    m_streamBuffer = buffer;
    m_streamOffset = offset;
    m_streamStride = stride;
}

void GlPipeline::BindAttributes(GLuint buffer, uintptr_t base, uint32_t stride) {
    static const float kDefaults[kAttribFixedCount][4] = {
        {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}};
    static const float kFurtherDefault[4] = {0, 0, 0, 1};
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint at = 0; at < kAttribCount; ++at) {
        const Attribute& a = m_layout.attributes[at];
        if (!a.present) {
            glDisableVertexAttribArray(at);
            glVertexAttrib4fv(at, at < kAttribFixedCount ? kDefaults[at] : kFurtherDefault);
            continue;
        }
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, a.size, a.type, a.normalised, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(base + a.offset));
    }
}

void GlPipeline::ApplyFixedState() {
    auto state = [&](RenderState s) { return m_states[static_cast<size_t>(s)]; };
    if (state(RenderState::ZEnable) != 0)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(state(RenderState::ZWriteEnable) != 0 ? GL_TRUE : GL_FALSE);
    glDepthFunc(GlCompare(state(RenderState::ZFunc)));

    uint32_t fill = state(RenderState::FillMode);
    glPolygonMode(GL_FRONT_AND_BACK, fill == kFillPoint       ? GL_POINT
                                     : fill == kFillWireframe ? GL_LINE
                                                              : GL_FILL);

    // The back buffer shows GL's window the right way up, so a winding on screen is the
    // same winding in GL; a target stored top row first turns it round.
    uint32_t cull = state(RenderState::CullMode);
    if (cull == kCullClockwise || cull == kCullCounterClockwise) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        bool keepScreenClockwise = cull == kCullCounterClockwise;
        bool frontIsGlClockwise = keepScreenClockwise != m_flipY;
        glFrontFace(frontIsGlClockwise ? GL_CW : GL_CCW);
    } else {
        glDisable(GL_CULL_FACE);
    }

    if (state(RenderState::AlphaBlendEnable) != 0) {
        glEnable(GL_BLEND);
        uint32_t src = state(RenderState::SrcBlend), dst = state(RenderState::DestBlend);
        GLenum s = GlBlend(src), d = GlBlend(dst);
        if (src == kBlendBothSrcAlpha) {
            s = GL_SRC_ALPHA;
            d = GL_ONE_MINUS_SRC_ALPHA;
        } else if (src == kBlendBothInvSrcAlpha) {
            s = GL_ONE_MINUS_SRC_ALPHA;
            d = GL_SRC_ALPHA;
        }
        glBlendFunc(s, d);
        glBlendEquation(GL_FUNC_ADD);
        glBlendColor(1, 1, 1, 1);
    } else {
        glDisable(GL_BLEND);
    }

    uint32_t mask = state(RenderState::ColorWriteEnable);
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);

    if (state(RenderState::StencilEnable) != 0) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GlCompare(state(RenderState::StencilFunc)),
                      static_cast<GLint>(state(RenderState::StencilRef)),
                      state(RenderState::StencilMask));
        glStencilOp(GlStencilOp(state(RenderState::StencilFail)),
                    GlStencilOp(state(RenderState::StencilZFail)),
                    GlStencilOp(state(RenderState::StencilPass)));
        glStencilMask(state(RenderState::StencilWriteMask));
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    m_fixedDirty = false;
}

// Each Send* call passes a uniform of the built-in program to GL only when its value
// differs from what GL was last given (the program keeps its uniforms between draws).
bool GlPipeline::Changed(BuiltinUniform u, const void* data, size_t bytes) {
    SentUniform& sent = m_active->sent[u];
    if (sent.valid && std::memcmp(sent.bytes, data, bytes) == 0) return false;
    std::memcpy(sent.bytes, data, bytes);
    sent.valid = true;
    return true;
}

void GlPipeline::SendMatrix4(BuiltinUniform u, const float* m) {
    if (Changed(u, m, sizeof(float) * 16)) glUniformMatrix4fv(m_active->locations[u], 1, GL_FALSE, m);
}

void GlPipeline::SendMatrix3(BuiltinUniform u, const float* m) {
    if (Changed(u, m, sizeof(float) * 9)) glUniformMatrix3fv(m_active->locations[u], 1, GL_FALSE, m);
}

void GlPipeline::SendFloats(BuiltinUniform u, int size, int count, const float* v) {
    if (!Changed(u, v, sizeof(float) * static_cast<size_t>(size * count))) return;
    switch (size) {
    case 1: glUniform1fv(m_active->locations[u], count, v); break;
    case 3: glUniform3fv(m_active->locations[u], count, v); break;
    default: glUniform4fv(m_active->locations[u], count, v); break;
    }
}

void GlPipeline::SendFloats(BuiltinUniform u, int size, int count,
                            std::initializer_list<float> v) {
    SendFloats(u, size, count, v.begin());
}

void GlPipeline::SendInts(BuiltinUniform u, int count, const GLint* v) {
    if (Changed(u, v, sizeof(GLint) * static_cast<size_t>(count)))
        glUniform1iv(m_active->locations[u], count, v);
}

void GlPipeline::SendInt(BuiltinUniform u, GLint v) {
    SendInts(u, 1, &v);
}

void GlPipeline::UploadUniforms() {
    auto state = [&](RenderState s) { return m_states[static_cast<size_t>(s)]; };
    const float* world = m_matrices[static_cast<int>(Transform::World)];
    const float* view = m_matrices[static_cast<int>(Transform::View)];
    const float* projection = m_matrices[static_cast<int>(Transform::Projection)];
    float worldView[16], worldViewProj[16], normal[9];
    Multiply(worldView, world, view);
    Multiply(worldViewProj, worldView, projection);
    NormalMatrix(world, normal);
    SendMatrix4(kUWorld, world);
    SendMatrix4(kUWorldView, worldView);
    SendMatrix3(kUNormalMatrix, normal);
    // Just under half a pixel (63/128): edges on whole pixel coordinates then never pass
    // through a GL pixel centre, so top and left edges fill and bottom and right ones do
    // not, whatever the GL's own fill rule, and the shift survives sub-pixel snapping.
    const float kShift = 63.0f / 64.0f; // in NDC units of 2 / size per pixel
    // Under the guard band x and y are halved: the matrix elements that make them and the
    // shift, each exactly (a power of two), so the clip position's x and y come out halved
    // exactly.
    const float half = m_guard ? 0.5f : 1.0f;
    if (m_guard)
        for (int row = 0; row < 4; ++row) {
            worldViewProj[4 * row] *= 0.5f;
            worldViewProj[4 * row + 1] *= 0.5f;
        }
    SendMatrix4(kUWorldViewProj, worldViewProj);
    SendFloats(kUPixelFix, 3, 1,
               {kShift / m_viewportWidth * half, kShift / m_viewportHeight * half,
                m_flipY ? -1.0f : 1.0f});

    SendInt(kULighting, state(RenderState::Lighting) != 0);
    uint32_t ambient = state(RenderState::Ambient);
    SendFloats(kUAmbient, 4, 1,
               {((ambient >> 16) & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
                (ambient & 0xFF) / 255.0f, (ambient >> 24) / 255.0f});
    SendFloats(kUMatDiffuse, 4, 1, m_material.diffuse);
    SendFloats(kUMatAmbient, 4, 1, m_material.ambient);
    SendFloats(kUMatEmissive, 4, 1, m_material.emissive);
    GLint types[8];
    float diffuse[8][3], lightAmbient[8][3], position[8][3], direction[8][3], range[8][4];
    for (int i = 0; i < 8; ++i) {
        const Light& l = m_lights[i];
        types[i] = m_lightOn[i] ? static_cast<GLint>(l.type) : 0;
        for (int c = 0; c < 3; ++c) {
            diffuse[i][c] = l.diffuse[c];
            lightAmbient[i][c] = l.ambient[c];
            position[i][c] = l.position[c];
            direction[i][c] = l.direction[c];
        }
        range[i][0] = l.range;
        range[i][1] = l.attenuation0;
        range[i][2] = l.attenuation1;
        range[i][3] = l.attenuation2;
    }
    SendInts(kULightType, 8, types);
    SendFloats(kULightDiffuse, 3, 8, &diffuse[0][0]);
    SendFloats(kULightAmbient, 3, 8, &lightAmbient[0][0]);
    SendFloats(kULightPosition, 3, 8, &position[0][0]);
    SendFloats(kULightDirection, 3, 8, &direction[0][0]);
    SendFloats(kULightRange, 4, 8, &range[0][0]);

    // Fog per pixel when a table mode is set, else per vertex when a vertex mode is.
    int kind = 0, mode = 0;
    if (state(RenderState::FogEnable) != 0) {
        if (state(RenderState::FogTableMode) != kFogNone) {
            kind = 1;
            mode = static_cast<int>(state(RenderState::FogTableMode));
        } else if (state(RenderState::FogVertexMode) != kFogNone) {
            kind = 2;
            mode = static_cast<int>(state(RenderState::FogVertexMode));
        }
    }
    SendInt(kUFogKind, kind);
    SendInt(kUFogMode, mode);
    SendInt(kURangeFog, state(RenderState::RangeFogEnable) != 0);
    // A projection that hands the eye distance on as w (m[11] = 1) fogs by distance.
    SendInt(kUFogUseW, projection[11] == 1.0f);
    SendFloats(kUFog, 3, 1,
               {FloatOf(state(RenderState::FogStart)), FloatOf(state(RenderState::FogEnd)), 1.0f});
    uint32_t fog = state(RenderState::FogColor);
    SendFloats(kUFogColour, 3, 1,
               {((fog >> 16) & 0xFF) / 255.0f, ((fog >> 8) & 0xFF) / 255.0f, (fog & 0xFF) / 255.0f});

    SendInt(kUFlat, state(RenderState::ShadeMode) == 1);
    SendInt(kUModulate, m_modulate);
    SendInt(kUTexture, 0);
    SendInt(kUAlphaTest, state(RenderState::AlphaTestEnable) != 0);
    SendInt(kUAlphaFunc, static_cast<GLint>(state(RenderState::AlphaFunc)));
    SendFloats(kUAlphaRef, 1, 1, {static_cast<float>(state(RenderState::AlphaRef) & 0xFF)});
    m_active->dirty = false;
}

bool GlPipeline::AllWhite(const uint8_t* vertices, uint32_t count, uint32_t stride) const {
    const Attribute& colour = m_layout.attributes[kAttribColour];
    if (!colour.present) return true;
    if (colour.size != GL_BGRA || colour.type != GL_UNSIGNED_BYTE ||
        static_cast<uint64_t>(colour.offset) + 4 > stride)
        return false;
    const uint8_t* at = vertices + colour.offset;
    for (uint32_t i = 0; i < count; ++i, at += stride) {
        uint32_t c;
        std::memcpy(&c, at, sizeof c);
        if (c != 0xFFFFFFFFu) return false;
    }
    return true;
}

bool GlPipeline::ClearLeavesTargetsAlone() const {
    auto state = [&](RenderState s) { return m_states[static_cast<size_t>(s)]; };
    return !m_programs.GameProgramSelected() && state(RenderState::AlphaBlendEnable) != 0 &&
           state(RenderState::SrcBlend) == kBlendSrcAlpha &&
           (state(RenderState::DestBlend) == kBlendInvSrcAlpha ||
            state(RenderState::DestBlend) == kBlendOne) &&
           state(RenderState::Lighting) == 0 && state(RenderState::FogEnable) == 0 &&
           state(RenderState::StencilEnable) == 0 &&
           (state(RenderState::ZEnable) == 0 || state(RenderState::ZWriteEnable) == 0);
}

GlPipeline::ClearReading GlPipeline::ReadClear(uint32_t count, uint32_t stride,
                                               const TexelAlphas* texels,
                                               bool multisampled) const {
    // Texels are looked at only in draws of a few dozen quads (a background's strips, a
    // line of text, a panel), not in a sprite batch of thousands.
    constexpr uint32_t kMostTexelTriangles = 128;
    ClearReading r;
    r.multisampled = multisampled;
    if (stride == 0 || !ClearLeavesTargetsAlone()) return r;
    const Attribute& colour = m_layout.attributes[kAttribColour];
    r.byColour = colour.present && colour.size == GL_BGRA && colour.type == GL_UNSIGNED_BYTE &&
                 static_cast<uint64_t>(colour.offset) + 4 <= stride &&
                 (!m_textured || m_modulate);
    r.colourAlpha = colour.offset + 3;
    const Attribute& texCoord = m_layout.attributes[kAttribTexCoord];
    if (m_textured && texels != nullptr && texels->anyClear &&
        count / 3 <= kMostTexelTriangles && texCoord.present && texCoord.size >= 2 &&
        texCoord.type == GL_FLOAT && static_cast<uint64_t>(texCoord.offset) + 8 <= stride) {
        r.texels = texels;
        r.texCoord = texCoord.offset;
        // Both filters nearest (the texture has one level, so a nearest mipmap filter reads
        // it as nearest does).
        const bool nearest = m_stageSampler[0] == GL_NEAREST &&
                             (m_stageSampler[1] == GL_NEAREST ||
                              m_stageSampler[1] == GL_NEAREST_MIPMAP_NEAREST);
        r.placed = nearest && PositionsPlaced(stride);
        r.position = m_layout.attributes[kAttribPosition].offset;
        if (r.placed) WindowMatrix(r.m);
    }
    return r;
}

bool GlPipeline::RunClear(const ClearReading& r, const uint8_t* vertices, uint32_t stride,
                          uint32_t first, uint32_t count) const {
    if (r.byColour) {
        bool clear = true;
        for (uint32_t i = first; i < first + count && clear; ++i)
            clear = vertices[static_cast<size_t>(i) * stride + r.colourAlpha] == 0;
        if (clear) return true;
    }
    if (r.texels == nullptr) return false;
    double columns[2], rows[2];
    bool none = false;
    if (!SampledTexels(r, vertices, stride, first, count, columns, rows, &none)) return none;
    return TexelsAre(*r.texels, false, columns, rows);
}

namespace {

// The texels along one axis that nearest sampling reads over a run of vertices whose
// window coordinate on that axis is `at` (moved by rounding and snapping by at most
// `error`) and texture coordinate in texels `texel`, when the texture coordinate follows
// the window coordinate alone: the vertices lie at two places on the axis, those at one
// place sharing one coordinate, so that it is one straight function of the window
// coordinate over the whole run. Fragments are made at the pixel centres the run reaches
// (on a target that samples anywhere in a pixel, the centres of the pixels it reaches
// into, where GL works their values out); the texel read at one is the floor of the
// coordinate there, taken with a margin above GL's rounding. Out: the first and
// last texel, or `*none` when no centre is reached. False when the axis does not follow
// that rule.
bool NearestAlong(const double* at, const double* error, const double* texel, uint32_t count,
                  bool multisampled, double out[2], bool* none) {
    double place[2], coordinate[2];
    int places = 0;
    double reach = 0;
    for (uint32_t k = 0; k < count; ++k) {
        reach = std::max(reach, error[k]);
        int found = -1;
        for (int j = 0; j < places; ++j)
            if (place[j] == at[k]) found = j;
        if (found >= 0) {
            if (coordinate[found] != texel[k]) return false;
            continue;
        }
        if (places == 2) return false;
        place[places] = at[k];
        coordinate[places++] = texel[k];
    }
    if (places != 2) return false;
    if (place[0] > place[1]) std::swap(place[0], place[1]), std::swap(coordinate[0], coordinate[1]);
    const double widen = multisampled ? 0.5 : 0.0;
    const double firstCentre = std::ceil(place[0] - reach - widen - 0.5) + 0.5;
    const double lastCentre = std::floor(place[1] + reach + widen - 0.5) + 0.5;
    if (firstCentre > lastCentre) {
        *none = true;
        return true;
    }
    const double slope = (coordinate[1] - coordinate[0]) / (place[1] - place[0]);
    // The coordinate at a centre, and how far GL's may lie from it: its vertices may lie
    // `reach` from these, and its interpolation in single precision (a value at the
    // window's origin plus a step per pixel) is good to a few parts in 2^24 of the terms,
    // taken here at 2^-16.
    auto ends = [&](double centre, double* low, double* high) {
        const double value = coordinate[0] + (centre - place[0]) * slope;
        const double margin =
            2 * reach * std::fabs(slope) +
            0x1p-16 * (1 + std::fabs(value) + 2 * std::fabs(slope) * (std::fabs(centre) + 1));
        *low = value - margin, *high = value + margin;
    };
    double aLow, aHigh, bLow, bHigh;
    ends(firstCentre, &aLow, &aHigh);
    ends(lastCentre, &bLow, &bHigh);
    out[0] = std::floor(std::min(aLow, bLow));
    out[1] = std::floor(std::max(aHigh, bHigh));
    return std::isfinite(out[0]) && std::isfinite(out[1]);
}

} // namespace

bool GlPipeline::SampledTexels(const ClearReading& r, const uint8_t* vertices, uint32_t stride,
                               uint32_t first, uint32_t count, double columns[2],
                               double rows[2], bool* none) const {
    *none = false;
    constexpr uint32_t kMostPlaced = 16;
    const double width = r.texels->width, height = r.texels->height;
    double u0 = HUGE_VAL, u1 = -HUGE_VAL, v0 = HUGE_VAL, v1 = -HUGE_VAL;
    double xs[kMostPlaced], xErrors[kMostPlaced], ys[kMostPlaced], yErrors[kMostPlaced];
    double us[kMostPlaced], vs[kMostPlaced];
    const bool placed = r.placed && count <= kMostPlaced;
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* v = vertices + static_cast<size_t>(first + k) * stride;
        float uv[2];
        std::memcpy(uv, v + r.texCoord, sizeof uv);
        if (!std::isfinite(uv[0]) || !std::isfinite(uv[1])) return false;
        u0 = std::min<double>(u0, uv[0]), u1 = std::max<double>(u1, uv[0]);
        v0 = std::min<double>(v0, uv[1]), v1 = std::max<double>(v1, uv[1]);
        if (!placed) continue;
        us[k] = uv[0] * width, vs[k] = uv[1] * height;
        WindowPoint(r.m, v + r.position, &xs[k], &xErrors[k], &ys[k], &yErrors[k]);
    }
    if (!placed || !NearestAlong(xs, xErrors, us, count, r.multisampled, columns, none)) {
        *none = false;
        columns[0] = std::floor(u0 * width) - 1, columns[1] = std::floor(u1 * width) + 1;
    }
    if (*none) return false;
    if (!placed || !NearestAlong(ys, yErrors, vs, count, r.multisampled, rows, none)) {
        *none = false;
        rows[0] = std::floor(v0 * height) - 1, rows[1] = std::floor(v1 * height) + 1;
    }
    return !*none;
}

uint32_t GlPipeline::DropClearTriangles(Primitive type, const uint8_t* vertices, uint32_t count,
                                        uint32_t stride) {
    // A strip or fan clear all over is left out before it gets here (DrawLeavesTargetsAlone).
    if (type != Primitive::TriangleList) return count;
    const ClearReading r = ReadClear(count, stride, m_stageTexels, m_multisampled);
    if (!r.byColour && r.texels == nullptr) return count;
    const uint32_t whole = count - count % 3;
    m_clearTriangles.assign(whole / 3, 0);
    uint32_t dropped = 0;
    for (uint32_t i = 0; i < whole; i += 3)
        if (RunClear(r, vertices, stride, i, 3)) m_clearTriangles[i / 3] = 1, ++dropped;
    if (dropped == 0) return count;
    m_kept.clear();
    for (uint32_t i = 0; i < whole; i += 3)
        if (!m_clearTriangles[i / 3])
            m_kept.insert(m_kept.end(), vertices + static_cast<size_t>(i) * stride,
                          vertices + static_cast<size_t>(i + 3) * stride);
    return whole - 3 * dropped;
}

void GlPipeline::WindowMatrix(float m[16]) const {
    float worldView[16];
    Multiply(worldView, m_matrices[static_cast<int>(Transform::World)],
             m_matrices[static_cast<int>(Transform::View)]);
    Multiply(m, worldView, m_matrices[static_cast<int>(Transform::Projection)]);
}

void GlPipeline::WindowPoint(const float m[16], const uint8_t* position, double* x,
                             double* xError, double* y, double* yError) const {
    const double width = m_viewportBox[2], height = m_viewportBox[3];
    const double kShift = 63.0 / 64.0; // as in UploadUniforms
    float p[3];
    std::memcpy(p, position, sizeof p);
    auto axis = [&](int column, double* value, double* error) {
        double sum = m[12 + column], size = std::fabs(sum);
        for (int k = 0; k < 3; ++k) {
            const double term = static_cast<double>(p[k]) * m[4 * k + column];
            sum += term;
            size += std::fabs(term);
        }
        *value = sum;
        *error = size * 0x1p-20; // far above float rounding over a few operations
    };
    axis(0, x, xError);
    axis(1, y, yError);
    *x += kShift / width;
    *y = (*y - kShift / height) * (m_flipY ? -1.0 : 1.0);
    // In pixels from the viewport's first column and row.
    *x = (*x + 1) * width / 2, *xError = *xError * width / 2 + m_snap;
    *y = (*y + 1) * height / 2, *yError = *yError * height / 2 + m_snap;
}

bool GlPipeline::TexelsAre(const TexelAlphas& texels, bool opaque, const double columns[2],
                           const double rows[2]) const {
    // The columns (or rows) as one or two runs within the texture: beyond the edge, the
    // edge texel when clamped, else the texels they wrap round to.
    struct Runs {
        int32_t first[2], last[2];
        int count = 0;
    };
    auto runs = [](const double ends[2], int32_t size, bool clamped) {
        Runs r;
        const double a = ends[0], b = ends[1];
        if (clamped) {
            r.first[0] = static_cast<int32_t>(std::clamp<double>(a, 0, size - 1));
            r.last[0] = static_cast<int32_t>(std::clamp<double>(b, 0, size - 1));
            r.count = 1;
        } else if (b - a + 1 >= size || std::fabs(a) > 0x1p20 || std::fabs(b) > 0x1p20) {
            r.first[0] = 0, r.last[0] = size - 1, r.count = 1;
        } else {
            const double start = a - std::floor(a / size) * size; // a modulo size
            const auto first = static_cast<int32_t>(start);
            const auto last = static_cast<int32_t>(start + (b - a));
            r.first[0] = first, r.last[0] = std::min(last, size - 1), r.count = 1;
            if (last >= size) r.first[1] = 0, r.last[1] = last - size, r.count = 2;
        }
        return r;
    };
    const Runs across = runs(columns, texels.width, m_stageSampler[2] == GL_CLAMP_TO_EDGE);
    const Runs down = runs(rows, texels.height, m_stageSampler[3] == GL_CLAMP_TO_EDGE);
    for (int c = 0; c < across.count; ++c)
        for (int r = 0; r < down.count; ++r) {
            const int32_t x0 = across.first[c], y0 = down.first[r];
            const int32_t x1 = across.last[c], y1 = down.last[r];
            if (!(opaque ? texels.AllOpaque(x0, y0, x1, y1) : texels.AllClear(x0, y0, x1, y1)))
                return false;
        }
    return true;
}

uint32_t GlPipeline::DropCoveredQuads(Primitive type, const uint8_t* vertices, uint32_t count,
                                      uint32_t stride) {
    // The work is the square of the quads: only draws of a few dozen (a background's layers,
    // not a sprite batch) are looked at.
    constexpr uint32_t kMostQuads = 48;
    m_coversViewport = false;
    if (type != Primitive::TriangleList || count < 6 || count % 6 != 0 ||
        count / 6 > kMostQuads || stride == 0 || m_programs.GameProgramSelected())
        return count;
    auto state = [&](RenderState s) { return m_states[static_cast<size_t>(s)]; };
    const bool blend = state(RenderState::AlphaBlendEnable) != 0;
    const uint32_t fill = state(RenderState::FillMode);
    if ((blend && (state(RenderState::SrcBlend) != kBlendSrcAlpha ||
                   state(RenderState::DestBlend) != kBlendInvSrcAlpha)) ||
        state(RenderState::Lighting) != 0 || state(RenderState::FogEnable) != 0 ||
        state(RenderState::ZEnable) != 0 || state(RenderState::StencilEnable) != 0 ||
        state(RenderState::AlphaTestEnable) != 0 ||
        (state(RenderState::ColorWriteEnable) & 0xF) != 0xF ||
        state(RenderState::CullMode) != kCullNone || fill == kFillPoint ||
        fill == kFillWireframe || (m_textured && !m_modulate))
        return count;
    const Attribute& position = m_layout.attributes[kAttribPosition];
    const Attribute& colour = m_layout.attributes[kAttribColour];
    const Attribute& texCoord = m_layout.attributes[kAttribTexCoord];
    const double width = m_viewportBox[2], height = m_viewportBox[3];
    if (!position.present || position.size != 3 || position.type != GL_FLOAT ||
        static_cast<uint64_t>(position.offset) + 12 > stride || width <= 0 || height <= 0 ||
        !AffineTransforms())
        return count;
    const bool colourRead = colour.present && colour.size == GL_BGRA &&
                            colour.type == GL_UNSIGNED_BYTE &&
                            static_cast<uint64_t>(colour.offset) + 4 <= stride;
    if (colour.present && !colourRead) return count;
    const bool texelsRead = texCoord.present && texCoord.size >= 2 &&
                            texCoord.type == GL_FLOAT &&
                            static_cast<uint64_t>(texCoord.offset) + 8 <= stride;
    float m[16];
    WindowMatrix(m);

    struct Quad {
        double bounds[4]; // x0, y0, x1, y1: all it may draw, within the viewport
        double inside[4]; // what it surely covers, when it covers
        bool covers = false;
    };
    Quad quads[kMostQuads];
    const uint32_t quadCount = count / 6;
    bool anyCovers = false;
    for (uint32_t q = 0; q < quadCount; ++q) {
        const uint8_t* v = vertices + static_cast<size_t>(q) * 6 * stride;
        double xs[6], ys[6], xErrors[6], yErrors[6], error = 0;
        bool finite = true;
        for (int k = 0; k < 6; ++k) {
            WindowPoint(m, v + k * stride + position.offset, &xs[k], &xErrors[k], &ys[k],
                        &yErrors[k]);
            error = std::max({error, xErrors[k], yErrors[k]});
            finite = finite && std::isfinite(xs[k]) && std::isfinite(ys[k]) &&
                     std::isfinite(xErrors[k]) && std::isfinite(yErrors[k]);
        }
        Quad& quad = quads[q];
        if (!finite) {
            quad.bounds[0] = quad.bounds[1] = 0;
            quad.bounds[2] = width, quad.bounds[3] = height;
            continue;
        }
        const double x0 = *std::min_element(xs, xs + 6), x1 = *std::max_element(xs, xs + 6);
        const double y0 = *std::min_element(ys, ys + 6), y1 = *std::max_element(ys, ys + 6);
        quad.bounds[0] = std::max(x0 - error, 0.0);
        quad.bounds[1] = std::max(y0 - error, 0.0);
        quad.bounds[2] = std::min(x1 + error, width);
        quad.bounds[3] = std::min(y1 + error, height);
        // A rectangle: every vertex at one of its corners (bit 0 right, bit 1 below), each
        // triangle at three corners and the two missing opposite ones, so the triangles meet
        // on a diagonal whose two vertices they share bit for bit. It surely covers what lies
        // within its corners moved inwards by the most GL may move them.
        const double near = 2 * error;
        if (x1 - x0 <= 4 * near || y1 - y0 <= 4 * near) continue;
        int corner[6];
        bool placed = true;
        double inside[4] = {x0, y0, x1, y1};
        for (int k = 0; k < 6 && placed; ++k) {
            const int cx = std::fabs(xs[k] - x0) <= near ? 0 : std::fabs(xs[k] - x1) <= near ? 1 : -1;
            const int cy = std::fabs(ys[k] - y0) <= near ? 0 : std::fabs(ys[k] - y1) <= near ? 1 : -1;
            placed = cx >= 0 && cy >= 0;
            corner[k] = cx + 2 * cy;
            if (cx == 0) inside[0] = std::max(inside[0], xs[k] + xErrors[k]);
            if (cx == 1) inside[2] = std::min(inside[2], xs[k] - xErrors[k]);
            if (cy == 0) inside[1] = std::max(inside[1], ys[k] + yErrors[k]);
            if (cy == 1) inside[3] = std::min(inside[3], ys[k] - yErrors[k]);
        }
        if (!placed) continue;
        auto missing = [&](int first) {
            const int a = corner[first], b = corner[first + 1], c = corner[first + 2];
            return a == b || b == c || a == c ? -1 : 6 - a - b - c;
        };
        const int missingFirst = missing(0), missingSecond = missing(3);
        if (missingFirst < 0 || missingSecond < 0 || missingFirst + missingSecond != 3) continue;
        bool shared = true;
        for (int k = 0; k < 3; ++k)
            for (int j = 3; j < 6; ++j)
                if (corner[k] == corner[j] &&
                    std::memcmp(v + k * stride + position.offset, v + j * stride + position.offset,
                                12) != 0)
                    shared = false;
        if (!shared) continue;
        // What it writes replaces the target's pixels: blending off, or every vertex and every
        // texel it may sample (a texel's margin around its coordinates for filtering, the
        // whole texture on an axis where they reach past it) at alpha 1.
        bool opaque = true;
        if (blend) {
            for (int k = 0; k < 6 && colourRead; ++k)
                opaque = opaque && v[k * stride + colour.offset + 3] == 0xFF;
            if (opaque && m_textured) {
                const TexelAlphas* texels = m_stageTexels;
                opaque = texelsRead && texels != nullptr;
                double u0 = HUGE_VAL, u1 = -HUGE_VAL, t0 = HUGE_VAL, t1 = -HUGE_VAL;
                for (int k = 0; k < 6 && opaque; ++k) {
                    float uv[2];
                    std::memcpy(uv, v + k * stride + texCoord.offset, sizeof uv);
                    opaque = std::isfinite(uv[0]) && std::isfinite(uv[1]);
                    u0 = std::min<double>(u0, uv[0]), u1 = std::max<double>(u1, uv[0]);
                    t0 = std::min<double>(t0, uv[1]), t1 = std::max<double>(t1, uv[1]);
                }
                if (opaque) {
                    // A texel more on each side for filtering.
                    const double columns[2] = {std::floor(u0 * texels->width) - 1,
                                               std::floor(u1 * texels->width) + 1};
                    const double rows[2] = {std::floor(t0 * texels->height) - 1,
                                            std::floor(t1 * texels->height) + 1};
                    opaque = TexelsAre(*texels, true, columns, rows);
                }
            }
        }
        if (!opaque) continue;
        quad.covers = anyCovers = true;
        std::copy(inside, inside + 4, quad.inside);
    }
    if (!anyCovers) return count;
    // Whether a covering quad surely covers every sample of the viewport: every pixel's
    // centre on a target of one sample a pixel, the whole pixel otherwise.
    const double margin = m_multisampled ? 0.0 : 0.5;
    for (uint32_t q = 0; q < quadCount && !m_coversViewport; ++q) {
        const double* c = quads[q].inside;
        m_coversViewport = quads[q].covers && c[0] < margin && c[1] < margin &&
                           c[2] > width - margin && c[3] > height - margin;
    }

    // A quad is left out when the later covering quads leave no piece of it: its bounds
    // less each of their insides in turn, in at most a few pieces.
    constexpr size_t kMostPieces = 16;
    bool dropped[kMostQuads] = {};
    uint32_t droppedCount = 0;
    for (uint32_t q = 0; q + 1 < quadCount; ++q) {
        struct Piece {
            double x0, y0, x1, y1;
        };
        Piece pieces[kMostPieces], next[kMostPieces];
        size_t piecesLeft = 0;
        const double* b = quads[q].bounds;
        if (b[0] <= b[2] && b[1] <= b[3]) pieces[piecesLeft++] = {b[0], b[1], b[2], b[3]};
        bool overflow = false;
        for (uint32_t later = q + 1; later < quadCount && piecesLeft > 0 && !overflow; ++later) {
            if (!quads[later].covers) continue;
            const double* c = quads[later].inside;
            size_t made = 0;
            auto add = [&](double x0, double y0, double x1, double y1) {
                if (made == kMostPieces) {
                    overflow = true;
                    return;
                }
                next[made++] = {x0, y0, x1, y1};
            };
            // A piece between the pixel centres holds no sample of a target of one sample a
            // pixel; with several a pixel, any piece may.
            auto holdsSample = [&](double low, double high) {
                return m_multisampled || std::ceil(low - 0.5) <= std::floor(high - 0.5);
            };
            for (size_t i = 0; i < piecesLeft; ++i) {
                const Piece p = pieces[i];
                if (p.x1 < c[0] || p.x0 > c[2] || p.y1 < c[1] || p.y0 > c[3]) {
                    add(p.x0, p.y0, p.x1, p.y1);
                    continue;
                }
                if (p.x0 < c[0] && holdsSample(p.x0, c[0])) add(p.x0, p.y0, c[0], p.y1);
                if (p.x1 > c[2] && holdsSample(c[2], p.x1)) add(c[2], p.y0, p.x1, p.y1);
                const double mx0 = std::max(p.x0, c[0]), mx1 = std::min(p.x1, c[2]);
                if (!holdsSample(mx0, mx1)) continue;
                if (p.y0 < c[1] && holdsSample(p.y0, c[1])) add(mx0, p.y0, mx1, c[1]);
                if (p.y1 > c[3] && holdsSample(c[3], p.y1)) add(mx0, c[3], mx1, p.y1);
            }
            std::copy(next, next + made, pieces);
            piecesLeft = made;
        }
        if (!overflow && piecesLeft == 0) {
            dropped[q] = true;
            ++droppedCount;
        }
    }
    if (droppedCount == 0) return count;
    m_uncovered.clear();
    const size_t quadBytes = static_cast<size_t>(stride) * 6;
    for (uint32_t q = 0; q < quadCount; ++q)
        if (!dropped[q])
            m_uncovered.insert(m_uncovered.end(), vertices + q * quadBytes,
                               vertices + (q + 1) * quadBytes);
    return (quadCount - droppedCount) * 6;
}

bool GlPipeline::TrianglesLeaveTargetsAlone(Primitive type, const uint8_t* vertices,
                                            uint32_t count, uint32_t stride,
                                            bool multisampled,
                                            const TexelAlphas* stageTexels) const {
    const bool triangles = type == Primitive::TriangleList || type == Primitive::TriangleStrip ||
                           type == Primitive::TriangleFan;
    if (!triangles || count < 3 || stride == 0 || m_programs.GameProgramSelected()) return false;
    // Alpha 0 all over under a state that keeps such primitives out.
    const ClearReading reading = ReadClear(count, stride, stageTexels, multisampled);
    const bool clearKept = reading.byColour || reading.texels != nullptr;
    // Beyond an edge of the viewport: worked out from the position as the built-in programs
    // do (row vector times world, view and projection, then the pixel-centre shift and the
    // row order) in the viewport's pixels, only while every vertex leaves with w = 1. A
    // vertex counts as beyond an edge only when, moved by the most that rounding in GL's
    // float arithmetic and its snapping to the sub-pixel grid can move it, it still lies
    // short of the first pixel centre or past the last one (of the first or last pixel
    // itself when samples lie anywhere in a pixel): such a triangle covers no sample of the
    // viewport, and GL makes no fragment outside it.
    const Attribute& position = m_layout.attributes[kAttribPosition];
    const int32_t width = m_viewportBox[2], height = m_viewportBox[3];
    const bool placed = PositionsPlaced(stride);
    if (!clearKept && !placed) return false;
    float m[16];
    if (placed) WindowMatrix(m);
    const double first = multisampled ? 0.0 : 0.5; // the first sample's least distance
    // The sides of the viewport a vertex lies beyond: bits 1 left, 2 right, 4 below, 8 above.
    auto sides = [&](uint32_t i) {
        double x, xError, y, yError;
        WindowPoint(m, vertices + static_cast<size_t>(i) * stride + position.offset, &x,
                    &xError, &y, &yError);
        uint32_t out = 0;
        if (x + xError < first) out |= 1;
        if (x - xError > width - first) out |= 2;
        if (y + yError < first) out |= 4;
        if (y - yError > height - first) out |= 8;
        return out; // NaN anywhere: 0, drawn
    };
    auto alone = [&](uint32_t first) {
        if (clearKept && RunClear(reading, vertices, stride, first, 3)) return true;
        return placed && (sides(first) & sides(first + 1) & sides(first + 2)) != 0;
    };
    if (type == Primitive::TriangleList) {
        for (uint32_t i = 0; i + 3 <= count; i += 3)
            if (!alone(i)) return false;
        return true;
    }
    // A strip's or fan's triangles are made of its vertices: all of them clear together, or
    // all beyond one edge.
    if (clearKept && RunClear(reading, vertices, stride, 0, count)) return true;
    uint32_t common = placed ? 0xF : 0;
    for (uint32_t i = 0; i < count && common != 0; ++i)
        common &= sides(i);
    return common != 0;
}

bool GlPipeline::DrawLeavesTargetsAlone(Primitive type, uint32_t startVertex,
                                        uint32_t primitives, bool multisampled,
                                        const TexelAlphas* stageTexels) const {
    auto it = m_buffers.find(m_streamBuffer);
    if (primitives == 0 || it == m_buffers.end() || it->second.locked) return false;
    const uint32_t count = VerticesOf(type, primitives);
    const uint64_t readBegin =
        m_streamOffset + static_cast<uint64_t>(startVertex) * m_streamStride;
    const uint64_t readEnd = readBegin + static_cast<uint64_t>(count) * m_streamStride;
    const std::vector<uint8_t>& shadow = it->second.shadow;
    return readEnd <= shadow.size() &&
           TrianglesLeaveTargetsAlone(type, shadow.data() + readBegin, count, m_streamStride,
                                      multisampled, stageTexels);
}

bool GlPipeline::DrawLeavesTargetsAloneUP(Primitive type, uint32_t primitives,
                                          const void* vertices, uint32_t stride,
                                          bool multisampled,
                                          const TexelAlphas* stageTexels) const {
    return primitives != 0 && vertices != nullptr &&
           TrianglesLeaveTargetsAlone(type, static_cast<const uint8_t*>(vertices),
                                      VerticesOf(type, primitives), stride, multisampled,
                                      stageTexels);
}

bool GlPipeline::PositionsPlaced(uint32_t stride) const {
    const Attribute& position = m_layout.attributes[kAttribPosition];
    const uint32_t fill = m_states[static_cast<size_t>(RenderState::FillMode)];
    return position.present && position.size == 3 && position.type == GL_FLOAT &&
           static_cast<uint64_t>(position.offset) + 12 <= stride && fill != kFillPoint &&
           fill != kFillWireframe && m_viewportBox[2] > 0 && m_viewportBox[3] > 0 &&
           AffineTransforms();
}

bool GlPipeline::AffineTransforms() const {
    for (const float* m : m_matrices)
        if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return false;
    return true;
}

// Makes GL ready for a draw with the built-in program; false when there is none.
bool GlPipeline::Prepare(Primitive type) {
    if (m_fixedDirty) ApplyFixedState();
    GlProgramFixes fixes;
    const float kShift = 63.0f / 64.0f; // as in UploadUniforms
    fixes.pixelFix[0] = kShift / m_viewportWidth;
    fixes.pixelFix[1] = kShift / m_viewportHeight;
    fixes.pixelFix[2] = m_flipY ? -1.0f : 1.0f;
    fixes.alphaTest = m_states[static_cast<size_t>(RenderState::AlphaTestEnable)] != 0;
    fixes.alphaFunc = static_cast<int32_t>(m_states[static_cast<size_t>(RenderState::AlphaFunc)]);
    fixes.alphaRef = static_cast<float>(m_states[static_cast<size_t>(RenderState::AlphaRef)] & 0xFF);
    m_gameProgram = m_programs.Use(fixes);
    // A game program may read the matrices for more than the position, and points and
    // lines are clipped by other rules (a wide point whose centre is outside is dropped
    // whole): those keep the plain viewport, as do polygons drawn as points or lines.
    bool triangles = type == Primitive::TriangleList || type == Primitive::TriangleStrip ||
                     type == Primitive::TriangleFan;
    uint32_t fill = m_states[static_cast<size_t>(RenderState::FillMode)];
    bool guard = m_guardBandFits && !m_gameProgram && triangles && fill != kFillPoint &&
                 fill != kFillWireframe;
    ApplyViewport(guard);
    if (m_gameProgram) return true;
    auto state = [&](RenderState s) { return m_states[static_cast<size_t>(s)]; };
    bool fog = state(RenderState::FogEnable) != 0 &&
               (state(RenderState::FogTableMode) != kFogNone ||
                state(RenderState::FogVertexMode) != kFogNone);
    // The narrowest program that gives the full one's pixels for these states, each built at
    // its first use: a game that only draws sprites never builds the full program (the
    // largest of them, with its lights and fog) nor the plain one.
    bool plain = state(RenderState::Lighting) == 0 && !fog && state(RenderState::ShadeMode) != 1;
    m_active = nullptr;
    if (plain && m_modulate && state(RenderState::AlphaTestEnable) == 0) {
        // The builds of m_modulatePrograms, [textured][affine].
        static constexpr GLuint (*kBuild[2][2])() = {
            {[] { return GlBuildModulateProgram(false, false); },
             [] { return GlBuildModulateProgram(false, true); }},
            {[] { return GlBuildModulateProgram(true, false); },
             [] { return GlBuildModulateProgram(true, true); }}};
        int textured = m_textured ? 1 : 0;
        BuiltinProgram* modulate = m_modulatePrograms[textured];
        if (AffineTransforms() && Ready(modulate[1], kBuild[textured][1]))
            m_active = &modulate[1];
        else if (Ready(modulate[0], kBuild[textured][0]))
            m_active = &modulate[0];
    }
    if (m_active == nullptr && plain && Ready(m_plain, GlBuildPlainProgram)) m_active = &m_plain;
    if (m_active == nullptr) {
        m_active = &m_full;
        if (!Ready(m_full, BuildFullProgram)) return false;
    }
    glUseProgram(m_active->name);
    if (m_active->dirty) UploadUniforms();
    SendInt(kUTextured, m_textured);
    SendInt(kUVertexColour, m_layout.attributes[kAttribColour].present);
    return true;
}

void GlPipeline::ApplyViewport(bool guard) {
    if (guard != m_guard) {
        m_guard = guard;
        MarkUniformsDirty();
    }
    int wanted = guard ? 1 : 0;
    if (m_appliedViewport == wanted) return;
    m_appliedViewport = wanted;
    const GLint* box = m_viewportBox;
    if (!guard) {
        glViewport(box[0], box[1], box[2], box[3]);
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // ndc / 2 * (2w / 2) + (x - w / 2 + w) is ndc * (w / 2) + (x + w / 2) bit for bit.
    float width = static_cast<float>(box[2]), height = static_cast<float>(box[3]);
    glViewportIndexedf(0, static_cast<float>(box[0]) - width / 2,
                       static_cast<float>(box[1]) - height / 2, 2 * width, 2 * height);
    glScissor(box[0], box[1], box[2], box[3]);
    glEnable(GL_SCISSOR_TEST);
}

bool GlPipeline::DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitives) {
    auto it = m_buffers.find(m_streamBuffer);
    if (primitives == 0 || it == m_buffers.end() || it->second.locked || !Prepare(type))
        return false;
    Buffer& b = it->second;
    const uint32_t count = VerticesOf(type, primitives);
    const uint64_t readBegin =
        m_streamOffset + static_cast<uint64_t>(startVertex) * m_streamStride;
    const uint64_t readEnd = readBegin + static_cast<uint64_t>(count) * m_streamStride;
    // The caller's bytes of the vertices drawn, when the buffer holds them all.
    const std::vector<uint8_t>& shadow = b.shadow;
    const uint8_t* vertices = readEnd <= shadow.size() ? shadow.data() + readBegin : nullptr;
    // What is left of them to draw from memory (the buffer's bytes stay as they are, pending
    // ones too), when anything was left out.
    const uint8_t* fewer = nullptr;
    uint32_t fewerCount = count;
    if (vertices != nullptr) {
        const uint32_t left = DropClearTriangles(type, vertices, count, m_streamStride);
        if (left == 0) return false;
        const uint8_t* kept = left < count ? m_kept.data() : vertices;
        const uint32_t shown = DropCoveredQuads(type, kept, left, m_streamStride);
        if (shown == 0) return false;
        DropHeldWhenCovered();
        if (shown < left) kept = m_uncovered.data();
        if (Hold(type, kept, shown, m_streamStride)) return true;
        if (shown < count) fewer = kept, fewerCount = shown;
    }
    if (!m_held.empty()) {
        ReleaseHeldDraws();
        if (!Prepare(type)) return false;
    }
    if (fewer != nullptr) {
        DrawFromMemory(type, fewer, fewerCount, m_streamStride);
        return true;
    }
    // Vertices written since GL last received this part of the buffer and not drawn yet
    // (a batch's, drawn once, each draw after the last) go to GL in storage of their own,
    // given anew for each draw: a software rasteriser then neither copies nor waits on the
    // buffer that earlier draws of the frame still read. They stay pending here, so a
    // second draw of them sends them to the buffer itself.
    if (vertices != nullptr && b.pendingBegin <= readBegin && readEnd <= b.pendingEnd &&
        readBegin >= b.asideEnd) {
        b.asideEnd = static_cast<uint32_t>(readEnd);
        DrawFromMemory(type, vertices, count, m_streamStride);
        return true;
    }
    UploadPending(b, static_cast<uint32_t>(std::min<uint64_t>(readEnd, UINT32_MAX)));
    BindAttributes(b.name, m_streamOffset, m_streamStride);
    DrawVertices(type, startVertex, count, vertices, m_streamStride);
    return true;
}

bool GlPipeline::DrawPrimitiveUP(Primitive type, uint32_t primitives, const void* vertices,
                                 uint32_t stride) {
    if (primitives == 0 || vertices == nullptr || !Prepare(type)) return false;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    uint32_t count = VerticesOf(type, primitives);
    const uint32_t left = DropClearTriangles(type, bytes, count, stride);
    if (left == 0) return false;
    if (left < count) bytes = m_kept.data(), count = left;
    const uint32_t shown = DropCoveredQuads(type, bytes, count, stride);
    if (shown == 0) return false;
    if (shown < count) bytes = m_uncovered.data(), count = shown;
    DropHeldWhenCovered();
    if (Hold(type, bytes, count, stride)) return true;
    if (!m_held.empty()) {
        ReleaseHeldDraws();
        if (!Prepare(type)) return false;
    }
    DrawFromMemory(type, bytes, count, stride);
    return true;
}

void GlPipeline::DropHeldWhenCovered() {
    if (!m_coversViewport) return;
    m_coverSeen = true;
    m_held.clear();
    m_heldBytes.clear();
}

bool GlPipeline::Hold(Primitive type, const uint8_t* vertices, uint32_t count, uint32_t stride) {
    // A few draws of moderate size: a batch of thousands of sprites is drawn at once.
    constexpr size_t kMostDraws = 32, kMostBytes = 256 * 1024;
    auto state = [&](RenderState s) { return m_states[static_cast<size_t>(s)]; };
    const size_t bytes = static_cast<size_t>(count) * stride;
    if (!m_holding || !m_holdable || m_gameProgram || m_programs.GameProgramSelected() ||
        state(RenderState::Lighting) != 0 || state(RenderState::ZEnable) != 0 ||
        state(RenderState::StencilEnable) != 0 || m_held.size() >= kMostDraws ||
        m_heldBytes.size() + bytes > kMostBytes)
        return false;
    HeldDraw held;
    held.type = type;
    held.count = count;
    held.stride = stride;
    held.offset = m_heldBytes.size();
    held.state = CurrentDrawState();
    held.texture = m_stageTexture;
    std::copy(m_stageSampler, m_stageSampler + 4, held.sampler);
    m_heldBytes.insert(m_heldBytes.end(), vertices, vertices + bytes);
    m_held.push_back(held);
    return true;
}

void GlPipeline::ReleaseHeldDraws() {
    if (m_held.empty()) return;
    // Drawn from lists of their own, so that the vectors stay whole through the draws.
    m_releasing.swap(m_held);
    m_releasingBytes.swap(m_heldBytes);
    m_held.clear();
    m_heldBytes.clear();
    const DrawState current = CurrentDrawState();
    glActiveTexture(GL_TEXTURE0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // What GL has is given again only where a held draw differs from the one before.
    GLuint texture = static_cast<GLuint>(bound);
    GLint sampler[4];
    std::copy(m_stageSampler, m_stageSampler + 4, sampler);
    for (const HeldDraw& held : m_releasing) {
        SetDrawState(held.state);
        if (held.texture != texture) glBindTexture(GL_TEXTURE_2D, texture = held.texture);
        if (!std::equal(sampler, sampler + 4, held.sampler)) {
            std::copy(held.sampler, held.sampler + 4, sampler);
            ApplyStageSampler(sampler);
        }
        if (Prepare(held.type))
            DrawFromMemory(held.type, m_releasingBytes.data() + held.offset, held.count,
                           held.stride);
    }
    SetDrawState(current);
    if (texture != static_cast<GLuint>(bound)) glBindTexture(GL_TEXTURE_2D, bound);
    if (!std::equal(sampler, sampler + 4, m_stageSampler)) ApplyStageSampler(m_stageSampler);
    m_releasing.clear();
    m_releasingBytes.clear();
}

GlPipeline::DrawState GlPipeline::CurrentDrawState() const {
    DrawState s;
    std::copy(std::begin(m_states), std::end(m_states), s.states);
    std::memcpy(s.matrices, m_matrices, sizeof m_matrices);
    s.layout = m_layout;
    s.textured = m_textured;
    s.modulate = m_modulate;
    return s;
}

void GlPipeline::SetDrawState(const DrawState& s) {
    if (!std::equal(std::begin(s.states), std::end(s.states), m_states)) {
        std::copy(std::begin(s.states), std::end(s.states), m_states);
        m_fixedDirty = true;
        MarkUniformsDirty();
    }
    if (std::memcmp(m_matrices, s.matrices, sizeof m_matrices) != 0 ||
        m_textured != s.textured || m_modulate != s.modulate) {
        std::memcpy(m_matrices, s.matrices, sizeof m_matrices);
        m_textured = s.textured;
        m_modulate = s.modulate;
        MarkUniformsDirty();
    }
    m_layout = s.layout;
}

void GlPipeline::EndFrame() {
    ReleaseHeldDraws();
    m_holding = m_coverSeen;
    m_coverSeen = false;
}

void GlPipeline::DrawFromMemory(Primitive type, const uint8_t* vertices, uint32_t count,
                                uint32_t stride) {
    const bool quads = QuadList(type, vertices, count, stride);
    const bool standard = quads && StandardQuads(vertices, count, stride);
    if (standard && DrawPackedQuads(type, vertices, count, stride)) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_upBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * stride, vertices,
                 GL_STREAM_DRAW);
    BindAttributes(m_upBuffer, 0, stride);
    DrawVertices(type, 0, count, vertices, stride, quads, standard);
}

bool GlPipeline::QuadList(Primitive type, const uint8_t* vertices, uint32_t count,
                          uint32_t stride) const {
    return type == Primitive::TriangleList && !m_gameProgram && count >= 12 && count % 6 == 0 &&
           count <= 65536 && stride > 0 && vertices != nullptr;
}

void GlPipeline::SendQuadIndices(GLuint buffer, uint32_t& sent, uint32_t count,
                                 const uint16_t (&corners)[6], uint32_t perQuad) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    if (count <= sent) return;
    // Room for twice as many quads, so that a growing batch sends the list rarely.
    const uint32_t grown = std::min<uint32_t>(std::max(count, 2 * sent), 65536 / 6 * 6);
    std::vector<uint16_t> indices(grown);
    for (uint32_t i = 0; i < grown; ++i)
        indices[i] = static_cast<uint16_t>(i / 6 * perQuad + corners[i % 6]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(grown * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    sent = grown;
}

void GlPipeline::UseWhiteTextureWhenWhite(const uint8_t* vertices, uint32_t count,
                                          uint32_t stride) {
    // The texel times a colour of exactly one is the texel.
    if (m_active == &m_modulatePrograms[1][1] && !m_gameProgram && vertices != nullptr &&
        stride > 0 && AllWhite(vertices, count, stride) &&
        Ready(m_whiteTexture, GlBuildWhiteTextureProgram)) {
        m_active = &m_whiteTexture;
        glUseProgram(m_active->name);
        if (m_active->dirty) UploadUniforms();
    }
}

// A batch's quads go to GL drawn from memory (each draw's own storage, given anew), as
// their four corners: a third fewer bytes to copy into the storage and to hold there until
// the rasteriser is done with the frame, and a third fewer vertices for GL to transform.
// The triangles are the same ones with the same vertex last (0 1 2 and 2 3 0, as the six
// vertices 0 1 2 and 2 4 0 make them), so the pixels are too.
bool GlPipeline::DrawPackedQuads(Primitive type, const uint8_t* vertices, uint32_t count,
                                 uint32_t stride) {
    const uint32_t quads = count / 6;
    const size_t bytes = static_cast<size_t>(quads) * 4 * stride;
    glBindBuffer(GL_ARRAY_BUFFER, m_upBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    auto* out =
        static_cast<uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    if (out == nullptr) return false;
    const size_t corner = stride, first = 3 * corner;
    const uint8_t* in = vertices;
    for (uint32_t q = 0; q < quads; ++q, in += 6 * corner, out += 4 * corner) {
        std::memcpy(out, in, first);                       // corners 0, 1, 2
        std::memcpy(out + first, in + 4 * corner, corner); // corner 4
    }
    if (glUnmapBuffer(GL_ARRAY_BUFFER) != GL_TRUE) return false;
    BindAttributes(m_upBuffer, 0, stride);
    UseWhiteTextureWhenWhite(vertices, count, stride);
    static constexpr uint16_t kCorners[6] = {0, 1, 2, 2, 3, 0};
    SendQuadIndices(m_packedIndexBuffer, m_packedIndexCount, count, kCorners, 4);
    glDrawRangeElements(GlPrimitive(type), 0, quads * 4 - 1, static_cast<GLsizei>(count),
                        GL_UNSIGNED_SHORT, nullptr);
    return true;
}

void GlPipeline::DrawVertices(Primitive type, uint32_t first, uint32_t count,
                              const uint8_t* vertices, uint32_t stride) {
    const bool quads = QuadList(type, vertices, count, stride);
    DrawVertices(type, first, count, vertices, stride, quads,
                 quads && StandardQuads(vertices, count, stride));
}

// Triangle lists of whole quads (two or more) go through indices that name a repeated
// vertex once, which spares the GL a third of its vertex work on sprites. A game program
// may read gl_VertexID, which indices change, so its draws keep the plain array.
// Quads in the standard order (every sprite batch's) read the start of one list of indices
// that GL keeps (m_standardIndexBuffer); other quads' indices are built for the draw and
// sent unless GL holds them already, at the start of the last list sent.
void GlPipeline::DrawVertices(Primitive type, uint32_t first, uint32_t count,
                              const uint8_t* vertices, uint32_t stride, bool quads,
                              bool standard) {
    GLenum mode = GlPrimitive(type);
    UseWhiteTextureWhenWhite(vertices, count, stride);
    if (standard) {
        SendQuadIndices(m_standardIndexBuffer, m_standardIndexCount, count, kStandardQuad, 6);
        glDrawRangeElementsBaseVertex(mode, 0, count - 1, static_cast<GLsizei>(count),
                                      GL_UNSIGNED_SHORT, nullptr, static_cast<GLint>(first));
        return;
    }
    if (!quads || !QuadIndices(vertices, count, stride, &m_indices)) {
        glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
        return;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    bool held = m_indices.size() <= m_sentIndices.size() &&
                std::equal(m_indices.begin(), m_indices.end(), m_sentIndices.begin());
    if (!held) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m_indices.size() * sizeof(uint16_t)),
                     m_indices.data(), GL_STREAM_DRAW);
        m_sentIndices.swap(m_indices);
    }
    glDrawRangeElementsBaseVertex(mode, 0, count - 1, static_cast<GLsizei>(count),
                                  GL_UNSIGNED_SHORT, nullptr, static_cast<GLint>(first));
}

void GlPipeline::SetLight(uint32_t index, const Light& light) {
    if (index >= 8) return;
    m_lights[index] = light;
    MarkUniformsDirty();
}

void GlPipeline::LightEnable(uint32_t index, bool on) {
    if (index >= 8) return;
    m_lightOn[index] = on;
    MarkUniformsDirty();
}

void GlPipeline::SetMaterial(const Material& material) {
    m_material = material;
    MarkUniformsDirty();
}

} // namespace gfx
