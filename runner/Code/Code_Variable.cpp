/*
 * Maps variable names to ids and reads, writes and deletes variables through those ids. An id
 * below VARIABLE_BUILTIN_LIMIT indexes BuiltinVariableTable and runs the getter or setter there; a
 * user id is VARIABLE_USER_BASE plus a position in an object's slot array, and an object without
 * that slot is asked through its property list. Code_Variable_BindLinks resolves the names in
 * links to ids, adding new names, and then sizes the slots, so it has to run before those ids are
 * used. The scope routines walk from VM_ScopeHead outward and try slot, then property, in each
 * scope. Saved games carry the global slots and the flag bytes.
 */
#include "Code/Code_Variable.h"

#include "Base/Common.h"
#include "Base/NameIndex.h"
#include "Buffer/Buffer.h"
#include "Code/Code_Serialise.h"
#include "Code/Code_Function.h"
#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Operators.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Run/Run_Command.h"
#include "Code/VM_Exec.h"
#include "Code/VM_Handlers.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Variable/Variable_List.h"

#include <cstdio>
#include <cstring>

// While this is null there are no globals: reads return false, writes do nothing and a saved game
// records zero slots.
QFObjectBase* Global_Object = nullptr;
// GrowSlots raises this each time it adds slots to an object, whether or not the slot array is
// reallocated.
uint32_t Variable_SlotRevision = 1;
// A built-in variable's id is its position here, so entries are only appended and are not
// reordered.
BuiltinVariableEntry BuiltinVariableTable[BUILTIN_VARIABLE_CAPACITY] = {};
int32_t BuiltinVariable_Count = 0;

namespace {

const char* const kVariableTag = "Code_Variable";
const char kUnknownVariable[] = "<unknown variable>";
constexpr int32_t kGlobalVarFlagCount = 10000;
constexpr uint32_t kAttributesAll = 7; // enumerable, configurable, writable
// Tested before a scope variable is deleted: flags 7 & 2 gives 2 and the delete goes on, flags 1 &
// 2 gives 0 and it is refused.
constexpr uint32_t kAttributeConfigurable = 2;

// A growable list of owned name copies.
struct NameList {
    char** names = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    NameIndex* index = nullptr; // name -> first position (made with the first name)
};

NameList g_userNames;

// Fixed-size name tables of the global and instance scopes (null for a slot without a name).
// Slots are named in any order and may be renamed, so the index is rebuilt on the first
// search after a change.
struct NameTable {
    char** names = nullptr;
    int32_t count = 0;
    NameIndex* index = nullptr; // name -> first slot, valid when not stale
    bool stale = true;
};

// The name indexes are made once and never destroyed: the tables are also freed by handlers
// that run at the process's exit, after the destructors of static objects.
NameIndex& BuiltinVariableIndex() { // name -> first index of `BuiltinVariableTable`
    static NameIndex* index = new NameIndex;
    return *index;
}

NameTable g_globalNames;
NameTable g_instanceNames;

// Local variable names of one code block.
struct LocalTable {
    char* blockName;
    int32_t count;
    char** names;
};

LocalTable* g_locals = nullptr;
int32_t g_localTableCount = 0;

uint8_t* g_globalVarFlags = nullptr;
int32_t g_globalVarFlagCount = 0;

// Every instance is a script object.
QFObjectBase* AsObject(CInstance* instance) { return static_cast<QFObjectBase*>(instance); }

// The index is left as it was, still describing the freed names; setting stale is what makes
// NameTable_Find rebuild it before the next search.
void NameTable_Free(NameTable& table) {
    for (int32_t i = 0; i < table.count; ++i)
        MemoryManager::Free(table.names[i]);
    MemoryManager::Free(table.names);
    table.names = nullptr;
    table.count = 0;
    table.stale = true;
}

// The old names go even when count is zero or negative, which leaves the table empty. Slots have
// to be named again after every resize.
void NameTable_Size(NameTable& table, int32_t count) {
    NameTable_Free(table);
    if (count <= 0) return;
    table.names = static_cast<char**>(
        MemoryManager::Alloc(sizeof(char*) * static_cast<size_t>(count), kVariableTag, 0, true));
    table.count = count;
}

// Returns the bare slot, or -1 for a null name. Renaming many slots in a row costs a single
// rebuild, done by the first search that follows.
int32_t NameTable_Find(NameTable& table, const char* name) {
    if (name == nullptr) return -1;
    if (table.stale) {
        if (table.index == nullptr) table.index = new NameIndex;
        table.index->Clear();
        table.index->Reserve(static_cast<size_t>(table.count));
        for (int32_t i = 0; i < table.count; ++i)
            table.index->Add(table.names[i], i);
        table.stale = false;
    }
    return table.index->Find(name);
}

// Gives a printable name in every case: a slot outside the table and a slot that was not named
// both yield the placeholder, so callers need no null check.
const char* NameTable_Entry(const NameTable& table, int32_t slot) {
    if (slot < 0 || slot >= table.count || table.names[slot] == nullptr) return kUnknownVariable;
    return table.names[slot];
}

void FreeLocals() {
    for (int32_t b = 0; b < g_localTableCount; ++b) {
        LocalTable& table = g_locals[b];
        MemoryManager::Free(table.blockName);
        for (int32_t i = 0; i < table.count; ++i)
            MemoryManager::Free(table.names[i]);
        MemoryManager::Free(table.names);
    }
    MemoryManager::Free(g_locals);
    // Pointer and count are reset together, so a later LocalName or a second FreeLocals sees no
    // tables instead of freed ones.
    g_locals = nullptr;
    g_localTableCount = 0;
}

// Tables are searched in order and the first one with the block's name decides, even when it lacks
// the slot. The slot must not be negative: only the upper bound is checked here, and
// Code_Variable_GetSlotName turns negatives away beforehand.
const char* LocalName(const char* blockName, int32_t slot) {
    if (blockName == nullptr) return kUnknownVariable;
    for (int32_t b = 0; b < g_localTableCount; ++b) {
        const LocalTable& table = g_locals[b];
        if (table.blockName == nullptr || std::strcmp(table.blockName, blockName) != 0) continue;
        if (slot >= table.count || table.names[slot] == nullptr) return kUnknownVariable;
        return table.names[slot];
    }
    return kUnknownVariable;
}

// Offset 0 stands for "no text" and becomes null rather than a pointer to the start of the game
// data.
const char* GameText(const uint8_t* gameData, uint32_t offset) {
    return offset != 0 ? reinterpret_cast<const char*>(gameData + offset) : nullptr;
}

// The slot of user variable `id` in `object`, or null when the object has no slot there.
RValue* UserSlot(QFObjectBase* object, int32_t id) {
    int32_t slot = id - VARIABLE_USER_BASE;
    if (object->slots == nullptr || slot < 0 || slot >= object->slotCount) return nullptr;
    return &object->slots[slot];
}

// Grows an object's slot array to `count` slots; the new slots are unset.
void GrowSlots(QFObjectBase* object, int32_t count) {
    if (object->slotCount >= count) return;
    ++Variable_SlotRevision;
    if (object->slotCapacity < count) {
        object->slots = static_cast<RValue*>(MemoryManager::ReAlloc(
            object->slots, sizeof(RValue) * static_cast<size_t>(count), "Object_Class", 0));
        object->slotCapacity = count;
    }
    // Starts at the old slotCount, not the old capacity: slots between the two were not part of
    // the object yet and hold no value to rely on. Flags 0 with the unset kind makes the first
    // WriteKeepingFlags grant all attributes.
    for (int32_t i = object->slotCount; i < count; ++i) {
        object->slots[i].v64 = 0;
        object->slots[i].flags = 0;
        object->slots[i].kind = VALUE_UNSET;
    }
    object->slotCount = count;
}

// out := a new script object whose "[[Call_Cpp]]" property holds the built-in's routine,
// when `name` names a built-in function; false otherwise.
bool MakeBuiltinFunctionObject(const char* name, RValue* out) {
    int id;
    if (!Function_Find(name, &id) || id < 0 || id >= Function_Count()) return false;
    const char* entryName = nullptr;
    TRoutine routine = nullptr;
    int argCount = 0;
    bool flag = false;
    Function_GetInfo(id, &entryName, &routine, &argCount, &flag);
    // Value_MakeObject overwrites without looking at the old content, so a string or array still
    // held by out would lose its release without this step.
    RValue_Release(*out);
    Value_MakeObject(out);
    RVariable* property = RVariable_NewByName("[[Call_Cpp]]");
    property->value.ptr = reinterpret_cast<void*>(routine);
    // Flags 0 leaves VALUE_FLAG_OWNED clear. With that flag set, RValue_Free would treat the
    // routine's address as an object and delete it.
    property->value.flags = 0;
    property->value.kind = VALUE_PTR;
    out->pObj->properties->Add(property);
    return true;
}

bool IsSet(const RValue* v) {
    return v->Kind() != VALUE_UNSET;
}

// The scope chain and the global object's properties are found by the variable's name: a
// name of an internal property (a game's variable may be named so) reaches none of them, and
// the access is a TypeError of the script object model.
bool RefusedInternalName(const char* name) {
    if (!Object_ModelOn || !Object_IsInternalName(name)) return false;
    char text[256];
    // The name is cut to 120 characters so that the rest of the message always fits: 120 plus 36
    // characters and the NUL stay below 256.
    std::snprintf(text, sizeof(text), "%.120s is the name of an internal property", name);
    VM_ThrowTypeError(text);
    return true;
}

// Writes into a slot or property value, keeping its flags word (7 when it was unset).
void WriteKeepingFlags(RValue* target, const RValue* value, int32_t arrayIndex) {
    bool wasUnset = !IsSet(target);
    uint32_t flags = target->flags;
    // An unset target is first made undefined, so that Array_WriteElement starts from an ordinary
    // empty value and not from the unset marker.
    if (wasUnset) {
        target->v64 = 0;
        target->kind = VALUE_UNDEFINED;
    }
    Array_WriteElement(target, value, arrayIndex);
    target->flags = wasUnset ? kAttributesAll : flags;
}

} // namespace

// ---- Name tables ----

int32_t Code_Variable_Add(const char* name) {
    int32_t found = Code_Variable_FindUser(name);
    if (found >= 0) return found;
    if (g_userNames.count == g_userNames.capacity) {
        // Room grows 256, 512, 1024 and so on. The array of pointers may move, but the name texts
        // stay where they are.
        int32_t capacity = g_userNames.capacity == 0 ? 256 : g_userNames.capacity * 2;
        g_userNames.names = static_cast<char**>(MemoryManager::ReAlloc(
            g_userNames.names, sizeof(char*) * static_cast<size_t>(capacity), kVariableTag, 0));
        g_userNames.capacity = capacity;
    }
    g_userNames.names[g_userNames.count] = String_Duplicate(name != nullptr ? name : "");
    if (g_userNames.index == nullptr) g_userNames.index = new NameIndex;
    // The list's own copy is indexed, so the caller may free or reuse its name afterwards.
    g_userNames.index->Add(g_userNames.names[g_userNames.count], g_userNames.count);
    return VARIABLE_USER_BASE + g_userNames.count++;
}

// Returns an id, not a position, and adds nothing; -1 when no name was added yet or this one is
// absent.
int32_t Code_Variable_FindUser(const char* name) {
    if (g_userNames.index == nullptr) return -1;
    int32_t position = g_userNames.index->Find(name);
    return position >= 0 ? VARIABLE_USER_BASE + position : -1;
}

// A built-in wins over a user variable of the same name. A name found in neither table is added,
// so this lookup can lengthen the user list; use Code_Variable_FindUser to ask without that
// effect.
int32_t Code_Variable_Find(const char* name) {
    int32_t builtin = BuiltinVariable_Find(name);
    return builtin >= 0 ? builtin : Code_Variable_Add(name);
}

int32_t Code_Variable_UserCount() {
    return g_userNames.count;
}

// Both tables lose their names, so this has to come before the Code_Variable_SetName calls that
// fill them.
void Code_Variable_SetCounts(int32_t globalCount, int32_t instanceCount) {
    NameTable_Size(g_globalNames, globalCount);
    NameTable_Size(g_instanceNames, instanceCount);
}

// For the built-in scope the slot is ignored and the result is the table index, or -1. In every
// other scope the result is VARIABLE_USER_BASE + slot, also when the scope has no table or the
// slot lies outside it and no name is stored.
int32_t Code_Variable_SetName(const char* name, int32_t scope, int32_t slot) {
    if (scope == VARIABLE_SCOPE_BUILTIN) return BuiltinVariable_Find(name);
    NameTable* table = scope == VARIABLE_SCOPE_GLOBAL     ? &g_globalNames
                       : scope == VARIABLE_SCOPE_INSTANCE ? &g_instanceNames
                                                          : nullptr;
    if (table != nullptr && slot >= 0 && slot < table->count) {
        MemoryManager::Free(table->names[slot]);
        table->names[slot] = String_Duplicate(name);
        table->stale = true;
    }
    return VARIABLE_USER_BASE + slot;
}

// The result is a slot number without VARIABLE_USER_BASE, unlike the id from
// Code_Variable_FindUser; -1 when absent.
int32_t Code_Variable_FindGlobal(const char* name) {
    return NameTable_Find(g_globalNames, name);
}

int32_t Code_Variable_FindInstance(const char* name) {
    return NameTable_Find(g_instanceNames, name);
}

int32_t Code_Variable_FindSlot(const QFObjectBase* instance, const char* name) {
    // An internal property is never a slot, whatever the game's variables are named: the
    // object model finds its internal properties only among those the runner stored.
    if (Object_IsInternalName(name)) return -1;
    // Global names are consulted only for the global object and only while the object model is
    // off. With the model on, the global object's slots are looked up by instance names like any
    // other object's.
    if (instance == Global_Object && !Object_ModelOn) return Code_Variable_FindGlobal(name);
    return Code_Variable_FindInstance(name);
}

// The record is a 32-bit block count, then for each block its variable count and name offset,
// followed by 8 bytes per variable whose second word is the name offset. One block with two
// variables takes 4 + 8 + 16 = 28 bytes. Earlier tables are dropped even when record is null.
void Code_Variable_LoadLocals(const uint8_t* record, const uint8_t* gameData) {
    FreeLocals();
    if (record == nullptr) return;
    auto blockCount = static_cast<int32_t>(Bytes_ReadU32(record));
    if (blockCount <= 0) return;
    g_locals = static_cast<LocalTable*>(
        MemoryManager::Alloc(sizeof(LocalTable) * static_cast<size_t>(blockCount), kVariableTag, 0, true));
    g_localTableCount = blockCount;
    const uint8_t* p = record + 4;
    for (int32_t b = 0; b < blockCount; ++b) {
        LocalTable& table = g_locals[b];
        table.count = static_cast<int32_t>(Bytes_ReadU32(p));
        table.blockName = String_Duplicate(GameText(gameData, Bytes_ReadU32(p + 4)));
        p += 8;
        // A block without variables has no entries to skip, so p already stands at the next
        // block's header. A negative count is stored as 0 to keep later loops and bounds checks
        // valid.
        if (table.count <= 0) {
            table.count = 0;
            continue;
        }
        table.names = static_cast<char**>(
            MemoryManager::Alloc(sizeof(char*) * static_cast<size_t>(table.count), kVariableTag, 0, true));
        for (int32_t i = 0; i < table.count; ++i, p += 8)
            table.names[i] = String_Duplicate(GameText(gameData, Bytes_ReadU32(p + 4)));
    }
}

const char* Code_Variable_GetSlotName(const char* blockName, int32_t scope, int32_t id) {
    int32_t slot = id - VARIABLE_USER_BASE;
    // Without the new code format all scopes share the single user list, so the scope and the
    // block name play no part.
    if (!Code_GetSources().newCodeFormat) {
        if (slot < 0 || slot >= g_userNames.count) return kUnknownVariable;
        return g_userNames.names[slot];
    }
    if (slot < 0) return kUnknownVariable;
    switch (scope) {
    case VARIABLE_SCOPE_GLOBAL:
        return NameTable_Entry(g_globalNames, slot);
    case VARIABLE_SCOPE_LOCAL:
    case VARIABLE_SCOPE_ARGUMENT_LOCAL:
        return LocalName(blockName, slot);
    case VARIABLE_SCOPE_OTHER:
    case VARIABLE_SCOPE_INSTANCE:
    case VARIABLE_SCOPE_CHAIN:
        return NameTable_Entry(g_instanceNames, slot);
    default:
        // Scope values above VARIABLE_USER_BASE are named from the instance table too.
        if (scope > VARIABLE_USER_BASE) return NameTable_Entry(g_instanceNames, slot);
        return kUnknownVariable;
    }
}

const char* Code_Variable_GetName(const char* blockName, int32_t scope, int32_t id) {
    if (id < VARIABLE_USER_BASE) return BuiltinVariable_Name(id);
    return Code_Variable_GetSlotName(blockName, scope, id);
}

// The list ends at a null pointer.
void Code_Variable_BindLinks(VariableLink* const* links) {
    if (links == nullptr) return;
    for (VariableLink* const* it = links; *it != nullptr; ++it)
        (*it)->id = Code_Variable_Find((*it)->name);
    // Counted after the loop, because resolving the links may have added names. The global object
    // grows at once, while the instance slot count is only raised, never lowered. Objects that
    // already exist keep their size, and UserSlot returns null for their new ids.
    int32_t userCount = g_userNames.count;
    if (Global_Object != nullptr) GrowSlots(Global_Object, userCount);
    if (QFObjectBase_InstanceSlotCount() < userCount) QFObjectBase_SetInstanceSlotCount(userCount);
}

// ---- Built-in variables ----

void BuiltinVariable_Add(const char* name, TGetVarRoutine getter, TSetVarRoutine setter,
                         bool runsNoCode) {
    // A full table shows the message and drops the variable; its name is then not found among the
    // built-ins.
    if (BuiltinVariable_Count >= BUILTIN_VARIABLE_CAPACITY) {
        Error_ShowMessage("INTERNAL ERROR: Adding too many variables");
        return;
    }
    BuiltinVariableEntry& entry = BuiltinVariableTable[BuiltinVariable_Count++];
    MemoryManager::Free(entry.name);
    entry.name = String_Duplicate(name);
    entry.getter = getter;
    entry.setter = setter;
    // Self_SetVariable tests canSet and not the setter pointer, so the two must agree: no setter
    // means canSet 0.
    entry.canSet = setter != nullptr ? 1 : 0;
    entry.runsNoCode = runsNoCode ? 1 : 0;
    BuiltinVariableIndex().Add(entry.name, BuiltinVariable_Count - 1);
    ++VM_CodeRevision; // the run loop's steps resolve argument0 .. argument15 through the table
}

// The text comparison guards against an index entry whose table name has changed. Only such a
// mismatch causes a rebuild; a name missing from the index returns -1 directly.
int32_t BuiltinVariable_Find(const char* name) {
    if (name == nullptr) return -1;
    int32_t found = BuiltinVariableIndex().Find(name);
    if (found < 0) return -1;
    const char* entryName =
        found < BuiltinVariable_Count ? BuiltinVariableTable[found].name : nullptr;
    if (entryName != nullptr && std::strcmp(entryName, name) == 0) return found;
    // The table is open to writes from outside: an entry found that no longer holds the name
    // has the index made again from the table.
    BuiltinVariableIndex().Clear();
    for (int32_t i = 0; i < BuiltinVariable_Count; ++i)
        BuiltinVariableIndex().Add(BuiltinVariableTable[i].name, i);
    return BuiltinVariableIndex().Find(name);
}

const char* BuiltinVariable_Name(int32_t index) {
    if (index < 0 || index >= BuiltinVariable_Count || BuiltinVariableTable[index].name == nullptr)
        return "<unknown built-in variable>";
    return BuiltinVariableTable[index].name;
}

// BuiltinVariable_Count stays as it is, unlike in BuiltinVariables_FreeAll. Ids below it still
// pass the range check, but the null getter and canSet 0 make reads and writes return false.
void BuiltinVariables_ClearEntries() {
    for (BuiltinVariableEntry& entry : BuiltinVariableTable) {
        MemoryManager::Free(entry.name);
        entry = BuiltinVariableEntry{};
    }
    BuiltinVariableIndex().Clear();
    ++VM_CodeRevision;
}

void BuiltinVariables_FreeAll() {
    for (BuiltinVariableEntry& entry : BuiltinVariableTable) {
        MemoryManager::Free(entry.name);
        entry = BuiltinVariableEntry{};
    }
    BuiltinVariable_Count = 0;
    BuiltinVariableIndex().Clear();
    ++VM_CodeRevision;
    MemoryManager::Free(g_globalVarFlags);
    g_globalVarFlags = nullptr;
    g_globalVarFlagCount = 0;
}

// ---- Global-variable flags ----

void GlobalVarFlags_Init() {
    MemoryManager::Free(g_globalVarFlags);
    g_globalVarFlags =
        static_cast<uint8_t*>(MemoryManager::Alloc(kGlobalVarFlagCount, kVariableTag, 0, true));
    g_globalVarFlagCount = kGlobalVarFlagCount;
}

// Ids outside the array read as 0 instead of failing: with 10000 flags, VARIABLE_USER_BASE + 9999
// is the last one looked up.
uint8_t GlobalVarFlag_Get(int32_t id) {
    int32_t index = id - VARIABLE_USER_BASE;
    if (g_globalVarFlags == nullptr || index < 0 || index >= g_globalVarFlagCount) return 0;
    return g_globalVarFlags[index];
}

// ---- Globals in saved games ----

namespace {

void WriteSavedInt(IBuffer* buffer, int32_t v) {
    RValue item = RValue_Real(v);
    buffer->Write(BUFFER_S32, &item);
}

int32_t ReadSavedInt(IBuffer* buffer) {
    // Starting from a real 0 means that a read which leaves the item alone yields 0.
    RValue item = RValue_Real(0.0);
    buffer->Read(BUFFER_S32, &item);
    return static_cast<int32_t>(item.val);
}

int32_t GlobalSlotCount() { return Global_Object != nullptr ? Global_Object->slotCount : 0; }

} // namespace

// The order is slot count, slots, flag count, flags, each count ahead of its items. Globals_Load
// reads in the same order, so a change here needs the same change there.
void Globals_Save(IBuffer* buffer) {
    int32_t count = GlobalSlotCount();
    WriteSavedInt(buffer, count);
    for (int32_t i = 0; i < count; ++i) Value_Serialise(&Global_Object->slots[i], buffer);
    WriteSavedInt(buffer, g_globalVarFlagCount);
    for (int32_t i = 0; i < g_globalVarFlagCount; ++i)
        WriteSavedInt(buffer, g_globalVarFlags[i] != 0 ? 1 : 0);
}

void Globals_Load(IBuffer* buffer) {
    int32_t count = GlobalSlotCount();
    // The count is compared before any slot is released, so a save with another number of globals
    // leaves the current values and flags intact.
    if (ReadSavedInt(buffer) != count) {
        Runtime_Error("Save game format has changed");
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        RValue& slot = Global_Object->slots[i];
        // Each slot drops its old string or array before the saved value is read into it.
        RValue_Release(slot);
        Value_Deserialise(&slot, buffer);
    }
    // A damaged count cannot describe more flags than the bytes left could hold.
    int32_t flagCount = ReadSavedInt(buffer);
    int32_t left = buffer->size - buffer->position;
    if (flagCount < 0) flagCount = 0;
    // Each saved flag is taken as 4 bytes: with 40 bytes left, a stored count of 10000 is cut to
    // 10. The bytes left are measured after the count itself was read.
    if (flagCount > left / 4) flagCount = left / 4;
    MemoryManager::Free(g_globalVarFlags);
    g_globalVarFlags = flagCount > 0 ? static_cast<uint8_t*>(MemoryManager::Alloc(
                                           static_cast<size_t>(flagCount), kVariableTag, 0, true))
                                     : nullptr;
    g_globalVarFlagCount = flagCount;
    for (int32_t i = 0; i < flagCount; ++i)
        g_globalVarFlags[i] = ReadSavedInt(buffer) != 0 ? 1 : 0;
}

// ---- Access by id ----

bool Self_GetVariable(CInstance* self, int32_t id, int32_t arrayIndex, RValue* out) {
    if (id < VARIABLE_BUILTIN_LIMIT) {
        // An id in the built-in range with no entry or no getter returns false and leaves out
        // unwritten.
        if (id < 0 || id >= BuiltinVariable_Count || BuiltinVariableTable[id].getter == nullptr)
            return false;
        return BuiltinVariableTable[id].getter(self, arrayIndex, out);
    }
    // From here self must not be null, as its slots are read directly.
    QFObjectBase* object = AsObject(self);
    if (RValue* slot = UserSlot(object, id)) return Array_ReadElement(out, slot, arrayIndex);
    return object->properties->GetValue(id, arrayIndex, out);
}

// User variables always report true, whether the value goes to a slot or a property. For a
// built-in the setter's result is returned, and one that cannot be set gives false.
bool Self_SetVariable(CInstance* self, int32_t id, int32_t arrayIndex, RValue* value) {
    if (id >= VARIABLE_BUILTIN_LIMIT) {
        QFObjectBase* object = AsObject(self);
        if (RValue* slot = UserSlot(object, id)) {
            Array_WriteElement(slot, value, arrayIndex);
        } else {
            object->properties->SetValue(id, arrayIndex, value);
        }
        return true;
    }
    if (id < 0 || id >= BuiltinVariable_Count || BuiltinVariableTable[id].canSet == 0) return false;
    return BuiltinVariableTable[id].setter(self, arrayIndex, value);
}

// Tries the slot, then a property of the same name, then a built-in function of that name. If none
// has a value the result is still true and out stays unset, so callers have to look at out's kind.
bool Global_GetVariable(int32_t id, int32_t arrayIndex, RValue* out) {
    QFObjectBase* global = Global_Object;
    if (global == nullptr) return false;
    RValue* slot = UserSlot(global, id);
    if (slot == nullptr) return global->properties->GetValue(id, arrayIndex, out);
    bool read = Array_ReadElement(out, slot, arrayIndex);
    if (out->Kind() != VALUE_UNSET) return read;
    // The property list is searched by name here, not by id, because the slot exists but holds
    // nothing.
    const char* name = Code_Variable_GetSlotName(nullptr, VARIABLE_SCOPE_GLOBAL, id);
    if (RefusedInternalName(name)) return false;
    if (RVariable* property = global->properties->Find(name)) {
        RValue_Assign(out, &property->value);
        return true;
    }
    MakeBuiltinFunctionObject(name, out);
    return true;
}

void Global_SetVariable(int32_t id, int32_t arrayIndex, RValue* value) {
    QFObjectBase* global = Global_Object;
    if (global == nullptr) return;
    if (RValue* slot = UserSlot(global, id)) {
        // Keeps the attributes that Scope_DeleteVariable checks, which a plain element write would
        // not promise.
        WriteKeepingFlags(slot, value, arrayIndex);
    } else {
        global->properties->SetValue(id, arrayIndex, value);
    }
}

bool Scope_GetVariable(int32_t id, int32_t arrayIndex, RValue* out) {
    // Marked unset before the search, so a failed lookup leaves an unset value and not the
    // caller's old one. For the same reason out must not be the variable's own slot.
    RValue_Release(*out);
    out->kind = VALUE_UNSET;
    const char* name = Code_Variable_GetName(nullptr, VARIABLE_SCOPE_CHAIN, id);
    if (RefusedInternalName(name)) return false;
    // The innermost scope with a set value wins. An unset slot does not end the search: the
    // property of that name is tried next, then the outer scope.
    for (QFObjectBase* scope = VM_ScopeHead; scope != nullptr; scope = scope->outerScope) {
        RValue* slot = UserSlot(scope, id);
        if (slot != nullptr && IsSet(slot)) return Array_ReadElement(out, slot, arrayIndex);
        RVariable* property = scope->properties->Find(name);
        if (property != nullptr && IsSet(&property->value))
            return Array_ReadElement(out, &property->value, arrayIndex);
    }
    // Built-in functions come last, so a variable of the same name in any scope hides them.
    return MakeBuiltinFunctionObject(name, out);
}

void Scope_SetVariable(int32_t id, int32_t arrayIndex, RValue* value) {
    const char* name = Code_Variable_GetName(nullptr, VARIABLE_SCOPE_CHAIN, id);
    if (RefusedInternalName(name)) return;
    // The first pass only updates a variable that already has a value, in the nearest scope
    // holding one. Creating it in the innermost scope before this search ended would hide an outer
    // variable of that name.
    for (QFObjectBase* scope = VM_ScopeHead; scope != nullptr; scope = scope->outerScope) {
        RValue* slot = UserSlot(scope, id);
        if (slot != nullptr && IsSet(slot)) {
            WriteKeepingFlags(slot, value, arrayIndex);
            return;
        }
        RVariable* property = scope->properties->Find(name);
        if (property != nullptr && IsSet(&property->value)) {
            WriteKeepingFlags(&property->value, value, arrayIndex);
            return;
        }
    }
    // No scope has a value, so the variable is created in the innermost one, in its slot if it has
    // one and otherwise as a property. Without any scope the write is dropped.
    QFObjectBase* head = VM_ScopeHead;
    if (head == nullptr) return;
    if (RValue* slot = UserSlot(head, id)) {
        WriteKeepingFlags(slot, value, arrayIndex);
        return;
    }
    // Written under the variable's name, where the reads above look for it.
    RVariable* property = head->properties->Find(name);
    if (property == nullptr) {
        property = head->properties->Add(RVariable_NewByName(name));
        // Marked unset so that WriteKeepingFlags sees a new variable and gives it flags 7;
        // otherwise it would keep whatever flags the new property came with.
        property->value.kind = VALUE_UNSET;
    }
    WriteKeepingFlags(&property->value, value, arrayIndex);
}

// Deletes the nearest set variable only, so an outer one of the same name becomes visible again.
// False means a refused name or a variable that is not configurable; a variable that is nowhere
// set counts as deleted and gives true.
bool Scope_DeleteVariable(int32_t id, int32_t arrayIndex) {
    const char* name = Code_Variable_GetName(nullptr, VARIABLE_SCOPE_CHAIN, id);
    if (RefusedInternalName(name)) return false;
    for (QFObjectBase* scope = VM_ScopeHead; scope != nullptr; scope = scope->outerScope) {
        RValue* slot = UserSlot(scope, id);
        if (slot != nullptr && IsSet(slot)) {
            if ((slot->flags & kAttributeConfigurable) == 0) return false;
            // The release also clears the flags, so a later write to this slot starts afresh with
            // all attributes. The slot itself stays, since its position is the variable's id; a
            // property, in contrast, is removed.
            RValue_Release(*slot);
            slot->kind = VALUE_UNSET;
            return true;
        }
        RVariable* property = scope->properties->Find(name);
        if (property != nullptr && IsSet(&property->value)) {
            if ((property->value.flags & kAttributeConfigurable) == 0) return false;
            scope->properties->Remove(property);
            return true;
        }
    }
    return true;
}
