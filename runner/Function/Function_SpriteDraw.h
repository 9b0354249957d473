// The sprite drawing built-ins (draw_self, draw_sprite and its forms) and the typed entry
// points the game's native code calls. Main thread only.
#pragma once

#include <cstdint>

class CInstance;

// The instance whose own sprite is being drawn (draw_self, the room's default drawing of
// instances), else null. Read by skeleton drawing.
extern CInstance* Draw_CurrentInstance;

// Draws frame `subimg` of an existing sprite (negative: the instance's image_index, whole
// part) at (x, y), scaled, rotated (degrees) and blended (game colour, alpha 0..1).
void Sprite_DrawExt(CInstance* instance, int32_t sprite, int32_t subimg, float x, float y,
                    float xscale, float yscale, float angle, uint32_t colour, float alpha);
// Draws the instance's own sprite with its image variables; "Trying to draw non-existing
// sprite." (not fatal) when its sprite_index names none.
void Sprite_DrawSelf(CInstance* instance);

// Registers draw_self .. draw_sprite_tiled_ext in their order.
void InitSpriteDrawFunctions();
