/*
 * Keeps the table of built-in functions and makes calls through callable ids. InitVTLFunctions
 * runs each group's registration routine, which adds entries with Function_Add; binding then turns
 * the names in link records into ids, and Builtin_CallByIndex or Builtin_CallWithValues dispatches
 * on the id's range. A built-in runs on copies of its arguments and reads them with the Arg_
 * getters, whose error messages take the function's name from Builtin_Current. The table, its name
 * index and the list of unbound names are shared state that Function_FreeAll clears together.
 * Changes to the table raise VM_CodeRevision, because the run loop keeps entries of it.
 */
#include "Code/Code_Function.h"

#include "Base/Common.h"
#include "Base/NameIndex.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Code/VM_Exec.h"
#include "Extension/Extension_Package.h"
#include "Function/Function_Action.h"
#include "Function/Function_Buffer.h"
#include "Function/Function_D3D.h"
#include "Graphics/Graphics_VertexFormat.h"
#include "Function/Function_Data_Structures.h"
#include "Function/Function_Dialog.h"
#include "Function/Function_Display.h"
#include "Function/Function_Draw.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_Gamepad.h"
#include "Function/Function_Interaction.h"
#include "Function/Function_File.h"
#include "Function/Function_Game.h"
#include "Function/Function_Math.h"
#include "Function/Function_Misc.h"
#include "Function/Function_Network.h"
#include "Function/Function_Particle.h"
#include "Function/Function_Path.h"
#include "Function/Function_Physics.h"
#include "Function/Function_Resource.h"
#include "Function/Function_Text.h"
#include "Function/Function_Shader.h"
#include "Function/Function_Steam.h"
#include "Function/Function_Sound.h"
#include "Function/Function_Room.h"
#include "Function/Function_Service.h"
#include "IO/IO_VirtualKey.h"
#include "Javascript/JS_Hooks.h"
#include "Javascript/JS_Number.h"
#include "Platform/MemoryManager.h"
#include "Script/Script_Main.h"
#include "Variable/Variable_External.h"
#include "Support/Support_Highscore.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// Points into the table. CallBuiltin sets it before anything that can report an error, and it
// stays set after the routine returns.
BuiltinFunctionEntry* Builtin_Current = nullptr;
bool Runner_CheckedMode = true;

namespace {

// The first g_functionCount of g_capacity entries are filled. Growing can move the whole block, so
// code that must outlast a registration should keep an index rather than an entry's address.
BuiltinFunctionEntry* g_functionTable = nullptr;
int g_functionCount = 0;
int g_capacity = 0;
// Made once and never destroyed: the runner's tables are also freed by handlers that run at
// the process's exit, after the destructors of static objects.
NameIndex& FunctionIndex() { // name -> first entry of the table
    static NameIndex* index = new NameIndex;
    return *index;
}

// Link-record names that bound to nothing; the k-th one's records get index -2 - k.
char** g_unboundNames = nullptr;
// Indices start at -2 because -1 already means "not found" in Function_Find: the first unbound
// name gets -2, the second -3.
int g_unboundCount = 0;

// Argument arrays up to this size are copied on the stack; longer ones on the heap.
constexpr int kStackArguments = 16;

// The fallback text lets a getter report an error even when no built-in has been called yet.
const char* CurrentName() {
    return Builtin_Current != nullptr ? Builtin_Current->name : "";
}

// One registration group of InitVTLFunctions: its console label and its routines in order.
struct BuiltinGroup {
    const char* label;
    // Slots that a group does not list are null, and InitVTLFunctions skips them. The longest
    // group fills 10 of the 12; the size has to grow before a group can list more than 12.
    void (*routines[12])();
};

// The groups in registration order; a built-in's index is its position over all groups, so
// the order is fixed: "HighScore..", "Game..", "Math..", "Graphic..", "Action..", "File..",
// "Resource..", "Interaction..", "3D..", "Particle..", "Misc..", "DS..", "Sound..",
// "Physics..", "Gamepad..", "Buffers.." (buffers, then vertex buffers), "Networking..",
// "Shaders.." (shaders, vertex formats, Steam, push notifications), "Quillfen.." (then
// Win8). Every label is printed; a group whose module is not built yet registers nothing.
const BuiltinGroup kBuiltinGroups[] = {
    {"HighScore..", {Highscore_Init}},
    {"Game..", {InitGameFunctions}},
    {"Math..", {InitMathFunctions}},
    {"Graphic..", {InitGraphicsFunctions}},
    {"Action..", {InitActionFunctions}},
    {"File..", {InitFileFunctions}},
    {"Resource..",
     {InitSpriteFunctions, InitBackgroundFunctions, InitSoundResourceFunctions, InitFontFunctions,
      InitScriptFunctions, InitPathFunctions, InitTimelineFunctions, InitObjectFunctions,
      InitRoomFunctions, InitAssetFunctions}},
    {"Interaction..", {InitInteractionDialogFunctions, InitInteractionInputFunctions}},
    {"3D..", {InitD3DFunctions}},
    {"Particle..", {InitParticleFunctions}},
    {"Misc..", {InitMiscFunctions}},
    {"DS..", {InitDSFunctions}},
    {"Sound..", {InitSoundFunctions}},
    {"Physics..", {InitPhysicsFunctions}},
    {"Gamepad..", {InitGamepadFunctions}},
    {"Buffers..", {InitBufferFunctions, InitVertexFunctions}},
    {"Networking..", {InitNetworkFunctions}},
    {"Shaders..", {InitShaderFunctions, InitVertexFormatFunctions, InitSteamFunctions, InitPushFunctions}},
    {"Quillfen..", {InitQuillfenFunctions, InitWin8Functions, JS_RegisterHooks}},
};

// Truncation toward zero of a finite real; magnitudes of 2^63 or more give the 64-bit
// minimum.
int64_t TruncateToInt64(double d) {
    // The argument must not be NaN, since NaN would pass both range tests and reach the cast; the
    // getters test std::isfinite first. The upper bound is written as 2^63 with >= because the
    // largest int64 has no exact double, while 2^63 has one.
    double t = std::trunc(d);
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(t);
}

// Signed 32-bit truncation: NaN and infinities 0, reals outside the range -2147483648.
int32_t RealToInt32(double d) {
    if (!std::isfinite(d)) return 0;
    double t = std::trunc(d);
    // The range is tested after truncation, so 2147483647.9 still gives 2147483647, while
    // 2147483648.0 gives -2147483648.
    if (t < -2147483648.0 || t > 2147483647.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

// The number of a string or object argument (JS_ToNumber; 0 when it cannot be converted).
double ConvertedNumber(const RValue& v) {
    // Starting from a real 0 gives the result a defined value should the conversion store nothing.
    RValue number = RValue_Real(0.0);
    JS_ToNumber(&number, &v);
    return number.val;
}

double FiniteOrZero(double d) {
    return std::isfinite(d) ? d : 0.0;
}

void ReportNumberKind(int index, uint32_t kind, const char* getter) {
    // Script authors count arguments from 1, hence index + 1. The last text tells which getter
    // refused the value. Runtime_Error may return, so each caller still gives a fallback value
    // after this.
    Runtime_Error("%s argument %d incorrect type (%d) expecting a Number (%s)", CurrentName(),
                  index + 1, static_cast<int>(kind), getter);
}

// A linear search is enough here: it runs only while binding, for names that nothing else
// resolved.
int FindUnboundName(const char* name) {
    for (int k = 0; k < g_unboundCount; ++k)
        if (std::strcmp(g_unboundNames[k], name) == 0) return k;
    return -1;
}

// Copies arguments into a contiguous scratch array (bytewise, no references added).
class ArgumentCopies {
  public:
    // Gathers arguments that are reached through separate pointers, because a built-in's routine
    // takes one contiguous array.
    ArgumentCopies(int argc, RValue** args) : m_values(Room(argc)) {
        for (int i = 0; i < argc; ++i)
            std::memcpy(&m_values[i], args[i], sizeof(RValue));
    }
    // Arguments that lie side by side already: the few of a usual call are copied value by
    // value in line (a library copy of a run of unknown length costs more than they do).
    ArgumentCopies(int argc, const RValue* args) : m_values(Room(argc)) {
        if (argc <= kStackArguments) {
            for (int i = 0; i < argc; ++i)
                CopyBytes(&m_values[i], &args[i]);
        } else {
            std::memcpy(static_cast<void*>(m_values), args,
                        sizeof(RValue) * static_cast<size_t>(argc));
        }
    }
    // Only the heap block is given back. The values themselves are not released, since the
    // bytewise copies never took references; releasing them here would drop references that belong
    // to the caller.
    ~ArgumentCopies() {
        if (m_values != m_local) MemoryManager::Free(m_values);
    }
    // A copied object would point into the other one's m_local or free the same heap block twice.
    ArgumentCopies(const ArgumentCopies&) = delete;
    ArgumentCopies& operator=(const ArgumentCopies&) = delete;
    RValue* Get() { return m_values; }

  private:
    // One value's 16 bytes as two words: a loop of these is not turned into a library copy.
    static void CopyBytes(RValue* to, const RValue* from) {
        uint64_t words[2];
        std::memcpy(words, from, sizeof(words));
        std::memcpy(to, words, sizeof(words));
    }
    // Picks the storage without filling it; the constructors then write the first argc values.
    // With 16 arguments the local array is used, while 17 take a heap block of 17 * 16 = 272
    // bytes.
    RValue* Room(int argc) {
        if (argc <= kStackArguments) return m_local;
        return static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(argc),
                                                         "Code_Function", 0, false));
    }

    // Declared before m_values so that it is initialized first, as Room may hand out its address
    // while m_values is being set.
    RValue m_local[kStackArguments];
    RValue* m_values;
};

} // namespace

// A repeated name still gets its own entry and index, but lookups by name keep finding the first
// one. Registration order therefore decides both the index and which duplicate wins.
int Function_Add(const char* name, TRoutine routine, int argCount, bool flag) {
    // The first call finds count and capacity both 0 and makes room for 500 entries; the 501st
    // registration grows the table to 1000.
    if (g_functionCount == g_capacity) {
        g_capacity += 500;
        g_functionTable = static_cast<BuiltinFunctionEntry*>(MemoryManager::ReAlloc(
            g_functionTable, sizeof(BuiltinFunctionEntry) * g_capacity, "Code_Function", 0));
    }
    ++VM_CodeRevision; // the run loop's built-in call steps keep entries of the table
    BuiltinFunctionEntry& entry = g_functionTable[g_functionCount];
    std::strncpy(entry.name, name, sizeof(entry.name) - 1);
    // strncpy writes no terminator when the name has 63 characters or more, so the last byte is
    // set by hand.
    entry.name[sizeof(entry.name) - 1] = '\0';
    entry.routine = routine;
    entry.argCount = argCount;
    entry.flag = flag ? 1 : 0;
    entry.instanceUse = 0;
    entry.readsOnly = 0;
    entry.spare = -1;
    FunctionIndex().Add(entry.name, g_functionCount);
    // Returns the count after the addition: the very first entry has index 0 and the call returns
    // 1.
    return ++g_functionCount;
}

// The entry keeps its index, argument count, flag and instance marks, so ids that are already
// bound reach the new routine. Replacements belong before Function_MarkInstanceBuiltins, which
// builds its list of routines from the table as it stands then.
void Function_Replace(const char* name, TRoutine routine) {
    int i = FunctionIndex().Find(name);
    if (i < 0) return;
    g_functionTable[i].routine = routine;
    g_functionTable[i].readsOnly = 0;
    ++VM_CodeRevision;
}

// The search order lets a game's script or an extension function hide a built-in of the same name.
// Script 12 gives id 100012 and extension function 3 gives 500003, so the id alone tells the
// caller which kind was found.
bool Function_Find(const char* name, int* id) {
    *id = -1;
    if (name == nullptr || *name == '\0') return false;
    int script = Script_Find(name);
    if (script >= 0) {
        *id = CALLABLE_SCRIPT_BASE + script;
        return true;
    }
    int extension = Extension_FindFunction(name);
    if (extension >= 0) {
        *id = CALLABLE_EXTENSION_BASE + extension;
        return true;
    }
    // Only games that run byte code get the special id; in others the name falls through to the
    // table like that of any other built-in.
    if (!Code_IsCompiled() && Code_HasByteCode() && std::strcmp(name, "script_execute") == 0) {
        *id = CALLABLE_SCRIPT_EXECUTE;
        return true;
    }
    int entry = FunctionIndex().Find(name);
    if (entry < 0) return false;
    *id = entry;
    return true;
}

// Scripts and extension functions are passed over on purpose, so a built-in is found here even
// when a script hides its name from Function_Find.
int Function_FindBuiltin(const char* name) {
    return name != nullptr ? FunctionIndex().Find(name) : -1;
}

void Function_GetInfo(int index, const char** name, TRoutine* routine, int* argCount, bool* flag) {
    if (index < 0 || index >= g_functionCount) return;
    *name = g_functionTable[index].name;
    *routine = g_functionTable[index].routine;
    *argCount = g_functionTable[index].argCount;
    *flag = g_functionTable[index].flag != 0;
}

int Function_Count() {
    return g_functionCount;
}

// The pointer holds only until the table next grows or is freed.
BuiltinFunctionEntry* Function_Entry(int index) {
    return index >= 0 && index < g_functionCount ? &g_functionTable[index] : nullptr;
}

void Function_FreeAll() {
    // The built-in last called lies in the table: it names none once the table is gone.
    if (Builtin_Current != nullptr && g_functionTable != nullptr &&
        Builtin_Current >= g_functionTable && Builtin_Current < g_functionTable + g_capacity)
        Builtin_Current = nullptr;
    MemoryManager::Free(g_functionTable);
    g_functionTable = nullptr;
    ++VM_CodeRevision;
    g_functionCount = 0;
    // The names must go along with the table, or a later lookup would return an index into entries
    // that no longer exist.
    FunctionIndex().Clear();
    g_capacity = 0;
    // Link records that were bound earlier keep their negative index. With the count back at 0, a
    // call through such a record reports the index instead of the name, until the records are
    // bound again.
    for (int k = 0; k < g_unboundCount; ++k)
        MemoryManager::Free(g_unboundNames[k]);
    MemoryManager::Free(g_unboundNames);
    g_unboundNames = nullptr;
    g_unboundCount = 0;
}

// Scripts, extension functions and built-ins must be registered before this runs, because a name
// is resolved once and its record keeps the id it gets here.
void Function_BindSlots(BuiltinFunctionSlot* const* slots) {
    if (slots == nullptr) return;
    for (BuiltinFunctionSlot* const* it = slots; *it != nullptr; ++it) {
        BuiltinFunctionSlot* slot = *it;
        int id;
        if (Function_Find(slot->name, &id)) {
            slot->index = id;
            continue;
        }
        const char* name = slot->name != nullptr ? slot->name : "";
        int k = FindUnboundName(name);
        // Records that share a missing name share one index and one log line. If "a" and then "b"
        // are unbound, every record for "a" gets -2 and every record for "b" gets -3.
        if (k < 0) {
            Console_Main->Output("Unable to bind built-in function %s\n", name);
            g_unboundNames = static_cast<char**>(MemoryManager::ReAlloc(
                g_unboundNames, sizeof(char*) * static_cast<size_t>(g_unboundCount + 1),
                "Code_Function", 0));
            // The list owns this copy, and Function_FreeAll frees it.
            g_unboundNames[g_unboundCount] = String_Duplicate(name);
            k = g_unboundCount++;
        }
        slot->index = -2 - k;
    }
}

namespace {

// The call of the built-in `index` (inside the table) on bytewise copies of its arguments.
template <class Arguments>
RValue* CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int index,
                    Arguments args) {
    // Set first, so that errors raised by the argument getters name this built-in.
    Builtin_Current = &g_functionTable[index];
    // A routine may leave its result untouched, and the caller then reads undefined rather than an
    // old value. A refused call ends with the same undefined result.
    RValue_Release(*result);
    // Testing the mark here spares unmarked built-ins the instance check. A refusal has already
    // reported its error, so the routine is not run.
    if (Builtin_Current->instanceUse != 0 && Function_RefusesInstances(Builtin_Current, self, other))
        return result;
    ArgumentCopies copies(argc, args);
    // The routine gets the copies, so overwriting an element of its argument array does not change
    // the caller's value.
    Builtin_Current->routine(*result, self, other, argc, copies.Get());
    return result;
}

} // namespace

RValue* Builtin_CallByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index,
                            RValue** args) {
    // Built-ins are tried first and release the result themselves; the other paths share the
    // release below.
    if (index >= 0 && index < g_functionCount)
        return CallBuiltin(self, other, result, argc, index, args);
    RValue_Release(*result);
    // Script ids run from 100000 to 499998. An id in that range whose script does not exist falls
    // through to the error at the end.
    if (index >= CALLABLE_SCRIPT_BASE && index < CALLABLE_SCRIPT_EXECUTE &&
        Script_Exists(index - CALLABLE_SCRIPT_BASE)) {
        return Script_CallByIndex(self, other, result, argc, index - CALLABLE_SCRIPT_BASE, args);
    }
    if (index >= CALLABLE_EXTENSION_BASE) {
        // An extension call that returns false is not final here: control goes on to the
        // unknown-function error.
        ArgumentCopies copies(argc, args);
        if (Extension_CallById(index, argc, copies.Get(), result)) return result;
    }
    // Undoes the numbering of Function_BindSlots: index -3 gives k = 1, the second unbound name.
    // Index -1 stands for no name, so the test below leaves it to the message that prints the
    // index.
    int k = -2 - index;
    if (index <= -2 && k < g_unboundCount) {
        Runtime_Error("Unable to call unknown function %s", g_unboundNames[k]);
    } else {
        Runtime_Error("Unable to call unknown function index %d", index);
    }
    return result;
}

RValue* Builtin_CallWithValues(CInstance* self, CInstance* other, RValue* result, int argc,
                               int index, const RValue* args) {
    if (index >= 0 && index < g_functionCount)
        return CallBuiltin(self, other, result, argc, index, args);
    // Scripts and extension functions take their own paths, which read the arguments
    // through pointers.
    RValue* inline_pointers[kStackArguments];
    // Stays empty for up to 16 arguments, so the usual call allocates nothing.
    std::vector<RValue*> heap_pointers;
    RValue** pointers = inline_pointers;
    if (argc > kStackArguments) {
        heap_pointers.resize(static_cast<size_t>(argc));
        pointers = heap_pointers.data();
    }
    for (int i = 0; i < argc; ++i)
        pointers[i] = const_cast<RValue*>(&args[i]);
    // Goes back through the general dispatcher, so both entry points share the same script,
    // extension and error handling.
    return Builtin_CallByIndex(self, other, result, argc, index, pointers);
}

double Arg_GetReal(RValue* args, int index) {
    const RValue& v = args[index];
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return FiniteOrZero(v.val);
    case VALUE_STRING:
    case VALUE_OBJECT:
        return ConvertedNumber(v);
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
        // Integers beyond 2^53 in magnitude may be rounded, since a double cannot hold each of
        // them.
        return static_cast<double>(v.v64);
    default:
        ReportNumberKind(index, v.Kind(), "QFGR");
        return 0.0;
    }
}

float Arg_GetFloat(RValue* args, int index) {
    const RValue& v = args[index];
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return static_cast<float>(FiniteOrZero(v.val));
    case VALUE_INT32:
        return static_cast<float>(v.v32);
    case VALUE_INT64:
        return static_cast<float>(v.v64);
    default:
        ReportNumberKind(index, v.Kind(), "QFGF");
        return 0.0f;
    }
}

int32_t Arg_GetInt32(RValue* args, int index) {
    const RValue& v = args[index];
    // A plain real inside 32 bits truncates as RealToInt32 would (NaN fails the test).
    if (v.kind == VALUE_REAL && v.val > -2147483649.0 && v.val < 2147483648.0)
        return static_cast<int32_t>(v.val);
    // Reals that failed the quick test arrive here as well: NaN gives 0 and 3e9 gives -2147483648.
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return RealToInt32(v.val);
    case VALUE_STRING:
    case VALUE_OBJECT:
        return RealToInt32(ConvertedNumber(v));
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
        // Keeps the low 32 bits instead of clamping as reals do: 4294967301, which is 2^32 + 5,
        // gives 5.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.v64)));
    default:
        ReportNumberKind(index, v.Kind(), "QFGI32");
        return 0;
    }
}

uint32_t Arg_GetUInt32(RValue* args, int index) {
    const RValue& v = args[index];
    double d;
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        d = v.val;
        break;
    case VALUE_STRING:
    case VALUE_OBJECT:
        d = ConvertedNumber(v);
        break;
    case VALUE_INT32:
        return static_cast<uint32_t>(v.v32);
    case VALUE_INT64:
        return static_cast<uint32_t>(static_cast<uint64_t>(v.v64));
    default:
        ReportNumberKind(index, v.Kind(), "QFGU32");
        return 0;
    }
    // Removes NaN and infinities before TruncateToInt64, which cannot take NaN.
    if (!std::isfinite(d)) return 0;
    // Going through 64 bits makes negative reals wrap: -1.0 gives 4294967295, and 4294967297.0
    // gives 1. Reals of magnitude 2^63 or more become the 64-bit minimum, whose low half is 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(TruncateToInt64(d)));
}

int64_t Arg_GetInt64(RValue* args, int index) {
    const RValue& v = args[index];
    double d;
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        d = v.val;
        break;
    case VALUE_STRING:
    case VALUE_OBJECT:
        d = ConvertedNumber(v);
        break;
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
        // Returned without passing through a double, so large ids and handles keep every bit.
        return v.v64;
    default:
        Runtime_Error("%s argument %d incorrect type expecting a Number", CurrentName(), index + 1);
        return 0;
    }
    if (!std::isfinite(d)) return 0;
    return TruncateToInt64(d);
}

bool Arg_GetBool(RValue* args, int index) {
    const RValue& v = args[index];
    switch (v.Kind()) {
    case VALUE_REAL:
        // Here 0.5 itself, negative numbers and NaN are false. The boolean kind below differs: a
        // stored -1 or NaN counts as true there.
        return v.val > 0.5;
    case VALUE_INT32:
        return v.v32 > 0;
    case VALUE_INT64:
        return v.v64 > 0;
    case VALUE_BOOL:
        return v.val != 0.0;
    default:
        ReportNumberKind(index, v.Kind(), "QFGB");
        return false;
    }
}

int32_t Arg_GetPtrOrNumber(RValue* args, int index) {
    const RValue& v = args[index];
    switch (v.Kind()) {
    case VALUE_REAL: {
        double t = std::trunc(v.val);
        // The test is written as a negation so that NaN, which fails every comparison, also takes
        // the early return.
        if (!(t >= -2147483648.0 && t <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(t);
    }
    case VALUE_PTR:
    case VALUE_INT32:
    case VALUE_INT64:
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.v64)));
    default:
        Runtime_Error("%s argument %d incorrect type (%d) expecting a Number or Pointer",
                      CurrentName(), index + 1, static_cast<int>(v.Kind()));
        return -1;
    }
}

const char* Arg_GetString(RValue* args, int index) {
    const RValue& v = args[index];
    if (v.Kind() == VALUE_STRING) return String_GetText(&v);
    // The caller has to expect null even when no error was reported, and also after the report
    // below returns.
    if (v.Kind() == VALUE_OBJECT) return nullptr;
    Runtime_Error("%s argument %d incorrect type (%d) expecting a String (QFGS)", CurrentName(),
                  index + 1, static_cast<int>(v.Kind()));
    return nullptr;
}

namespace {
// Holds one routine at a time, so setting another replaces it. It has to be set before
// InitVTLFunctions runs to take effect in that pass.
void (*g_registeredHook)() = nullptr;
} // namespace

void Function_SetRegisteredHook(void (*hook)()) {
    g_registeredHook = hook;
}

// Moving a group, or a routine within one, shifts the index of every built-in registered after it,
// and with it what calls by index reach.
void InitVTLFunctions() {
    for (const BuiltinGroup& group : kBuiltinGroups) {
        Console_Main->Output("%s\n", group.label);
        for (void (*routine)() : group.routines)
            if (routine != nullptr) routine();
    }
    Console_Main->Output("Fini\n");
    // Runs last, so Function_Replace can find any built-in that the groups have registered.
    if (g_registeredHook != nullptr) g_registeredHook();
}

// Changing Runner_CheckedMode directly would not switch the grid and vertex writer variants; going
// through this function keeps the flag and both families in step.
void Runner_SetCheckedMode(bool checked) {
    Runner_CheckedMode = checked;
    DS_SetGridChecking(checked);
    VertexBuffer_SelectWriters(checked);
}
