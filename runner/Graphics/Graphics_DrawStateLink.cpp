/*
 * Holds the alpha byte and converts it to a fraction.
 */
#include "Graphics/Graphics_DrawStateLink.h"

uint32_t DrawAlpha = 255;

float Draw_GetAlpha() {
    return static_cast<float>(DrawAlpha) / 255.0f;
}
