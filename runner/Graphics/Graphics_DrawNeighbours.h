// The run flag that draw_enable_drawevent sets, held here in its least form until the
// frame loop that reads it is built: on at the start of a run; while it is off the step
// draws no room, views or GUI and the finished frame is not presented. Saved games store it.
#pragma once

#include <cstdint>

extern uint8_t DrawEvents_Enabled;
