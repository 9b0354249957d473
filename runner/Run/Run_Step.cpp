#include "Run/Run_Step.h"
#include "Function/Function_Achievement.h"
#include "Function/Function_Service.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Linux/Linux_CommandLine.h"
#include "Runner/Runner_GameData.h"
#include "Code/VM_Exec.h"
#include "Base/Common.h"
#include "Debug/Debug_FrameStats.h"
#include "Debug/Debug_Profiler.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics/Graphics_Surface.h"
#include "IO/IO_Roots.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Input.h"
#include "Networking/Async_Request.h"
#include "Networking/Net_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Option/Option_Main.h"
#include "Particle/Particle_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_SaveGame.h"
#include "Run/Run_Main.h"
#include "Physics/Physics_World.h"
#include "Steam/Steam_Main.h"
#include "Run/Run_Stages.h"
#include "Run/Run_Timing.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DS.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Standard.h"

#include <climits>
#include <cmath>

int32_t Run_Score = 0;
int32_t Run_Lives = -1;
double Run_Health = 100;
bool Run_ShowScore = true;
bool Run_ShowLives = false;
bool Run_ShowHealth = false;
RefString* Run_CaptionScore = nullptr;
RefString* Run_CaptionLives = nullptr;
RefString* Run_CaptionHealth = nullptr;
bool Run_CaptionInUse = false;
int32_t Transition_Kind = 0;
int32_t Cursor_Sprite = -1;
int32_t View_Current = 0;
bool Run_DrawEnabled = true;
bool Run_WindowResized = false;
int64_t Run_StepStartTime = 0;
std::string Run_QueuedLoadName;

namespace {

// A timing bar of the step, open for the scope of the guard (an early end of the step
// closes it too).
class StageBar {
  public:
    StageBar(uint32_t colour, const char* label) { TimingBar_Begin(colour, label); }
    ~StageBar() { TimingBar_End(); }
    StageBar(const StageBar&) = delete;
    StageBar& operator=(const StageBar&) = delete;
};

// What the pre-pass of a step found.
struct PrePass {
    bool anyTimeline = false;
    bool anyPath = false;
};

// Previous positions, animation and its end event; notes running timelines and paths.
// CInstance::GetImageNumber over a walk, keeping the count of the last sprite that is not
// a skeleton's (such a count is the sprite's own, the same for every instance that shows
// it). `Forget` after any event: its code may change sprites.
class ImageNumberKeeper {
  public:
    int32_t Of(CInstance* instance) {
        if (instance->spriteIndex == m_sprite) return m_count;
        const CSprite* sprite = Sprite_Data(instance->spriteIndex);
        if (sprite == nullptr || sprite->kind == SPRITE_KIND_SKELETON)
            return instance->GetImageNumber();
        m_sprite = instance->spriteIndex;
        m_count = sprite->frameCount;
        return m_count;
    }
    void Forget() { m_sprite = kNone; }

  private:
    static constexpr int32_t kNone = INT32_MIN; // no sprite has this number
    int32_t m_sprite = kNone;
    int32_t m_count = 0;
};

PrePass AdvanceAnimation(CRoom* room) {
    PrePass found;
    KeptEvent animationEnd;
    ImageNumberKeeper images;
    for (CInstance* instance = room->active.first; instance != nullptr;) {
        CInstance* next = instance->next;
        instance->xprevious = instance->x;
        instance->yprevious = instance->y;
        if (InstanceExtra* e = instance->extra) e->pathPositionPrevious = e->pathPosition;
        instance->imageIndex =
            static_cast<float>(static_cast<double>(instance->imageIndex) + instance->imageSpeed);
        float count = static_cast<float>(images.Of(instance));
        bool ended = false;
        if (std::trunc(instance->imageIndex) >= count) {
            instance->imageIndex -= count;
            ended = true;
        } else if (instance->imageIndex < 0) {
            instance->imageIndex += count;
            ended = true;
        }
        if (ended && !Event_KeptNone(animationEnd, instance->objectIndex)) {
            Instance_PerformKept(instance, instance, animationEnd, EVENT_OTHER, 7);
            images.Forget();
        }
        if (instance->timelineRunning) found.anyTimeline = true;
        if (instance->extra != nullptr && instance->extra->pathIndex >= 0) found.anyPath = true;
        instance = next;
    }
    return found;
}

void RemoveMarked() {
    if (Run_Room != nullptr) Run_Room->RemoveMarkedInstances();
}

// Applies the pending lists; true when a room change is pending (the step ends).
bool Check() {
    UpdateActiveLists();
    return New_Room != -1;
}

// The stages from the window-resize draw to the particle systems, under the "Update" bar;
// false when a room change cut the step short.
bool UpdateStages(CRoom* room) {
    StageBar bar(0xFF0000FFu, "Update");
    if (Run_WindowResized) {
        Run_WindowResized = false;
        RemoveMarked();
        PerformEventAll(EVENT_DRAW, 65);
        RemoveMarked();
    }
    PrePass found = AdvanceAnimation(room);

    auto step = [](int32_t kind) {
        StageSection section(kStageHandleStep);
        HandleStep(kind);
    };
    step(1);
    if (Check()) return false;
    Net_Tick();
    Steam_Update();
    if (Check()) return false;
    if (found.anyTimeline) Run_TimelineStep();
    if (Check()) return false;
    {
        StageSection section(kStageHandleAlarm);
        HandleAlarm();
    }
    if (Check()) return false;
    Run_KeyboardEvents();
    if (Check()) return false;
    Run_JoystickEvents();
    if (Check()) return false;
    {
        StageSection section(kStageHandleMouse);
        HandleMouse();
    }
    if (Check()) return false;
    step(0);
    if (Check()) return false;
    bool physicsStepped = HandleInstanceMovement(found.anyPath);
    if (Check()) return false;
    {
        StageSection section(kStageHandleOther);
        HandleOther();
    }
    if (Check()) return false;
    Async_ProcessEvents();
    if (Check()) return false;
    if (!physicsStepped) {
        StageSection section(kStageHandleCollision);
        HandleCollision();
    }
    if (Check()) return false;
    step(2);
    if (Check()) return false;
    StageSection section(kStageParticleSystemUpdateAll);
    ParticleSystem_UpdateAll();
    return true;
}

} // namespace

uint64_t Stage_Begin() {
    return Stage_Counter++;
}

void Run_Step() {
    int64_t now = Timing_Time();
    Run_DeltaTime = now - Run_StepStartTime;
    Run_StepStartTime = now;
    Code_ReleaseDeferred(); // what the last step's code let go of, before the collector looks
    if (Object_ModelOn && Object_CollectionDue()) Object_CollectGarbage(nullptr);
    Game_ApplyQueuedLoad();
    {
        StageBar bar(0xFF00FF00u, "IO&Quillfen");
        IO_Update();
        Achievement_ServiceTick();
    }
    if (Option_Get(kOptionFreezeInactive) && !Window_HasFocus()) return;
    CRoom* room = Run_Room;
    if (room == nullptr) return;
    if (!UpdateStages(room)) return;
    {
        StageBar bar(0xFF00FFFFu, "Draw");
        RemoveMarked();
        if (Run_DrawEnabled) {
            {
                StageSection section(kStageDrawRoom);
                DrawRoom();
            }
            UpdateActiveLists();
        }
    }
    {
        StageBar bar(0xFF008080u, "Scroll");
        if (Run_Room != nullptr) Run_Room->ScrollBackgrounds();
        UpdateActiveLists();
    }
    ++Run_FrameCounter;
}

void UpdateActiveLists() {
    StageSection section(kStageUpdateActiveLists);
    for (int32_t i = 0; i < Instance_ChangedObjectList.count; ++i)
        static_cast<CInstance*>(Instance_ChangedObjectList.items[i])->ApplyObjectChange();
    Instance_ChangedObjectList.count = 0;

    if (Run_Room != nullptr) {
        InstanceList* list = &Run_Room->active;
        for (int32_t i = 0; i < Instance_DepthChangedList.count; ++i) {
            auto* instance = static_cast<CInstance*>(Instance_DepthChangedList.items[i]);
            if (!instance->deactivated) InstanceList_Remove(list, instance);
        }
        for (int32_t i = 0; i < Instance_DepthChangedList.count; ++i) {
            auto* instance = static_cast<CInstance*>(Instance_DepthChangedList.items[i]);
            if (!instance->deactivated) InstanceList_AddSorted(list, instance);
        }
    }
    Instance_DepthChangedList.count = 0;

    if (Instance_ActivationChangedList.count > 0 && Run_Room != nullptr)
        Run_Room->ApplyActivationChanges();
    Instance_ActivationChangedList.count = 0;
}

bool HandleInstanceMovement(bool anyPath) {
    StageSection section(kStageHandleInstanceMovement);
    CRoom* room = Run_Room;
    if (room == nullptr) return false;
    if (room->physicsWorld != nullptr) {
        StageSection physics(kStagePhysicsWorldUpdate);
        PhysicsWorldUpdate(Run_RoomSpeed(), anyPath);
        return true;
    }
    uint64_t stamp = Stage_Begin();
    for (CInstance* instance = room->active.first; instance != nullptr;) {
        CInstance* next = instance->next;
        if (!instance->marked) {
            // The calls below change nothing without friction and gravity, off a path, or
            // at the same position, so those are asked here first (an instance without its
            // out-of-line record has neither).
            if (const InstanceExtra* e = instance->extra) {
                if (e->friction != 0 || e->gravity != 0) instance->ApplyFrictionGravity();
                if (e->pathIndex >= 0 && instance->AdvancePath() &&
                    instance->creationStamp <= stamp)
                    Instance_PerformEvent(instance, instance, EVENT_OTHER, 8);
            }
            float x = static_cast<float>(static_cast<double>(instance->x) + instance->hspeed);
            float y = static_cast<float>(static_cast<double>(instance->y) + instance->vspeed);
            if (x != instance->x || y != instance->y) instance->SetPosition(x, y);
        }
        instance = next;
    }
    return false;
}

void Run_ClearPendingChanges() {
    Instance_ChangedObjectList.count = 0;
    Instance_DepthChangedList.count = 0;
}

namespace {

// The application surface is not yet created and is enabled; its sizes are unknown (-1).
void ResetApplicationSurface() {
    Graphics_AppSurface = AppSurfaceState{};
    Surface_ApplicationId = kNoApplicationSurface;
    Surface_ApplicationWidth = Surface_ApplicationHeight = -1;
    Surface_ApplicationResizePending = false;
}

} // namespace

void Run_InitCaptions() {
    // "Score: " and "Lives: " are prepared for caption_score and caption_lives, but both
    // captions start empty; only caption_health keeps its text.
    Run_CaptionScore = RefString_ReleasePtr(Run_CaptionScore);
    Run_CaptionLives = RefString_ReleasePtr(Run_CaptionLives);
    RefString_ReleasePtr(Run_CaptionHealth);
    Run_CaptionHealth = RefString_New("Health: ");
    Run_Running = 0;
    Run_Paused = false;
    Transition_Kind = 0;
    Run_Score = 0;
    Run_ShowScore = true;
    Run_ShowLives = false;
    Run_ShowHealth = false;
    Run_Lives = -1;
    Run_Health = 100;
    View_Current = 0;
    Cursor_Sprite = -1;
    Run_FrameCounter = 0;
    Run_DrawEnabled = true;
    Run_CaptionInUse = false;
    Game_Header.gameId = 0;
    ResetApplicationSurface();
}

void Runner_ResetForRestart() {
    Code_ReleaseDeferred(); // before the collector looks for what holds the instances
    Run_CaptionScore = RefString_ReleasePtr(Run_CaptionScore);
    Run_CaptionLives = RefString_ReleasePtr(Run_CaptionLives);
    Run_CaptionHealth = RefString_ReleasePtr(Run_CaptionHealth);
    Run_QueuedLoadName.clear();
    Runner_Options.gameFile.clear();
    Runner_ResetWorkingDirectory();
    Runner_SetProgramDirectory(nullptr);
    Game_Header.gameId = 0;
    ResetApplicationSurface();
    FrameStats_Reset();
    if (Global_Object != nullptr) {
        QFObjectBase_Free(Global_Object);
        Global_Object = nullptr;
        ++Variable_SlotRevision;
    }
    // The standard objects hung from the global object, and the for-in iterators the game
    // never ended (each kept the object it walks), and the value thrown last: forgotten
    // first, so that the collection below keeps none of them.
    JS_ForgetStandardObjects();
    JS_ResetExceptions();
    VM_ScopeHead = nullptr;
    if (Object_ModelOn) {
        // The data structures of a game with script objects go with it: the shutdown has
        // deleted every instance they may hold, and the objects they hold are the game's.
        DS_DestroyAll();
        // With the game, its rooms, its data structures and its global object gone nothing
        // holds a script object: the collector frees every one left, so that none outlives
        // the run (the object table goes at exit, and with it the last reference to them).
        Object_CollectGarbage(nullptr);
    }
    Run_RoomIndex = -1;
    New_Room = -1;
    Run_Running = 0;
}
