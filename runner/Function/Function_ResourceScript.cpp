/*
 * Gives scripts access to sounds, to scripts by number and to assets by name. The sound routines
 * consult Audio_NewSystem on each call: name and existence queries go to whichever sound system is
 * active, while the others act only on the older sound list. F_ScriptExecute runs a script on
 * private copies of its arguments and puts the global argument count back afterwards. Asset type
 * lookup walks an ordered table of finders, so the order of its rows decides between assets that
 * share a name.
 */
#include "Function/Function_Resource.h"
#include "Function/Function_Resource_Routines.h"

#include "Background/Background_Main.h"
#include "Code/Code_Constant.h"
#include "Code/VM_Exec.h"
#include "Object/Object_Class.h"
#include "Path/Path_Main.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Object.h"
#include "Code/Code_Value.h"
#include "Object/Object_ScriptBase.h"
#include "Room/Room_Table.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Timeline/Timeline_Main.h"

namespace {

// ---- Sounds -----------------------------------------------------------------------------

QF_RESOURCE_ROUTINE(F_SoundName) {
    if (argc < 1) return;
    const int32_t id = Arg_GetInt32(args, 0);
    // The same number is looked up in a different list depending on the active system, so an id is
    // meaningful only within the system it came from.
    Resource_SetString(result, Audio_NewSystem ? Audio_GetName(id) : Sound_GetName(id));
}

QF_RESOURCE_ROUTINE(F_SoundExists) {
    if (argc < 1) return;
    const int32_t id = Arg_GetInt32(args, 0);
    Resource_SetReal(result, (Audio_NewSystem ? Audio_Exists(id) : Sound_Exists(id)) ? 1 : 0);
}

QF_RESOURCE_ROUTINE(F_SoundGetKind) {
    if (argc < 1) return;
    const int32_t index = Arg_GetInt32(args, 0);
    // Sound_Data is dereferenced only when this is true. With the new system on, the kind is -1
    // even for a sound that exists there.
    const bool legacy = !Audio_NewSystem && Sound_Exists(index);
    Resource_SetReal(result, legacy ? Sound_Data(index)->kind : -1);
}

QF_RESOURCE_ROUTINE(F_SoundGetPreload) {
    if (argc < 1) return;
    const int32_t index = Arg_GetInt32(args, 0);
    const bool legacy = !Audio_NewSystem && Sound_Exists(index);
    // The && binds tighter than the ?:, so the record is not touched unless legacy holds. A
    // missing sound gives 0 here, the same as one without preload, whereas sound_get_kind gives
    // -1.
    Resource_SetReal(result, legacy && Sound_Data(index)->preload ? 1 : 0);
}

QF_RESOURCE_ROUTINE(F_SoundDiscard) {
    // With the new system on, the call does nothing and sets no result. An unknown number is also
    // ignored without an error, as in sound_restore.
    if (argc < 1 || Audio_NewSystem) return;
    const int32_t index = Arg_GetInt32(args, 0);
    if (Sound_Exists(index)) Sound_Discard(Sound_Data(index));
}

QF_RESOURCE_ROUTINE(F_SoundRestore) {
    if (argc < 1 || Audio_NewSystem) return;
    const int32_t index = Arg_GetInt32(args, 0);
    if (Sound_Exists(index)) Sound_Load(Sound_Data(index));
}

QF_RESOURCE_ROUTINE(F_SoundAdd) {
    // Under the new system this returns before setting a result, so the script does not get a -1
    // from here.
    if (argc < 3 || Audio_NewSystem) return;
    Resource_SetReal(result,
                     Sound_Add(Arg_GetString(args, 0), Arg_GetInt32(args, 1), Arg_GetBool(args, 2)));
}

QF_RESOURCE_ROUTINE(F_SoundReplace) {
    if (argc < 4 || Audio_NewSystem) return;
    const int32_t index = Arg_GetInt32(args, 0);
    // The short circuit keeps Sound_Replace from running on a missing sound. That case gives 0
    // silently, unlike sound_delete, which reports it.
    const bool replaced = Sound_Exists(index) && Sound_Replace(index, Arg_GetString(args, 1),
                                                               Arg_GetInt32(args, 2),
                                                               Arg_GetBool(args, 3));
    Resource_SetReal(result, replaced ? 1 : 0);
}

QF_RESOURCE_ROUTINE(F_SoundDelete) {
    if (argc < 1 || Audio_NewSystem) return;
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Sound_Exists(index)) {
        Resource_Report("Trying to delete non-existing sound.");
        Resource_SetReal(result, 0);
        return;
    }
    Resource_SetReal(result, Sound_Delete(index) ? 1 : 0);
}

// ---- Scripts --------------------------------------------------------------------------------

constexpr int kMaxScriptArguments = 15;

QF_RESOURCE_ROUTINE(F_ScriptName) {
    if (argc < 1) return;
    Resource_SetString(result, Script_GetName(Arg_GetInt32(args, 0)));
}

QF_RESOURCE_ROUTINE(F_ScriptExists) {
    if (argc < 1) return;
    Resource_SetReal(result, Script_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

QF_RESOURCE_ROUTINE(F_ScriptGetText) {
    if (argc < 1) return;
    CScript* script = Script_Data(Arg_GetInt32(args, 0));
    // A missing script gives an empty string and no error; script_exists tells it apart from a
    // script without text.
    Resource_SetString(result, script != nullptr ? script->GetText() : "");
}

// Runs a script with the arguments after the first (at most 15 of them); the script's result,
// the real 0 when it sets none. A run-time error that the script left behind is reported once
// more here.
QF_RESOURCE_ROUTINE(F_ScriptExecute) {
    if (argc < 1) return;
    // A callable object takes this path only while Object_ModelOn is set. It gets the caller's
    // arguments directly, without the copies or the limit of 15 used below, and writes straight
    // into result. The kind is tested before pObj because the payload is an object pointer only
    // for that kind.
    if (Object_ModelOn && args[0].Kind() == VALUE_OBJECT && JS_IsCallableObject(args[0].pObj)) {
        JS_CallValue(JS_ThisObject(self), &result, &args[0], argc - 1, args + 1);
        return;
    }
    const int32_t script = Arg_GetInt32(args, 0);
    if (!Script_Exists(script)) {
        Resource_Report("Trying to execute non-existing script.");
        return;
    }
    // The first argument is the script itself. With argc 4 the script gets 3 arguments; with argc
    // 20 it gets 15 and the last 4 are dropped.
    const int count = argc - 1 < kMaxScriptArguments ? argc - 1 : kMaxScriptArguments;
    // The script works on these copies, not on the caller's args. All 15 slots are first put into
    // the released state, because the loop at the end releases all of them, including those that
    // no argument filled.
    RValue local[kMaxScriptArguments];
    for (int i = 0; i < kMaxScriptArguments; ++i)
        RValue_SetReleased(local[i]);
    for (int i = 0; i < count; ++i)
        RValue_CopyConstruct(&local[i], &args[i + 1]);
    // VM_ArgCount is global, so nested calls must restore it. If a script called with 5 arguments
    // executes another with 2, the count is 2 during the inner call and 5 again after it.
    const int32_t savedCount = VM_ArgCount;
    VM_ArgCount = count;
    RValue localResult = RValue_Real(0.0);
    // Remembers which error was the last before the call. Comparing pointers afterwards keeps an
    // error that was already there from being reported as if this script had caused it.
    const RefString* lastError = Error_Last;
    Script_Execute(script, self, other, count, &localResult, local);
    if (Error_Occurred && Error_Last != nullptr && Error_Last != lastError)
        Resource_Report(Error_Last->text);
    VM_ArgCount = savedCount;
    // The old result is released before it is overwritten, and the local one only after it has
    // been copied. Swapping these steps could leak the old value or copy from a released one.
    RValue_Release(result);
    RValue_CopyConstruct(&result, &localResult);
    RValue_Release(localResult);
    for (RValue& value : local)
        RValue_Release(value);
}

// ---- Asset lookup ---------------------------------------------------------------------------

enum : int32_t {
    // These numbers are what asset_get_type returns to scripts, so changing one changes the
    // meaning of existing comparisons. They do not follow the search order of the finder table.
    ASSET_UNKNOWN = -1,
    ASSET_OBJECT = 0,
    ASSET_SPRITE = 1,
    ASSET_SOUND = 2,
    ASSET_ROOM = 3,
    ASSET_BACKGROUND = 4,
    ASSET_PATH = 5,
    ASSET_SCRIPT = 6,
    ASSET_FONT = 7,
    ASSET_TIMELINE = 8,
};

// Pairs a name search with the kind it proves. Two rows may share a kind: both sound systems have
// a finder that yields ASSET_SOUND, and both are tried whichever system is active.
struct AssetTypeFinder {
    int32_t (*find)(const char* name); // an index, or -1
    int32_t kind;
};

int32_t FindScript(const char* name) {
    return Script_Find(name);
}

// {finder, asset kind}, in the order asset_get_type tries them; the first that finds the
// name decides. Fonts join between paths and timelines with the font list.
const AssetTypeFinder kAssetTypeFinders[] = {
    {Object_FindByName, ASSET_OBJECT},       {Sprite_FindByName, ASSET_SPRITE},
    {Sound_Find, ASSET_SOUND},               {Audio_FindSound, ASSET_SOUND},
    {Background_FindByName, ASSET_BACKGROUND}, {Path_Find, ASSET_PATH},
    {TimeLine_Find, ASSET_TIMELINE},         {FindScript, ASSET_SCRIPT},
    {Room_FindByName, ASSET_ROOM},
};

QF_RESOURCE_ROUTINE(F_AssetGetIndex) {
    if (argc < 1) return;
    // The -1 is in place before the search, so it remains for a null name and whenever the search
    // writes nothing.
    RValue_Release(result);
    result = RValue_Real(-1.0);
    const char* name = Arg_GetString(args, 0);
    if (name != nullptr) Asset_FindByName(name, &result);
}

QF_RESOURCE_ROUTINE(F_AssetGetType) {
    if (argc < 1) return;
    const char* name = Arg_GetString(args, 0);
    int32_t kind = ASSET_UNKNOWN;
    if (name != nullptr) {
        for (const AssetTypeFinder& finder : kAssetTypeFinders) {
            // Index 0 is a valid find, hence >= 0 and not > 0. If a sprite and a room share a
            // name, the sprite row comes first and the answer is 1, not 3.
            if (finder.find(name) >= 0) {
                kind = finder.kind;
                break;
            }
        }
    }
    Resource_SetReal(result, kind);
}

// {name, routine, argument count}, in registration order.
const ResourceRegistration kSoundFunctions[] = {
    {"sound_name", F_SoundName, 1},
    {"sound_exists", F_SoundExists, 1},
    {"sound_get_name", F_SoundName, 1},
    {"sound_get_kind", F_SoundGetKind, 1},
    {"sound_get_preload", F_SoundGetPreload, 1},
    {"sound_discard", F_SoundDiscard, 1},
    {"sound_restore", F_SoundRestore, 1},
    {"sound_add", F_SoundAdd, 3},
    {"sound_replace", F_SoundReplace, 4},
    {"sound_delete", F_SoundDelete, 1},
};

// The -1 for script_execute stands where the other rows have a fixed count; its routine accepts
// one argument or more.
const ResourceRegistration kScriptFunctions[] = {
    {"script_name", F_ScriptName, 1},
    {"script_exists", F_ScriptExists, 1},
    {"script_get_name", F_ScriptName, 1},
    {"script_get_text", F_ScriptGetText, 1},
    {"script_execute", F_ScriptExecute, -1},
};

const ResourceRegistration kAssetFunctions[] = {
    {"asset_get_index", F_AssetGetIndex, 1},
    {"asset_get_type", F_AssetGetType, 1},
};

} // namespace

void InitSoundResourceFunctions() {
    // The names are registered regardless of the sound system, since the routines test
    // Audio_NewSystem when called, not here.
    ResourceFunctions_Register(kSoundFunctions);
}

void InitScriptFunctions() {
    ResourceFunctions_Register(kScriptFunctions);
}

void InitAssetFunctions() {
    ResourceFunctions_Register(kAssetFunctions);
}
