/*
 * Turns a room's layer definitions into a depth-sorted list of running layers, each with a linked
 * list of background, instance and tile elements. Layers and elements are borrowed from pools and
 * given back, while the tiles of all layers share one array, in which a tile element marks its run
 * by first index and count. Room_BuildLayers creates the pools if needed, adds the layers and then
 * attaches the instances in the id hash. Layer_ClearAll gives everything back but keeps the
 * memory, and Layer_Shutdown frees it.
 */
#include "Room/Room_Layer.h"

#include "Platform/MemoryManager.h"

#include <cstring>
#include <vector>

LayerList Layer_Running;
TileStore Layer_TileStore;

namespace {

constexpr int32_t kInitialLayers = 32;
constexpr int32_t kInitialBackgroundElements = 32;
constexpr int32_t kInitialInstanceElements = 256;
constexpr int32_t kInitialTileElements = 32;
constexpr int32_t kInitialStoreTiles = 1024;

// Items kept for reuse. A pool that runs empty makes as many new items as its grow count
// (first the initial size), which then doubles.
template <typename T> class Pool {
  public:
    explicit Pool(int32_t initial) : m_grow(initial) {}
    // The item comes back as its last user left it, so the taker must reset it. With an initial
    // size of 256, the first growth makes 256 items, the next 512, then 1024.
    T* Take() {
        if (m_free.empty()) Grow();
        T* item = m_free.back();
        m_free.pop_back();
        return item;
    }
    // An item must be given back once per Take, since nothing here notices a second Give and two
    // takers would then share it.
    void Give(T* item) { m_free.push_back(item); }
    void Grow() {
        for (int32_t i = 0; i < m_grow; ++i) {
            T* item = new T();
            m_all.push_back(item);
            m_free.push_back(item);
        }
        m_grow *= 2;
    }
    // Deletes every item the pool ever made (program exit).
    void Release() {
        // Items still taken are deleted too, so no pointer to a pooled item may be used
        // afterwards.
        for (T* item : m_all)
            delete item;
        m_all.clear();
        m_free.clear();
    }

  private:
    std::vector<T*> m_all;
    std::vector<T*> m_free;
    int32_t m_grow;
};

struct Pools {
    Pool<CLayer> layers{kInitialLayers};
    Pool<LayerElement> backgrounds{kInitialBackgroundElements};
    Pool<LayerElement> instances{kInitialInstanceElements};
    Pool<LayerElement> tiles{kInitialTileElements};
};
Pools* g_pools = nullptr;

// A kind other than background or instance falls to the tile pool. The pools must exist.
Pool<LayerElement>& PoolOf(int32_t kind) {
    switch (kind) {
    case LAYER_ELEMENT_BACKGROUND:
        return g_pools->backgrounds;
    case LAYER_ELEMENT_INSTANCE:
        return g_pools->instances;
    default:
        return g_pools->tiles;
    }
}

LayerElement* TakeElement(int32_t kind) {
    LayerElement* element = PoolOf(kind).Take();
    *element = LayerElement{};
    element->kind = kind;
    return element;
}

void AppendElement(LayerElementList& list, LayerElement* element) {
    element->previous = list.last;
    element->next = nullptr;
    if (list.last != nullptr)
        list.last->next = element;
    else
        list.first = element;
    list.last = element;
    ++list.count;
}

// The element must be in this very list, because at either end the list's own first or last is
// rewritten. Giving it back to its pool is left to the caller.
void UnlinkElement(LayerElementList& list, LayerElement* element) {
    if (element->previous != nullptr)
        element->previous->next = element->next;
    else
        list.first = element->next;
    if (element->next != nullptr)
        element->next->previous = element->previous;
    else
        list.last = element->previous;
    element->next = element->previous = nullptr;
    --list.count;
}

// Returns every element of the layer to its pool; an instance element's instance (found
// by its id) leaves the layer.
void ClearElements(CLayer* layer) {
    for (LayerElement* element = layer->elements.first; element != nullptr;) {
        LayerElement* next = element->next;
        if (element->kind == LAYER_ELEMENT_INSTANCE) {
            // Only the flag is cleared. The instance's layerElement still points at the pooled
            // element, which may soon serve another instance; Layer_DetachInstance allows for
            // that.
            if (CInstance* instance = Instance_Find(element->instanceId)) instance->inLayer = false;
        }
        if (g_pools != nullptr) PoolOf(element->kind).Give(element);
        element = next;
    }
    layer->elements = LayerElementList{};
}

// Before the first layer of greater depth, else at the end.
void InsertByDepth(CLayer* layer) {
    LayerList& list = Layer_Running;
    CLayer* at = list.first;
    // Equal depths are passed over, so a new layer lands behind those of its own depth: with 100,
    // 200, 300 in the list, another 200 goes just before 300.
    while (at != nullptr && at->depth <= layer->depth)
        at = at->next;
    layer->next = at;
    layer->previous = at != nullptr ? at->previous : list.last;
    if (layer->previous != nullptr)
        layer->previous->next = layer;
    else
        list.first = layer;
    if (at != nullptr)
        at->previous = layer;
    else
        list.last = layer;
    ++list.count;
}


} // namespace

CLayer::~CLayer() {
    ClearElements(this);
}

void LayerPools_Init() {
    if (g_pools != nullptr) return;
    g_pools = new Pools;
    g_pools->layers.Grow();
    g_pools->backgrounds.Grow();
    g_pools->instances.Grow();
    g_pools->tiles.Grow();
    if (Layer_TileStore.tiles == nullptr) {
        Layer_TileStore.tiles = static_cast<RoomTile*>(MemoryManager::Alloc(
            sizeof(RoomTile) * kInitialStoreTiles, __FILE__, __LINE__, true));
        Layer_TileStore.capacity = kInitialStoreTiles;
        Layer_TileStore.count = 0;
    }
}

// Returns the first of n consecutive slots, whose contents the caller must fill. With capacity
// 1024 and count 1000, reserving 100 doubles the capacity to 2048, returns slot 1000 and leaves
// count at 1100. Growing may move the array, so pointers from earlier calls do not last; indices
// do.
RoomTile* TileStore_Reserve(int32_t n) {
    TileStore& store = Layer_TileStore;
    if (n < 0) n = 0;
    // The sum is widened to 64 bits so that it cannot overflow before the comparison.
    if (static_cast<int64_t>(store.count) + n > store.capacity) {
        int64_t capacity = store.capacity > 0 ? store.capacity : kInitialStoreTiles;
        while (capacity < static_cast<int64_t>(store.count) + n)
            capacity *= 2;
        store.tiles = static_cast<RoomTile*>(MemoryManager::ReAlloc(
            store.tiles, sizeof(RoomTile) * static_cast<size_t>(capacity), __FILE__, __LINE__));
        store.capacity = static_cast<int32_t>(capacity);
    }
    RoomTile* reserved = store.tiles + store.count;
    store.count += n;
    return reserved;
}

void Room_BuildLayers(CRoom* room) {
    if (room == nullptr) return;
    LayerPools_Init();
    for (const RoomLayerDefNode* node = room->layerDefs.first; node != nullptr; node = node->next) {
        // A definition without elements gets no running layer, so an instance naming its id stays
        // unattached.
        if (node->count == 0) continue;
        CLayer* layer = g_pools->layers.Take();
        layer->id = node->id;
        layer->depth = node->depth;
        layer->elements = LayerElementList{};
        layer->clearMode = 1;
        layer->next = layer->previous = nullptr;
        // Instance elements of the definition are passed over here; instances join through the
        // hash walk at the end.
        for (const RoomLayerDefElement* e = node->first; e != nullptr; e = e->next) {
            if (e->kind == LAYER_ELEMENT_BACKGROUND) {
                LayerElement* element = TakeElement(LAYER_ELEMENT_BACKGROUND);
                // The background is shared with the definition, not copied, so the room's layer
                // definitions must outlive the running layers.
                element->background = e->background;
                AppendElement(layer->elements, element);
            } else if (e->kind == LAYER_ELEMENT_TILES) {
                LayerElement* element = TakeElement(LAYER_ELEMENT_TILES);
                int32_t n = static_cast<int32_t>(e->tiles.count);
                // Read before the reservation, which moves count past the new tiles.
                int32_t first = Layer_TileStore.count;
                RoomTile* reserved = TileStore_Reserve(n);
                for (int32_t i = 0; i < n; ++i)
                    reserved[i] = RoomTile_FromDef(*e->tiles.items[i]);
                element->tileDefs = &e->tiles;
                element->tileCount = n;
                element->firstTile = first;
                AppendElement(layer->elements, element);
            }
        }
        InsertByDepth(layer);
    }
    InstanceHashIterator iterator;
    // Runs once all layers are in place, because an instance with layer id -1 takes the head of
    // the finished list. Those already in a layer are skipped by the attach.
    for (CInstance* instance = InstanceHash_First(&iterator); instance != nullptr;
         instance = InstanceHash_Next(&iterator))
        Layer_AttachInstance(instance);
}

CLayer* Layer_Find(int32_t id) {
    for (CLayer* layer = Layer_Running.first; layer != nullptr; layer = layer->next)
        if (layer->id == id) return layer;
    return nullptr;
}

void Layer_AttachInstance(CInstance* instance) {
    if (instance == nullptr || instance->inLayer) return;
    // The first layer is the one of least depth. With no layers the id stays -1, so a later attach
    // can still choose.
    if (instance->layerId == -1 && Layer_Running.first != nullptr)
        instance->layerId = Layer_Running.first->id;
    CLayer* layer = Layer_Find(instance->layerId);
    if (layer == nullptr) return;
    LayerElement* element = TakeElement(LAYER_ELEMENT_INSTANCE);
    element->instance = instance;
    element->instanceId = instance->id;
    AppendElement(layer->elements, element);
    instance->layerId = layer->id;
    instance->inLayer = true;
    instance->layerElement = element;
}

void Layer_DetachInstance(CInstance* instance) {
    if (instance == nullptr || !instance->inLayer) return;
    // The layer is looked up by the instance's current layerId, which must therefore not change
    // while it is attached. The id is kept on leaving, so a later attach returns to the same
    // layer.
    CLayer* layer = Layer_Find(instance->layerId);
    // The element the attach made is taken out at once; the walk stays for an element that
    // is not the one remembered.
    LayerElement* known = instance->layerElement;
    instance->layerElement = nullptr;
    // The remembered element counts only if it still belongs to this instance, as pooled elements
    // are reused.
    if (layer != nullptr && known != nullptr && known->kind == LAYER_ELEMENT_INSTANCE &&
        known->instance == instance) {
        UnlinkElement(layer->elements, known);
        PoolOf(LAYER_ELEMENT_INSTANCE).Give(known);
        instance->inLayer = false;
        return;
    }
    if (layer != nullptr) {
        for (LayerElement* element = layer->elements.first; element != nullptr;
             element = element->next) {
            if (element->kind == LAYER_ELEMENT_INSTANCE && element->instance == instance) {
                UnlinkElement(layer->elements, element);
                PoolOf(LAYER_ELEMENT_INSTANCE).Give(element);
                break;
            }
        }
    }
    instance->inLayer = false;
}

// Must run before the definitions that the elements point to are released.
void Layer_ClearAll() {
    LayerList& list = Layer_Running;
    while (list.first != nullptr) {
        CLayer* layer = list.first;
        ClearElements(layer);
        // Only first is advanced in the loop; last and count are stale until the list is reset
        // below.
        list.first = layer->next;
        layer->next = layer->previous = nullptr;
        g_pools->layers.Give(layer);
    }
    list = LayerList{};
    // Every tile element went back to its pool: nothing points into the store any more.
    Layer_TileStore.count = 0;
}

void Layer_Shutdown() {
    if (g_pools != nullptr) {
        // Comes before the releases, since it still reads the layers and elements and puts them
        // back into the pools.
        Layer_ClearAll();
        // Layers go before the element pools because the layer destructor may give elements back
        // to them.
        g_pools->layers.Release();
        g_pools->backgrounds.Release();
        g_pools->instances.Release();
        g_pools->tiles.Release();
        delete g_pools;
        g_pools = nullptr;
    }
    MemoryManager::Free(Layer_TileStore.tiles);
    Layer_TileStore = TileStore{};
}
