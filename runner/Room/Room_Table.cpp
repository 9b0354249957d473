/*
 * Keeps the room resources in parallel lists, one of room pointers and one of names, sharing an
 * index, with a separate array of room indices for play order. Queries go through bounds-checked
 * accessors, so a bad index or an empty slot gives null, -1 or a placeholder text. Rooms made at
 * run time first take a name slot and then the table slot of the same number, so both lists must
 * have equal length beforehand. The list helpers own what they hold: shortening a list deletes its
 * rooms or frees its texts. A replaced room is handed to the code runner for release, because code
 * may still be running in it.
 */
#include "Room/Room_Table.h"

#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Base/Common.h"
#include "Code/Code_Main.h"
#include "Run/Run_Main.h"

#include <cstdio>
#include <cstring>

RoomList Room_Table;
PointerList Room_Names;
RoomList RoomArray;
int32_t* Room_Order = nullptr;
int32_t Room_OrderCount = 0;
int32_t Room_InstanceIdCounter = 0;
int32_t Room_TileIdCounter = 0;

int32_t GUI_Width = -1;
int32_t GUI_Height = -1;
bool GUI_Maximise = false;
float GUI_OffsetX = kGUIOffsetUnset;
float GUI_OffsetY = kGUIOffsetUnset;
float GUI_ScaleX = 1.0f;
float GUI_ScaleY = 1.0f;
bool GUI_Drawing = false;
float Room_ScaleX = 1.0f;
float Room_ScaleY = 1.0f;

void Room_ResetGlobals() {
    // Overwrites the lists without freeing them, so anything they still own must be released
    // first. RoomArray and the two id counters keep their values.
    Room_Table = RoomList{};
    Room_Names = PointerList{};
    Room_Order = nullptr;
    Room_OrderCount = 0;
    Room_ScaleX = 1.0f;
    Room_ScaleY = 1.0f;
    GUI_Width = -1;
    GUI_Height = -1;
    GUI_Maximise = false;
    GUI_OffsetX = kGUIOffsetUnset;
    GUI_OffsetY = kGUIOffsetUnset;
    GUI_ScaleX = 1.0f;
    GUI_ScaleY = 1.0f;
    GUI_Drawing = false;
}

void Room_SetLastInstanceId(int32_t id) {
    Room_InstanceIdCounter = id;
}
void Room_SetLastTileId(int32_t id) {
    Room_TileIdCounter = id;
}
bool Room_Prepare() {
    return true;
}

void RoomArray_SetLength(RoomList* list, int32_t length) {
    if (length < 0) length = 0;
    // A shrink to a nonzero length keeps the block and lowers only the count, so the deleted slots
    // are nulled to leave no stale pointers in it.
    for (int32_t i = length; i < list->count; ++i) {
        delete list->items[i];
        list->items[i] = nullptr;
    }
    if (length == 0) {
        MemoryManager::Free(list->items);
        list->items = nullptr;
    } else if (length > list->count) {
        // ReAlloc zero-fills the new slots.
        list->items = static_cast<CRoom**>(MemoryManager::ReAlloc(
            list->items, sizeof(CRoom*) * static_cast<size_t>(length), __FILE__, __LINE__));
    }
    list->count = length;
}

void RoomOrder_Insert(RoomList* list, int32_t index, CRoom* room) {
    // The count before growth is kept because the move below needs the number of old entries. With
    // 5 rooms and index 2, entries 2 to 4 move to 3 to 5 and the new room takes slot 2; at index 5
    // nothing moves.
    int32_t count = list->count;
    if (index < 0) index = 0;
    if (index > count) index = count;
    RoomArray_SetLength(list, count + 1);
    std::memmove(&list->items[index + 1], &list->items[index],
                 sizeof(CRoom*) * static_cast<size_t>(count - index));
    list->items[index] = room;
}

void RoomOrder_SetLength(int32_t count) {
    // The old order is dropped, not carried over. The new entries are 0, which is itself a valid
    // room index, so the caller has to fill them all.
    MemoryManager::Free(Room_Order);
    Room_Order = nullptr;
    Room_OrderCount = count > 0 ? count : 0;
    if (Room_OrderCount > 0)
        Room_Order = static_cast<int32_t*>(MemoryManager::Alloc(
            sizeof(int32_t) * static_cast<size_t>(Room_OrderCount), __FILE__, __LINE__, true));
}

int32_t PointerList_Count(const PointerList* list) {
    return list->count;
}

void* PointerList_At(const PointerList* list, int32_t index) {
    if (index < 0 || index >= list->count || list->items == nullptr) return nullptr;
    return list->items[index];
}

void PointerList_SetTextLength(PointerList* list, int32_t length) {
    if (length < 0) length = 0;
    // Entries are freed through MemoryManager, so each text put in the list must come from its
    // allocator.
    for (int32_t i = length; i < list->count; ++i)
        MemoryManager::Free(list->items[i]);
    if (length == 0) {
        MemoryManager::Free(list->items);
        list->items = nullptr;
    } else if (length > list->count) {
        list->items = static_cast<void**>(MemoryManager::ReAlloc(
            list->items, sizeof(void*) * static_cast<size_t>(length), __FILE__, __LINE__));
    }
    list->count = length;
}

int32_t Room_Number() {
    return Room_Table.count;
}

CRoom* Room_Data(int32_t index) {
    if (index < 0 || index >= Room_Table.count || Room_Table.items == nullptr) return nullptr;
    return Room_Table.items[index];
}

bool Room_Exists(int32_t index) {
    return Room_Data(index) != nullptr;
}

const char* Room_GetName(int32_t index) {
    if (!Room_Exists(index)) return "<undefined>";
    const char* name = static_cast<const char*>(PointerList_At(&Room_Names, index));
    return name != nullptr ? name : "";
}

int32_t Room_FindByName(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < Room_Table.count; ++i) {
        const char* slot = static_cast<const char*>(PointerList_At(&Room_Names, i));
        // An empty slot can still have a name in the list; the existence test keeps it from
        // matching.
        if (Room_Exists(i) && slot != nullptr && std::strcmp(slot, name) == 0) return i;
    }
    return -1;
}

int32_t Room_First() {
    return Room_OrderCount > 0 ? Room_Order[0] : -1;
}

int32_t Room_Last() {
    return Room_OrderCount > 0 ? Room_Order[Room_OrderCount - 1] : -1;
}

int32_t Room_Previous(int32_t index) {
    if (Room_OrderCount < 2) return -1;
    // Starts at 1 because the first entry has no predecessor. In an order of 4, 7, 4, 9, room 4 is
    // matched at position 2 and gives 7.
    for (int32_t position = 1; position < Room_OrderCount; ++position)
        if (Room_Order[position] == index) return Room_Order[position - 1];
    return -1;
}

int32_t Room_Next(int32_t index) {
    if (Room_OrderCount < 2) return -1;
    // Scans from the back, so a room listed twice is matched at its last place that has a
    // successor: in 4, 7, 4, 9, room 4 gives 9.
    for (int32_t position = Room_OrderCount - 2; position >= 0; --position)
        if (Room_Order[position] == index) return Room_Order[position + 1];
    return -1;
}

namespace {

// The next index of a room made at run time (the count of the name list), with its name
// "__newroom%d" inserted there.
int32_t NewRoomSlot(char** nameOut) {
    // The index comes from the name list, while the room is later inserted in the table, where an
    // index past the end is clamped. Only equal lengths make the returned index the room's real
    // slot.
    int32_t index = Room_Names.count;
    char name[32];
    std::snprintf(name, sizeof(name), "__newroom%d", index);
    PointerList_SetTextLength(&Room_Names, index + 1);
    Room_Names.items[index] = String_Duplicate(name);
    *nameOut = static_cast<char*>(Room_Names.items[index]);
    return index;
}

constexpr int32_t kNewRoomSpeed = 30;

} // namespace

int32_t Room_Add() {
    char* name = nullptr;
    int32_t index = NewRoomSlot(&name);
    auto* room = new CRoom;
    room->entry = static_cast<uint8_t*>(
        MemoryManager::Alloc(kRoomEntrySizeLayers, __FILE__, __LINE__, true));
    room->ownsEntry = true;
    // Copies the speed as raw bytes into offsets 16 to 19 of the entry; the rest of it stays zero.
    std::memcpy(room->entry + 16, &kNewRoomSpeed, sizeof(kNewRoomSpeed));
    room->tileDefs.owned = true;
    room->SetName(name);
    RoomOrder_Insert(&Room_Table, index, room);
    return index;
}

int32_t Room_Duplicate(int32_t index) {
    // Looked up before a name slot is taken, so a failed call adds nothing. The pointer survives
    // the insert below, which may move the array of pointers but not the rooms themselves.
    const CRoom* source = Room_Data(index);
    if (source == nullptr) return -1;
    char* name = nullptr;
    int32_t added = NewRoomSlot(&name);
    auto* room = new CRoom;
    room->added = true;
    room->SetName(name);
    RoomOrder_Insert(&Room_Table, added, room);
    room->Assign(source, false);
    return added;
}

namespace {

// Matches the void pointer callback that the deferred release takes; the cast back to CRoom lets
// delete run the destructor.
void FreeReplacedRoom(void* room) {
    delete static_cast<CRoom*>(room);
}

} // namespace

bool Room_Assign(int32_t index, int32_t source) {
    if (!Room_Exists(index) || !Room_Exists(source)) return false;
    // Held here because the slot is overwritten below, and the old room is still needed for its
    // name and its release. The name list is untouched, so the slot keeps its name.
    CRoom* old = Room_Table.items[index];
    auto* room = new CRoom;
    room->SetName(old->name);
    Room_Table.items[index] = room;
    // Assigning a room to itself leaves an empty reset room, as the slot's new room is then
    // the source.
    room->Assign(index == source ? nullptr : Room_Table.items[source], true);
    // The room replaced may be in use: its creation code running (the run holds the code),
    // an instance that an earlier assignment made in it running its event in a stage that
    // walks the others. Its instances leave the game now; the room goes once no code runs.
    old->WithdrawInstances();
    Code_ReleaseWhenIdle(FreeReplacedRoom, old);
    return true;
}

void Room_FreeAll() {
    Code_ReleaseDeferred(); // rooms replaced by room_assign
    // Cleared before the table is emptied, so that it never points to a deleted room. The code
    // blocks go last, after the rooms whose definitions name them.
    Run_Room = nullptr;
    RoomArray_SetLength(&Room_Table, 0);
    PointerList_SetTextLength(&Room_Names, 0);
    RoomOrder_SetLength(0);
    Code_FreeBlocks(); // the creation code that the instance definitions named
    Run_FrameCounter = 0;
}
