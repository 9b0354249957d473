// Reading rooms from the ROOM chunk: the entry list, and each room entry with its
// backgrounds, views, instance and tile definitions and layer definitions. Every offset is
// resolved through the game data's checked accessors: an entry or list that does not lie
// inside the block fails the chunk.
//
// Room entry (offsets from its start; s32 unless stated): 0 name, 4 caption (texts),
// 8 width, 12 height, 16 speed, 20 persistent, 24 u32 background colour, 28 draw the
// colour, 32 creation code index, 36 u32 flags (bit 0 views enabled, bit 1 clear the
// window, bit 2 keep the display buffer, bits 16-31 the room format), 40 background list,
// 44 view list, 48 instance list, 52 tile list, 56 physics, 60 four unread words, 76 f32
// gravity x, 80 f32 gravity y, 84 f32 pixels per metre, 88 (room format 2 and later) the
// layer list (0: none).
#include "Room/Room_Class.h"

#include "Base/Common.h"
#include "Code/Code_Main.h"
#include "Physics/Physics_World.h"
#include "Platform/MemoryManager.h"
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Room/Room_Table.h"
#include "Runner/Runner_GameData.h"

namespace {

constexpr uint32_t kBackgroundEntrySize = 40;
constexpr uint32_t kViewEntrySize = 56;
constexpr uint32_t kLayerHeaderSize = 12;
constexpr uint32_t kLayerBackgroundSize = 44;
constexpr int32_t kRoomFormatLayers = 2;
constexpr int32_t kPhysicsHeaderVersion = 6;

// An entry list at a game-data offset (0: an empty list); false when the list or one of its
// entries of `entrySize` bytes lies outside the block, or an entry is not 4-byte aligned.
bool ReadEntryList(uint32_t offset, uint32_t entrySize, GameDataList* list) {
    *list = GameDataList{};
    if (offset == 0) return true;
    const uint8_t* countWord = GameData_At(offset, 4);
    if (countWord == nullptr) return false;
    uint32_t count = GameData_U32(countWord);
    if (count > (GameData_Size - offset - 4) / 4) return false;
    list->count = count;
    list->offsets = countWord + 4;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = GameData_ListEntry(*list, i);
        if (entry == 0 || entry % 4 != 0 || GameData_At(entry, entrySize) == nullptr) return false;
    }
    return true;
}

// The stretch of a background over the room, or 1 where it cannot be computed.
void Stretch(RoomBackground& background, bool stretch, int32_t roomWidth, int32_t roomHeight) {
    background.xscale = 1;
    background.yscale = 1;
    if (!stretch || !Background_Exists(background.index)) return;
    const CBackground* image = Background_Data(background.index);
    if (image->GetWidth() > 0)
        background.xscale = static_cast<float>(static_cast<double>(roomWidth) / image->GetWidth());
    if (image->GetHeight() > 0)
        background.yscale = static_cast<float>(static_cast<double>(roomHeight) / image->GetHeight());
}

// The first ten words of a background entry (the layer form adds a colour).
void ReadBackground(const uint8_t* p, RoomBackground& b, int32_t roomWidth, int32_t roomHeight) {
    b.visible = GameData_S32(p) != 0;
    b.foreground = GameData_S32(p + 4) != 0;
    b.index = GameData_S32(p + 8);
    b.x = static_cast<float>(GameData_S32(p + 12));
    b.y = static_cast<float>(GameData_S32(p + 16));
    b.htiled = GameData_S32(p + 20) != 0;
    b.vtiled = GameData_S32(p + 24) != 0;
    b.hspeed = static_cast<float>(GameData_S32(p + 28));
    b.vspeed = static_cast<float>(GameData_S32(p + 32));
    b.blend = 0xFFFFFF;
    b.alpha = 1;
    Stretch(b, GameData_S32(p + 36) != 0, roomWidth, roomHeight);
}

void ReadView(const uint8_t* p, RoomView& v) {
    v.enabled = GameData_S32(p) != 0;
    v.xview = static_cast<float>(GameData_S32(p + 4));
    v.yview = static_cast<float>(GameData_S32(p + 8));
    v.wview = static_cast<float>(GameData_S32(p + 12));
    v.hview = static_cast<float>(GameData_S32(p + 16));
    v.xport = GameData_S32(p + 20);
    v.yport = GameData_S32(p + 24);
    v.wport = GameData_S32(p + 28);
    v.hport = GameData_S32(p + 32);
    v.angle = 0;
    v.hborder = GameData_S32(p + 36);
    v.vborder = GameData_S32(p + 40);
    v.hspeed = GameData_S32(p + 44);
    v.vspeed = GameData_S32(p + 48);
    v.object = GameData_S32(p + 52);
}

// The definitions of an entry list, viewed in place.
template <typename Defs, typename Def> Defs ViewDefs(const GameDataList& list) {
    Defs defs;
    defs.count = list.count;
    if (list.count == 0) return defs;
    defs.items = static_cast<Def**>(
        MemoryManager::Alloc(sizeof(Def*) * list.count, __FILE__, __LINE__, true));
    for (uint32_t i = 0; i < list.count; ++i)
        defs.items[i] = reinterpret_cast<Def*>(GameData_At(GameData_ListEntry(list, i), sizeof(Def)));
    return defs;
}

// One layer entry into a layer definition; false when it leads outside the block.
bool ReadLayer(uint32_t offset, CRoom* room) {
    const uint8_t* p = GameData_At(offset, kLayerHeaderSize);
    if (p == nullptr) return false;
    auto* node = new RoomLayerDefNode;
    node->id = GameData_S32(p);
    node->kind = GameData_S32(p + 4);
    node->depth = static_cast<int32_t>((static_cast<int64_t>(GameData_S32(p + 8)) + 1) * 100);
    RoomLayerDef_AppendNode(&room->layerDefs, node);
    const uint8_t* body = p + kLayerHeaderSize;
    uint32_t bodyOffset = offset + kLayerHeaderSize;
    switch (node->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
        if (GameData_At(bodyOffset, kLayerBackgroundSize) == nullptr) return false;
        auto* element = new RoomLayerDefElement;
        element->kind = LAYER_ELEMENT_BACKGROUND;
        element->background = new RoomBackground;
        ReadBackground(body, *element->background, room->width, room->height);
        uint32_t colour = GameData_U32(body + 40);
        element->background->blend = colour & 0xFFFFFF;
        element->background->alpha = static_cast<float>(colour >> 24) / 255.0f;
        RoomLayerDef_AppendElement(node, element);
        return true;
    }
    case LAYER_ELEMENT_INSTANCE: {
        const uint8_t* countWord = GameData_At(bodyOffset, 4);
        if (countWord == nullptr) return false;
        uint32_t count = GameData_U32(countWord);
        if (count > (GameData_Size - bodyOffset - 4) / 4) return false;
        for (uint32_t i = 0; i < count; ++i) {
            auto* element = new RoomLayerDefElement;
            element->kind = LAYER_ELEMENT_INSTANCE;
            element->instanceId = GameData_S32(countWord + 4 + 4 * i);
            RoomLayerDef_AppendElement(node, element);
        }
        return true;
    }
    case LAYER_ELEMENT_TILES: {
        const uint8_t* listWord = GameData_At(bodyOffset, 4);
        if (listWord == nullptr) return false;
        GameDataList list;
        if (!ReadEntryList(GameData_U32(listWord), sizeof(RoomTileDef), &list)) return false;
        if (list.count == 0) return true;
        auto* element = new RoomLayerDefElement;
        element->kind = LAYER_ELEMENT_TILES;
        element->tiles = ViewDefs<RoomTileDefs, RoomTileDef>(list);
        RoomLayerDef_AppendElement(node, element);
        return true;
    }
    default:
        return true;
    }
}

} // namespace

bool CRoom::LoadFromChunk(uint8_t* entryData, uint8_t* containerStart) {
    Reset();
    uint8_t* p = entryData;
    entry = p;
    base = containerStart;
    SetName(GameData_Text(GameData_U32(p)));
    caption = String_Duplicate(GameData_Text(GameData_U32(p + 4)));
    width = GameData_S32(p + 8);
    height = GameData_S32(p + 12);
    speed = GameData_S32(p + 16);
    persistent = GameData_S32(p + 20) != 0;
    backgroundColour = GameData_U32(p + 24);
    drawBackgroundColour = GameData_S32(p + 28) != 0;
    if (GameData_HasCodeChunk || Code_IsCompiled()) {
        creationCodeText = String_Duplicate("");
        int32_t code = GameData_S32(p + 32);
        if (code != -1) creationCode = new CCode(code, false);
    }
    uint32_t flags = GameData_U32(p + 36);
    viewsEnabled = (flags & 1) != 0;
    clearWindow = (flags & 2) != 0;
    clearDisplayBuffer = (flags & 4) == 0;
    format = static_cast<int16_t>(flags >> 16);

    if (Game_Header.version >= kPhysicsHeaderVersion) {
        physicsEnabled = GameData_S32(p + 56) != 0;
        gravityX = Room_TruncToInt32(GameData_F32(p + 76));
        gravityY = Room_TruncToInt32(GameData_F32(p + 80));
        pixelsPerMetre = GameData_F32(p + 84);
        if (physicsEnabled) {
            delete physicsWorld;
            // The room's pixel-to-metre setting is the world's scale (metres per pixel).
            physicsWorld = new CPhysicsWorld(pixelsPerMetre, speed);
            PhysicsWorld_SetGravity(physicsWorld, static_cast<float>(gravityX),
                                    static_cast<float>(gravityY));
        }
    }

    GameDataList list;
    if (!ReadEntryList(GameData_U32(p + 40), kBackgroundEntrySize, &list)) return false;
    for (uint32_t k = 0; k < list.count && k < kRoomBackgroundCount; ++k)
        ReadBackground(GameData_At(GameData_ListEntry(list, k), kBackgroundEntrySize),
                       backgrounds[k], width, height);

    if (!ReadEntryList(GameData_U32(p + 44), kViewEntrySize, &list)) return false;
    for (uint32_t k = 0; k < list.count && k < kRoomViewCount; ++k)
        ReadView(GameData_At(GameData_ListEntry(list, k), kViewEntrySize), views[k]);

    if (!ReadEntryList(GameData_U32(p + 48), sizeof(RoomInstanceDef), &list)) return false;
    if (list.count == 0) {
        GameData_PutU32(p + 48, 0);
    } else {
        instanceDefs = ViewDefs<RoomInstanceDefs, RoomInstanceDef>(list);
        for (uint32_t i = 0; i < instanceDefs.count; ++i) {
            RoomInstanceDef* def = instanceDefs.items[i];
            def->code = Code_AddBlock(def->code, false);
        }
    }

    if (!ReadEntryList(GameData_U32(p + 52), sizeof(RoomTileDef), &list)) return false;
    tileDefs = ViewDefs<RoomTileDefs, RoomTileDef>(list);

    if (format >= kRoomFormatLayers) {
        uint32_t entryOffset = GameData_OffsetOf(p);
        if (GameData_At(entryOffset, kRoomEntrySizeLayers) == nullptr) return false;
        uint32_t layers = GameData_U32(p + 88);
        if (layers != 0) {
            const uint8_t* countWord = GameData_At(layers, 4);
            if (countWord == nullptr) return false;
            uint32_t count = GameData_U32(countWord);
            if (count > (GameData_Size - layers - 4) / 4) return false;
            for (uint32_t i = 0; i < count; ++i)
                if (!ReadLayer(GameData_U32(countWord + 4 + 4 * i), this)) return false;
        }
    }
    return true;
}

bool Room_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    GameDataList list;
    if (!GameData_ReadList(data, length, &list)) return false;
    int32_t count = static_cast<int32_t>(list.count);
    RoomArray_SetLength(&Room_Table, count);
    PointerList_SetTextLength(&Room_Names, count);
    bool intact = true;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t offset = GameData_ListEntry(list, static_cast<uint32_t>(i));
        CRoom* room = nullptr;
        char* name = nullptr;
        if (offset != 0) {
            uint8_t* entry = GameData_At(offset, kRoomEntrySize);
            if (entry == nullptr || !GameData_TextValid(GameData_U32(entry)) ||
                !GameData_TextValid(GameData_U32(entry + 4))) {
                intact = false;
            } else {
                room = new CRoom;
                if (!room->LoadFromChunk(entry, base)) intact = false;
                name = String_Duplicate(GameData_Text(GameData_U32(entry)));
            }
        }
        MemoryManager::Free(Room_Names.items[i]);
        Room_Names.items[i] = name;
        delete Room_Table.items[i];
        Room_Table.items[i] = room;
    }
    return intact;
}
