// Whether a boss's health bar is up along the foot of the view: the controller's screen
// layers draw it, and the camera keeps the fight's floor in sight above it.
#pragma once

#include "vtl.h"

namespace boss_bar {

// With the controller as self: no scene runs, the heads-up display shows and a boss whose
// bar shows is in the room (the stone giant only while its fight runs) with hit points
// enough for the bar to be drawn.
bool Up(CInstance* self, CInstance* other);

} // namespace boss_bar
