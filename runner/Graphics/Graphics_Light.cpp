/*
 * Carries out the light script calls and sends the resulting lights to the graphics device. Each
 * built-in checks its arguments, writes its values into Light_Table and then calls the matching
 * Light_ function, which makes the device call. The table is written even when there is no device,
 * while calling a Light_ function directly leaves the table as it was. Light_ShaderColours reads
 * the table back for the shaders.
 */
#include "Graphics/Graphics_Light.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"

#include <cmath>

LightTable Light_Table;

namespace {

// Red sits in the low byte, so 0x000080FF gives 1.0, about 0.502 (128 / 255) and 0.0. The top byte
// is ignored, and callers set any fourth element themselves.
void ChannelsOf(uint32_t colour, float out[3]) {
    out[0] = (colour & 0xFF) / 255.0f;
    out[1] = ((colour >> 8) & 0xFF) / 255.0f;
    out[2] = ((colour >> 16) & 0xFF) / 255.0f;
}

// A device light with only its type and diffuse colour (alpha 0) set.
gfx::Light DeviceLight(gfx::LightType type, uint32_t colour) {
    gfx::Light light;
    light.type = type;
    ChannelsOf(colour, light.diffuse);
    light.diffuse[3] = 0.0f;
    return light;
}

void SetTableColour(int32_t index, uint32_t colour) {
    float* c = Light_Table.colour[index];
    ChannelsOf(colour, c);
    c[3] = 1.0f;
}

// ---- built-ins ----

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Argument `i` truncated toward zero.
int64_t Whole(RValue* args, int i) {
    double d = std::trunc(Arg_GetReal(args, i));
    // The bounds lie just inside the int64_t range, since casting a double beyond it is undefined.
    // A NaN fails both comparisons and gives -1.
    return d > -9.2e18 && d < 9.2e18 ? static_cast<int64_t>(d) : -1;
}

// The light index of argument 0 truncated toward zero, or -1 (with the report) when it is
// not 0..7 (negative ones and ones beyond 32 bits included).
int32_t LightIndex(RValue* args) {
    // -0.5 truncates to -0.0 and passes as light 0, and 7.9 gives light 7. A NaN fails the test
    // and is reported.
    double index = std::trunc(Arg_GetReal(args, 0));
    if (index >= 0 && index < kLightCount) return static_cast<int32_t>(index);
    RuntimeError_Report("Light index out of range - must be between 0 and 7 (inclusive)", false);
    return -1;
}

uint32_t ColourArg(RValue* args, int i) {
    // Keeps the low 32 bits, so -1, which Whole also returns for a value out of range, becomes
    // 0xFFFFFFFF.
    return static_cast<uint32_t>(Whole(args, i));
}

QF_ROUTINE(F_D3DLightDefineAmbient) {
    if (argc < 1 || args[0].Kind() != VALUE_REAL) return;
    uint32_t colour = ColourArg(args, 0);
    Light_Table.ambient = colour;
    Light_SetAmbient(colour);
}

// A direction of length 0 gives the zero direction (no light from anywhere).
QF_ROUTINE(F_D3DLightDefineDirection) {
    result = RValue_Real(-1);
    if (argc < 5) return;
    int32_t index = LightIndex(args);
    if (index < 0) return;
    float d[3] = {Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3)};
    float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The test avoids a division by zero. (0, 0, 2) has length 2 and scale 0.5, so d becomes (0,
    // 0, 1).
    float scale = length > 0.0f ? 1.0f / length : 0.0f;
    for (float& c : d)
        c *= scale;
    uint32_t colour = ColourArg(args, 4);
    LightTable& t = Light_Table;
    for (int c = 0; c < 3; ++c) {
        // The table holds the vector pointing back towards the light, while the device gets d
        // unchanged: for d = (0, 0, 1) the stored z is -1. Both table rows are written in full, so
        // nothing of a point light defined earlier in this slot remains.
        t.direction[index][c] = -d[c];
        t.positionRange[index][c] = 0.0f;
    }
    t.direction[index][3] = 1.0f;
    t.positionRange[index][3] = 0.0f;
    SetTableColour(index, colour);
    Light_SetDirectional(index, d, colour);
}

QF_ROUTINE(F_D3DLightDefinePoint) {
    result = RValue_Real(-1);
    if (argc < 6) return;
    int32_t index = LightIndex(args);
    if (index < 0) return;
    const float position[3] = {Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3)};
    float range = Arg_GetFloat(args, 4);
    uint32_t colour = ColourArg(args, 5);
    LightTable& t = Light_Table;
    for (int c = 0; c < 3; ++c) {
        t.direction[index][c] = 0.0f;
        t.positionRange[index][c] = position[c];
    }
    t.direction[index][3] = 0.0f;
    t.positionRange[index][3] = range;
    SetTableColour(index, colour);
    Light_SetPoint(index, position, range, colour);
}

QF_ROUTINE(F_D3DLightEnable) {
    result = RValue_Real(-1);
    if (argc < 2) return;
    int32_t index = LightIndex(args);
    if (index < 0) return;
    // Values below 0.5, negative ones included, switch the light off. Defining a light does not
    // change its enabled value, which starts at 0.
    bool on = Arg_GetReal(args, 1) >= 0.5;
    Light_Table.enabled[index] = on ? 1.0f : 0.0f;
    Light_Enable(index, on);
}

// The light built-ins in registration order: {name, routine, argument count}.
struct LightRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};
const LightRegistration kLightFunctions[] = {
    {"d3d_light_define_ambient", F_D3DLightDefineAmbient, 1},
    {"d3d_light_define_direction", F_D3DLightDefineDirection, 5},
    {"d3d_light_define_point", F_D3DLightDefinePoint, 6},
    {"d3d_light_enable", F_D3DLightEnable, 2},
};

} // namespace

void Light_SetAmbient(uint32_t colour) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return;
    gfx::Material material;
    for (int c = 0; c < 4; ++c)
        material.diffuse[c] = material.ambient[c] = material.specular[c] = 1.0f;
    material.power = 1.0f;
    device->SetMaterial(material);
    // Swaps red and blue and keeps green and the top byte: 0x00112233 becomes 0x00332211.
    uint32_t word = (colour & 0xFF00FF00u) | (colour & 0xFF) << 16 | ((colour >> 16) & 0xFF);
    device->SetRenderState(gfx::RenderState::Ambient, word);
}

void Light_SetDirectional(int32_t index, const float direction[3], uint32_t colour) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr || index < 0 || index >= kLightCount) return;
    gfx::Light light = DeviceLight(gfx::LightType::Directional, colour);
    for (int c = 0; c < 3; ++c)
        light.direction[c] = direction[c];
    device->SetLight(static_cast<uint32_t>(index), light);
}

void Light_SetPoint(int32_t index, const float position[3], float range, uint32_t colour) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr || index < 0 || index >= kLightCount) return;
    gfx::Light light = DeviceLight(gfx::LightType::Point, colour);
    for (int c = 0; c < 3; ++c)
        light.position[c] = position[c];
    light.range = range;
    light.attenuation0 = 1.0f;
    // With the usual fixed-function falloff of 1 / (attenuation0 + attenuation1 * distance), a
    // range of 200 gives 0.005 and half strength at distance 200. A range of 0 or less gets no
    // linear falloff instead of a division by zero.
    light.attenuation1 = range > 0.0f ? 1.0f / range : 0.0f;
    device->SetLight(static_cast<uint32_t>(index), light);
}

void Light_Enable(int32_t index, bool on) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr || index < 0 || index >= kLightCount) return;
    device->LightEnable(static_cast<uint32_t>(index), on);
}

void Light_ShaderColours(float out[kLightCount][4]) {
    // A light that is off gives four zeros, alpha included. Its stored colour stays in the table
    // for when it is switched on again.
    for (int32_t i = 0; i < kLightCount; ++i)
        for (int c = 0; c < 4; ++c)
            out[i][c] = Light_Table.colour[i][c] * Light_Table.enabled[i];
}

void InitLightFunctions() {
    for (const LightRegistration& r : kLightFunctions)
        Function_Add(r.name, r.routine, r.argCount, false);
}

#undef QF_ROUTINE
