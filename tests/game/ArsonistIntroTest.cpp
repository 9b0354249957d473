// The Arsonist's entrance: the controller his arena places, the wait for the player, the
// timed scene (music, camera, explosions, the companion thrown out, the walking figure) and
// the hand-over to the boss at step 460; once he is beaten, none of it.
#include "ArsonistGame.h"
#include "RoomCodeGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

class ArsonistIntro : public ArsonistGame {
  protected:
    static constexpr double kControllerX = 352, kControllerY = 160;

    // Boots the arena with the controller placed as in his room, the player at `playerX` and
    // two companions waiting (a test marks them as the scene would find them).
    void BootScene(double playerX) {
        // Frames enough for the idle pose's frame to carry over unchanged.
        game.sprites[static_cast<size_t>(sArsonistIdle)].frames = 8;
        Place(oArsonistIntroController, static_cast<int32_t>(kControllerX),
              static_cast<int32_t>(kControllerY));
        Place(oRovaBuddy, 100, static_cast<int32_t>(kFloorTop));
        Place(oRovaBuddy, 140, static_cast<int32_t>(kFloorTop));
        BootArena(playerX, false);
        for (CInstance* buddy : Of(oRovaBuddy)) {
            canAct(buddy) = 0;
            target(buddy) = -4;
            targetall(buddy) = 1;
        }
    }
    CInstance* Controller() const {
        const std::vector<CInstance*> all = h.Instances(oArsonistIntroController);
        return all.empty() ? nullptr : all[0];
    }
};

// Until the player passes x 352 the scene waits: no count, music and camera untouched.
TEST_F(ArsonistIntro, TheSceneWaitsUntilThePlayerPassesX352) {
    BootScene(300);
    PutPlayer(kControllerX, kFloorTop);
    h.Step(50);
    CInstance* controller = Controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_DOUBLE_EQ(seen(controller).Real(), 0);
    EXPECT_DOUBLE_EQ(step(controller).Real(), 0);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
    EXPECT_TRUE(Calls("fadeMusic").empty());
}

// The whole timeline, from the first step past x 352 to the hand-over at step 460. The
// player is not tested again once the scene has begun.
TEST_F(ArsonistIntro, TheSceneRunsItsTimelineAndHandsOverToTheBoss) {
    BootScene(300);
    PutPlayer(kControllerX + 1, kFloorTop);
    h.Step();
    CInstance* controller = Controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_DOUBLE_EQ(step(controller).Real(), 1);
    EXPECT_EQ(Calls("fadeMusic").size(), 1u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(focus_x(global).Real(), 320);
    EXPECT_DOUBLE_EQ(focus_y(global).Real(), 160);
    PutPlayer(100, kFloorTop); // back again: the scene goes on

    h.Step(78);
    EXPECT_DOUBLE_EQ(x(controller).Real(), kControllerX);
    SoundsPlayed().clear();
    h.Step();
    ASSERT_DOUBLE_EQ(step(controller).Real(), 80);
    EXPECT_DOUBLE_EQ(x(controller).Real(), 624);
    EXPECT_EQ(Played(sndExplosion), 1u);

    h.Step(99);
    EXPECT_EQ(Count(oFxB), 0u);
    h.Step();
    ASSERT_DOUBLE_EQ(step(controller).Real(), 180);
    EXPECT_EQ(Played(sndBigExplosion), 1u);
    const std::vector<CInstance*> blasts = Of(oFxB);
    ASSERT_EQ(blasts.size(), 30u);
    for (CInstance* blast : blasts) {
        EXPECT_GE(x(blast).Real(), 624);
        EXPECT_LT(x(blast).Real(), 624 + 32);
        EXPECT_LT(std::abs(y(blast).Real() - 176), 48);
        EXPECT_LT(std::abs(dir(blast).Real() - 180), 16);
        EXPECT_DOUBLE_EQ(spd(blast).Real(), 1.75);
    }
    struct Debris {
        int32_t object;
        size_t count;
    };
    for (const Debris debris : {Debris{oSmokeCloud, 30}, Debris{oFlyingSoilFx2, 10}}) {
        const std::vector<CInstance*> all = Of(debris.object);
        ASSERT_EQ(all.size(), debris.count) << debris.object;
        for (CInstance* piece : all) {
            EXPECT_GE(x(piece).Real(), 624);
            EXPECT_LT(x(piece).Real(), 628);
            EXPECT_LT(std::abs(y(piece).Real() - 176), 48);
        }
    }
    const std::vector<CInstance*> thrown = Of(oRovaDecoy);
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_DOUBLE_EQ(x(thrown[0]).Real(), 624);
    EXPECT_DOUBLE_EQ(y(thrown[0]).Real(), 160);

    h.Step(119);
    EXPECT_EQ(Count(oArsonistIntroDecoy), 0u);
    h.Step();
    ASSERT_DOUBLE_EQ(step(controller).Real(), 300);
    const std::vector<CInstance*> figures = Of(oArsonistIntroDecoy);
    ASSERT_EQ(figures.size(), 1u);
    CInstance* figure = figures[0];
    EXPECT_EQ(b(controller).Int(), id(figure).Int());
    EXPECT_EQ(sprite_index(figure).Int(), sArsonistWalk);
    EXPECT_DOUBLE_EQ(x_vel(figure).Real(), -0.5);
    EXPECT_DOUBLE_EQ(x(figure).Real(), 636);
    EXPECT_DOUBLE_EQ(y(figure).Real(), 208);

    h.Step(80);
    ASSERT_DOUBLE_EQ(step(controller).Real(), 380);
    EXPECT_EQ(sprite_index(figure).Int(), sArsonistIdle);
    EXPECT_DOUBLE_EQ(x_vel(figure).Real(), 0);
    EXPECT_NEAR(x(figure).Real(), 596, 1); // half a pixel a step for 80 steps
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);

    h.Step(79);
    EXPECT_EQ(Boss(), nullptr);
    const double figureX = x(figure).Real(), figureY = y(figure).Real();
    image_index(figure) = 3;
    h.Step();
    EXPECT_EQ(Controller(), nullptr);
    EXPECT_EQ(Count(oArsonistIntroDecoy), 0u);
    CInstance* boss = Boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_DOUBLE_EQ(xstart(boss).Real(), figureX);
    EXPECT_DOUBLE_EQ(ystart(boss).Real(), figureY);
    EXPECT_GE(image_index(boss).Real(), 3);
    EXPECT_LT(image_index(boss).Real(), 3.5); // its frame, then at most one frame's advance
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(Count(oFogGate), 2u);
    for (CInstance* buddy : Of(oRovaBuddy)) {
        EXPECT_DOUBLE_EQ(canAct(buddy).Real(), 1);
        EXPECT_DOUBLE_EQ(target(buddy).Real(), oArsonistBoss);
        EXPECT_DOUBLE_EQ(targetall(buddy).Real(), 0);
    }
}

// Once he is beaten the controller leaves at once: the player walks through the arena and
// nothing comes, neither scene nor companion, boss or gates.
TEST_F(ArsonistIntro, OnceHeIsBeatenNothingHappens) {
    beaten = true;
    BootScene(300);
    EXPECT_EQ(Controller(), nullptr);
    PutPlayer(500, kFloorTop);
    h.Step(500);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_EQ(Count(oRovaDecoy), 0u);
    EXPECT_EQ(Count(oArsonistIntroDecoy), 0u);
    EXPECT_EQ(Boss(), nullptr);
    EXPECT_EQ(Count(oFogGate), 0u);
}

const Var placed_x("x"), placed_y("y");

class ArsonistArena : public RoomCodeGame {};

// His room places the controller at (352, 160); once he is beaten it is gone as soon as the
// room starts.
TEST_F(ArsonistArena, HisRoomPlacesTheIntroControllerUnlessHeIsBeaten) {
    for (const double flag : {0.0, 1.0}) {
        SCOPED_TRACE(flag);
        StartOver();
        Start();
        event[158] = flag;
        Enter(rmExile21);
        const std::vector<CInstance*> controllers = h.Instances(oArsonistIntroController);
        if (flag == 1) {
            EXPECT_TRUE(controllers.empty());
            EXPECT_TRUE(h.Instances(oArsonistBoss).empty());
            EXPECT_TRUE(h.Instances(oRovaBuddy).empty());
            EXPECT_TRUE(h.Instances(oFogGate).empty());
            continue;
        }
        ASSERT_EQ(controllers.size(), 1u);
        EXPECT_DOUBLE_EQ(placed_x(controllers[0]).Real(), 352);
        EXPECT_DOUBLE_EQ(placed_y(controllers[0]).Real(), 160);
    }
}

} // namespace
