// The render-state cache: drawing code requests render and sampler states here; the
// device sees them when the batcher flushes (the batch is drawn first with the old
// states, then everything pending is sent). A request that puts a state back to the value
// the device has costs nothing. Also the cores of the blend, alpha-test, culling, depth,
// lighting, shading, fog, texture interpolation and repeat built-ins. Main thread only.
#pragma once

#include <cstdint>

// Render-state numbers 0..32; 0, 14, 19 and 22 are slots that reach no device state.
enum : int32_t {
    kRSZEnable = 1,   // depth test
    kRSFillMode = 2,  // 1 point, 2 wireframe, else solid
    kRSShadeMode = 3, // 1 flat, else smooth
    kRSZWriteEnable = 4,
    kRSAlphaTestEnable = 5,
    kRSSrcBlend = 6, // blend factors 1..17, else 1
    kRSDestBlend = 7,
    kRSCullMode = 8, // 1 clockwise, 2 counter-clockwise, else none
    kRSZFunc = 9,    // comparisons 1..7, else 8 (always)
    kRSAlphaRef = 10,
    kRSAlphaFunc = 11,
    kRSAlphaBlendEnable = 12,
    kRSFogEnable = 13,
    kRSFogColour = 15,    // device word 0xAARRGGBB
    kRSFogTableMode = 16, // 0, 1, 2, else 3 (linear)
    kRSFogStart = 17,     // float bits
    kRSFogEnd = 18,       // float bits
    kRSRangeFogEnable = 20,
    kRSLighting = 21,
    kRSFogVertexMode = 23,
    kRSColourWriteEnable = 24, // low 4 bits: red 1, green 2, blue 4, alpha 8
    kRSStencilEnable = 25,
    kRSStencilFail = 26, // stencil operations 1..8, else 1 (keep)
    kRSStencilZFail = 27,
    kRSStencilPass = 28,
    kRSStencilFunc = 29,
    kRSStencilRef = 30,
    kRSStencilMask = 31,
    kRSStencilWriteMask = 32,
};
constexpr int32_t kRenderStateSlots = 33;

// Sampler kinds of each texture stage 0..7; value 0 is linear filtering (kinds 0, 1) or
// wrapping (kinds 2, 3), any other value point filtering or clamping.
enum : int32_t {
    kSamplerMagFilter = 0,
    kSamplerMinFilter = 1,
    kSamplerAddressU = 2,
    kSamplerAddressV = 3,
};
constexpr int32_t kSamplerStages = 8;
constexpr int32_t kSamplerSlots = 32; // stage × 4 + kind

// One instance for the program (RenderState_Cache).
struct RenderStateCache {
    uint64_t renderPending; // bit i: state i differs from what was sent
    uint32_t sentRender[kRenderStateSlots];
    uint32_t requestedRender[kRenderStateSlots];
    uint64_t samplerPending; // bit stage × 4 + kind
    uint32_t sentSampler[kSamplerSlots];
    uint32_t requestedSampler[kSamplerSlots];
    uint64_t combined;                       // either mask has a bit: something is pending
    uint32_t savedRender[kRenderStateSlots]; // the save area
    uint32_t savedSampler[kSamplerSlots];
};
extern RenderStateCache RenderState_Cache;

// Graphics-layer settings kept beside the cache.
extern uint8_t Texture_InterpolationStage[kSamplerStages]; // 1 linear filtering
extern uint8_t Texture_RepeatStage[kSamplerStages];        // 1 wrapping
struct FogSettings {
    bool enabled = false;
    uint32_t colour = 0; // device word 0xAARRGGBB
    float start = 0.0f;
    float end = 1.0f;
};
extern FogSettings Fog_Settings;

// The cache and the graphics-layer flags to their start values (graphics start-up); every
// render state is left pending.
void RenderState_Reset();
// Requests render state `number` (0..32) := `value`.
void RenderState_Set(int32_t number, uint32_t value);
void RenderState_SetSampler(int32_t stage, int32_t kind, uint32_t value);
// The requested value; 0 for a number above 32, a stage above 7 or a kind above 3.
uint32_t RenderState_Get(int32_t number);
uint32_t RenderState_GetSampler(int32_t stage, int32_t kind);
// One snapshot of the requested values, and requesting them all again.
void RenderState_SaveRequested();
void RenderState_RestoreSaved();
// Sends what is pending to the device (the end of every batch flush).
void RenderState_Flush();
// Marks every render and sampler state pending and flushes.
void RenderState_ForceAll();
// The requested values of states 1..32 as 32 little-endian 4-byte words (128 bytes) into
// `out`; returns 32.
int32_t RenderState_SaveToBuffer(uint8_t* out);
// Sets one state on the device as mapped (no cache involved).
void RenderState_Apply(int32_t number, uint32_t value);
void SamplerState_Apply(int32_t stage, int32_t kind, uint32_t value);

// Cores of the built-ins.
void RenderState_SetBlendMode(int32_t mode); // 0 normal, 1 add, 2 max, 3 subtract
void RenderState_SetBlendModeExt(uint32_t source, uint32_t destination);
void RenderState_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha);
void RenderState_SetAlphaTest(bool on);
bool RenderState_GetAlphaTest();
void RenderState_SetAlphaTestRef(uint32_t value);
uint32_t RenderState_GetAlphaTestRef();
void RenderState_SetCulling(bool on);
void RenderState_SetHidden(bool on);
void RenderState_SetLighting(bool on);
void RenderState_SetShading(bool smooth);
void RenderState_SetZWrite(bool on);
// Fog with a game colour (0x00BBGGRR) and start and end as signed 16-bit numbers.
void RenderState_SetFog(bool on, uint32_t colour, int16_t start, int16_t end);
// Fog start and end states from the fog settings and the last projection.
void Fog_UpdateRange();
// 1 table fog, 2 vertex fog, 0 none (from the device's caps).
int32_t Device_GetFogKind();
void Texture_SetInterpolation(bool on);
void Texture_SetInterpolationExt(int32_t stage, bool on);
bool Texture_GetInterpolation();
void Texture_SetRepeat(bool on);
void Texture_SetRepeatExt(int32_t stage, bool on);
bool Texture_GetRepeat();
// Flushes the batch and switches stage 0 between texture times colour and texture alone.
void Texture_SetBlending(bool on);

// Re-issues what a device reset loses: alpha blending, depth test, fog, stage 0's
// texture, interpolation, blending and repeat, then every render and sampler state.
void RenderState_RestoreDevice();
