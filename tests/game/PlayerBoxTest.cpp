// The player's hit boxes and arrows against test enemies of the enemy parent: a melee box
// used up by its contacts, the arrow's flight, wall impact, piercing, lifetime, and the
// charged volley. The boxes and arrows play their own events here.
#include "BareObjects.h"
#include "BuiltinRecorder.h"
#include "EnemyGame.h"

#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var grounded("grounded"), image_speed("image_speed"), mask_index("mask_index"),
    image_xscale("image_xscale"), dir("dir"), spd("spd"),
    createGoldenMachine("createGoldenMachine"), wall("wall"), fast("fast"), father("father"),
    current_pal("current_pal"), sys_debug("sys_debug"), image_speed_base("image_speed_base");

class PlayerBoxes : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        ownBoxes = true;
        // The arrows draw in their palettes.
        const int32_t palettes =
            AddObject("oBoxTestPalettes", [](CInstance* self, CInstance* other) {
                StartPalettes(self, other, {arrow_palettes});
            });
        Place(palettes, 0, 0);
    }
    // Frames until `arrow` is gone, at most `limit`; 0 when it is still there.
    int StepUntilGone(CInstance* arrow, int limit) {
        const double arrowId = id(arrow).Real();
        for (int frame = 1; frame <= limit; ++frame) {
            h.Step();
            if (!h.Find(static_cast<int32_t>(arrowId))) return frame;
        }
        return 0;
    }
};

struct BoxCase {
    const char* what;
    int32_t mask;          // the box's sprite (its mask is the test enemy's square)
    double playerGrounded; // the player's grounded while the box ends
    int enemies;           // overlapped in the first frame
    double ignores, takes; // the enemies' can_ignore_dmg and can_recv_dmg
    double enemyHp, boxHp; // after the first frame
    bool ends;             // the box is gone after the second frame
    double shakeAtEnd;     // sys_screen_shake from the second frame (the box's shake is 7)
    double freezeAtEnd;    // sys_freeze from the second frame (the box's freeze is 12)
};

class BoxContacts : public PlayerBoxes, public ::testing::WithParamInterface<BoxCase> {};

// clang-format off
const BoxCase kBoxCases[] = {
    // what                                   mask           gnd n ign tk  ehp bhp  ends  shk frz
    {"two enemies in one swing",              sLeafMask1,    1,  2, 0, 1,  3,  -1,  true,  7,  0},
    {"an air swing holds the game",           sLeafAirMask,  0,  1, 0, 1,  3,  0,   true,  7,  12},
    {"the cat's first swing in the air",      sCatLeafMask1, 0,  1, 0, 1,  3,  0,   true,  7,  12},
    {"the cat's first swing on the ground",   sCatLeafMask1, 1,  1, 0, 1,  3,  0,   true,  7,  0},
    {"an enemy that ignores damage",          sLeafMask1,    1,  1, 1, 1,  5,  1,   false, 0,  0},
    {"an enemy that takes no damage",         sLeafMask1,    1,  1, 0, 0,  5,  0,   true,  0,  0},
};
// clang-format on

TEST_P(BoxContacts, AContactUsesTheBoxUpAndItEndsAtItsNextStep) {
    const BoxCase& c = GetParam();
    CInstance* box = nullptr;
    const int32_t enemy = AddEnemy();
    enemySetup = [&](CInstance* self) {
        can_ignore_dmg(self) = c.ignores;
        can_recv_dmg(self) = c.takes;
    };
    // The player stands where the enemies are; the box is made at it as a swing makes it.
    const int32_t maker = AddObject("oBoxMakerTest", [&](CInstance* self, CInstance* other) {
        facing(oPlayer) = 1;
        grounded(oPlayer) = c.playerGrounded;
        box = h.Find(instance_create(self, other, 100, 200, oPlayerDamage).Int());
        sprite_index(box) = c.mask;
        mask_index(box) = enemySprite;
        image_speed(box) = 0;
        dmg(box) = 2;
        shake(box) = 7;
        freeze(box) = 12;
    });
    Place(oPlayer, 100, 200);
    for (int i = 0; i < c.enemies; ++i)
        Place(enemy, 100 + 4 * i, 200);
    Place(maker, 0, 0);
    ASSERT_TRUE(Start());
    ASSERT_NE(box, nullptr);
    const int32_t boxId = id(box).Int();
    h.Step();
    ASSERT_EQ(enemies.size(), static_cast<size_t>(c.enemies));
    for (CInstance* target : enemies)
        EXPECT_DOUBLE_EQ(hp(target).Real(), c.enemyHp);
    EXPECT_DOUBLE_EQ(hp(box).Real(), c.boxHp);
    sys_screen_shake(global) = 0;
    sys_freeze(global) = 0;
    h.Step();
    EXPECT_EQ(h.Find(boxId) == nullptr, c.ends);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), c.shakeAtEnd);
    EXPECT_DOUBLE_EQ(sys_freeze(global).Real(), c.freezeAtEnd);
    for (CInstance* target : enemies)
        EXPECT_DOUBLE_EQ(hp(target).Real(), c.enemyHp); // nothing more after the first frame
}

INSTANTIATE_TEST_SUITE_P(Melee, BoxContacts, ::testing::ValuesIn(kBoxCases),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                             std::string name;
                             for (const char* at = info.param.what; *at; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                             return name;
                         });

TEST_F(PlayerBoxes, AnArrowBreaksAtAWallInTheFrameItMeetsIt) {
    // A wall of 2 x 4 squares at x 200; the arrow flies right at y 192.
    Place(oSolid, 200, 160);
    room.instances.back().xscale = 2;
    room.instances.back().yscale = 4;
    Place(oPlayerProjectile, 100, 192);
    ASSERT_TRUE(Start());
    const std::vector<CInstance*> arrows = Of(oPlayerProjectile);
    ASSERT_EQ(arrows.size(), 1u);
    const std::vector<CInstance*> walls = Of(oSolid);
    ASSERT_EQ(walls.size(), 1u);
    const int frames = StepUntilGone(arrows[0], 30);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(Played(sndProjectileWall), 1u);
    const std::vector<CInstance*> broken = Of(oFxProjectile);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_DOUBLE_EQ(wall(broken[0]).Real(), id(walls[0]).Real());
    EXPECT_DOUBLE_EQ(sprite_index(broken[0]).Real(), sSealProjectile);
    EXPECT_EQ(Count(oFxRicochet), 1u);
    EXPECT_EQ(Printed("enemy list destroyed\n"), 1u);
    // The arrow stopped short of the wall, its mask (x + 6 .. x + 10) touching x 199 at most.
    EXPECT_LE(x(broken[0]).Real() - 8, 189);
}

TEST_F(PlayerBoxes, PoisonArrowsLeaveCloudsAtTheWallDrawnDownThenAcross) {
    equipped = {kPoisonArrow};
    MakeBare(game, arrowfx); // the arrow's trail streaks take no draws here
    Place(oSolid, 200, 160);
    room.instances.back().xscale = 2;
    room.instances.back().yscale = 4;
    Place(oPlayerProjectile, 100, 192);
    ASSERT_TRUE(Start());
    // Four clouds (4 + 0); each draws two downward offsets and then two across, then the
    // cloud's own create draws its angle, speed and direction (0 each: it stays put).
    std::vector<double> draws = {0};
    for (int cloud = 0; cloud < 4; ++cloud)
        for (double offset : {5.0 + cloud, 1.0, 3.0, 2.0, 0.0, 0.0, 0.0})
            draws.push_back(offset);
    h.QueueRandom(draws);
    ASSERT_GT(StepUntilGone(Of(oPlayerProjectile)[0], 30), 0);
    const std::vector<CInstance*> broken = Of(oFxProjectile);
    ASSERT_EQ(broken.size(), 1u);
    const double arrowX = x(broken[0]).Real() - 8;
    const std::vector<CInstance*> clouds = Of(oEnemyPoison);
    ASSERT_EQ(clouds.size(), 4u);
    std::set<double> downs;
    for (CInstance* cloud : clouds) {
        EXPECT_DOUBLE_EQ(x(cloud).Real(), arrowX + 1 + 3 - 2);
        downs.insert(y(cloud).Real() - 192);
    }
    EXPECT_EQ(downs, (std::set<double>{4, 5, 6, 7}));
}

TEST_F(PlayerBoxes, APiercingArrowStrikesEachEnemyInItsPathOnce) {
    equipped = {kPhaserArrow};
    const int32_t enemy = AddEnemy();
    for (int i = 0; i < 3; ++i)
        Place(enemy, 200 + 60 * i, 200);
    Place(oPlayerProjectile, 100, 192);
    ASSERT_TRUE(Start());
    CInstance* arrow = Of(oPlayerProjectile)[0];
    EXPECT_DOUBLE_EQ(phase(arrow).Real(), 1);
    // Out of the 640-wide room by x 648: (648 - 100) / 12 steps.
    const int frames = StepUntilGone(arrow, 60);
    EXPECT_EQ(frames, 46);
    ASSERT_EQ(enemies.size(), 3u);
    for (CInstance* target : enemies)
        EXPECT_DOUBLE_EQ(hp(target).Real(), 4);
    EXPECT_EQ(Played(sndEHurt), 3u);
    EXPECT_EQ(Count(oFxRicochet), 1u);
}

TEST_F(PlayerBoxes, AnOrdinaryArrowIsUsedUpByTheEnemyItStopsOn) {
    const int32_t enemy = AddEnemy();
    Place(enemy, 200, 200);
    Place(oPlayerProjectile, 100, 192);
    ASSERT_TRUE(Start());
    CInstance* arrow = Of(oPlayerProjectile)[0];
    ASSERT_GT(StepUntilGone(arrow, 30), 0);
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 4);
    EXPECT_EQ(Played(sndEHurt), 1u);
    EXPECT_EQ(Played(sndProjectileWall), 0u);
    EXPECT_EQ(Count(oFxRicochet), 1u);
    h.Step(3);
    EXPECT_DOUBLE_EQ(hp(enemies[0]).Real(), 4);
}

TEST_F(PlayerBoxes, WornArrowsChangeTheArrowAsItIsMade) {
    struct Case {
        const char* what;
        double worn;
        int32_t sprite, mask;
        double phase, fast, visible, shake;
    };
    const Case cases[] = {
        {"plain", -1, sSealProjectile, sArrowMask, 0, 0, 1, 0},
        {"blood arrow", kBloodArrow, sBigArrow, sBigArrowMask, 0, 0, 1, 0},
        {"phaser arrow", kPhaserArrow, sSealProjectile, sArrowMask, 1, 0, 1, 0},
        {"quick arrow", kFastArrow, sSealProjectile, sArrowMask, 0, 1, 0, 5},
    };
    struct Made {
        double sprite, mask, phase, fast, visible, shake, type, hp, freeze;
    };
    std::vector<Made> made;
    const int32_t maker = AddObject("oArrowMakerTest", [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            sys_equip(global)[0] = c.worn;
            sys_screen_shake(global) = 0;
            CInstance* arrow =
                h.Find(instance_create(self, other, 100, 100, oPlayerProjectile).Int());
            made.push_back({sprite_index(arrow).Real(), mask_index(arrow).Real(),
                            phase(arrow).Real(), fast(arrow).Real(), visible(arrow).Real(),
                            sys_screen_shake(global).Real(), type(arrow).Real(), hp(arrow).Real(),
                            freeze(arrow).Real()});
        }
    });
    Place(maker, 0, 0);
    ASSERT_TRUE(Start());
    ASSERT_EQ(made.size(), std::size(cases));
    // The quick arrow (the last made, its item still worn) ends in four clouds of smoke.
    const std::vector<CInstance*> arrows = Of(oPlayerProjectile);
    ASSERT_EQ(arrows.size(), std::size(cases));
    EXPECT_EQ(Count(oSmokeCloud), 0u);
    for (CInstance* arrow : arrows)
        if (fast(arrow).Real() == 1) instance_destroy(arrow, arrow);
    EXPECT_EQ(Count(oSmokeCloud), 4u);
    EXPECT_EQ(Printed("enemy list destroyed\n"), 1u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(made[i].sprite, c.sprite);
        EXPECT_DOUBLE_EQ(made[i].mask, c.mask);
        EXPECT_DOUBLE_EQ(made[i].phase, c.phase);
        EXPECT_DOUBLE_EQ(made[i].fast, c.fast);
        EXPECT_DOUBLE_EQ(made[i].visible, c.visible);
        EXPECT_DOUBLE_EQ(made[i].shake, c.shake);
        EXPECT_DOUBLE_EQ(made[i].type, 3);
        EXPECT_DOUBLE_EQ(made[i].hp, 1);
        EXPECT_DOUBLE_EQ(made[i].freeze, 5);
    }
}

TEST_F(PlayerBoxes, AnArrowLeavesTwoTrailSparksEveryFifthStepFromTheSixthUnlessItIsQuick) {
    room.width = 2000;
    Place(oPlayerProjectile, 100, 192);
    ASSERT_TRUE(Start());
    CInstance* arrow = Of(oPlayerProjectile)[0];
    // Sparks made so far (each fades within eight steps).
    std::vector<size_t> sparks;
    std::set<double> made;
    for (int frame = 1; frame <= 16; ++frame) {
        h.Step();
        for (CInstance* spark : Of(arrowfx))
            made.insert(id(spark).Real());
        sparks.push_back(made.size());
    }
    const std::vector<size_t> expected = {0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6};
    EXPECT_EQ(sparks, expected);
    for (CInstance* spark : Of(arrowfx))
        EXPECT_DOUBLE_EQ(father(spark).Real(), id(arrow).Real());
}

TEST_F(PlayerBoxes, ALeafWithoutAPlayerFacesRightAndEndsAtItsFirstStep) {
    Place(oPlayerAttack, 100, 100);
    ASSERT_TRUE(Start());
    const std::vector<CInstance*> leaves = Of(oPlayerAttack);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_DOUBLE_EQ(image_xscale(leaves[0]).Real(), 1);
    h.Step();
    EXPECT_TRUE(Of(oPlayerAttack).empty());
}

TEST_F(PlayerBoxes, TheLeafAndTheArrowTakeTheirPaletteRowFromTheLighting) {
    struct Case {
        double lighting, power, leafRow, arrowRow;
    };
    const Case cases[] = {
        {0, 0, 3, 0}, // default lighting
        {1, 0, 1, 1}, // night
        {0, 2, 5, 0}, // event[96] shifts the leaf's row
        {2, 0, 5, 2}, // another kind: the leaf keeps its row, the arrow takes the kind
    };
    Place(oPlayer, 100, 200);
    Place(oLightingController, 0, 0);
    Place(oPlayerAttack, 100, 200);
    Place(oPlayerProjectile, 100, 100);
    ASSERT_TRUE(Start());
    CInstance* leaf = Of(oPlayerAttack)[0];
    CInstance* arrow = Of(oPlayerProjectile)[0];
    spd(arrow) = 0;             // stays in the room
    image_speed_base(leaf) = 0; // and the leaf does not end with its animation
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lighting);
        type(Of(oLightingController)[0]) = c.lighting;
        event[96] = c.power;
        h.Step();
        ASSERT_EQ(Of(oPlayerAttack).size(), 1u);
        EXPECT_DOUBLE_EQ(current_pal(leaf).Real(), c.leafRow);
        EXPECT_DOUBLE_EQ(current_pal(arrow).Real(), c.arrowRow);
    }
}

TEST_F(PlayerBoxes, TheFirstSwingSoundsOnceAtItsFourthFrameAndEndsWithItsAnimation) {
    Place(oPlayer, 100, 200);
    Place(oPlayerDamage, 100, 200); // sLeafMask1: seven frames, one a step
    ASSERT_TRUE(Start());
    const int32_t boxId = id(Of(oPlayerDamage)[0]).Int();
    std::vector<int> soundedAt;
    int endedAt = 0;
    for (int frame = 1; frame <= 10 && endedAt == 0; ++frame) {
        SoundsPlayed().clear();
        h.Step();
        if (Played(sndLeaf3) > 0) soundedAt.push_back(frame);
        if (!h.Find(boxId)) endedAt = frame;
    }
    EXPECT_EQ(soundedAt, (std::vector<int>{4}));
    EXPECT_EQ(endedAt, 7);
}

TEST_F(PlayerBoxes, InDebugModeABoxShowsItsMaskAtHalfAlphaTurnedTheWayItFaces) {
    const int32_t maker =
        AddObject("oFacingTest", [](CInstance*, CInstance*) { facing(oPlayer) = -1; });
    Place(oPlayer, 100, 200);
    Place(maker, 0, 0);
    Place(oPlayerDamage, 100, 200);
    ASSERT_TRUE(Start());
    CInstance* box = Of(oPlayerDamage)[0];
    image_speed(box) = 0;
    EXPECT_DOUBLE_EQ(facing(box).Real(), -1);
    EXPECT_DOUBLE_EQ(image_xscale(box).Real(), -1);
    WatchBuiltins({"draw_sprite_ext"});
    h.Step();
    EXPECT_TRUE(CallsTo("draw_sprite_ext").empty());
    sys_debug(global) = 1;
    h.Step();
    const std::vector<BuiltinCall> drawn = CallsTo("draw_sprite_ext");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].args,
              (std::vector<double>{sLeafMask1, 0, 100, 200, -1, 1, 0, 16777215, 0.5}));
}

TEST_F(PlayerBoxes, AnArrowThatMeetsNothingEndsAThousandFramesAfterItWasMade) {
    room.width = 20000; // wide enough for 1000 frames at 12 pixels a frame
    Place(oPlayerProjectile, 100, 192);
    ASSERT_TRUE(Start());
    CInstance* arrow = Of(oPlayerProjectile)[0];
    const int32_t arrowId = id(arrow).Int();
    h.Step(999);
    ASSERT_NE(h.Find(arrowId), nullptr);
    EXPECT_DOUBLE_EQ(x(arrow).Real(), 100 + 999 * 12);
    h.Step();
    EXPECT_EQ(h.Find(arrowId), nullptr);
    EXPECT_EQ(Printed("enemy list destroyed\n"), 1u);
}

TEST_F(PlayerBoxes, AMarkedArrowLeavesAMachineThatFiresTwoMoreAtItsFifthAndTenthSteps) {
    room.width = 2000;
    Place(oPlayerProjectile, 100, 192);
    ASSERT_TRUE(Start());
    CInstance* first = Of(oPlayerProjectile)[0];
    createGoldenMachine(first) = 1;
    dir(first) = 0;
    spd(first) = 14;
    dmg(first) = 4;
    std::set<double> seen = {id(first).Real()};
    std::vector<int> firedAt;
    size_t machinesMade = 0;
    std::set<double> machines;
    for (int frame = 1; frame <= 60; ++frame) {
        h.Step();
        for (CInstance* arrow : Of(oPlayerProjectile)) {
            if (!seen.insert(id(arrow).Real()).second) continue;
            firedAt.push_back(frame);
            EXPECT_DOUBLE_EQ(spd(arrow).Real(), 14);
            EXPECT_DOUBLE_EQ(dmg(arrow).Real(), 4);
            EXPECT_DOUBLE_EQ(createGoldenMachine(arrow).Real(), 0);
        }
        for (CInstance* machine : Of(oArrowCharge3Machine))
            if (machines.insert(id(machine).Real()).second) ++machinesMade;
    }
    EXPECT_EQ(machinesMade, 1u);
    EXPECT_TRUE(Of(oArrowCharge3Machine).empty());
    // Made in the arrow's first step, the machine steps from the next frame on.
    EXPECT_EQ(firedAt, (std::vector<int>{6, 11}));
}

} // namespace
