// Services of other modules that the game commands and built-ins call, in the least form
// they need while those modules are being written elsewhere. Every declaration carries the
// name and arguments its owning module gives it; this header and its source are dropped
// when the owners' modules are joined, and the commands then include theirs.
#pragma once

#include <cstdint>

// ---- Room list (the room module) --------------------------------------------------------

// The first and last entries of the room order; -1 when it is empty.
int32_t Room_First();
int32_t Room_Last();
// The room before (after) `index` in the room order: -1 with fewer than two entries, for
// the first (last) room and for a room not in the order.
int32_t Room_Previous(int32_t index);
int32_t Room_Next(int32_t index);

// ---- Saved games (the room module) -------------------------------------------------------

// game_save: the saved game written to a file under the save area.
void Game_SaveToFile(const char* name);
// game_save_buffer: the saved game into buffer `index`; false when no buffer has the index.
bool Game_SaveToBuffer(int32_t index);
// game_load: the file read into a buffer and queued for loading at the next step.
void Game_LoadFromFile(const char* name);
// game_load_buffer: buffer `index` queued for loading at the next step; false when it cannot
// be queued.
bool Game_QueueLoadFromBuffer(int32_t index);

// ---- Run state and frame timing (the run loop) -------------------------------------------

// The index of the running room (the variable room); -1 before the first room.
extern int32_t Run_RoomIndex;
// transition_kind: the room transition kind (no transition is carried out).
extern int32_t Transition_Kind;
// Waits `microseconds` (nothing for 0 or less), pumping window messages.
void Timing_Sleep(int64_t microseconds);

// ---- Motion built-ins (the motion module) ------------------------------------------------

// Register move_random, and move_snap ... mp_grid_to_ds_grid, in their fixed order; the
// game group calls them in its own order.
void InitMotionFunctions_Random();
void InitMotionFunctions();

// ---- Images (the sprite and image module) ------------------------------------------------

// Swaps the first and third byte of each 32-bit pixel (blue-green-red-alpha to
// red-green-blue-alpha and back).
void Bitmap_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height);
// Writes width x height red-green-blue-alpha pixels (rows top first) as a PNG file at the
// save path of `name`; false when it cannot be encoded or written.
bool write_png_file(const char* name, const uint8_t* pixels, int32_t width, int32_t height);
