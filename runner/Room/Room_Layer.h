// Running layers of the current room, built at room start from the room's layer
// definitions (room format 2 and later). Each layer has an id and a depth and holds
// elements that refer to a background, an instance or a block of tiles. This is
// bookkeeping only: drawing works from the room's backgrounds, tiles and instances, and no
// built-in reads layers. Layers, elements and tiles come from pools made on the first room
// start that builds layers; they live until program exit. Main thread only.
#pragma once

#include "Object/Object_ScriptBase.h"
#include "Room/Room_Class.h"

#include <cstdint>

struct LayerElement {
    int32_t kind = 0; // LAYER_ELEMENT_*
    LayerElement* next = nullptr;
    LayerElement* previous = nullptr;
    const RoomBackground* background = nullptr; // kind 1: its layer definition's record
    int32_t instanceId = 0;                      // kind 2
    CInstance* instance = nullptr;
    const RoomTileDefs* tileDefs = nullptr; // kind 3: its layer definition's tiles
    int32_t tileCount = 0;
    int32_t firstTile = 0; // index of its first tile in the tile store
};

struct LayerElementList {
    LayerElement* first = nullptr;
    LayerElement* last = nullptr;
    int32_t count = 0;
};

// A running layer: a script object with an id, a depth and its elements.
class CLayer : public QFObjectBase {
  public:
    CLayer() : QFObjectBase(0, 0) {}
    // Returns every element to its pool first.
    ~CLayer() override;

    int32_t id = -1;
    int32_t depth = 0;
    LayerElementList elements;
    int32_t clearMode = 1;
    CLayer* next = nullptr;
    CLayer* previous = nullptr;
};

// The current room's layers in increasing depth (equal depths in the order built).
struct LayerList {
    CLayer* first = nullptr;
    CLayer* last = nullptr;
    int32_t count = 0;
};
extern LayerList Layer_Running;

// The tile store: the tiles of every tile element, in one array (first 1024 tiles).
struct TileStore {
    RoomTile* tiles = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
extern TileStore Layer_TileStore;

// Builds the layers of `room` (nothing for null): one per layer definition that has an
// element, in depth order; then every instance of the instance-id hash joins its layer.
void Room_BuildLayers(CRoom* room);
// Puts the instance into the layer its layer id names (the first layer for -1); nothing
// for null, for an instance already on a layer, or when no layer has the id.
void Layer_AttachInstance(CInstance* instance);
// Takes the instance out of its layer; its on-layer flag is cleared.
void Layer_DetachInstance(CInstance* instance);
// Returns every layer and element to its pool (room end); the layer list ends empty and
// the tile store is emptied.
void Layer_ClearAll();
// `n` consecutive tiles at the end of the tile store (grown by doubling); the store's
// count grows by n. Valid until the next reserve.
RoomTile* TileStore_Reserve(int32_t n);
// Fills the pools once (the first Room_BuildLayers).
void LayerPools_Init();
// The layer with that id, null when none.
CLayer* Layer_Find(int32_t id);
// Frees the running layers, the pools and the tile store (program exit).
void Layer_Shutdown();
