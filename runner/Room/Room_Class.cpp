/*
 * Builds, copies and clears rooms: a room holds definitions of its instances, tiles and layers,
 * and the live instances and tiles made from them. Assign does the main work: it resets the
 * target, copies the settings and layer lists, then makes live objects from the source's
 * definitions or copies the live ones the source already has. Each definition array carries an
 * owned flag that tells whether its records are freed with it, and ownsEntry does the same for the
 * room's entry. Construction, Assign and Free all go through Reset, so a new member that holds
 * memory has to be released there or in Free.
 */
#include "Room/Room_Class.h"

#include "Base/Common.h"
#include "Code/Code_Main.h"
#include "Physics/Physics_World.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Layer.h"
#include "Room/Room_Table.h"

#include <cmath>
#include <cstring>
#include <type_traits>

CRoom* Run_Room = nullptr;

namespace {

// Byte offsets into a room's entry. The two list words are read through Bytes_ReadU32; the speed
// word is copied raw by Assign.
constexpr uint32_t kEntryInstanceList = 48;
constexpr uint32_t kEntryTileList = 52;
constexpr uint32_t kEntrySpeed = 16;

// Gives zero-filled memory without running constructors, so T must be usable as all-zero bytes,
// and the array goes back through MemoryManager::Free, not delete. A count of 0 gives null.
template <typename T> T* NewArray(size_t count) {
    return static_cast<T*>(MemoryManager::Alloc(sizeof(T) * count, __FILE__, __LINE__, true));
}

// Releases a definition array (and its records when the room owns them).
template <typename Defs> void ReleaseDefs(Defs& defs) {
    // Records that are not owned belong to someone else, so only the array of pointers to them is
    // freed. A slot still null is harmless, as Free ignores null.
    if (defs.owned)
        for (uint32_t i = 0; i < defs.count; ++i)
            MemoryManager::Free(defs.items[i]);
    MemoryManager::Free(defs.items);
    defs = Defs{};
}

// An owned copy of every record of `from`, with room for `extra` more records at the end
// (left null for the caller).
template <typename Defs> Defs CopyDefs(const Defs& from, uint32_t extra) {
    using Def = std::remove_pointer_t<std::remove_pointer_t<decltype(from.items)>>;
    // The result is owned even when `from` only borrows its records. With 3 records and extra = 1
    // the count is 4, items[0] to items[2] are fresh copies and items[3] is null until the caller
    // fills it.
    Defs copy;
    copy.owned = true;
    copy.count = from.count + extra;
    // An empty copy allocates nothing but still counts as owned.
    if (copy.count == 0) return copy;
    copy.items = NewArray<Def*>(copy.count);
    for (uint32_t i = 0; i < from.count; ++i) {
        copy.items[i] = NewArray<Def>(1);
        std::memcpy(copy.items[i], from.items[i], sizeof(Def));
    }
    return copy;
}

// Appends `def` (copied) to the room's definitions, which become an owned array.
template <typename Defs, typename Def> void AppendDef(Defs& defs, const Def& def) {
    // Rebuilds the whole array for each append, so adding many definitions costs quadratic time,
    // and pointers to the room's own earlier records go stale. `def` is copied before the old
    // records are released, so it may refer to one of them.
    Defs grown = CopyDefs(defs, 1);
    grown.items[grown.count - 1] = NewArray<Def>(1);
    *grown.items[grown.count - 1] = def;
    // Only now may the old array go: both copies above read from it or may do so. Borrowed records
    // survive this, and `defs` takes over the pointers in `grown`.
    ReleaseDefs(defs);
    defs = grown;
}


// ---- Layer definitions --------------------------------------------------------------------

void FreeLayerElement(RoomLayerDefElement* element) {
    // The element and its background come from new, its tile records from the tracked allocator,
    // so each is released by its own means.
    delete element->background;
    ReleaseDefs(element->tiles);
    delete element;
}

void ReleaseLayerDefs(RoomLayerDefList& list) {
    for (RoomLayerDefNode* node = list.first; node != nullptr;) {
        // The link is read before the node is deleted; the element loop below does the same.
        RoomLayerDefNode* next = node->next;
        for (RoomLayerDefElement* element = node->first; element != nullptr;) {
            RoomLayerDefElement* following = element->next;
            FreeLayerElement(element);
            element = following;
        }
        delete node;
        node = next;
    }
    list = RoomLayerDefList{};
}

} // namespace

// Rounds toward zero and saturates, because casting a NaN or an out-of-range double to int32_t is
// undefined. So -3.7 gives -3, 3e9 gives INT32_MAX, and infinities end at the matching limit.
int32_t Room_TruncToInt32(double value) {
    if (std::isnan(value)) return 0;
    double t = std::trunc(value);
    if (t <= -2147483648.0) return INT32_MIN;
    if (t >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(t);
}

RoomTile RoomTile_FromDef(const RoomTileDef& def) {
    RoomTile tile;
    tile.x = static_cast<float>(def.x);
    tile.y = static_cast<float>(def.y);
    tile.background = def.background;
    tile.left = def.left;
    tile.top = def.top;
    tile.width = def.width;
    tile.height = def.height;
    tile.depth = static_cast<float>(def.depth);
    tile.id = def.id;
    tile.xscale = def.xscale;
    tile.yscale = def.yscale;
    // The colour packs alpha in its top byte and the blend colour in the lower 24 bits: 0x80FFFFFF
    // gives blend 0xFFFFFF and alpha 128/255, about 0.5.
    tile.blend = def.colour & 0xFFFFFF;
    tile.alpha = static_cast<float>(def.colour >> 24) / 255.0f;
    tile.visible = true;
    return tile;
}

// ---- Layer definition lists (shared with the chunk reader) --------------------------------

void RoomLayerDef_AppendElement(RoomLayerDefNode* node, RoomLayerDefElement* element) {
    // Links the element at the tail, so the list keeps the order of the calls. Its old links are
    // overwritten, so it must not be in another list, and it must come from new, because
    // ReleaseLayerDefs deletes it.
    element->previous = node->last;
    element->next = nullptr;
    if (node->last != nullptr)
        node->last->next = element;
    else
        node->first = element;
    node->last = element;
    ++node->count;
}

// The same tail insertion for whole layers; the list owns the node and its elements from here on.
void RoomLayerDef_AppendNode(RoomLayerDefList* list, RoomLayerDefNode* node) {
    node->previous = list->last;
    node->next = nullptr;
    if (list->last != nullptr)
        list->last->next = node;
    else
        list->first = node;
    list->last = node;
    ++list->count;
}

// ---- Construction and release ------------------------------------------------------------

CRoom::CRoom() {
    // Has to come before Reset, which carries each view's surfaceId over instead of setting it.
    for (RoomView& view : views)
        view.surfaceId = -1;
    Reset();
}

CRoom::~CRoom() {
    Free();
}

void CRoom::Reset() {
    // An entry taken over from another room by Assign is only borrowed and must not be freed here.
    // Neither the name nor the physics world is touched by Reset; Free deals with both.
    if (ownsEntry) MemoryManager::Free(entry);
    entry = nullptr;
    base = nullptr;
    ownsEntry = false;
    ReleaseDefs(instanceDefs);
    ReleaseDefs(tileDefs);
    String_Free(caption);
    speed = 30;
    width = 640;
    height = 480;
    persistent = false;
    backgroundColour = 0xC0C0C0;
    drawBackgroundColour = true;
    String_Free(creationCodeText);
    Code_Release(creationCode);
    creationCode = nullptr;
    physicsEnabled = false;
    for (RoomBackground& background : backgrounds)
        background = RoomBackground{};
    for (RoomView& view : views) {
        // The view is overwritten with defaults as a whole, so the surface id is saved and put
        // back around that.
        int32_t surface = view.surfaceId; // the constructor's value stays
        view = RoomView{};
        view.surfaceId = surface;
    }
    viewsEnabled = false;
    clearWindow = false;
    clearDisplayBuffer = false;
    DeleteActiveInstances();
    DeleteDeactivatedInstances();
    ClearCreationList();
    MemoryManager::Free(tiles);
    tiles = nullptr;
    tileCount = 0;
    tileCapacity = 0;
    cachedTileIndex = -1;
    ReleaseLayerDefs(layerDefs);
    format = 0;
}

void CRoom::Free() {
    // The world goes first, then the rest through Reset. Both pointers end up cleared, so the
    // destructor may run after an explicit Free.
    delete physicsWorld;
    physicsWorld = nullptr;
    Reset();
    String_Free(name);
}

void CRoom::SetName(const char* text) {
    // Copies before freeing, so `text` may be the room's current name.
    char* copy = String_Duplicate(text);
    String_Free(name);
    name = copy;
}

uint32_t CRoom::EntryInstanceList() const {
    return entry != nullptr ? Bytes_ReadU32(entry + kEntryInstanceList) : 0;
}

uint32_t CRoom::EntryTileList() const {
    return entry != nullptr ? Bytes_ReadU32(entry + kEntryTileList) : 0;
}

// ---- Copying -------------------------------------------------------------------------------

void CRoom::Assign(const CRoom* source, bool makeInstances) {
    // Clears this room before anything is read, so `source` must be a different room. A null
    // source leaves just the reset room. The name is not copied.
    Reset();
    if (source == nullptr) return;

    caption = String_Duplicate(source->caption);
    creationCodeText = String_Duplicate(source->creationCodeText);
    width = source->width;
    height = source->height;
    speed = source->speed;
    persistent = source->persistent;
    backgroundColour = source->backgroundColour;
    drawBackgroundColour = source->drawBackgroundColour;
    creationCode = source->creationCode;
    // Both rooms now refer to the same code; this hold is the counterpart of the Code_Release in
    // Reset.
    Code_Hold(creationCode);
    physicsEnabled = source->physicsEnabled;
    gravityX = source->gravityX;
    gravityY = source->gravityY;
    pixelsPerMetre = source->pixelsPerMetre;
    for (int32_t i = 0; i < kRoomBackgroundCount; ++i)
        backgrounds[i] = source->backgrounds[i];
    viewsEnabled = source->viewsEnabled;
    clearWindow = source->clearWindow;
    clearDisplayBuffer = source->clearDisplayBuffer;
    for (int32_t i = 0; i < kRoomViewCount; ++i) {
        // A view keeps this room's own surface id and takes everything else from the source.
        int32_t surface = views[i].surfaceId;
        views[i] = source->views[i];
        views[i].surfaceId = surface;
    }
    delete physicsWorld;
    // The room gets a world of its own, which Free deletes. It is made before the instances below,
    // whose CreatePhysicsBody is handed this room.
    physicsWorld = source->physicsWorld != nullptr ? new CPhysicsWorld(*source->physicsWorld) : nullptr;
    format = source->format;

    if (!added) {
        // A room that is not `added` shares the source's entry, with ownsEntry left false, so the
        // source's entry must outlive this use. Its own definition arrays stay empty; the
        // instances and tiles below are made from the source's arrays.
        entry = source->entry;
        base = source->base;
    } else {
        // An `added` room gets a private, zero-filled entry in which only the speed word is
        // carried over, so its two list words read as 0. It also owns copies of the definitions,
        // which can then change apart from the source.
        entry = NewArray<uint8_t>(kRoomEntrySizeLayers);
        ownsEntry = true;
        base = source->base;
        if (source->entry != nullptr)
            std::memcpy(entry + kEntrySpeed, source->entry + kEntrySpeed, sizeof(int32_t));
        instanceDefs = CopyDefs(source->instanceDefs, 0);
        tileDefs = CopyDefs(source->tileDefs, 0);
    }
    // Must precede the instance loop, since FindLayerOfInstance searches this room's layers, not
    // the source's.
    CopyLayerDefs(source->layerDefs);

    // Instances and tiles are made from whatever definitions the source holds: those read
    // from the game data and those added or copied at run time alike.
    if (makeInstances && source->entry != nullptr) {
        const RoomInstanceDefs& defs = source->instanceDefs;
        if (defs.count > 0) {
            // Sized for every definition up front, so AddToCreationList does not have to grow it
            // in this loop; skipped definitions just leave spare slots.
            creationCapacity = static_cast<int32_t>(defs.count);
            creationList = NewArray<int32_t>(defs.count);
            for (uint32_t i = 0; i < defs.count; ++i) {
                const RoomInstanceDef& def = *defs.items[i];
                // A negative object index means there is nothing to create, so the definition
                // yields no instance and no creation entry.
                if (def.object < 0) continue;
                auto* instance = new CInstance(static_cast<float>(def.x), static_cast<float>(def.y),
                                               def.id, def.object, true);
                Instance_SetExtra(instance, &InstanceExtra::creationCode, Code_GetBlock(def.code));
                instance->SetImageXScale(def.xscale);
                instance->SetImageYScale(def.yscale);
                instance->imageBlend = def.colour & 0xFFFFFF;
                instance->imageAlpha = static_cast<float>(def.colour >> 24) / 255.0f;
                instance->SetImageAngle(def.angle);
                instance->CreatePhysicsBody(this);
                instance->layerId = FindLayerOfInstance(def.id);
                // The active list is kept sorted, while the creation list below records the ids in
                // definition order.
                InstanceList_AddSorted(&active, instance);
                InstanceHash_Insert(instance->id, instance);
                AddToCreationList(instance->id);
            }
        }
        const RoomTileDefs& tdefs = source->tileDefs;
        if (tdefs.count > 0) {
            tileCount = tileCapacity = static_cast<int32_t>(tdefs.count);
            tiles = NewArray<RoomTile>(tdefs.count);
            for (uint32_t i = 0; i < tdefs.count; ++i)
                tiles[i] = RoomTile_FromDef(*tdefs.items[i]);
        }
    } else if (!added && source->tileCount > 0) {
        // Reached when no objects are made from definitions: the source's live tiles are copied
        // instead, with their current state. An `added` room gets no live tiles this way.
        tileCount = tileCapacity = source->tileCount;
        tiles = NewArray<RoomTile>(static_cast<size_t>(tileCount));
        for (int32_t i = 0; i < tileCount; ++i)
            tiles[i] = source->tiles[i];
    }

    // Runs whatever makeInstances says, so instances live in the source are copied in addition to
    // those made from definitions. Copies keep their source's id.
    for (CInstance* s = source->active.first; s != nullptr; s = s->next) {
        auto* copy = new CInstance(s->x, s->y, s->id, s->objectIndex, false);
        CInstance::Assign(copy, s, true);
        InstanceList_AddSorted(&active, copy);
        InstanceHash_Insert(copy->id, copy);
    }
    for (CInstance* s = source->deactivated.first; s != nullptr; s = s->next) {
        auto* copy = new CInstance(s->x, s->y, s->id, s->objectIndex, false);
        CInstance::Assign(copy, s, false);
        // Deactivated instances are linked at the tail by hand, which keeps the source's order
        // rather than sorting. The links are set after CInstance::Assign, so they are sure to
        // point into this room's list.
        copy->previous = deactivated.last;
        copy->next = nullptr;
        if (deactivated.last != nullptr)
            deactivated.last->next = copy;
        else
            deactivated.first = copy;
        deactivated.last = copy;
        ++deactivated.count;
        InstanceHash_Insert(copy->id, copy);
    }
}

// ---- Definitions -----------------------------------------------------------------------------

int32_t CRoom::AddInstanceDef(float x, float y, int32_t object) {
    // Adds a definition only; a live instance appears when a room is assigned from this one with
    // makeInstances set. The position loses its fraction: 10.9 becomes 10 and -0.5 becomes 0.
    RoomInstanceDef def{};
    def.x = Room_TruncToInt32(x);
    def.y = Room_TruncToInt32(y);
    def.object = object;
    // The counter holds the last id given out, so it is raised first and then used.
    def.id = ++Room_InstanceIdCounter;
    def.code = 0;
    def.xscale = 1;
    def.yscale = 1;
    // Top byte 255 and white below: full alpha and no tint once Assign splits the colour.
    def.colour = 0xFFFFFFFFu;
    def.angle = 0;
    AppendDef(instanceDefs, def);
    return def.id;
}

int32_t CRoom::AddTileDef(int32_t background, int32_t left, int32_t top, int32_t width_,
                          int32_t height_, int32_t x, int32_t y, int32_t depth, float xscale,
                          float yscale, uint32_t colour) {
    RoomTileDef def{};
    def.x = x;
    def.y = y;
    def.background = background;
    def.left = left;
    def.top = top;
    def.width = width_;
    def.height = height_;
    def.depth = depth;
    // Tiles number from a counter of their own, apart from instance ids. Like AddInstanceDef, this
    // makes a definition and no live tile.
    def.id = ++Room_TileIdCounter;
    def.xscale = xscale;
    def.yscale = yscale;
    def.colour = colour;
    AppendDef(tileDefs, def);
    return def.id;
}

void CRoom::ClearTileDefs() {
    ReleaseDefs(tileDefs);
    // Set after the release, which puts the flag back to its default with the rest. The live tiles
    // are not affected.
    tileDefs.owned = true;
}

// A linear search that skips layers of other kinds and returns the first match, or -1 when no
// layer names the instance. Assign calls it once per instance made, so its cost grows with
// instances times layer elements.
int32_t CRoom::FindLayerOfInstance(int32_t instanceId) const {
    for (const RoomLayerDefNode* node = layerDefs.first; node != nullptr; node = node->next) {
        if (node->kind != LAYER_ELEMENT_INSTANCE) continue;
        for (const RoomLayerDefElement* e = node->first; e != nullptr; e = e->next)
            if (e->kind == LAYER_ELEMENT_INSTANCE && e->instanceId == instanceId) return node->id;
    }
    return -1;
}

// Appends to the layers already present, so Assign relies on its Reset for an empty start.
// Backgrounds and tile records are duplicated, not shared, because each room deletes its own in
// ReleaseLayerDefs.
void CRoom::CopyLayerDefs(const RoomLayerDefList& list) {
    for (const RoomLayerDefNode* node = list.first; node != nullptr; node = node->next) {
        auto* copy = new RoomLayerDefNode;
        copy->id = node->id;
        copy->kind = node->kind;
        copy->depth = node->depth;
        copy->clearMode = node->clearMode;
        for (const RoomLayerDefElement* e = node->first; e != nullptr; e = e->next) {
            auto* element = new RoomLayerDefElement;
            element->kind = e->kind;
            element->instanceId = e->instanceId;
            if (e->background != nullptr) element->background = new RoomBackground(*e->background);
            element->tiles = CopyDefs(e->tiles, 0);
            RoomLayerDef_AppendElement(copy, element);
        }
        RoomLayerDef_AppendNode(&layerDefs, copy);
    }
}

// ---- Creation list ---------------------------------------------------------------------------

void CRoom::AddToCreationList(int32_t id) {
    // Doubles when full, starting at 8: 0, 8, 16 and so on, or 5 to 10 after Assign sized it for 5
    // definitions. The first growth passes null to ReAlloc, which then gives a new block. Pointers
    // into the list are stale after any growth.
    if (creationCount == creationCapacity) {
        int32_t grown = creationCapacity > 0 ? creationCapacity * 2 : 8;
        creationList = static_cast<int32_t*>(MemoryManager::ReAlloc(
            creationList, sizeof(int32_t) * static_cast<size_t>(grown), __FILE__, __LINE__));
        creationCapacity = grown;
    }
    creationList[creationCount++] = id;
}

void CRoom::ClearCreationList() {
    // Capacity is zeroed along with the pointer; otherwise the next AddToCreationList would see
    // free room and write through null.
    MemoryManager::Free(creationList);
    creationList = nullptr;
    creationCount = 0;
    creationCapacity = 0;
}
