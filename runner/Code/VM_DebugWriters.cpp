// The debugger packet writers (values, slots, globals, instances, render state, the frame,
// the call stack, the data-structure blocks) and the debugger's data-structure edits.
#include "Code/VM_Debug.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Exec.h"
#include "Code/Code_Console.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Room/Room_Class.h"
#include "Runner/Runner_GameData.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"
#include "Variable/Variable_List.h"

#include <cmath>
#include <cstring>

// Turns interpreter state into debugger packet items and applies the debugger's edits to data
// structures. Everything goes out through the small Put writers, which append at the buffer's
// current position, so the order of the calls is the packet format and the reader has to follow it
// item by item. Lists of unknown length start with a zero count that is patched once the items are
// written. The window writers send one slice of a data structure, and the edit functions take the
// same item numbers those writers use. The hooks here let the link supply its own blocks in the
// tail of a frame packet.
VMDebugFrameHooks VM_DebugFrameHooks;

namespace {

// Written where a block would otherwise begin with its size or count, so a reader must test the
// first word for it before taking that word as a number.
constexpr uint32_t kMissing = 0xFFFFFFFFu;
constexpr int32_t kWindowItems = 50; // items of one data-structure window
constexpr int32_t kWindowCells = 400; // cells of a grid sent whole
// The bases keep slot numbers of different owners apart in one s32: globals start at 0, instance
// variables at 100000 and locals at 200000. Instance slot 7 is sent as 100007 and local slot 7 as
// 200007. This holds while an owner has fewer than 100000 slots.
constexpr int32_t kInstanceSlotBase = 100000;
constexpr int32_t kLocalSlotBase = 200000;

// The buffer converts from an RValue to the wire type, so each number is wrapped in one first. The
// value is only lent for the call.
void PutTyped(IBuffer* buffer, int32_t type, const RValue& value) {
    buffer->Write(type, &value);
}

uint32_t Flag(bool on) {
    return on ? 1u : 0u;
}

// The item window of a data structure of `size` items read from `start`: the count sent
// (negative when the start lies past the end) and the first item.
void ItemWindow(int32_t size, int32_t start, int32_t* first, int32_t* count) {
    // A negative start asks for the whole structure, and the answer is all or nothing: 50 items
    // are sent in full, while 51 give a count of 0. The size is still sent, so the reader can tell
    // this from an empty structure and ask again by windows.
    if (start < 0) {
        *first = 0;
        *count = size <= kWindowItems ? size : 0;
        return;
    }
    *first = start;
    // With 120 items, start 30 gives 50, start 100 gives the remaining 20, start 120 gives 0 and
    // start 130 gives -10.
    const int64_t left = static_cast<int64_t>(size) - start;
    *count = static_cast<int32_t>(left > kWindowItems ? kWindowItems : left);
}

// Writes u32 size and u32 count; returns the count of items to write (0 when negative).
int32_t WriteWindow(IBuffer* buffer, int32_t size, int32_t start, int32_t* first) {
    int32_t count = 0;
    ItemWindow(size, start, first, &count);
    Debug_PutU32(buffer, static_cast<uint32_t>(size));
    // A negative count goes out as its two's complement bits, so -10 arrives as 0xFFFFFFF6 and the
    // reader has to treat the word as signed. The caller gets 0 instead and writes no items.
    Debug_PutU32(buffer, static_cast<uint32_t>(count));
    return count < 0 ? 0 : count;
}

// T is deduced from the table function passed in, so one lookup serves all six structure kinds.
// The result is null for a negative index, an index at or past the table's count and an empty
// slot; callers handle these three cases alike.
template <typename T> T* TableEntry(T** (*table)(int32_t*), int32_t index) {
    int32_t count = 0;
    T** slots = table(&count);
    if (slots == nullptr || index < 0 || index >= count) return nullptr;
    return slots[index];
}

// The block of one ordered structure: the missing mark when there is none, else the window
// over its items, item `i` written by writeItem(i).
template <typename T, typename WriteItem>
void WriteStructureWindow(IBuffer* buffer, const T* structure, int32_t start,
                          WriteItem writeItem) {
    if (structure == nullptr) {
        Debug_PutU32(buffer, kMissing);
        return;
    }
    int32_t first = 0;
    const int32_t count = WriteWindow(buffer, structure->Size(), start, &first);
    // The writer receives the index in the whole structure, not in the window: for start 100 its
    // first call gets 100. It is not called at all for a null structure, which is why the callers'
    // lambdas may use their pointer unchecked.
    for (int32_t i = 0; i < count; ++i)
        writeItem(first + i);
}

// A built-in variable of the instance read as a real (0 when there is no such variable).
double BuiltinReal(CInstance* instance, const char* name) {
    // The lookup goes by name, so a misspelt or unregistered name yields 0 rather than an error.
    const int32_t id = BuiltinVariable_Find(name);
    if (id < 0 || BuiltinVariableTable[id].getter == nullptr) return 0;
    RValue value = RValue_Real(0);
    BuiltinVariableTable[id].getter(instance, static_cast<int32_t>(0x80000000u), &value);
    // The number is copied out before the release, since a getter may leave a value that holds a
    // reference. Results of kinds other than real and bool count as 0.
    double real = (value.kind & KIND_MASK) == VALUE_REAL || (value.kind & KIND_MASK) == VALUE_BOOL
                      ? value.val
                      : 0.0;
    RValue_Release(value);
    return real;
}

// A self or other can be a script object that is not an instance and so has no id to send; 0
// stands for it.
int32_t InstanceId(const CInstance* instance) {
    return Object_IsInstance(instance) ? instance->id : 0;
}

// Replaces the value in place by the release rule and the copy rule.
void SetItem(RValue* item, const RValue* value) {
    RValue_Assign(item, value);
}

} // namespace

// ---- Items ------------------------------------------------------------------------------

void Debug_PutU32(IBuffer* buffer, uint32_t value) {
    // A double holds every 32-bit integer exactly, so the detour through a real loses nothing.
    PutTyped(buffer, BUFFER_U32, RValue_Real(static_cast<double>(value)));
}

void Debug_PutS32(IBuffer* buffer, int32_t value) {
    PutTyped(buffer, BUFFER_S32, RValue_Real(static_cast<double>(value)));
}

void Debug_PutF32(IBuffer* buffer, float value) {
    PutTyped(buffer, BUFFER_F32, RValue_Real(static_cast<double>(value)));
}

void Debug_PutF64(IBuffer* buffer, double value) {
    PutTyped(buffer, BUFFER_F64, RValue_Real(value));
}

void Debug_PutU64(IBuffer* buffer, uint64_t value) {
    // This one travels as an int64 because a double is exact only up to 2^53, and addresses or
    // 64-bit script values would lose low bits. The cast keeps the bit pattern.
    PutTyped(buffer, BUFFER_U64, RValue_Int64(static_cast<int64_t>(value)));
}

void Debug_WriteString(IBuffer* buffer, const char* text) {
    // Null and empty texts stay distinguishable: null is sent as length 7 with the bytes of
    // "<null>", the empty text as length 1 with just the terminating zero.
    if (text == nullptr) text = "<null>";
    const auto length = static_cast<int32_t>(std::strlen(text));
    Debug_PutU32(buffer, static_cast<uint32_t>(length + 1));
    buffer->WriteBytes(text, 1, length + 1);
}

void Debug_PatchU32(IBuffer* buffer, int32_t offset, uint32_t value) {
    // The position has to be restored after the patch, or the next item would overwrite whatever
    // follows the patched word. The word at the offset must already have been written as a
    // placeholder.
    const int32_t here = buffer->position;
    buffer->Seek(0, offset);
    Debug_PutU32(buffer, value);
    buffer->Seek(0, here);
}

// ---- Values and slots ---------------------------------------------------------------------

void Debug_WriteValue(const RValue* value, IBuffer* buffer) {
    if (value == nullptr) {
        // A null pointer is sent as an undefined value, so the reader still finds one complete
        // value here.
        Debug_PutU32(buffer, VALUE_UNDEFINED);
        return;
    }
    // The kind goes out whole, with its upper bits, while the switch looks only at the low 28. The
    // reader must mask the same way to learn which payload follows.
    Debug_PutU32(buffer, value->kind);
    switch (value->kind & 0x0FFFFFFFu) {
    case VALUE_REAL:
    case VALUE_BOOL:
        Debug_PutF64(buffer, value->val);
        break;
    case VALUE_STRING:
        Debug_WriteString(buffer, value->pRefString == nullptr ? nullptr : value->pRefString->text);
        break;
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT:
        // Only the address is sent, as a handle; the contents are not followed, so nested or
        // cyclic arrays cannot make the packet grow. The debugger can hand the address back, to be
        // looked up by Debug_FindLiveArray or Debug_FindLiveObject.
        Debug_PutU64(buffer, reinterpret_cast<uintptr_t>(value->ptr));
        break;
    case VALUE_INT32:
        Debug_PutS32(buffer, value->v32);
        break;
    case VALUE_INT64:
        Debug_PutU64(buffer, static_cast<uint64_t>(value->v64));
        break;
    default:
        // The remaining kinds consist of the kind word alone, with no payload.
        break;
    }
}

void Debug_WriteSlots(IBuffer* buffer, const QFObjectBase* object, bool asked, int32_t base,
                      int32_t count) {
    // The count's place is remembered because unset slots are skipped and the number of pairs is
    // known only after the loop. On the early return the placeholder 0 is already the right
    // answer.
    const int32_t at = buffer->position;
    Debug_PutU32(buffer, 0);
    if (!asked || object == nullptr || object->slots == nullptr) return;
    // An object may have fewer slots allocated than there are variables of its sort, so the loop
    // is limited to what the object really holds.
    if (count > object->slotCount) count = object->slotCount;
    uint32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const RValue& slot = object->slots[i];
        if ((slot.kind & KIND_MASK) == VALUE_UNSET) continue;
        Debug_PutS32(buffer, base + i);
        Debug_WriteValue(&slot, buffer);
        ++n;
    }
    Debug_PatchU32(buffer, at, n);
}

void Debug_WriteGlobals(IBuffer* buffer, bool asked) {
    Debug_WriteSlots(buffer, Global_Object, asked, 0, Variable_GlobalCount);
}

void Debug_WriteDSCounts(IBuffer* buffer) {
    int32_t n = 0;
    // Each call overwrites n with the length of one table. These are table lengths and include
    // empty slots, so they bound the indices the debugger may ask for but do not count live
    // structures. The order is list, stack, map, queue, priority, grid.
    DS_GetListTable(&n);
    Debug_PutU32(buffer, static_cast<uint32_t>(n));
    DS_GetStackTable(&n);
    Debug_PutU32(buffer, static_cast<uint32_t>(n));
    DS_GetMapTable(&n);
    Debug_PutU32(buffer, static_cast<uint32_t>(n));
    DS_GetQueueTable(&n);
    Debug_PutU32(buffer, static_cast<uint32_t>(n));
    DS_GetPriorityTable(&n);
    Debug_PutU32(buffer, static_cast<uint32_t>(n));
    DS_GetGridTable(&n);
    Debug_PutU32(buffer, static_cast<uint32_t>(n));
}

void Debug_WriteInstanceList(IBuffer* buffer, bool asked) {
    const int32_t at = buffer->position;
    Debug_PutU32(buffer, 0);
    if (!asked || Run_Room == nullptr) return;
    uint32_t n = 0;
    // Active instances come first and deactivated ones follow under the same count, with nothing
    // in the packet marking where one list ends.
    for (const InstanceList* list : {&Run_Room->active, &Run_Room->deactivated})
        for (const CInstance* i = list->first; i != nullptr; i = i->next) {
            Debug_PutU32(buffer, static_cast<uint32_t>(i->id));
            Debug_PutU32(buffer, static_cast<uint32_t>(i->objectIndex));
            ++n;
        }
    Debug_PatchU32(buffer, at, n);
}

void Debug_WriteRenderState(IBuffer* buffer, bool asked) {
    if (!asked) {
        Debug_PutU32(buffer, 0);
        return;
    }
    // The count covers the 32 state words and the three items after them: colour, alpha and the 3D
    // flag. It must change with them.
    Debug_PutU32(buffer, 35);
    uint8_t words[32 * 4];
    RenderState_SaveToBuffer(words);
    for (int32_t i = 0; i < 32; ++i) {
        uint32_t word;
        // Copied rather than read through a cast pointer, because the byte array is not guaranteed
        // to be aligned for 32-bit words.
        std::memcpy(&word, words + 4 * i, 4);
        Debug_PutU32(buffer, word);
    }
    Debug_PutU32(buffer, DrawColour);
    Debug_PutU32(buffer, DrawAlpha);
    Debug_PutU32(buffer, Flag(Graphics_Matrices.mode3D));
}

// ---- Instances and objects ----------------------------------------------------------------

void Debug_WriteInstance(IBuffer* buffer, CInstance* in) {
    // Nothing at all is written for null, not even a marker, so a caller has to announce the
    // instance itself, as Debug_WriteFrame does with its 1 or 0. The fields that follow carry no
    // names or count; inserting or reordering one shifts everything after it for the reader.
    if (in == nullptr) return;
    Debug_PutU32(buffer, static_cast<uint32_t>(in->id));
    Debug_PutU32(buffer, static_cast<uint32_t>(in->objectIndex));
    for (float f : {in->x, in->y, in->direction, in->Extra().friction, in->Extra().gravity, in->Extra().gravityDirection,
                    in->hspeed, in->vspeed, in->speed, in->xprevious, in->yprevious})
        Debug_PutF32(buffer, f);
    // Signed indices are sent as their bits, so -1 arrives as 0xFFFFFFFF.
    Debug_PutU32(buffer, static_cast<uint32_t>(in->spriteIndex));
    Debug_PutF32(buffer, in->imageAlpha);
    Debug_PutF32(buffer, in->imageAngle);
    Debug_PutU32(buffer, in->imageBlend);
    Debug_PutF32(buffer, in->imageIndex);
    Debug_PutU32(buffer, static_cast<uint32_t>(in->GetImageNumber()));
    Debug_PutF32(buffer, in->imageSpeed);
    Debug_PutF32(buffer, in->imageXScale);
    Debug_PutF32(buffer, in->imageYScale);
    // No count precedes the alarms; the reader must know the length of the array.
    for (int32_t alarm : in->Extra().alarm)
        Debug_PutU32(buffer, static_cast<uint32_t>(alarm));
    Debug_PutU32(buffer, static_cast<uint32_t>(in->Extra().pathIndex));
    Debug_PutF32(buffer, in->Extra().pathPosition);
    Debug_PutF32(buffer, in->Extra().pathPositionPrevious);
    Debug_PutU32(buffer, static_cast<uint32_t>(in->Extra().pathEndAction));
    Debug_PutF32(buffer, in->Extra().pathScale);
    Debug_PutF32(buffer, in->Extra().pathSpeed);
    Debug_PutF32(buffer, in->Extra().pathOrientation);
    Debug_PutF32(buffer, in->xstart);
    Debug_PutF32(buffer, in->ystart);
    Debug_PutU32(buffer, Flag(in->persistent));
    Debug_PutF32(buffer, in->depth);
    Debug_PutU32(buffer, Flag(in->visible));
    Debug_PutS32(buffer, in->maskIndex);
    Debug_PutU32(buffer, Flag(in->solid));
    const InstanceBox& box = in->GetBoundingBox();
    // The box goes out as top, bottom, left, right, not in the more usual left, top, right, bottom
    // order.
    Debug_PutS32(buffer, box.top);
    Debug_PutS32(buffer, box.bottom);
    Debug_PutS32(buffer, box.left);
    Debug_PutS32(buffer, box.right);
    const CSprite* sprite = Sprite_Data(in->spriteIndex);
    if (sprite != nullptr) {
        // Size and origin are sent as scaled on screen, sign included: a width of 32 at scale 2
        // gives 64, at scale -1 it gives -32. Without a sprite four zeros take their place, so the
        // later fields keep their offsets.
        Debug_PutF32(buffer, static_cast<float>(sprite->width) * in->imageXScale);
        Debug_PutF32(buffer, static_cast<float>(sprite->height) * in->imageYScale);
        Debug_PutF32(buffer, static_cast<float>(sprite->xOrigin) * in->imageXScale);
        Debug_PutF32(buffer, static_cast<float>(sprite->yOrigin) * in->imageYScale);
    } else {
        for (int32_t i = 0; i < 4; ++i)
            Debug_PutF32(buffer, 0.0f);
    }
    // The physics items: u32 for flags, f32 for measures, in this order.
    static const struct {
        const char* name;
        // True sends the item as u32 0 or 1, false as f32. Both take four bytes, so the 18 items
        // fill 72 bytes in either case.
        bool word;
    } kPhysics[] = {
        {"phy_active", true},          {"phy_fixed_rotation", true},
        {"phy_angular_velocity", false}, {"phy_linear_velocity_x", false},
        {"phy_linear_velocity_y", false}, {"phy_speed_x", false},
        {"phy_speed_y", false},        {"phy_position_x", false},
        {"phy_position_y", false},     {"phy_rotation", false},
        {"phy_bullet", true},          {"phy_com_x", false},
        {"phy_com_y", false},          {"phy_dynamic", true},
        {"phy_kinematic", true},       {"phy_inertia", false},
        {"phy_mass", false},           {"phy_sleeping", true},
    };
    for (const auto& item : kPhysics) {
        // Without a physics body the getters are not run and each item is sent as zero, which
        // keeps the block the same length.
        const double real = in->physicsBody == nullptr ? 0.0 : BuiltinReal(in, item.name);
        if (item.word)
            Debug_PutU32(buffer, Flag(real != 0.0));
        else
            Debug_PutF32(buffer, static_cast<float>(real));
    }
    Debug_PutU32(buffer, static_cast<uint32_t>(in->Extra().timelineIndex));
    Debug_PutU32(buffer, Flag(in->timelineRunning));
    Debug_PutF32(buffer, in->Extra().timelineSpeed);
    Debug_PutF32(buffer, in->Extra().timelinePosition);
    Debug_PutU32(buffer, Flag(in->Extra().timelineLoop));
    // The instance's own variables close the block; this is its only part of varying length, and
    // it carries its own count.
    Debug_WriteSlots(buffer, in, true, kInstanceSlotBase, Variable_InstanceCount);
}

void Debug_WriteObject(IBuffer* buffer, QFObjectBase* object, bool asked) {
    const int32_t at = buffer->position;
    Debug_PutU32(buffer, 0);
    if (!asked || object == nullptr || object->properties == nullptr) return;
    uint32_t n = 0;
    VariableIterator it{nullptr, -1, 64, object->properties};
    for (RVariable* v = VariableIterator_Next(&it); v != nullptr; v = VariableIterator_Next(&it)) {
        // Unset properties are left out and not counted, which is why the count is patched
        // afterwards.
        if ((v->value.kind & KIND_MASK) == VALUE_UNSET) continue;
        const char* name = nullptr;
        // A key that is not a string leaves the name null, and the name is then sent as "<null>"
        // with its value still following.
        if ((v->key.kind & KIND_MASK) == VALUE_STRING && v->key.pRefString != nullptr)
            name = v->key.pRefString->text;
        Debug_WriteString(buffer, name);
        Debug_WriteValue(&v->value, buffer);
        ++n;
    }
    Debug_PatchU32(buffer, at, n);
}

// ---- Frame and call stack -----------------------------------------------------------------

void Debug_WriteCallStack(IBuffer* buffer, VMFrame* frame, bool asked) {
    if (!asked) {
        // The missing mark tells a call stack that was not asked for from one with no arguments,
        // which begins with 0.
        Debug_PutU32(buffer, kMissing);
        return;
    }
    Debug_PutU32(buffer, static_cast<uint32_t>(VM_ArgCount));
    for (int32_t i = 0; i < VM_ArgCount && VM_ArgValues != nullptr; ++i)
        Debug_WriteValue(&VM_ArgValues[i], buffer);
    const int32_t at = buffer->position;
    Debug_PutU32(buffer, 0);
    if (frame == nullptr || frame->stackBlock == nullptr) return;
    uint8_t* const blockEnd = frame->stackBlock + frame->stackSize;
    uint32_t n = 0;
    // The records form a chain inside the stack block, and links are stored as distances back from
    // the block's end: a recordPosition of 256 means blockEnd - 256, and a negative one ends the
    // chain. The walk is also limited by callDepth.
    const uint8_t* recordAt = frame->callRecord;
    for (int32_t depth = 0; depth < frame->callDepth && recordAt != nullptr; ++depth) {
        // A record must lie wholly inside the block before it is read. A link that leads outside
        // ends the list, and the patched count covers just the records written so far.
        if (recordAt < frame->stackBlock || recordAt + VM_CALL_RECORD_SIZE > blockEnd) break;
        VMCallRecord record;
        VM_LoadRecord(&record, recordAt);
        if (record.codeBuffer == nullptr) break;
        Debug_PutU64(buffer, reinterpret_cast<uintptr_t>(record.codeBuffer->data));
        Debug_PutU32(buffer, static_cast<uint32_t>(record.pc));
        Debug_PutU32(buffer, static_cast<uint32_t>(InstanceId(record.self)));
        Debug_PutU32(buffer, static_cast<uint32_t>(InstanceId(record.other)));
        Debug_PutU32(buffer, static_cast<uint32_t>(record.argCount));
        const uint8_t* args = blockEnd - record.argValuesPosition;
        // The arguments take 16 bytes each and must end within the block. Two arguments at
        // position 32 end exactly at blockEnd and pass; at position 16 they would run past it and
        // fail.
        const bool argsInside = record.argValuesPosition > 0 && args >= frame->stackBlock &&
                                args + 16 * static_cast<int64_t>(record.argCount) <= blockEnd;
        for (int32_t i = 0; i < record.argCount; ++i) {
            // Arguments that fail the check are sent as undefined, so the number of values still
            // matches the argCount already written.
            RValue value = RValue_Undefined();
            // This is a raw copy that takes no reference, so the value must not be released here;
            // the stack keeps owning it.
            if (argsInside) std::memcpy(static_cast<void*>(&value), args + 16 * i, sizeof(RValue));
            Debug_WriteValue(&value, buffer);
        }
        Debug_WriteSlots(buffer, record.locals, true, kLocalSlotBase, Variable_LocalSlots);
        ++n;
        recordAt = record.recordPosition < 0 ? nullptr : blockEnd - record.recordPosition;
    }
    Debug_PatchU32(buffer, at, n);
}

namespace {

// Ends the frame packet both with and without a running frame. Parts whose flag is off still write
// their empty count, so the sequence of parts does not depend on the flags.
void WriteTail(IBuffer* buffer, int32_t flags) {
    Debug_WriteGlobals(buffer, (flags & 0x08) != 0);
    if (VM_DebugFrameHooks.writeOutput != nullptr)
        VM_DebugFrameHooks.writeOutput(buffer);
    else
        Debug_WriteString(buffer, "");
    Debug_WriteDSCounts(buffer);
    Debug_WriteInstanceList(buffer, (flags & 0x01) != 0);
    Debug_WriteRenderState(buffer, (flags & 0x02) != 0);
    if (VM_DebugFrameHooks.writeGraphicsInfo != nullptr)
        VM_DebugFrameHooks.writeGraphicsInfo(buffer, (flags & 0x04) != 0);
    else
        Debug_PutU32(buffer, 0);
    if (VM_DebugFrameHooks.writePendingMessage != nullptr)
        VM_DebugFrameHooks.writePendingMessage(buffer);
    else
        Debug_WriteString(buffer, "");
}

} // namespace

void Debug_WriteFrame(IBuffer* buffer, int32_t flags) {
    VMFrame* frame = VM_CurrentFrame;
    if (frame != nullptr) {
        Debug_PutU64(buffer, reinterpret_cast<uintptr_t>(frame->codeBase));
        Debug_PutU32(buffer, static_cast<uint32_t>(frame->pc));
        Debug_PutU32(buffer, static_cast<uint32_t>(InstanceId(frame->self)));
        Debug_PutU32(buffer, static_cast<uint32_t>(InstanceId(frame->other)));
        Debug_WriteSlots(buffer, frame->locals, (flags & 0x10) != 0, kLocalSlotBase,
                         Variable_LocalSlots);
        // The flag word is 0 both when self was not asked for and when it is not an instance; only
        // after a 1 does an instance block follow.
        if ((flags & 0x20) != 0 && Object_IsInstance(frame->self)) {
            Debug_PutU32(buffer, 1);
            Debug_WriteInstance(buffer, frame->self);
        } else {
            Debug_PutU32(buffer, 0);
        }
        Debug_WriteCallStack(buffer, frame, (flags & 0x40) != 0);
    } else {
        // All ones stand in the place of the code address. The reader must then skip pc, self,
        // other, locals and call stack, and go straight on to the globals.
        Debug_PutU64(buffer, ~uint64_t{0});
    }
    WriteTail(buffer, flags);
}

// A reduced form of the frame's tail that looks only at flag bits 0x08 and 0x01; the table counts
// are sent regardless of the flags.
void Debug_WriteGameState(IBuffer* buffer, int32_t flags) {
    Debug_WriteGlobals(buffer, (flags & 0x08) != 0);
    Debug_WriteDSCounts(buffer);
    Debug_WriteInstanceList(buffer, (flags & 0x01) != 0);
}

// ---- Data-structure blocks ----------------------------------------------------------------

void Debug_WriteDSList(IBuffer* buffer, int32_t index, int32_t start) {
    const CDS_List* list = TableEntry(DS_GetListTable, index);
    WriteStructureWindow(buffer, list, start,
                         [&](int32_t i) { Debug_WriteValue(list->GetItem(i), buffer); });
}

// A stack is listed from its top.
void Debug_WriteDSStack(IBuffer* buffer, int32_t index, int32_t start) {
    const CDS_Stack* stack = TableEntry(DS_GetStackTable, index);
    WriteStructureWindow(buffer, stack, start, [&](int32_t i) {
        // Items() has the top of the stack at its end, so the index is mirrored: in a stack of 5,
        // item 0 is Items()[4] and item 4 is Items()[0].
        Debug_WriteValue(&stack->Items()[stack->Size() - 1 - i], buffer);
    });
}

void Debug_WriteDSQueue(IBuffer* buffer, int32_t index, int32_t start) {
    const CDS_Queue* queue = TableEntry(DS_GetQueueTable, index);
    WriteStructureWindow(buffer, queue, start, [&](int32_t i) {
        // Items are numbered from the head, not from the start of the slot array: with the head at
        // 3, item 2 is slot 5.
        Debug_WriteValue(&queue->Slots()[queue->HeadIndex() + i], buffer);
    });
}

void Debug_WriteDSPriority(IBuffer* buffer, int32_t index, int32_t start) {
    const CDS_Priority* queue = TableEntry(DS_GetPriorityTable, index);
    WriteStructureWindow(buffer, queue, start, [&](int32_t i) {
        // Each item is a value followed by its priority as a bare f64 without a kind word. Items
        // come in the order of the two parallel arrays, which is not sorted here.
        Debug_WriteValue(&queue->Values()[i], buffer);
        Debug_PutF64(buffer, queue->Priorities()[i].val);
    });
}

void GetDSMap(IBuffer* buffer, int32_t index, int32_t start) {
    const CDS_Map* map = TableEntry(DS_GetMapTable, index);
    if (map == nullptr) {
        Debug_PutU32(buffer, kMissing);
        return;
    }
    int32_t first = 0;
    const int32_t size = map->Size();
    const int32_t count = WriteWindow(buffer, size, start, &first);
    // The map is reached only by walking it node by node, so a window at start 100 first steps
    // over 100 nodes. Entry numbers are places in this walk and stay meaningful only while the map
    // is unchanged.
    const CDS_MapNode* node = map->First();
    for (int32_t i = 0; i < first && node != nullptr; ++i)
        node = map->Next(node);
    for (int32_t i = 0; i < count; ++i) {
        if (node == nullptr) {
            Console_Main->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, first,
                                 count);
            continue;
        }
        Debug_WriteValue(&node->entry.key, buffer);
        Debug_WriteValue(&node->entry.value, buffer);
        node = map->Next(node);
    }
}

void Debug_WriteDSGrid(IBuffer* buffer, int32_t index, int32_t start) {
    const CDS_Grid* grid = TableEntry(DS_GetGridTable, index);
    if (grid == nullptr) {
        Debug_PutU32(buffer, kMissing);
        return;
    }
    const int32_t width = grid->Width();
    const int32_t height = grid->Height();
    int32_t first = 0;
    int32_t columns = 0;
    // Here start names a column, not an item. A negative start sends the whole grid up to 400
    // cells, so 20 by 20 goes out and 21 by 20 gives 0 columns. The product is taken in 64 bits
    // because 65536 by 65536 would wrap in 32.
    if (start < 0)
        columns = static_cast<int64_t>(width) * height <= kWindowCells ? width : 0;
    else if (start < width)
        first = start, columns = 1;
    Debug_PutU32(buffer, static_cast<uint32_t>(width));
    Debug_PutU32(buffer, static_cast<uint32_t>(height));
    Debug_PutU32(buffer, static_cast<uint32_t>(columns));
    // Cells go out column by column, each from row 0 down, so the reader gets y changing fastest.
    for (int32_t x = first; x < first + columns; ++x)
        for (int32_t y = 0; y < height; ++y)
            Debug_WriteValue(grid->Cell(x, y), buffer);
}

// ---- Edits ----------------------------------------------------------------------------------

bool Debug_SetDSListItem(int32_t index, int32_t item, const RValue* value) {
    const CDS_List* list = TableEntry(DS_GetListTable, index);
    // All checks come before the write, so a refusal leaves the list untouched. The item number
    // counts from the start of the list, not of a window: the third item of a window at 50 is 52.
    if (list == nullptr || value == nullptr || item < 0 || item >= list->Size()) return false;
    SetItem(list->GetItem(item), value);
    return true;
}

bool Debug_SetDSStackItem(int32_t index, int32_t depth, const RValue* value) {
    const CDS_Stack* stack = TableEntry(DS_GetStackTable, index);
    if (stack == nullptr || value == nullptr || depth < 0 || depth >= stack->Size()) return false;
    // Mirrored like Debug_WriteDSStack, so depth 0 is the top and the number shown by the debugger
    // edits that same item.
    SetItem(&stack->Items()[stack->Size() - 1 - depth], value);
    return true;
}

bool Debug_SetDSQueueItem(int32_t index, int32_t position, const RValue* value) {
    const CDS_Queue* queue = TableEntry(DS_GetQueueTable, index);
    if (queue == nullptr || value == nullptr || position < 0 || position >= queue->Size())
        return false;
    // Uses the numbering of Debug_WriteDSQueue, where position 0 is the head.
    SetItem(&queue->Slots()[queue->HeadIndex() + position], value);
    return true;
}

bool Debug_SetDSPriorityItem(int32_t index, int32_t item, const RValue* value) {
    const CDS_Priority* queue = TableEntry(DS_GetPriorityTable, index);
    if (queue == nullptr || value == nullptr || item < 0 || item >= queue->Size()) return false;
    // Only the value is replaced; its entry in Priorities() stays as it was.
    SetItem(&queue->Values()[item], value);
    return true;
}

bool Debug_SetDSMapValue(int32_t index, int32_t entry, const RValue* value) {
    const CDS_Map* map = TableEntry(DS_GetMapTable, index);
    if (map == nullptr || value == nullptr || entry < 0 || entry >= map->Size()) return false;
    // Takes the same walk as GetDSMap, so an entry number from that listing finds the same node if
    // the map has not changed since.
    CDS_MapNode* node = map->First();
    for (int32_t i = 0; i < entry && node != nullptr; ++i)
        node = map->Next(node);
    if (node == nullptr) return false;
    // The key is left alone, so the node keeps its place in the map.
    SetItem(&node->entry.value, value);
    return true;
}

bool Debug_SetDSGridCell(int32_t index, int32_t column, int32_t row, const RValue* value) {
    const CDS_Grid* grid = TableEntry(DS_GetGridTable, index);
    // Contains checks both coordinates before Cell is asked for the address to write to.
    if (grid == nullptr || value == nullptr || !grid->Contains(column, row)) return false;
    SetItem(grid->Cell(column, row), value);
    return true;
}
