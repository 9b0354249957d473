// Services of other modules that the room module reads and writes, in the least form it
// needs while those modules are being written elsewhere. Every declaration carries the
// name its owning module gives it; this header and its source are dropped when the owners'
// modules are joined, and the room module then includes theirs.
#pragma once

#include <cstdint>

struct RefString;

// ---- Backgrounds ------------------------------------------------------------------------

// A background resource as rooms see it: its image size in pixels.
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

// ---- The run state kept by saved games -----------------------------------------------------

// The index of the running room (the variable room); -1 before the first room.
extern int32_t Run_RoomIndex;
// Steps completed since the game started.
extern int64_t Run_FrameCounter;
// Whether the step draws the room (draw_enable_drawevent).
extern bool Run_DrawEnabled;
// score, lives, health and their display in the window caption.
extern int32_t Run_Score;
extern int32_t Run_Lives;
extern double Run_Health;
extern bool Run_ShowScore;
extern bool Run_ShowLives;
extern bool Run_ShowHealth;
// Caption prefixes: one reference each, null while the prefix has no text.
extern RefString* Run_CaptionScore;
extern RefString* Run_CaptionLives;
extern RefString* Run_CaptionHealth;
// The window caption shows the score display (saved games keep it).
extern bool Run_CaptionInUse;
extern int32_t Run_TransitionKind;
// Sprite drawn as the mouse cursor, -1 for none.
extern int32_t Run_CursorSprite;
