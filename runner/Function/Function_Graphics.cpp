// The graphics group of the built-in registry: one table of family routines in
// registration order (each routine adds its names in its own order).
#include "Function/Function_Graphics.h"

#include "Function/Function_BackgroundDraw.h"
#include "Function/Function_Display.h"
#include "Function/Function_Draw.h"
#include "Function/Function_Skeleton.h"
#include "Function/Function_SpriteDraw.h"
#include "Function/Function_Surface.h"
#include "Function/Function_Text.h"
#include "Function/Function_Texture.h"
#include "Function/Function_Tile.h"

namespace {

// The families in registration order.
void (*const kGraphicsFamilies[])() = {
    InitDisplayFunctions_Modes,     // display_get_width .. display_mouse_set
    InitDrawFunctions_DrawEvent,    // draw_enable_drawevent
    InitDisplayFunctions_Methods,   // vertex-buffer method and alternate sync
    InitDisplayFunctions_Window,    // window_set_visible .. window_views_mouse_set
    InitScreenFunctions,            // screen_save .. draw_getpixel_ext
    InitDrawFunctions_Colour,       // draw colour and alpha
    InitColourFunctions,            // colour values
    InitDrawFunctions_State,        // blending, write mask, alpha test, clearing
    InitDrawFunctions_Primitives,   // primitives
    InitTextureFunctions,           // sprite_get_uvs .. texture_set_priority
    InitTextFunctions,              // draw_set_font .. draw_text_ext_transformed_colour
    InitSpriteDrawFunctions,        // draw_self .. draw_sprite_tiled_ext
    InitBackgroundDrawFunctions,    // draw_background .. draw_background_tiled_ext
    InitTextureFunctions_CornerId,  // shader_enable_corner_id
    InitTileFunctions,              // tiles
    InitSurfaceFunctions,           // surface_create .. surface_copy_part
    InitSkeletonFunctions,          // skeleton_animation_set .. skeleton_slot_data
    InitDisplayFunctions_SwfAntialias, // vector-sprite antialiasing
    InitAppSurfaceFunctions,        // application-surface drawing
};

} // namespace

void InitGraphicsFunctions() {
    for (void (*family)() : kGraphicsFamilies)
        family();
}
