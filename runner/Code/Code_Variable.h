// Variables: the id space of variable names, the name tables that map names to ids and
// back, the table of built-in variables, and access by id to an instance, to the global
// object and to the chain of scopes.
//
// Ids: 0 to 9999 a built-in variable (its index in BuiltinVariableTable); 100000 + n user
// variable n, which is slot n of an instance's or the global object's own-variable slots
// and entry n of the name table of its scope. Ids 10000 to 99999 do not occur. All name
// comparisons are exact and case-sensitive. Main thread only.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;
class QFObjectBase;

constexpr int32_t VARIABLE_BUILTIN_LIMIT = 10000; // ids below are built-in variables
constexpr int32_t VARIABLE_USER_BASE = 100000;    // user variable n is 100000 + n
constexpr int32_t BUILTIN_VARIABLE_CAPACITY = 500;

// Scope codes of the name tables and the interpreter.
enum : int32_t {
    VARIABLE_SCOPE_INSTANCE = -1, // also -9, -11 and instance ids above 100000
    VARIABLE_SCOPE_GLOBAL = -5,
    VARIABLE_SCOPE_BUILTIN = -6,
    VARIABLE_SCOPE_LOCAL = -7, // also -12
    VARIABLE_SCOPE_OTHER = -9,
    VARIABLE_SCOPE_CHAIN = -11,
    VARIABLE_SCOPE_ARGUMENT_LOCAL = -12,
};

// The global object: holds the global variables in its slots (made by the game-data
// loader); null before.
extern QFObjectBase* Global_Object;
// Bumped by whatever may move, resize or replace the global object's slots or a running
// frame's locals (the global object made or freed, an object's slots grown or taken from the
// free list, a spare locals object grown) and by every run of code: the run loop keeps its
// view of the slot arrays across a built-in's call while this stays as it was.
extern uint32_t Variable_SlotRevision;

// ---- Name tables ----

// 100000 + the name's position in the user-name list, appending a copy when it is new.
int32_t Code_Variable_Add(const char* name);
// 100000 + the name's position in the user-name list, or -1.
int32_t Code_Variable_FindUser(const char* name);
// The built-in variable index when there is one, else Code_Variable_Add (name).
int32_t Code_Variable_Find(const char* name);
// The number of names in the user-name list.
int32_t Code_Variable_UserCount();
// Sizes (and empties) the global and instance name tables.
void Code_Variable_SetCounts(int32_t globalCount, int32_t instanceCount);
// Scope -6: BuiltinVariable_Find (name). Scope -5 (-1) stores a copy of the name in slot
// `slot` of the global (instance) table; other scopes store nothing. Returns 100000 + slot
// except for -6. A slot outside the table stores nothing.
int32_t Code_Variable_SetName(const char* name, int32_t scope, int32_t slot);
// The first slot of the global (instance) name table holding the name, -1 when none.
int32_t Code_Variable_FindGlobal(const char* name);
int32_t Code_Variable_FindInstance(const char* name);
// Code_Variable_FindGlobal for the global object while the script object model is off, else
// Code_Variable_FindInstance.
int32_t Code_Variable_FindSlot(const QFObjectBase* instance, const char* name);
// Reads the local-variable record of the game data: u32 block count, then per block
// {u32 local count, u32 block name offset} followed by local-count pairs {u32 (not read),
// u32 local name offset}; offsets are from `gameData`. Copies of every name are kept.
void Code_Variable_LoadLocals(const uint8_t* record, const uint8_t* gameData);
// The name of user variable `id` in `scope` (locals: of the code block named `blockName`);
// "<unknown variable>" when there is none.
const char* Code_Variable_GetSlotName(const char* blockName, int32_t scope, int32_t id);
// Built-in ids give BuiltinVariable_Name, others Code_Variable_GetSlotName.
const char* Code_Variable_GetName(const char* blockName, int32_t scope, int32_t id);

// One record of the game code's variable link table: a name and the id binding gives it.
struct VariableLink {
    const char* name;
    int32_t id;
};
// Binds a null-terminated array of link records (each id := Code_Variable_Find (name)), then
// grows the global object's slots and the slot count of new instances to hold every user
// variable, so that no bound id lies past a slot array.
void Code_Variable_BindLinks(VariableLink* const* links);

// ---- Built-in variables ----

// Accessors: (self, array index or NO_INDEX, out) and (self, array index, value).
using TGetVarRoutine = bool (*)(CInstance* self, int32_t arrayIndex, RValue* out);
using TSetVarRoutine = bool (*)(CInstance* self, int32_t arrayIndex, RValue* value);

struct BuiltinVariableEntry {
    char* name; // tracked copy
    TGetVarRoutine getter;
    TSetVarRoutine setter;
    uint8_t canSet; // the setter is not null
    // The getter and setter run no game code and change no code, frame, locals or globals,
    // and raise nothing: the run loop goes on after calling them without reading its frame
    // again.
    uint8_t runsNoCode;
};
extern BuiltinVariableEntry BuiltinVariableTable[BUILTIN_VARIABLE_CAPACITY];
extern int32_t BuiltinVariable_Count;

// Registers the next entry; a 501st shows "INTERNAL ERROR: Adding too many variables" and
// adds nothing. `runsNoCode`: the entry's runsNoCode.
void BuiltinVariable_Add(const char* name, TGetVarRoutine getter, TSetVarRoutine setter,
                         bool runsNoCode = false);
// The index of the first entry of that name, -1 when none.
int32_t BuiltinVariable_Find(const char* name);
// The name, "<unknown built-in variable>" outside 0 to count - 1.
const char* BuiltinVariable_Name(int32_t index);
// Frees all names, clears the entries, count 0; frees GlobalVarFlags.
void BuiltinVariables_FreeAll();
// Frees all names and clears the 500 entries; the count stays as it is (a start-up pass
// registers after it; BuiltinVariables_FreeAll resets it).
void BuiltinVariables_ClearEntries();

// ---- Global-variable flags ----

// One byte per user variable (index id - 100000): a set byte makes a variable named in the
// built-in scope resolve to the global object. Makes 10000 zero bytes.
void GlobalVarFlags_Init();
// The byte of a user variable id; 0 outside the array.
uint8_t GlobalVarFlag_Get(int32_t id);

// ---- Globals in saved games ----

class IBuffer;
// Writes s32 the number of global slots, each slot's value in slot order, s32 the number
// of global-variable flags, then each flag as s32 (0 or 1).
void Globals_Save(IBuffer* buffer);
// Reads what Globals_Save wrote: a different global count is the run-time error "Save game
// format has changed"; the flags are resized to the saved count.
void Globals_Load(IBuffer* buffer);

// ---- Access by id ----

// Reads variable `id` of `self` (NO_INDEX: the whole value) into `out`: a built-in variable
// through its getter; a user variable from self's slot, or from its property list when it
// has no slot array or the slot lies beyond it.
bool Self_GetVariable(CInstance* self, int32_t id, int32_t arrayIndex, RValue* out);
// Writes variable `id` of `self`: a user variable into its slot (or property list) and true;
// a built-in variable through its setter, or false when it is read-only.
bool Self_SetVariable(CInstance* self, int32_t id, int32_t arrayIndex, RValue* value);
// Reads a global. A slot still unset afterwards falls back to the global object's property
// of that name, then to a function object for a built-in function of that name.
bool Global_GetVariable(int32_t id, int32_t arrayIndex, RValue* out);
// Writes a global, keeping the slot's flags word (7 when the slot was unset).
void Global_SetVariable(int32_t id, int32_t arrayIndex, RValue* value);

// The scope chain from VM_ScopeHead along the outer-scope links (script object model).
// The first scope whose slot or property (by name) is set gives the value; failing all, a
// built-in function of that name gives a function object. Whether a value was found.
bool Scope_GetVariable(int32_t id, int32_t arrayIndex, RValue* out);
// The first scope holding the variable receives the value (keeping its flags, 7 when it was
// unset); when none holds it, the head scope: its slot, else its property of that name.
void Scope_SetVariable(int32_t id, int32_t arrayIndex, RValue* value);
// The first scope holding the variable loses it (a slot becomes unset, a property is
// removed), unless its attributes lack configurable (2): then false. True otherwise.
bool Scope_DeleteVariable(int32_t id, int32_t arrayIndex);
