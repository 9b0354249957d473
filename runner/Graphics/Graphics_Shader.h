// Shaders: the shader list read from the game data's SHDR chunk, compilation of each
// entry's GLSL pair into a device program, the uniform table of each program, the one
// shader current for drawing, the built-in uniforms the system fills (matrices, lights),
// and the uniform setters behind the shader_* built-ins. Main thread only.
//
// Uniform values are written to registers of four values (see host/gfx/gfx.h): a
// uniform's register index and count come from the device. Square matrices of a kind-1
// shader are transposed on the way: scripts and the matrix layer give matrices row-major
// for row vectors (p' = p × M), so the registers then hold the rows of the GLSL matrix Mᵀ
// and shaders multiply matrix * vector.
#pragma once

#include <cstdint>

namespace gfx {
struct ProgramInfo;
}

// The built-in uniform names that game shaders may declare.
constexpr const char* kShaderBaseTexture = "vt_BaseTexture";
constexpr const char* kShaderMatrices = "vt_Matrices";
constexpr const char* kShaderLightsDirection = "vt_Lights_Direction";
constexpr const char* kShaderLightsPosRange = "vt_Lights_PosRange";
constexpr const char* kShaderLightsColour = "vt_Lights_Colour";
constexpr const char* kShaderAmbientColour = "vt_AmbientColour";
constexpr const char* kShaderLightingEnabled = "vt_LightingEnabled";

// Uniform classes and types, as the device reports them.
enum : int32_t {
    kUniformScalar = 0,
    kUniformVector = 1,
    kUniformMatrix = 2,
    kUniformSampler = 3,
};
enum : int32_t {
    kUniformBool = 0,
    kUniformInt = 1,
    kUniformFloat = 2,
    kUniformSamplerType = 3,
};

// One uniform of a compiled shader.
struct ShaderUniform {
    char* name;            // owned copy (tracked memory)
    int32_t handle;        // the uniform's position in the device's list
    uint8_t vertex;        // 1: declared by the vertex stage
    int32_t registerIndex; // first register; a sampler's texture stage
    int32_t registerCount;
    int32_t uniformClass; // kUniform* class
    int32_t type;         // kUniform* type
    int32_t bytes;        // 4 per value
    int32_t columns;
    int32_t rows;
    int32_t size;     // columns × rows
    int32_t elements; // array length, 1 for a single value
};

struct ShaderUniformNames;

// The device side of a compiled shader.
struct ShaderNative {
    uint32_t program;        // device program, owned
    ShaderUniform* uniforms; // owned (tracked memory)
    int32_t uniformCount;
    // The uniforms by name (Shader_FindUniform), owned; null: found by a walk of the table.
    ShaderUniformNames* names;
    // The program draws as the built-in stages with stage 0 modulating (the device's
    // ProgramInfo::drawsAsBuiltin).
    bool drawsAsBuiltin;
};

// Source slots of an entry, in the chunk's order.
enum : int32_t {
    kShaderSourceGLSLESVertex = 0,
    kShaderSourceGLSLESFragment = 1,
    kShaderSourceGLSLVertex = 2,
    kShaderSourceGLSLFragment = 3,
    kShaderSourceHLSL9Vertex = 4,
    kShaderSourceHLSL9Fragment = 5,
    kShaderSourceCount = 8, // with the two further references
};

struct ShaderRecord {
    int32_t index;
    const char* name;                        // game-data text
    int32_t kind;                            // 1: square matrices are transposed on upload
    const char* sources[kShaderSourceCount]; // game-data texts, null for none
    uint32_t blocks[4][2];                   // {offset, size}, version 1 and later
    uint32_t furtherBlocks[2];               // offsets, version 2 and later
    char* errorText;                         // owned; null while none
    int32_t errorStage;                      // 0 vertex, 1 fragment
    int32_t attributeCount;
    const char** attributes; // owned table of game-data texts (null entries for none)
    ShaderNative* native;    // null until compiled
    int32_t baseTextureSampler;
    int32_t uniformMatrices;
    int32_t uniformLightsDirection;
    int32_t uniformLightsPosRange;
    int32_t uniformLightsColour;
    int32_t uniformAmbientColour;
    int32_t uniformLightingEnabled;
};

// ---- The shader list ----
// SHDR reader (an entry list inside the container at `base`); true. Every record is
// compiled; one that fails without an error text is "Invalid shader".
bool Shader_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Fields of one entry as read from the chunk.
struct ShaderEntryFields {
    const char* name = nullptr;
    int32_t kind = 0;
    const char* sources[kShaderSourceCount] = {};
    uint32_t blocks[4][2] = {};
    uint32_t furtherBlocks[2] = {};
    int32_t attributeCount = 0;
    const char* const* attributes = nullptr;
};
ShaderRecord* Shader_Add(const ShaderEntryFields& fields);
// An empty slot (an entry offset of 0).
void Shader_AddEmpty();
ShaderRecord* Shader_Get(int32_t index);
bool Shader_Exists(int32_t index);
// First record named exactly `name`; -1 when none.
int32_t Shader_Find(const char* name);
int32_t Shader_Count();
// Releases every record and its device program; the pending and current shader become
// none (the device, when there is one, is set to the built-in stages).
void Shader_FreeAll();

// ---- The device side ----
bool Shader_Compile(ShaderRecord* record);
void Shader_ReleaseNative(ShaderNative* native);
// Fills the record's uniform table from what the device reported of its program, then
// the base-texture sampler and the built-in uniform indices.
void Shader_BuildUniformTable(ShaderRecord* record, const gfx::ProgramInfo& info);
int32_t Shader_FindUniform(const ShaderRecord* record, const char* name);
int32_t Shader_FindSampler(const ShaderRecord* record, const char* name);

// Pending and current shader (null: none) and the change flag.
ShaderRecord* Shader_Pending();
ShaderRecord* Shader_Current();
bool Shader_ChangePending();
void Shader_SetPending(ShaderRecord* record);
// Requests no shader: pending := none, change flag := (a shader is current).
void Shader_ClearPending();
void Shader_Apply();
void Shader_SetNative(ShaderRecord* record);
// Flushes the batch and applies a pending change: every uniform setter of a built-in
// does this first.
void Shader_FlushAndApply();

// Setters on the current shader's uniform `index`; false (nothing done) for an index
// outside the table or without a compiled current shader. `n` values of `values` (at most
// 4 for the first three, which write the uniform's first register; integers and booleans
// are the values truncated toward zero).
bool Shader_SetUniformBool(int32_t index, int32_t n, const double* values);
bool Shader_SetUniformInt(int32_t index, int32_t n, const double* values);
bool Shader_SetUniformFloat(int32_t index, int32_t n, const double* values);
bool Shader_SetUniformIntArray(int32_t index, int32_t count, const int32_t* values);
bool Shader_SetUniformFloatArray(int32_t index, int32_t count, const float* values);
bool Shader_SetUniformMatrices(int32_t index, int32_t n, const float* values);

// Installs the matrix-change hook that refreshes a current shader's vt_Matrices.
void Shader_Init();
