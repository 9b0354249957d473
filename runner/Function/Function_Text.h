// The text and font built-ins: selecting the font and the alignment, measuring and drawing
// text in its plain, extended, transformed and coloured forms (converted arguments handed to
// the text layer, Graphics/Graphics_Text.h), and the font_* resource built-ins over the font
// list (Font/Font_Main.h). Names with the word colour are registered a second time with the
// spelling color, bound to the same routine.
#pragma once

#include <cstdint>

// Typed entry points of the game's code.
void Draw_SetFont(int32_t font);
void Draw_SetHAlign(int32_t halign);
void Draw_SetVAlign(int32_t valign);

// The text family of the graphics group (after the texture family, before the sprites):
// draw_set_font .. draw_text_ext_transformed_colour.
void InitTextFunctions();
// The font family of the resource group (after the sound family, before the scripts):
// font_name .. font_delete.
void InitFontFunctions();
