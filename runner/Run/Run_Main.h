// The running game: starting it in its first room, the frame tick that times every frame
// to the room's speed and calls the frame step between the device's frame begin and end,
// room changes, restarts, saved-game loads and the end of the game that scripts request
// through New_Room, the table of running rooms through which persistent rooms survive,
// and the carry list that takes persistent instances from one room to the next.
//
// "Must call" for the modules around it: the program entry calls Run_FrameTick while
// Run_Running is 1 (after copying the input state), then Run_EndGame; the game-data
// loader's PrepareGame calls Run_Start; Runner_Shutdown calls Room_FreePersistentCarry.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

class CRoom;
class IBuffer;

// 1 while the main loop runs; the loop ends (and the game with it) when it becomes 0.
extern int32_t Run_Running;
// While set, the frame tick does no step (the remote debugger's pause).
extern bool Run_Paused;
// The index of the running room (the built-in variable room); -1 before the first room.
extern int32_t Run_RoomIndex;
// Steps completed since the game started (a step cut short by a room change does not
// count).
extern int64_t Run_FrameCounter;
// The frames begun in the last whole second (fps).
extern int32_t Run_Fps;
// Microseconds between the starts of the last two steps (delta_time).
extern int64_t Run_DeltaTime;
// The frame wait sleeps only while this is on (on at start; the remote debugger turns it
// off). Tests turn it off to step frames without waiting.
extern bool Run_SleepEnabled;
// When the room's speed is 0 or less it is set to 1 in the room; 60 without a room.
int32_t Run_RoomSpeed();

// A request to switch to another game file (qfg_player_run): the game file, the game to
// come back to when it ends (empty: none) and the save folder the new game uses. While it
// is pending the frame tick ends the game (New_Room := -400) and the program entry
// restarts with it.
struct RunnerGameChange {
    bool pending = false;
    std::string gameFile;
    std::string returnTarget;
    std::string saveFolder;
};
extern RunnerGameChange Runner_GameChangeRequest;

// Starts the game (StartGame once), enters the main loop's timing.
void Run_Start();
// (Re)starts the game in the first room of the room order.
void StartGame();
// Resets the frame timing, pumps messages and prints the "Entering main loop." banner.
void Run_EnterMainLoop();
// One iteration of the main loop: waits for the frame's time, runs the step between the
// frame begin and end, then carries out New_Room. Returns the room speed (60 without a
// room, and when the game ends).
int32_t Run_FrameTick();
// Ends the room and the game: every running room is freed, then the run state is reset.
void Run_EndGame();

// The running room.
void Run_SetRoom(CRoom* room);
// Deletes the carried instances and frees the carry list (shutdown).
void Room_FreePersistentCarry();

// New_Room -300: reads the saved-game file that game_load queued into a queued buffer.
void Run_LoadGameRequest();
