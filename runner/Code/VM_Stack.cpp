// Handlers that move values between the value stack and variables: pushes of constants
// and variables, pops into variables, duplication; and the stack helpers the other
// handler files share.
#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Handlers.h"
#include "Code/Code_Target.h"
#include "Object/Object_Instance.h"
#include "Object/Object_Class.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Variable/Variable_List.h"

#include <cstdio>
#include <cstring>

VMObjectModel VM_ObjectModel = {};

namespace {

// The id of the instance a frame runs for (scope -1 names it by id); a script object that the
// object model runs code for has none, and the scope stays -1.
int32_t VM_InstanceId(CInstance* instance) {
    return Object_IsInstance(instance) ? instance->id : -1;
}

constexpr uint32_t kRefNoIndex = 0x80000000u;     // no array index on the stack
constexpr uint32_t kRefInstance = 0x40000000u;    // the scope is an instance id's offset
constexpr uint32_t kRefScopeInWord = 0x20000000u; // the scope is bits 0-15 of the word
constexpr uint32_t kRefNotConfigurable = 0x10000000u;
constexpr uint32_t kStackAttributeConfigurable = 2;

// A decoded variable reference and what it took from the stack.
struct VarRef {
    int32_t scope;
    int32_t id;
    int32_t index; // NO_INDEX when the reference has none
    bool notConfigurable;
    RValue* object; // scopes -9 and -10: the object value taken from the stack, or null
    RValue* key;    // scope -10: the key value below it, or null
    RValue objectValue;
    RValue keyValue;
};

// Decodes the reference of a push or pop at `sp` (index first, then scope, then the
// object-model values); returns the stack pointer past what it read.
uint8_t* DecodeRef(uint32_t word, const uint8_t* operand, uint8_t* sp, VarRef* ref) {
    ref->object = nullptr;
    ref->key = nullptr;
    ref->notConfigurable = false;
    if ((word & 0x40000000u) == 0) {
        ref->scope = VM_Imm16(word);
        ref->id = -1;
        ref->index = NO_INDEX;
        return sp;
    }
    uint32_t bits = VM_Read<uint32_t>(operand);
    ref->id = static_cast<int32_t>(bits & 0x0FFFFFFFu);
    ref->notConfigurable = (bits & kRefNotConfigurable) != 0;
    ref->index = NO_INDEX;
    if ((bits & kRefNoIndex) == 0) {
        ref->index = VM_Read<int32_t>(sp);
        sp += 4;
    }
    if (bits & kRefScopeInWord) {
        ref->scope = VM_Imm16(word);
    } else {
        ref->scope = VM_Read<int32_t>(sp);
        sp += 4;
    }
    if (bits & kRefInstance) ref->scope += 100000;
    // The object-model values are on the stack only for a scope the instruction names: a
    // scope computed at run time takes nothing more (it finds no variable there).
    if ((bits & kRefScopeInWord) && (ref->scope == -9 || ref->scope == -10)) {
        ref->objectValue = VM_Read<RValue>(sp);
        ref->object = &ref->objectValue;
        sp += sizeof(RValue);
        if (ref->scope == -10) {
            ref->keyValue = VM_Read<RValue>(sp);
            ref->key = &ref->keyValue;
            sp += sizeof(RValue);
        }
    }
    return sp;
}

bool IsStackSet(const RValue* v) {
    return v->Kind() != VALUE_UNSET;
}

// The slot of user variable `id` in `object`, or null when it lies outside its slots.
RValue* StackUserSlot(QFObjectBase* object, int32_t id) {
    int32_t slot = id - 100000;
    if (object == nullptr || object->slots == nullptr || slot < 0 || slot >= object->slotCount)
        return nullptr;
    return &object->slots[slot];
}

// Reads variable `id` of a locals object: its slot, else its variable list.
bool ReadLocal(QFObjectBase* locals, int32_t id, int32_t index, RValue* out) {
    if (locals == nullptr) return false;
    if (RValue* slot = StackUserSlot(locals, id)) return Array_ReadElement(out, slot, index);
    return locals->properties->GetValue(id, index, out);
}

bool WriteLocal(QFObjectBase* locals, int32_t id, int32_t index, RValue* value) {
    if (locals == nullptr) return false;
    if (RValue* slot = StackUserSlot(locals, id))
        Array_WriteElement(slot, value, index);
    else
        locals->properties->SetValue(id, index, value);
    return true;
}

// The first locals object along the outer-scope links that holds variable `id`.
QFObjectBase* FindInLocalsChain(QFObjectBase* locals, int32_t id) {
    for (QFObjectBase* o = locals; o != nullptr; o = o->outerScope) {
        RValue* slot = StackUserSlot(o, id);
        if (slot != nullptr && IsStackSet(slot)) return o;
        if (slot == nullptr && o->properties->Exists(id)) return o;
    }
    return nullptr;
}

bool ReadSelf(CInstance* instance, const VarRef& ref, RValue* out) {
    if (instance == nullptr) return false;
    return Self_GetVariable(instance, ref.id, ref.index, out);
}

bool WriteSelf(CInstance* instance, const VarRef& ref, RValue* value) {
    if (instance == nullptr) return false;
    return Self_SetVariable(instance, ref.id, ref.index, value);
}

// Reads a variable by the scope table into `out`; whether the read succeeded.
bool ReadByScope(VMFrame* frame, const VarRef& ref, RValue* out) {
    const int32_t scope = ref.scope;
    if (scope >= 0) return Target_GetVariable(scope, ref.id, ref.index, out);
    switch (scope) {
    case -1:
        return ReadSelf(frame->self, ref, out);
    case -2:
        return ReadSelf(frame->other, ref, out);
    case -4:
        Target_NotFound = true;
        return false;
    case -5:
        return Global_GetVariable(ref.id, ref.index, out);
    case -6:
        if (GlobalVarFlag_Get(ref.id) == 1) return Global_GetVariable(ref.id, ref.index, out);
        return ReadSelf(frame->self, ref, out);
    case -7:
        return ReadLocal(frame->locals, ref.id, ref.index, out);
    case -8:
        if (ref.id >= 100000 && frame->locals != nullptr &&
            ReadLocal(frame->locals, ref.id, ref.index, out))
            return true;
        return ReadSelf(frame->self, ref, out);
    case -9:
    case -10:
    case -13:
        return VM_ObjectModel.scopeRead != nullptr &&
               VM_ObjectModel.scopeRead(frame, scope, ref.id, ref.index, ref.object, ref.key, out);
    case -11:
        return Scope_GetVariable(ref.id, ref.index, out);
    case -12: {
        QFObjectBase* holder = FindInLocalsChain(frame->locals, ref.id);
        return holder != nullptr && ReadLocal(holder, ref.id, ref.index, out);
    }
    case -14:
        return true;
    default: // -3 and any other scope
        return Target_GetVariable(scope, ref.id, ref.index, out);
    }
}

// Stores a variable by the scope table. Returns 1 when stored, 0 when the store failed,
// -1 when the scope names no object (already reported).
int WriteByScope(VMFrame* frame, const VarRef& ref, RValue* value) {
    const int32_t scope = ref.scope;
    if (scope >= 0) return Target_SetVariable(scope, ref.id, ref.index, value) ? 1 : 0;
    switch (scope) {
    case -1:
        return WriteSelf(frame->self, ref, value) ? 1 : 0;
    case -2:
        return WriteSelf(frame->other, ref, value) ? 1 : 0;
    case -5:
        Global_SetVariable(ref.id, ref.index, value);
        return 1;
    case -6:
        if (GlobalVarFlag_Get(ref.id) == 1) {
            Global_SetVariable(ref.id, ref.index, value);
            return 1;
        }
        return WriteSelf(frame->self, ref, value) ? 1 : 0;
    case -7:
        return WriteLocal(frame->locals, ref.id, ref.index, value) ? 1 : 0;
    case -8:
        if (frame->locals != nullptr)
            return WriteLocal(frame->locals, ref.id, ref.index, value) ? 1 : 0;
        if (frame->self == nullptr) return 1; // nothing to write to
        return WriteSelf(frame->self, ref, value) ? 1 : 0;
    case -9:
    case -10:
    case -13:
        if (VM_ObjectModel.scopeWrite == nullptr) break;
        return VM_ObjectModel.scopeWrite(frame, scope, ref.id, ref.index, ref.object, ref.key,
                                         value)
                   ? 1
                   : 0;
    case -11:
        Scope_SetVariable(ref.id, ref.index, value);
        return 1;
    case -12: {
        if (frame->locals == nullptr) return 1; // dropped silently
        QFObjectBase* holder = FindInLocalsChain(frame->locals, ref.id);
        return holder != nullptr && WriteLocal(holder, ref.id, ref.index, value) ? 1 : 0;
    }
    default:
        break;
    }
    VM_Error(frame, "Pop :: Execution Error - Variable references invalid object (%d).%s", scope,
             Code_Variable_GetName(frame->name, ref.scope, ref.id));
    return -1;
}

// The scope as error texts show it: self's instance id in place of -1.
int32_t ShownScope(VMFrame* frame, int32_t scope) {
    if (scope == -1 && frame->self != nullptr) return VM_InstanceId(frame->self);
    return scope;
}

void ReportPushFailure(VMFrame* frame, const VarRef& ref, bool read);

// Pushes a copy of user variable `id` (no index) of `self` when its slot holds a real, bool
// or int64, as the full read copies it (every byte of such a value is its kind, flags and
// payload); false with nothing done for every other case.
[[gnu::always_inline]] inline bool PushOwnPlain(CInstance* self, int32_t id, uint8_t*& sp) {
    const RValue* slot = StackUserSlot(static_cast<QFObjectBase*>(self), id);
    if (slot == nullptr ||
        (slot->kind != VALUE_REAL && slot->kind != VALUE_BOOL && slot->kind != VALUE_INT64))
        return false;
    Target_NotFound = false;
    Array_IndexError.failed = 0;
    sp -= sizeof(RValue);
    std::memcpy(sp, slot, sizeof(RValue));
    return true;
}

// Pushes a variable: decode, read into a new unset slot, report what went wrong.
uint8_t* PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    // The running instance's own variable by its id, no index: a real, bool or int64 in its
    // slot is copied here, as the read below copies it (every byte of such a value is its
    // kind, flags and payload); every other case goes the whole way.
    if ((word & 0x40000000u) != 0 && VM_Imm16(word) == -1 && frame->self != nullptr) {
        const uint32_t bits = VM_Read<uint32_t>(operand);
        if ((bits & (kRefNoIndex | kRefScopeInWord | kRefInstance)) ==
                (kRefNoIndex | kRefScopeInWord) &&
            PushOwnPlain(frame->self, static_cast<int32_t>(bits & 0x0FFFFFFFu), sp))
            return sp;
    }
    VarRef ref;
    sp = DecodeRef(word, operand, sp, &ref);
    RValue key = ref.key != nullptr ? *ref.key : RValue_Undefined();
    RValue object = ref.object != nullptr ? *ref.object : RValue_Undefined();
    ref.object = ref.object != nullptr ? &object : nullptr;
    ref.key = ref.key != nullptr ? &key : nullptr;
    sp -= sizeof(RValue);
    RValue value = RValue_OfKind(VALUE_UNSET);
    RValue* slot = &value;
    Target_NotFound = false;
    Array_IndexError.failed = 0;
    const bool read = ReadByScope(frame, ref, slot);
    VM_StoreValue(sp, value, slot);
    if (ref.key != nullptr) RValue_Release(key);
    if (read && (IsStackSet(slot) || Object_ModelOn)) return sp;
    ReportPushFailure(frame, ref, read);
    return sp;
}

// A built-in variable of self or other (as the reference names them) refuses a script object
// of the object model, or a destroyed instance one kept, in place of an instance: the report
// names the variable. False when the failure had another cause.
bool ReportNotInstance(VMFrame* frame, const VarRef& ref, const char* name) {
    if (ref.id < 0 || ref.id >= VARIABLE_BUILTIN_LIMIT) return false;
    const bool ofOther = ref.scope == -2;
    const bool ofSelf = ref.scope == -1 || ref.scope == -6 || ref.scope == -8;
    const CInstance* subject = ofOther ? frame->other : ofSelf ? frame->self : nullptr;
    if (subject == nullptr || Object_IsInstance(subject)) return false;
    VM_Error(frame, "%s: %s is %s", name, ofOther ? "other" : "self",
             Object_NotInstanceText(subject));
    return true;
}

// The report of a push whose read failed (`read` false) or gave an unset value.
void ReportPushFailure(VMFrame* frame, const VarRef& ref, bool read) {
    // The variable's name is looked up only for a report.
    const char* name = Code_Variable_GetName(frame->name, ref.scope, ref.id);
    if (!read && ReportNotInstance(frame, ref, name)) return;
    if (read) {
        int32_t target =
            ref.scope == -1 && frame->self != nullptr ? VM_InstanceId(frame->self) : ref.scope;
        const char* objectName = ref.scope == -1 || ref.scope == -3 || ref.scope >= 0
                                     ? Target_GetObjectName(target)
                                     : "<unknown_object>";
        VM_Error(frame, "Variable %s.%s(%d, %d) not set before reading it.", objectName, name,
                 ref.id, ref.index);
    } else if (Array_IndexError.failed) {
        VM_Error(frame,
                 "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - "
                 "%d.%s(%d,%d)",
                 Array_IndexError.row, Array_IndexError.column, Array_IndexError.rowCount,
                 Array_IndexError.rowLength, ref.scope, name, ref.id, ref.index);
    } else if (Target_NotFound) {
        VM_Error(frame, "Unable to find any instance for object index '%d' name '%s'", ref.scope,
                 Object_GetName(ref.scope));
    } else {
        VM_Error(frame, "Push :: Execution Error - Variable Get %d.%s(%d, %d)",
                 ShownScope(frame, ref.scope), name, ref.id, ref.index);
    }
}

// Copies slot `id` - 100000 of `object` onto a new stack slot; an unset (or missing) slot is
// the VM error `format` (the name of `id` in `scope` of the running block, id, NO_INDEX).
uint8_t* PushSlot(QFObjectBase* object, int32_t id, uint8_t* sp, VMFrame* frame, const char* format,
                  int32_t scope) {
    sp -= sizeof(RValue);
    RValue value;
    RValue* slot = StackUserSlot(object, id);
    if (slot == nullptr || !IsStackSet(slot)) {
        value = RValue_OfKind(VALUE_UNSET);
        VM_StoreValue(sp, value, &value);
        VM_Error(frame, format,
                 Code_Variable_GetName(scope == -7 ? frame->name : nullptr, scope, id), id,
                 NO_INDEX);
    } else {
        RValue_CopyConstruct(&value, slot);
        VM_StoreValue(sp, value, &value);
    }
    return VM_GrowStack(sp, frame);
}

} // namespace

// ---- Shared helpers ------------------------------------------------------------------------

void VM_StoreValue(uint8_t* at, const RValue& value, const RValue* madeAt) {
    std::memcpy(at, &value, sizeof(RValue));
    if (value.kind == VALUE_ARRAY && value.pRefArray != nullptr && value.pRefArray->owner == madeAt)
        value.pRefArray->owner = reinterpret_cast<const RValue*>(at);
}

int VM_OperandStackSize(int type) {
    switch (type) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG:
        return 8;
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL:
        return 4;
    case VM_TYPE_VARIABLE:
        return 16;
    case VM_TYPE_STRING:
        return sizeof(RefString*);
    default:
        return 0;
    }
}

void VM_ItemToValue(RValue* out, int type, const uint8_t* at) {
    out->flags = 0;
    switch (type) {
    case VM_TYPE_DOUBLE:
        *out = RValue_Real(VM_Read<double>(at));
        break;
    case VM_TYPE_FLOAT:
        *out = RValue_Real(VM_Read<float>(at));
        break;
    case VM_TYPE_INT:
        *out = RValue_Real(VM_Read<int32_t>(at));
        break;
    case VM_TYPE_LONG:
        *out = RValue_Real(static_cast<double>(VM_Read<int64_t>(at)));
        break;
    case VM_TYPE_BOOL:
        *out = RValue_Bool(VM_Read<int32_t>(at) != 0 ? 1.0 : 0.0);
        break;
    case VM_TYPE_VARIABLE:
        std::memcpy(static_cast<void*>(out), at, sizeof(RValue));
        break;
    case VM_TYPE_STRING:
        *out = RValue_OfKind(VALUE_STRING);
        out->pRefString = VM_Read<RefString*>(at);
        break;
    default:
        *out = RValue_Undefined();
        break;
    }
}

void VM_ReleaseItem(int type, uint8_t* at) {
    if (type == VM_TYPE_STRING) {
        RefString* record = VM_Read<RefString*>(at);
        if (record != nullptr) RefString_Release(record);
    } else if (type == VM_TYPE_VARIABLE) {
        RValue value = VM_Read<RValue>(at);
        RValue_Release(value);
        VM_Write<RValue>(at, value);
    }
}

RefString* VM_NewString(const char* text, int32_t length) {
    RefString* record = RefString_New(nullptr); // no text yet: InitSized gives it one
    if (record == nullptr) MemoryManager_OutOfMemory(static_cast<long long>(sizeof(RefString)));
    RefString_InitSized(record, length);
    if (length > 0 && text != nullptr) std::memcpy(record->text, text, static_cast<size_t>(length));
    record->text[length] = '\0';
    return record;
}

// Without the script object model no handler can catch an exception.
// The report returns only when the game goes on without the process ending; the running code
// stops then, as for any error the interpreter reports.
static void ThrowWithoutHandler(const char* text) {
    Runtime_Error("Unable to find a handler for exception %s", text != nullptr ? text : "");
    if (VM_CurrentFrame != nullptr && ErrorContext_Hooks.stopFrame != nullptr)
        ErrorContext_Hooks.stopFrame(VM_CurrentFrame);
}

void VM_ThrowReferenceError(const char* text) {
    if (VM_ObjectModel.throwReferenceError != nullptr)
        VM_ObjectModel.throwReferenceError(text);
    else
        ThrowWithoutHandler(text);
}

void VM_ThrowTypeError(const char* text) {
    if (VM_ObjectModel.throwTypeError != nullptr)
        VM_ObjectModel.throwTypeError(text);
    else
        ThrowWithoutHandler(text);
}

// ---- Handlers ------------------------------------------------------------------------------

uint8_t* Push(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    switch (VM_Type1(word)) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG:
        sp -= 8;
        std::memcpy(sp, operand, 8);
        break;
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL:
        sp -= 4;
        std::memcpy(sp, operand, 4);
        break;
    case VM_TYPE_STRING: {
        const char* text = VM_StringText(VM_Read<int32_t>(operand));
        sp -= sizeof(RefString*);
        VM_Write<RefString*>(sp, text != nullptr ? RefString_New(text) : nullptr);
        break;
    }
    case VM_TYPE_DEBUG_STRING: {
        int32_t index = VM_Read<int32_t>(operand);
        const char* text = VM_DebugStrings != nullptr && index >= 0 && index < VM_DebugStringCount
                               ? VM_DebugStrings[index]
                               : nullptr;
        sp -= sizeof(RefString*);
        VM_Write<RefString*>(sp, text != nullptr ? RefString_New(text) : nullptr);
        break;
    }
    case VM_TYPE_IMMEDIATE:
        sp -= 4;
        VM_Write<int32_t>(sp, VM_Imm16(word));
        break;
    case VM_TYPE_VARIABLE:
        sp = PushVariable(word, sp, operand, frame);
        break;
    default:
        break;
    }
    return VM_GrowStack(sp, frame);
}

uint8_t* VM_PushLocal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)word;
    int32_t id = static_cast<int32_t>(VM_Read<uint32_t>(operand) & 0x0FFFFFFFu);
    return PushSlot(frame->locals, id, sp, frame,
                    "local variable %s(%d, %d) not set before reading it.", -7);
}

uint8_t* VM_PushGlobal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)word;
    int32_t id = static_cast<int32_t>(VM_Read<uint32_t>(operand) & 0x0FFFFFFFu);
    return PushSlot(Global_Object, id, sp, frame,
                    "global variable %s(%d, %d) not set before reading it.", -5);
}

uint8_t* DoPushBuiltin(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)word;
    int32_t index = static_cast<int32_t>(VM_Read<uint32_t>(operand) & 0x0FFFFFFFu);
    sp -= sizeof(RValue);
    std::memset(sp, 0, sizeof(RValue));
    if (index < BuiltinVariable_Count) {
        if (BuiltinVariableTable[index].getter != nullptr) {
            RValue value = RValue_Real(0.0);
            BuiltinVariableTable[index].getter(nullptr, NO_INDEX, &value);
            VM_StoreValue(sp, value, &value);
        }
    } else {
        VM_Error(frame, "DoPushBuiltin :: variable index is out of range %d max is %d", index,
                 BuiltinVariable_Count);
    }
    return sp;
}

uint8_t* VM_PushInt(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)operand;
    (void)frame;
    sp -= 4;
    VM_Write<int32_t>(sp, VM_Imm16(word));
    return sp;
}

namespace {

// The rotate form of pop: the top item of the second type's size moves below the next k
// bytes (k = the signed low byte x 4); then the stack pointer moves by the signed bits
// 8-15 x 4.
uint8_t* PopRotate(uint32_t word, uint8_t* sp) {
    int32_t size = VM_TypeStackSize(VM_Type2(word));
    int32_t k = static_cast<int8_t>(word & 0xFF) * 4;
    if (size > 0 && k > 0) {
        uint8_t saved[16];
        std::memcpy(saved, sp, static_cast<size_t>(size));
        std::memmove(sp, sp + size, static_cast<size_t>(k));
        std::memcpy(sp + k, saved, static_cast<size_t>(size));
    }
    return sp + static_cast<int8_t>((word >> 8) & 0xFF) * 4;
}

// Takes the value of a pop by its second type into `value`; false for a type that has no
// value form. `size` receives the bytes the item took.
bool TakePopValue(int type, uint8_t* at, RValue* value, int* size) {
    switch (type) {
    case VM_TYPE_DOUBLE:
        *value = RValue_Real(VM_Read<double>(at));
        *size = 8;
        return true;
    case VM_TYPE_INT:
        *value = RValue_Real(VM_Read<int32_t>(at));
        *size = 4;
        return true;
    case VM_TYPE_LONG:
        *value = RValue_Real(static_cast<double>(VM_Read<int64_t>(at)));
        *size = 8;
        return true;
    case VM_TYPE_BOOL:
        *value = RValue_Bool(VM_Read<int32_t>(at) != 0 ? 1.0 : 0.0);
        *size = 4;
        return true;
    case VM_TYPE_VARIABLE:
        std::memcpy(static_cast<void*>(value), at, sizeof(RValue));
        *size = 16;
        return true;
    case VM_TYPE_STRING:
        *value = RValue_OfKind(VALUE_STRING);
        value->pRefString = VM_Read<RefString*>(at);
        *size = sizeof(RefString*);
        return true;
    default:
        *size = 0;
        return false;
    }
}

// The report of a store that failed (the variable refused it, or its array the index).
void ReportPopFailure(VMFrame* frame, const VarRef& ref) {
    // The variable's name is looked up only for a report.
    const char* name = Code_Variable_GetName(frame->name, ref.scope, ref.id);
    if (ReportNotInstance(frame, ref, name)) return;
    if (Array_IndexError.failed)
        VM_Error(frame,
                 "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - "
                 "%d.%s(%d,%d)",
                 Array_IndexError.row, Array_IndexError.column, Array_IndexError.rowCount,
                 Array_IndexError.rowLength, ref.scope, name, ref.id, ref.index);
    else
        VM_Error(frame, "Pop :: Execution Error - Variable set failed %s - read only variable?",
                 name);
}

// A reference to the running instance's variable `id` with no index, as DecodeRef makes it.
VarRef SelfRef(int32_t id) {
    VarRef ref;
    ref.scope = -1;
    ref.id = id;
    ref.index = NO_INDEX;
    ref.notConfigurable = false;
    ref.object = nullptr;
    ref.key = nullptr;
    return ref;
}

} // namespace

bool VM_PushSelfPlain(CInstance* self, int32_t id, uint8_t*& sp) {
    return PushOwnPlain(self, id, sp);
}

void VM_ReportSelfPushFailure(VMFrame* frame, int32_t id, bool read) {
    ReportPushFailure(frame, SelfRef(id), read);
}

void VM_ReportSelfPopFailure(VMFrame* frame, int32_t id) {
    ReportPopFailure(frame, SelfRef(id));
}

uint8_t* Pop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    const int first = VM_Type1(word);
    const int second = VM_Type2(word);
    if (first == VM_TYPE_IMMEDIATE) return PopRotate(word, sp);
    if (first != VM_TYPE_INT && first != VM_TYPE_VARIABLE) {
        VM_Error(frame, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    if (second == 8 || second == 9) { // delete forms of the script object model
        VarRef ref;
        sp = DecodeRef(word, operand, sp, &ref);
        int pushed = VM_ObjectModel.scopeDelete != nullptr
                         ? VM_ObjectModel.scopeDelete(frame, ref.scope, ref.id, ref.index,
                                                      ref.object, ref.key, second)
                         : (second == 8 ? 0 : -1);
        // The first form always answers with a bool, the second never does.
        if (second == 8) {
            sp -= 4;
            VM_Write<int32_t>(sp, pushed > 0 ? 1 : 0);
        }
        return sp;
    }

    RValue value;
    int size = 0;
    VarRef ref;
    if (first == VM_TYPE_INT) { // the value on top, then the reference
        if (!TakePopValue(second, sp, &value, &size)) {
            VM_Error(frame, "Pop :: Execution Engine");
            return sp;
        }
        sp = DecodeRef(word, operand, sp + size, &ref);
    } else { // the reference on top, then the value
        sp = DecodeRef(word, operand, sp, &ref);
        if (!TakePopValue(second, sp, &value, &size)) {
            VM_Error(frame, "Pop :: Execution Engine");
            return sp;
        }
        sp += size;
    }
    // The variable's name is looked up only for a report.
    auto name = [&] { return Code_Variable_GetName(frame->name, ref.scope, ref.id); };
    if (Object_ModelOn && !IsStackSet(&value)) {
        char text[1024];
        std::snprintf(text, sizeof(text), "Attempting to set variable %s to an invalid value",
                      name());
        VM_ThrowReferenceError(text);
        return sp;
    }
    if (ref.notConfigurable) value.flags &= ~kStackAttributeConfigurable;
    Array_IndexError.failed = 0;
    int stored = WriteByScope(frame, ref, &value);
    // An element the array refused (a negative row or column) is a failed store too, even
    // where the variable itself took the write.
    if (stored == 0 || (stored > 0 && Array_IndexError.failed)) ReportPopFailure(frame, ref);
    RValue_Release(value);
    if (ref.key != nullptr) RValue_Release(*ref.key);
    return sp;
}

uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
    (void)operand;
    const int type = static_cast<int>((word >> 16) & 0xFF);
    const int n = static_cast<int>(word & 0xFF);
    if ((word & 0xFF00) != 0) { // swap form
        if (type != VM_TYPE_VARIABLE) {
            VM_Error(frame, "Argument type %d currently unhandled by DoDup swap mode", type);
            return sp;
        }
        const size_t a = 16 * ((word >> 4) & 0xF);
        const size_t b = 16 * (word & 0xF);
        if (a == 0 || b == 0) return sp;
        uint8_t saved[16 * 15];
        std::memcpy(saved, sp, a);
        std::memmove(sp, sp + a, b);
        std::memcpy(sp + b, saved, a);
        return sp;
    }
    int size;
    switch (type) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG:
        size = 8;
        break;
    case VM_TYPE_INT:
    case VM_TYPE_FLOAT:
    case VM_TYPE_BOOL:
        size = 4;
        break;
    case VM_TYPE_VARIABLE:
        size = 16;
        break;
    case VM_TYPE_STRING:
        size = sizeof(RefString*);
        break;
    default:
        return sp;
    }
    const int64_t bytes = static_cast<int64_t>(n + 1) * size;
    // A single dup can push far more than the margin: make room before writing.
    sp = VM_ReserveStack(sp, bytes, frame);
    uint8_t* to = sp - bytes;
    // Items asked for beyond the bottom of this run's stack do not exist: they are copied as
    // zero bytes (the real 0) instead of reading past the block.
    const int64_t available = frame->stackBlock + frame->stackSize - sp;
    const int64_t copied = bytes < available ? bytes : available;
    const int present = static_cast<int>(copied / size);
    std::memcpy(to, sp, static_cast<size_t>(copied));
    std::memset(to + copied, 0, static_cast<size_t>(bytes - copied));
    if (type == VM_TYPE_VARIABLE) {
        for (int i = 0; i < present; ++i)
        {
            const RValue source = VM_Read<RValue>(sp + 16 * i);
            RValue copy;
            RValue_CopyConstruct(&copy, &source);
            VM_StoreValue(to + 16 * i, copy, &copy);
        }
    } else if (type == VM_TYPE_STRING) {
        for (int i = 0; i < present; ++i) {
            RefString* record = VM_Read<RefString*>(to + size * i);
            if (record != nullptr) ++record->refCount;
        }
    }
    return to;
}
