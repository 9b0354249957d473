// The warp zones between the church and the developer room: a grounded player sets one off,
// the flash builds with the sound, and after 100 steps of contact the player stands at the
// zone's destination in its destination room, out of the cutscene.
#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <vector>

using namespace vtl;

namespace {

const Var grounded("grounded"), cutscene("cutscene"), rm("rm"), xx("xx"), yy("yy"), flag("flag"),
    type("type"), add("add"), xt("xt");

class HeavenlyWarp : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        PlainPlayer(16);
        // The player goes along to the destination room.
        game.objects[static_cast<size_t>(oPlayer)].persistent = true;
        roomIndex = 1; // the room before the test room (index 0) is the destination
        worldSetup = [](CInstance*, CInstance*) {
            NewGameFlags({});
            cutscene(global) = 0;
        };
        // The church's zone: 2 x 3 cells, to room 0 at (64, 176).
        PlaceAt(oHeavenlyWarpToDev, 288, 144, 2, 3, [](CInstance* self, CInstance*) {
            rm(self) = 0;
            xx(self) = 64;
            yy(self) = 176;
        });
        PlaceAt(oPlayer, 100, 160);
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    void PlayerTo(double px, double py, double onGround) {
        x(Player()) = px;
        y(Player()) = py;
        grounded(Player()) = onGround;
    }
    static constexpr int32_t kWarp = 100002;
};

TEST_F(HeavenlyWarp, AGroundedPlayerIsCarriedAwayAfterAHundredStepsOfContact) {
    ASSERT_TRUE(Boot());
    h.Step();
    SoundsPlayed().clear();
    // Through the zone in the air: nothing starts.
    for (int n = 0; n < 5; ++n) {
        PlayerTo(280 + 8 * n, 160, 0);
        h.Step();
    }
    EXPECT_EQ(cutscene(global).Real(), 0);
    EXPECT_EQ(flag(h.Find(kWarp)).Real(), 0);
    EXPECT_TRUE(h.Instances(oModularFlash).empty());

    PlayerTo(296, 160, 1);
    h.Step(); // the first counted step
    EXPECT_EQ(cutscene(global).Real(), 1);
    EXPECT_EQ(Played(sndHell), 1);
    const std::vector<CInstance*> flashes = h.Instances(oModularFlash);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_STREQ(type(flashes[0]).Get().Text(), "increasing");
    EXPECT_EQ(image_alpha(flashes[0]).Real(), 0);
    EXPECT_EQ(add(flashes[0]).Real(), 0.02);
    EXPECT_EQ(xt(flashes[0]).Real(), 1);
    h.Step(49); // 50 counted
    // Out of the zone the count pauses and the cutscene holds.
    PlayerTo(400, 160, 1);
    h.Step(30);
    EXPECT_EQ(step(h.Find(kWarp)).Real(), 50);
    EXPECT_EQ(cutscene(global).Real(), 1);
    // Back in, in the air: the count goes on.
    PlayerTo(296, 150, 0);
    h.Step(49); // 99 counted
    EXPECT_EQ(h.RoomIndex(), 1);
    EXPECT_EQ(Played(sndHell), 1);
    EXPECT_EQ(h.Instances(oModularFlash).size(), 1u);
    h.Step(); // the 100th
    EXPECT_EQ(h.RoomIndex(), 0);
    EXPECT_EQ(cutscene(global).Real(), 0);
    EXPECT_EQ(x(Player()).Real(), 64);
    EXPECT_EQ(y(Player()).Real(), 176);
}

} // namespace
