// The column between the forest and the winter forest: its strip lies on the far side from
// where the player came in, and the first touch switches the room's whole look the other
// way, once. The props, spawners and banner are bare here: only whether they are there counts.
#include "BareObjects.h"
#include "BuiltinRecorder.h"
#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include "Room/Room_Class.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var hspeed("hspeed"), type("type"), add("add"), xt("xt"), bgmForest("bgmForest"),
    bgmWinter("bgmWinter"), bgm("bgm"), sys_bgm_volume("sys_bgm_volume"),
    collision_offset("collision_offset");

class HellBarrier : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        WatchScript("playMusic", vtl_Script_playMusic);
        WatchScript("shakeController", vtl_Script_shakeController);
        WatchScript("CreateFog", vtl_Script_CreateFog);
        PlainPlayer(16);
        for (const int32_t bare :
             {oForestProp, stage1_particle_boss, ice_particle_boss, areaname_display_ob})
            MakeBare(game, bare);
        worldSetup = [](CInstance* self, CInstance* other) {
            NewGameFlags({});
            Call(vtl_Script_loadSounds, self, other);
            bgm(global) = -1; // no music before the switch
            sys_bgm_volume(global) = 10;
        };
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_CreateFog);
        UnwatchScript(vtl_Script_shakeController);
        UnwatchScript(vtl_Script_playMusic);
        TerrainGame::TearDown();
    }
    // The room: tiles on the forest tileset, three props, a spawner of `spawner`, the barrier
    // at (320, 168) and the player's box at (px, 160).
    void Lay(int32_t spawner, int32_t px) {
        for (int32_t n = 0; n < 4; ++n) {
            qfpack::RoomTile tile;
            tile.x = 64 * n;
            tile.y = 200;
            tile.background = 15;
            tile.width = tile.height = 16;
            tile.depth = n;
            tile.id = 10000001 + n;
            room.tiles.push_back(tile);
        }
        for (const int32_t px2 : {40, 120, 500})
            PlaceAt(oForestProp, px2, 200);
        PlaceAt(spawner, 0, 0);
        PlaceAt(oHellBarrier, 320, 168);
        PlaceAt(oPlayer, px, 160);
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    std::vector<int32_t> TileSets() const {
        std::vector<int32_t> sets;
        for (int32_t i = 0; i < h.Room()->tileCount; ++i)
            sets.push_back(h.Room()->tiles[i].background);
        return sets;
    }
};

TEST_F(HellBarrier, EnteredFromTheForestTheLeftStripTurnsTheRoomWintry) {
    area = Area(1);
    Lay(stage1_particle_boss, 340);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(h.Instances(oHellBarrier).size(), 1u);
    EXPECT_EQ(collision_offset(h.Instances(oHellBarrier)[0]).Real(), -32);
    SoundsPlayed().clear();
    ScriptCalls().clear();
    h.Step(3);
    x(Player()) = 321; // on the right: nothing
    h.Step(3);
    EXPECT_EQ(h.Instances(oHellBarrier).size(), 1u);
    EXPECT_TRUE(SoundsPlayed().empty());

    x(Player()) = 300; // into the strip x 288 to 320
    h.Step();
    EXPECT_TRUE(h.Instances(oHellBarrier).empty());
    EXPECT_EQ(TileSets(), (std::vector<int32_t>{16, 16, 16, 16}));
    EXPECT_EQ(std::string(area_name(global).Get().Text()), Area(9));
    EXPECT_EQ(h.Instances(areaname_display_ob).size(), 1u);
    EXPECT_TRUE(h.Instances(stage1_particle_boss).empty());
    EXPECT_TRUE(h.Instances(oForestProp).empty());
    const std::vector<CInstance*> ice = h.Instances(ice_particle_boss);
    ASSERT_EQ(ice.size(), 1u);
    EXPECT_EQ(x(ice[0]).Real(), 320);
    EXPECT_EQ(y(ice[0]).Real(), 168);
    EXPECT_EQ(Played(sndHell), 1);
    ASSERT_EQ(CallsOf("CreateFog").size(), 1u);
    EXPECT_EQ(CallsOf("CreateFog")[0].args.at(0), 8);
    ASSERT_EQ(CallsOf("shakeController").size(), 1u);
    EXPECT_EQ(CallsOf("shakeController")[0].args, (std::vector<double>{0.8, 0.8, 20}));
    ASSERT_EQ(CallsOf("playMusic").size(), 1u);
    EXPECT_EQ(CallsOf("playMusic")[0].args.at(0), bgmWinter(global).Real());
    const std::vector<CInstance*> flashes = h.Instances(oModularFlash);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_STREQ(type(flashes[0]).Get().Text(), "decreasing");
    EXPECT_EQ(add(flashes[0]).Real(), 0.02);
    EXPECT_EQ(xt(flashes[0]).Real(), 1);
    EXPECT_NEAR(image_alpha(flashes[0]).Real(), 1, 1e-6);
    // The sparks blow the way the player goes: left, into the winter forest.
    const std::vector<CInstance*> sparks = h.Instances(oHellBarrierFx);
    ASSERT_EQ(sparks.size(), 20u);
    for (CInstance* spark : sparks) {
        EXPECT_LE(hspeed(spark).Real(), -0.5);
        EXPECT_GT(hspeed(spark).Real(), -1.5);
        EXPECT_GT(y(spark).Real(), 128);
        EXPECT_LT(y(spark).Real(), 208);
    }

    // Back through its place: nothing more this visit.
    x(Player()) = 340;
    h.Step(2);
    x(Player()) = 300;
    h.Step(2);
    EXPECT_EQ(Played(sndHell), 1);
    EXPECT_EQ(h.Instances(ice_particle_boss).size(), 1u);
}

// Any other name on arrival (here another area's) gives the right-hand strip; firing turns
// the room to the forest, props destroyed all the same, and without an ice spawner to remove.
// A banner still showing gives way to the new one.
TEST_F(HellBarrier, EnteredFromElsewhereTheRightStripTurnsTheRoomToTheForest) {
    area = Area(3);
    Lay(oForestProp, 260);
    PlaceAt(areaname_display_ob, 0, 0);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(h.Instances(areaname_display_ob).size(), 1u);
    const double oldBanner = id(h.Instances(areaname_display_ob)[0]).Real();
    EXPECT_EQ(collision_offset(h.Instances(oHellBarrier)[0]).Real(), 32);
    h.Step(2);
    x(Player()) = 290; // the left strip: nothing
    h.Step(2);
    EXPECT_EQ(h.Instances(oHellBarrier).size(), 1u);
    ScriptCalls().clear();
    x(Player()) = 330;
    h.Step();
    EXPECT_TRUE(h.Instances(oHellBarrier).empty());
    EXPECT_EQ(TileSets(), (std::vector<int32_t>{15, 15, 15, 15}));
    EXPECT_EQ(std::string(area_name(global).Get().Text()), Area(1));
    const std::vector<CInstance*> banners = h.Instances(areaname_display_ob);
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_NE(id(banners[0]).Real(), oldBanner);
    EXPECT_TRUE(h.Instances(oForestProp).empty());
    EXPECT_EQ(h.Instances(stage1_particle_boss).size(), 1u);
    EXPECT_EQ(CallsOf("CreateFog").at(0).args.at(0), 1);
    EXPECT_EQ(CallsOf("playMusic").at(0).args.at(0), bgmForest(global).Real());
    for (CInstance* spark : h.Instances(oHellBarrierFx)) {
        EXPECT_GE(hspeed(spark).Real(), 0.5);
        EXPECT_LT(hspeed(spark).Real(), 1.5);
    }
}

// Six additive copies of the glow; in debug mode the strip outlined in red, white after.
TEST_F(HellBarrier, ItDrawsSixGlowsAndInDebugModeItsStrip) {
    area = Area(1);
    debug = 1;
    PlaceAt(oHellBarrier, 320, 168);
    ASSERT_TRUE(Boot());
    WatchBuiltins({"draw_sprite_ext", "draw_rectangle", "draw_set_colour"});
    h.Step();
    const std::vector<BuiltinCall> glows = CallsTo("draw_sprite_ext");
    ASSERT_EQ(glows.size(), 6u);
    const double expected[6][3] = {{1, 1, 0.3},  {1, -1, 0.3}, {1, 1, 0.9},
                                   {-1, 1, 0.2}, {1, -1, 0.2}, {1, 1, 0.1}};
    for (size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(glows[n].args.at(4), expected[n][0]);
        EXPECT_EQ(glows[n].args.at(5), expected[n][1]);
        EXPECT_EQ(glows[n].args.at(8), expected[n][2]);
    }
    const std::vector<BuiltinCall> strip = CallsTo("draw_rectangle");
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].args, (std::vector<double>{320, 120, 288, 216, 1}));
    const std::vector<BuiltinCall> colours = CallsTo("draw_set_colour");
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].args.at(0), 255);
    EXPECT_EQ(colours[1].args.at(0), 16777215);
}

} // namespace
