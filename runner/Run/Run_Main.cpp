/*
 * Starts a run of the game, advances it frame by frame, and restarts or stops it. Run_Start
 * prepares the game once and resets the clocks; after that each Run_FrameTick waits for its time
 * slot, runs and draws a step unless paused, and then carries out the request left in New_Room.
 * Run_Running at 0 tells the tick to do no more work. Times are in microseconds, and the frame
 * clock holds planned start times, not measured ones.
 */
#include "Run/Run_Main.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Debug/Debug_Profiler.h"
#include "Debug/Debug_Remote.h"
#include "Extension/Extension_Package.h"
#include "Linux/Linux_CommandLine.h"
#include "Option/Option_Main.h"
#include "Code/Code_ErrorContext.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_VertexFormat.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Gamepad.h"
#include "IO/IO_Input.h"
#include "IO/IO_VirtualKey.h"
#include "Linux/Linux_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Lists.h"
#include "Object/Object_ScriptBase.h"
#include "Graphics/Graphics_Text.h"
#include "Particle/Particle_Effect.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Room/Room_SaveGame.h"
#include "Room/Room_Table.h"
#include "Sound/Audio_Main.h"
#include "Run/Run_Globals.h"
#include "Run/Run_Step.h"
#include "Run/Run_Timing.h"
#include "Runner/Runner_GameData.h"

int32_t Run_Running = 0;
bool Run_Paused = false;
int32_t Run_RoomIndex = -1;
int64_t Run_FrameCounter = 0;
int32_t Run_Fps = 0;
int64_t Run_DeltaTime = 0;
bool Run_SleepEnabled = true;
RunnerGameChange Runner_GameChangeRequest;

namespace {

constexpr int32_t kSpeedWithoutRoom = 60;
constexpr int64_t kMicrosecondsPerSecond = 1000000;

// Frame timing.
int64_t g_lastFrameTime = 0;  // the planned start of the last frame
int64_t g_secondStart = 0;    // start of the second whose frames are being counted
int32_t g_framesThisSecond = 0;
// Statistics over the fps values of the run.

// New_Room values that are not room indices.
enum : int32_t {
    // Room indices start at 0, so the special values are negative and a test for 0 or more
    // recognises a plain room change.
    kNoRoomChange = -1,
    kEndGame = -100,
    kRestartGame = -200,
    kLoadGame = -300,
    kEndGameForChange = -400,
};

} // namespace

int32_t Run_RoomSpeed() {
    if (Run_Room == nullptr) return kSpeedWithoutRoom;
    // Writes the correction back to the room. The result is at least 1, which the division in
    // Run_FrameTick relies on.
    if (Run_Room->speed <= 0) Run_Room->speed = 1;
    return Run_Room->speed;
}

void Run_SetRoom(CRoom* room) {
    Run_Room = room;
}

void Run_Start() {
    // A call while the game is already running skips StartGame and only unpauses and resets the
    // clocks.
    if (Run_Running == 0) {
        Run_Running = 1;
        StartGame();
    }
    Run_Running = 1;
    Run_Paused = false;
    Run_EnterMainLoop();
    if (Runner_Options.hasProfileDump && !Runner_Options.profileDumpFile.empty())
        Profiler::Init(Runner_Options.profileDumpFile.c_str(), Runner_Options.profileMode);
}

void StartGame() {
    Console_Main->Output("StartGame()\n");
    ObjectLists_Build();
    Run_Score = 0;
    Run_Lives = -1;
    Cursor_Sprite = -1;
    Run_FrameCounter = 0;
    Transition_Kind = 0;
    if (!Extension_CallInitFunctions()) return;
    Window_SetCursor(Option_Get(kOptionShowCursor) ? 0 : -1);
    Texture_SetInterpolation((Game_Header.infoFlags & 0x8) != 0);
    // Going to length 0 first drops the rooms of an earlier run; setting the new length alone
    // would keep them.
    RoomArray_SetLength(&RoomArray, 0);
    RoomArray_SetLength(&RoomArray, Room_Number());
    RoomCarry_Clear();
    if (Room_OrderCount > 0) {
        New_Room = Room_Order[0];
        Room_Start(New_Room, true);
        // A room index here after the start asks for another room at once, so the first is ended
        // and that one started. This happens once; a further request is left to Run_FrameTick.
        if (New_Room >= 0) {
            Room_End(false);
            Room_Start(New_Room, false);
        }
    }
    Console_Main->Output("StartGame() - DONE\n");
    MemoryManager_PrintTotal();
}

void Run_EnterMainLoop() {
    // Both clocks start from now, so the time spent loading does not count as a late first frame.
    g_lastFrameTime = g_secondStart = Timing_Time();
    Run_Fps = 0;
    g_framesThisSecond = 0;
    Run_PumpMessages();
    Console_Main->Output("**********************************.\n");
    Console_Main->Output("Entering main loop.\n");
    Console_Main->Output("**********************************.\n");
    Run_StepStartTime = Timing_Time();
}

int32_t Run_FrameTick() {
    Profiler::FrameBegin();
    int64_t now = Timing_Time();
    // The planned start can lie ahead of the clock, for instance when sleeping is disabled.
    // Without this, elapsed would be negative and the wait too long.
    if (now < g_lastFrameTime) g_lastFrameTime = now;
    int32_t speed = Run_RoomSpeed();
    int64_t elapsed = now - g_lastFrameTime;
    if (Profiler_Active) elapsed -= static_cast<int64_t>(Profiler::PreviousOverhead());
    // At speed 30 a frame lasts 1000000 / 30 = 33333; with 20000 elapsed the wait is 13333, and
    // with 40000 it is negative and becomes 0.
    double waitReal = static_cast<double>(kMicrosecondsPerSecond / speed) - static_cast<double>(elapsed);
    if (waitReal < 0) waitReal = 0;
    int64_t wait = static_cast<int64_t>(waitReal);
    if (static_cast<float>(wait) > static_cast<float>(kMicrosecondsPerSecond))
        wait = kMicrosecondsPerSecond;
    if (Run_SleepEnabled) {
        if (Profiler_Active) Profiler::Begin(kProfileStage, kStageRoomSpeedSync);
        Timing_Sleep(wait);
        if (Profiler_Active) Profiler::End();
    }
    if (Run_Running == 0) {
        Profiler::FrameEnd();
        return kSpeedWithoutRoom;
    }

    // Uses the planned time and not a fresh reading, so any oversleep counts as elapsed in the
    // next frame and shortens its wait.
    g_lastFrameTime = now + wait;
    if (g_lastFrameTime < g_secondStart) g_secondStart = g_lastFrameTime;
    // Compares whole seconds: going from 1990000 to 2010000 changes 1 to 2, so the count is
    // published and restarted. The current frame is then counted in the new second.
    if (g_lastFrameTime / kMicrosecondsPerSecond > g_secondStart / kMicrosecondsPerSecond) {
        Run_Fps = g_framesThisSecond;
        g_framesThisSecond = 0;
        g_secondStart = g_lastFrameTime;
    }
    ++g_framesThisSecond;

    // Sound and the debugger are served before the pause test, so both keep working while the game
    // is paused.
    SoundTick();
    Debug_Poll();
    if (!Run_Paused && !Debug_IsPaused()) {
        Graphics_FrameTick();
        Start_Frame();
        if (Profiler_Active) Profiler::BeginStep();
        Run_Step();
        if (Profiler_Active) Profiler::EndStep();
        VirtualKey_Draw();
        End_Frame(New_Room < 0 && Run_DrawEnabled);
        // Placed after the step, so a pending game change overrides any room request the step
        // made.
        if (Runner_GameChangeRequest.pending) New_Room = kEndGameForChange;
        switch (New_Room) {
        case kEndGame:
        case kEndGameForChange:
            Run_Running = 0;
            return kSpeedWithoutRoom;
        case kLoadGame:
            Run_LoadGameRequest();
            break;
        case kRestartGame:
            Run_EndGame();
            GamePad_AnnounceConnected();
            StartGame();
            break;
        default:
            if (New_Room >= 0) Room_Goto(New_Room);
            break;
        }
    }
    Profiler::FrameEnd();
    return Run_RoomSpeed();
}

void Room_FreePersistentCarry() {
    // Must come before the list is freed, since it reads the list's items to delete the instances.
    RoomCarry_Clear();
    PtrList_Free(&Room_Carry);
}

void Run_EndGame() {
    Room_End(true);
    RoomArray_SetLength(&RoomArray, 0);
    Run_SetRoom(nullptr);
    if (!Extension_CallFinalFunctions()) return;
    Window_SetCursor(0);
    Audio_StopAll(true);
    Text_Reset();
    RenderState_Reset();
    VertexFormat_Reset();
    Code_ReleaseDeferred(); // before the collector looks for what holds the instances
    Object_CollectGarbage(nullptr);
}

void Run_LoadGameRequest() {
    // Cleared before loading, so the request does not repeat in the next frame and a value set by
    // the load is kept.
    New_Room = kNoRoomChange;
    IO_Clear();
    Game_LoadFromFile(Run_QueuedLoadName.empty() ? nullptr : Run_QueuedLoadName.c_str());
}
