// Services of other modules that the room module and the built-in room variables read, in
// the least form they need while those modules are being written elsewhere. Every
// declaration carries the name its owning module gives it; this header and its source are
// dropped when the owners' modules are joined, and their users then include theirs.
#pragma once

#include <cstdint>

// ---- Backgrounds ------------------------------------------------------------------------

// A background resource as rooms and the variables see it: its image size in pixels.
class CBackground {
  public:
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    int32_t width = 0;
    int32_t height = 0;
};
// The background table: a count and, by background number, the records (null for a free
// slot). The background module fills and empties it.
struct BackgroundTableRecord {
    int32_t count = 0;
    CBackground** backgrounds = nullptr;
};
extern BackgroundTableRecord BackgroundTable;
// True when the index names a background.
bool Background_Exists(int32_t index);
// The background of an index, null when it names none.
CBackground* Background_Data(int32_t index);
