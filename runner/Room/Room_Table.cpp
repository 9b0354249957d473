#include "Room/Room_Table.h"

#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"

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
    int32_t count = list->count;
    if (index < 0) index = 0;
    if (index > count) index = count;
    RoomArray_SetLength(list, count + 1);
    std::memmove(&list->items[index + 1], &list->items[index],
                 sizeof(CRoom*) * static_cast<size_t>(count - index));
    list->items[index] = room;
}

void RoomOrder_SetLength(int32_t count) {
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
