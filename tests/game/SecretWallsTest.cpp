// The secret walls: a player attack opens one for good, its depth-0 tiles fade over ten steps
// and go with it; a wall opened before lets actors through at once and fades silently; a
// closed one gives the secret cue once after the room starts.
#include "BareObjects.h"
#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include "Room/Room_Class.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var active("active"), sys_equip("sys_equip");

class SecretWalls : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        WatchScript("candorSound", vtl_Script_candorSound);
        // The attack is a plain box (its sprite's) that only the walls react to.
        MakeBare(game, oPlayerDamage);
        FlagsAtStart({});
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_candorSound);
        TerrainGame::TearDown();
    }
    // The flags as a new game's but for `set` (and flag `flag` at `value`), nothing equipped.
    void FlagsAtStart(std::vector<int32_t> set, int32_t flag = -1, double value = 0) {
        worldSetup = [set, flag, value](CInstance*, CInstance*) {
            NewGameFlags(set);
            if (flag >= 0) event[flag] = value;
            for (int32_t slot = 0; slot < 5; ++slot)
                sys_equip(global)[slot] = -1;
        };
    }
    // A tile of w x h pixels with its corner at (cx, cy); returns its id.
    int32_t Tile(int32_t cx, int32_t cy, int32_t w, int32_t ht, int32_t depth = 0) {
        qfpack::RoomTile tile;
        tile.x = cx;
        tile.y = cy;
        tile.background = 0;
        tile.width = w;
        tile.height = ht;
        tile.depth = depth;
        tile.id = 10000001 + static_cast<int32_t>(room.tiles.size());
        room.tiles.push_back(tile);
        return tile.id;
    }
    // The tile's draw alpha, or -1 once it is gone.
    double Alpha(int32_t tile) const {
        const int32_t index = h.Room()->FindTile(tile);
        return index < 0 ? -1 : h.Room()->tiles[index].alpha;
    }
    // An attack box at (px, py), made between two steps.
    void Strike(double px, double py) {
        CInstance* world = h.Find(100001);
        instance_create(world, world, px, py, oPlayerDamage);
    }
    static constexpr int32_t kWall = 100002;
};

TEST_F(SecretWalls, AnAttackOpensTheWallAndItsTilesFadeOverTenStepsAndGo) {
    // oFakeWall5's place: 1.1 x 5 cells, so the columns x 302 and x 318.
    PlaceAt(oFakeWall5, 302, 144, 1.1f, 5);
    std::vector<int32_t> under, others;
    for (int32_t col = 0; col < 2; ++col)
        for (int32_t row = 0; row < 5; ++row)
            under.push_back(Tile(302 + 16 * col, 144 + 16 * row, 16, 16));
    for (int32_t row = 0; row < 5; ++row)
        others.push_back(Tile(302, 144 + 16 * row, 16, 16, 3)); // another depth, same place
    others.push_back(Tile(334, 144, 16, 16));                   // depth 0 beside the wall
    others.push_back(Tile(302, 128, 16, 16));                   // depth 0 above it
    ASSERT_TRUE(Boot());
    ScriptCalls().clear();
    h.Step();
    EXPECT_EQ(CallsOf("candorSound").size(), 1u) << "the cue, once, after the room starts";
    EXPECT_TRUE(Covers(310, 200, oSolid)) << "a standing wall blocks";
    h.Step(3);
    EXPECT_EQ(CallsOf("candorSound").size(), 1u);
    EXPECT_EQ(event[33].Real(), 0);

    SoundsPlayed().clear();
    Strike(304, 150);
    h.Step(); // the hit, in the collision stage
    EXPECT_EQ(event[33].Real(), 1);
    EXPECT_EQ(Played(sndFakeWall), 1);
    EXPECT_NEAR(y(h.Find(kWall)).Real(), 144.1, 1e-4);
    for (const int32_t t : under)
        EXPECT_EQ(Alpha(t), 1) << "the fade starts in the next step";

    // The attack stays on the wall: a second hit every step, changing nothing.
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE("breaking step " + std::to_string(n));
        h.Step();
        for (const int32_t t : under)
            EXPECT_NEAR(Alpha(t), 1 - 0.1 * n, 1e-6);
        for (const int32_t t : others)
            EXPECT_EQ(Alpha(t), 1);
        ASSERT_NE(h.Find(kWall), nullptr);
        EXPECT_TRUE(Covers(310, 200, oSolid)) << "it blocks until it goes";
    }
    EXPECT_EQ(Played(sndFakeWall), 1) << "one sound per wall";
    EXPECT_NEAR(y(h.Find(kWall)).Real(), 144.1, 1e-4) << "one shift per wall";
    h.Step();
    for (const int32_t t : under)
        EXPECT_EQ(Alpha(t), -1);
    for (const int32_t t : others)
        EXPECT_EQ(Alpha(t), 1);
    EXPECT_EQ(h.Find(kWall), nullptr);
    EXPECT_FALSE(Covers(310, 200, oSolid));
    EXPECT_EQ(Played(sndFakeWall), 1);
}

// Only the value 1 counts as opened: the wall stands and cues for any other value.
TEST_F(SecretWalls, AWallOpenedBeforeLetsActorsThroughAndFadesSilently) {
    struct Case {
        const char* name;
        double flag;
        bool open;
    };
    for (const Case c :
         {Case{"opened", 1, true}, Case{"two", 2, false}, Case{"a half", 0.5, false}}) {
        SCOPED_TRACE(c.name);
        StartOver();
        MakeBare(game, oPlayerDamage);
        FlagsAtStart({}, 29, c.flag);
        PlaceAt(oFakeWall, 0, 48, 3, 3);
        std::vector<int32_t> under;
        for (int32_t col = 0; col < 3; ++col)
            for (int32_t row = 0; row < 3; ++row)
                under.push_back(Tile(16 * col, 48 + 16 * row, 16, 16));
        ASSERT_TRUE(Boot());
        ScriptCalls().clear();
        SoundsPlayed().clear();
        EXPECT_EQ(active(h.Find(kWall)).Real(), c.open ? 1 : 0);
        EXPECT_EQ(Covers(24, 72, oSolid), !c.open);
        for (int n = 1; n <= 9; ++n) {
            h.Step();
            for (const int32_t t : under)
                EXPECT_NEAR(Alpha(t), c.open ? 1 - 0.1 * n : 1, 1e-6) << "step " << n;
        }
        h.Step();
        EXPECT_EQ(h.Find(kWall) == nullptr, c.open);
        for (const int32_t t : under)
            EXPECT_EQ(Alpha(t), c.open ? -1 : 1);
        EXPECT_EQ(CallsOf("candorSound").size(), c.open ? 0u : 1u);
        EXPECT_TRUE(SoundsPlayed().empty());
    }
}

// One 64 x 32 tile under all eight cells takes the alpha eight times a step and goes with the
// first cell of the tenth; where two depth-0 tiles hold a search point, only the one whose
// centre lies nearer fades, until the tenth step: once the nearer one is deleted, the later
// cells of that step find the other. No "Tile does not exist." comes of any of it.
TEST_F(SecretWalls, ATileIsFoundFromEveryCellItCoversAndTheNearestCentreWins) {
    FlagsAtStart({34});
    PlaceAt(oFakeWall6, 560, 128, 4, 2);
    const int32_t big = Tile(560, 128, 64, 32);
    // The search points of the last column (x 608) lie in all three tiles (the lower one only
    // in the big and the wide tile): the small tile's centre (616, 136) is the nearest to the
    // upper point, the big one's (592, 144) to the lower; the wide one's (632, 152) is never
    // the nearest while the big one stands.
    const int32_t wide = Tile(600, 128, 64, 48);
    const int32_t small = Tile(608, 128, 16, 16);
    ASSERT_TRUE(Boot());
    for (int n = 1; n <= 9; ++n) {
        h.Step();
        EXPECT_NEAR(Alpha(big), 1 - 0.1 * n, 1e-6) << "step " << n;
    }
    EXPECT_NEAR(Alpha(small), 0.1, 1e-6);
    EXPECT_EQ(Alpha(wide), 1) << "the farther centre stays";
    h.Step();
    EXPECT_EQ(Alpha(big), -1);
    EXPECT_EQ(Alpha(small), -1);
    EXPECT_EQ(Alpha(wide), -1) << "found by the last cell once the big one was deleted";
    EXPECT_TRUE(h.Instances(oFakeWall6).empty());
    EXPECT_EQ(h.MainText().find("Tile does not exist."), std::string::npos);
    EXPECT_EQ(h.DebugText().find("Tile does not exist."), std::string::npos);
}

} // namespace
