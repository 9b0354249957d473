// The lantern wanderer: its patrol and pauses, noticing the player, the slash and shield
// decisions with the slash boxes and lunges, a hit that ends a slash, the shield's blocks and
// what still gets through, the lamp it carries, and the lantern it drops.
#include "DrawRecorder.h"
#include "ImpGame.h"
#include "support/CaseNames.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Each test lays out a small room, starts the game, then steps it by hand and reads or writes the
// foe's variables through these handles. Some tests let it reach a state by itself, as the patrol
// and the slash do; others force a pose with Hold and look at the very next step. The
// parameterised fixtures derive from Wanderers and run one test body over a table of cases.
// Placing must come before Start, and instances are looked up after it. A pointer to an instance
// must not be read once that instance has died.
const Var alert("alert"), dir("dir"), state("state"), pause_flag("pause_flag"), step("step"),
    step2("step2"), pattern("pattern"), cooldown("cooldown"), attack_object("attack_object"),
    sonny("sonny"), canbeep("canbeep"), shakeshake("shakeshake"), aframe("aframe"),
    parent("parent"), image_speed("image_speed"), default_dmg("default_dmg"), depth("depth"),
    override_hit("override_hit");

constexpr int32_t kFloor = 200;
// Worked out, 200 - 64 = 136, and 136 + 63 = 199, the last pixel row above the floor at 200, so it
// starts standing and not sunk into the solid.
constexpr int32_t kFeet = kFloor - 64; // its mask ends 63 pixels below its origin

class Wanderers : public ImpGame {
  protected:
    void SetUp() override {
        ImpGame::SetUp();
        // The lamp, the dropped lantern and the reflected arrow lose their own behaviour before
        // any test calls Start, so what the tests read from them is what the wanderer gave them.
        Inert({oLampSmall, oBakmanLamp, oReflectedArrow});
    }
    void Inert(std::initializer_list<int32_t> objects) {
        for (int32_t object : objects) {
            qfpack::Object& o = game.objects[static_cast<size_t>(object)];
            // The parent is cut as well as the events cleared, since an object without an event of
            // its own would otherwise run the one it inherits.
            o.events.clear();
            o.parent = -1;
        }
    }
    // A floor `cells` of 16 pixels wide from x 0.
    void Floor(float cells = 40) { PlaceScaled(oSolid, 0, kFloor, cells, 1); }
    // at(0) throws when no wanderer is there, so a failed placement or an early death ends the
    // test instead of handing out a bad pointer.
    CInstance* Wanderer() const { return Of(oLanternWander).at(0); }
    // Alert, its decision put off for `wait` steps, showing `sprite`, facing `side`.
    void Hold(CInstance* w, double wait, int32_t sprite, double side) {
        // The decision comes in the step that brings the cooldown to 0, so wait must be longer
        // than the steps a test wants undisturbed: a wait of 2 gives one quiet step and decides in
        // the second.
        alert(w) = 1;
        cooldown(w) = wait;
        sprite_index(w) = sprite;
        // The animation restarts here, so a test that needs another frame has to set image_index
        // after calling Hold, as the lamp test does.
        image_index(w) = 0;
        // Only facing is written; the dir text keeps whatever value it had.
        facing(w) = side;
    }
    // Steps until `done` holds; the steps taken, 0 past the limit.
    template <class Done> int StepUntil(Done done, int limit = 600) {
        // It steps before it asks, so a condition that already holds still costs one step and
        // returns 1. That keeps 0 free to mean that the limit was reached, and callers can assert
        // a result above 0.
        for (int n = 1; n <= limit; ++n) {
            h.Step();
            if (done()) return n;
        }
        return 0;
    }
    static std::string Dir(CInstance* w) {
        const Value d = dir(w);
        // A value that is not text becomes an empty string, so a comparison with "left" or "right"
        // fails plainly instead of reading text that is not there.
        return d.IsString() ? d.Text() : "";
    }
};

TEST_F(Wanderers, ItStartsWithItsOwnValuesAndALamp) {
    Floor();
    Place(oLanternWander, 100, kFeet);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    EXPECT_EQ(hp(w).Real(), 7);
    EXPECT_EQ(dmg(w).Real(), 5);
    EXPECT_EQ(default_dmg(w).Real(), 5);
    EXPECT_EQ(steps_freeze(w).Real(), 15);
    EXPECT_EQ(knockback_x(w).Real(), 0.8);
    EXPECT_EQ(money_min(w).Real(), 7);
    EXPECT_EQ(money_max(w).Real(), 10);
    EXPECT_EQ(override_hit(w).Real(), 1);
    EXPECT_EQ(Dir(w), "right");
    EXPECT_EQ(pattern(w).Real(), 1);
    // -4 is GameMaker's noone: no slash box belongs to it yet.
    EXPECT_EQ(attack_object(w).Real(), -4);
    EXPECT_EQ(mask_index(w).Int(), sLanternWandererMask);
    EXPECT_EQ(sprite_index(w).Int(), sLanternWandererWalk);
    ASSERT_EQ(Count(oLampSmall), 1u);
    CInstance* lamp = Of(oLampSmall)[0];
    EXPECT_EQ(sonny(w).Int(), id(lamp).Int());
    h.Step();
    EXPECT_EQ(depth(lamp).Real(), 0) << "in front of it, from its end step";
}

struct PatrolCase {
    const char* what;
    // Counted in 16-pixel cells: 20 cells end at x 320, so a walker from 240 meets the ledge,
    // while 40 cells run on to 640 and leave the wall at 300 to stop it.
    float floorCells;
    int32_t wallX; // 0: none
};

class WandererPatrols : public Wanderers, public ::testing::WithParamInterface<PatrolCase> {};

// clang-format off
const PatrolCase kPatrols[] = {
    {"at a ledge", 20, 0},
    {"at a wall",  40, 300},
};
// clang-format on

TEST_P(WandererPatrols, ItWalksWaits120StepsAndWalksBack) {
    const PatrolCase& c = GetParam();
    Floor(c.floorCells);
    if (c.wallX > 0) PlaceScaled(oSolid, c.wallX, kFloor - 64, 1, 4);
    Place(oLanternWander, 240, kFeet);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    h.Step(10);
    EXPECT_NEAR(x(w).Real(), 245, 1e-9) << "half a pixel a step";
    EXPECT_EQ(facing(w).Real(), 1);
    EXPECT_EQ(sprite_index(w).Int(), sLanternWandererWalk);
    // At half a pixel a step, the 40 pixels from 240 to 280 alone take 80 steps, well inside the
    // default limit of 600.
    ASSERT_GT(StepUntil([&] { return state(w).Real() == 0; }), 0);
    const double stopped = x(w).Real();
    EXPECT_GT(stopped, 280);
    EXPECT_EQ(x_vel(w).Real(), 0);
    EXPECT_EQ(pause_flag(w).Real(), 1);
    EXPECT_EQ(Printed("ALERT: 0\n"), 1u);
    h.Step();
    EXPECT_EQ(sprite_index(w).Int(), sLanternWanderer);
    // With the step above this makes 119 steps since the pause began, and it must still stand
    // facing right. The single step after these checks is the 120th and turns it, so a pause one
    // step shorter or longer fails.
    h.Step(118);
    EXPECT_EQ(state(w).Real(), 0);
    EXPECT_EQ(x(w).Real(), stopped);
    EXPECT_EQ(Dir(w), "right");
    h.Step();
    EXPECT_EQ(Dir(w), "left");
    EXPECT_EQ(state(w).Real(), 1);
    EXPECT_EQ(facing(w).Real(), -1);
    EXPECT_EQ(x_vel(w).Real(), -0.5);
    h.Step(10);
    EXPECT_NEAR(x(w).Real(), stopped - 5, 1) << "whole pixels, half a pixel a step";
    EXPECT_EQ(Printed("ALERT: 0\n"), 1u) << "one pause";
}

INSTANTIATE_TEST_SUITE_P(Cases, WandererPatrols, ::testing::ValuesIn(kPatrols), NameByWhat());

TEST_F(Wanderers, AlertedDuringAPauseItKeepsItsWayWhenThePauseEnds) {
    Floor(20);
    Place(oLanternWander, 270, kFeet);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    ASSERT_GT(StepUntil([&] { return state(w).Real() == 0; }), 0);
    // Alert is set only once the pause has begun, so that is what differs from the patrol, where
    // the same 120 steps end in a turn. The cooldown of 500 outlasts them, so no decision can
    // change its direction instead.
    alert(w) = 1;
    cooldown(w) = 500; // no decisions
    h.Step(120);
    EXPECT_EQ(state(w).Real(), 1);
    EXPECT_EQ(pause_flag(w).Real(), 0);
    EXPECT_EQ(Dir(w), "right");
}

struct SightCase {
    const char* what;
    // Measured at the start. The wanderer walks half a pixel a step, so the gap can have shrunk by
    // up to 1.5 when alert is read after three steps; take 244 as a starting distance, not as the
    // band's exact width.
    int32_t dx; // the player on the floor, this far right of it
    bool seen;
};

class WandererSight : public Wanderers, public ::testing::WithParamInterface<SightCase> {};

// clang-format off
const SightCase kSights[] = {
    {"ahead",          200, true},
    {"at the band end", 244, true},
    {"beyond",         300, false},
    {"behind",         -40, false},
};
// clang-format on

TEST_P(WandererSight, ItNoticesThePlayerInTheBandAhead) {
    const SightCase& c = GetParam();
    Floor();
    Place(oLanternWander, 200, kFeet);
    Place(oPlayer, 200 + c.dx, kFloor);
    ASSERT_TRUE(Start());
    h.Step(3);
    EXPECT_EQ(alert(Wanderer()).Real(), c.seen ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WandererSight, ::testing::ValuesIn(kSights), NameByWhat());

// Alerted out of reach, it walks at the player; in reach it slashes first (a box owned by it,
// a lunge in frames 4 and 5), chains a second slash on a roll of 1, stands 100 steps, raises
// its shield (no contact damage) for 100 more, and slashes again.
TEST_F(Wanderers, InReachItSlashesThenShieldsInTurn) {
    Floor();
    Place(oLanternWander, 200, kFeet);
    Place(oPlayer, 340, kFloor);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    ASSERT_GT(StepUntil([&] { return sprite_index(w).Int() == sLanternWandererSlash1; }), 0);
    EXPECT_EQ(alert(w).Real(), 1);
    // pattern tells whose turn is next: it is 1 at creation, and 2 once a slash has begun, here
    // and again after the shield.
    EXPECT_EQ(pattern(w).Real(), 2);
    EXPECT_EQ(cooldown(w).Real(), 200);
    EXPECT_EQ(dmg(w).Real(), 5);
    ASSERT_EQ(Count(oLanternCarrierAttack1), 1u);
    CInstance* box = Of(oLanternCarrierAttack1)[0];
    EXPECT_EQ(attack_object(w).Int(), id(box).Int());
    EXPECT_EQ(parent(box).Int(), id(w).Int());
    // The lunge, by the frame shown (rounded up).
    std::vector<double> lunges(16, -1);
    // The loop stops short of frame 14 so that the roll at the slash's end falls in the later
    // loop, where its result is queued. An index of 3.25 is filed under frame 4; the tiny
    // subtraction keeps a 4 with rounding error from landing under 5. Frames never seen keep -1
    // and so fail the check below, rather than pass as standing still.
    while (sprite_index(w).Int() == sLanternWandererSlash1 && image_index(w).Real() < 14) {
        const int f = static_cast<int>(std::ceil(image_index(w).Real() - 1e-9));
        lunges[static_cast<size_t>(f)] = x_vel(w).Real();
        h.Step();
    }
    for (int f = 1; f <= 13; ++f)
        EXPECT_EQ(lunges[static_cast<size_t>(f)], f == 4 || f == 5 ? 0.5 : 0) << f;
    // The roll at its end: 1 chains the second slash.
    while (sprite_index(w).Int() == sLanternWandererSlash1) {
        // Queued before every step, because the roll happens on whichever step the slash ends.
        h.QueueRandom({1});
        h.Step();
    }
    EXPECT_EQ(sprite_index(w).Int(), sLanternWandererSlash2);
    ASSERT_EQ(Count(oLanternCarrierAttack2), 1u);
    CInstance* second = Of(oLanternCarrierAttack2)[0];
    EXPECT_EQ(attack_object(w).Int(), id(second).Int());
    EXPECT_EQ(parent(second).Int(), id(w).Int());
    ASSERT_GT(StepUntil([&] { return sprite_index(w).Int() != sLanternWandererSlash2; }), 0);
    // The animation ends before the step of the same frame counts on.
    EXPECT_EQ(sprite_index(w).Int(), sLanternWanderer);
    // The slash's end sets step to -100 and cooldown to 100, replacing what was left of the 200,
    // and the same step then counts both on by one. That is why the stand of 100 steps shows only
    // 99 more below.
    EXPECT_EQ(step(w).Real(), -99);
    EXPECT_EQ(cooldown(w).Real(), 99);
    const int stood = StepUntil([&] { return sprite_index(w).Int() == sLanternWandererShield; });
    EXPECT_EQ(stood, 99);
    EXPECT_EQ(dmg(w).Real(), 0);
    EXPECT_EQ(cooldown(w).Real(), 100);
    // 100 - 99 leaves a cooldown of 1, the shield's last step; the next one reaches 0 and picks
    // the slash within that same step.
    h.Step(99);
    EXPECT_EQ(dmg(w).Real(), 0);
    EXPECT_EQ(sprite_index(w).Int(), sLanternWandererShield);
    h.Step();
    EXPECT_EQ(sprite_index(w).Int(), sLanternWandererSlash1) << "decided as the cooldown ran out";
    EXPECT_EQ(pattern(w).Real(), 2);
}

// The contact damage comes back in the step after the cooldown has run out, when that step
// starts with no cooldown.
TEST_F(Wanderers, ContactDamageReturnsInTheStepAfterTheCooldownRanOut) {
    Floor();
    Place(oLanternWander, 200, kFeet);
    // 300 pixels away is out of its reach, so when the cooldown ends it walks on rather than
    // slashing.
    Place(oPlayer, 500, kFloor);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    h.Step();
    Hold(w, 2, sLanternWandererShield, 1);
    // Hold only changes the sprite and does not go through raising the shield, so the harmless
    // touch that comes with it has to be written by hand.
    dmg(w) = 0;
    // The cooldown goes 2, 1, 0. The second step makes the decision but began with 1 left, so the
    // damage is still 0; the third begins with 0 and restores it.
    h.Step(2);
    EXPECT_EQ(cooldown(w).Real(), 0);
    EXPECT_EQ(dmg(w).Real(), 0);
    EXPECT_EQ(sprite_index(w).Int(), sLanternWandererWalk) << "out of reach: on toward the player";
    h.Step();
    EXPECT_EQ(dmg(w).Real(), 5);
}

TEST_F(Wanderers, ARollOfZeroEndsTheSlashWithoutASecond) {
    Floor();
    Place(oLanternWander, 200, kFeet);
    Place(oPlayer, 260, kFloor);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    ASSERT_GT(StepUntil([&] { return sprite_index(w).Int() == sLanternWandererSlash1; }), 0);
    while (sprite_index(w).Int() == sLanternWandererSlash1) {
        // A 0 must be ready at whichever step ends the slash; the stand that follows is then the
        // same as after a second slash, with 99 left.
        h.QueueRandom({0});
        h.Step();
    }
    EXPECT_EQ(sprite_index(w).Int(), sLanternWanderer);
    EXPECT_EQ(Count(oLanternCarrierAttack2), 0u);
    EXPECT_EQ(cooldown(w).Real(), 99);
}

TEST_F(Wanderers, OutOfReachItTurnsToThePlayerOnItsThirtyStepBeat) {
    Floor();
    Place(oLanternWander, 300, kFeet);
    Place(oPlayer, 100, kFloor);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    // The player stands 200 pixels behind it, where it does not notice by itself, so alert is
    // forced.
    alert(w) = 1;
    step(w) = 5;
    h.Step();
    EXPECT_EQ(Dir(w), "right") << "not on the beat";
    EXPECT_EQ(facing(w).Real(), 1);
    step(w) = 30; // the next step is 31
    h.Step();
    EXPECT_EQ(Dir(w), "left");
    EXPECT_EQ(facing(w).Real(), -1);
    EXPECT_EQ(x_vel(w).Real(), -0.5);
    EXPECT_EQ(sprite_index(w).Int(), sLanternWandererWalk);
}

TEST_F(Wanderers, AHitDuringASlashRemovesItsBoxAtOnce) {
    Floor();
    Place(oLanternWander, 200, kFeet);
    Place(oPlayer, 260, kFloor);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    ASSERT_GT(StepUntil([&] { return sprite_index(w).Int() == sLanternWandererSlash1; }), 0);
    h.Step(10);
    ASSERT_EQ(Count(oLanternCarrierAttack1), 1u);
    CInstance* blow = Box(oPlayerDamage, x(w).Real() + 12, y(w).Real() + 45, sLeafMask1, 0, -1);
    h.Step(); // the blow lands
    // The blow is taken away after one strike, so that everything checked below follows from a
    // single hit.
    instance_destroy(blow, blow);
    ASSERT_GT(hurt(w).Real(), 0);
    // The hit registers in one step, and the slash box goes in the next, when the wanderer acts on
    // being hurt.
    h.Step();
    EXPECT_EQ(Count(oLanternCarrierAttack1), 0u);
    EXPECT_EQ(sprite_index(w).Int(), sLanternWandererHit);
    // With cooldown and step cleared, nothing of the broken slash's 200-step wait is left to delay
    // its next decision.
    EXPECT_EQ(cooldown(w).Real(), 0);
    EXPECT_EQ(step(w).Real(), 0);
}

// Struck unaware: alert, still through the hit-stop, then its knock-back slides out at 0.015
// a step; once the hurt is over it decides at once (no cooldown left).
TEST_F(Wanderers, AHitWandererSlidesOutItsKnockBackAfterTheHitStop) {
    Floor();
    Place(oLanternWander, 200, kFeet);
    // At 400 pixels the player is beyond its sight, so the alert checked below can only come from
    // the blow.
    Place(oPlayer, 600, kFloor);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    h.Step();
    // The blow comes from the left and faces right, hence the positive knock-back of 0.8.
    CInstance* blow = Box(oPlayerDamage, x(w).Real() - 12, y(w).Real() + 45, sLeafMask1, 0, 1);
    h.Step();
    instance_destroy(blow, blow);
    ASSERT_EQ(freeze(w).Real(), 15);
    EXPECT_EQ(x_vel(w).Real(), 0.8);
    const double held = x(w).Real();
    h.Step();
    EXPECT_EQ(alert(w).Real(), 1);
    // Place and speed are checked before each step while the hit-stop runs. The step that brings
    // freeze to 0 already slides, so the loop ends with the speed at 0.8 - 0.015 = 0.785.
    while (freeze(w).Real() > 0) {
        EXPECT_EQ(x(w).Real(), held);
        EXPECT_EQ(x_vel(w).Real(), 0.8);
        h.Step();
    }
    EXPECT_NEAR(x_vel(w).Real(), 0.8 - 0.015, 1e-9) << "the first step after the hit-stop";
    EXPECT_EQ(sprite_index(w).Int(), sLanternWandererHit);
    while (hurt(w).Real() > 0)
        h.Step();
    EXPECT_EQ(cooldown(w).Real(), 0);
    EXPECT_EQ(sprite_index(w).Int(), sLanternWandererWalk) << "on toward the player at once";
}

struct BlowCase {
    const char* what;
    bool shielding;
    double facingW; // the wanderer's facing
    int32_t object; // the player's box or the arrow
    double side;    // where the blow is: 1 right of it, -1 left
    // facingB is the way the blow strikes: side 1 with facingB -1 is a blow from the right aimed
    // at the wanderer. A pierce of 1 gets through a raised shield, and then prints the text for a
    // hit from behind even when it lands in front.
    double facingB, pierce, kind;
    // Both can be false: with facingW 1, a box at side -1 and facingB -1 is behind it and strikes
    // away from it, so it neither hurts nor sounds, and keeps its 100 uses.
    bool damaged, blocked;
    const char* printed; // "" for none
};

class WandererBlows : public Wanderers, public ::testing::WithParamInterface<BlowCase> {};

// clang-format off
const BlowCase kBlows[] = {
    // what                                   shield  fw  object             side fb  ph kind dmgd   blockd printed
    {"shield: a blow in front on the right",  true,   1,  oPlayerDamage,     1,   -1, 0, 0,   false, true,  ""},
    {"shield: a blow in front on the left",   true,   -1, oPlayerDamage,     -1,  1,  0, 0,   false, true,  ""},
    {"shield: an arrow in front",             true,   -1, oPlayerProjectile, -1,  1,  0, 3,   false, true,  ""},
    {"shield: a blow from behind",            true,   1,  oPlayerDamage,     -1,  1,  0, 0,   true,  false, "HIT FROM BEHIND\n"},
    {"shield: a blow from behind, on the right", true, -1, oPlayerDamage,    1,   -1, 0, 0,   true,  false, "HIT FROM BEHIND\n"},
    {"shield: behind, facing away",           true,   1,  oPlayerDamage,     -1,  -1, 0, 0,   false, false, ""},
    {"shield: a piercing blow in front",      true,   1,  oPlayerDamage,     1,   -1, 1, 0,   true,  false, "HIT FROM BEHIND\n"},
    {"open: a plain blow",                    false,  1,  oPlayerDamage,     1,   -1, 0, 0,   true,  false, "HIT\n"},
    {"open: a piercing blow counts once",     false,  1,  oPlayerDamage,     1,   -1, 1, 0,   true,  false, "HIT\n"},
};
// clang-format on

TEST_P(WandererBlows, TheShieldBlocksFromTheFrontAndTheRestHurtsOnce) {
    const BlowCase& c = GetParam();
    Floor();
    Place(oLanternWander, 200, kFeet);
    Place(oPlayer, 600, kFloor);
    ASSERT_TRUE(Start());
    PlayerOpen();
    CInstance* w = Wanderer();
    h.Step();
    Hold(w, 50, c.shielding ? sLanternWandererShield : sLanternWanderer, c.facingW);
    CInstance* box = Box(c.object, x(w).Real() + 12 * c.side, y(w).Real() + 45, sLeafMask1, c.kind,
                         c.facingB, c.pierce);
    // Emptied just before the step under test, so that the count holds only that step's sounds.
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(hp(w).Real(), c.damaged ? 6 : 7);
    EXPECT_EQ(hp(box).Real(), c.damaged || c.blocked ? 99 : 100) << "one use per hit";
    EXPECT_EQ(Played(sndNoDamage), c.blocked ? 1u : 0u);
    EXPECT_EQ(shakeshake(w).Real(), c.blocked ? 10 : 0);
    // The two texts are counted together first, so a blow that took both ways and printed twice
    // would fail here, before the right text is looked for.
    EXPECT_EQ(Printed("HIT\n") + Printed("HIT FROM BEHIND\n"), c.printed[0] != '\0' ? 1u : 0u);
    if (c.printed[0] != '\0') {
        EXPECT_EQ(Printed(c.printed), 1u);
    }
    const std::vector<CInstance*> arrows = Of(oReflectedArrow);
    if (c.blocked && c.object == oPlayerProjectile) {
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_EQ(x(arrows[0]).Real(), x(box).Real());
        EXPECT_EQ(y(arrows[0]).Real(), y(box).Real());
        EXPECT_EQ(sprite_index(arrows[0]).Int(), sLeafMask1);
        // The arrow has no events of its own in these tests, so a step after its creation these
        // are still the speeds the wanderer gave it.
        EXPECT_EQ(x_vel(arrows[0]).Real(), 2 * c.facingB);
        EXPECT_EQ(y_vel(arrows[0]).Real(), -3);
    } else {
        EXPECT_TRUE(arrows.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WandererBlows, ::testing::ValuesIn(kBlows), NameByWhat());

// A blow resting on the shield strikes it every step: the block sound comes once per 15
// steps, each strike still uses the blow up by one.
TEST_F(Wanderers, TheBlockSoundPlaysAtMostOncePer15Steps) {
    Floor();
    Place(oLanternWander, 200, kFeet);
    Place(oPlayer, 600, kFloor);
    ASSERT_TRUE(Start());
    PlayerOpen();
    CInstance* w = Wanderer();
    h.Step();
    // 80 steps of cooldown outlast the 16 taken here, so the shield stays up throughout.
    Hold(w, 80, sLanternWandererShield, 1);
    CInstance* box = Box(oPlayerDamage, x(w).Real() + 12, y(w).Real() + 45, sLeafMask1, 0, -1);
    SoundsPlayed().clear();
    // The first strike sounds and the next 14 are silent, yet all 15 wear the blow: 100 - 15 = 85.
    // The 16th sounds again and leaves 84.
    h.Step(15);
    EXPECT_EQ(Played(sndNoDamage), 1u);
    EXPECT_EQ(hp(box).Real(), 85);
    EXPECT_EQ(hp(w).Real(), 7);
    h.Step();
    EXPECT_EQ(Played(sndNoDamage), 2u);
    EXPECT_EQ(hp(box).Real(), 84);
}

struct LampCase {
    const char* what;
    int32_t sprite;
    double frame, speed; // image_index and image_speed: aframe is floor(frame - speed)
    double side;
    // False means that the wanderer leaves the lamp's position alone for this frame, not that it
    // puts it back at its own place.
    bool moved;
    double dx, dy; // mirrored by the side
};

class WandererLamps : public Wanderers, public ::testing::WithParamInterface<LampCase> {};

// clang-format off
const LampCase kLamps[] = {
    {"slash 1 frame 2",                 sLanternWandererSlash1, 2,   0,   1,  true,  -44,   20},
    {"slash 1 frame 5 facing left",     sLanternWandererSlash1, 5,   0,   -1, true,  -50,   37},
    {"slash 1 frame 7 hides it",        sLanternWandererSlash1, 7,   0,   1,  true,  -4800, 3200},
    {"slash 1 frame 8 hides it",        sLanternWandererSlash1, 8,   0,   -1, true,  -4800, 3200},
    {"slash 1 frame 9 leaves it",       sLanternWandererSlash1, 9,   0,   1,  false, 0,     0},
    {"slash 1 frame 0 leaves it",       sLanternWandererSlash1, 0,   0,   1,  false, 0,     0},
    {"slash 2 frame 4 hides it",        sLanternWandererSlash2, 4,   0,   1,  true,  -4800, 3200},
    {"slash 2 frame 7 leaves it",       sLanternWandererSlash2, 7,   0,   1,  false, 0,     0},
    {"slash 2 frame 9",                 sLanternWandererSlash2, 9,   0,   1,  true,  -68,   60},
    {"shield",                          sLanternWandererShield, 0,   0,   1,  true,  -28,   12},
    {"shield facing left",              sLanternWandererShield, 0,   0,   -1, true,  -28,   12},
    {"hurt",                            sLanternWandererHit,    0,   0,   -1, true,  -10,   0},
    {"standing frame 4",                sLanternWanderer,       4,   0,   1,  true,  -19,   0},
    {"walking frame 3",                 sLanternWandererWalk,   3,   0,   1,  true,  -18,   -2},
};
// clang-format on

TEST_P(WandererLamps, TheLampSitsAtItsPlaceForThePoseAndFrame) {
    const LampCase& c = GetParam();
    Floor();
    Place(oLanternWander, 200, kFeet);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    CInstance* lamp = Of(oLampSmall).at(0);
    h.Step();
    Hold(w, 50, c.sprite, c.side);
    // Written after Hold, which has just set the frame to 0.
    image_index(w) = c.frame;
    image_speed(w) = c.speed;
    // A made-up place, so a lamp that was not touched can be told from one that was placed: it
    // must still be at 1, 2 after the step.
    x(lamp) = 1;
    y(lamp) = 2;
    h.Step();
    EXPECT_EQ(aframe(w).Real(), std::floor(c.frame - c.speed));
    if (c.moved) {
        // Only the x offset is mirrored. Facing left in frame 5 of the first slash gives -1 * -50,
        // so the lamp is 50 to the right and 37 down. The wanderer's position is read after the
        // step, so a pose that walks is covered too.
        EXPECT_EQ(x(lamp).Real(), x(w).Real() + c.side * c.dx);
        EXPECT_EQ(y(lamp).Real(), y(w).Real() + c.dy);
    } else {
        EXPECT_EQ(x(lamp).Real(), 1);
        EXPECT_EQ(y(lamp).Real(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WandererLamps, ::testing::ValuesIn(kLamps), NameByWhat());

TEST_F(Wanderers, WithItsLampGoneItCarriesOnWithout) {
    Floor();
    Place(oLanternWander, 200, kFeet);
    ASSERT_TRUE(Start());
    CInstance* lamp = Of(oLampSmall).at(0);
    instance_destroy(lamp, lamp);
    // The test does not touch sonny, so these steps make the wanderer place a lamp that no longer
    // exists; it has to live on and must not make another.
    h.Step(5);
    EXPECT_EQ(Count(oLampSmall), 0u);
    EXPECT_EQ(Count(oLanternWander), 1u);
}

struct DrawCase {
    const char* what;
    bool shielding;
    double shakeshake, freeze; // before the step, which takes one off each
    // s is the counter after the step has taken one off: a shake of 10 becomes 9 and floor(-4.5) =
    // -5, a freeze of 7 becomes 6 and gives -3. The same offset is expected in y.
    double dx;                 // the body's offset with both rolls 0: floor(-s / 2)
};

class WandererDraws : public Wanderers, public ::testing::WithParamInterface<DrawCase> {};

// clang-format off
const DrawCase kDrawCases[] = {
    {"a blocked blow shakes the shield",      true,  10, 0, -5},
    {"a still shield",                        true,  0,  0, 0},
    {"the recoil does not shake the body",    false, 10, 0, 0},
    {"the hit-stop shakes the body",          false, 0,  7, -3},
};
// clang-format on

TEST_P(WandererDraws, TheShieldTremblesAfterABlockAndTheBodyInAHitStop) {
    const DrawCase& c = GetParam();
    Floor();
    Place(oLanternWander, 200, kFeet);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    h.Step();
    Hold(w, 50, c.shielding ? sLanternWandererShield : sLanternWanderer, -1);
    shakeshake(w) = c.shakeshake;
    freeze(w) = c.freeze;
    RecordDraws();
    // One roll for each axis; both 0 give the far end of the shake, so the offset can be worked
    // out exactly.
    h.QueueRandom({0, 0});
    h.Step();
    std::vector<DrawCall> body;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == id(w).Real()) body.push_back(call);
    ASSERT_EQ(body.size(), 1u);
    // The arguments follow draw_sprite_ext: sprite, frame, x, y, x scale, y scale, rotation,
    // colour, alpha. The checks below therefore want no rotation and full opacity.
    const std::vector<double>& a = body[0].args;
    EXPECT_EQ(a[0], sprite_index(w).Real());
    EXPECT_EQ(a[2], x(w).Real() + c.dx);
    EXPECT_EQ(a[3], y(w).Real() + c.dx);
    EXPECT_EQ(a[4], -1) << "mirrored by its facing";
    EXPECT_EQ(a[6], 0);
    EXPECT_EQ(a[8], 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, WandererDraws, ::testing::ValuesIn(kDrawCases), NameByWhat());

struct DropCase {
    const char* what;
    // Steps taken before its health is set to 0; the step in which it dies comes on top. Two are
    // enough for a lantern, one is not.
    int stepsLived;
    bool solidAbove;
    bool dropped;
};

class WandererDrops : public Wanderers, public ::testing::WithParamInterface<DropCase> {};

// clang-format off
const DropCase kDrops[] = {
    {"after ten steps",        10, false, true},
    {"after two steps",        2,  false, true},
    {"after one step",         1,  false, false},
    {"at once",                0,  false, false},
    {"under a solid",          10, true,  false},
};
// clang-format on

TEST_P(WandererDrops, DyingItDropsItsLanternUnlessWedgedOrNew) {
    const DropCase& c = GetParam();
    Floor();
    Place(oLanternWander, 200, kFeet);
    if (c.solidAbove) Place(oSolid, 200, kFeet - 24);
    ASSERT_TRUE(Start());
    CInstance* w = Wanderer();
    h.Step(c.stepsLived);
    // A slash box is made by hand and linked both ways, as a real slash links it, so each case
    // also shows that dying takes the box along.
    const Value box = instance_create(w, w, x(w), y(w), oLanternCarrierAttack1);
    attack_object(w) = box;
    parent(box) = id(w);
    // Kept before the fatal step, because w must not be read once the wanderer is gone.
    const double wx = x(w).Real(), wy = y(w).Real();
    hp(w) = 0;
    h.Step();
    EXPECT_EQ(Count(oLanternWander), 0u);
    EXPECT_EQ(Count(oLanternCarrierAttack1), 0u);
    // The carried lamp goes in every case, even where no lantern is dropped in its place.
    EXPECT_EQ(Count(oLampSmall), 0u);
    const std::vector<CInstance*> dropped = Of(oBakmanLamp);
    ASSERT_EQ(dropped.size(), c.dropped ? 1u : 0u);
    if (c.dropped) {
        EXPECT_EQ(x(dropped[0]).Real(), wx);
        EXPECT_EQ(y(dropped[0]).Real(), wy);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WandererDrops, ::testing::ValuesIn(kDrops), NameByWhat());

} // namespace
