/*
 * Keeps the game's scripts in a table indexed by script number and runs them. Script_Load fills
 * the table and the name index, and Script_Prepare then binds each script to its code, without
 * which a call runs nothing. Calls enter through Script_Execute, which uses up its arguments, or
 * Script_CallByIndex, which leaves them with the caller. Loading, preparing and freeing all raise
 * VM_CodeRevision, because the run loop holds on to the scripts' code blocks.
 */
#include "Script/Script_Main.h"

#include "Runner/Runner_GameData.h"

#include "Base/Common.h"
#include "Base/NameIndex.h"
#include "Code/Code_Error.h"
#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Operators.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Code/VM_Exec.h"
#include "Script/Script_Class.h"

#include <cstdio>
#include <cstring>

namespace {

// Parallel arrays of g_count entries: slot i holds script i and the table's own copy of its name.
// Both are null for an empty slot.
CScript** g_scripts = nullptr;
char** g_names = nullptr;
int32_t g_count = 0;
// Made once and never destroyed: the runner's tables are also freed by handlers that run at
// the process's exit, after the destructors of static objects.
NameIndex& ScriptIndex() { // name -> first filled slot
    static NameIndex* index = new NameIndex;
    return *index;
}

// Argument pointer arrays up to this size live on the stack; longer ones on the heap.
constexpr int kStackArguments = 16;

// An array of `count` pointers, on the stack when it fits.
class ArgumentPointers {
  public:
    // 16 arguments still use m_local, 17 go to the heap. The pointers start unset; the caller
    // fills them.
    explicit ArgumentPointers(int count)
        : m_pointers(count <= kStackArguments ? m_local
                                              : static_cast<RValue**>(MemoryManager::Alloc(
                                                    sizeof(RValue*) * static_cast<size_t>(count),
                                                    "Script_Main", 0, false))) {}
    ~ArgumentPointers() {
        if (m_pointers != m_local) MemoryManager::Free(m_pointers);
    }
    // A copy would point into the other object's m_local, or free the same heap array twice.
    ArgumentPointers(const ArgumentPointers&) = delete;
    ArgumentPointers& operator=(const ArgumentPointers&) = delete;
    RValue** Get() { return m_pointers; }

  private:
    RValue* m_local[kStackArguments];
    RValue** m_pointers;
};

// Calls a compiled entry as a script (an event entry runs with self and other only).
void CallCompiled(const CompiledCodeEntry* entry, CInstance* self, CInstance* other, RValue* result,
                  int argc, RValue** args) {
    // A script that was never prepared has no entry; the call then does nothing and leaves
    // `result` as it was.
    if (entry == nullptr) return;
    if (entry->script != nullptr) {
        entry->script(self, other, result, argc, args);
    } else if (entry->event != nullptr) {
        entry->event(self, other);
    }
}

// Releases the values only; the array holding them still belongs to the caller.
void ConsumeArguments(int argc, RValue* args) {
    for (int i = 0; i < argc; ++i)
        RValue_Release(args[i]);
}

void FreeTables() {
    for (int32_t i = 0; i < g_count; ++i) {
        delete g_scripts[i];
        MemoryManager::Free(g_names[i]);
    }
    MemoryManager::Free(g_scripts);
    MemoryManager::Free(g_names);
    g_scripts = nullptr;
    g_names = nullptr;
    g_count = 0;
    // Otherwise names would still be answered with the numbers of freed slots.
    ScriptIndex().Clear();
    ++VM_CodeRevision; // the run loop's call steps keep the scripts' code blocks
}

} // namespace

bool Script_Load(const uint8_t* chunk, uint32_t length, const uint8_t* gameData) {
    // The old scripts go first, so a load that fails leaves an empty table, not the former one.
    Script_FreeAll();
    GameDataList list;
    if (!GameData_ReadList(chunk, length, &list)) return false;
    if (list.count == 0) return true;
    // Every record and its name must lie inside the game data before anything is made.
    for (uint32_t i = 0; i < list.count; ++i) {
        uint32_t offset = GameData_ListEntry(list, i);
        // A zero offset is an empty slot that keeps its number: with the middle one of three
        // entries zero, the scripts are 0 and 2.
        if (offset == 0) continue;
        const uint8_t* record = GameData_At(offset, 8);
        if (record == nullptr || !GameData_TextValid(GameData_U32(record))) return false;
    }
    g_count = static_cast<int32_t>(list.count);
    // Slots skipped below are never written, yet later code tests them for null, so both arrays
    // have to start cleared.
    g_scripts = static_cast<CScript**>(
        MemoryManager::Alloc(sizeof(CScript*) * list.count, "Script_Main", 0, true));
    g_names = static_cast<char**>(
        MemoryManager::Alloc(sizeof(char*) * list.count, "Script_Main", 0, true));
    for (uint32_t i = 0; i < list.count; ++i) {
        uint32_t offset = GameData_ListEntry(list, i);
        if (offset == 0) continue;
        auto* script = new CScript;
        script->Load(gameData + offset, gameData);
        g_scripts[i] = script;
        g_names[i] = String_Duplicate(script->name);
        ScriptIndex().Add(g_names[i], static_cast<int32_t>(i));
    }
    ++VM_CodeRevision;
    return true;
}

// Stops at the first script that cannot be bound, after showing its name and the reason; scripts
// before it stay prepared.
bool Script_Prepare() {
    for (int32_t i = 0; i < g_count; ++i) {
        CScript* script = g_scripts[i];
        if (script == nullptr) continue;
        char error[1024] = "";
        if (script->Prepare(error, sizeof(error))) continue;
        char message[2048];
        std::snprintf(message, sizeof(message), "COMPILATION ERROR in Script: %s\n%s",
                      script->name != nullptr ? script->name : "", error);
        RuntimeError_Show(message, true);
        // Needed on failure too, since earlier scripts in the loop may already have replaced their
        // code blocks.
        ++VM_CodeRevision;
        return false;
    }
    ++VM_CodeRevision;
    return true;
}

// For an unknown index it returns false and leaves the arguments untouched. Otherwise it returns
// true and has released every argument, even if no code ran.
bool Script_Execute(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                    RValue* args) {
    // A script may call another one, which overwrites these globals, so each call puts back its
    // caller's values at the end.
    int32_t savedCount = VM_ArgCount;
    RValue* savedValues = VM_ArgValues;
    if (!Script_Exists(index)) return false;
    CScript* script = g_scripts[index];
    CCode* code = script->code;
    // Such a block has no byte code to run here: the arguments are still used up, and `result` is
    // not written.
    if (code != nullptr &&
        (code->compiled != nullptr || (code->byteCode != nullptr && code->byteCode->length == 0))) {
        ConsumeArguments(argc, args);
        return true;
    }
    VM_ArgValues = args;
    VM_ArgCount = argc;
    if (code != nullptr) {
        Code_ExecuteScript(self, other, code, result, self != nullptr ? 1 : 0);
    } else {
        // Compiled code takes an array of pointers, so each one is aimed at the value in `args`
        // without copying it.
        ArgumentPointers pointers(argc);
        for (int i = 0; i < argc; ++i)
            pointers.Get()[i] = &args[i];
        CallCompiled(script->compiled, self, other, result, argc, pointers.Get());
    }
    // Only after the run, because the script reads these same values while it executes.
    ConsumeArguments(argc, args);
    VM_ArgCount = savedCount;
    VM_ArgValues = savedValues;
    return true;
}

// An unknown index is reported as a runtime error, and `result` comes back as it was passed in.
RValue* Script_CallByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index,
                           RValue** args) {
    if (!Script_Exists(index)) {
        Runtime_Error("Unable to call unknown script index %d", index);
        return result;
    }
    const CScript* script = g_scripts[index];
    // Starts as real 0, which is what the caller sees when the script sets no result.
    result->v64 = 0;
    result->kind = VALUE_REAL;
    // Compiled scripts accept the caller's pointers directly, so this path needs no copies.
    if (script->compiled != nullptr && script->compiled->script != nullptr) {
        script->compiled->script(self, other, result, argc, args);
        return result;
    }
    // Script_Execute consumes its arguments: it gets copies, the caller keeps its own.
    RValue local[kStackArguments];
    RValue* copies =
        argc <= kStackArguments
            ? local
            : static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(argc),
                                                        "Script_Main", 0, false));
    for (int i = 0; i < argc; ++i)
        RValue_CopyConstruct(&copies[i], args[i]);
    Script_Execute(index, self, other, argc, result, copies);
    // Frees just the array. The copied values were released by Script_Execute, which cannot refuse
    // the index here because it was checked above.
    if (copies != local) MemoryManager::Free(copies);
    return result;
}

int Script_Count() {
    return g_count;
}

bool Script_Exists(int index) {
    return index >= 0 && index < g_count && g_scripts[index] != nullptr;
}

// Null both for a number outside the table and for an empty slot.
CScript* Script_Data(int index) {
    if (index < 0 || index >= g_count) return nullptr;
    return g_scripts[index];
}

const char* Script_GetName(int index) {
    if (!Script_Exists(index) || g_names[index] == nullptr) return "<undefined>";
    return g_names[index];
}

int Script_Find(const char* name) {
    return ScriptIndex().Find(name);
}

void Script_FreeAll() {
    FreeTables();
}

void Script_Clear() {
    FreeTables();
}
