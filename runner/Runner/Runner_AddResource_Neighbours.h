// Services of other modules that the resource cores and the resource built-ins use, in the
// least form they need while those modules are being written elsewhere. Every declaration
// carries the name and arguments its owning module gives it; this header and its source are
// dropped when the owners' modules are joined, and the callers then include theirs:
// - write_png_file, Surface_Exists, Surface_ReadToBitmap: the surface and screen-capture
//   module;
// - Room_FindByName: the room module.
#pragma once

#include "Code/Code_Value.h"
#include "Networking/Async_Request.h"

#include <cstdint>

class CInstance;
class TBitmap;

// ---- Surfaces, PNG writing and rooms come from their modules ----------------------------

#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Room/Room_Table.h"
