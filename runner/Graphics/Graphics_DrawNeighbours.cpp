/*
 * Defines the run flag, which starts as 1 before main runs.
 */
#include "Graphics/Graphics_DrawNeighbours.h"

uint8_t DrawEvents_Enabled = 1;
