// Records what the game's draw events ask of the drawing built-ins: every draw_sprite_ext
// with the blend mode and texture interpolation in force when it ran, and every change of
// blend mode or interpolation, in call order. The built-ins still draw. Install it after each
// boot (the runner registers its built-ins at start-up).
#pragma once

#include <cstdint>
#include <vector>

struct DrawCall {
    enum class Kind { Sprite, Blend, Interpolation } kind;
    int32_t frame; // the recorder's frame count when the call ran (NextDrawFrame)
    double self;   // id of the instance that called
    // draw_sprite_ext: sprite, frame, x, y, xscale, yscale, angle, colour, alpha;
    // draw_set_blend_mode and texture_set_interpolation: the value set.
    std::vector<double> args;
    int32_t blend;      // in force at the call: 0 normal, 1 additive, -1 anything else
    bool interpolation; // texture interpolation in force at the call
    bool shader;        // a shader set (shader_set without a shader_reset since) at the call
};

// Replaces draw_sprite_ext, draw_set_blend_mode and texture_set_interpolation with recording
// routines that then call the runner's own; clears the record and the frame count.
void RecordDraws();
std::vector<DrawCall>& DrawCalls();
// Raises the frame count stamped on later calls (a probe calls it at the start of each
// frame's drawing).
void NextDrawFrame();
// The blend mode in force now: 0 normal, 1 additive, -1 anything else.
int32_t BlendInForce();
// True while texture interpolation is on.
bool InterpolationInForce();
// True while a shader is set for later drawing.
bool ShaderInForce();
