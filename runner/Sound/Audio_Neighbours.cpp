#include "Sound/Audio_Neighbours.h"

uint32_t DebugOverlay_Flags = 0;
