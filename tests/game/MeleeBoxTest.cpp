// The enemies' melee hit boxes and the stab boxes: their start values, how they follow their
// owner, the swing sound at its frame, their life of one animation pass, their reach (one
// mask per frame, mirrored with the owner), what a strike of the player does to them, the
// giant monkey's impact and the debug drawing.
#include "DrawRecorder.h"
#include "EnemyGame.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var parent("parent"), mask_index("mask_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_alpha("image_alpha"), sound_flag("sound_flag"),
    sound_flag2("sound_flag2"), sys_debug("sys_debug"), hspeed("hspeed"), xstart("xstart"),
    ystart("ystart"), shake_freeze("shake_freeze");

struct Member {
    const char* name;
    int32_t object;
    double dmg;
    int32_t mask;
    bool plain;
    double facingSign; // the box's facing is the owner's times this
    int32_t sound;
    // Counted from the first step after creation. The frame counter is single precision:
    // its sum of 0.2 steps passes 4 on the 20th step and reaches 9 only on the 46th.
    int32_t soundStep; // the step that plays the swing sound
    int32_t life;      // the step whose start removes the box
    // The reach for facing 1, relative to the owner's position.
    int32_t left, right, top, bottom;
};

const Member kMembers[] = {
    {"monkey", oMonkeyAttack, 7, sMonkeyAttackMask, false, 1, sndMonkeyAttack, 20, 46,
     -3, 28, -34, -1},
    {"knight", oKnightAttack, 7, sKnightAttackMask, false, 1, sndKnightAttack, 46, 76,
     -2, 63, 11, 43},
    {"assassin", oAssassinAttack, 10, sAssassinClawMask, false, 1, sndAssAttack, 20, 56,
     -9, 28, -7, 16},
    {"slug spider", oSlugSpiderAttack, 15, sSlugSpiderStabMask, false, 1, sndSpiderAttack, 10, 31,
     2, 31, -6, -1},
    {"giant monkey", oBossMonkeyAttack, 15, sBigPlantAttackMask, false, 1, sndBigMonkeySwing, 1, 81,
     38, 89, -76, -1},
    {"lantern slash 1", oLanternCarrierAttack1, 15, sLanternWandererSlash1Mask, true, 1,
     sndAssAttack, 41, 76, -55, 71, 12, 66},
    {"lantern slash 2", oLanternCarrierAttack2, 16, sLanternWandererSlash2Mask, true, 1,
     sndAssAttack, 20, 51, -65, 79, 7, 66},
    {"skeleton", oSkeletonAttack, 16, sSkeletonSlashMask, true, -1, sndAssAttack, 20, 51,
     -48, 35, -78, -1},
};

// Boxes made by owners that are plain test objects (no mask, so nothing strikes them): each
// owner, placed with the facing and hurt the test gives, makes one box of `boxObject` at its
// place in its create event and writes itself into the box's `parent`, as enemies do.
class MeleeBoxes : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        WatchScript("enemyHit", vtl_Script_enemyHit);
        WatchScript("playerHit", vtl_Script_playerHit);
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        WatchScript("shakeController", vtl_Script_shakeController);
        WatchScript("debugDraw", vtl_Script_debugDraw);
        ScriptCalls().clear();
        owners.clear();
        boxes.clear();
        dot = AddSprite("sDotTest", 1, 1, 0, 0);
        debugAtStart = 0;
        owner = AddObject("oBoxOwnerTest", [this](CInstance* self, CInstance* other) {
            sys_debug(global) = debugAtStart;
            facing(self) = ownerFacing;
            hurt(self) = ownerHurt;
            owners.push_back(self);
            if (boxObject < 0) return;
            const Value made = instance_create(self, other, x(self), y(self), boxObject);
            parent(made) = id(self);
            boxes.push_back(made.Int());
        });
        // A strike of the player: a one-pixel box of the player's damage objects.
        striker = AddAttacker("oStrikeTest", oPlayerDamage, dot, [](CInstance* self, CInstance*) {
            type(self) = 0;
            dmg(self) = 2;
            facing(self) = 1;
            shake(self) = 0;
            hp(self) = 1;
            shake_freeze(self) = 0;
        });
    }
    void Restart() {
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
    }
    // The instance of the box with this id, or null once it is gone.
    CInstance* Box(int32_t boxId) const {
        for (CInstance* box : h.Instances(boxObject))
            if (id(box).Int() == boxId) return box;
        return nullptr;
    }
    // Ids of the boxes the enemy-hit routine ran for (struck by a player attack).
    static std::set<int32_t> Struck() {
        std::set<int32_t> struck;
        for (const ScriptCall& call : CallsOf("enemyHit")) struck.insert(static_cast<int32_t>(call.self));
        return struck;
    }

    int32_t owner = -1, striker = -1, dot = -1;
    int32_t boxObject = -1;
    double ownerFacing = 1, ownerHurt = 0, debugAtStart = 0;
    std::vector<CInstance*> owners;
    std::vector<int32_t> boxes;
};

// One boot per case: the test code slots of one test run out after ten boots.
class EachMeleeBox : public MeleeBoxes, public ::testing::WithParamInterface<Member> {};

TEST_P(EachMeleeBox, StartsFollowsItsOwnerSwingsOnceAndLivesOnePass) {
    const Member& m = GetParam();
    boxObject = m.object;
    ownerFacing = -1;
    Place(owner, 200, 200);
    ASSERT_TRUE(Start());
    ASSERT_EQ(boxes.size(), 1u);
    CInstance* box = Box(boxes[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(parent(box).Real(), id(owners[0]).Real());
    EXPECT_EQ(dmg(box).Real(), m.dmg);
    EXPECT_EQ(sprite_index(box).Real(), m.mask);
    EXPECT_EQ(mask_index(box).Real(), m.plain ? m.mask : -1);
    EXPECT_FLOAT_EQ(static_cast<float>(image_speed(box).Real()), 0.2f);
    EXPECT_EQ(can_ignore_dmg(box).Real(), 1);
    EXPECT_EQ(can_recv_dmg(box).Real(), 0);
    EXPECT_EQ(sound_flag(box).Real(), 0);
    EXPECT_EQ(visible(box).Real(), 0);
    EXPECT_EQ(facing(box).Real(), 1) << "the owner's facing comes at the end step";
    EXPECT_EQ(hurt(box).Real(), 0);

    // The end step puts the box on its owner, with the owner's facing (the skeleton's box
    // the other way round), and keeps it there.
    int32_t played = 0;
    for (int32_t n = 1; n <= m.life; ++n) {
        if (n == 3) {
            x(owners[0]) = 260;
            y(owners[0]) = 180;
            facing(owners[0]) = 1;
        }
        const size_t before = Played(m.sound);
        h.Step();
        if (Played(m.sound) > before) {
            EXPECT_EQ(played, 0) << "a second swing sound at step " << n;
            played = n;
        }
        box = Box(boxes[0]);
        if (n == m.life) {
            EXPECT_EQ(box, nullptr) << "still there at step " << n;
            break;
        }
        ASSERT_NE(box, nullptr) << "gone early, at step " << n;
        const double owned = n < 3 ? -1 : 1;
        EXPECT_EQ(x(box).Real(), n < 3 ? 200 : 260);
        EXPECT_EQ(y(box).Real(), n < 3 ? 200 : 180);
        EXPECT_EQ(facing(box).Real(), owned * m.facingSign);
        EXPECT_EQ(image_xscale(box).Real(), owned * m.facingSign);
    }
    EXPECT_EQ(played, m.soundStep);
}

// Each box's reach as one mask per frame: the corners of the reach rectangle are struck,
// the pixels just outside are not. From the first end step on the mask is mirrored with the
// box's facing, about the origin's left edge: pixel column dx lands on -dx - 1.
TEST_P(EachMeleeBox, ReachesItsRectangleInEveryFrameMirroredWithItsFacing) {
    const Member& m = GetParam();
    for (const double ownerSide : {1.0, -1.0}) {
        SCOPED_TRACE(ownerSide > 0 ? "owner facing 1" : "owner facing -1");
        if (ownerSide < 0) Restart();
        boxObject = m.object;
        ownerFacing = ownerSide;
        const bool mirrored = ownerSide * m.facingSign < 0;
        struct Probe {
            int32_t dx, dy;
            bool inside;
        };
        const Probe probes[] = {
            {m.left, m.top, true},     {m.left - 1, m.top, false},
            {m.right, m.bottom, true}, {m.right + 1, m.bottom, false},
            {m.right, m.top, true},    {m.right, m.top - 1, false},
            {m.left, m.bottom, true},  {m.left, m.bottom + 1, false},
        };
        int32_t at = 100;
        for (const Probe& p : probes) {
            Place(owner, at, 300);
            Place(striker, at + (mirrored ? -p.dx - 1 : p.dx), 300 + p.dy);
            at += 300;
        }
        ASSERT_TRUE(Start());
        ASSERT_EQ(boxes.size(), std::size(probes));
        h.Step(); // tested unmirrored in this frame
        ScriptCalls().clear();
        h.Step(2);
        const std::set<int32_t> struck = Struck();
        for (size_t k = 0; k < std::size(probes); ++k)
            EXPECT_EQ(struck.count(boxes[k]) == 1, probes[k].inside)
                << "probe " << k << " at (" << probes[k].dx << ", " << probes[k].dy << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Members, EachMeleeBox, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

// A strike on a box runs the enemy-hit routine, which ignores it; a cancellable box goes
// instead while its owner is hurt or gone. Plain boxes never go.
struct StrikeCase {
    const char* what;
    int32_t box;
    double ownerHurt;
    bool ownerGone;
    bool removed;
};

class StruckBox : public MeleeBoxes, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(StruckBox, GoesOnlyWhenCancellableAndItsOwnerIsHurtOrGone) {
    const StrikeCase& c = GetParam();
    boxObject = c.box;
    ownerHurt = c.ownerHurt;
    Place(owner, 200, 200);
    // A corner of the member's reach (the skeleton's box faces the other way).
    const Member& m = *std::find_if(std::begin(kMembers), std::end(kMembers),
                                    [&](const Member& e) { return e.object == c.box; });
    Place(striker, 200 + (m.facingSign > 0 ? m.left : -m.right - 1), 200 + m.bottom);
    ASSERT_TRUE(Start());
    if (c.ownerGone) instance_destroy(owners[0], owners[0]);
    ASSERT_NE(Box(boxes.at(0)), nullptr);
    h.Step(2);
    CInstance* box = Box(boxes[0]);
    EXPECT_EQ(box == nullptr, c.removed);
    if (c.removed) return;
    // The routine ran and left the box as it was: no damage, no hit, no hit sound.
    EXPECT_EQ(Struck().count(boxes[0]), 1u);
    EXPECT_EQ(hp(box).Real(), 5);
    EXPECT_EQ(hit(box).Real(), 0);
    EXPECT_EQ(Played(sndEHurt), 0u);
}

const StrikeCase kStrikes[] = {
    {"MonkeyOwnerWell", oMonkeyAttack, 0, false, false},
    {"MonkeyOwnerHurt", oMonkeyAttack, 30, false, true},
    {"MonkeyOwnerGone", oMonkeyAttack, 0, true, true},
    {"KnightOwnerBarelyHurt", oKnightAttack, 1, false, true},
    {"AssassinOwnerHurt", oAssassinAttack, 30, false, true},
    {"SlugSpiderOwnerGone", oSlugSpiderAttack, 0, true, true},
    {"GiantMonkeyOwnerWell", oBossMonkeyAttack, 0, false, false},
    {"GiantMonkeyOwnerHurt", oBossMonkeyAttack, 30, false, true},
    {"LanternSlash1OwnerHurt", oLanternCarrierAttack1, 30, false, false},
    {"LanternSlash2OwnerGone", oLanternCarrierAttack2, 0, true, false},
    {"SkeletonOwnerHurt", oSkeletonAttack, 30, false, false},
    {"SkeletonOwnerGone", oSkeletonAttack, 0, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, StruckBox, ::testing::ValuesIn(kStrikes),
                         [](const ::testing::TestParamInfo<StrikeCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(MeleeBoxes, InItsFirstFrameABoxStrikesUnmirroredAtFrameZero) {
    boxObject = oMonkeyAttack;
    ownerFacing = -1;
    Place(owner, 200, 200);
    Place(striker, 200 + 20, 200 - 10); // ahead of an owner facing 1 only
    Place(striker, 200 - 20, 200 - 10); // ahead of this owner
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_EQ(CallsOf("enemyHit").size(), 1u) << "the box's x scale is still 1";
    ScriptCalls().clear();
    h.Step();
    EXPECT_EQ(CallsOf("enemyHit").size(), 1u) << "mirrored now";
}

// With its owner gone a box stays where the owner last was and hurts the player there until
// its animation ends.
TEST_F(MeleeBoxes, ABoxOutlivesItsOwnerAtTheOwnersLastPlace) {
    boxObject = oMonkeyAttack;
    Place(owner, 200, 200);
    Place(oPlayer, 320, 200);
    ASSERT_TRUE(Start());
    h.Step();
    x(owners[0]) = 300;
    h.Step();
    instance_destroy(owners[0], owners[0]);
    ScriptCalls().clear();
    int32_t hurting = 0, steps = 2;
    while (Box(boxes[0]) != nullptr && steps < 100) {
        const size_t before = CallsOf("playerHit").size();
        h.Step();
        ++steps;
        CInstance* box = Box(boxes[0]);
        if (box == nullptr) break;
        EXPECT_EQ(x(box).Real(), 300);
        EXPECT_EQ(CallsOf("playerHit").size(), before + 1) << "step " << steps;
        ++hurting;
    }
    EXPECT_EQ(steps, 46);
    EXPECT_EQ(hurting, 43);
    for (const ScriptCall& call : CallsOf("playerHit")) EXPECT_EQ(call.self, boxes[0]);
}

TEST_F(MeleeBoxes, ABoxWithoutOwnerStaysWhereItWasMadeToItsEnd) {
    const int32_t maker = AddObject("oLoneBoxTest", [this](CInstance* self, CInstance* other) {
        boxes.push_back(instance_create(self, other, 150, 150, oSkeletonAttack).Int());
    });
    boxObject = oSkeletonAttack;
    Place(maker, 0, 0);
    ASSERT_TRUE(Start());
    h.Step(50);
    CInstance* box = Box(boxes.at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(x(box).Real(), 150);
    EXPECT_EQ(facing(box).Real(), 1);
    h.Step();
    EXPECT_EQ(Box(boxes[0]), nullptr);
}

// The giant monkey's blow lands once, at frame 9, 96 pixels ahead and 16 above the owner's
// feet: explosions and soil thrown forward, a heavy shake and a rumble.
TEST_F(MeleeBoxes, TheGiantMonkeysBoxMakesOneImpactAtFrameNine) {
    for (const double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        if (side < 0) Restart();
        boxObject = oBossMonkeyAttack;
        ownerFacing = side;
        Place(owner, 300, 200);
        ASSERT_TRUE(Start());
        h.Step(40);
        EXPECT_EQ(Played(sndBigMonkey), 0u);
        EXPECT_EQ(Count(oFxB), 0u);
        h.Step();
        CInstance* box = Box(boxes[0]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::ceil(image_index(box).Real()), 9);
        EXPECT_EQ(sound_flag2(box).Real(), 1);
        EXPECT_EQ(Played(sndBigMonkey), 1u);
        std::vector<double> shakes;
        for (const ScriptCall& call : CallsOf("shakeScreen")) shakes.push_back(call.args.at(0));
        EXPECT_EQ(shakes, (std::vector<double>{30}));
        const std::vector<ScriptCall> rumble = CallsOf("shakeController");
        ASSERT_EQ(rumble.size(), 1u);
        EXPECT_EQ(rumble[0].args, (std::vector<double>{1, 1, 10}));
        const double atX = 300 + side * 96;
        const std::vector<CInstance*> blasts = Of(oFxB);
        EXPECT_GE(blasts.size(), 2u);
        EXPECT_LE(blasts.size(), 5u);
        for (CInstance* blast : blasts) {
            EXPECT_EQ(xstart(blast).Real(), atX);
            EXPECT_EQ(ystart(blast).Real(), 184);
        }
        const std::vector<CInstance*> clods = Of(oFlyingSoilFX);
        EXPECT_GE(clods.size(), 2u);
        EXPECT_LE(clods.size(), 5u);
        for (CInstance* clod : clods) {
            EXPECT_EQ(xstart(clod).Real(), atX);
            EXPECT_EQ(ystart(clod).Real(), 184);
            const double forward = hspeed(clod).Real() * side;
            EXPECT_GE(forward, 0) << "thrown the way the owner faces";
            EXPECT_LT(forward, 1);
        }
        const size_t made = blasts.size();
        h.Step(39);
        EXPECT_EQ(Played(sndBigMonkey), 1u) << "once";
        EXPECT_EQ(Count(oFxB), made);
        EXPECT_EQ(Played(sndBigMonkeySwing), 1u);
    }
}

// The two counts are drawn one after the other, each 2 to 5.
TEST_F(MeleeBoxes, TheImpactsExplosionsAndSoilAreCountedApart) {
    boxObject = oBossMonkeyAttack;
    // The effects stay still here, so that the box makes the step's only draws.
    for (int32_t effect : {oFxB, oFlyingSoilFX}) game.objects[static_cast<size_t>(effect)].events.clear();
    Place(owner, 300, 200);
    ASSERT_TRUE(Start());
    h.Step(40);
    // The explosion count, then the soil count, then one speed per clod.
    h.QueueRandom({0, 3, 0.25, 0.5, 0.75, 0.5, 0.125});
    h.Step();
    EXPECT_EQ(Count(oFxB), 2u);
    std::multiset<double> speeds;
    for (CInstance* clod : Of(oFlyingSoilFX)) speeds.insert(hspeed(clod).Real());
    EXPECT_EQ(speeds, (std::multiset<double>{0.25, 0.5, 0.75, 0.5, 0.125}));
}

// Boxes are seen only in debug mode, as it stood when they were made: the mask (the plain
// boxes twice, the skeleton's at half alpha) and the debug overlay of the cancellable ones.
TEST_F(MeleeBoxes, DebugModeAtCreationShowsTheMask) {
    struct Case {
        int32_t box;
        double debug;
        size_t draws;
        double alpha;
        size_t overlays;
    };
    const Case cases[] = {
        {oMonkeyAttack, 0, 0, 1, 0},          {oMonkeyAttack, 1, 1, 1, 1},
        {oLanternCarrierAttack1, 1, 2, 1, 0}, {oSkeletonAttack, 1, 2, 0.5, 0},
        {oSkeletonAttack, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " debug " + std::to_string(c.debug));
        Restart();
        boxObject = c.box;
        debugAtStart = c.debug;
        ownerFacing = -1;
        Place(owner, 200, 200);
        ASSERT_TRUE(Start());
        CInstance* box = Box(boxes[0]);
        EXPECT_EQ(visible(box).Real(), c.debug);
        sys_debug(global) = 1; // switching it on later shows nothing new
        h.Step();
        RecordDraws();
        ScriptCalls().clear();
        h.Step();
        std::vector<DrawCall> draws;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == boxes[0]) draws.push_back(call);
        ASSERT_EQ(draws.size(), c.draws);
        for (const DrawCall& call : draws) {
            EXPECT_EQ(call.args[0], sprite_index(box).Real());
            EXPECT_EQ(call.args[2], 200);
            EXPECT_EQ(call.args[3], 200);
            EXPECT_EQ(call.args[4], facing(box).Real());
        }
        if (!draws.empty()) {
            EXPECT_EQ(draws[0].args[8], c.alpha);
        }
        if (draws.size() > 1) {
            EXPECT_EQ(draws[1].args[8], 1) << "the mask once more, opaque";
        }
        EXPECT_EQ(CallsOf("debugDraw").size(), c.overlays);
    }
}

// Stab boxes keep the enemy parent's behaviour: a strike damages them, and they end as soon
// as an end step finds their owner gone.
TEST_F(MeleeBoxes, StabBoxesEndWithTheirOwnerAndTakeDamage) {
    struct Case {
        int32_t box;
        int32_t sprite;
        int32_t life;
    };
    const Case cases[] = {{oPrinceAttack, sPrinceStabMask, 39}, {oPrinceAttackUp, sPrinceStabUpMask, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Values, following, and the life of one pass.
        Restart();
        boxObject = c.box;
        ownerFacing = -1;
        debugAtStart = 1;
        Place(owner, 200, 200);
        ASSERT_TRUE(Start());
        CInstance* box = Box(boxes.at(0));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(sprite_index(box).Real(), c.sprite);
        EXPECT_EQ(mask_index(box).Real(), c.sprite);
        EXPECT_FLOAT_EQ(static_cast<float>(image_speed(box).Real()), 0.445f);
        EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(box).Real()), 0.7f);
        EXPECT_EQ(visible(box).Real(), 1);
        EXPECT_EQ(type(box).Real(), 1);
        EXPECT_EQ(dmg(box).Real(), 1);
        EXPECT_EQ(can_ignore_dmg(box).Real(), 0);
        EXPECT_EQ(can_recv_dmg(box).Real(), 1);
        x(owners[0]) = 230;
        h.Step();
        EXPECT_EQ(x(box).Real(), 230);
        EXPECT_EQ(facing(box).Real(), -1);
        EXPECT_EQ(image_xscale(box).Real(), -1);
        h.Step(c.life - 2);
        EXPECT_NE(Box(boxes[0]), nullptr);
        h.Step();
        EXPECT_EQ(Box(boxes[0]), nullptr);

        // Without an owner: gone at the first end step.
        Restart();
        boxObject = c.box;
        const int32_t lone = AddObject("oLoneStabTest", [this, &c](CInstance* self, CInstance* other) {
            boxes.push_back(instance_create(self, other, 100, 100, c.box).Int());
        });
        Place(lone, 0, 0);
        ASSERT_TRUE(Start());
        EXPECT_NE(Box(boxes.at(0)), nullptr);
        h.Step();
        EXPECT_EQ(Box(boxes[0]), nullptr);

        // Owner destroyed: gone at the next end step.
        Restart();
        boxObject = c.box;
        Place(owner, 200, 200);
        ASSERT_TRUE(Start());
        h.Step(3);
        instance_destroy(owners[0], owners[0]);
        EXPECT_NE(Box(boxes.at(0)), nullptr);
        h.Step();
        EXPECT_EQ(Box(boxes[0]), nullptr);
    }

    // A strike damages the forward stab like an enemy.
    Restart();
    boxObject = oPrinceAttack;
    Place(owner, 200, 200);
    Place(striker, 220, 193);
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* box = Box(boxes.at(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(hp(box).Real(), 3);
    EXPECT_EQ(Played(sndEHurt), 1u);
}

} // namespace
