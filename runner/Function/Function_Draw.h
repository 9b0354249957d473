// The draw-state, colour and primitive built-ins: the current colour and alpha, colour
// values, blend modes, the colour write mask, the alpha test, clearing, every 2-D primitive
// with its colour forms, the circle precision, primitives built vertex by vertex, path
// drawing and the draw-event switch. Each routine converts its arguments (coordinates,
// sizes and alphas as floats, colours and kinds as 32-bit integers, flags as booleans) and
// calls one routine of the draw layer (Graphics/Graphics_Draw.h) or the colour helpers
// (Graphics/Graphics_Colour.h). A routine reads its arguments only when it was given as
// many as it needs (otherwise it does nothing), and one that has no result leaves the
// result as its caller prepared it. Names with the word colour are registered a second
// time with the spelling color, bound to the same routine.
//
// Each routine below registers one family of the graphics group, which runs, in order:
// display modes, draw_enable_drawevent, the display methods, the window, screen capture,
// the draw colour, the colour values, the draw state, the primitives, then textures, text,
// sprites, backgrounds, ... (the rest of the group).
#pragma once

// draw_enable_drawevent (between display_mouse_set and the display methods).
void InitDrawFunctions_DrawEvent();
// draw_set_color .. draw_get_alpha.
void InitDrawFunctions_Colour();
// make_color .. merge_colour.
void InitColourFunctions();
// draw_set_blend_mode .. draw_clear_alpha.
void InitDrawFunctions_State();
// draw_point .. draw_vertex_texture_colour.
void InitDrawFunctions_Primitives();
