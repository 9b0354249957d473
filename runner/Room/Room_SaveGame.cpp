// Saved games. The buffer holds typed items (Write and Read of IBuffer) in this order:
//
// 1. Run state: s32 format number 851, s32 game id, s32 current room, s32 pending room
//    change, s32 transition kind, s32 score, s32 show score, s32 caption in use, text
//    caption score, s32 lives, s32 show lives, text caption lives, f64 health, s32 show
//    health, text caption health, s32 cursor sprite, s32 step counter, s32 draw events.
// 2. Globals (Globals_Save).
// 3. Rooms: s32 running-room slots, s32 instance-id counter, s32 tile-id counter, then per
//    slot s32 present (1 or 0) and, when present, the room: text caption, s32 width,
//    height, speed, persistent, u32 background colour, s32 draw background colour, text
//    creation code, 8 backgrounds, s32 views enabled, 8 views, s32 tile count and the
//    tiles, s32 active count and the instances (CInstance::Serialise), s32 inactive count
//    and the instances.
//      background: s32 visible, foreground, index; f32 x, y; s32 htiled, vtiled; f32
//                  hspeed, vspeed, xscale, yscale; s32 blend; f32 alpha
//      view:       s32 enabled, xview, yview, wview, hview (truncated), xport, yport,
//                  wport, hport; f32 angle; s32 hborder, vborder, hspeed, vspeed, object,
//                  surface id
//      tile:       f32 x, y; s32 background, left, top, width, height; f32 depth; s32 id;
//                  f32 xscale, yscale; s32 blend; f32 alpha; s32 visible
// 4. Virtual keys (IO_SaveVirtualKeys).
#include "Room/Room_SaveGame.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Variable.h"
#include "IO/IO_LoadSave.h"
#include "IO/IO_VirtualKey.h"
#include "Object/Object_Class.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Layer.h"
#include "Room/Room_Table.h"
#include "Runner/Runner_GameData.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"

#include <cmath>
#include <cstring>

int32_t Game_LastLoadedFormat = 0;

namespace {

constexpr int32_t kSaveFileBufferSize = 131072;
constexpr int32_t kInstanceRecordItems = 63; // fixed part of CInstance::Serialise, 4 bytes each
constexpr int32_t kVirtualKeyRecordBytes = 44;
constexpr int32_t kMaxValueDepth = 512;

// ---- The queue --------------------------------------------------------------------------------

// The buffer to load at the next step, by number and the serial of the buffer that held the
// number when it was queued (a buffer deleted or replaced meanwhile is not loaded).
int32_t g_queuedIndex = -1;
uint32_t g_queuedSerial = 0;
// The buffer a file was read into, deleted after the load; -1 none.
int32_t g_fileBuffer = -1;

// ---- Typed items --------------------------------------------------------------------------------

void Put(IBuffer* buffer, int32_t type, double value) {
    RValue item = RValue_Real(value);
    buffer->Write(type, &item);
}
void PutS32(IBuffer* buffer, int32_t value) { Put(buffer, BUFFER_S32, value); }
void PutF32(IBuffer* buffer, float value) { Put(buffer, BUFFER_F32, value); }
void PutFlag(IBuffer* buffer, bool value) { Put(buffer, BUFFER_S32, value ? 1 : 0); }
void PutText(IBuffer* buffer, const char* text) { buffer->WriteString(text != nullptr ? text : ""); }

double Get(IBuffer* buffer, int32_t type) {
    RValue item = RValue_Real(0.0);
    buffer->Read(type, &item);
    double v = item.Kind() == VALUE_REAL ? item.val : 0;
    RValue_Release(item);
    return std::isfinite(v) ? v : 0;
}
int32_t GetS32(IBuffer* buffer) { return Room_TruncToInt32(Get(buffer, BUFFER_S32)); }
uint32_t GetU32(IBuffer* buffer) {
    return static_cast<uint32_t>(static_cast<int64_t>(Get(buffer, BUFFER_U32)));
}
float GetF32(IBuffer* buffer) { return static_cast<float>(Get(buffer, BUFFER_F32)); }
bool GetFlag(IBuffer* buffer) { return Get(buffer, BUFFER_S32) != 0; }
// A new tracked text (an empty one when the item is not a text).
char* GetText(IBuffer* buffer) {
    char* text = buffer->ReadString();
    return text != nullptr ? text : String_Duplicate("");
}
// A caption prefix: a new record for a text, none for an empty one.
RefString* GetCaption(IBuffer* buffer) {
    char* text = GetText(buffer);
    RefString* record = text[0] != '\0' ? RefString_New(text) : nullptr;
    MemoryManager::Free(text);
    return record;
}
void SetCaption(RefString*& caption, RefString* record) {
    RefString_ReleasePtr(caption);
    caption = record;
}
const char* CaptionText(const RefString* caption) {
    return caption != nullptr && caption->text != nullptr ? caption->text : "";
}

// ---- Records ------------------------------------------------------------------------------------

void SaveBackground(IBuffer* b, const RoomBackground& g) {
    PutFlag(b, g.visible);
    PutFlag(b, g.foreground);
    PutS32(b, g.index);
    PutF32(b, g.x);
    PutF32(b, g.y);
    PutFlag(b, g.htiled);
    PutFlag(b, g.vtiled);
    PutF32(b, g.hspeed);
    PutF32(b, g.vspeed);
    PutF32(b, g.xscale);
    PutF32(b, g.yscale);
    PutS32(b, static_cast<int32_t>(g.blend));
    PutF32(b, g.alpha);
}

void LoadBackground(IBuffer* b, RoomBackground& g) {
    g.visible = GetFlag(b);
    g.foreground = GetFlag(b);
    g.index = GetS32(b);
    g.x = GetF32(b);
    g.y = GetF32(b);
    g.htiled = GetFlag(b);
    g.vtiled = GetFlag(b);
    g.hspeed = GetF32(b);
    g.vspeed = GetF32(b);
    g.xscale = GetF32(b);
    g.yscale = GetF32(b);
    g.blend = static_cast<uint32_t>(GetS32(b));
    g.alpha = GetF32(b);
}

void SaveView(IBuffer* b, const RoomView& v) {
    PutFlag(b, v.enabled);
    for (float f : {v.xview, v.yview, v.wview, v.hview})
        PutS32(b, Room_TruncToInt32(f));
    for (int32_t i : {v.xport, v.yport, v.wport, v.hport})
        PutS32(b, i);
    PutF32(b, v.angle);
    for (int32_t i : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object, v.surfaceId})
        PutS32(b, i);
}

void LoadView(IBuffer* b, RoomView& v) {
    v.enabled = GetFlag(b);
    for (float* f : {&v.xview, &v.yview, &v.wview, &v.hview})
        *f = static_cast<float>(GetS32(b));
    for (int32_t* i : {&v.xport, &v.yport, &v.wport, &v.hport})
        *i = GetS32(b);
    v.angle = GetF32(b);
    for (int32_t* i : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object, &v.surfaceId})
        *i = GetS32(b);
}

void SaveTile(IBuffer* b, const RoomTile& t) {
    PutF32(b, t.x);
    PutF32(b, t.y);
    for (int32_t i : {t.background, t.left, t.top, t.width, t.height})
        PutS32(b, i);
    PutF32(b, t.depth);
    PutS32(b, t.id);
    PutF32(b, t.xscale);
    PutF32(b, t.yscale);
    PutS32(b, static_cast<int32_t>(t.blend));
    PutF32(b, t.alpha);
    PutFlag(b, t.visible);
}

RoomTile LoadTile(IBuffer* b) {
    RoomTile t;
    t.x = GetF32(b);
    t.y = GetF32(b);
    for (int32_t* i : {&t.background, &t.left, &t.top, &t.width, &t.height})
        *i = GetS32(b);
    t.depth = GetF32(b);
    t.id = GetS32(b);
    t.xscale = GetF32(b);
    t.yscale = GetF32(b);
    t.blend = static_cast<uint32_t>(GetS32(b));
    t.alpha = GetF32(b);
    t.visible = GetFlag(b);
    return t;
}

// ---- The check ----------------------------------------------------------------------------------

// Walks a saved game item by item without changing anything but the buffer's position
// (put back afterwards). Every read must succeed, every count must fit the bytes left and
// every index must name an entry of its table.
class SaveCheck {
  public:
    explicit SaveCheck(IBuffer* buffer)
        : m_buffer(buffer), m_position(buffer->position), m_wrapOffset(buffer->wrapOffset) {}
    ~SaveCheck() {
        m_buffer->position = m_position;
        m_buffer->wrapOffset = m_wrapOffset;
    }
    SaveCheck(const SaveCheck&) = delete;
    SaveCheck& operator=(const SaveCheck&) = delete;

    bool Whole(int32_t* format) {
        int32_t runRoom = -1;
        return Format(format) && *format == kSavedGameFormat && RunState(&runRoom) && Globals() &&
               Rooms(runRoom) && VirtualKeys();
    }
    bool Format(int32_t* format) { return S32(format); }

  private:
    bool Item(int32_t type, double* value) {
        RValue item = RValue_Real(0.0);
        bool ok = m_buffer->Read(type, &item) == BUFFER_OK && item.Kind() == VALUE_REAL;
        *value = ok ? item.val : 0;
        RValue_Release(item);
        return ok;
    }
    bool S32(int32_t* out = nullptr) {
        double v;
        if (!Item(BUFFER_S32, &v)) return false;
        if (out != nullptr) *out = static_cast<int32_t>(v);
        return true;
    }
    bool Skip(int32_t type, int32_t count) {
        double v;
        for (int32_t i = 0; i < count; ++i)
            if (!Item(type, &v)) return false;
        return true;
    }
    // A text item whose NUL lies inside what was written.
    bool Text() {
        RValue item = RValue_Real(0.0);
        bool ok = m_buffer->Read(BUFFER_STRING, &item) == BUFFER_OK && item.Kind() == VALUE_STRING;
        int32_t length = ok && item.pRefString != nullptr ? item.pRefString->length : 0;
        RValue_Release(item);
        int32_t nul = m_buffer->position - 1;
        return ok && nul >= 0 && nul - length >= 0 && nul < m_buffer->used &&
               m_buffer->data[nul] == 0;
    }
    int32_t Left() const { return m_buffer->size - m_buffer->position; }
    // A count read from the buffer: at least 0 and no more items of `minBytes` each than
    // the bytes left could hold.
    bool Count(int32_t* count, int32_t minBytes) {
        return S32(count) && *count >= 0 && *count <= Left() / minBytes;
    }

    bool RunState(int32_t* runRoom) {
        int32_t pending = 0;
        if (!S32() || !S32(runRoom) || !S32(&pending) || !Skip(BUFFER_S32, 4) || !Text() ||
            !Skip(BUFFER_S32, 2) || !Text() || !Skip(BUFFER_F64, 1) || !Skip(BUFFER_S32, 1) ||
            !Text() || !Skip(BUFFER_S32, 3))
            return false;
        // A pending change is none, one of the game's own requests, or a room.
        return pending == -1 || pending == -100 || pending == -200 || pending == -300 ||
               pending == -400 || Room_Exists(pending);
    }

    bool Value(int32_t depth) {
        int32_t kind = 0;
        if (depth > kMaxValueDepth || !S32(&kind)) return false;
        if (kind == VALUE_REAL) return Skip(BUFFER_F64, 1);
        if (kind == VALUE_STRING) return Text();
        if (kind != VALUE_ARRAY) return true;
        int32_t rows = 0;
        if (!Count(&rows, 4)) return false;
        for (int32_t r = 0; r < rows; ++r) {
            int32_t length = 0;
            if (!Count(&length, 4)) return false;
            for (int32_t i = 0; i < length; ++i)
                if (!Value(depth + 1)) return false;
        }
        return true;
    }

    bool Globals() {
        int32_t count = 0, flags = 0;
        int32_t slots = Global_Object != nullptr ? Global_Object->slotCount : 0;
        if (!S32(&count) || count != slots) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!Value(0)) return false;
        return Count(&flags, 4) && Skip(BUFFER_S32, flags);
    }

    bool Instance() {
        int32_t id = 0, deactivated = 0, object = 0;
        if (!S32(&id) || !S32(&deactivated) || !S32(&object) || !Object_Exists(object) ||
            !Skip(BUFFER_S32, kInstanceRecordItems - 3))
            return false;
        int32_t properties = 0;
        if (!Count(&properties, 5)) return false;
        for (int32_t i = 0; i < properties; ++i)
            if (!Text() || !Value(0)) return false;
        if (QFObjectBase_InstanceSlotCount() <= 0) return true;
        int32_t values = 0;
        if (!Count(&values, 4)) return false;
        for (int32_t i = 0; i < values; ++i)
            if (!Value(0)) return false;
        return true;
    }

    bool Room() {
        constexpr int32_t kBackgroundItems = 13, kViewItems = 16, kTileItems = 14;
        if (!Text() || !Skip(BUFFER_S32, 4) || !Skip(BUFFER_U32, 1) || !S32() || !Text() ||
            !Skip(BUFFER_S32, kBackgroundItems * kRoomBackgroundCount) || !S32() ||
            !Skip(BUFFER_S32, kViewItems * kRoomViewCount))
            return false;
        int32_t tiles = 0;
        if (!Count(&tiles, 4 * kTileItems) || !Skip(BUFFER_S32, tiles * kTileItems)) return false;
        for (int list = 0; list < 2; ++list) {
            int32_t count = 0;
            if (!Count(&count, 4 * (kInstanceRecordItems + 1))) return false;
            for (int32_t i = 0; i < count; ++i)
                if (!Instance()) return false;
        }
        return true;
    }

    bool Rooms(int32_t runRoom) {
        int32_t slots = 0;
        if (!S32(&slots) || slots < 0 || slots > Room_Number() || !Skip(BUFFER_S32, 2))
            return false;
        bool runRoomPresent = false;
        for (int32_t i = 0; i < slots; ++i) {
            int32_t present = 0;
            if (!S32(&present)) return false;
            if (present == 0) continue;
            if (!Room()) return false;
            if (i == runRoom) runRoomPresent = true;
        }
        return runRoomPresent;
    }

    bool VirtualKeys() {
        int32_t marker = 0, count = 0;
        if (!S32(&marker) || marker != kVirtualKeySaveMarker || !Count(&count, kVirtualKeyRecordBytes))
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (!Skip(BUFFER_S16, 2) || !Skip(BUFFER_S32, 10)) return false;
        return true;
    }

    IBuffer* m_buffer;
    int32_t m_position;
    int32_t m_wrapOffset;
};

void SaveRunState(IBuffer* b) {
    PutS32(b, kSavedGameFormat);
    PutS32(b, Game_Header.gameId);
    PutS32(b, Run_RoomIndex);
    PutS32(b, New_Room);
    PutS32(b, Transition_Kind);
    PutS32(b, Run_Score);
    PutFlag(b, Run_ShowScore);
    PutFlag(b, Run_CaptionInUse);
    PutText(b, CaptionText(Run_CaptionScore));
    PutS32(b, Run_Lives);
    PutFlag(b, Run_ShowLives);
    PutText(b, CaptionText(Run_CaptionLives));
    Put(b, BUFFER_F64, Run_Health);
    PutFlag(b, Run_ShowHealth);
    PutText(b, CaptionText(Run_CaptionHealth));
    PutS32(b, Cursor_Sprite);
    PutS32(b, static_cast<int32_t>(Run_FrameCounter));
    PutFlag(b, Run_DrawEnabled);
}

void SaveRooms(IBuffer* b) {
    PutS32(b, RoomArray.count);
    PutS32(b, Room_InstanceIdCounter);
    PutS32(b, Room_TileIdCounter);
    for (int32_t i = 0; i < RoomArray.count; ++i) {
        CRoom* room = RoomArray.items[i];
        PutFlag(b, room != nullptr);
        if (room != nullptr) room->Save(b);
    }
}

void AppendInactive(CRoom* room, CInstance* instance) {
    instance->previous = room->deactivated.last;
    instance->next = nullptr;
    if (room->deactivated.last != nullptr)
        room->deactivated.last->next = instance;
    else
        room->deactivated.first = instance;
    room->deactivated.last = instance;
    ++room->deactivated.count;
}

} // namespace

// ---- Rooms in saved games ----------------------------------------------------------------------

void CRoom::Save(IBuffer* buffer) {
    if (physicsEnabled) RuntimeError_Show("ERROR: game_save unavailable for rooms using physics", false);
    PutText(buffer, caption);
    PutS32(buffer, width);
    PutS32(buffer, height);
    PutS32(buffer, speed);
    PutFlag(buffer, persistent);
    Put(buffer, BUFFER_U32, backgroundColour);
    PutFlag(buffer, drawBackgroundColour);
    PutText(buffer, creationCodeText);
    for (const RoomBackground& background : backgrounds)
        SaveBackground(buffer, background);
    PutFlag(buffer, viewsEnabled);
    for (const RoomView& view : views)
        SaveView(buffer, view);
    PutS32(buffer, tileCount);
    for (int32_t i = 0; i < tileCount; ++i)
        SaveTile(buffer, tiles[i]);
    PutS32(buffer, active.count);
    for (CInstance* instance = active.first; instance != nullptr; instance = instance->next)
        instance->Serialise(buffer);
    PutS32(buffer, deactivated.count);
    for (CInstance* instance = deactivated.first; instance != nullptr; instance = instance->next)
        instance->Serialise(buffer);
}

void CRoom::LoadFromSave(IBuffer* buffer, bool isCurrentRoom) {
    MemoryManager::Free(caption);
    caption = GetText(buffer);
    width = GetS32(buffer);
    height = GetS32(buffer);
    speed = GetS32(buffer);
    persistent = GetFlag(buffer);
    backgroundColour = GetU32(buffer);
    drawBackgroundColour = GetFlag(buffer);
    MemoryManager::Free(creationCodeText);
    creationCodeText = GetText(buffer);
    for (RoomBackground& background : backgrounds)
        LoadBackground(buffer, background);
    viewsEnabled = GetFlag(buffer);
    for (RoomView& view : views)
        LoadView(buffer, view);

    int32_t count = GetS32(buffer);
    MemoryManager::Free(tiles);
    tiles = nullptr;
    tileCount = tileCapacity = 0;
    if (count > 0) {
        tiles = static_cast<RoomTile*>(MemoryManager::Alloc(
            sizeof(RoomTile) * static_cast<size_t>(count), __FILE__, __LINE__, true));
        tileCapacity = count;
    }
    for (int32_t i = 0; i < count; ++i) {
        RoomTile tile = LoadTile(buffer);
        int32_t counter = Room_TileIdCounter;
        int32_t index = AddTile(tile);
        tiles[index].id = tile.id;
        Room_TileIdCounter = counter;
    }

    count = GetS32(buffer);
    for (int32_t i = 0; i < count; ++i) {
        auto* instance = new CInstance(0, 0, 0, -1, false);
        instance->Deserialise(buffer, isCurrentRoom);
        InstanceList_AddSorted(&active, instance);
        if (isCurrentRoom) {
            InstanceHash_Insert(instance->id, instance);
            Layer_AttachInstance(instance);
        }
    }
    count = GetS32(buffer);
    for (int32_t i = 0; i < count; ++i) {
        auto* instance = new CInstance(0, 0, 0, -1, false);
        instance->Deserialise(buffer, isCurrentRoom);
        AppendInactive(this, instance);
        if (isCurrentRoom) {
            InstanceHash_Insert(instance->id, instance);
            Layer_AttachInstance(instance);
        }
    }
}

// ---- Saving -------------------------------------------------------------------------------------

void Game_WriteSave(IBuffer* buffer) {
    SaveRunState(buffer);
    Globals_Save(buffer);
    SaveRooms(buffer);
    IO_SaveVirtualKeys(buffer);
}

bool Game_SaveToBuffer(int32_t index) {
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) return false;
    Game_WriteSave(buffer);
    return true;
}

void Game_SaveToFile(const char* name) {
    int32_t index = Buffer_Create(kSaveFileBufferSize, BUFFER_GROW, 1);
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) return;
    Game_WriteSave(buffer);
    if (name != nullptr) LoadSave_WriteFile(name, buffer->data, buffer->position);
    Buffer_Delete(index);
}

// ---- Loading ------------------------------------------------------------------------------------

void Game_LoadFromFile(const char* name) {
    if (name == nullptr) {
        Console_Main->Output("WARNING: Game load failed, null filename passed\n");
        return;
    }
    char path[1024] = "";
    int32_t size = 0;
    uint8_t* bytes = nullptr;
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_GetSavePath(path, sizeof(path), name);
        bytes = LoadSave_ReadSaveFile(name, &size);
    } else if (LoadSave_FileExists(name)) {
        LoadSave_GetReadPath(path, sizeof(path), name);
        bytes = LoadSave_ReadFile(name, &size);
    }
    if (bytes == nullptr) {
        Console_Main->Output("WARNING: Game load failed, %s not found\n", path);
        return;
    }
    int32_t index = Buffer_Create(size, BUFFER_GROW, 1);
    IBuffer* buffer = GetIBuffer(index);
    if (buffer != nullptr && size > 0) std::memcpy(buffer->data, bytes, static_cast<size_t>(size));
    MemoryManager::Free(bytes);
    if (buffer == nullptr) return;
    if (!Game_QueueLoadFromBuffer(index)) {
        Buffer_Delete(index);
        return;
    }
    g_fileBuffer = index;
}

bool Game_QueueLoadFromBuffer(int32_t index) {
    if (g_fileBuffer != -1) {
        Console_Main->Output("WARNING: Load game being ignored due to load game already queued\n");
        return false;
    }
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) {
        Console_Main->Output("WARNING: No buffer available for %d\n", index);
        return false;
    }
    g_queuedIndex = index;
    g_queuedSerial = buffer->serial;
    return true;
}

bool Game_LoadQueued() {
    return g_queuedIndex != -1;
}

IBuffer* Game_TakeQueuedLoad(int32_t* fileBuffer) {
    IBuffer* buffer = GetIBuffer(g_queuedIndex);
    if (buffer != nullptr && buffer->serial != g_queuedSerial) buffer = nullptr;
    if (fileBuffer != nullptr) *fileBuffer = g_fileBuffer;
    g_queuedIndex = -1;
    g_queuedSerial = 0;
    g_fileBuffer = -1;
    return buffer;
}

bool Game_CheckSavedGame(IBuffer* buffer) {
    if (buffer == nullptr) return false;
    int32_t format = 0;
    SaveCheck check(buffer);
    return check.Whole(&format);
}

bool Game_LoadStateFromBuffer(IBuffer* buffer) {
    if (buffer == nullptr) return false;
    {
        int32_t format = 0;
        SaveCheck check(buffer);
        if (!check.Format(&format)) return false;
        Game_LastLoadedFormat = format;
        if (format != kSavedGameFormat) return false;
    }
    if (!Game_CheckSavedGame(buffer)) {
        Console_Main->Output("WARNING: Game load failed, the saved game is damaged\n");
        return false;
    }
    IBuffer* b = buffer;
    GetS32(b); // the format number, checked above
    Game_Header.gameId = GetS32(b);
    Run_RoomIndex = GetS32(b);
    New_Room = GetS32(b);
    Transition_Kind = GetS32(b);
    Run_Score = GetS32(b);
    Run_ShowScore = GetFlag(b);
    Run_CaptionInUse = GetFlag(b);
    SetCaption(Run_CaptionScore, GetCaption(b));
    Run_Lives = GetS32(b);
    Run_ShowLives = GetFlag(b);
    SetCaption(Run_CaptionLives, GetCaption(b));
    Run_Health = Get(b, BUFFER_F64);
    Run_ShowHealth = GetFlag(b);
    SetCaption(Run_CaptionHealth, GetCaption(b));
    Cursor_Sprite = GetS32(b);
    Run_FrameCounter = GetS32(b);
    Run_DrawEnabled = GetFlag(b);
    return true;
}

bool Rooms_LoadFromBuffer(IBuffer* buffer) {
    if (buffer == nullptr) return false;
    // Every running room goes first, with its instances (they leave their layers and the
    // id hash), then the object lists are emptied. What the hash still holds belongs to
    // room resources (room_assign registers the instances it makes): it leaves the hash but
    // stays with its room.
    if (Run_Room != nullptr) {
        Run_Room->DeleteActiveInstances();
        Run_Room->DeleteDeactivatedInstances();
    }
    RoomArray_SetLength(&RoomArray, 0);
    Run_Room = nullptr;
    Object_ClearInstanceLists();
    InstanceHash_Clear(0);

    int32_t count = GetS32(buffer);
    Room_InstanceIdCounter = GetS32(buffer);
    Room_TileIdCounter = GetS32(buffer);
    RoomArray_SetLength(&RoomArray, count);
    for (int32_t i = 0; i < count; ++i) {
        if (!GetFlag(buffer)) continue;
        auto* room = new CRoom;
        RoomArray.items[i] = room;
        room->LoadFromSave(buffer, i == Run_RoomIndex);
    }
    Run_Room = Run_RoomIndex >= 0 && Run_RoomIndex < RoomArray.count ? RoomArray.items[Run_RoomIndex]
                                                                     : nullptr;
    if (Run_Room != nullptr) {
        for (CInstance* instance = Run_Room->active.first; instance != nullptr;
             instance = instance->next) {
            if (Instance_Find(instance->id) != nullptr) continue;
            InstanceHash_Insert(instance->id, instance);
            Layer_AttachInstance(instance);
        }
    }
    return true;
}

bool Game_ApplyQueuedLoad() {
    int32_t fileBuffer = -1;
    IBuffer* buffer = Game_TakeQueuedLoad(&fileBuffer);
    bool loaded = buffer != nullptr && Game_LoadStateFromBuffer(buffer);
    if (loaded) {
        Globals_Load(buffer);
        loaded = Rooms_LoadFromBuffer(buffer) && IO_LoadVirtualKeys(buffer);
    }
    if (fileBuffer != -1) Buffer_Delete(fileBuffer);
    return loaded;
}
