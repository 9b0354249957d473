// The room set-up helpers: the area banner that replaces one still showing, the castle
// rooms' shared set-up across a walk through the castle, the tileset swap and the intro's
// picture change. The objects they make are bare here: their own behaviour is not under test.
#include "RoomChangeGame.h"
#include "support/BuiltinByName.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var id("id"), area_name("area_name"), area8_name("area8_name"), bgm("bgm"),
    bgmCastle2("bgmCastle2"), bgmCastle3("bgmCastle3"), type("type"), byebye("byebye"),
    new_tileset("new_tileset"), pp("pp"), index("index"), image_alpha("image_alpha");

// The walk test relies on state that outlives a room, such as the banner, the playing music and
// the fog count, so one game runs through all four rooms.
class CastleRooms : public RoomChangeGame {
  protected:
    void SetUp() override {
        RoomChangeGame::SetUp();
        // With their events cleared, the fog objects can be created and counted but run no code of
        // their own.
        for (int32_t bare : {oCourtyardFogFxBoss, oDarknessFogFX})
            game.objects[static_cast<size_t>(bare)].events.clear();
        // All four rooms get the same creation code, so the differences in music the walk expects
        // come from the script itself and not from this set-up.
        for (int32_t r : {rmCastle01, rmCastle02, rmCastle05, rmCastle06})
            RoomCode(r, [](CInstance* self, CInstance* other) {
                Call(vtl_Script_castleRoomCreation, self, other);
            });
    }
    // room_goto only asks for the change, which happens as the step ends, so the step must come
    // before the room is checked.
    void Enter(int32_t r) {
        room_goto(main, main, r);
        Step();
        ASSERT_EQ(h.RoomIndex(), r);
    }
    // Ids are kept rather than pointers because they can still be compared after the instance has
    // gone.
    std::vector<double> Ids(int32_t object) const {
        std::vector<double> ids;
        for (CInstance* i : h.Instances(object))
            ids.push_back(id(i).Real());
        return ids;
    }
};

TEST_F(CastleRooms, EnteringTheCastleShowsOneBannerAndEachRoomItsFogLightAndMusic) {
    struct Case {
        int32_t room;
        const Var* music;
        // False means the id in bgm(global) stays as the previous room left it, so the same track
        // plays on.
        bool restarts; // a new music instance
    };
    // The order matters: 01 and 02 share bgmCastle3, 05 and 06 share bgmCastle2, so a restart is
    // expected only on entering the first room of each pair.
    const Case walk[] = {
        {rmCastle01, &bgmCastle3, true},
        {rmCastle02, &bgmCastle3, false},
        {rmCastle05, &bgmCastle2, true},
        {rmCastle06, &bgmCastle2, false},
    };
    Start();
    // The old name must differ from the castle's, or the first room would have no change of area
    // to announce.
    area_name(global) = "Forest";
    area8_name(global) = "Castle";
    // -1 means no banner has been seen yet; the first room stores its id and the later rooms must
    // still show that same one.
    double banner = -1;
    size_t courtyard_fogs = 0;
    double music = bgm(global).Real();
    for (const Case& c : walk) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        Enter(c.room);
        EXPECT_EQ(std::string(area_name(global).Get().Text()), "Castle");
        // The banner came with the first room and no other.
        const std::vector<double> banners = Ids(areaname_display_ob);
        ASSERT_EQ(banners.size(), 1u);
        if (banner < 0) banner = banners[0];
        EXPECT_EQ(banners[0], banner);
        // A courtyard fog spawner of its own at the room's corner.
        const std::vector<CInstance*> spawners = h.Instances(oCourtyardFogFxBoss);
        // The count goes 1, 2, 3, 4: each room adds a spawner while the earlier ones still count.
        // The darkness fog and the lighting controller stay at one throughout.
        ASSERT_EQ(spawners.size(), ++courtyard_fogs);
        EXPECT_EQ(x(spawners.back()).Real(), 0);
        EXPECT_EQ(y(spawners.back()).Real(), 0);
        EXPECT_EQ(h.Instances(oDarknessFogFX).size(), 1u);
        const std::vector<CInstance*> lighting = h.Instances(oLightingController);
        ASSERT_EQ(lighting.size(), 1u);
        EXPECT_EQ(type(lighting[0]).Real(), 0);
        EXPECT_TRUE(audio_is_playing(main, main, (*c.music)(global)));
        EXPECT_EQ(bgm(global).Real() != music, c.restarts);
        // Each room is compared with the one before it. Without this update 02 would be compared
        // with the value from before the walk and seem to have restarted the music.
        music = bgm(global).Real();
    }
}

TEST_F(CastleRooms, ABannerStillShowingIsReplaced) {
    Start();
    area_name(global) = "Castle"; // a banner with no name to show leaves at once
    // The position is away from the origin, so the checks at the end show that the new banner took
    // its place from the caller.
    x(main) = 30;
    y(main) = 40;
    Call(vtl_Script_CreateAreaNameDisplay, main, main);
    const std::vector<double> first = Ids(areaname_display_ob);
    ASSERT_EQ(first.size(), 1u);
    Call(vtl_Script_CreateAreaNameDisplay, main, main);
    Step(); // the old banner leaves at the end of the frame
    const std::vector<CInstance*> now = h.Instances(areaname_display_ob);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(id(now[0]).Real(), first[0]);
    EXPECT_EQ(x(now[0]).Real(), 30);
    EXPECT_EQ(y(now[0]).Real(), 40);
}

// The banner's own timeline: 99 steps unseen, a fade-in from step 100 to full opacity at
// step 119, the fade-out from step 250 that ends it at step 269; a cutscene forces the
// fade-out; an empty name ends it at once; a second banner made beside a live one leaves.
class BannerTimeline : public KitGame {
  protected:
    // The probe is placed ahead of the banner, and its code sets the three globals: a name to
    // show, no cutscene and no dialog.
    void Start() {
        probe = AddObject("oBannerProbe", [](CInstance*, CInstance*) {
            area_name(global) = "Castle";
            cutscene(global) = 0;
            dialog(global) = 0;
        });
        Place(probe, 0, 0);
        Place(areaname_display_ob, 0, 0);
        ASSERT_TRUE(Boot());
        banner = h.Instances(areaname_display_ob).at(0);
    }
    double Fade() const { return fade_text(banner).Real(); }
    CInstance* Probe() const { return h.Instances(probe).at(0); }
    bool Alive() const { return !h.Instances(areaname_display_ob).empty(); }
    // How often a banner has said it ended.
    size_t DeadLines() const {
        // The debug text keeps growing through a test, so the count is a running total: a second
        // ending in the same test gives 2.
        const std::string& text = h.DebugText();
        size_t count = 0;
        for (size_t at = text.find(kDead); at != std::string::npos; at = text.find(kDead, at + 1))
            ++count;
        return count;
    }
    static constexpr const char* kDead = "area display dead";
    int32_t probe = -1;
    // Set to the banner made at boot. A test that replaces that banner must point this at the new
    // one before calling Fade() again.
    CInstance* banner = nullptr;
    static inline const Var area_name{"area_name"}, cutscene{"cutscene"}, dialog{"dialog"},
        fade_text{"fade_text"};
};

TEST_F(BannerTimeline, FadesInHoldsAndFadesOutOnItsAlarms) {
    Start();
    // The steps add up to 99, 100, 119, 250, 268 and 269. Opacity moves by 0.05 a step, so the
    // twenty steps from 100 to 119 bring it from 0 to 1.
    h.Step(99);
    EXPECT_EQ(Fade(), 0);
    h.Step(); // step 100
    EXPECT_NEAR(Fade(), 0.05, 1e-9);
    h.Step(19); // step 119
    EXPECT_NEAR(Fade(), 1, 1e-9);
    h.Step(131); // step 250
    EXPECT_NEAR(Fade(), 0.95, 1e-9);
    h.Step(18); // step 268
    // Nineteen fade-out steps, 250 to 268, leave 1 - 19 x 0.05 = 0.05, so the banner lasts one
    // step more.
    EXPECT_TRUE(Alive());
    h.Step(); // step 269
    EXPECT_FALSE(Alive());
    EXPECT_NE(h.DebugText().find("area display dead"), std::string::npos);
}

TEST_F(BannerTimeline, ACutsceneBeforeTheFadeInEndsItAtOnceAndAnEmptyNameToo) {
    Start();
    // At step 50 the opacity is still 0, so the forced fade-out has nothing to take away and the
    // banner ends in the next step.
    h.Step(50);
    cutscene(global) = 1;
    h.Step();
    EXPECT_FALSE(Alive());
    EXPECT_EQ(DeadLines(), 1u);
    // The cutscene has to be over before the second banner is made, or that would end it and the
    // empty name would not be tested.
    cutscene(global) = 0;
    instance_create(Probe(), Probe(), 0, 0, areaname_display_ob);
    h.Step();
    ASSERT_TRUE(Alive());
    area_name(global) = "";
    h.Step();
    EXPECT_FALSE(Alive());
    EXPECT_EQ(DeadLines(), 2u);
}

TEST_F(BannerTimeline, AskingForItTwiceLeavesOneBannerThatStartsOver) {
    Start();
    // Step 150 lies between the end of the fade-in at 119 and the start of the fade-out at 250, so
    // the banner is at full opacity.
    h.Step(150);
    ASSERT_NEAR(Fade(), 1, 1e-9);
    Call(vtl_Script_CreateAreaNameDisplay, Probe(), Probe());
    Call(vtl_Script_CreateAreaNameDisplay, Probe(), Probe());
    // This is also the new banner's first step, so the 98 that follow bring it to its step 99, and
    // one more starts its fade-in.
    h.Step();
    const std::vector<CInstance*> banners = h.Instances(areaname_display_ob);
    ASSERT_EQ(banners.size(), 1u);
    ASSERT_NE(banners[0], banner);
    banner = banners[0];
    h.Step(98); // its step 99
    EXPECT_EQ(Fade(), 0);
    h.Step();
    EXPECT_NEAR(Fade(), 0.05, 1e-9);
}

TEST_F(BannerTimeline, ASecondBannerBesideALiveOneLeaves) {
    Start();
    h.Step(5);
    // Made directly and not through vtl_Script_CreateAreaNameDisplay, so here the newcomer gives
    // way; through the script the older banner does.
    const Value again = instance_create(Probe(), Probe(), 0, 0, areaname_display_ob);
    h.Step();
    const std::vector<CInstance*> banners = h.Instances(areaname_display_ob);
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0], banner);
    EXPECT_NE(id(banners[0]).Real(), again.Real());
}

class RoomDressing : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        // Without events the intro cannot change its own index or image_alpha, so the values
        // checked are those the script wrote.
        game.objects[oIntroCutscene].events.clear();
        caller = AddObject("oDressingProbe", nullptr);
        Place(caller, 0, 0);
    }
    // Tiles must be added to the room before this is called, as the game boots here.
    void Start() {
        ASSERT_TRUE(Boot());
        self = h.Instances(caller).at(0);
    }
    double TileField(const char* field, int32_t tile) {
        return Value(CallBuiltinByName(field, {RValue_Real(tile)})).Real();
    }
    int32_t caller = -1;
    CInstance* self = nullptr;
};

TEST_F(RoomDressing, TheTilesetSwapChangesOnlyEachTilesPicture) {
    const int32_t tiles1 = 15, tiles1_hell = 16;
    qfpack::RoomTile tile;
    tile.background = tiles1;
    tile.width = 16;
    tile.height = 16;
    struct Placed {
        int32_t id, x, y, left, top;
    };
    // The two tiles differ in position and in left and top, so a swap that reset or mixed up these
    // fields would show.
    const Placed placed[] = {{10000001, 32, 48, 16, 32}, {10000002, 200, 100, 64, 0}};
    for (const Placed& p : placed) {
        tile.id = p.id;
        tile.x = p.x;
        tile.y = p.y;
        tile.left = p.left;
        tile.top = p.top;
        room.tiles.push_back(tile);
    }
    Start();
    Call(vtl_Script_scr_world_swap, self, self, tiles1_hell);
    EXPECT_EQ(new_tileset(self).Real(), tiles1_hell);
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.id);
        EXPECT_EQ(TileField("tile_get_background", p.id), tiles1_hell);
        EXPECT_EQ(TileField("tile_get_x", p.id), p.x);
        EXPECT_EQ(TileField("tile_get_y", p.id), p.y);
        EXPECT_EQ(TileField("tile_get_left", p.id), p.left);
        EXPECT_EQ(TileField("tile_get_top", p.id), p.top);
    }
    // And back.
    Call(vtl_Script_scr_world_swap, self, self, tiles1);
    // The tiles now hold 16, so finding 15 again shows that the script follows its argument and
    // does not swap in one direction only.
    for (const Placed& p : placed)
        EXPECT_EQ(TileField("tile_get_background", p.id), tiles1);
}

TEST_F(RoomDressing, TheTilesetSwapInARoomWithoutTilesDoesNothing) {
    Start();
    // Taken after the boot, so the later comparison covers only what the script itself prints.
    const std::string before = h.MainText() + h.DebugText();
    Call(vtl_Script_scr_world_swap, self, self, 16);
    EXPECT_EQ(new_tileset(self).Real(), 16);
    EXPECT_EQ(h.MainText() + h.DebugText(), before);
}

TEST_F(RoomDressing, TheIntroShowsTheNewPictureFromNothing) {
    Start();
    // Without the intro only the picture is kept.
    const std::string before = h.MainText() + h.DebugText();
    Call(vtl_Script_ChangeIntroSprite, self, self, 2);
    EXPECT_EQ(pp(self).Real(), 2);
    EXPECT_EQ(h.MainText() + h.DebugText(), before);

    CInstance* intro = h.Find(instance_create(self, self, 0, 0, oIntroCutscene).Int());
    // 0 comes last, after 6, so the index must really be set back to 0 and cannot pass on a
    // starting value.
    for (double picture : {1, 2, 3, 4, 6, 0}) {
        SCOPED_TRACE(picture);
        // Raised again in each round because the previous call left it at 0; otherwise the check
        // for 0 would pass even if the script never touched it.
        image_alpha(intro) = 0.8;
        Call(vtl_Script_ChangeIntroSprite, self, self, picture);
        EXPECT_EQ(pp(self).Real(), picture);
        EXPECT_EQ(index(intro).Real(), picture);
        EXPECT_EQ(image_alpha(intro).Real(), 0);
    }
}

} // namespace
