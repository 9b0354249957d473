// The shadow assassin and its trigger: the ambush that turns into an assassin, the claw
// lunge at a player in front, the bomb and late turn at a player behind, a hit removing the
// claw box, and the additive palette drawing of both by the room's lighting.
#include "DrawRecorder.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var flag("flag"), step("step"), attack_object("attack_object"), parent("parent"),
    image_speed("image_speed"), type("type"), xstart("xstart"), current_pal("current_pal");

class ShadowAssassin : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        PlacePalettes("oAssassinPalettesTest", {assassin_palettes});
        WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
    }
    // The floor under the assassins (their mask hangs below the origin).
    void Floor() { Solid(0, 216, 40, 1); }
    CInstance* Assassin() {
        const std::vector<CInstance*> all = Of(oShadowAssassin);
        return all.empty() ? nullptr : all[0];
    }
    CInstance* TriggerAt(double xs) {
        for (CInstance* t : Of(oShadowAssassinTrigger))
            if (xstart(t).Real() == xs) return t;
        return nullptr;
    }
};

// The player entering the box starts the count; the figure appears from step 81 facing the
// player, sounds at 110 and becomes an assassin at the animation's end, though the player
// has left; a trigger nobody entered waits.
TEST_F(ShadowAssassin, ATriggerEnteredOnceBecomesAnAssassinFacingThePlayer) {
    Place(oShadowAssassinTrigger, 300, 200);
    Place(oShadowAssassinTrigger, 500, 60);
    Place(oPlayer, 310, 220);
    ASSERT_TRUE(StartAt());
    CInstance* t = TriggerAt(300);
    CInstance* idle = TriggerAt(500);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(idle, nullptr);
    h.Step();
    EXPECT_DOUBLE_EQ(flag(t).Real(), 1);
    EXPECT_DOUBLE_EQ(step(t).Real(), 1);
    x(players.at(0)) = 120; // gone out of the box, to the left
    h.Step(79);
    EXPECT_DOUBLE_EQ(sprite_index(t).Real(), sNothing);
    EXPECT_DOUBLE_EQ(facing(t).Real(), 1);
    h.Step(); // 81
    EXPECT_DOUBLE_EQ(sprite_index(t).Real(), sAssassinAppear);
    EXPECT_DOUBLE_EQ(facing(t).Real(), -1);
    EXPECT_NEAR(image_speed(t).Real(), 0.2, 1e-6);
    h.Step(28);
    EXPECT_EQ(Played(sndAssassinAppear), 0u);
    h.Step(); // 110
    EXPECT_EQ(Played(sndAssassinAppear), 1u);
    const int frames = StepUntil([&] { return Count(oShadowAssassin) > 0; }, 80);
    EXPECT_GT(frames, 35);
    CInstance* a = Assassin();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Count(oShadowAssassin), 1u);
    EXPECT_DOUBLE_EQ(x(a).Real(), 300);
    EXPECT_DOUBLE_EQ(y(a).Real(), 200 - 8);
    EXPECT_DOUBLE_EQ(facing(a).Real(), -1);
    h.Step();
    EXPECT_EQ(TriggerAt(300), nullptr);
    EXPECT_EQ(Played(sndAssassinAppear), 1u);
    EXPECT_DOUBLE_EQ(flag(idle).Real(), 0);
    EXPECT_DOUBLE_EQ(step(idle).Real(), 0);
}

// A creator's preset count starts the appearance on the trigger's next step.
TEST_F(ShadowAssassin, APresetTriggerAppearsOnItsNextStep) {
    PlaceWith(oShadowAssassinTrigger, 300, 200, [](CInstance* self, CInstance*) {
        flag(self) = 1;
        step(self) = 80;
    });
    Place(oPlayer, 400, 216);
    ASSERT_TRUE(StartAt());
    h.Step();
    CInstance* t = TriggerAt(300);
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(sprite_index(t).Real(), sAssassinAppear);
    EXPECT_DOUBLE_EQ(facing(t).Real(), 1);
}

// In front within 80 pixels: a claw with an owned box and a 14-step lunge; a hit in the
// claw takes the box away at once.
TEST_F(ShadowAssassin, APlayerInFrontIsClawedWithALunge) {
    Floor();
    Place(oShadowAssassin, 300, 200);
    Place(oPlayer, 370, 216);
    ASSERT_TRUE(StartAt());
    CInstance* a = Assassin();
    ASSERT_NE(a, nullptr);
    h.Step(10);
    EXPECT_DOUBLE_EQ(sprite_index(a).Real(), sAssassinIdle);
    EXPECT_EQ(Count(oAssassinAttack), 0u);
    h.Step(); // 11
    EXPECT_DOUBLE_EQ(sprite_index(a).Real(), sAssassinClaw);
    EXPECT_NEAR(image_speed(a).Real(), 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(x_vel(a).Real(), 2);
    const std::vector<CInstance*> boxes = Of(oAssassinAttack);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(parent(boxes[0]).Real(), id(a).Real());
    EXPECT_DOUBLE_EQ(attack_object(a).Real(), id(boxes[0]).Real());
    h.Step(13); // 24
    EXPECT_DOUBLE_EQ(x_vel(a).Real(), 2);
    h.Step(); // 25
    EXPECT_DOUBLE_EQ(x_vel(a).Real(), 0);
    EXPECT_NEAR(x(a).Real(), 300 + 2 * 14, 1e-6);
    EXPECT_EQ(Count(oAssassinAttack), 1u);
    Strike(a);
    h.Step();
    EXPECT_EQ(Count(oAssassinAttack), 0u);
    EXPECT_DOUBLE_EQ(sprite_index(a).Real(), sAssassinHurt);
    EXPECT_DOUBLE_EQ(step(a).Real(), 0);
}

// Behind it: a bomb spat forward at 40, then a pause, and the turn 40 steps after the spit
// animation ends.
TEST_F(ShadowAssassin, APlayerBehindGetsABombAndALateTurn) {
    Inert({oAssassinBomb});
    Floor();
    Place(oShadowAssassin, 300, 200);
    Place(oPlayer, 200, 216);
    ASSERT_TRUE(StartAt());
    CInstance* a = Assassin();
    ASSERT_NE(a, nullptr);
    h.Step(11);
    EXPECT_DOUBLE_EQ(sprite_index(a).Real(), sAssassinVomit);
    EXPECT_NEAR(image_speed(a).Real(), 0.15, 1e-6);
    EXPECT_DOUBLE_EQ(x_vel(a).Real(), 0);
    EXPECT_EQ(Count(oAssassinAttack), 0u);
    h.Step(28);
    EXPECT_EQ(Count(oAssassinBomb), 0u);
    h.Step(); // 40
    EXPECT_EQ(Played(sndAsassinVomit), 1u);
    const std::vector<CInstance*> bombs = Of(oAssassinBomb);
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_DOUBLE_EQ(x(bombs[0]).Real(), 308);
    EXPECT_DOUBLE_EQ(y(bombs[0]).Real(), 200);
    EXPECT_DOUBLE_EQ(x_vel(bombs[0]).Real(), 2);
    EXPECT_DOUBLE_EQ(y_vel(bombs[0]).Real(), 3);
    // The animation's end sets the count to -50; the turn comes at -10.
    ASSERT_GT(StepUntil([&] { return step(a) < 0; }, 60), 0);
    EXPECT_DOUBLE_EQ(sprite_index(a).Real(), sAssassinIdle);
    const double after = step(a).Real();
    EXPECT_GE(after, -50);
    EXPECT_LE(after, -49);
    h.Step(static_cast<int>(-10 - after) - 1);
    EXPECT_DOUBLE_EQ(facing(a).Real(), 1);
    h.Step();
    EXPECT_DOUBLE_EQ(facing(a).Real(), -1);
    EXPECT_EQ(Count(oAssassinBomb), 1u);
}

// Both draw twice, additively at alpha 0.5, in palette row 0 without a lighting controller,
// 2 under default lighting and 1 at night.
TEST_F(ShadowAssassin, BothDrawAdditiveGhostsInThePaletteRowOfTheLighting) {
    Floor();
    Place(oShadowAssassin, 300, 200);
    PlaceWith(oShadowAssassinTrigger, 100, 100, [](CInstance* self, CInstance*) {
        flag(self) = 1;
        step(self) = 90;
    });
    Place(oPlayer, 500, 216);
    ASSERT_TRUE(StartAt());
    CInstance* a = Assassin();
    CInstance* t = TriggerAt(100);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(t, nullptr);
    struct Phase {
        int lighting; // -1 none, else the controller's type
        double row;
    };
    const Phase phases[] = {{-1, 0}, {0, 2}, {1, 1}};
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.lighting);
        if (p.lighting >= 0) {
            if (Count(oLightingController) == 0) instance_create(a, a, 0, 0, oLightingController);
            type(Of(oLightingController).at(0)) = p.lighting;
        }
        ScriptCalls().clear();
        RecordDraws();
        h.Step();
        for (CInstance* who : {a, t}) {
            const double self = id(who).Real();
            EXPECT_DOUBLE_EQ(current_pal(who).Real(), p.row);
            size_t sets = 0;
            for (const ScriptCall& c : CallsOf("pal_swap_set"))
                if (c.self == self) {
                    ++sets;
                    EXPECT_DOUBLE_EQ(c.args.at(1), assassin_palettes);
                    EXPECT_DOUBLE_EQ(c.args.at(2), p.row);
                }
            EXPECT_EQ(sets, 1u);
            size_t draws = 0;
            for (const DrawCall& d : DrawCalls())
                if (d.kind == DrawCall::Kind::Sprite && d.self == self) {
                    ++draws;
                    EXPECT_EQ(d.blend, 1);
                    EXPECT_NEAR(d.args[8], 0.5, 1e-6);
                    if (who == t) {
                        EXPECT_DOUBLE_EQ(d.args[3], 100 - 8);
                    }
                }
            EXPECT_EQ(draws, 2u);
        }
        EXPECT_EQ(BlendInForce(), 0);
    }
}

} // namespace
