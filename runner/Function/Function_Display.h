// The display and window built-ins: screen mode, multisampling, vertical sync, the
// batcher's vertex-buffer method and the presentation method; the game window's caption,
// position, size, colour, cursor, fullscreen and the mouse relative to it.
#pragma once

// The graphics group registers these in this order around the other graphics families:
// Modes, then draw_enable_drawevent, then Methods, then Window, ..., then SwfAntialias.
void InitDisplayFunctions_Modes();        // display_get_width .. display_mouse_set
void InitDisplayFunctions_Methods();      // display_get_windows_vertex_buffer_method ..
void InitDisplayFunctions_Window();       // window_set_visible .. window_views_mouse_set
void InitDisplayFunctions_SwfAntialias(); // draw_enable_swf_aa .. draw_get_swf_aa_level

// Antialiasing of vector sprites: off at start, level 0..1 (1 at start).
extern bool VectorSprite_AntialiasEnabled;
extern float VectorSprite_AntialiasLevel;
