#include "Run/Run_Main.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Linux/Linux_CommandLine.h"
#include "Option/Option_Main.h"
#include "Code/Code_ErrorContext.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Gamepad.h"
#include "IO/IO_Input.h"
#include "IO/IO_VirtualKey.h"
#include "Linux/Linux_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Lists.h"
#include "Object/Object_ScriptBase.h"
#include "Particle/Particle_Effect.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Run/Run_AudioNeighbours.h"
#include "Run/Run_Globals.h"
#include "Run/Run_Neighbours.h"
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
int32_t g_fpsMinimum = 0, g_fpsMaximum = 0;
int64_t g_fpsSum = 0, g_fpsSeconds = 0;

// New_Room values that are not room indices.
enum : int32_t {
    kNoRoomChange = -1,
    kEndGame = -100,
    kRestartGame = -200,
    kLoadGame = -300,
    kEndGameForChange = -400,
};

CRoom* RoomSlot(int32_t index) {
    return index >= 0 && index < RoomArray.count ? RoomArray.items[index] : nullptr;
}

void FreeRoomSlot(int32_t index) {
    CRoom* room = RoomSlot(index);
    if (room == nullptr) return;
    Room_ReleaseExtra(room);
    delete room;
    RoomArray.items[index] = nullptr;
    if (Run_Room == room) Run_Room = nullptr;
}

// Step 5 of Room_Start: the carried persistent instances enter the room.
void TakeCarriedInstances(CRoom* room) {
    for (int32_t i = 0; i < Room_Carry.count; ++i) {
        auto* carried = static_cast<CInstance*>(Room_Carry.items[i]);
        CInstance* target = nullptr;
        for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
            if (instance->id == carried->id) {
                target = instance;
                break;
            }
        }
        if (target != nullptr) {
            // The room copy re-created the placed instance this one came from.
            CInstance::Assign(target, carried, true);
            target->RebuildPhysicsBody(room);
        } else {
            target = new CInstance(carried->x, carried->y, carried->id, carried->objectIndex, true);
            CInstance::Assign(target, carried, true);
            target->RebuildPhysicsBody(room);
            InstanceList_AddSorted(&room->active, target);
            InstanceHash_Insert(target->id, target);
            Layer_AttachInstance(target);
        }
        target->carriedOver = true;
        delete carried;
    }
    PtrList_Free(&Room_Carry);
    PtrList_Init(&Room_Carry, 1);
}

// Step 6 of Room_Start: create events and instance creation code, in definition order.
void RunCreationList(CRoom* room) {
    for (int32_t i = 0; i < Room_CreationCount(room); ++i) {
        CInstance* instance = Instance_Find(Room_CreationId(room, i));
        if (instance == nullptr || instance->marked) continue;
        if (instance->carriedOver) {
            instance->carriedOver = false;
            continue;
        }
        Instance_PerformObjectEvent(instance, instance, instance->objectIndex, EVENT_CREATE, 0);
        if (instance->creationCode != nullptr) {
            RValue result{};
            Code_ExecuteChecked(instance, instance, instance->creationCode, &result, 1);
            RValue_Release(result);
        }
        instance->createPerformed = true;
    }
    Room_ClearCreationList(room);
}

// Step 9 of Room_Start: the room's creation code with a temporary instance as self and
// other. Headless runs end here.
void RunRoomCreationCode(CCode* code) {
    auto* temporary = new CInstance(0, 0, 0, 0, false);
    RValue result{};
    Code_ExecuteChecked(temporary, temporary, code, &result, 0);
    RValue_Release(result);
    delete temporary;
    if (Runner_Options.headless) Runner_ExitProcess(0);
}

} // namespace

void Run_FpsStatistics(int32_t* minimum, int32_t* maximum, int32_t* average) {
    *minimum = g_fpsMinimum;
    *maximum = g_fpsMaximum;
    *average = g_fpsSeconds > 0 ? static_cast<int32_t>(g_fpsSum / g_fpsSeconds) : 0;
}

int32_t Run_RoomSpeed() {
    if (Run_Room == nullptr) return kSpeedWithoutRoom;
    if (Run_Room->speed <= 0) Run_Room->speed = 1;
    return Run_Room->speed;
}

void Run_SetRoom(CRoom* room) {
    Run_Room = room;
}

void Run_SetRoomArrayLength(int32_t length) {
    for (int32_t i = length > 0 ? length : 0; i < RoomArray.count; ++i)
        FreeRoomSlot(i);
    RoomArray_SetLength(&RoomArray, length);
}

void Run_Start() {
    if (Run_Running == 0) {
        Run_Running = 1;
        StartGame();
    }
    Run_Running = 1;
    Run_Paused = false;
    Run_EnterMainLoop();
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
    Run_SetRoomArrayLength(0);
    Run_SetRoomArrayLength(Room_Number());
    RoomCarry_Clear();
    if (Room_OrderCount > 0) {
        New_Room = Room_Order[0];
        Room_Start(New_Room, true);
        if (New_Room >= 0) {
            Room_End(false);
            Room_Start(New_Room, false);
        }
    }
    Console_Main->Output("StartGame() - DONE\n");
    MemoryManager_PrintTotal();
}

void Run_EnterMainLoop() {
    g_fpsMinimum = g_fpsMaximum = 0;
    g_fpsSum = g_fpsSeconds = 0;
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
    int64_t now = Timing_Time();
    if (now < g_lastFrameTime) g_lastFrameTime = now;
    int32_t speed = Run_RoomSpeed();
    int64_t elapsed = now - g_lastFrameTime;
    double waitReal = static_cast<double>(kMicrosecondsPerSecond / speed) - static_cast<double>(elapsed);
    if (waitReal < 0) waitReal = 0;
    int64_t wait = static_cast<int64_t>(waitReal);
    if (static_cast<float>(wait) > static_cast<float>(kMicrosecondsPerSecond))
        wait = kMicrosecondsPerSecond;
    if (Run_SleepEnabled) Timing_Sleep(wait);
    if (Run_Running == 0) return kSpeedWithoutRoom;

    g_lastFrameTime = now + wait;
    if (g_lastFrameTime < g_secondStart) g_secondStart = g_lastFrameTime;
    if (g_lastFrameTime / kMicrosecondsPerSecond > g_secondStart / kMicrosecondsPerSecond) {
        Run_Fps = g_framesThisSecond;
        if (g_fpsSeconds == 0 || Run_Fps < g_fpsMinimum) g_fpsMinimum = Run_Fps;
        if (g_fpsSeconds == 0 || Run_Fps > g_fpsMaximum) g_fpsMaximum = Run_Fps;
        g_fpsSum += Run_Fps;
        ++g_fpsSeconds;
        g_framesThisSecond = 0;
        g_secondStart = g_lastFrameTime;
    }
    ++g_framesThisSecond;

    SoundTick();
    if (!Run_Paused) {
        Graphics_FrameTick();
        Start_Frame();
        Run_Step();
        VirtualKey_Draw();
        End_Frame(New_Room < 0 && Run_DrawEnabled);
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
            GamePad_Shutdown();
            GamePad_Init();
            StartGame();
            break;
        default:
            if (New_Room >= 0) Room_Goto(New_Room);
            break;
        }
    }
    return Run_RoomSpeed();
}

void Room_Goto(int32_t index) {
    Room_End(false);
    Room_Start(index, false);
}

void Room_Start(int32_t index, bool firstRoom) {
    New_Room = kNoRoomChange;
    if (firstRoom) IO_Clear();
    if (index + 1 > RoomArray.count) RoomArray_SetLength(&RoomArray, index + 1);
    Run_RoomIndex = index;
    CRoom* room = RoomSlot(index);
    bool kept = room != nullptr;
    if (kept) {
        for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
            if (instance->object != nullptr) instance->object->AddInstance(instance);
            InstanceHash_Insert(instance->id, instance);
        }
    } else {
        room = new CRoom();
        RoomArray.items[index] = room;
        Room_Assign(room, Room_Data(index), true);
    }
    Run_SetRoom(room);
    Effect_Clear();
    Room_BuildLayers(room);

    TakeCarriedInstances(room);
    if (!kept) RunCreationList(room);
    room->RemoveMarkedInstances();

    if (firstRoom) {
        PerformEventAll(EVENT_OTHER, 2);
        room->RemoveMarkedInstances();
    }
    CCode* creationCode = Room_CreationCode(room);
    if (!kept && creationCode != nullptr) RunRoomCreationCode(creationCode);
    PerformEventAll(EVENT_OTHER, 4);
    if (Run_Room != nullptr) Run_Room->RemoveMarkedInstances();
}

void Room_End(bool gameEnding) {
    Layer_ClearAll();
    CRoom* room = Run_Room;
    if (room == nullptr) return;
    room->RemoveMarkedInstances();
    int32_t kept = New_Room;
    New_Room = kNoRoomChange;
    PerformEventAll(EVENT_OTHER, 5);
    room->RemoveMarkedInstances();
    if (gameEnding) {
        PerformEventAll(EVENT_OTHER, 3);
        room->RemoveMarkedInstances();
    }
    New_Room = kept;

    VirtualKey_DeleteAll();

    RoomCarry_Clear();
    PtrList_Free(&Room_Carry);
    PtrList_Init(&Room_Carry, 10);
    for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
        if (instance->marked || instance->deactivated || !instance->persistent) continue;
        auto* copy = new CInstance(instance->x, instance->y, instance->id, instance->objectIndex, false);
        CInstance::Assign(copy, instance, false);
        PtrList_AddUnique(&Room_Carry, copy);
        instance->marked = true;
    }
    room->RemoveMarkedInstances();

    if (room->persistent) {
        for (CInstance* instance = room->active.first; instance != nullptr; instance = instance->next) {
            if (instance->marked || instance->deactivated || instance->persistent) continue;
            if (instance->object != nullptr) instance->object->RemoveInstance(instance);
            Layer_DetachInstance(instance);
            InstanceHash_Delete(instance->id);
        }
    } else {
        for (int32_t i = 0; i < RoomArray.count; ++i)
            if (RoomArray.items[i] == room) FreeRoomSlot(i);
        Run_SetRoom(nullptr);
    }
    Instance_ActivationChangedList.count = 0;
}

void Room_FreePersistentCarry() {
    RoomCarry_Clear();
    PtrList_Free(&Room_Carry);
}

void Run_EndGame() {
    Room_End(true);
    Run_SetRoomArrayLength(0);
    Run_SetRoom(nullptr);
    if (!Extension_CallFinalFunctions()) return;
    Window_SetCursor(0);
    Audio_StopAll();
    RenderState_Reset();
    Object_CollectGarbage(nullptr);
}

void Run_LoadGameRequest() {
    New_Room = kNoRoomChange;
    IO_Clear();
    Game_LoadFromFile(Run_QueuedLoadName.empty() ? nullptr : Run_QueuedLoadName.c_str());
}

bool Run_ApplyQueuedLoad() {
    int32_t fileBuffer = -1;
    IBuffer* buffer = Game_TakeQueuedLoad(&fileBuffer);
    if (buffer == nullptr) return false;
    bool ok = Game_LoadStateFromBuffer(buffer);
    if (ok) {
        Globals_Load(buffer);
        ok = Rooms_LoadFromBuffer(buffer) && IO_LoadVirtualKeys(buffer);
    }
    if (fileBuffer >= 0) Buffer_Delete(fileBuffer);
    return ok;
}

bool Rooms_LoadFromBuffer(IBuffer* buffer) {
    if (Run_Room != nullptr) {
        Run_Room->DeleteActiveInstances();
        Run_Room->DeleteDeactivatedInstances();
    }
    Object_ClearInstanceLists();
    Instance_DeleteAll();
    // The section's counts are written as signed 32-bit items by the saved-game writer.
    RValue value{};
    auto readInt = [&]() {
        buffer->Read(6, &value);
        return static_cast<int32_t>(value.val);
    };
    int32_t count = readInt();
    Room_InstanceIdCounter = readInt();
    Room_TileIdCounter = readInt();
    if (count < 0 || count > Room_Number() + 0x10000) return false;
    Run_SetRoomArrayLength(0);
    Run_SetRoomArrayLength(count);
    for (int32_t i = 0; i < count; ++i) {
        if (readInt() == 0) continue;
        CRoom* room = Room_LoadFromSave(buffer, i == Run_RoomIndex);
        if (room == nullptr) return false;
        RoomArray.items[i] = room;
    }
    Run_SetRoom(RoomSlot(Run_RoomIndex));
    if (Run_Room != nullptr) {
        for (CInstance* instance = Run_Room->active.first; instance != nullptr; instance = instance->next) {
            if (Instance_Find(instance->id) != nullptr) continue;
            InstanceHash_Insert(instance->id, instance);
            Layer_AttachInstance(instance);
        }
    }
    return true;
}
