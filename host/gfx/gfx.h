// The graphics device host layer: the calls the runner's graphics code makes of the
// device, with an OpenGL 3.3 core back end (a window context through SDL, or an EGL
// surfaceless context when there is no window) and a recording back end for tests.
//
// Conventions every back end keeps, whatever its library does underneath:
// - Rectangles (viewports, clears, read-backs) are in pixels of the current target with
//   the origin at the top-left corner and y growing downwards.
// - Depth values are 0 (near) to 1 (far).
// - Colours are device words 0xAARRGGBB; pixels read back are bytes blue, green, red,
//   alpha, rows top first, without padding.
// - All drawing, the back buffer included, goes into the device's own targets;
//   Present shows the back buffer in the window (nothing without a window).
// Calls are made on the main thread only. No call throws; failures are results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

// Clear flags, as the runner passes them.
enum : uint32_t {
    kClearTarget = 1,
    kClearDepth = 2,
    kClearStencil = 4,
};

enum class Backend {
    Auto,      // OpenGL, in the window when one is given, else surfaceless
    OpenGL,    // OpenGL only; creation fails when no context can be made
    Recording, // no pixels: every call is kept as a line of text
};

enum class DepthFormat {
    D24S8, // 24-bit depth with 8-bit stencil
    D16,   // 16-bit depth, no stencil
};

// What the device can do; filled at creation.
struct Caps {
    int32_t maxRenderTargets = 1;    // simultaneous colour targets, 1..4
    uint32_t multisampleLevels = 0;  // bit n set when n samples (2, 4, 8, 16) are supported
    bool shaders = false;            // programmable vertex and pixel stages are available
    std::string vendor;              // e.g. "Mesa"
    std::string renderer;            // e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
    bool tableFog = false;           // per-pixel fog from the depth (FogTableMode)
    bool vertexFog = false;          // per-vertex fog (FogVertexMode)
    uint32_t maxVertexBufferBytes = 0; // the largest vertex buffer CreateVertexBuffer makes
    int32_t maxTextureWidth = 0;     // texels; 0 when unknown
    int32_t maxTextureHeight = 0;
};

// The back buffer the device draws into and presents.
struct BackBufferDesc {
    int32_t width = 0;   // pixels, at least 1
    int32_t height = 0;  // pixels, at least 1
    int32_t multisample = 0; // 0 or 1 for none, else 2, 4, 8 or 16 samples
    DepthFormat depth = DepthFormat::D24S8;
};

// Presentation settings, applied by Present.
struct PresentDesc {
    bool waitForVBlank = false; // true: one frame per vertical blank
};

struct Viewport {
    int32_t x = 0, y = 0;          // top-left corner, pixels
    int32_t width = 0, height = 0; // pixels
    float minZ = 0.0f, maxZ = 1.0f;
};

// ---- Render and sampler state, transforms, vertex layouts and buffers, drawing, lights ----
//
// The values these calls take are the numbers the runner's graphics code uses for them
// (the numbering of the fixed-function pipeline it was written for): blend factors,
// comparison functions, stencil operations, cull and fill modes below. Values outside a
// state's range are the caller's fault; back ends treat them as the state's default.

enum class RenderState : uint32_t {
    ZEnable,          // 0 off, else depth test on
    FillMode,         // FillMode values
    ShadeMode,        // 1 flat (first vertex of each primitive), 2 smooth
    ZWriteEnable,     // 0 or 1
    AlphaTestEnable,  // 0 or 1
    SrcBlend,         // Blend values
    DestBlend,        // Blend values
    CullMode,         // CullMode values
    ZFunc,            // Compare values
    AlphaRef,         // 0..255, compared with the pixel's alpha byte
    AlphaFunc,        // Compare values
    AlphaBlendEnable, // 0 or 1
    FogEnable,        // 0 or 1
    FogColor,         // 0xAARRGGBB (alpha unused)
    FogTableMode,     // FogMode values: fog per pixel from the depth
    FogStart,         // float bits; depth 0..1, or eye distance under a perspective projection
    FogEnd,           // float bits, as FogStart
    RangeFogEnable,   // 0 or 1: vertex fog uses the eye distance instead of eye z
    Lighting,         // 0 or 1
    FogVertexMode,    // FogMode values: fog per vertex from eye z (when FogTableMode is 0)
    ColorWriteEnable, // bits 1 red, 2 green, 4 blue, 8 alpha
    StencilEnable,    // 0 or 1
    StencilFail,      // StencilOp values
    StencilZFail,     // StencilOp values
    StencilPass,      // StencilOp values
    StencilFunc,      // Compare values
    StencilRef,       // reference value
    StencilMask,      // mask of reference and stored value before comparing
    StencilWriteMask, // bits of the stencil buffer that may be written
    Ambient,          // 0xAARRGGBB global ambient light, 0..255 per channel
    Count
};

enum Blend : uint32_t {
    kBlendZero = 1, kBlendOne, kBlendSrcColor, kBlendInvSrcColor, kBlendSrcAlpha,
    kBlendInvSrcAlpha, kBlendDestAlpha, kBlendInvDestAlpha, kBlendDestColor,
    kBlendInvDestColor, kBlendSrcAlphaSat, kBlendBothSrcAlpha, kBlendBothInvSrcAlpha,
    kBlendBlendFactor, kBlendInvBlendFactor, kBlendSrcColor2, kBlendInvSrcColor2,
};
enum Compare : uint32_t {
    kCmpNever = 1, kCmpLess, kCmpEqual, kCmpLessEqual, kCmpGreater, kCmpNotEqual,
    kCmpGreaterEqual, kCmpAlways,
};
enum StencilOp : uint32_t {
    kStencilKeep = 1, kStencilZero, kStencilReplace, kStencilIncrSat, kStencilDecrSat,
    kStencilInvert, kStencilIncr, kStencilDecr,
};
// Culling names the winding, on screen (y down), of the triangles that are dropped.
enum CullMode : uint32_t { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };
enum FillMode : uint32_t { kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3 };
enum FogMode : uint32_t { kFogNone = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3 };

// Sampler states of a texture stage 0..7.
enum class SamplerState : uint32_t {
    MagFilter, // kFilterPoint or kFilterLinear
    MinFilter, // kFilterPoint or kFilterLinear
    AddressU,  // kAddressWrap or kAddressClamp
    AddressV,  // kAddressWrap or kAddressClamp
};
constexpr uint32_t kFilterPoint = 1, kFilterLinear = 2;
constexpr uint32_t kAddressWrap = 1, kAddressClamp = 3;

enum class Transform : uint32_t { View, Projection, World };

enum class Primitive : uint32_t {
    PointList = 1, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan,
};
// Vertices that `primitives` primitives of `type` take.
uint32_t VerticesOf(Primitive type, uint32_t primitives);

// Fixed vertex layouts: bits of a layout word. A vertex holds, in this order, the
// position (3 floats), the normal (3 floats), the diffuse colour (0xAARRGGBB word), the
// specular colour (word) and n pairs of texture coordinates (n in bits 8-11).
constexpr uint32_t kFvfXyz = 0x2;
constexpr uint32_t kFvfNormal = 0x10;
constexpr uint32_t kFvfDiffuse = 0x40;
constexpr uint32_t kFvfSpecular = 0x80;
constexpr uint32_t kFvfTexCountShift = 8;
constexpr uint32_t kFvfTexCountMask = 0xF00;

// One element of a described vertex layout.
struct VertexElement {
    uint16_t stream = 0;    // always 0 here
    uint16_t offset = 0;    // bytes from the start of the vertex
    uint8_t type = 0;       // DeclType
    uint8_t method = 0;     // always 0 (default)
    uint8_t usage = 0;      // DeclUsage
    uint8_t usageIndex = 0; // n-th element of the same usage
};
enum DeclType : uint8_t {
    kDeclFloat1 = 0, kDeclFloat2 = 1, kDeclFloat3 = 2, kDeclFloat4 = 3,
    kDeclColor = 4,  // one 0xAARRGGBB word, read as four values 0..1
    kDeclUByte4 = 5, // four bytes, read as values 0..255
};
enum DeclUsage : uint8_t {
    kUsagePosition = 0, kUsageBlendWeight = 1, kUsageBlendIndices = 2, kUsageNormal = 3,
    kUsagePSize = 4, kUsageTexCoord = 5, kUsageTangent = 6, kUsageBinormal = 7,
    kUsageTessFactor = 8, kUsagePositionT = 9, kUsageColor = 10, kUsageFog = 11,
    kUsageDepth = 12, kUsageSample = 13,
};

// Vertex buffer creation and locking.
constexpr uint32_t kBufferDynamic = 1;   // rewritten often (appended to, rewound with a
                                         // discarding lock)
constexpr uint32_t kBufferWriteOnly = 2; // never read back by the caller
enum class Pool : uint32_t { Default, Managed, SystemMem };
constexpr uint32_t kLockDiscard = 1;     // the previous contents of the whole buffer may
                                         // be dropped
constexpr uint32_t kLockNoOverwrite = 2; // the caller writes only where no pending draw reads

// A light of the fixed-function lighting, in world space. Colours are 0..1.
enum class LightType : uint32_t { Point = 1, Directional = 3 };
struct Light {
    LightType type = LightType::Point;
    float diffuse[4] = {};
    float specular[4] = {}; // kept; specular highlights are off
    float ambient[4] = {};
    float position[3] = {};  // point lights
    float direction[3] = {}; // directional lights: the direction the light shines in
    float range = 0;         // point lights reach no farther
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0; // 1 / (a0 + a1 d + a2 d²)
};
// The material that lit vertices reflect. The diffuse colour of a lit vertex comes from
// the vertex's own colour when it has one, else from the material.
struct Material {
    float diffuse[4] = {};
    float ambient[4] = {};
    float specular[4] = {};
    float emissive[4] = {};
    float power = 0;
};

// ---- Textures, surfaces and render targets ----
//
// Textures hold 32-bit pixels (bytes blue, green, red, alpha) or 16-bit words with four
// bits each of alpha, red, green and blue (alpha in the top bits); row 0 is the image's
// top row and texture coordinates (0, 0) its top-left corner. A surface is what rendering
// targets: level 0 of a texture, a separate colour surface, or a depth-stencil surface;
// the back buffer and its depth-stencil surface are surfaces too. Handles are small
// numbers; 0 is none. Textures and surfaces live until released, across back-buffer resets.

enum class TextureFormat : uint32_t {
    BGRA8,      // 32-bit pixels
    BGRA4,      // 16-bit pixels, four bits a channel
    Compressed, // written as 32-bit pixels, kept compressed by the device (whole levels only)
};

struct TextureDesc {
    int32_t width = 0, height = 0; // texels, 1 .. the caps' maximum
    int32_t levels = 1;            // mip levels, at least 1
    TextureFormat format = TextureFormat::BGRA8;
};

// Sampler stages that SetTexture accepts: 0 .. kTextureStages - 1.
constexpr int32_t kTextureStages = 9;
// Render-target slots: 0 .. kRenderTargetSlots - 1 (the caps say how many work at once).
constexpr int32_t kRenderTargetSlots = 4;

// A draw call as the recording back end keeps it: the vertices it read, `stride` bytes
// each, in the layout that was set for it.
struct RecordedDraw {
    Primitive type = Primitive::TriangleList;
    uint32_t primitives = 0;
    uint32_t stride = 0;
    std::vector<uint8_t> vertices;
};

// ---- Shader programs (host/gfx/gl_program.cpp; the recording back end reads the
// declarations of the sources) ----
//
// A program is a pair of GLSL sources (version 3.30 core when they name none). Its
// vertex attributes are bound by name: "in_Position" to the position, "in_Colour" to the
// colour, "in_Normal" to the normal, "in_TextureCoord" to the first texture coordinates of
// the vertex layout; the other names listed take, in list order, the layout's further
// elements in theirs. gl_Position is in the device's clip space as the transforms give it
// (depth 0..w); the back end adds its own pixel-centre, row-order and depth-range mending
// after the program's main, and the alpha test after the fragment stage's main.
//
// Uniform values live in float4 registers of the program. The uniforms that are not
// samplers take consecutive registers in declaration order (vertex source first), each
// `rows` registers per array element; a register holds one row of a matrix (a GLSL
// matrix of C columns and R rows has R rows of C values) or one vector. Samplers take
// texture units 0, 1, ... in declaration order: a sampler's register is its stage.

enum class UniformClass : uint8_t { Scalar, Vector, Matrix, Sampler };
enum class UniformType : uint8_t { Bool, Int, Float, Sampler };

struct ProgramUniform {
    std::string name; // as declared, without an array's "[0]"
    UniformClass kind = UniformClass::Scalar;
    UniformType type = UniformType::Float;
    bool vertex = false;       // declared in the vertex source
    int32_t rows = 1;          // 1 for scalars and vectors
    int32_t columns = 1;       // vector size; a matrix's columns
    int32_t elements = 1;      // array length, 1 for a single value
    int32_t registerIndex = 0; // first register; a sampler's texture unit
    int32_t registerCount = 0; // rows × elements; 1 per sampler element
};

struct ProgramDesc {
    const char* vertexSource = nullptr;   // zero-terminated GLSL
    const char* fragmentSource = nullptr;
    const char* const* attributes = nullptr; // attribute names, may hold nulls
    int32_t attributeCount = 0;
};

// What program creation reports: the uniforms of a made program and what its stages'
// compilers said about them (warnings), else the stage that failed (0 vertex, 1 fragment;
// a failed link counts as the fragment stage) and its log.
struct ProgramInfo {
    std::vector<ProgramUniform> uniforms;
    // The pair draws as the built-in stages with stage 0 modulating (the texel of
    // "vt_BaseTexture" times the vertex colour, the position through "vt_Matrices[4]"), so a
    // caller may treat its draws as those of the built-in stages wherever alpha test, fog and
    // lighting are off.
    bool drawsAsBuiltin = false;
    std::string warnings[2]; // vertex, fragment; empty when the compiler said nothing
    int32_t failedStage = 0;
    std::string log;
};

// Gives uniforms their registers and samplers their units, in the order given.
void Program_AssignRegisters(std::vector<ProgramUniform>* uniforms);

// Parameters of device creation.
struct CreateDesc {
    Backend backend = Backend::Auto;
    void* window = nullptr; // the display layer's native window (SDL_Window*), or null
    BackBufferDesc backBuffer;
    PresentDesc present;
};

class Device {
public:
    virtual ~Device() = default;

    // Name of the back end ("OpenGL", "OpenGL surfaceless", "Recording").
    virtual const char* Name() const = 0;
    virtual const Caps& GetCaps() const = 0;

    // Re-makes the back buffer with a new description (sizes, samples, depth format);
    // its contents are lost. False when the target cannot be made: the old one stays.
    virtual bool ResetBackBuffer(const BackBufferDesc& desc) = 0;
    virtual BackBufferDesc GetBackBuffer() const = 0;
    virtual void SetPresent(const PresentDesc& desc) = 0;

    // Opens and closes a frame; drawing outside a frame is the caller's fault.
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    // Shows the back buffer in the window (after resolving samples); false on failure.
    virtual bool Present() = 0;
    // The picture of `width` x `height` pixels at the top left of texture `texture` (a render
    // target's) over the whole back buffer, as a draw of it would leave the back buffer with
    // nearest sampling and every colour written: each pixel a block of whole pixels (the back
    // buffer's size a whole multiple of the image's). `blended`: the draw blends by the
    // source's alpha (source alpha, inverse source alpha), which copies only opaque pixels;
    // else it does not blend. The back buffer must be the only target and the viewport all
    // of it. A device that shows such a picture for less than the draw costs takes it (true);
    // else the caller draws it.
    virtual bool ShowScaledImage(uint32_t texture, int32_t width, int32_t height, bool blended) {
        return false;
    }

    // Texture `texture` (a render target's, `width` x `height`) drawn pixel for pixel over
    // the whole current target, a texture of the same size bound alone with the viewport all
    // of it, as a draw would leave the target with nearest sampling: blended by the source's
    // alpha (source alpha, inverse source alpha) when `blended`, else copied, into the
    // channels of `colourMask` (RenderState::ColorWriteEnable bits) only. A device that does
    // that for less than the draw costs takes it (true); else the caller draws it.
    virtual bool CopyImageToTarget(uint32_t texture, int32_t width, int32_t height, bool blended,
                                   uint32_t colourMask) {
        return false;
    }

    // Sets the drawing area of the current target; clears are limited to it too.
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() const = 0;
    // Clears the current viewport of the current target: colour with `argb`, depth with
    // `z` (0..1), stencil with `stencil`, as chosen by `flags` (kClear*).
    virtual void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;

    // Copies the rectangle (x, y, width, height) of the back buffer into `out`
    // (width * height * 4 bytes, blue-green-red-alpha, rows top first). The rectangle
    // must lie inside the back buffer. False when nothing could be read.
    virtual bool ReadBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height,
                                uint8_t* out) = 0;

    // ---- Render and sampler state, transforms, vertex layouts and buffers, drawing,
    // lights (see the types above). Handles are small numbers; 0 is none. ----

    virtual void SetRenderState(RenderState state, uint32_t value) = 0;
    virtual void SetSamplerState(uint32_t stage, SamplerState kind, uint32_t value) = 0;
    // Stage 0's colour and alpha: texture times diffuse (true) or the texture alone.
    // A stage without a texture reads as opaque white.
    virtual void SetTextureBlending(uint32_t stage, bool modulate) = 0;
    // 16 floats, row-major; points are row vectors (p' = p × M), depth 0..1 after the
    // projection (the device maps its own conventions, pixel centres included).
    virtual void SetTransform(Transform which, const float m[16]) = 0;

    // The vertex layout of the next draws: fixed (kFvf* bits) or described.
    virtual void SetFVF(uint32_t fvf) = 0;
    // A described layout; 0 when the device refuses it.
    virtual uint32_t CreateVertexDeclaration(const VertexElement* elements, int32_t count) = 0;
    virtual void SetVertexDeclaration(uint32_t declaration) = 0;
    virtual void ReleaseVertexDeclaration(uint32_t declaration) = 0;

    // A vertex buffer of `bytes` bytes (kBuffer* usage bits); 0 when it cannot be made.
    virtual uint32_t CreateVertexBuffer(uint32_t bytes, uint32_t usage, Pool pool) = 0;
    // Memory for `size` bytes from `offset` (size 0: to the end), valid until Unlock;
    // null when the range lies outside the buffer or it is locked already.
    virtual void* LockVertexBuffer(uint32_t buffer, uint32_t offset, uint32_t size,
                                   uint32_t flags) = 0;
    // False when the buffer was not locked.
    virtual bool UnlockVertexBuffer(uint32_t buffer) = 0;
    virtual void ReleaseVertexBuffer(uint32_t buffer) = 0;
    // Vertices of the next DrawPrimitive come from `buffer` from byte `offset` on.
    virtual void SetStreamSource(uint32_t buffer, uint32_t offset, uint32_t stride) = 0;
    virtual void DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitives) = 0;
    // Draws from the caller's memory, read during the call.
    virtual void DrawPrimitiveUP(Primitive type, uint32_t primitives, const void* vertices,
                                 uint32_t stride) = 0;

    // Lights 0..7 of the fixed-function lighting, and the one material.
    virtual void SetLight(uint32_t index, const Light& light) = 0;
    virtual void LightEnable(uint32_t index, bool on) = 0;
    virtual void SetMaterial(const Material& material) = 0;

    // ---- Textures, surfaces and render targets (see the types above) ----

    // A texture; 0 when it cannot be made.
    virtual uint32_t CreateTexture(const TextureDesc& desc) = 0;
    virtual void ReleaseTexture(uint32_t texture) = 0;
    // Writes the rectangle (x, y, width, height) of mip level `level` from rows `pitch`
    // bytes apart. False when the texture is unknown or the rectangle leaves the level.
    virtual bool WriteTexture(uint32_t texture, int32_t level, int32_t x, int32_t y,
                              int32_t width, int32_t height, const void* pixels,
                              int32_t pitch) = 0;
    // Level 0 of a texture as a surface; it goes with the texture.
    virtual uint32_t TextureSurface(uint32_t texture) = 0;
    // A colour surface of 32-bit pixels, or a depth-stencil surface; `multisample` 0 or 1
    // for none, else 2, 4, 8 or 16 samples. 0 when it cannot be made.
    virtual uint32_t CreateRenderSurface(int32_t width, int32_t height, int32_t multisample) = 0;
    virtual uint32_t CreateDepthSurface(int32_t width, int32_t height, int32_t multisample) = 0;
    virtual void ReleaseSurface(uint32_t surface) = 0;
    virtual uint32_t BackBufferSurface() const = 0;
    virtual uint32_t BackBufferDepth() const = 0;
    // Binds a colour surface to a render-target slot; 0 empties a slot above 0. Binding
    // slot 0 sets the viewport to the whole surface. False (nothing changes) for an
    // unknown surface or slot, or a set of targets the device cannot draw into.
    virtual bool SetRenderTarget(int32_t slot, uint32_t surface) = 0;
    virtual uint32_t GetRenderTarget(int32_t slot) const = 0;
    // Binds a depth-stencil surface (0 for none); false for an unknown one.
    virtual bool SetDepthStencil(uint32_t surface) = 0;
    virtual uint32_t GetDepthStencil() const = 0;
    // Copies a whole colour surface into level 0 of a texture, scaled to fit with linear
    // filtering. False when either is unknown.
    virtual bool CopySurfaceToTexture(uint32_t surface, uint32_t texture) = 0;
    // Reads the rectangle of a colour surface (bytes blue, green, red, alpha, rows top
    // first, no padding). False when nothing could be read.
    virtual bool ReadSurface(uint32_t surface, int32_t x, int32_t y, int32_t width,
                             int32_t height, uint8_t* out) = 0;
    // The texture (0: none) that sampler stage 0 .. kTextureStages - 1 reads.
    virtual void SetTexture(int32_t stage, uint32_t texture) = 0;
    // Whether level 0 of a texture of 32-bit pixels holds one colour all over (ARGB into
    // `argb`): it was last written by a clear of the whole of it. A caller may then stand a
    // clear in for drawing it 1:1 with nothing blended. False when the device does not know.
    virtual bool TextureFill(uint32_t texture, uint32_t* argb) const { return false; }
    // Residency hints for the device's memory management; they change nothing drawn.
    virtual void PreloadTexture(uint32_t texture) = 0;
    virtual void SetTexturePriority(uint32_t texture, uint32_t priority) = 0;

    // ---- Shader programs (see the types above). Handles are small numbers; 0 is none
    // and stands for the built-in stages. ----

    // Compiles and links a program; 0 on failure, with `info` saying why. A program that
    // compiles with warnings is made (the log then holds them).
    virtual uint32_t CreateProgram(const ProgramDesc& desc, ProgramInfo* info) = 0;
    virtual void ReleaseProgram(uint32_t program) = 0;
    // The program of the next draws (0: the built-in stages).
    virtual void SetProgram(uint32_t program) = 0;
    // Writes `count` registers (4 values each) of the current program from register
    // `first` on; registers past the program's last are dropped. Integers reach float
    // uniforms converted, floats reach integer and boolean ones truncated.
    virtual void SetProgramFloats(uint32_t first, const float* values, uint32_t count) = 0;
    virtual void SetProgramInts(uint32_t first, const int32_t* values, uint32_t count) = 0;

    // ---- Rectangle copies between surfaces ----

    // Copies the rectangle (sx, sy, width, height) of colour surface `source` to (dx, dy)
    // of colour surface `dest`, unscaled; both rectangles must lie inside their surfaces
    // (the back buffer is neither). False, with nothing copied, otherwise.
    virtual bool CopySurfaceRect(uint32_t source, int32_t sx, int32_t sy, int32_t width,
                                 int32_t height, uint32_t dest, int32_t dx, int32_t dy) = 0;

    // Lines of text, one per call made, for the recording back end while it keeps them
    // (gfx::Recording_KeepLog); null otherwise.
    virtual const std::vector<std::string>* Log() const { return nullptr; }
    // The caps the recording back end reports, which tests may change; null otherwise.
    virtual Caps* MutableCaps() { return nullptr; }
    // The draw calls since the last BeginScene (or creation) with their vertices, for the
    // recording back end; null otherwise.
    virtual const std::vector<RecordedDraw>* Draws() const { return nullptr; }
};

// Makes a device as `desc` asks. Backend::Auto tries OpenGL in the window, then (with
// no window) OpenGL without a surface. On failure returns null and writes the reason
// into `error`.
std::unique_ptr<Device> CreateDevice(const CreateDesc& desc, std::string* error);

// The back ends, for CreateDevice and for tests that want one in particular.
std::unique_ptr<Device> CreateGlDevice(const CreateDesc& desc, std::string* error);
std::unique_ptr<Device> CreateRecordingDevice(const CreateDesc& desc);

} // namespace gfx
