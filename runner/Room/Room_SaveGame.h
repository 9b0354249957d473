// Saved games (game_save, game_save_buffer, game_load, game_load_buffer): a buffer of typed
// items holding, in order, the run state, the global variables, the running rooms with
// their tiles and instances, and the virtual keys.
//
// Loading is queued: game_load reads the file into a buffer, game_load_buffer names a
// buffer, and the load runs at the start of the next step: Game_LoadStateFromBuffer, then
// Globals_Load, Rooms_LoadFromBuffer and the virtual keys, each only when the one before
// succeeded. A saved game is outside input: Game_LoadStateFromBuffer first checks the
// whole saved game (every count against the bytes that remain, every index against the
// table it names) and fails, changing nothing, when any part is damaged; the parts after
// it can then trust the buffer. Main thread only.
#pragma once

#include <cstdint>

class IBuffer;

// The format number of the saved game.
constexpr int32_t kSavedGameFormat = 851;

// The format number read by the last Game_LoadStateFromBuffer.
extern int32_t Game_LastLoadedFormat;

// game_save: writes the saved game into a new growing buffer (131,072 bytes, alignment 1)
// and that buffer, up to its position, to the file under the save area.
void Game_SaveToFile(const char* name);
// game_save_buffer: writes the saved game into buffer `index` at its position; false
// when no buffer has the index.
bool Game_SaveToBuffer(int32_t index);
// The four parts of a saved game into `buffer` at its position.
void Game_WriteSave(IBuffer* buffer);

// game_load: reads the file (save area first, then the read path) into a new buffer and
// queues it; the buffer is deleted after the load. Console warnings for a null name, a
// missing file and a file load already waiting.
void Game_LoadFromFile(const char* name);
// game_load_buffer: queues buffer `index` (replacing a queued buffer load); false with a
// console warning when a file load waits or no buffer has the index.
bool Game_QueueLoadFromBuffer(int32_t index);
// The queued load, taken out of the queue: its buffer (null when none) and, in
// *fileBuffer, the buffer number to delete after the load when it came from a file (-1
// otherwise).
IBuffer* Game_TakeQueuedLoad(int32_t* fileBuffer);
// Whether a load waits.
bool Game_LoadQueued();

// Checks the whole saved game from the buffer's position (nothing changes, the position
// is kept): false for a format number other than 851 or a damaged part.
bool Game_CheckSavedGame(IBuffer* buffer);
// Reads the run state after checking the whole saved game; false (nothing read but the
// format number, which becomes Game_LastLoadedFormat) when the check fails.
bool Game_LoadStateFromBuffer(IBuffer* buffer);
// The rooms part: the running game's instances are deleted, then the running rooms, the
// instance and tile id counters are read; the current room becomes Run_Room and its
// instances enter the id hash and their layers.
bool Rooms_LoadFromBuffer(IBuffer* buffer);
// The whole queued load as the step runs it: the four parts in order, each only after the
// previous succeeded, then the file buffer deleted. False when nothing was queued or a part
// failed.
bool Game_ApplyQueuedLoad();
