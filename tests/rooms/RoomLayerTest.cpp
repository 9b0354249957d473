// Running layers: built in depth order from a room's layer definitions, instances attached
// and detached, everything returned at room end, the tile store.
#include "RoomFixture.h"

#include "Object/Object_Class.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Layer.h"
#include "Room/Room_Table.h"

#include <algorithm>
#include <vector>

namespace {

// Builds running layers from layer definitions made by hand and checks their order, the instances
// attached to them and the tile store. The room is a plain member set as Run_Room, so no game is
// loaded and no events are logged. Definitions have to be in place before Room_BuildLayers, which
// reads them. Layer_ClearAll drops the running layers but not the definitions, so a test can clear
// and build again from the same room.
class RoomLayerTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        object = Object_Add();
        Room_InstanceIdCounter = 100000;
        Run_Room = &room;
    }
    void TearDown() override {
        // The running layers point at the room's instances, so they go before the room is freed,
        // and the room goes before the base class frees the objects its instances belong to.
        Layer_ClearAll();
        room.Free();
        RoomTest::TearDown();
    }

    // A layer definition with `elements` instance elements (no element: an empty one).
    RoomLayerDefNode* Define(int32_t id, int32_t depth, std::vector<int32_t> instanceIds = {}) {
        auto* node = new RoomLayerDefNode;
        node->id = id;
        node->kind = LAYER_ELEMENT_INSTANCE;
        node->depth = depth;
        for (int32_t instanceId : instanceIds) {
            auto* element = new RoomLayerDefElement;
            element->kind = LAYER_ELEMENT_INSTANCE;
            element->instanceId = instanceId;
            RoomLayerDef_AppendElement(node, element);
        }
        RoomLayerDef_AppendNode(&room.layerDefs, node);
        return node;
    }
    void DefineTiles(int32_t id, int32_t depth, std::vector<RoomTileDef>& defs,
                     std::vector<RoomTileDef*>& pointers) {
        // Defined without instance ids, the node starts with no element, so the tile element added
        // below is its only one. Both the node and the element have to be marked as tiles.
        RoomLayerDefNode* node = Define(id, depth);
        node->kind = LAYER_ELEMENT_TILES;
        auto* element = new RoomLayerDefElement;
        element->kind = LAYER_ELEMENT_TILES;
        // The pointers lead into defs, so that vector must neither grow nor be destroyed while the
        // definition is in use. The list in pointers should come in empty, because its whole size
        // becomes the tile count.
        for (RoomTileDef& def : defs)
            pointers.push_back(&def);
        element->tiles.count = static_cast<uint32_t>(pointers.size());
        // The element gets an array of its own, so it does not depend on the storage of the
        // caller's vector.
        element->tiles.items = static_cast<RoomTileDef**>(
            MemoryManager::Alloc(sizeof(RoomTileDef*) * pointers.size(), __FILE__, __LINE__, true));
        for (size_t i = 0; i < pointers.size(); ++i)
            element->tiles.items[i] = pointers[i];
        RoomLayerDef_AppendElement(node, element);
    }

    std::vector<int32_t> RunningIds() const {
        std::vector<int32_t> ids;
        for (const CLayer* layer = Layer_Running.first; layer != nullptr; layer = layer->next)
            ids.push_back(layer->id);
        return ids;
    }

    int32_t object = 0;
    CRoom room;
};

TEST_F(RoomLayerTest, LayersRunInDepthOrderAndEqualDepthsKeepTheirOrder) {
    // No instance with this id is made before the build. The element is there because a definition
    // without one makes no layer, as number 5 shows.
    Define(1, 300, {100001});
    Define(2, 100, {100001});
    Define(3, 200, {100001});
    Define(4, 200, {100001});
    Define(5, 50); // no element: no layer
    Room_BuildLayers(&room);
    // Depth 100 comes first, then the two layers at 200 in the order they were defined, then 300,
    // although that one was defined first.
    EXPECT_EQ(RunningIds(), (std::vector<int32_t>{2, 3, 4, 1}));
    EXPECT_EQ(Layer_Running.count, 4);
    EXPECT_EQ(Layer_Find(5), nullptr);
}

TEST_F(RoomLayerTest, InstancesJoinTheirLayerOrTheFirstAndOnlyOnce) {
    // Layer 7 is defined first but lies deeper, so an instance without a layer landing in 8 shows
    // that the first running layer is meant and not the first definition.
    Define(7, 300, {100009});
    Define(8, 100, {100009});
    CInstance* listed = room.AddInstance(0, 0, object);
    listed->layerId = 7; // as a room copy sets it from the definitions
    CInstance* loose = room.AddInstance(0, 0, object);
    ASSERT_EQ(loose->layerId, -1);
    Room_BuildLayers(&room);
    EXPECT_EQ(listed->layerId, 7);
    EXPECT_TRUE(listed->inLayer);
    EXPECT_EQ(loose->layerId, 8) << "no layer id: the first (lowest) layer";
    EXPECT_TRUE(loose->inLayer);
    Layer_AttachInstance(loose);
    // The count of 1 is the loose instance alone: the definition's id 100009 matches no instance
    // and adds no element.
    EXPECT_EQ(Layer_Find(8)->elements.count, 1) << "attaching twice adds once";

    CInstance* later = room.AddInstance(0, 0, object);
    EXPECT_EQ(later->layerId, 8) << "instances made in the room join too";
    EXPECT_EQ(Layer_Find(8)->elements.count, 2);

    room.DeleteInstance(loose);
    EXPECT_EQ(Layer_Find(8)->elements.count, 1) << "a deleted instance leaves its layer";
    // Detaching takes the instance out of the layer but does not delete it, unlike the call above,
    // so its flag can still be read.
    Layer_DetachInstance(later);
    EXPECT_FALSE(later->inLayer);
    EXPECT_EQ(Layer_Find(8)->elements.count, 0);

    Layer_ClearAll();
    EXPECT_EQ(Layer_Running.first, nullptr);
    EXPECT_FALSE(listed->inLayer) << "room end clears the flag";
}

// Instances leave their layer in any order, the others keep theirs; after the layers are
// rebuilt, the new elements are the ones taken out.
TEST_F(RoomLayerTest, InstancesLeaveTheirLayerInAnyOrderAfterRebuildsToo) {
    Define(3, 100, {100001});
    Room_BuildLayers(&room);
    std::vector<CInstance*> made;
    for (int n = 0; n < 40; ++n)
        made.push_back(room.AddInstance(0, 0, object));
    auto elementOrder = [] {
        std::vector<CInstance*> order;
        for (const LayerElement* e = Layer_Find(3)->elements.first; e != nullptr; e = e->next)
            order.push_back(e->instance);
        return order;
    };
    std::vector<CInstance*> alive;
    // Every third instance goes, from the last to the first: 14 of the 40, numbers 39 down to 0.
    // This removes both ends and elements in the middle of the list.
    for (int n = 39; n >= 0; --n)
        if (n % 3 == 0) room.DeleteInstance(made[n]);
    // The survivors are collected in the order they were made, which is the order the layer's list
    // has to keep.
    for (int n = 0; n < 40; ++n)
        if (n % 3 != 0) alive.push_back(made[n]);
    EXPECT_EQ(elementOrder(), alive);
    EXPECT_EQ(Layer_Find(3)->elements.count, static_cast<int32_t>(alive.size()));

    // The instances outlive this, but their elements are made anew. Deleting one from each end
    // afterwards shows that an instance finds its new element and not the one from before the
    // rebuild.
    Layer_ClearAll();
    Room_BuildLayers(&room);
    ASSERT_EQ(elementOrder().size(), alive.size());
    room.DeleteInstance(alive.back());
    alive.pop_back();
    room.DeleteInstance(alive.front());
    alive.erase(alive.begin());
    std::vector<CInstance*> order = elementOrder();
    // Both sides are sorted by address because only the set of instances is checked after a
    // rebuild, not their order.
    std::sort(order.begin(), order.end());
    std::vector<CInstance*> expected = alive;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(order, expected) << "the rebuilt layer holds exactly the instances left";
    EXPECT_EQ(Layer_Find(3)->elements.count, static_cast<int32_t>(alive.size()));
}

TEST_F(RoomLayerTest, WithoutElementsThereAreNoLayersAndInstancesStayOff) {
    Define(1, 100);
    Define(2, 200);
    // The instance is made before the build, when no layer runs. As neither definition has an
    // element, the build gives it nothing to join either.
    CInstance* instance = room.AddInstance(0, 0, object);
    Room_BuildLayers(&room);
    EXPECT_EQ(Layer_Running.count, 0);
    EXPECT_FALSE(instance->inLayer);
    EXPECT_EQ(instance->layerId, -1);
}

TEST_F(RoomLayerTest, TileLayersFillTheTileStore) {
    // The last value packs alpha in the top byte and the blend colour below it. 0x80 is 128, read
    // back as 128 / 255, and 0xFF gives an alpha of 1 with a blend of 0.
    std::vector<RoomTileDef> defs = {
        {1, 2, 0, 0, 0, 8, 8, 30, 10000001, 1, 1, 0x80FFFFFFu},
        {3, 4, 0, 0, 0, 8, 8, 30, 10000002, 2, 2, 0xFF000000u},
    };
    std::vector<RoomTileDef*> pointers;
    int32_t before = Layer_TileStore.count;
    DefineTiles(9, 100, defs, pointers);
    Room_BuildLayers(&room);
    const CLayer* layer = Layer_Find(9);
    ASSERT_NE(layer, nullptr);
    const LayerElement* element = layer->elements.first;
    ASSERT_EQ(element->kind, LAYER_ELEMENT_TILES);
    EXPECT_EQ(element->tileCount, 2);
    EXPECT_EQ(Layer_TileStore.count, before + 2);
    // A layer's tiles lie side by side in the shared store, so the second is found one past
    // firstTile.
    const RoomTile& second = Layer_TileStore.tiles[element->firstTile + 1];
    EXPECT_FLOAT_EQ(second.x, 3);
    EXPECT_EQ(second.id, 10000002);
    EXPECT_EQ(second.blend, 0u);
    EXPECT_FLOAT_EQ(second.alpha, 1);
    EXPECT_FLOAT_EQ(Layer_TileStore.tiles[element->firstTile].alpha, 128.0f / 255.0f);
    EXPECT_TRUE(second.visible);
    Layer_ClearAll();
    EXPECT_EQ(Layer_TileStore.count, 0) << "room end empties the store";
    (void)pointers;
}

TEST_F(RoomLayerTest, TheTileStoreDoublesUntilTheTilesFit) {
    LayerPools_Init();
    Layer_ClearAll();
    // The test works from whatever capacity c the pools start with. Reserving c - 1 tiles fits; 2c
    // more makes 3c - 1, which one doubling to 2c cannot hold, so the store ends at 4c. With c =
    // 64 that is 63, then 191 tiles, and a capacity of 256.
    int32_t capacity = Layer_TileStore.capacity;
    RoomTile* first = TileStore_Reserve(capacity - 1);
    first[0].id = 77;
    TileStore_Reserve(2 * capacity);
    EXPECT_EQ(Layer_TileStore.capacity, 4 * capacity);
    EXPECT_EQ(Layer_TileStore.count, 3 * capacity - 1);
    // The tile is read through the store and not through first, because growing may have moved the
    // tiles and left that pointer stale.
    EXPECT_EQ(Layer_TileStore.tiles[0].id, 77) << "tiles move with the store";
}

} // namespace
