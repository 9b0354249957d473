// Reading rooms from the ROOM chunk: fields, backgrounds, views, physics, instance and tile
// definitions, layer definitions, the room list and its names.
#include "RoomFixture.h"

#include "Code/Code_Main.h"
#include "Physics/Physics_World.h"
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Room/Room_Table.h"
#include "Runner/Runner_GameData.h"

#include <cstring>

namespace {

// Room 0 carries every field; room 1 has no instances; slot 2 is empty; room 3 repeats
// room 0's name in another letter case.
qfpack::Game FieldGame() {
    qfpack::Game game;
    game.header.lastInstanceId = 100010;
    game.header.lastTileId = 10000020;
    game.objects = {LoggingObject("oA"), LoggingObject("oB")};

    qfpack::Room r;
    r.name = "rmFirst";
    r.caption = "First room";
    r.width = 320;
    r.height = 200;
    r.speed = 60;
    r.persistent = true;
    r.colour = 0x00FF8040;
    r.drawColour = false;
    r.creationCode = kCodeRoom;
    // All three bits are set. The checks expect views enabled and the window cleared, while the
    // value 4 works the other way round and switches off clearing of the display buffer.
    r.flags = 1 | 2 | 4;
    r.physics = true;
    // Fractions of both signs tell truncation from other conversions: 9.8 must become 9, not 10,
    // and -3.5 must become -3, where rounding down would give -4.
    r.gravityX = 9.8f;
    r.gravityY = -3.5f;
    r.pixelsPerMetre = 16;
    qfpack::RoomBackground stretched;
    stretched.visible = true;
    stretched.foreground = true;
    stretched.index = 0;
    stretched.x = 4;
    stretched.y = 5;
    stretched.htiled = true;
    stretched.hspeed = 2;
    stretched.vspeed = -1;
    stretched.stretch = true;
    qfpack::RoomBackground missing;
    // RoomLoadTest adds only background 0, so 7 names no image and there is no size to stretch
    // from.
    missing.index = 7;
    missing.stretch = true;
    r.backgrounds = {stretched, missing};
    qfpack::RoomView view;
    view.enabled = true;
    view.x = 10;
    view.y = 20;
    view.width = 160;
    view.height = 100;
    view.portX = 1;
    view.portY = 2;
    view.portWidth = 320;
    view.portHeight = 200;
    view.hborder = 8;
    view.vborder = 9;
    view.hspeed = 3;
    view.vspeed = 4;
    view.follow = 1;
    r.views = {view};
    // The values are x, y, object, id, creation code, both scales, colour and angle. The second
    // definition names object -1 and leaves out its creation code, for the checks of both cases.
    r.instances = {{16, 32, 0, 100001, kCodeInstance, 2.0f, 0.5f, 0x80FF0000u, 45.0f},
                   {0, 0, -1, 100002},
                   {8, 8, 1, 100003}};
    // The values are x, y, background, left, top, width, height, depth, id, both scales and
    // colour.
    r.tiles = {{10, 20, 0, 1, 2, 16, 8, 1000, 10000001, 1.0f, 2.0f, 0x40123456u}};

    qfpack::Room empty;
    empty.name = "rmEmpty";
    empty.speed = 0;
    qfpack::Room gap;
    // An empty slot still takes an index: the room after it is number 3, and Room_Number counts
    // four.
    gap.empty = true;
    qfpack::Room other;
    other.name = "RMFIRST";
    game.rooms = {r, empty, gap, other};
    return game;
}

// Loads FieldGame with one background of known size before each test. The assertions in SetUp are
// fatal, and gtest then skips the test body, so the tests may use room without checking it for
// null.
class RoomLoadTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        qfpack::Game game = FieldGame();
        qfpack::Background background; // background 0: 64 x 40
        background.name = "bgField";
        background.width = 64;
        background.height = 40;
        game.backgrounds = {background};
        ASSERT_TRUE(Load(game)) << mainConsole.text;
        room = Room_Data(0);
        ASSERT_NE(room, nullptr);
    }
    // Borrowed from the room table, so the tests don't free it.
    CRoom* room = nullptr;
};

TEST_F(RoomLoadTest, FieldsAndFlags) {
    EXPECT_STREQ(room->name, "rmFirst");
    EXPECT_STREQ(room->caption, "First room");
    EXPECT_EQ(room->width, 320);
    EXPECT_EQ(room->height, 200);
    EXPECT_EQ(room->speed, 60);
    EXPECT_TRUE(room->persistent);
    EXPECT_EQ(room->backgroundColour, 0x00FF8040u);
    EXPECT_FALSE(room->drawBackgroundColour);
    EXPECT_TRUE(room->viewsEnabled);
    EXPECT_TRUE(room->clearWindow);
    EXPECT_FALSE(room->clearDisplayBuffer) << "flag bit 2 keeps the display buffer";
    EXPECT_STREQ(room->creationCodeText, "") << "native code: an empty text";
    // The code is reached through this pointer and not through the text. A room without creation
    // code has null here, as room 1 shows below.
    ASSERT_NE(room->creationCode, nullptr);
    EXPECT_EQ(room->creationCode->index, kCodeRoom);
    EXPECT_EQ(room->format, 0);

    CRoom* empty = Room_Data(1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->speed, 0) << "a speed of 0 is left to the frame tick";
    EXPECT_EQ(empty->creationCode, nullptr);
    EXPECT_TRUE(empty->clearDisplayBuffer);
    EXPECT_FALSE(empty->clearWindow);
}

TEST_F(RoomLoadTest, BackgroundsStretchOverTheRoomWhenTheirImageExists) {
    // FieldGame stores no scale. The stretch flag makes the loader work it out from the room size
    // and the image size, separately for each axis.
    const RoomBackground& b = room->backgrounds[0];
    EXPECT_TRUE(b.visible);
    EXPECT_TRUE(b.foreground);
    EXPECT_EQ(b.index, 0);
    EXPECT_FLOAT_EQ(b.x, 4);
    EXPECT_FLOAT_EQ(b.y, 5);
    EXPECT_TRUE(b.htiled);
    EXPECT_FALSE(b.vtiled);
    EXPECT_FLOAT_EQ(b.hspeed, 2);
    EXPECT_FLOAT_EQ(b.vspeed, -1);
    EXPECT_FLOAT_EQ(b.xscale, 5) << "320 / 64";
    EXPECT_FLOAT_EQ(b.yscale, 5) << "200 / 40";
    EXPECT_EQ(b.blend, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(b.alpha, 1);

    const RoomBackground& missing = room->backgrounds[1];
    EXPECT_FLOAT_EQ(missing.xscale, 1) << "no background 7: the scale stays 1";
    EXPECT_FLOAT_EQ(missing.yscale, 1);

    // Only two backgrounds are listed. The others keep their reset values, with no image and
    // tiling both ways, whereas a listed one takes its flags from the data, which is why
    // background 0 isn't tiled vertically.
    const RoomBackground& unlisted = room->backgrounds[5];
    EXPECT_EQ(unlisted.index, -1);
    EXPECT_TRUE(unlisted.htiled);
    EXPECT_TRUE(unlisted.vtiled);
}

TEST_F(RoomLoadTest, ViewsAndTheirSixteenthValue) {
    const RoomView& v = room->views[0];
    EXPECT_TRUE(v.enabled);
    EXPECT_FLOAT_EQ(v.xview, 10);
    EXPECT_FLOAT_EQ(v.yview, 20);
    EXPECT_FLOAT_EQ(v.wview, 160);
    EXPECT_FLOAT_EQ(v.hview, 100);
    EXPECT_EQ(v.xport, 1);
    EXPECT_EQ(v.yport, 2);
    EXPECT_EQ(v.wport, 320);
    EXPECT_EQ(v.hport, 200);
    // FieldGame sets neither an angle nor a surface, so they must come out as 0 and -1.
    EXPECT_FLOAT_EQ(v.angle, 0);
    EXPECT_EQ(v.hborder, 8);
    EXPECT_EQ(v.vborder, 9);
    EXPECT_EQ(v.hspeed, 3);
    EXPECT_EQ(v.vspeed, 4);
    EXPECT_EQ(v.object, 1);
    // The loop covers listed and unlisted views alike, because loading a view must not disturb
    // this value.
    for (const RoomView& view : room->views)
        EXPECT_EQ(view.surfaceId, -1);
    EXPECT_FLOAT_EQ(room->views[3].wview, 640) << "unlisted views keep the reset values";
}

TEST_F(RoomLoadTest, GravityIsTruncatedInTheRoomAndItsWorld) {
    EXPECT_TRUE(room->physicsEnabled);
    EXPECT_EQ(room->gravityX, 9);
    EXPECT_EQ(room->gravityY, -3);
    EXPECT_FLOAT_EQ(room->pixelsPerMetre, 16);
    ASSERT_NE(room->physicsWorld, nullptr);
    float gx = 0, gy = 0;
    // The world is asked for its own gravity, which shows that it was given the truncated numbers
    // and not the 9.8 and -3.5 of the data.
    PhysicsWorld_GetGravity(room->physicsWorld, &gx, &gy);
    EXPECT_FLOAT_EQ(gx, 9);
    EXPECT_FLOAT_EQ(gy, -3);
    EXPECT_FLOAT_EQ(room->physicsWorld->scale, 16) << "the room's setting is the world's scale";
    EXPECT_EQ(room->physicsWorld->updateSpeed, room->speed);
    // Room 1 doesn't ask for physics, so no world is made for it and users of physicsWorld have to
    // expect null.
    EXPECT_EQ(Room_Data(1)->physicsWorld, nullptr);
}

TEST_F(RoomLoadTest, InstanceDefinitionsNameCodeBlocks) {
    ASSERT_EQ(room->instanceDefs.count, 3u);
    EXPECT_FALSE(room->instanceDefs.owned) << "read in place from the game data";
    const RoomInstanceDef& first = *room->instanceDefs.items[0];
    EXPECT_EQ(first.x, 16);
    EXPECT_EQ(first.y, 32);
    EXPECT_EQ(first.object, 0);
    EXPECT_EQ(first.id, 100001);
    EXPECT_FLOAT_EQ(first.xscale, 2);
    EXPECT_FLOAT_EQ(first.yscale, 0.5f);
    EXPECT_EQ(first.colour, 0x80FF0000u);
    EXPECT_FLOAT_EQ(first.angle, 45);
    // The creation code field now holds a block number; its block runs the code entry.
    CCode* block = Code_GetBlock(first.code);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->index, kCodeInstance);
    EXPECT_EQ(Code_GetBlock(room->instanceDefs.items[1]->code), nullptr) << "-1: no code";
    EXPECT_NE(room->EntryInstanceList(), 0u);

    CRoom* empty = Room_Data(1);
    EXPECT_EQ(empty->instanceDefs.count, 0u);
    EXPECT_EQ(empty->EntryInstanceList(), 0u) << "an empty list's offset is cleared in the data";
}

TEST_F(RoomLoadTest, TileDefinitionsViewTheGameData) {
    ASSERT_EQ(room->tileDefs.count, 1u);
    const RoomTileDef& t = *room->tileDefs.items[0];
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    EXPECT_EQ(t.background, 0);
    EXPECT_EQ(t.left, 1);
    EXPECT_EQ(t.top, 2);
    EXPECT_EQ(t.width, 16);
    EXPECT_EQ(t.height, 8);
    EXPECT_EQ(t.depth, 1000);
    EXPECT_EQ(t.id, 10000001);
    EXPECT_FLOAT_EQ(t.yscale, 2);
    EXPECT_EQ(t.colour, 0x40123456u);
    // Here block is the fixture's buffer with the loaded game data, not a code block like the
    // local variable of the same name in the test before.
    const uint8_t* data = block.data();
    const auto* at = reinterpret_cast<const uint8_t*>(room->tileDefs.items[0]);
    // An address inside the buffer proves that the definition is read in place. The buffer
    // therefore has to outlive the room, and a write through the definition changes the game data
    // itself.
    EXPECT_TRUE(at > data && at < data + block.size()) << "nothing is copied";
    EXPECT_EQ(room->tileCount, 0) << "a resource has no running tiles";
}

TEST_F(RoomLoadTest, RoomListNamesAndEmptySlots) {
    // The number counts slots, including the empty one, so a loop up to Room_Number still has to
    // ask Room_Exists for each index.
    EXPECT_EQ(Room_Number(), 4);
    EXPECT_TRUE(Room_Exists(1));
    EXPECT_FALSE(Room_Exists(2));
    EXPECT_FALSE(Room_Exists(-1));
    EXPECT_FALSE(Room_Exists(4));
    EXPECT_EQ(Room_Data(4), nullptr);
    EXPECT_STREQ(Room_GetName(1), "rmEmpty");
    // An empty slot and an index past the end both give this text, never null, while Room_Data
    // answers null for an index past the end.
    EXPECT_STREQ(Room_GetName(2), "<undefined>");
    EXPECT_STREQ(Room_GetName(9), "<undefined>");
    EXPECT_EQ(Room_FindByName("rmFirst"), 0);
    EXPECT_EQ(Room_FindByName("RMFIRST"), 3) << "names are compared byte for byte";
    EXPECT_EQ(Room_FindByName("rmfirst"), -1);
    // A null name counts as not found.
    EXPECT_EQ(Room_FindByName(nullptr), -1);
}

// A room entry whose instance list leads outside the game data fails the chunk.
TEST_F(RoomTest, AListOutsideTheGameDataDamagesTheChunk) {
    ASSERT_TRUE(Load(FieldGame()));
    // The walk starts behind the 8-byte header of the outer chunk. Each chunk is a 4-byte tag, a
    // 4-byte length and its contents, so a step is 8 plus the length. The loop ends only at ROOM,
    // which therefore has to be present.
    size_t at = 8;
    while (std::memcmp(&block[at], "ROOM", 4) != 0)
        at += 8 + GameData_U32(&block[at + 4]);
    uint8_t* data = &block[at + 8];
    uint32_t length = GameData_U32(&block[at + 4]);
    // The offset of room 0's entry counts from the start of the whole buffer, not from the chunk,
    // which is why it indexes block below.
    uint32_t entry = GameData_U32(data + 4);
    // The word 48 bytes into the entry is the offset of the instance list. The new value lies far
    // beyond the end of the buffer.
    GameData_PutU32(&block[entry + 48], 0xF0F0F0F0u);
    // Room_Load is called directly on the buffer that has just loaded without error, so the one
    // changed word is what makes it fail.
    EXPECT_FALSE(Room_Load(data, length, block.data()));
}

// Room format 2: layer definitions with their depths.
TEST_F(RoomTest, LayerDefinitionsTakeTheirDepthsInHundreds) {
    qfpack::Game game;
    game.objects = {LoggingObject("oA")};
    qfpack::Room r;
    r.name = "rmLayers";
    r.instances = {{0, 0, 0, 100001}};
    qfpack::RoomLayer instances;
    instances.id = 10;
    // The kind goes with the part of the layer that is filled in: 2 with instances, 3 with tiles
    // and 1 with a background.
    instances.kind = 2;
    instances.depth = 0;
    // No instance definition has the id 100009. FindLayerOfInstance must still find it below,
    // since it goes by the ids listed in the layers.
    instances.instances = {100001, 100009};
    qfpack::RoomLayer below;
    below.id = 11;
    below.kind = 3;
    below.depth = -1;
    below.tiles = {{0, 0, 0, 0, 0, 8, 8, 5, 10000003}};
    qfpack::RoomLayer sky;
    sky.id = 12;
    sky.kind = 1;
    sky.depth = 7;
    sky.background.index = 3;
    sky.background.visible = true;
    sky.colour = 0x80102030u;
    r.format = 2;
    r.layers = {instances, below, sky};
    game.rooms = {r};
    ASSERT_TRUE(Load(game)) << mainConsole.text;

    CRoom* room = Room_Data(0);
    EXPECT_EQ(room->format, 2);
    ASSERT_EQ(room->layerDefs.count, 3);
    // The nodes follow the order in which the layers were given and aren't sorted by depth: 100,
    // then 0, then 800.
    const RoomLayerDefNode* node = room->layerDefs.first;
    EXPECT_EQ(node->id, 10);
    EXPECT_EQ(node->depth, 100) << "depth 0 gives 100";
    EXPECT_EQ(node->count, 2);
    EXPECT_EQ(node->first->instanceId, 100001);
    EXPECT_EQ(node->last->instanceId, 100009);
    node = node->next;
    EXPECT_EQ(node->depth, 0) << "depth -1 gives 0";
    ASSERT_EQ(node->count, 1);
    ASSERT_EQ(node->first->tiles.count, 1u);
    EXPECT_EQ(node->first->tiles.items[0]->id, 10000003);
    node = node->next;
    // The stored depth plus one, times 100: (7 + 1) * 100 is 800, by the same rule that turns 0
    // into 100 and -1 into 0.
    EXPECT_EQ(node->depth, 800);
    ASSERT_NE(node->first->background, nullptr);
    EXPECT_EQ(node->first->background->index, 3);
    // The layer colour 0x80102030 is split: the lower three bytes become the blend, and the top
    // byte, 0x80 or 128, becomes the alpha as a fraction of 255.
    EXPECT_EQ(node->first->background->blend, 0x102030u);
    EXPECT_FLOAT_EQ(node->first->background->alpha, 128.0f / 255.0f);
    EXPECT_EQ(room->FindLayerOfInstance(100009), 10);
    EXPECT_EQ(room->FindLayerOfInstance(100002), -1);
}

} // namespace

namespace {

// The builder's manifest form of rooms: fields, physics and layers by kind name.
TEST_F(RoomTest, ManifestRoomsWithLayersLoad) {
    // The instance has no id of its own and gets the header's last id plus one, 100021. The
    // instance layer already names that number, so it depends on this numbering. The object is
    // given by name, not by index.
    const char* manifest = R"({
      "header": {"last_instance_id": 100020},
      "objects": [{"name": "oA"}],
      "rooms": [{
        "name": "rmLayered", "caption": "Layered", "width": 100, "height": 50, "speed": 15,
        "views_enabled": true, "physics": true, "gravity_x": 2.5, "gravity_y": 9.8,
        "instances": [{"x": 3, "y": 4, "object": "oA"}],
        "layers": [
          {"id": 5, "kind": "tiles", "depth": 1,
           "tiles": [{"x": 1, "y": 2, "background": 0, "width": 8, "height": 8, "depth": 3}]},
          {"id": 6, "kind": "instances", "depth": 0, "instances": [100021]},
          {"id": 7, "kind": "background", "depth": 2, "background": {"index": 0}, "colour": "0xFF00FF00"}
        ]
      }]
    })";
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(manifest, game, error)) << error;
    ASSERT_TRUE(Load(game)) << mainConsole.text;
    CRoom* room = Room_Data(0);
    ASSERT_NE(room, nullptr);
    EXPECT_STREQ(room->caption, "Layered");
    EXPECT_EQ(room->speed, 15);
    // The fractions of 2.5 and 9.8 are dropped, just as for rooms built in code.
    EXPECT_EQ(room->gravityX, 2);
    EXPECT_EQ(room->gravityY, 9);
    EXPECT_TRUE(room->viewsEnabled);
    ASSERT_EQ(room->instanceDefs.count, 1u);
    EXPECT_EQ(room->instanceDefs.items[0]->id, 100021) << "ids count on from the header";
    EXPECT_EQ(room->format, 2);
    ASSERT_EQ(room->layerDefs.count, 3);
    const RoomLayerDefNode* tiles = room->layerDefs.first;
    EXPECT_EQ(tiles->kind, LAYER_ELEMENT_TILES);
    // Depth 1 gives (1 + 1) * 100.
    EXPECT_EQ(tiles->depth, 200);
    ASSERT_EQ(tiles->first->tiles.count, 1u);
    EXPECT_NE(tiles->first->tiles.items[0]->id, 0) << "layer tiles are numbered too";
    EXPECT_EQ(room->FindLayerOfInstance(100021), 6);
    // The manifest gives the colour as a hexadecimal text. Without its top byte, 0xFF00FF00 leaves
    // the blend 0x00FF00.
    EXPECT_EQ(room->layerDefs.last->first->background->blend, 0x00FF00u);
}

} // namespace
