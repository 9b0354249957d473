// The imp: its first roll after a preset delay, the decided imp's charge, throw and one dagger
// a cycle until a hit clears the decision, what an imp off screen does, its voice, the
// turn to the player, the hurt pose, the freeze and the room's side limits.
#include "ImpGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var xstart("xstart"), ystart("ystart"), step("step"), attack("attack"), can_atk("can_atk"),
    offspring("offspring"), grounded("grounded"), image_speed("image_speed"),
    image_xscale("image_xscale"), mask_index("mask_index"), player_collide("player_collide"),
    alarm("alarm");

constexpr int32_t kFloor = 200;

class Imps : public ImpGame {
  protected:
    void SetUp() override {
        ImpGame::SetUp();
        WatchScript("playSoundExt", vtl_Script_playSoundExt);
        PlaceScaled(oSolid, 0, kFloor, 40, 1);
    }
    CInstance* Imp(size_t n = 0) const { return Of(oImp).at(n); }
    // Steps until the imp's `step` reaches `value` (at most `limit` frames); the frames run.
    int StepUntil(CInstance* imp, double value, int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            h.Step();
            if (step(imp).Real() == value) return frame;
        }
        return 0;
    }
    // The roll of the next step: no chatter, no drift, and the one-in-five chance as given.
    void NextRoll(double chance) { h.QueueRandom({0, 1, 1, chance}); }
};

TEST_F(Imps, AnImpStartsWithItsOwnValuesAndTheParentsRest) {
    Place(oImp, 100, kFloor);
    ASSERT_TRUE(Start());
    CInstance* imp = Imp();
    const struct {
        const Var* var;
        double value;
    } values[] = {
        {&hp, 1},
        {&player_collide, 1},
        {&dmg, 3},
        {&knockback_x, 1},
        {&knockback_y, 1.125},
        {&steps_hurt, 60},
        {&steps_freeze, 15},
        {&money_min, 1},
        {&money_max, 2},
        {&facing, -1},
        {&step, 0},
        {&attack, 0},
        {&can_atk, 1},
    };
    for (const auto& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(imp).Real(), v.value) << v.var->Name();
    EXPECT_EQ(mask_index(imp).Int(), sImpMask);
    EXPECT_EQ(maxhp(imp).Real(), 5) << "the parent's";
}

TEST_F(Imps, AnImpOnScreenCriesOutWhenMadeAndOneOffScreenDoesNot) {
    Place(oImp, 100, kFloor);
    Place(oImp, 500, kFloor);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Played(sndImp1) + Played(sndImp2), 1u);
    ASSERT_FALSE(SoundPlayers().empty());
    // The list's order of two imps at one depth is not theirs to keep: find the one on screen.
    CInstance* onScreen = nullptr;
    for (CInstance* imp : Of(oImp))
        if (xstart(imp).Real() == 100) onScreen = imp;
    ASSERT_NE(onScreen, nullptr);
    EXPECT_EQ(SoundPlayers()[0], id(onScreen).Real());
}

TEST_F(Imps, APresetStepOfMinusTwoHundredPutsTheFirstRoll205StepsAfterCreation) {
    Place(oImp, 100, kFloor);
    ASSERT_TRUE(Start());
    CInstance* imp = Imp();
    step(imp) = -200; // as the creator sets it after the create event
    int rolledAt = 0;
    for (int frame = 1; frame <= 260 && rolledAt == 0; ++frame) {
        h.Step();
        if (x_vel(imp).Real() != 0) rolledAt = frame;
    }
    EXPECT_EQ(rolledAt, 205);
    EXPECT_EQ(step(imp).Real(), 5);
}

TEST_F(Imps, ADecidedImpChargesThrowsAndLetsOneDaggerGoEachCycleUntilHurt) {
    Place(oImp, 100, kFloor);
    Place(oPlayer, 260, 120); // above the daggers' line
    ASSERT_TRUE(Start());
    CInstance* imp = Imp();
    ASSERT_EQ(StepUntil(imp, 4), 4);
    NextRoll(0.5);
    h.Step();
    ASSERT_EQ(step(imp).Real(), 5);
    EXPECT_EQ(attack(imp).Real(), 1);
    EXPECT_EQ(facing(imp).Real(), 1);
    EXPECT_EQ(x_vel(imp).Real(), 0);

    // The charge at step 30, made at (x - 8, y - 8) where the imp stood: the flash and the
    // ring centre themselves 8 pixels right of and below that, on the imp.
    ASSERT_GT(StepUntil(imp, 29), 0);
    EXPECT_EQ(Count(chargefx1), 0u);
    const double chargeY = y(imp).Real() - 8;
    h.Step();
    ASSERT_EQ(Count(chargefx1), 1u);
    ASSERT_EQ(Count(chargefxring), 1u);
    EXPECT_EQ(x(Of(chargefx1)[0]).Real(), 92 + 8);
    EXPECT_EQ(y(Of(chargefx1)[0]).Real(), chargeY + 8);
    EXPECT_EQ(x(Of(chargefxring)[0]).Real(), 92 + 8);
    EXPECT_EQ(y(Of(chargefxring)[0]).Real(), chargeY + 8);

    // The throw animation from step 60; the dagger leaves on its sixth frame, once.
    ASSERT_GT(StepUntil(imp, 59), 0);
    EXPECT_NE(sprite_index(imp).Int(), sImpThrow);
    h.Step();
    EXPECT_EQ(sprite_index(imp).Int(), sImpThrow);
    int thrownAt = 0;
    double daggerY = 0;
    for (int frame = 61; frame < 100; ++frame) {
        const double standY = y(imp).Real();
        h.Step();
        if (thrownAt == 0 && Count(oImpDagger) == 1) {
            thrownAt = frame;
            daggerY = standY - 16;
        }
    }
    ASSERT_EQ(Count(oImpDagger), 1u) << "one dagger though the frame test holds longer";
    EXPECT_EQ(thrownAt, 73);
    EXPECT_EQ(Played(sndThrow), 1u);
    CInstance* dagger = Of(oImpDagger)[0];
    EXPECT_EQ(offspring(imp).Real(), id(dagger).Real());
    EXPECT_DOUBLE_EQ(x_vel(dagger).Real(), 4.5);
    EXPECT_EQ(y_vel(dagger).Real(), 0);
    EXPECT_EQ(image_xscale(dagger).Real(), -1);
    EXPECT_EQ(y(dagger).Real(), daggerY);
    EXPECT_EQ(ystart(dagger).Real(), daggerY);
    EXPECT_EQ(xstart(dagger).Real(), 108) << "made at x + 8";
    EXPECT_EQ(can_atk(imp).Real(), 0);
    EXPECT_NE(sprite_index(imp).Int(), sImpThrow) << "the throw animation has ended";

    // The decision stands: the next cycles throw again, whatever their rolls.
    ASSERT_GT(StepUntil(imp, 4), 0);
    NextRoll(3);
    h.Step();
    EXPECT_EQ(attack(imp).Real(), 1);
    ASSERT_GT(StepUntil(imp, 100), 0);
    EXPECT_EQ(Played(sndThrow), 2u);

    // A hit clears it: the throw is cut off and none follows in this cycle.
    ASSERT_GT(StepUntil(imp, 60), 0);
    ASSERT_EQ(sprite_index(imp).Int(), sImpThrow);
    hurt(imp) = 20;
    h.Step();
    EXPECT_EQ(attack(imp).Real(), 0);
    EXPECT_EQ(sprite_index(imp).Int(), sImpHurt);
    EXPECT_EQ(image_index(imp).Real(), 0);
    EXPECT_EQ(image_speed(imp).Real(), 0);
    EXPECT_EQ(step(imp).Real(), 60) << "no counting while hurt";
    ASSERT_GT(StepUntil(imp, 199), 0);
    EXPECT_EQ(Played(sndThrow), 2u);
}

TEST_F(Imps, AnImpOffScreenNeverDecidesButADecidedOneThrowsOffScreen) {
    Place(oImp, 500, kFloor);
    Place(oImp, 560, kFloor);
    Place(oPlayer, 260, 120);
    ASSERT_TRUE(Start());
    CInstance* undecided = Imp(0);
    CInstance* decided = Imp(1);
    step(decided) = 10; // past this cycle's roll
    attack(decided) = 1;
    ASSERT_EQ(StepUntil(undecided, 4), 4);
    NextRoll(0.5);
    h.Step();
    EXPECT_EQ(attack(undecided).Real(), 0);
    ASSERT_GT(StepUntil(decided, 100), 0);
    EXPECT_EQ(Played(sndThrow), 1u);
    ASSERT_EQ(Count(oImpDagger), 1u);
    EXPECT_EQ(offspring(decided).Real(), id(Of(oImpDagger)[0]).Real());
    EXPECT_DOUBLE_EQ(x_vel(Of(oImpDagger)[0]).Real(), -4.5);
    EXPECT_EQ(Played(sndImp1) + Played(sndImp2), 0u) << "no voices off screen";
}

TEST_F(Imps, AFreeImpChattersOnOneRollInOneHundredAndTwentySix) {
    struct Case {
        const char* what;
        std::vector<double> draws; // chatter roll, voice, then the two pitch draws
        int32_t sound;             // -1: none
        double up, down;
    };
    const Case cases[] = {
        {"the first voice", {1, 1, 0.04, 0.07}, sndImp1, 0.07, 0.04},
        {"the second voice", {1, 0, 0.1, 0.12}, sndImp2, 0.12, 0.1},
        {"no chatter", {2}, -1, 0, 0},
    };
    Place(oImp, 100, kFloor);
    ASSERT_TRUE(Start());
    CInstance* imp = Imp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundsPlayed().clear();
        SoundPlayers().clear();
        ScriptCalls().clear();
        step(imp) = 100;
        h.QueueRandom(c.draws);
        h.Step();
        const std::vector<ScriptCall> ext = CallsOf("playSoundExt");
        if (c.sound < 0) {
            EXPECT_TRUE(ext.empty());
            EXPECT_EQ(Played(sndImp1) + Played(sndImp2), 0u);
            continue;
        }
        ASSERT_EQ(ext.size(), 1u);
        EXPECT_EQ(ext[0].args, (std::vector<double>{static_cast<double>(c.sound), c.up, c.down}));
        EXPECT_EQ(Played(c.sound), 2u) << "once, then again at the new pitch";
    }
    // Hurt or frozen: no chatter however long (a free imp would chatter about eight times).
    for (const Var* stun : {&hurt, &freeze}) {
        ScriptCalls().clear();
        for (int frame = 0; frame < 1000; ++frame) {
            (*stun)(imp) = 5;
            h.Step();
        }
        EXPECT_TRUE(CallsOf("playSoundExt").empty()) << stun->Name();
        (*stun)(imp) = 0;
    }
}

TEST_F(Imps, TheImpTurnsToThePlayerAndLeftWhenLevelWithIt) {
    const struct {
        int32_t playerX;
        double facing;
    } cases[] = {{60, -1}, {100, -1}, {101, 1}};
    Place(oImp, 100, kFloor);
    Place(oPlayer, 300, 120);
    ASSERT_TRUE(Start());
    CInstance* imp = Imp();
    for (const auto& c : cases) {
        x(players.at(0)) = c.playerX;
        x(imp) = 100;
        x_vel(imp) = 0;
        h.Step();
        EXPECT_EQ(facing(imp).Real(), c.facing) << c.playerX;
    }
}

TEST_F(Imps, AHurtImpSlidesToAStopOnTheGroundAndAFrozenOneStandsStill) {
    Place(oImp, 100, kFloor);
    ASSERT_TRUE(Start());
    CInstance* imp = Imp();
    h.Step(3);
    // Hurt on the ground: it slides, counts nothing and shows the hurt pose.
    const double before = step(imp).Real();
    x_vel(imp) = 2;
    y_vel(imp) = 0;
    y(imp) = kFloor;
    grounded(imp) = 1;
    hurt(imp) = 10;
    h.Step();
    ASSERT_EQ(grounded(imp).Real(), 1);
    EXPECT_NEAR(x_vel(imp).Real(), 1.9, 1e-9);
    EXPECT_EQ(step(imp).Real(), before);
    EXPECT_EQ(sprite_index(imp).Int(), sImpHurt);
    // Frozen and hurt: no slide, no move, still the hurt pose.
    freeze(imp) = 5;
    const double atX = x(imp).Real(), atY = y(imp).Real();
    h.Step();
    EXPECT_NEAR(x_vel(imp).Real(), 1.9, 1e-9);
    EXPECT_EQ(x(imp).Real(), atX);
    EXPECT_EQ(y(imp).Real(), atY);
    EXPECT_EQ(sprite_index(imp).Int(), sImpHurt);
    EXPECT_EQ(step(imp).Real(), before);
}

TEST_F(Imps, AnImpPushedPastASideOfTheRoomIsPutBack) {
    Place(oImp, 100, kFloor);
    Place(oImp, 300, kFloor);
    ASSERT_TRUE(Start());
    x(Imp(0)) = -5;
    x(Imp(1)) = 639;
    for (CInstance* imp : {Imp(0), Imp(1)}) {
        hurt(imp) = 10; // no drift from a roll
        x_vel(imp) = 0;
    }
    h.Step();
    EXPECT_EQ(x(Imp(0)).Real(), 0);
    EXPECT_EQ(x(Imp(1)).Real(), 632);
}

} // namespace
