/*
 * Keeps a cached copy of the device's render and sampler states, so that requests cost nothing
 * until a flush and unchanged values are not sent again. Setters store the raw number asked for
 * and mark its bit in a pending mask when it differs from the value last sent; RenderState_Flush
 * walks the masks, and the apply functions translate the raw numbers into device values on the way
 * out. The blend, fog, culling and texture functions further down are thin layers over those
 * setters. Depth testing and the fog range also depend on the shared matrix state, so a change of
 * 3-D mode or projection matters here.
 */
#include "Graphics/Graphics_RenderState.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_TextureLink.h"
#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"

#include <cmath>
#include <cstring>

RenderStateCache RenderState_Cache;
uint8_t Texture_InterpolationStage[kSamplerStages];
uint8_t Texture_RepeatStage[kSamplerStages];
FogSettings Fog_Settings;

namespace {

// How a requested value becomes the device's value.
enum class Mapping : uint8_t {
    None, // a slot without a device state
    AsIs,
    Fill,      // 1 point, 2 wireframe, else 3 solid
    Shade,     // 1 flat, else 2 smooth
    Blend,     // 1..17, else 1
    Cull,      // 1 -> 2 clockwise, 2 -> 3 counter-clockwise, else 1 none
    Compare,   // 1..7, else 8 always
    FogMode,   // 0..2, else 3 linear
    LowNibble, // colour-write bits
    StencilOp, // 1..8, else 1 keep
};

// One row of the translation table. The default is in the caller's numbering, before mapping:
// culling defaults to 0, which reaches the device as 1 (none). Rows with Mapping::None hold Count
// as a placeholder state, which must never be handed to the device.
struct RenderStateEntry {
    gfx::RenderState state;
    Mapping mapping;
    uint32_t defaultValue;
};

// The render-state numbers 0..32 in order: {device state, value mapping, default}.
const RenderStateEntry kRenderStates[kRenderStateSlots] = {
    {gfx::RenderState::Count, Mapping::None, 0},                      // 0
    {gfx::RenderState::ZEnable, Mapping::AsIs, 0},                    // 1
    {gfx::RenderState::FillMode, Mapping::Fill, 3},                   // 2
    {gfx::RenderState::ShadeMode, Mapping::Shade, 2},                 // 3
    {gfx::RenderState::ZWriteEnable, Mapping::AsIs, 1},               // 4
    {gfx::RenderState::AlphaTestEnable, Mapping::AsIs, 0},            // 5
    {gfx::RenderState::SrcBlend, Mapping::Blend, 5},                  // 6 source alpha
    {gfx::RenderState::DestBlend, Mapping::Blend, 6},                 // 7 inverse source alpha
    {gfx::RenderState::CullMode, Mapping::Cull, 0},                   // 8
    {gfx::RenderState::ZFunc, Mapping::Compare, 4},                   // 9 less or equal
    {gfx::RenderState::AlphaRef, Mapping::AsIs, 0},                   // 10
    {gfx::RenderState::AlphaFunc, Mapping::Compare, 5},               // 11 greater
    {gfx::RenderState::AlphaBlendEnable, Mapping::AsIs, 1},           // 12
    {gfx::RenderState::FogEnable, Mapping::AsIs, 0},                  // 13
    {gfx::RenderState::Count, Mapping::None, 0},                      // 14
    {gfx::RenderState::FogColor, Mapping::AsIs, 0},                   // 15
    {gfx::RenderState::FogTableMode, Mapping::FogMode, 1},            // 16
    {gfx::RenderState::FogStart, Mapping::AsIs, 0},                   // 17 0.0f
    {gfx::RenderState::FogEnd, Mapping::AsIs, 0x3F800000u},           // 18 1.0f
    {gfx::RenderState::Count, Mapping::None, 0},                      // 19
    {gfx::RenderState::RangeFogEnable, Mapping::AsIs, 0},             // 20
    {gfx::RenderState::Lighting, Mapping::AsIs, 0},                   // 21
    {gfx::RenderState::Count, Mapping::None, 0},                      // 22
    {gfx::RenderState::FogVertexMode, Mapping::FogMode, 3},           // 23
    {gfx::RenderState::ColorWriteEnable, Mapping::LowNibble, 15},     // 24
    {gfx::RenderState::StencilEnable, Mapping::AsIs, 0},              // 25
    {gfx::RenderState::StencilFail, Mapping::StencilOp, 1},           // 26
    {gfx::RenderState::StencilZFail, Mapping::StencilOp, 1},          // 27
    {gfx::RenderState::StencilPass, Mapping::StencilOp, 1},           // 28
    {gfx::RenderState::StencilFunc, Mapping::Compare, 8},             // 29 always
    {gfx::RenderState::StencilRef, Mapping::AsIs, 0},                 // 30
    {gfx::RenderState::StencilMask, Mapping::AsIs, 0xFFFFFFFFu},      // 31
    {gfx::RenderState::StencilWriteMask, Mapping::AsIs, 0xFFFFFFFFu}, // 32
};

// Turns a requested number into the device's, replacing out-of-range input by a fallback instead
// of rejecting it. A blend factor of 0 or 18 becomes 1, and a comparison of 0 becomes 8 (always).
// The argument is unsigned, so a negative number converted by a caller arrives as a huge value and
// takes the fallback too.
uint32_t MapValue(Mapping mapping, uint32_t v) {
    switch (mapping) {
    case Mapping::None:
    case Mapping::AsIs:
        return v;
    case Mapping::Fill:
        return v == 1 || v == 2 ? v : 3;
    case Mapping::Shade:
        return v == 1 ? 1 : 2;
    case Mapping::Blend:
        return v >= 1 && v <= 17 ? v : 1;
    case Mapping::Cull:
        return v == 1 ? 2 : v == 2 ? 3 : 1;
    case Mapping::Compare:
        return v >= 1 && v <= 7 ? v : 8;
    case Mapping::FogMode:
        return v <= 2 ? v : 3;
    case Mapping::LowNibble:
        return v & 15;
    case Mapping::StencilOp:
        return v >= 1 && v <= 8 ? v : 1;
    }
    return v;
}

// Has bits beyond the last slot as well; they are harmless because a flush tests the bits of real
// slots and then zeroes the whole mask.
constexpr uint64_t kAllOnes = ~uint64_t{0};

// Must run after every change to either mask, so that one test of `combined` tells whether
// anything is waiting to be sent.
void UpdateCombined() {
    RenderState_Cache.combined = RenderState_Cache.renderPending | RenderState_Cache.samplerPending;
}

// Render states travel as 32-bit integers, so a float is passed by its bit pattern, not converted:
// 1.0f becomes 0x3F800000. Copying the bytes avoids the undefined behaviour of a pointer cast.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The device word 0xAARRGGBB of a game colour 0x00BBGGRR with the given alpha byte.
uint32_t DeviceWord(uint32_t colour, uint32_t alpha) {
    // Red and blue change places while green stays where it is: colour 0x00FF8040 with alpha 255
    // gives 0xFF4080FF.
    return (alpha & 0xFF) << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) |
           ((colour >> 16) & 0xFF);
}

// The game colour of a device word (alpha dropped).
uint32_t GameColour(uint32_t word) {
    return ((word >> 16) & 0xFF) | (word & 0xFF00) | (word & 0xFF) << 16;
}

} // namespace

void RenderState_Reset() {
    for (int32_t s = 0; s < kSamplerStages; ++s) {
        Texture_InterpolationStage[s] = 1;
        Texture_RepeatStage[s] = 0;
    }
    Fog_Settings = FogSettings{};
    Graphics_Matrices.hidden = true;
    Graphics_Matrices.perspective = true;
    RenderStateCache& c = RenderState_Cache;
    // Starts at 1 because slot 0 has no device state.
    for (int32_t i = 1; i < kRenderStateSlots; ++i)
        c.sentRender[i] = c.requestedRender[i] = kRenderStates[i].defaultValue;
    for (int32_t i = 0; i < kSamplerSlots; ++i)
        c.sentSampler[i] = c.requestedSampler[i] = 0;
    // Requested and sent values are now equal, so no comparison would mark them; setting the mask
    // by hand makes the next flush send the defaults to the device.
    c.renderPending = kAllOnes;
    UpdateCombined();
}

// Records a request without touching the device. Numbers outside the table are ignored. The value
// is kept unmapped, so RenderState_Get returns what was asked for: a fill mode of 7 reads back as
// 7 although the device receives 3.
void RenderState_Set(int32_t number, uint32_t value) {
    RenderStateCache& c = RenderState_Cache;
    if (number < 0 || number >= kRenderStateSlots || c.requestedRender[number] == value) return;
    c.requestedRender[number] = value;
    // The 1 has to be 64 bits wide: slot 32 would be shifted out of a 32-bit integer.
    uint64_t bit = uint64_t{1} << number;
    // Going back to the value last sent withdraws the pending bit. If 5 was sent, then 2 and 5 are
    // requested before a flush, nothing is left to send for that slot.
    if (value != c.sentRender[number])
        c.renderPending |= bit;
    else
        c.renderPending &= ~bit;
    UpdateCombined();
}

void RenderState_SetSampler(int32_t stage, int32_t kind, uint32_t value) {
    if (stage < 0 || stage >= kSamplerStages || kind < 0 || kind > 3) return;
    RenderStateCache& c = RenderState_Cache;
    // Each stage owns four neighbouring slots, so stage 2, kind 3 is slot 11. RenderState_Flush
    // undoes this with / 4 and % 4, and the two must stay in step.
    int32_t index = stage * 4 + kind;
    if (c.requestedSampler[index] == value) return;
    c.requestedSampler[index] = value;
    uint64_t bit = uint64_t{1} << index;
    if (value != c.sentSampler[index])
        c.samplerPending |= bit;
    else
        c.samplerPending &= ~bit;
    UpdateCombined();
}

uint32_t RenderState_Get(int32_t number) {
    if (number < 0 || number >= kRenderStateSlots) return 0;
    return RenderState_Cache.requestedRender[number];
}

uint32_t RenderState_GetSampler(int32_t stage, int32_t kind) {
    if (stage < 0 || stage >= kSamplerStages || kind < 0 || kind > 3) return 0;
    return RenderState_Cache.requestedSampler[stage * 4 + kind];
}

// Copies the requested values, sent or not. There is one save area, so a second save overwrites
// the first and pairs cannot be nested.
void RenderState_SaveRequested() {
    RenderStateCache& c = RenderState_Cache;
    std::memcpy(c.savedRender, c.requestedRender, sizeof c.savedRender);
    std::memcpy(c.savedSampler, c.requestedSampler, sizeof c.savedSampler);
}

// Goes through the setters rather than copying the arrays back, so the pending masks stay correct
// and only slots that differ from the device's values are marked. The device sees the result at
// the next flush.
void RenderState_RestoreSaved() {
    RenderStateCache& c = RenderState_Cache;
    for (int32_t i = 0; i < kRenderStateSlots; ++i)
        RenderState_Set(i, c.savedRender[i]);
    for (int32_t s = 0; s < kSamplerStages; ++s)
        for (int32_t k = 0; k < 4; ++k)
            RenderState_SetSampler(s, k, c.savedSampler[s * 4 + k]);
}

void RenderState_Flush() {
    // Returns before the masks are cleared, so requests made without a device stay pending until
    // one exists.
    if (Graphics_GetDevice() == nullptr) return;
    RenderStateCache& c = RenderState_Cache;
    if (c.renderPending != 0) {
        for (int32_t i = 0; i < kRenderStateSlots; ++i) {
            if ((c.renderPending & (uint64_t{1} << i)) == 0) continue;
            RenderState_Apply(i, c.requestedRender[i]);
            // Stores the unmapped value, because the setters compare new requests with it in that
            // form.
            c.sentRender[i] = c.requestedRender[i];
        }
        c.renderPending = 0;
    }
    if (c.samplerPending != 0) {
        for (int32_t i = 0; i < kSamplerSlots; ++i) {
            if ((c.samplerPending & (uint64_t{1} << i)) == 0) continue;
            SamplerState_Apply(i / 4, i % 4, c.requestedSampler[i]);
            c.sentSampler[i] = c.requestedSampler[i];
        }
        c.samplerPending = 0;
    }
    c.combined = 0;
}

// For when the device's real state can no longer be assumed to match the sent values: it marks
// every slot and flushes at once. Without a device the marks remain for a later flush.
void RenderState_ForceAll() {
    RenderState_Cache.renderPending = kAllOnes;
    RenderState_Cache.samplerPending = kAllOnes;
    UpdateCombined();
    RenderState_Flush();
}

// Writes slots 1 to 32 as little-endian 32-bit words, whatever the host's byte order, so `out`
// needs room for 128 bytes. Slot n starts at byte (n - 1) * 4. The result, 32, counts words, not
// bytes.
int32_t RenderState_SaveToBuffer(uint8_t* out) {
    for (int32_t i = 1; i < kRenderStateSlots; ++i) {
        uint32_t v = RenderState_Cache.requestedRender[i];
        uint8_t* p = out + (i - 1) * 4;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
    }
    return 32;
}

// Sends one state immediately and leaves the cache alone; RenderState_Flush does the bookkeeping
// around it. Slots without a device state are dropped here, so they can still be requested, saved
// and read back like the others.
void RenderState_Apply(int32_t number, uint32_t value) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr || number < 0 || number >= kRenderStateSlots) return;
    const RenderStateEntry& e = kRenderStates[number];
    if (e.mapping == Mapping::None) return;
    device->SetRenderState(e.state, MapValue(e.mapping, value));
}

void SamplerState_Apply(int32_t stage, int32_t kind, uint32_t value) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr || stage < 0 || stage >= kSamplerStages || kind < 0 || kind > 3) return;
    static const gfx::SamplerState kKinds[4] = {
        gfx::SamplerState::MagFilter, gfx::SamplerState::MinFilter, gfx::SamplerState::AddressU,
        gfx::SamplerState::AddressV};
    // Kinds 0 and 1 are filters, 2 and 3 addressing modes. In both groups 0 selects the smooth or
    // repeating choice (linear, wrap) and any other value the opposite (point, clamp).
    uint32_t mapped = kind < 2 ? (value == 0 ? gfx::kFilterLinear : gfx::kFilterPoint)
                               : (value == 0 ? gfx::kAddressWrap : gfx::kAddressClamp);
    device->SetSamplerState(static_cast<uint32_t>(stage), kKinds[kind], mapped);
}

// ---- cores of the built-ins ----

void RenderState_SetBlendMode(int32_t mode) {
    switch (mode) {
    case 1:
        RenderState_SetBlendModeExt(5, 2);
        break; // add: source alpha, one
    case 2:
        RenderState_SetBlendModeExt(5, 4);
        break; // max: source alpha, inverse source colour
    case 3:
        RenderState_SetBlendModeExt(1, 4);
        break; // subtract: zero, inverse source colour
    default:
        RenderState_SetBlendModeExt(5, 6);
        break;
    }
}

// Takes the factors unchecked; one outside 1..17 is replaced by 1 when it is applied.
void RenderState_SetBlendModeExt(uint32_t source, uint32_t destination) {
    RenderState_Set(kRSSrcBlend, source);
    RenderState_Set(kRSDestBlend, destination);
}

// Packs the channels as red 1, green 2, blue 4, alpha 8: red and alpha alone give 9, all four give
// 15, the default.
void RenderState_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha) {
    RenderState_Set(kRSColourWriteEnable,
                    (red ? 1u : 0u) + (green ? 2u : 0u) + (blue ? 4u : 0u) + (alpha ? 8u : 0u));
}

void RenderState_SetAlphaTest(bool on) {
    // Unlike the other setters here, this one drops the request when there is no device instead of
    // leaving it pending.
    if (Graphics_GetDevice() != nullptr) RenderState_Set(kRSAlphaTestEnable, on ? 1 : 0);
}

bool RenderState_GetAlphaTest() {
    return RenderState_Get(kRSAlphaTestEnable) != 0;
}
void RenderState_SetAlphaTestRef(uint32_t value) {
    RenderState_Set(kRSAlphaRef, value);
}
uint32_t RenderState_GetAlphaTestRef() {
    return RenderState_Get(kRSAlphaRef);
}
void RenderState_SetCulling(bool on) {
    // These are numbers before mapping: 2 reaches the device as 3 (counter-clockwise) and 0 as 1
    // (none).
    RenderState_Set(kRSCullMode, on ? 2 : 0);
}

// The wish is remembered even in 2-D mode, but the depth test is requested only when 3-D mode is
// on too. RenderState_RestoreDevice combines the same two flags.
void RenderState_SetHidden(bool on) {
    Graphics_Matrices.hidden = on;
    RenderState_Set(kRSZEnable, Graphics_Matrices.mode3D && on ? 1 : 0);
}

void RenderState_SetLighting(bool on) {
    RenderState_Set(kRSLighting, on ? 1 : 0);
}
void RenderState_SetShading(bool smooth) {
    RenderState_Set(kRSShadeMode, smooth ? 2 : 1);
}
void RenderState_SetZWrite(bool on) {
    RenderState_Set(kRSZWriteEnable, on ? 1 : 0);
}

// Returns 1 for table fog, 2 for vertex fog, 0 for neither or no device. Table fog wins when the
// device offers both.
int32_t Device_GetFogKind() {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return 0;
    const gfx::Caps& caps = device->GetCaps();
    return caps.tableFog ? 1 : caps.vertexFog ? 2 : 0;
}

// Stores the settings first, then requests the states that suit the kind of fog the device has.
// Switching fog off stops after the enable state; colour and range are requested again when it is
// next switched on.
void RenderState_SetFog(bool on, uint32_t colour, int16_t start, int16_t end) {
    FogSettings& fog = Fog_Settings;
    fog.enabled = on;
    fog.colour = DeviceWord(colour, 255);
    fog.start = start;
    fog.end = end;
    int32_t kind = Device_GetFogKind();
    if (!on) {
        RenderState_Set(kRSFogEnable, 0);
        return;
    }
    RenderState_Set(kRSFogEnable, 1);
    if (kind == 1) {
        // Mode 3 is linear fog, the mode that works from a start and an end; the table's default
        // of 1 is not.
        RenderState_Set(kRSFogTableMode, 3);
    } else if (kind == 2) {
        RenderState_Set(kRSFogVertexMode, 3);
        RenderState_Set(kRSRangeFogEnable, 1);
    } else {
        // With no usable fog the stored flag is cleared as well, so RenderState_RestoreDevice will
        // not try to enable it again.
        fog.enabled = false;
        RenderState_Set(kRSFogEnable, 0);
        return;
    }
    RenderState_Set(kRSFogColour, fog.colour);
    Fog_UpdateRange();
}

// After an orthographic projection the fog range is given as depths 0..1 between the
// projection's near and far planes; after a perspective one as distances.
void Fog_UpdateRange() {
    // Reads the near and far planes of the last projection, so it has to run again after the
    // projection changes while fog is in use.
    const MatrixLayerState& m = Graphics_Matrices;
    float start = Fog_Settings.start, end = Fog_Settings.end;
    if (m.projectionOrtho) {
        double n = m.projectionNear, f = m.projectionFar;
        // With near 0 and far 1000, a start of 250 becomes 0.25. The planes must differ, since
        // their distance is the divisor.
        start = static_cast<float>((start - n) / (f - n));
        end = static_cast<float>((end - n) / (f - n));
    }
    RenderState_Set(kRSFogStart, FloatBits(start));
    RenderState_Set(kRSFogEnd, FloatBits(end));
}

void Texture_SetInterpolationExt(int32_t stage, bool on) {
    if (stage < 0 || stage >= kSamplerStages) return;
    Texture_InterpolationStage[stage] = on ? 1 : 0;
    // The sampler value is the inverse of the flag: 0 stands for linear filtering, so "on"
    // requests 0.
    RenderState_SetSampler(stage, kSamplerMagFilter, on ? 0 : 1);
    RenderState_SetSampler(stage, kSamplerMinFilter, on ? 0 : 1);
}

void Texture_SetInterpolation(bool on) {
    for (int32_t s = 0; s < kSamplerStages; ++s)
        Texture_SetInterpolationExt(s, on);
}

// Answers for stage 0 alone; stages set separately through the Ext function may differ.
// Texture_GetRepeat works the same way.
bool Texture_GetInterpolation() {
    return Texture_InterpolationStage[0] != 0;
}

void Texture_SetRepeatExt(int32_t stage, bool on) {
    if (stage < 0 || stage >= kSamplerStages) return;
    Texture_RepeatStage[stage] = on ? 1 : 0;
    // Inverted like the filter: 0 means wrap and 1 means clamp, for both directions.
    RenderState_SetSampler(stage, kSamplerAddressU, on ? 0 : 1);
    RenderState_SetSampler(stage, kSamplerAddressV, on ? 0 : 1);
}

void Texture_SetRepeat(bool on) {
    for (int32_t s = 0; s < kSamplerStages; ++s)
        Texture_SetRepeatExt(s, on);
}

bool Texture_GetRepeat() {
    return Texture_RepeatStage[0] != 0;
}

void Texture_SetBlending(bool on) {
    // The batch is flushed first so that geometry already queued is drawn before the stage setting
    // changes.
    GraphicsFlush();
    Texture_SetStageBlending(on);
}

// The fog colour is kept as a device word; it goes back through the game colour so that
// re-applying it does not exchange red and blue.
void RenderState_RestoreDevice() {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return;
    RenderState_Set(kRSAlphaBlendEnable, 1);
    RenderState_Set(kRSZEnable, Graphics_Matrices.mode3D && Graphics_Matrices.hidden ? 1 : 0);
    // Fog is put through RenderState_SetFog again so that the fog kind is checked against the
    // present device and the range worked out from the current projection. The truncation changes
    // nothing for a start and end that came from that function, as they were whole numbers.
    const FogSettings fog = Fog_Settings;
    RenderState_SetFog(fog.enabled, GameColour(fog.colour),
                       static_cast<int16_t>(std::trunc(fog.start)),
                       static_cast<int16_t>(std::trunc(fog.end)));
    Texture_SetStage(0, nullptr);
    Texture_SetInterpolation(GraphicsDevice.interpolate);
    GraphicsFlush();
    Texture_SetStageBlending(true);
    // Stage 0's repeat setting is spread over all the stages, so different settings on other
    // stages are lost here.
    Texture_SetRepeat(Texture_RepeatStage[0] != 0);
    // Comes last so that the requests made above go out in the same pass as the untouched states,
    // whatever the cache believes the device already holds.
    RenderState_ForceAll();
}
