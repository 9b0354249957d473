// The sound, room, time, game, question and score actions.
#include "Function/Function_Action_Routines.h"

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Function/Function_Dialog.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Dialog.h"
#include "IO/IO_Input.h"
#include "IO/IO_Shell.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_SaveGame.h"
#include "Room/Room_Table.h"
#include "Run/Run_Collision.h"
#include "Run/Run_Command.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "Run/Run_Timing.h"
#include "Runner/Runner_AddResource.h"
#include "Script/Script_Main.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Hardware.h"
#include "Sound/Sound_Main.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_File.h"
#include "Support/Support_Highscore.h"
#include "Support/Support_Random.h"

#include <cmath>
#include <cstring>

namespace ActionRoutines {

namespace {

// Subtypes of the "other" event run when lives or health run out.
constexpr int32_t kActionNoMoreLives = 6;
constexpr int32_t kActionNoMoreHealth = 9;

// The operation codes of the comparing questions: 1 less, 2 greater, anything else equal.
bool ActionCompareWith(double current, double value, int32_t operation) {
    switch (operation) {
    case 1:
        return current < value;
    case 2:
        return current > value;
    default:
        return current == value;
    }
}

// The sign of the comparison of two values of the same kind word: strings byte by byte (a
// string without text is greater than one with text), every other kind as reals.
double ActionDifference(const RValue& a, const RValue& b) {
    if (a.Kind() != VALUE_STRING) return Action_Number(a) - Action_Number(b);
    if (a.pRefString == b.pRefString) return 0;
    const char* ta = String_GetText(&a);
    const char* tb = String_GetText(&b);
    if (ta == tb) return 0;
    if (ta == nullptr) return 1;
    if (tb == nullptr) return -1;
    return std::strcmp(ta, tb);
}

// The checks of the resource-replacing actions: the resource must exist, then the file.
bool ActionCanReplace(bool exists, const char* fileName) {
    if (!exists) {
        RuntimeError_Report("Trying to replace non-existing resource.", false);
        return false;
    }
    if (fileName == nullptr || !File_Exists(fileName)) {
        RuntimeError_Report("File does not exist.", false);
        return false;
    }
    return true;
}

// A caption text of action_set_caption: the old record released, a new one holding the
// text (none for a null text).
void ActionReplaceCaption(RefString** record, const char* text) {
    if (*record != nullptr) RefString_Release(*record);
    *record = text != nullptr ? RefString_New(text) : nullptr;
}

} // namespace

// ---- Sound ----
//
// With the audio engine in use the engine's sounds, else the legacy ones; nothing while
// audio is disabled.

ACTION_ROUTINE(F_ActionSound) {
    const int32_t index = Arg_GetInt32(args, 0);
    const bool loop = Arg_GetBool(args, 1);
    if (Audio_Disabled()) return;
    if (Audio_NewSystem) {
        Audio_PlaySimpleSound(index, 1, loop ? 1 : 0);
        return;
    }
    CSound* sound = Sound_Data(index);
    if (sound == nullptr) {
        RuntimeError_Report("Trying to play non-existing sound.", false);
        return;
    }
    Sound_PlayNamed(sound->fileName, Sound_GetHardwareId(sound), loop);
}

ACTION_ROUTINE(F_ActionEndSound) {
    const int32_t index = Arg_GetInt32(args, 0);
    if (Audio_Disabled()) return;
    if (Audio_NewSystem) {
        Audio_StopSound(index);
        return;
    }
    CSound* sound = Sound_Data(index);
    if (sound == nullptr) {
        RuntimeError_Report("Trying to stop non-existing sound.", false);
        return;
    }
    Sound_StopNamed(sound->fileName, Sound_GetHardwareId(sound));
}

ACTION_ROUTINE(F_ActionIfSound) {
    const int32_t index = Arg_GetInt32(args, 0);
    bool playing = false;
    if (Audio_Disabled()) {
    } else if (Audio_NewSystem) {
        playing = Audio_IsPlaying(index);
    } else if (CSound* sound = Sound_Data(index)) {
        playing = Sound_IsPlayingNamed(sound->fileName, Sound_GetHardwareId(sound));
    }
    Action_Answer(result, playing);
}

// ---- Rooms ----

ACTION_ROUTINE(F_ActionAnotherRoom) {
    Command_RoomGoto(Arg_GetInt32(args, 0));
}
ACTION_ROUTINE(F_ActionCurrentRoom) {
    Command_RoomRestart();
}
ACTION_ROUTINE(F_ActionPreviousRoom) {
    Command_RoomGotoPrevious();
}
ACTION_ROUTINE(F_ActionNextRoom) {
    Command_RoomGotoNext();
}
ACTION_ROUTINE(F_ActionIfPreviousRoom) {
    Action_Answer(result, Run_RoomIndex != Room_First());
}
ACTION_ROUTINE(F_ActionIfNextRoom) {
    Action_Answer(result, Run_RoomIndex != Room_Last());
}

// ---- Alarms and time ----

// While relative, the steps are added to an alarm that is running (0 or more).
ACTION_ROUTINE(F_ActionSetAlarm) {
    int32_t steps = Arg_GetInt32(args, 0);
    const int32_t alarm = Arg_GetInt32(args, 1);
    if (self == nullptr) return;
    const int32_t current = self->GetAlarm(alarm);
    if (Relative(self) && current >= 0) steps += current;
    self->SetAlarm(alarm, steps);
}

// With a redraw (argument 1 read as a number, at least 0.5) the room is drawn and shown
// first; then the wait of `milliseconds`.
ACTION_ROUTINE(F_ActionSleep) {
    const double milliseconds = Arg_GetReal(args, 0);
    if (Action_Number(args[1]) >= 0.5) {
        DrawRoom();
        End_Frame(true);
        Start_Frame();
    }
    Timing_Sleep(static_cast<int64_t>(std::nearbyint(milliseconds * 1000)));
}

ACTION_ROUTINE(F_ActionSetTimeline) {
    const int32_t timeline = Arg_GetInt32(args, 0);
    const float position = Arg_GetFloat(args, 1);
    if (self == nullptr) return;
    self->ExtraForWrite().timelineIndex = timeline;
    self->ExtraForWrite().timelinePosition = position;
    self->timelineRunning = true;
}

ACTION_ROUTINE(F_ActionSetTimelinePosition) {
    const float value = Arg_GetFloat(args, 0);
    if (self != nullptr)
        self->ExtraForWrite().timelinePosition =
            static_cast<float>(RelativeValue(self, self->Extra().timelinePosition, value));
}

ACTION_ROUTINE(F_ActionSetTimelineSpeed) {
    const float value = Arg_GetFloat(args, 0);
    if (self != nullptr)
        self->ExtraForWrite().timelineSpeed = static_cast<float>(RelativeValue(self, self->Extra().timelineSpeed, value));
}

ACTION_ROUTINE(F_ActionTimelineSet) {
    const int32_t timeline = Arg_GetInt32(args, 0);
    const float position = Arg_GetFloat(args, 1);
    const int32_t dontStart = Arg_GetInt32(args, 2);
    const int32_t loop = Arg_GetInt32(args, 3);
    if (self == nullptr) return;
    self->ExtraForWrite().timelineIndex = timeline;
    self->ExtraForWrite().timelinePosition = position;
    self->timelineRunning = dontStart == 0;
    self->ExtraForWrite().timelineLoop = loop == 1;
}

ACTION_ROUTINE(F_ActionTimelineStart) {
    if (self != nullptr) self->timelineRunning = true;
}
ACTION_ROUTINE(F_ActionTimelinePause) {
    if (self != nullptr) self->timelineRunning = false;
}
ACTION_ROUTINE(F_ActionTimelineStop) {
    if (self == nullptr) return;
    self->ExtraForWrite().timelinePosition = 0;
    self->timelineRunning = false;
}

// ---- Game and information ----

ACTION_ROUTINE(F_ActionMessage) {
    char* text = Dialog_NewText(&args[0]);
    Dialog_Message(DialogCaption.c_str(), text);
    MemoryManager::Free(text);
    IO_Clear();
}

ACTION_ROUTINE(F_ActionShowInfo) {
    IO_Clear();
}

ACTION_ROUTINE(F_ActionShowVideo) {
    const char* name = Arg_GetString(args, 0);
    const bool full = Arg_GetBool(args, 1);
    Dialog_ShowVideo(name, full, Arg_GetBool(args, 2));
}

ACTION_ROUTINE(F_ActionEndGame) {
    Command_GameEnd();
}
ACTION_ROUTINE(F_ActionRestartGame) {
    New_Room = -200;
}
ACTION_ROUTINE(F_ActionSaveGame) {
    Game_SaveToFile(Arg_GetString(args, 0));
}
ACTION_ROUTINE(F_ActionLoadGame) {
    Game_LoadFromFile(Arg_GetString(args, 0));
}

// The replacing actions keep the resource's own flags and origin.
ACTION_ROUTINE(F_ActionReplaceSprite) {
    const int32_t index = Arg_GetInt32(args, 0);
    const char* name = Arg_GetString(args, 1);
    const int32_t images = Arg_GetInt32(args, 2);
    if (!ActionCanReplace(Sprite_Exists(index), name)) return;
    const CSprite* s = Sprite_Data(index);
    Sprite_Replace(index, name, images, s->precise, s->transparent, s->smooth, s->preload,
                   s->xOrigin, s->yOrigin);
}

ACTION_ROUTINE(F_ActionReplaceSound) {
    const int32_t index = Arg_GetInt32(args, 0);
    const char* name = Arg_GetString(args, 1);
    if (!ActionCanReplace(Sound_Exists(index), name)) return;
    const CSound* s = Sound_Data(index);
    Sound_Replace(index, name, s->kind, s->preload);
}

ACTION_ROUTINE(F_ActionReplaceBackground) {
    const int32_t index = Arg_GetInt32(args, 0);
    const char* name = Arg_GetString(args, 1);
    if (!ActionCanReplace(Background_Exists(index), name)) return;
    const CBackground* b = Background_Data(index);
    Background_Replace(index, name, b->IsTransparent(), b->IsSmooth(), b->IsPreload());
}

// The address goes to the desktop's opener as one argument (no shell reads it).
ACTION_ROUTINE(F_ActionWebpage) {
    const char* address = Arg_GetString(args, 0);
    if (address == nullptr || !Shell_Open(address, nullptr, nullptr))
        RuntimeError_Report("Failed to open the webpage.", false);
}

// The system cursor is hidden before the show-cursor flag goes off, since a hidden flag
// stops the window layer from changing the cursor.
ACTION_ROUTINE(F_ActionSetCursor) {
    const int32_t sprite = Arg_GetInt32(args, 0);
    const bool show = Arg_GetReal(args, 1) > 0;
    Cursor_Sprite = sprite;
    if (show) {
        Graphics_GameSettings.cursorVisible = true;
        Window_SetCursor(0);
    } else {
        Window_SetCursor(-1);
        Graphics_GameSettings.cursorVisible = false;
    }
}

// 1 windowed, 2 full screen, anything else switches.
ACTION_ROUTINE(F_ActionFullscreen) {
    const int32_t action = Arg_GetInt32(args, 0);
    Window_SetFullscreen(action == 1 ? false : action == 2 ? true : !Window_GetFullscreen());
}

ACTION_ROUTINE(F_ActionSnapshot) {
    Command_ScreenSave(Arg_GetString(args, 0));
}

ACTION_ROUTINE(F_ActionSetCaption) {
    Run_ShowScore = Arg_GetBool(args, 0);
    ActionReplaceCaption(&Run_CaptionScore, Arg_GetString(args, 1));
    Run_ShowLives = Arg_GetBool(args, 2);
    ActionReplaceCaption(&Run_CaptionLives, Arg_GetString(args, 3));
    Run_ShowHealth = Arg_GetBool(args, 4);
    ActionReplaceCaption(&Run_CaptionHealth, Arg_GetString(args, 5));
    Run_CaptionInUse = true;
}

ACTION_ROUTINE(F_ActionHighscoreClear) {
    Highscore_Clear();
}

// ---- Questions ----

// objects 0: free of solid instances; else free of every instance.
ACTION_ROUTINE(F_ActionIfEmpty) {
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const int32_t objects = Arg_GetInt32(args, 2);
    const float px = RelativeX(self, x), py = RelativeY(self, y);
    Action_Answer(result, objects == 0 ? Collision_PlaceFree(self, px, py)
                                       : Collision_PlaceEmpty(self, px, py));
}

// objects 0: meets any instance; else meets a solid one.
ACTION_ROUTINE(F_ActionIfCollision) {
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const int32_t objects = Arg_GetInt32(args, 2);
    const float px = RelativeX(self, x), py = RelativeY(self, y);
    Action_Answer(result, objects == 0 ? !Collision_PlaceEmpty(self, px, py)
                                       : !Collision_PlaceFree(self, px, py));
}

ACTION_ROUTINE(F_ActionIfObject) {
    const int32_t object = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    Action_Answer(result,
                  Collision_PlaceMeeting(self, object, RelativeX(self, x), RelativeY(self, y)));
}

ACTION_ROUTINE(F_ActionIfNumber) {
    const int32_t object = Arg_GetInt32(args, 0);
    const int32_t number = Arg_GetInt32(args, 1);
    const int32_t operation = Arg_GetInt32(args, 2);
    Action_Answer(result, ActionCompareWith(Command_InstanceNumber(object), number, operation));
}

ACTION_ROUTINE(F_ActionIfQuestion) {
    char* text = Dialog_NewText(&args[0]);
    Action_Answer(result, Dialog_Question("", text));
    MemoryManager::Free(text);
    IO_Clear();
}

// Sides of 1 or less always give 1; otherwise 1001 chances in round(sides x 1000).
ACTION_ROUTINE(F_ActionIfDice) {
    const double sides = Arg_GetReal(args, 0);
    if (sides <= 1) {
        Action_Answer(result, true);
        return;
    }
    Action_Answer(result, Random_Int(Action_RoundInt32(sides * 1000)) <= 1000);
}

// Buttons 1, 2, 3: held or released this frame; anything else: no button down.
ACTION_ROUTINE(F_ActionIfMouse) {
    const int32_t button = Arg_GetInt32(args, 0);
    if (button >= 1 && button <= 3)
        Action_Answer(result, IO_MouseDown(button, 0) || IO_MouseReleased(button, 0));
    else
        Action_Answer(result, IO_MouseButton(0) == 0);
}

// An axis whose snap is 0 or less is not tested.
ACTION_ROUTINE(F_ActionIfAligned) {
    const float hsnap = Arg_GetFloat(args, 0), vsnap = Arg_GetFloat(args, 1);
    if (self == nullptr) return;
    auto aligned = [](double v, double snap) {
        return snap <= 0 || std::fabs(v - std::nearbyint(v / snap) * snap) <= 0.001;
    };
    Action_Answer(result, aligned(self->x, hsnap) && aligned(self->y, vsnap));
}

ACTION_ROUTINE(F_ActionIf) {
    RValue_CopyConstruct(&result, &args[0]);
}

// Values of different kind words cannot be compared: "Cannot compare arguments." and 0.
ACTION_ROUTINE(F_ActionIfVariable) {
    const int32_t operation = Arg_GetInt32(args, 2);
    if (args[0].kind != args[1].kind) {
        RuntimeError_Report("Cannot compare arguments.", false);
        Action_Answer(result, false);
        return;
    }
    const double d = ActionDifference(args[0], args[1]);
    bool answer;
    switch (operation) {
    case 1:
        answer = d < 0;
        break;
    case 2:
        answer = d > 0;
        break;
    case 3:
        answer = d <= 0;
        break;
    case 4:
        answer = d >= 0;
        break;
    default:
        answer = d == 0;
        break;
    }
    Action_Answer(result, answer);
}

// ---- Code ----

// The five values are copied with their references; the script releases its arguments.
ACTION_ROUTINE(F_ActionExecuteScript) {
    const int32_t script = Arg_GetInt32(args, 0);
    RValue copies[5];
    for (int i = 0; i < 5; ++i)
        RValue_CopyConstruct(&copies[i], &args[1 + i]);
    if (!Script_Execute(script, self, other, 5, &result, copies))
        for (RValue& copy : copies)
            RValue_Release(copy);
}

// ---- Score, lives and health (relative without needing an instance) ----

ACTION_ROUTINE(F_ActionSetScore) {
    const double value = Arg_GetReal(args, 0);
    Run_Score = Action_RoundInt32(argument_relative ? Run_Score + value : value);
}

ACTION_ROUTINE(F_ActionIfScore) {
    const double value = Arg_GetReal(args, 0);
    const int32_t operation = Action_RoundInt32(Action_Number(args[1]));
    Action_Answer(result, ActionCompareWith(Run_Score, value, operation));
}

// Running out of lives (from above 0 to 0 or less) runs the no-more-lives event of every
// instance.
ACTION_ROUTINE(F_ActionSetLife) {
    const double value = Arg_GetReal(args, 0);
    const int32_t before = Run_Lives;
    Run_Lives = Action_RoundInt32(argument_relative ? Run_Lives + value : value);
    if (before > 0 && Run_Lives <= 0) PerformEventAll(EVENT_OTHER, kActionNoMoreLives);
}

ACTION_ROUTINE(F_ActionIfLife) {
    const double value = Arg_GetReal(args, 0);
    const int32_t operation = Arg_GetInt32(args, 1);
    Action_Answer(result, ActionCompareWith(Run_Lives, value, operation));
}

ACTION_ROUTINE(F_ActionSetHealth) {
    const double value = Arg_GetReal(args, 0);
    const double before = Run_Health;
    Run_Health = argument_relative ? Run_Health + value : value;
    if (before > 0 && Run_Health <= 0) PerformEventAll(EVENT_OTHER, kActionNoMoreHealth);
}

ACTION_ROUTINE(F_ActionIfHealth) {
    const double value = Arg_GetReal(args, 0);
    const int32_t operation = Arg_GetInt32(args, 1);
    Action_Answer(result, ActionCompareWith(Run_Health, value, operation));
}

} // namespace ActionRoutines
