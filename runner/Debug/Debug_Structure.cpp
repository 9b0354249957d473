// The game-structure packet the debugger asks for with command 2: every code block with
// its byte code, the objects and their events, the scripts, the names of built-in
// functions and variables, globals and instance variables, the string table, the rooms with
// their creation code and that of their placed instances, and the timelines.
//
// Code that is native (no byte code) is sent as an empty blob at address 0.
#include "Debug/Debug_Remote.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Variable.h"
#include "Code/VM_Debug.h"
#include "Code/VM_Exec.h"
#include "Object/Object_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Runner/Runner_GameData.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "Timeline/Timeline_Class.h"
#include "Timeline/Timeline_Main.h"

namespace {

// The same bits as -1 cast to u32. WriteScripts and WriteRooms send it in place of a code index,
// and then no address follows, so a reader must test for it before taking the next eight bytes.
constexpr uint32_t kNoCode = 0xFFFFFFFFu;
// WriteObjects sends this many event tables per object without putting the number in the packet,
// so the debugger has to assume the same value; it must also not exceed the length of eventTables.
constexpr int32_t kEventTypesSent = 11;
constexpr uint32_t kPlatformCode = 6; // this runner's platform (os_linux), as the profiler says

// Gives 0 for a missing block, for native code and for an empty byte-code buffer, which are the
// cases WriteCode sends as a blob of length 0. The result is 64 bits wide whatever the pointer
// size, so the packet layout stays the same.
uint64_t ByteCodeAddress(const CCode* code) {
    if (code == nullptr || code->byteCode == nullptr || code->byteCode->length <= 0) return 0;
    return reinterpret_cast<uintptr_t>(code->byteCode->data);
}

// u32 n, n bytes, then zeros up to a multiple of 4.
void WriteBlob(IBuffer* buffer, const uint8_t* bytes, int32_t n) {
    // Settled before the length is written, so the length can't announce bytes that don't follow.
    if (bytes == nullptr || n < 0) n = 0;
    Debug_PutU32(buffer, static_cast<uint32_t>(n));
    if (n > 0) buffer->WriteBytes(bytes, 1, n);
    static const uint8_t kZeros[4] = {};
    // The padding is not counted in n, so a reader has to round up itself: n = 5 gives 5 & 3 = 1
    // and three zeros, while n = 8 gives none.
    if ((n & 3) != 0) buffer->WriteBytes(kZeros, 1, 4 - (n & 3));
}

// Packs the first character into the highest byte, so "CODE" becomes 0x434F4445. The array
// reference accepts exactly four characters plus the terminator; a tag of another length does not
// compile. The casts through uint8_t keep a character above 127 from sign-extending into its
// neighbours.
void WriteTag(IBuffer* buffer, const char (&tag)[5]) {
    Debug_PutU32(buffer, static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) << 24 |
                             static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 16 |
                             static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 8 |
                             static_cast<uint32_t>(static_cast<uint8_t>(tag[3])));
}

void WriteCode(IBuffer* buffer) {
    // The count goes out before the walk, so it has to equal the number of blocks reachable from
    // the list head; otherwise the debugger loses its place in the rest of the packet.
    Debug_PutU32(buffer, static_cast<uint32_t>(Code_ListCount()));
    for (const CCode* code = Code_ListHead(); code != nullptr; code = code->next) {
        Debug_PutU32(buffer, static_cast<uint32_t>(code->index));
        Debug_WriteString(buffer, code->name);
        const VMBuffer* bytes = code->byteCode;
        WriteBlob(buffer, bytes != nullptr ? bytes->data : nullptr,
                  bytes != nullptr ? bytes->length : 0);
    }
}

void WriteObjects(IBuffer* buffer) {
    // Object indices can have gaps, so the number of entries is known once the loop ends. A zero
    // holds the place at this offset and is patched with n afterwards.
    const int32_t at = buffer->position;
    Debug_PutU32(buffer, 0);
    uint32_t n = 0;
    for (int32_t index = 0; index < Object_Count; ++index) {
        const CObject* object = Object_Find(index);
        if (object == nullptr) continue;
        Debug_PutU32(buffer, static_cast<uint32_t>(object->index));
        Debug_PutU32(buffer, object->flags & (kObjectSolid | kObjectVisible | kObjectPersistent));
        Debug_PutU32(buffer, static_cast<uint32_t>(object->spriteIndex));
        Debug_PutU32(buffer, static_cast<uint32_t>(object->maskIndex));
        Debug_PutU32(buffer, static_cast<uint32_t>(object->depth));
        Debug_PutU32(buffer, static_cast<uint32_t>(object->parentIndex));
        Debug_WriteString(buffer, object->name);
        for (int32_t type = 0; type < kEventTypesSent; ++type) {
            const CObject::EventTable& table = object->eventTables[type];
            // Event slots may be empty, so they are counted first and written in a second pass.
            // Both loops must skip by the same test. With slots 0 and 3 filled, present is 2 and
            // the entries carry the slot numbers 0 and 3.
            uint32_t present = 0;
            for (int32_t s = 0; s < table.count && table.events != nullptr; ++s)
                if (table.events[s] != nullptr) ++present;
            Debug_PutU32(buffer, present);
            for (int32_t s = 0; s < table.count && table.events != nullptr; ++s) {
                const CEvent* event = table.events[s];
                if (event == nullptr) continue;
                Debug_PutU32(buffer, static_cast<uint32_t>(s));
                // An event without code sends -1 here and still sends its address, as 0, unlike
                // the entries of WriteScripts, which leave the address out.
                Debug_PutU32(buffer,
                             static_cast<uint32_t>(event->code != nullptr ? event->code->index : -1));
                Debug_PutU64(buffer, ByteCodeAddress(event->code));
                Debug_WriteString(buffer, event->code != nullptr ? event->code->name : event->name);
            }
        }
        ++n;
    }
    Debug_PatchU32(buffer, at, n);
}

void WriteScripts(IBuffer* buffer) {
    const int count = Script_Count();
    Debug_PutU32(buffer, static_cast<uint32_t>(count));
    // A null script still gets an entry, so the position in the list remains the script index.
    for (int i = 0; i < count; ++i) {
        const CScript* script = Script_Data(i);
        const CCode* code = script != nullptr ? script->code : nullptr;
        if (code == nullptr) {
            Debug_PutU32(buffer, kNoCode);
        } else {
            Debug_PutU32(buffer, static_cast<uint32_t>(code->index));
            Debug_PutU64(buffer, ByteCodeAddress(code));
        }
        Debug_WriteString(buffer, script != nullptr ? script->name : nullptr);
    }
}

void WriteNames(IBuffer* buffer) {
    const int functions = Function_Count();
    Debug_PutU32(buffer, static_cast<uint32_t>(functions));
    for (int i = 0; i < functions; ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = 0;
        bool flag = false;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        Debug_WriteString(buffer, name);
    }
    int32_t named = 0;
    // The count precedes the names, so the table is measured first, up to its first null name or
    // its full size.
    while (named < BuiltinVariable_Count && BuiltinVariableTable[named].name != nullptr)
        ++named;
    Debug_PutU32(buffer, static_cast<uint32_t>(named));
    for (int32_t i = 0; i < named; ++i)
        Debug_WriteString(buffer, BuiltinVariableTable[i].name);
    Debug_PutU32(buffer, static_cast<uint32_t>(Variable_GlobalCount));
    for (int32_t j = 0; j < Variable_GlobalCount; ++j) {
        // Globals are sent with a plain index although the name lookup takes 100000 + j; instance
        // variables below are sent with the offset included. For j = 2 the debugger receives 2 for
        // a global and 100002 for an instance variable.
        Debug_PutS32(buffer, j);
        Debug_WriteString(buffer,
                          Code_Variable_GetSlotName(nullptr, VARIABLE_SCOPE_GLOBAL, 100000 + j));
    }
    Debug_PutU32(buffer, static_cast<uint32_t>(Variable_InstanceCount));
    for (int32_t j = 0; j < Variable_InstanceCount; ++j) {
        Debug_PutS32(buffer, 100000 + j);
        Debug_WriteString(buffer,
                          Code_Variable_GetSlotName(nullptr, VARIABLE_SCOPE_INSTANCE, 100000 + j));
    }
    Debug_PutU32(buffer, 0); // no list of local names is kept
    Debug_PutU64(buffer, reinterpret_cast<uintptr_t>(VM_StringTable));
    Debug_PutU32(buffer, static_cast<uint32_t>(VM_StringCount));
    for (int32_t i = 0; i < VM_StringCount; ++i) {
        const char* text = VM_StringText(i);
        // An empty text is sent the same way as a missing one, and the entry is kept so that
        // positions still match string indices.
        Debug_WriteString(buffer, text != nullptr && *text != '\0' ? text : nullptr);
    }
}

void WriteRooms(IBuffer* buffer) {
    const int32_t rooms = Room_Number();
    Debug_PutU32(buffer, static_cast<uint32_t>(rooms < 0 ? 0 : rooms));
    for (int32_t r = 0; r < rooms; ++r) {
        const CRoom* room = Room_Data(r);
        Debug_WriteString(buffer, room != nullptr ? room->name : nullptr);
        const CCode* creation = room != nullptr ? room->creationCode : nullptr;
        if (creation != nullptr) {
            Debug_PutU32(buffer, static_cast<uint32_t>(creation->index));
            Debug_PutU64(buffer, ByteCodeAddress(creation));
        } else {
            Debug_PutU32(buffer, kNoCode);
        }
        const int32_t at = buffer->position;
        Debug_PutU32(buffer, 0);
        uint32_t n = 0;
        // The conditional mixes an existing object with a temporary, so its result is a copy even
        // when the room exists. Binding it to a const reference keeps that copy alive until the
        // end of this pass.
        const RoomInstanceDefs& defs = room != nullptr ? room->instanceDefs : RoomInstanceDefs{};
        for (uint32_t i = 0; i < defs.count && defs.items != nullptr; ++i) {
            const RoomInstanceDef* def = defs.items[i];
            // Skipped definitions and those without a code block are left out of n, which is why
            // the count is patched in after the loop.
            if (def == nullptr || def->id < 0) continue;
            const CCode* code = Code_GetBlock(def->code);
            if (code == nullptr || code->index == -1) continue;
            Debug_PutU32(buffer, static_cast<uint32_t>(code->index));
            Debug_PutU64(buffer, ByteCodeAddress(code));
            // This runner reads no instance-name table from a debug file.
            Debug_WriteString(buffer, nullptr);
            Debug_PutU32(buffer, static_cast<uint32_t>(def->id));
            ++n;
        }
        Debug_PatchU32(buffer, at, n);
    }
}

void WriteTimelines(IBuffer* buffer) {
    const int32_t count = TimeLine_GetCount();
    Debug_PutU32(buffer, static_cast<uint32_t>(count < 0 ? 0 : count));
    for (int32_t t = 0; t < count; ++t) {
        const CTimeLine* timeline = TimeLine_Data(t);
        Debug_WriteString(buffer, TimeLine_Exists(t) ? TimeLine_GetName(t) : nullptr);
        // Zero moments for a null timeline also keeps the loop below from dereferencing it.
        const int32_t moments = timeline != nullptr ? timeline->GetCount() : 0;
        Debug_PutU32(buffer, static_cast<uint32_t>(moments));
        for (int32_t m = 0; m < moments; ++m) {
            // The value is either 0, a script entry or a CEvent pointer. TimeLine_EntryIsScript
            // has to be asked before the cast, since a script entry is not an address that can be
            // read.
            const uintptr_t action = timeline->GetEvent(m);
            const CCode* code = nullptr;
            if (action != 0 && !TimeLine_EntryIsScript(action))
                code = reinterpret_cast<const CEvent*>(action)->code;
            else if (action != 0) {
                const CScript* script = Script_Data(TimeLine_EntryScript(action));
                code = script != nullptr ? script->code : nullptr;
            }
            Debug_PutU32(buffer, static_cast<uint32_t>(timeline->GetTime(m)));
            Debug_PutU32(buffer, static_cast<uint32_t>(code != nullptr ? code->index : -1));
            Debug_PutU64(buffer, ByteCodeAddress(code));
        }
    }
}

} // namespace

// Rewinds and builds the packet in one pass: magic, length, command, then the tagged sections. The
// sections carry no byte length, so a reader can't skip one, and a change to a helper's fields or
// to the order here must be matched in the debugger.
void Debug_WriteGameStructure(IBuffer* buffer) {
    buffer->Seek(0, 0);
    Debug_PutU32(buffer, kDebugMagic);
    Debug_PutU32(buffer, 0);
    Debug_PutU32(buffer, 2);
    WriteTag(buffer, "VER_");
    Debug_PutU32(buffer, 4);
    Debug_PutU32(buffer, kPlatformCode);
    WriteTag(buffer, "CODE");
    WriteCode(buffer);
    WriteTag(buffer, "OBJ_");
    WriteObjects(buffer);
    WriteTag(buffer, "SCRT");
    WriteScripts(buffer);
    WriteTag(buffer, "FUNC");
    WriteNames(buffer);
    WriteTag(buffer, "CCOD");
    WriteRooms(buffer);
    WriteTag(buffer, "TMLN");
    WriteTimelines(buffer);
    // Must come last, when the position is the end of the packet. Offset 4 is the zero written
    // after the magic, and the total includes the 12 header bytes: 100 bytes of sections give 112.
    Debug_PatchU32(buffer, 4, static_cast<uint32_t>(buffer->position));
}
