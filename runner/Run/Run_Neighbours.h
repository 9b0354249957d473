// Services of other modules that the frame loop calls, in the least form it needs while
// those modules are being written elsewhere. Every declaration carries the name its owning
// module gives it (a member routine of the room record is written here as a function
// taking the room first); this header and its source are dropped when the owners' modules
// are joined, and the loop then includes theirs.
#pragma once

#include <cstdint>

// ---- Drawing, platform services ----------------------------------------------------------

// The window-visible flag that window_get_visible reads (the window counts as visible).
bool Window_IsVisible();
