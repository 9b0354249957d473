// The graphics group of the built-in registry: one table of family routines in
// registration order (each routine adds its names in its own order).
#include "Function/Function_Graphics.h"

#include "Function/Function_BackgroundDraw.h"
#include "Function/Function_Display.h"
#include "Function/Function_Draw.h"
#include "Function/Function_SpriteDraw.h"
#include "Function/Function_Tile.h"

namespace {

// The families in registration order. Families whose modules are not built yet have no
// line: screen capture and pixels after the window group, textures and then text after the
// primitives, the corner-id switch after the backgrounds, surfaces and then skeletons after
// the tiles.
void (*const kGraphicsFamilies[])() = {
    InitDisplayFunctions_Modes,     // display_get_width .. display_mouse_set
    InitDrawFunctions_DrawEvent,    // draw_enable_drawevent
    InitDisplayFunctions_Methods,   // vertex-buffer method and alternate sync
    InitDisplayFunctions_Window,    // window_set_visible .. window_views_mouse_set
    InitDrawFunctions_Colour,       // draw colour and alpha
    InitColourFunctions,            // colour values
    InitDrawFunctions_State,        // blending, write mask, alpha test, clearing
    InitDrawFunctions_Primitives,   // primitives
    InitSpriteDrawFunctions,        // draw_self .. draw_sprite_tiled_ext
    InitBackgroundDrawFunctions,    // draw_background .. draw_background_tiled_ext
    InitTileFunctions,              // tiles
    InitDisplayFunctions_SwfAntialias, // vector-sprite antialiasing
};

} // namespace

void InitGraphicsFunctions() {
    for (void (*family)() : kGraphicsFamilies)
        family();
}
