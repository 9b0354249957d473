// The start of the Silk fight: the trigger's wait for the player to pass to its left (and its
// absence once she is beaten), the lead-in, the camera and the intro figure at step 45, and
// the figure's hand-over to the boss 180 steps later, with the music and control back.
#include "SilkGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

class SilkEncounter : public SilkGame {
  protected:
    static constexpr double kTriggerX = 272, kTriggerY = 192;

    void BootScene(double playerX) {
        Place(oSilkTrigger, static_cast<int32_t>(kTriggerX), static_cast<int32_t>(kTriggerY));
        BootArena(playerX, false);
    }
    CInstance* Trigger() const {
        const std::vector<CInstance*> all = h.Instances(oSilkTrigger);
        return all.empty() ? nullptr : all[0];
    }
    void PutPlayer(double at_x) { x(Player()) = at_x; }
};

// Once Silk is beaten the trigger is gone before its first step, whatever the player does.
TEST_F(SilkEncounter, AfterHerDefeatTheTriggerNeverSteps) {
    beaten = true;
    BootScene(100);
    h.Step(60);
    EXPECT_EQ(Trigger(), nullptr);
    EXPECT_EQ(Count(oSilkIntroDecoy), 0u);
    EXPECT_EQ(Count(oSilkBoss), 0u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(cam_max_x(global).Real(), -1);
}

// Waiting: no player, then a player right of it or exactly at its x, starts nothing; no
// player keeps it waiting as well.
TEST_F(SilkEncounter, OnlyAPlayerLeftOfTheTriggerStartsIt) {
    BootScene(400);
    h.Step(20);
    ASSERT_NE(Trigger(), nullptr);
    PutPlayer(kTriggerX);
    h.Step(20);
    CInstance* trigger = Trigger();
    ASSERT_NE(trigger, nullptr);
    EXPECT_DOUBLE_EQ(seen(trigger).Real(), 0);
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 0);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);

    PutPlayer(kTriggerX - 0.5);
    h.Step();
    EXPECT_DOUBLE_EQ(seen(trigger).Real(), 1);
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);

    StartOver();
    BootScene(400);
    instance_destroy(Player(), Player());
    h.Step(30);
    ASSERT_NE(Trigger(), nullptr);
    EXPECT_DOUBLE_EQ(step(Trigger()).Real(), 0);
}

// The whole scene: control taken at step 1; at step 45 camera mode 2 over the arena, the
// figure at (144, 184) with its warp sound and the trigger gone (the player walking back
// changes nothing); the figure stretches in and hovers, and its alarm 180 steps later plays
// the boss music, gives control back and leaves the boss where it hovers.
TEST_F(SilkEncounter, TheTriggerCallsUpTheFigureWhichHandsOverToTheBoss) {
    BootScene(400);
    PutPlayer(200);
    h.Step();
    ASSERT_NE(Trigger(), nullptr);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    PutPlayer(400); // back to the right: the scene goes on
    h.Step(43);
    ASSERT_NE(Trigger(), nullptr);
    EXPECT_DOUBLE_EQ(step(Trigger()).Real(), 44);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_EQ(Count(oSilkIntroDecoy), 0u);
    SoundsPlayed().clear();
    SoundPlayers().clear();

    h.Step();
    EXPECT_EQ(Trigger(), nullptr);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 2);
    EXPECT_DOUBLE_EQ(cam_min_x(global).Real(), 0);
    EXPECT_DOUBLE_EQ(cam_max_x(global).Real(), 224);
    const std::vector<CInstance*> figures = Of(oSilkIntroDecoy);
    ASSERT_EQ(figures.size(), 1u);
    CInstance* figure = figures[0];
    EXPECT_DOUBLE_EQ(x(figure).Real(), 144);
    EXPECT_DOUBLE_EQ(y(figure).Real(), 184);
    ASSERT_EQ(Played(sndQuickWarp), 1u);
    EXPECT_DOUBLE_EQ(SoundPlayers().at(0), id(figure).Real()); // heard from the figure
    EXPECT_DOUBLE_EQ(image_xscale(figure).Real(), 0);
    EXPECT_DOUBLE_EQ(image_yscale(figure).Real(), 0);
    EXPECT_DOUBLE_EQ(alarm(figure)[0].Real(), 180);
    EXPECT_EQ(sprite_index(figure).Int(), sSilkIdle);
    EXPECT_DOUBLE_EQ(my_shader(figure).Real(), 3);
    EXPECT_DOUBLE_EQ(xx(figure).Real(), 144);
    EXPECT_DOUBLE_EQ(yy(figure).Real(), 184);

    // Stretched to about ten times its height at first, its normal size from the eighth step.
    h.Step();
    EXPECT_GT(image_yscale(figure).Real(), 9.5);
    h.Step(7);
    EXPECT_NEAR(image_yscale(figure).Real(), 1, 1e-6);
    EXPECT_NEAR(image_xscale(figure).Real(), 1, 1e-6);

    h.Step(171);
    ASSERT_EQ(Count(oSilkIntroDecoy), 1u);
    EXPECT_EQ(Boss(), nullptr);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_TRUE(Calls("playMusic").empty());
    // It hovers: within a few pixels of a point 8 above where it appeared.
    EXPECT_LT(std::abs(x(figure).Real() - 144), 12);
    EXPECT_LT(std::abs(y(figure).Real() - 176), 12);
    const double figureX = x(figure).Real(), figureY = y(figure).Real();

    h.Step();
    EXPECT_EQ(Count(oSilkIntroDecoy), 0u);
    const std::vector<std::vector<double>> music = Calls("playMusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_DOUBLE_EQ(music[0].at(0), sndGeyser);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    CInstance* boss = Boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_DOUBLE_EQ(xstart(boss).Real(), figureX);
    EXPECT_DOUBLE_EQ(ystart(boss).Real(), figureY);
}

// Her castle room places the trigger at (272, 192).
TEST_F(SilkEncounter, HerCastleRoomPlacesTheTrigger) {
    const std::vector<qfpack::Room>& rooms = RunnerHarness::GameManifest().rooms;
    ASSERT_GT(rooms.size(), static_cast<size_t>(rmCastle10));
    int found = 0;
    for (const qfpack::RoomInstance& placed : rooms[static_cast<size_t>(rmCastle10)].instances)
        if (placed.object == oSilkTrigger) {
            ++found;
            EXPECT_EQ(placed.x, 272);
            EXPECT_EQ(placed.y, 192);
        }
    EXPECT_EQ(found, 1);
}

} // namespace
