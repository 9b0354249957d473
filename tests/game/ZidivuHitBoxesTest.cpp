// The hit boxes of Zidivu and of Verazuva's second form, made on their own as the patterns
// make them: their start values, the frames in which they can hurt (one mask per frame,
// mirrored with the owner), their ride on the owner, their one-time sound or strike, their
// life of one animation pass and their debug drawing.
#include "ZidivuAttackGame.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

class ZidivuHitBoxes : public ZidivuAttackGame {
  protected:
    // The owner (an inert boss) at (200, 400) facing `side`, and a box of `object` made on it
    // with the owner's id in its `parent`.
    CInstance* MakeOnOwner(int32_t object, int32_t ownerObject, double side) {
        owner = Of(ownerObject).at(0);
        x(owner) = 200;
        y(owner) = 400;
        facing(owner) = side;
        CInstance* box = Make(object, 200, 400);
        parent(box) = id(owner);
        return box;
    }
    CInstance* owner = nullptr;
};

struct Member {
    const char* name;
    int32_t object;
    int32_t owner;
    double dmg;
    int32_t mask;
    int32_t frames;
};

const Member kMembers[] = {
    {"oZidivuAttack1", oZidivuAttack1, oZidivuBoss, 10, sZidivuAttack1Mask, 9},
    {"oZidivuAttack2", oZidivuAttack2, oZidivuBoss, 12, sZidivuAttack2Mask, 9},
    {"oMagAttack", oMagAttack, oMagBoss2, 15, sMagAttackMask, 7},
    {"oZidivuGroundAttack", oZidivuGroundAttack, oZidivuBoss, 20, sZidivuAttack3Mask, 10},
    {"oZidivuGroundAttack2", oZidivuGroundAttack2, oZidivuBoss, 20, sZidivuAttack4Mask, 18},
};

const Member& MemberOf(int32_t object) {
    for (const Member& m : kMembers)
        if (m.object == object) return m;
    return kMembers[0];
}

// Every box starts owned by no one, hidden (debug off), untouchable, with its damage and its
// mask as both sprite and collision shape, a fifth of a frame a step.
TEST_F(ZidivuHitBoxes, EachBoxStartsWithItsDamageAndMask) {
    ASSERT_TRUE(Begin());
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        CInstance* box = Make(m.object, 200, 400);
        EXPECT_DOUBLE_EQ(parent(box).Real(), -4);
        EXPECT_DOUBLE_EQ(dmg(box).Real(), m.dmg);
        EXPECT_EQ(sprite_index(box).Int(), m.mask);
        EXPECT_EQ(mask_index(box).Int(), m.mask);
        EXPECT_FLOAT_EQ(static_cast<float>(image_speed(box).Real()), 0.2f);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(box).Real(), 1);
        EXPECT_DOUBLE_EQ(can_recv_dmg(box).Real(), 0);
        EXPECT_DOUBLE_EQ(sound_flag(box).Real(), 0);
        EXPECT_DOUBLE_EQ(visible(box).Real(), 0);
        EXPECT_DOUBLE_EQ(facing(box).Real(), 1);
        EXPECT_DOUBLE_EQ(hurt(box).Real(), 0);
        EXPECT_DOUBLE_EQ(freeze(box).Real(), 0);
    }
}

// Where each box reaches, frame by frame: the player stands with its feet at (dx, dy) from the
// owner and is hurt (by the box's damage) exactly in the steps that show the frames given; the
// owner shuffles to and fro and the box keeps up with it. Facing 1 strikes toward smaller x,
// -1 toward larger x. A frame shows for five steps, or six where the frame counter's single
// precision sum reaches the next whole frame a step late.
TEST_F(ZidivuHitBoxes, EachBoxHurtsOnlyInItsStrikingFramesOnTheSideItsOwnerFaces) {
    struct Case {
        const char* what;
        int32_t object;
        double side;
        double dx, dy;
        std::set<int> frames;
        int hurtSteps;
    };
    const Case cases[] = {
        {"Zidivu's lunge, in front", oZidivuAttack1, 1, -30, 10, {5, 6}, 10},
        {"Zidivu's lunge, facing right", oZidivuAttack1, -1, 30, 10, {5, 6}, 10},
        {"Zidivu's lunge, behind", oZidivuAttack1, 1, 30, 10, {}, 0},
        {"Zidivu's slash, low", oZidivuAttack2, 1, -15, 20, {2, 3}, 10},
        {"Zidivu's slash, high", oZidivuAttack2, 1, -15, -22, {3, 4}, 11},
        {"Verazuva's strike", oMagAttack, 1, -20, 14, {3, 4}, 11},
        {"Verazuva's strike, facing right", oMagAttack, -1, 20, 14, {3, 4}, 11},
        {"the ground strike", oZidivuGroundAttack, 1, -24, 20, {4, 5}, 11},
        {"the second ground strike", oZidivuGroundAttack2, -1, 24, 20, {12, 13}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Member& m = MemberOf(c.object);
        StartOver();
        Place(oPlayer, 300, 400);
        Place(m.owner, 200, 400);
        ASSERT_TRUE(Begin());
        PlayerReady();
        x(Player()) = 200 + c.dx;
        y(Player()) = 400 + c.dy;
        CInstance* box = MakeOnOwner(c.object, m.owner, c.side);
        const double boxId = id(box).Real();
        std::set<int> hitFrames;
        int hurtSteps = 0, lived = 0;
        while (Exists(boxId) && lived < 200) {
            x(owner) += lived % 2 == 0 ? 1 : -1;
            y(Player()) = 400 + c.dy;
            x(Player()) = 200 + c.dx;
            player_invul(global) = 0;
            player_hp(global) = 100;
            ScriptCalls().clear();
            h.Step();
            ++lived;
            if (!Exists(boxId)) break;
            const bool hurt = player_hp(global).Real() < 100;
            const int frame = static_cast<int>(std::floor(image_index(box).Real()));
            EXPECT_EQ(hurt, c.frames.count(frame) == 1) << "frame " << frame << ", step " << lived;
            if (hurt) {
                ++hurtSteps;
                hitFrames.insert(frame);
                EXPECT_DOUBLE_EQ(100 - player_hp(global).Real(), m.dmg);
            }
            EXPECT_EQ(HitsBy(boxId) > 0, hurt) << lived;
            EXPECT_DOUBLE_EQ(x(box).Real(), x(owner).Real()) << lived;
            EXPECT_DOUBLE_EQ(facing(box).Real(), c.side);
            EXPECT_DOUBLE_EQ(image_xscale(box).Real(), c.side);
        }
        EXPECT_EQ(hitFrames, c.frames);
        EXPECT_EQ(hurtSteps, c.hurtSteps);
    }
}

// One pass of the mask animation, a fifth of a frame a step: a box is there for 45 steps after
// the one it was made in (35 for Verazuva's seven frames) and gone in the next, the frame
// counter's single precision sum reaching the whole frame count a step late. A box whose owner
// is gone stays where it last stood, and one never owned stays where it was made.
TEST_F(ZidivuHitBoxes, EachBoxLivesOnePassAndOutlivesItsOwnerWhereItStood) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        StartOver();
        Place(m.owner, 200, 400);
        ASSERT_TRUE(Begin());
        CInstance* box = MakeOnOwner(m.object, m.owner, -1);
        CInstance* lone = Make(m.object, 120, 300);
        const double boxId = id(box).Real(), loneId = id(lone).Real();
        h.Step(3);
        x(owner) = 230;
        h.Step();
        EXPECT_DOUBLE_EQ(x(box).Real(), 230);
        instance_destroy(owner, owner);
        int lived = 4;
        while (Exists(boxId) && lived < 200) {
            h.Step();
            ++lived;
            if (!Exists(boxId)) break;
            ASSERT_DOUBLE_EQ(x(box).Real(), 230) << lived;
            ASSERT_DOUBLE_EQ(facing(box).Real(), -1) << lived;
            ASSERT_TRUE(Exists(loneId));
            EXPECT_DOUBLE_EQ(x(lone).Real(), 120);
            EXPECT_DOUBLE_EQ(facing(lone).Real(), 1);
        }
        EXPECT_EQ(lived, 5 * m.frames + 1);
        EXPECT_FALSE(Exists(loneId));
    }
}

// The melee boxes sound once, in the step in which ceil of their frame first reaches the
// member's frame: Zidivu's lunge one frame before it can strike, her slash in the middle of
// its strike, Verazuva's strike in its first striking frame.
TEST_F(ZidivuHitBoxes, AMeleeBoxSoundsOnceWhenItsFrameRoundsUpToTheMembersFrame) {
    struct Case {
        int32_t object;
        int32_t sound;
        double frame;
    };
    const Case cases[] = {
        {oZidivuAttack1, sndAssAttack, 5},
        {oZidivuAttack2, sndAssAttack, 4},
        {oMagAttack, sndRodoriAttack, 4},
    };
    ASSERT_TRUE(Begin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        SoundsPlayed().clear();
        SoundPlayers().clear();
        CInstance* box = Make(c.object, 200, 300);
        const double boxId = id(box).Real();
        std::vector<double> soundedAt; // ceil of the frame in the step of each sound
        double before = 0;
        while (Exists(boxId)) {
            before = std::ceil(image_index(box).Real());
            const size_t played = Played(c.sound);
            h.Step();
            if (Played(c.sound) > played) {
                soundedAt.push_back(std::ceil(image_index(box).Real()));
                EXPECT_LT(before, c.frame);
                EXPECT_DOUBLE_EQ(sound_flag(box).Real(), 1);
            }
        }
        EXPECT_EQ(soundedAt, (std::vector<double>{c.frame}));
        EXPECT_EQ(SoundPlayers(), (std::vector<double>{boxId}));
    }
}

// The ground strike lands once, in its first striking frame: five smoke puffs 16 pixels ahead
// of the owner and 24 below it, each owned by the box and rising within 8 degrees of straight
// up at 0.05 to 0.1 a step; a shake of 30 and its boom; the second strike also throws two
// explosion spawners from 16 below, drifting forward at 0.9. Its end is logged.
TEST_F(ZidivuHitBoxes, AGroundStrikeThrowsUpSmokeAndSpawnersOnceInItsStrikingFrame) {
    struct Case {
        int32_t object;
        double side;
        double frame;
        size_t spawners;
    };
    const Case cases[] = {
        {oZidivuGroundAttack2, 1, 13, 2},
        {oZidivuGroundAttack2, -1, 13, 2},
        {oZidivuGroundAttack, -1, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " facing " + std::to_string(c.side));
        StartOver();
        Place(oZidivuBoss, 200, 400);
        ASSERT_TRUE(Begin());
        const size_t logged = Printed("RODORI ATTACK DEAD");
        CInstance* box = MakeOnOwner(c.object, oZidivuBoss, c.side);
        const double boxId = id(box).Real();
        int struckAt = 0, lived = 0;
        while (Exists(boxId) && lived < 200) {
            const size_t booms = Played(sndRudodozAppear);
            h.Step();
            ++lived;
            if (Played(sndRudodozAppear) == booms) continue;
            EXPECT_EQ(struckAt, 0) << "a second strike at " << lived;
            struckAt = lived;
            EXPECT_DOUBLE_EQ(std::ceil(image_index(box).Real()), c.frame);
            EXPECT_EQ(Shakes(), (std::vector<double>{30}));
            const double ahead = 200 - 16 * c.side;
            const std::vector<CInstance*> clouds = Of(oSmokeCloud2);
            ASSERT_EQ(clouds.size(), 5u);
            for (CInstance* cloud : clouds) {
                EXPECT_DOUBLE_EQ(xstart(cloud).Real(), ahead);
                EXPECT_DOUBLE_EQ(ystart(cloud).Real(), 424);
                EXPECT_DOUBLE_EQ(parent(cloud).Real(), boxId);
                EXPECT_LE(std::abs(direction(cloud).Real() - 90), 8);
                EXPECT_GE(speed(cloud).Real(), 0.05);
                EXPECT_LT(speed(cloud).Real(), 0.1);
            }
            const std::vector<CInstance*> spawners = Of(oKExplosionBoss);
            ASSERT_EQ(spawners.size(), c.spawners);
            for (CInstance* spawner : spawners) {
                EXPECT_DOUBLE_EQ(xstart(spawner).Real(), ahead);
                EXPECT_DOUBLE_EQ(ystart(spawner).Real(), 416);
                EXPECT_FLOAT_EQ(static_cast<float>(hspeed(spawner).Real()),
                                static_cast<float>(-0.9 * c.side));
            }
        }
        EXPECT_GT(struckAt, 0);
        EXPECT_EQ(Count(oSmokeCloud2), 5u);
        EXPECT_EQ(Printed("RODORI ATTACK DEAD"), logged + 1);
    }
}

// The puffs' speeds and directions come from three draws each, the speed's first (the
// queued values are what the draws return).
TEST_F(ZidivuHitBoxes, EachPuffDrawsItsSpeedThenItsTwoTurns) {
    Place(oZidivuBoss, 200, 400);
    ASSERT_TRUE(Begin());
    CInstance* box = MakeOnOwner(oZidivuGroundAttack, oZidivuBoss, 1);
    image_index(box) = 4.1;
    std::vector<double> draws;
    for (int n = 0; n < 5; ++n)
        for (double d : {0.025, 6.0, 2.0})
            draws.push_back(d);
    h.QueueRandom(draws);
    h.Step();
    const std::vector<CInstance*> clouds = Of(oSmokeCloud2);
    ASSERT_EQ(clouds.size(), 5u);
    for (CInstance* cloud : clouds) {
        EXPECT_FLOAT_EQ(static_cast<float>(speed(cloud).Real()), 0.075f);
        EXPECT_NEAR(direction(cloud).Real(), 90 + 6 - 2, 1e-9);
    }
}

// Debug mode at its making decides whether a box is seen: a melee box draws its mask as it
// faces, then once more while debug mode is still on; a ground strike draws only that second
// mask, at half alpha. A box made with debug mode off draws nothing, even once it is on.
TEST_F(ZidivuHitBoxes, ABoxIsSeenOnlyWhenMadeInDebugMode) {
    struct Case {
        const char* what;
        int32_t object;
        double atMaking, later;
        std::vector<double> alphas; // of the sprites drawn in one step
    };
    const Case cases[] = {
        {"melee, debug on", oZidivuAttack1, 1, 1, {1, 1}},
        {"melee, debug switched off", oMagAttack, 1, 0, {1}},
        {"melee, debug switched on", oZidivuAttack2, 0, 1, {}},
        {"ground, debug on", oZidivuGroundAttack2, 1, 1, {0.5}},
        {"ground, debug switched off", oZidivuGroundAttack, 1, 0, {}},
        {"ground, debug switched on", oZidivuGroundAttack, 0, 1, {}},
    };
    ASSERT_TRUE(Begin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys_debug(global) = c.atMaking;
        CInstance* box = Make(c.object, 250, 300);
        const double boxId = id(box).Real();
        EXPECT_DOUBLE_EQ(visible(box).Real(), c.atMaking);
        facing(box) = -1;
        image_xscale(box) = -1;
        sys_debug(global) = c.later;
        RecordDraws();
        h.Step();
        const std::vector<DrawCall> draws = SpritesOf(boxId);
        ASSERT_EQ(draws.size(), c.alphas.size());
        for (size_t n = 0; n < draws.size(); ++n) {
            EXPECT_EQ(draws[n].args[0], MemberOf(c.object).mask);
            EXPECT_DOUBLE_EQ(draws[n].args[2], 250);
            EXPECT_DOUBLE_EQ(draws[n].args[3], 300);
            EXPECT_DOUBLE_EQ(draws[n].args[4], -1);
            EXPECT_DOUBLE_EQ(draws[n].args[5], 1);
            EXPECT_DOUBLE_EQ(draws[n].args[8], c.alphas[n]);
        }
        instance_destroy(box, box);
        h.Step();
    }
}

// The player's strikes pass through every box: no damage, no hit, no hurt state.
TEST_F(ZidivuHitBoxes, ThePlayersStrikesPassThroughTheBoxes) {
    ASSERT_TRUE(Begin());
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        CInstance* box = Make(m.object, 200, 300);
        const double hpBefore = hp(box).Real();
        Strike(box, 5);
        EXPECT_DOUBLE_EQ(hp(box).Real(), hpBefore);
        EXPECT_DOUBLE_EQ(hurt(box).Real(), 0);
        EXPECT_DOUBLE_EQ(freeze(box).Real(), 0);
        EXPECT_DOUBLE_EQ(hits(box).Real(), 0);
    }
}

// A rolling player goes through a striking box unhurt.
TEST_F(ZidivuHitBoxes, ARollingPlayerPassesThroughUnhurt) {
    Place(oPlayer, 170, 410);
    Place(oZidivuBoss, 200, 400);
    ASSERT_TRUE(Begin());
    PlayerReady();
    CInstance* box = MakeOnOwner(oZidivuAttack1, oZidivuBoss, 1);
    image_index(box) = 5;
    image_speed(box) = 0;
    roll(Player()) = 21;
    h.Step(3);
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), 50);
    roll(Player()) = 0;
    h.Step();
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), 40);
}

} // namespace
