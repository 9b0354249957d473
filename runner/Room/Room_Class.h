// Rooms: one record, CRoom, is both a room resource read from the ROOM chunk and, once the
// room is entered, the running room of the frame loop (a copy made with Assign).
//
// A resource room keeps its instance and tile definitions where the game data holds them
// (pointers into the block, whose instance entries get their creation-code field replaced
// by a code-block number); rooms made at run time (room_add, room_duplicate) and rooms whose
// definitions were added to own copies. A running room holds the instances, sorted by depth,
// the deactivated instances, the running tiles and the list of instances still to start.
//
// The operations on running instances and tiles are in Room_Instances.cpp and
// Room_Tiles.cpp, the game-data reading in Room_Load.cpp, layers in Room_Layer, saved
// games in Room_SaveGame. Main thread only.
#pragma once

#include "Object/Object_Instance.h"

#include <cstdint>

class CCode;
class CPhysicsWorld;
class IBuffer;

constexpr int32_t kRoomBackgroundCount = 8;
constexpr int32_t kRoomViewCount = 8;

// One of a room's eight backgrounds (reset values in the initialisers).
struct RoomBackground {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1; // background resource, -1 none
    float x = 0;        // room pixels
    float y = 0;
    bool htiled = true;
    bool vtiled = true;
    float hspeed = 0; // pixels per step
    float vspeed = 0;
    float xscale = 1;
    float yscale = 1;
    uint32_t blend = 0xFFFFFF; // 0x00BBGGRR
    float alpha = 1;           // 0..1
};

// One of a room's eight views (reset values in the initialisers).
struct RoomView {
    bool enabled = false;
    float xview = 0; // the room area shown, room pixels
    float yview = 0;
    float wview = 640;
    float hview = 480;
    int32_t xport = 0; // where it is shown, window pixels
    int32_t yport = 0;
    int32_t wport = 640;
    int32_t hport = 480;
    float angle = 0; // degrees
    int32_t hborder = 32;
    int32_t vborder = 32;
    int32_t hspeed = -1; // -1: follow at once
    int32_t vspeed = -1;
    int32_t object = -1;    // followed object or instance, -1 none
    int32_t surfaceId = -1; // set -1 by the room constructor only; saved and restored
};

// A running tile: part (left, top, width, height) of a background drawn at (x, y).
struct RoomTile {
    float x = 0;
    float y = 0;
    int32_t background = -1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    float depth = 0;
    int32_t id = 0;
    float xscale = 1;
    float yscale = 1;
    uint32_t blend = 0xFFFFFF; // 0x00BBGGRR
    float alpha = 1;
    bool visible = true;
};

// Instance definition, byte for byte the 36-byte entry of the game data.
struct RoomInstanceDef {
    int32_t x;
    int32_t y;
    int32_t object; // negative: no instance is made
    int32_t id;
    int32_t code;   // creation-code block number once read (-1 in the data: none)
    float xscale;
    float yscale;
    uint32_t colour; // blend in the low 24 bits, alpha 0..255 in the top byte
    float angle;
};
static_assert(sizeof(RoomInstanceDef) == 36, "instance definition entry");

// Tile definition, byte for byte the 48-byte entry of the game data.
struct RoomTileDef {
    int32_t x;
    int32_t y;
    int32_t background;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t id;
    float xscale;
    float yscale;
    uint32_t colour; // blend in the low 24 bits, alpha in the top byte
};
static_assert(sizeof(RoomTileDef) == 48, "tile definition entry");

// Counted arrays of pointers to definitions. `owned`: the records and the array are the
// room's own (tracked blocks), else the records lie in the game data.
struct RoomInstanceDefs {
    uint32_t count = 0;
    RoomInstanceDef** items = nullptr;
    bool owned = false;
};
struct RoomTileDefs {
    uint32_t count = 0;
    RoomTileDef** items = nullptr;
    bool owned = false;
};

// Layer definitions (room format 2 and later).
enum : int32_t {
    LAYER_ELEMENT_BACKGROUND = 1,
    LAYER_ELEMENT_INSTANCE = 2,
    LAYER_ELEMENT_TILES = 3,
};
struct RoomLayerDefElement {
    int32_t kind = 0; // LAYER_ELEMENT_*
    RoomLayerDefElement* next = nullptr;
    RoomLayerDefElement* previous = nullptr;
    RoomBackground* background = nullptr; // kind 1, owned
    int32_t instanceId = 0;               // kind 2
    RoomTileDefs tiles;                   // kind 3 (records owned when copied)
};
struct RoomLayerDefNode {
    int32_t id = 0;
    int32_t kind = 0;
    int32_t depth = 0; // (depth in the data + 1) * 100
    RoomLayerDefElement* first = nullptr;
    RoomLayerDefElement* last = nullptr;
    int32_t count = 0;
    int32_t clearMode = 1;
    RoomLayerDefNode* next = nullptr;
    RoomLayerDefNode* previous = nullptr;
};
struct RoomLayerDefList {
    RoomLayerDefNode* first = nullptr;
    RoomLayerDefNode* last = nullptr;
    int32_t count = 0;
};

// Appends an element to a layer definition, or a layer definition to a list.
void RoomLayerDef_AppendElement(RoomLayerDefNode* node, RoomLayerDefElement* element);
void RoomLayerDef_AppendNode(RoomLayerDefList* list, RoomLayerDefNode* node);

// The running tile made from a tile definition: position and depth as floats, blend :=
// colour & 0xFFFFFF, alpha := top byte / 255, visible.
RoomTile RoomTile_FromDef(const RoomTileDef& def);

// A real truncated toward zero to a signed 32-bit number: NaN gives 0, a value beyond the
// range the nearest end of it.
int32_t Room_TruncToInt32(double value);

class CRoom {
  public:
    // The constructor's values (speed 0, size 0 x 0, ...) with 8 backgrounds and 8 views
    // whose sixteenth value is -1, then Reset.
    CRoom();
    // Free.
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    // ---- Resource (Room_Class.cpp, Room_Load.cpp) ----------------------------------------

    // Fills the room from its ROOM entry at `entry` (inside the game data at `base`): the
    // fields, backgrounds (stretched to the room when asked), views, physics world,
    // instance definitions (each creation code becomes a code block), tile definitions and
    // layer definitions. False when an offset of the entry leads outside the game data.
    bool LoadFromChunk(uint8_t* entry, uint8_t* base);
    // Speed 30, 640 x 480, colour 0xC0C0C0 shown, backgrounds and views reset, no
    // definitions; every instance deleted (off its layer and out of the id hash), running
    // tiles, creation list and layer definitions released. The caption is not freed.
    void Reset();
    // Makes this room a copy of `source` (null: a reset room). With `makeInstances` an
    // instance is made from every instance definition (its id listed in the creation list)
    // and the running tiles from the tile definitions; the source's running instances are
    // copied in every case. An added room takes its own copies of the definitions.
    void Assign(const CRoom* source, bool makeInstances);
    // Releases everything: physics world, own definitions and entry, caption, creation code
    // text, instances, tiles, layer definitions.
    void Free();
    // The name becomes a copy of `text`.
    void SetName(const char* text);
    // Appends an instance definition (x and y truncated, the next instance id, creation code
    // block 0, scales 1, colour 0xFFFFFFFF, angle 0); returns its id.
    int32_t AddInstanceDef(float x, float y, int32_t object);
    // Appends a tile definition with the next tile id; returns the id.
    int32_t AddTileDef(int32_t background, int32_t left, int32_t top, int32_t width,
                       int32_t height, int32_t x, int32_t y, int32_t depth, float xscale,
                       float yscale, uint32_t colour);
    // The tile definitions become an empty array.
    void ClearTileDefs();
    // The id of the first instance layer definition that lists `instanceId`, else -1.
    int32_t FindLayerOfInstance(int32_t instanceId) const;
    // Appends a copy of every layer definition of `list` (backgrounds and tile arrays
    // duplicated).
    void CopyLayerDefs(const RoomLayerDefList& list);
    // Offsets in the room's entry (0 when there is no entry or no list).
    uint32_t EntryInstanceList() const;
    uint32_t EntryTileList() const;

    // ---- Running instances (Room_Instances.cpp) -----------------------------------------

    // Makes an instance of `objectIndex` at (x, y) with the next instance id: joins its
    // object's lists, builds its physics body, enters the active list by depth and the
    // instance-id hash, joins its layer. No event runs.
    CInstance* AddInstance(float x, float y, int32_t objectIndex);
    // Takes the instance off its layer, out of the id hash and out of the list that holds
    // it, and deletes it.
    void DeleteInstance(CInstance* instance);
    // Removes every marked instance from the room's lists and the pending lists, deleting it.
    void RemoveMarkedInstances();
    // Moves active instances whose deactivated flag is set to the end of the deactivated
    // list (leaving their objects' lists) and deactivated ones whose flag is clear back by
    // depth (rejoining their objects' lists). Run between event stages.
    void ApplyActivationChanges();
    // Takes every instance of the room out of the game at once and leaves them in its lists
    // (the room's release deletes them): out of the pending lists and the id hash, and
    // marked as destroyed, so that no event stage gives one a turn. For a room replaced
    // while game code may still walk them (Room_Assign).
    void WithdrawInstances();
    // Deletes every instance of the active (deactivated) list; the list is left empty.
    void DeleteActiveInstances();
    void DeleteDeactivatedInstances();
    // Appends an id to the creation list / releases the list.
    void AddToCreationList(int32_t id);
    void ClearCreationList();

    // ---- Running tiles and backgrounds (Room_Tiles.cpp) ---------------------------------

    // The index of the tile with that id, -1 when none (the last index found is cached).
    int32_t FindTile(int32_t id);
    // Orders the tiles by decreasing depth, keeping the order of equal depths; nothing
    // when they are in order already.
    void SortTiles();
    // Appends a copy of the tile with the next tile id; returns its index.
    int32_t AddTile(const RoomTile& tile);
    // Removes tile `index` (nothing outside 0 to count - 1); the later tiles move down.
    void DeleteTile(int32_t index);
    void HideTilesAtDepth(float depth);
    void ShowTilesAtDepth(float depth);
    void ShiftTilesAtDepth(float depth, float dx, float dy);
    // Every tile at `depth` takes `newDepth` (no reordering until SortTiles).
    void SetTilesDepth(float depth, float newDepth);
    void DeleteTilesAtDepth(float depth);
    // Removes every tile at `depth` that contains (x, y).
    void DeleteTilesAt(float depth, float x, float y);
    // The tile at exactly `depth` containing (x, y) whose centre is nearest; -1 when none.
    int32_t FindTileAt(float depth, float x, float y) const;
    // Every background moves by its speeds (once per step, after drawing).
    void ScrollBackgrounds();

    // ---- Saved games (Room_SaveGame.cpp) ------------------------------------------------

    // Writes the room (fields, backgrounds, views, tiles, instances) at the buffer's
    // position.
    void Save(IBuffer* buffer);
    // Reads what Save wrote into this (new) room; the instances of the current room also
    // enter the instance-id hash, their objects' lists and their layers.
    void LoadFromSave(IBuffer* buffer, bool isCurrentRoom);

    // ---- Fields, in order ----------------------------------------------------------------
    int32_t cachedTileIndex = 0;
    char* caption = nullptr; // tracked, may be null
    int32_t speed = 0;       // frames per second; the frame tick makes 0 or less 1
    int32_t width = 0;       // room pixels
    int32_t height = 0;
    bool persistent = false;
    uint32_t backgroundColour = 0; // 0x00BBGGRR
    bool drawBackgroundColour = false;
    RoomBackground backgrounds[kRoomBackgroundCount];
    bool viewsEnabled = false;
    bool clearWindow = true;        // clear the whole window before the views are drawn
    bool clearDisplayBuffer = true; // clear the display buffer each frame
    RoomView views[kRoomViewCount];
    char* creationCodeText = nullptr; // tracked
    // Held (Code_Hold) by the resource room that read it and by every room copied from it.
    CCode* creationCode = nullptr;
    bool physicsEnabled = false;
    int32_t gravityX = 0; // whole numbers
    int32_t gravityY = 0;
    float pixelsPerMetre = 0;
    InstanceList active;      // sorted by depth
    InstanceList deactivated; // in the order of deactivation
    int32_t* creationList = nullptr; // ids whose create event and creation code are to run
    int32_t creationCount = 0;
    int32_t creationCapacity = 0;
    uint8_t* entry = nullptr; // the ROOM entry (in the game data, or the room's own copy)
    uint8_t* base = nullptr;  // the container start the entry's offsets refer to
    bool ownsEntry = false;
    CPhysicsWorld* physicsWorld = nullptr; // owned; null when the room has none
    int32_t tileCount = 0;
    int32_t tileCapacity = 0;
    RoomTile* tiles = nullptr; // tracked
    RoomTileDefs tileDefs;
    RoomInstanceDefs instanceDefs;
    char* name = nullptr; // tracked
    bool added = false;   // made by room_add or room_duplicate: owns entry and definitions
    RoomLayerDefList layerDefs;
    int32_t format = 0; // room format (the entry's flags, bits 16 to 31)
};

// The current room (null outside a room).
extern CRoom* Run_Room;

// Bytes of a room entry: 88, 92 from room format 2 (with the layer list offset).
constexpr uint32_t kRoomEntrySize = 88;
constexpr uint32_t kRoomEntrySizeLayers = 92;
