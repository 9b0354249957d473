// Lights and material: eight directional or point lights and an ambient colour for 3-D
// drawing. Every definition goes both to the device's fixed-function lighting and into
// Light_Table, from which the shader layer fills the default shaders' light uniforms.
// Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t kLightCount = 8;

struct LightTable {
    // Directional: the negated unit direction and 1; point: zeros.
    float direction[kLightCount][4] = {};
    // Point: x, y, z, range; directional: zeros.
    float positionRange[kLightCount][4] = {};
    // Red, green, blue 0..1 (channel byte / 255), alpha 1.
    float colour[kLightCount][4] = {};
    float enabled[kLightCount] = {}; // 1 or 0
    uint32_t ambient = 0xFFFFFFFFu;  // game colour 0x??BBGGRR; the top byte goes along as alpha
};
extern LightTable Light_Table;

// Device operations (straight to the device, not through the render-state cache); nothing
// without a device. Colours are game colours 0x00BBGGRR.
void Light_SetAmbient(uint32_t colour);
void Light_SetDirectional(int32_t index, const float direction[3], uint32_t colour);
void Light_SetPoint(int32_t index, const float position[3], float range, uint32_t colour);
void Light_Enable(int32_t index, bool on);

// Each light's colour times its enabled value, as the shader uniforms take them.
void Light_ShaderColours(float out[kLightCount][4]);

// Registers d3d_light_define_ambient, d3d_light_define_direction, d3d_light_define_point
// and d3d_light_enable, in that order (their place is within the 3-D group's registration).
void InitLightFunctions();
