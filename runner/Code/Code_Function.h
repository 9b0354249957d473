// The built-in function registry, calls by index and the argument getters.
//
// Built-ins are registered group by group at start-up; an entry's index is its position in
// registration order over all groups and never changes, because byte code and the game's
// link table call built-ins by index. Callable ids: a built-in's index; a script 100000 + its
// script index; an extension function 500000 + its index; 499999 script_execute in games
// that run byte code.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;

// Every built-in routine: (result, self, other, argument count, arguments). The result
// arrives released and undefined; arguments are borrowed.
using TRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc,
                          RValue* args);

struct BuiltinFunctionEntry {
    char name[64]; // NUL-terminated, at most 63 characters
    TRoutine routine;
    int32_t argCount; // -1 for any number
    uint8_t flag;     // registration flag, handed back by Function_GetInfo
    int32_t spare;    // -1 at registration
    // BUILTIN_SELF_INSTANCE and BUILTIN_OTHER_INSTANCE: the routine acts on its self or other
    // as a game instance (set by Function_MarkInstanceBuiltins; 0 at registration).
    uint8_t instanceUse;
    // 1: the routine only reads its arguments (it keeps no reference to one, changes none and
    // runs no code), so the run loop may hand it a string read from a variable without a
    // reference of the argument's own. 0 at registration; its group sets it for the routines
    // that do so, and a routine put in its place by Function_Replace loses it.
    uint8_t readsOnly;
};

enum : uint8_t { BUILTIN_SELF_INSTANCE = 1, BUILTIN_OTHER_INSTANCE = 2 };

constexpr int32_t CALLABLE_SCRIPT_BASE = 100000;    // script n is 100000 + n
constexpr int32_t CALLABLE_SCRIPT_EXECUTE = 499999; // script_execute in byte-code games
constexpr int32_t CALLABLE_EXTENSION_BASE = 500000; // extension function n is 500000 + n

// Sets a built-in's result to a real, without releasing what it held.
inline void SetReal(RValue& result, double value) {
    result = RValue_Real(value);
}

// The entry of the built-in being run (named by argument errors).
extern BuiltinFunctionEntry* Builtin_Current;

// Appends an entry (the table grows 500 entries at a time); returns the new count (the
// entry's index + 1). Names are not checked for duplicates; longer names are cut to 63.
int Function_Add(const char* name, TRoutine routine, int argCount, bool flag);
// Gives the first entry named `name` a new routine; nothing when there is none.
void Function_Replace(const char* name, TRoutine routine);
// The callable id of a name, searched in this order: scripts, extension functions,
// "script_execute" (byte-code games only), then the table. False with id -1 for a null,
// empty or unknown name. Names are exact and case-sensitive.
bool Function_Find(const char* name, int* id);
// The index of the first table entry named `name` (built-ins only: no script, extension
// function or script_execute's own id), or -1.
int Function_FindBuiltin(const char* name);
// Hands back an entry's data for 0 <= index < count; leaves the outputs otherwise.
void Function_GetInfo(int index, const char** name, TRoutine* routine, int* argCount, bool* flag);
int Function_Count();
// The entry of built-in `index`; null outside 0 .. count - 1.
BuiltinFunctionEntry* Function_Entry(int index);
// Frees the table; count and capacity become 0. Slot bindings are forgotten too.
void Function_FreeAll();

// Marks the built-ins that act on self, or on self and other, as game instances
// (BuiltinFunctionEntry::instanceUse); run once the registry is filled, when the script
// object model is on (only then can code run for a plain script object). Returns how many
// of the listed names the registry has no entry for (0 once every group is registered).
int Function_MarkInstanceBuiltins();
// Whether a marked entry may be called with this self and other: each that it acts on as an
// instance is one, or null. Reports nothing.
bool Function_InstancesFit(const BuiltinFunctionEntry* entry, const CInstance* self,
                           const CInstance* other);
// For a marked entry given a self (or other) that is a plain script object rather than an
// instance: the run-time error "NAME: self is a script object, not an instance" (or other),
// and true: the caller calls nothing. False otherwise (null is no instance, not an object).
bool Function_RefusesInstances(const BuiltinFunctionEntry* entry, const CInstance* self,
                               const CInstance* other);
// The marked entry whose routine this is, or null (the object model's function objects hold
// a built-in's routine, not its entry).
const BuiltinFunctionEntry* Function_InstanceEntryOf(TRoutine routine);

// One record of the game code's built-in link table: a name and the callable id that
// binding gives it.
struct BuiltinFunctionSlot {
    const char* name;
    int32_t index;
};

// Binds a null-terminated array of link records: each index becomes the name's callable id.
// A name that is no callable name is logged once on the main console and gets a negative
// index below -1 that stands for it, so that a call through it reports the name.
void Function_BindSlots(BuiltinFunctionSlot* const* slots);

// Calls the callable `index` (a link record's index) with (self, other): a built-in gets
// bytewise copies of the pointed-to arguments in one contiguous array and no references
// change; a script or an extension function takes its own call path. `result` is released
// to undefined first. An index that names nothing is the run-time error "Unable to call
// unknown function %s" (or "Unable to call unknown function index %d"); nothing is called.
RValue* Builtin_CallByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index,
                            RValue** args);
// Builtin_CallByIndex with the arguments side by side in `args` rather than behind
// pointers (what native code passes): the same calls, errors and copies.
RValue* Builtin_CallWithValues(CInstance* self, CInstance* other, RValue* result, int argc,
                               int index, const RValue* args);

// Argument getters: convert args[index] or report the family's type error through
// Runtime_Error, naming Builtin_Current, the argument's number from 1 and its kind; after a
// report that returns they give 0 (false, null; -1 for Arg_GetPtrOrNumber).
// Reals and booleans: NaN and infinities read as 0 (Arg_GetBool: see below). Strings and
// objects go through JS_ToNumber where the getter accepts them.
double Arg_GetReal(RValue* args, int index);
float Arg_GetFloat(RValue* args, int index);     // no strings or objects
int32_t Arg_GetInt32(RValue* args, int index);   // reals outside 32 bits: -2147483648
uint32_t Arg_GetUInt32(RValue* args, int index); // truncated to 64 bits, low 32 bits kept
int64_t Arg_GetInt64(RValue* args, int index);
// Reals: above 0.5; int32 and int64: above 0; booleans: not 0 (NaN true). No strings.
bool Arg_GetBool(RValue* args, int index);
// Reals truncated (-2147483648 outside 32 bits and for NaN); pointers and integers: their
// low 32 bits. No booleans, strings or objects.
int32_t Arg_GetPtrOrNumber(RValue* args, int index);
// A string's text (null for a null record); an object gives null without a report.
const char* Arg_GetString(RValue* args, int index);

// Registers every built-in group in order, printing each group's label on the main console,
// then "Fini", then calls the registered hook when one is set.
void InitVTLFunctions();
// A routine run each time the registry has been filled, before any game code runs (the test
// harness replaces built-ins there); null for none.
void Function_SetRegisteredHook(void (*hook)());

// Whether the checked (bounds-testing) variants of the fast built-ins are bound; on at start.
extern bool Runner_CheckedMode;
// The core of vtl_release_mode: stores the setting in Runner_CheckedMode; the families with
// checked and unchecked variants (grids, vertex writers) re-bind them here.
void Runner_SetCheckedMode(bool checked);
