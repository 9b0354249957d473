// The surface built-ins (create, resize, free, query, target, draw, save, read pixels and
// copy) and the screen-capture built-ins (screen_save, screen_save_part, draw_getpixel,
// draw_getpixel_ext).
#pragma once

#include <cstdint>

// surface_set_target for the game's own code: makes the surface the slot-0 render target.
bool Surface_SetTarget(int32_t id);

// Registration of the surface group (surface_create ... surface_copy_part).
void InitSurfaceFunctions();
// application_surface_draw_enable, after the other graphics families.
void InitAppSurfaceFunctions();
// Registration of the screen-capture group (screen_save ... draw_getpixel_ext), which
// follows the window group.
void InitScreenFunctions();
