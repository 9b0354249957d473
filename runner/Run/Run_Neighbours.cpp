// The least forms of the neighbouring services declared in Run_Neighbours.h. Each is
// replaced by its owning module's routine when the modules are joined.
#include "Run/Run_Neighbours.h"

#include "Buffer/Buffer.h"
#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "Runner/Runner_GameData.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kRoomSlots = 8; // backgrounds and views of a room

// One instance definition of a room resource (RoomInstanceDef).
struct InstanceDef {
    int32_t x, y, object, id;
    CCode* creationCode;
    float xscale, yscale;
    uint32_t colour; // blend in the low 24 bits, alpha 0..255 in the top byte
    float angle;
};

struct Background {
    bool present = false;
    float x = 0, y = 0, hspeed = 0, vspeed = 0;
};

// What a room resource or running room holds beyond the least CRoom record.
struct RoomExtra {
    CCode* creationCode = nullptr; // a code block of the block table (not owned)
    bool viewsEnabled = false;
    RoomViewRect views[kRoomSlots] = {};
    Background backgrounds[kRoomSlots];
    std::vector<InstanceDef> defs; // resources only
    std::vector<int32_t> creationList;
};

std::unordered_map<const CRoom*, RoomExtra>& Extras() {
    static std::unordered_map<const CRoom*, RoomExtra> extras;
    return extras;
}

RoomExtra* FindExtra(const CRoom* room) {
    auto it = Extras().find(room);
    return it == Extras().end() ? nullptr : &it->second;
}

// The entries of a list at `offset` in the game data (count, then entry offsets), each
// `size` bytes; empty when the list or an entry does not lie inside the data.
std::vector<const uint8_t*> ReadEntries(uint32_t offset, uint32_t size) {
    std::vector<const uint8_t*> entries;
    const uint8_t* head = offset != 0 ? GameData_At(offset, 4) : nullptr;
    if (head == nullptr) return entries;
    uint32_t count = GameData_U32(head);
    const uint8_t* table = GameData_At(offset + 4, count * 4);
    if (table == nullptr || count > GameData_Size / 4) return entries;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = GameData_At(GameData_U32(table + 4 * i), size);
        if (entry == nullptr) return {};
        entries.push_back(entry);
    }
    return entries;
}

CRoom* LoadRoom(const uint8_t* e) {
    auto* room = new CRoom();
    RoomExtra& extra = Extras()[room];
    extra = RoomExtra{};
    room->caption = String_Duplicate(GameData_Text(GameData_U32(e + 4)));
    room->width = GameData_S32(e + 8);
    room->height = GameData_S32(e + 12);
    room->speed = GameData_S32(e + 16);
    room->persistent = GameData_S32(e + 20) != 0;
    int32_t code = GameData_S32(e + 32);
    if (code >= 0) extra.creationCode = Code_GetBlock(Code_AddBlock(code, false));
    extra.viewsEnabled = (GameData_U32(e + 36) & 1) != 0;

    std::vector<const uint8_t*> list = ReadEntries(GameData_U32(e + 40), 40);
    for (size_t k = 0; k < list.size() && k < kRoomSlots; ++k) {
        const uint8_t* b = list[k];
        Background& background = extra.backgrounds[k];
        background.present = true;
        background.x = static_cast<float>(GameData_S32(b + 12));
        background.y = static_cast<float>(GameData_S32(b + 16));
        background.hspeed = static_cast<float>(GameData_S32(b + 28));
        background.vspeed = static_cast<float>(GameData_S32(b + 32));
    }
    list = ReadEntries(GameData_U32(e + 44), 56);
    for (size_t k = 0; k < list.size() && k < kRoomSlots; ++k) {
        const uint8_t* v = list[k];
        extra.views[k] = RoomViewRect{GameData_S32(v) != 0, static_cast<float>(GameData_S32(v + 4)),
                                      static_cast<float>(GameData_S32(v + 8)),
                                      static_cast<float>(GameData_S32(v + 12)),
                                      static_cast<float>(GameData_S32(v + 16))};
    }
    for (const uint8_t* d : ReadEntries(GameData_U32(e + 48), 36)) {
        InstanceDef def;
        def.x = GameData_S32(d);
        def.y = GameData_S32(d + 4);
        def.object = GameData_S32(d + 8);
        def.id = GameData_S32(d + 12);
        int32_t instanceCode = GameData_S32(d + 16);
        def.creationCode =
            instanceCode >= 0 ? Code_GetBlock(Code_AddBlock(instanceCode, false)) : nullptr;
        def.xscale = GameData_F32(d + 20);
        def.yscale = GameData_F32(d + 24);
        def.colour = GameData_U32(d + 28);
        def.angle = GameData_F32(d + 32);
        extra.defs.push_back(def);
    }
    return room;
}

void DeleteRoom(CRoom* room) {
    if (room == nullptr) return;
    Room_ReleaseExtra(room);
    delete room;
}

// The queued saved-game load.
IBuffer* g_queuedLoad = nullptr;
int32_t g_queuedFileBuffer = -1;

} // namespace

// ---- Rooms ------------------------------------------------------------------------------

bool Room_Load(uint8_t* data, uint32_t length, uint8_t*) {
    GameDataList list;
    if (!GameData_ReadList(data, length, &list)) return false;
    int32_t count = static_cast<int32_t>(list.count);
    for (int32_t i = count; i < Room_Table.count; ++i) {
        DeleteRoom(Room_Table.items[i]);
        Room_Table.items[i] = nullptr;
    }
    RoomArray_SetLength(&Room_Table, count);
    PointerList_SetTextLength(&Room_Names, count);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t offset = GameData_ListEntry(list, static_cast<uint32_t>(i));
        const uint8_t* entry = offset != 0 ? GameData_At(offset, 88) : nullptr;
        DeleteRoom(Room_Table.items[i]);
        Room_Table.items[i] = entry != nullptr ? LoadRoom(entry) : nullptr;
        MemoryManager::Free(Room_Names.items[i]);
        Room_Names.items[i] =
            entry != nullptr ? String_Duplicate(GameData_Text(GameData_U32(entry))) : nullptr;
    }
    return true;
}

void Room_FreeAll() {
    Run_SetRoom(nullptr);
    for (int32_t i = 0; i < Room_Table.count; ++i) {
        DeleteRoom(Room_Table.items[i]);
        Room_Table.items[i] = nullptr;
    }
    RoomArray_SetLength(&Room_Table, 0);
    PointerList_SetTextLength(&Room_Names, 0);
    RoomOrder_SetLength(0);
    Run_FrameCounter = 0;
}

void Room_Assign(CRoom* room, const CRoom* source, bool makeInstances) {
    RoomExtra& extra = Extras()[room];
    extra = RoomExtra{};
    if (source == nullptr) return;
    MemoryManager::Free(room->caption);
    room->caption = String_Duplicate(source->caption);
    room->width = source->width;
    room->height = source->height;
    room->speed = source->speed;
    room->persistent = source->persistent;
    const RoomExtra* from = FindExtra(source);
    if (from == nullptr) return;
    extra.creationCode = from->creationCode;
    extra.viewsEnabled = from->viewsEnabled;
    std::memcpy(extra.views, from->views, sizeof(extra.views));
    for (int k = 0; k < kRoomSlots; ++k)
        extra.backgrounds[k] = from->backgrounds[k];
    if (!makeInstances) return;
    for (const InstanceDef& def : from->defs) {
        if (def.object < 0) continue;
        auto* instance = new CInstance(static_cast<float>(def.x), static_cast<float>(def.y),
                                       def.id, def.object, true);
        instance->creationCode = def.creationCode;
        instance->SetImageXScale(def.xscale);
        instance->SetImageYScale(def.yscale);
        instance->imageBlend = def.colour & 0xFFFFFF;
        instance->imageAlpha = static_cast<float>((def.colour >> 24) / 255.0);
        instance->SetImageAngle(def.angle);
        instance->CreatePhysicsBody(room);
        InstanceList_AddSorted(&room->active, instance);
        InstanceHash_Insert(instance->id, instance);
        extra.creationList.push_back(instance->id);
    }
}

void Room_ReleaseExtra(CRoom* room) {
    Extras().erase(room);
}

int32_t Room_CreationCount(const CRoom* room) {
    const RoomExtra* extra = FindExtra(room);
    return extra != nullptr ? static_cast<int32_t>(extra->creationList.size()) : 0;
}

int32_t Room_CreationId(const CRoom* room, int32_t i) {
    return FindExtra(room)->creationList[static_cast<size_t>(i)];
}

void Room_ClearCreationList(CRoom* room) {
    if (RoomExtra* extra = FindExtra(room)) extra->creationList.clear();
}

CCode* Room_CreationCode(const CRoom* room) {
    const RoomExtra* extra = FindExtra(room);
    return extra != nullptr ? extra->creationCode : nullptr;
}

void Room_ScrollBackgrounds(CRoom* room) {
    RoomExtra* extra = FindExtra(room);
    if (extra == nullptr) return;
    for (Background& background : extra->backgrounds) {
        if (!background.present) continue;
        background.x = static_cast<float>(static_cast<double>(background.x) + background.hspeed);
        background.y = static_cast<float>(static_cast<double>(background.y) + background.vspeed);
    }
}

bool Room_GetBackgroundPosition(const CRoom* room, int32_t index, float* x, float* y) {
    const RoomExtra* extra = FindExtra(room);
    if (extra == nullptr || index < 0 || index >= kRoomSlots) return false;
    *x = extra->backgrounds[index].x;
    *y = extra->backgrounds[index].y;
    return true;
}

bool Room_ViewsEnabled(const CRoom* room) {
    const RoomExtra* extra = FindExtra(room);
    return extra != nullptr && extra->viewsEnabled;
}

bool Room_GetView(const CRoom* room, int32_t view, RoomViewRect* out) {
    const RoomExtra* extra = FindExtra(room);
    if (extra == nullptr || view < 0 || view >= kRoomSlots) return false;
    *out = extra->views[view];
    return true;
}

// Rooms of room format 0 carry no layer definitions, so there is nothing to build.
void Room_BuildLayers(CRoom*) {}
void Layer_ClearAll() {}
void Layer_AttachInstance(CInstance*) {}
void Layer_DetachInstance(CInstance*) {}

// ---- Saved games ------------------------------------------------------------------------

void Game_LoadFromFile(const char* name) {
    if (name == nullptr) {
        Console_Main->Output("WARNING: Game load failed, null filename passed\n");
        return;
    }
    int32_t number = Buffer_Create(0, 1, 1);
    IBuffer* buffer = GetIBuffer(number);
    if (buffer == nullptr || !buffer->Load(name, 0, -1, 0)) {
        Console_Main->Output("WARNING: Game load failed, %s not found\n", name);
        Buffer_Delete(number);
        return;
    }
    buffer->Seek(0, 0);
    g_queuedLoad = buffer;
    g_queuedFileBuffer = number;
}

IBuffer* Game_TakeQueuedLoad(int32_t* fileBuffer) {
    IBuffer* buffer = g_queuedLoad;
    *fileBuffer = g_queuedFileBuffer;
    g_queuedLoad = nullptr;
    g_queuedFileBuffer = -1;
    return buffer;
}

bool Game_LoadStateFromBuffer(IBuffer* buffer) {
    RValue value{};
    auto readInt = [&]() {
        buffer->Read(6, &value);
        return static_cast<int32_t>(value.val);
    };
    auto readText = [&](char** text) {
        char* copy = buffer->ReadString();
        MemoryManager::Free(*text);
        *text = copy;
    };
    if (readInt() != 851) return false;
    Game_Header.gameId = readInt();
    Run_RoomIndex = readInt();
    New_Room = readInt();
    Transition_Kind = readInt();
    Run_Score = readInt();
    Run_ShowScore = readInt() != 0;
    Run_CaptionChanged = readInt() != 0;
    readText(&Caption_Score);
    Run_Lives = readInt();
    Run_ShowLives = readInt() != 0;
    readText(&Caption_Lives);
    buffer->Read(9, &value);
    Run_Health = value.val;
    Run_ShowHealth = readInt() != 0;
    readText(&Caption_Health);
    Cursor_Sprite = readInt();
    Run_FrameCounter = readInt();
    Run_DrawEnabled = readInt() != 0;
    return true;
}

// The running rooms of a saved game are read by the room module (its record holds the
// backgrounds, views and tiles the section carries); until it is joined no room is read.
CRoom* Room_LoadFromSave(IBuffer*, bool) {
    return nullptr;
}

// ---- Collisions ---------------------------------------------------------------------------

bool Instance_HasBox(const CInstance* instance) {
    return Sprite_Exists(instance->spriteIndex) || Sprite_Exists(instance->maskIndex);
}

bool Collision_Instance(CInstance* a, CInstance* b, bool) {
    if (a == b || a->marked || b->marked) return false;
    if (!Instance_HasBox(a) || !Instance_HasBox(b)) return false;
    const InstanceBox& p = a->GetBoundingBox();
    const InstanceBox& q = b->GetBoundingBox();
    return p.left <= q.right && q.left <= p.right && p.top <= q.bottom && q.top <= p.bottom;
}

bool Instance_CollisionPoint(CInstance* instance, float x, float y, bool) {
    if (!Instance_HasBox(instance)) return false;
    const InstanceBox& box = instance->GetBoundingBox();
    return x >= static_cast<float>(box.left) && x <= static_cast<float>(box.right) &&
           y >= static_cast<float>(box.top) && y <= static_cast<float>(box.bottom);
}

// ---- Physics -------------------------------------------------------------------------------

// Only the physics module makes rooms with a physics world, so no world exists to step.
void PhysicsWorldUpdate(int32_t, bool) {}

// ---- Drawing, platform services -------------------------------------------------------------

void DrawRoom() {
    if (Run_Room == nullptr) return;
    for (CInstance* instance = Run_Room->active.last; instance != nullptr;) {
        CInstance* previous = instance->previous;
        if (instance->visible && !instance->marked && !instance->deactivated &&
            instance->object != nullptr && instance->object->HasEvent(EVENT_DRAW, 0))
            Instance_PerformEvent(instance, instance, EVENT_DRAW, 0);
        instance = previous;
    }
}

bool Extension_CallInitFunctions() {
    return true;
}
bool Extension_CallFinalFunctions() {
    return true;
}
void Network_ProcessSockets() {}
void Steam_ProcessCallbacks() {}
bool Window_IsVisible() {
    return true;
}
