// Room tables and the load-time room defaults: the room table, the room names and the
// room order, the last instance and tile ids from the game header, the GUI display
// settings, and small counted-list helpers that the loader and the room built-ins use.
#pragma once

#include <cstdint>

class CRoom;

// A counted list of rooms: room pointers by index (null for a free slot).
struct RoomList {
    int32_t count = 0;
    CRoom** items = nullptr;
};
// A counted list of pointers (room names, sound names).
struct PointerList {
    int32_t count = 0;
    void** items = nullptr;
};

// Room resources by index, their names, and the running rooms kept in memory.
extern RoomList Room_Table;
extern PointerList Room_Names;
extern RoomList RoomArray;
// The room order: room indices in play order.
extern int32_t* Room_Order;
extern int32_t Room_OrderCount;

// The running instance and tile id counters, started from the header's last ids.
extern int32_t Room_InstanceIdCounter;
extern int32_t Room_TileIdCounter;

// GUI display settings (display_set_gui_size / display_set_gui_maximise).
extern int32_t GUI_Width;  // -1: follow the window
extern int32_t GUI_Height; // -1: follow the window
extern bool GUI_Maximise;
extern float GUI_OffsetX; // 2147483648.0 (2^31): not set
extern float GUI_OffsetY;
extern float GUI_ScaleX;
extern float GUI_ScaleY;
extern bool GUI_Drawing; // set by room drawing while it draws the GUI events
// Scale factors that room drawing recomputes from the views.
extern float Room_ScaleX;
extern float Room_ScaleY;

constexpr float kGUIOffsetUnset = 2147483648.0f;

// Before the chunks are read: the room table, names and order become count 0 with no
// storage (nothing is freed); scales 1, GUI size -1, no maximise, offsets unset, GUI scales
// 1, GUI drawing off.
void Room_ResetGlobals();
void Room_SetLastInstanceId(int32_t id);
void Room_SetLastTileId(int32_t id);
// Nothing to prepare: true.
bool Room_Prepare();
// New length of a room list: rooms beyond it are deleted, new slots are null.
void RoomArray_SetLength(RoomList* list, int32_t length);
// Grows the list by one, moves the entries from `index` on up one place, stores `room`.
void RoomOrder_Insert(RoomList* list, int32_t index, CRoom* room);
// New length of the room order (entries zeroed); 0 frees it.
void RoomOrder_SetLength(int32_t count);
int32_t PointerList_Count(const PointerList* list);
// The entry at `index`; null outside 0 to count - 1.
void* PointerList_At(const PointerList* list, int32_t index);
// New length of a pointer list of tracked texts: texts beyond it are freed.
void PointerList_SetTextLength(PointerList* list, int32_t length);

// ---- The room list, the names and the order ------------------------------------------

// The ROOM chunk reader: the room list and the name list are sized to the entry count and
// slot i receives room i (null for an entry offset of 0) and a copy of its name. False when
// an entry or one of its lists lies outside the game data.
bool Room_Load(uint8_t* data, uint32_t length, uint8_t* base);
// The number of room slots.
int32_t Room_Number();
CRoom* Room_Data(int32_t index); // null when out of range or empty
bool Room_Exists(int32_t index);
// The room's name, "<undefined>" when the room does not exist.
const char* Room_GetName(int32_t index);
// The first existing room whose name equals `name` byte for byte, else -1.
int32_t Room_FindByName(const char* name);
// The first and last entries of the room order; -1 when it is empty.
int32_t Room_First();
int32_t Room_Last();
// The room before (after) `index` in the room order: -1 with fewer than two entries, for
// the first (last) room and for a room not in the order.
int32_t Room_Previous(int32_t index);
int32_t Room_Next(int32_t index);
// room_add: a new room "__newroom%d" (its index) with an empty entry of speed 30, not in
// the room order; returns its index.
int32_t Room_Add();
// room_duplicate: a new room, named as room_add names it, that owns copies of the room's
// definitions; -1 when the room does not exist.
int32_t Room_Duplicate(int32_t index);
// room_assign: slot `index` gets a new room made from room `source` with its instances
// (the old room is released); false unless both rooms exist.
bool Room_Assign(int32_t index, int32_t source);
// At restart and shutdown: no current room, every room resource freed, the room list,
// names and order released, the creation-code blocks of the definitions deleted; the step
// counter becomes 0.
void Room_FreeAll();
