// The hidden bakman turret and its shot: hiding, the side it faces, breaking out through
// the terrain's tile (or through no tile at all), the firing rhythm and how a hit holds it,
// its death taking the last shot along; the shot's creep, launch and burst.
#include "FoeRoomGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), dir("dir"), angle("angle"), a("a"), spd1("spd1"), spd2("spd2"),
    flag("flag"), speed("speed"), direction("direction"), image_angle("image_angle"),
    mask_index("mask_index"), parent("parent");

class BakmanTurret : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({chargefx1, chargefxring, oSmokeCloud2});
    }
    std::vector<CInstance*> Turrets() { return Of(oPinaBakman); }
    bool TileAt(double px, double py) { return tile_layer_find(0, px, py).Real() != -1; }
};

// Where each layout of terrain turns the turret (placed at (x, y) = (96, 96)), where it moves
// when it breaks out and which point it probes for the tile.
TEST_F(BakmanTurret, ItFacesAwayFromTheSolidSideAndBreaksOutThroughTheTileThere) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> solids; // 16 x 16 cells, relative to (x, y)
        const char* dir;
        double angle, movedX, movedY, probeX, probeY;
    };
    const Case cases[] = {
        {"floor cell", {{0, 16}}, "up", 0, 8, 16, 8, 24},
        {"ceiling cell", {{0, -16}}, "down", 180, 8, 0, 0, -8},
        {"solid on its right", {{16, 0}}, "left", 90, 16, 8, 24, 8},
        {"solid on its left", {{-16, 0}}, "right", -90, 0, 8, -8, 8},
        {"floor and a solid on its right: the wall wins", {{0, 16}, {16, 0}}, "left", 90, 16, 8,
         24, 8},
    };
    // Each case in its own corner of the room, 160 pixels apart.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int32_t ox = 96 + 160 * static_cast<int32_t>(i % 4), oy = 96 + 200 * static_cast<int32_t>(i / 4);
        for (auto [sx, sy] : cases[i].solids)
            Solid(ox + sx, oy + sy);
        Tile(ox + static_cast<int32_t>(cases[i].probeX) - 8, oy + static_cast<int32_t>(cases[i].probeY) - 8);
        Place(oPinaBakman, ox, oy);
    }
    ASSERT_TRUE(StartAt());
    const std::vector<CInstance*> turrets = Turrets();
    ASSERT_EQ(turrets.size(), std::size(cases));
    h.Step(59);
    for (CInstance* t : turrets) {
        EXPECT_DOUBLE_EQ(visible(t).Real(), 0);
        EXPECT_STREQ(dir(t).Get().Text(), "none");
    }
    h.Step();
    for (size_t i = 0; i < turrets.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        CInstance* t = turrets[i];
        const double ox = 96 + 160 * static_cast<double>(i % 4), oy = 96 + 200 * static_cast<double>(i / 4);
        EXPECT_STREQ(dir(t).Get().Text(), c.dir);
        EXPECT_DOUBLE_EQ(angle(t).Real(), c.angle);
        EXPECT_DOUBLE_EQ(image_angle(t).Real(), c.angle);
        EXPECT_DOUBLE_EQ(visible(t).Real(), 1);
        EXPECT_DOUBLE_EQ(sprite_index(t).Real(), sPinaBakman);
        EXPECT_DOUBLE_EQ(mask_index(t).Real(), sPinaBakmanMask);
        EXPECT_DOUBLE_EQ(x(t).Real(), ox); // not moved yet
        EXPECT_TRUE(TileAt(ox + c.probeX, oy + c.probeY));
    }
    EXPECT_EQ(Played(sndBakmanOpen), 0u);
    h.Step();
    for (size_t i = 0; i < turrets.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        CInstance* t = turrets[i];
        const double ox = 96 + 160 * static_cast<double>(i % 4), oy = 96 + 200 * static_cast<double>(i / 4);
        EXPECT_DOUBLE_EQ(x(t).Real(), ox + c.movedX);
        EXPECT_DOUBLE_EQ(y(t).Real(), oy + c.movedY);
        EXPECT_FALSE(TileAt(ox + c.probeX, oy + c.probeY));
        EXPECT_DOUBLE_EQ(can_ignore_dmg(t).Real(), 0);
    }
    EXPECT_EQ(Played(sndBakmanOpen), turrets.size());
    EXPECT_EQ(Printed("Tile does not exist."), 0u);
}

TEST_F(BakmanTurret, WithSolidOnBothSidesOrNoneItStaysPutAndShootsUp) {
    Solid(96, 80);
    Solid(96, 112); // above and below
    Place(oPinaBakman, 96, 96);
    Place(oPinaBakman, 300, 96); // in the open
    Tile(96, 96);
    ASSERT_TRUE(StartAt());
    const std::vector<CInstance*> turrets = Turrets();
    ASSERT_EQ(turrets.size(), 2u);
    h.Step(61);
    for (CInstance* t : turrets) {
        EXPECT_STREQ(dir(t).Get().Text(), "none");
        EXPECT_DOUBLE_EQ(angle(t).Real(), 0);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(t).Real(), 0);
    }
    EXPECT_DOUBLE_EQ(x(turrets[0]).Real(), 96);
    EXPECT_DOUBLE_EQ(y(turrets[0]).Real(), 96);
    EXPECT_TRUE(TileAt(100, 100)); // nothing broken
    h.Step(39);
    const std::vector<CInstance*> shots = Of(oPinaBakAttack);
    ASSERT_EQ(shots.size(), 2u);
    for (CInstance* shot : shots)
        EXPECT_DOUBLE_EQ(direction(shot).Real(), 90);
}

// An opening with no tile in it: the turret breaks out all the same, and the tile search's
// "no tile" is never handed on to be deleted.
TEST_F(BakmanTurret, AnOpeningWithoutATileBreaksOutWithoutAnError) {
    Solid(96, 112);
    Place(oPinaBakman, 96, 96);
    Tile(200, 200); // elsewhere
    ASSERT_TRUE(StartAt());
    CInstance* t = Turrets().at(0);
    h.Step(61);
    EXPECT_DOUBLE_EQ(x(t).Real(), 104);
    EXPECT_DOUBLE_EQ(y(t).Real(), 112);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(t).Real(), 0);
    EXPECT_EQ(Played(sndBakmanOpen), 1u);
    EXPECT_EQ(Printed("Tile does not exist."), 0u);
    EXPECT_TRUE(TileAt(208, 208));
    h.Step(39);
    EXPECT_EQ(Count(oPinaBakAttack), 1u);
}

TEST_F(BakmanTurret, HitsCountFromTheBreakOutOn) {
    Solid(96, 112);
    Place(oPinaBakman, 96, 96);
    ASSERT_TRUE(StartAt());
    CInstance* t = Turrets().at(0);
    for (int frame : {1, 30, 59, 60}) {
        SCOPED_TRACE(frame);
        h.Step(frame - static_cast<int>(step(t).Real()));
        ASSERT_DOUBLE_EQ(step(t).Real(), frame);
        Strike(t);
        EXPECT_DOUBLE_EQ(hp(t).Real(), 2);
        EXPECT_DOUBLE_EQ(freeze(t).Real(), 0);
    }
    h.Step();
    ASSERT_DOUBLE_EQ(step(t).Real(), 61);
    Strike(t);
    EXPECT_DOUBLE_EQ(hp(t).Real(), 1);
    EXPECT_GT(freeze(t).Real(), 0);
}

TEST_F(BakmanTurret, ItShootsAtStep100AndEvery101FreeStepsAStrikeHoldsItAt150) {
    Solid(96, 112);
    Place(oPinaBakman, 96, 96);
    ASSERT_TRUE(StartAt());
    CInstance* t = Turrets().at(0);
    // Shots are counted by their charge effects: an earlier shot may have left the room.
    const auto nextShot = [&] {
        const size_t shots = Count(chargefx1);
        return StepUntil([&] { return Count(chargefx1) > shots; }, 200);
    };
    EXPECT_EQ(nextShot(), 100);
    EXPECT_EQ(Count(chargefxring), 1u);
    EXPECT_DOUBLE_EQ(x(Of(chargefx1)[0]).Real(), 104 - 8);
    EXPECT_DOUBLE_EQ(y(Of(chargefxring)[0]).Real(), 112 - 8);
    ASSERT_EQ(Count(oPinaBakAttack), 1u);
    EXPECT_DOUBLE_EQ(a(t).Real(), id(Of(oPinaBakAttack)[0]).Real());
    EXPECT_EQ(nextShot(), 101);
    EXPECT_EQ(nextShot(), 101);
    // A strike: held at 150 while frozen and hurt, then 51 free steps to the next shot.
    h.Step(10);
    Strike(t);
    const size_t shots = Count(chargefx1);
    for (int held = 0; held < 200; ++held) {
        h.Step();
        if (freeze(t).Real() == 0 && hurt(t).Real() == 0) break;
        EXPECT_DOUBLE_EQ(step(t).Real(), 150);
    }
    // That step was the first free one.
    EXPECT_DOUBLE_EQ(step(t).Real(), 151);
    EXPECT_EQ(Count(chargefx1), shots);
    EXPECT_EQ(1 + nextShot(), 51);
}

TEST_F(BakmanTurret, ItsShotLeavesStraightOutOfTheWallAtTheCreepingSpeed) {
    struct Case {
        const char* what;
        int32_t solidX, solidY; // relative to the turret
        double angle, direction;
    };
    const Case cases[] = {
        {"up", 0, 16, 0, 90},
        {"down", 0, -16, 180, 270},
        {"left", 16, 0, 90, 180},
        {"right", -16, 0, -90, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int32_t ox = 64 + 128 * static_cast<int32_t>(i);
        Solid(ox + cases[i].solidX, 200 + cases[i].solidY);
        Place(oPinaBakman, ox, 200);
    }
    ASSERT_TRUE(StartAt());
    h.Step(100);
    const std::vector<CInstance*> turrets = Turrets();
    const std::vector<CInstance*> shots = Of(oPinaBakAttack);
    ASSERT_EQ(shots.size(), std::size(cases));
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        CInstance* shot = shots[i];
        EXPECT_DOUBLE_EQ(a(turrets[i]).Real(), id(shot).Real());
        EXPECT_DOUBLE_EQ(angle(shot).Real(), cases[i].angle);
        EXPECT_DOUBLE_EQ(spd1(shot).Real(), 0.2);
        EXPECT_DOUBLE_EQ(spd2(shot).Real(), 7);
        EXPECT_NEAR(speed(shot).Real(), 0.2, 1e-6);
        EXPECT_NEAR(std::fmod(direction(shot).Real() + 360, 360), cases[i].direction, 1e-6);
        // Made where the turret is (it may have crept one step since).
        EXPECT_NEAR(x(shot).Real(), x(turrets[i]).Real(), 0.2 + 1e-4);
        EXPECT_NEAR(y(shot).Real(), y(turrets[i]).Real(), 0.2 + 1e-4);
    }
}

// The killing strike's spark takes `a`, where the shot's id was: the shot goes all the same.
TEST_F(BakmanTurret, KillingItRemovesItsLastShotEvenWhileItCreeps) {
    Place(oPlayer, 600, 400);
    Solid(96, 112);
    Place(oPinaBakman, 96, 96);
    Solid(296, 112);
    Place(oPinaBakman, 296, 96); // lives on: its shot stays
    ASSERT_TRUE(StartAt());
    const std::vector<CInstance*> turrets = Turrets();
    h.Step(100);
    ASSERT_EQ(Count(oPinaBakAttack), 2u);
    const double kept = a(turrets[1]).Real();
    Strike(turrets[0], 2);
    EXPECT_NE(a(turrets[0]).Real(), id(Of(oPinaBakAttack)[0]).Real()); // the spark's now
    h.Step();
    EXPECT_EQ(Turrets().size(), 1u);
    const std::vector<CInstance*> shots = Of(oPinaBakAttack);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_DOUBLE_EQ(id(shots[0]).Real(), kept);
}

TEST_F(BakmanTurret, ADeadTurretWhoseShotIsGoneOrWhichNeverShotDiesQuietly) {
    Place(oPlayer, 600, 400);
    Place(oPinaBakman, 96, 96); // never shot
    ASSERT_TRUE(StartAt());
    CInstance* t = Turrets().at(0);
    h.Step(61);
    Strike(t, 2);
    h.Step();
    EXPECT_TRUE(Turrets().empty());
}

// ---- The shot ------------------------------------------------------------------------------

class BakmanShot : public BakmanTurret {
  protected:
    // A shot as the turret makes it, facing `facingAngle`.
    void PlaceShot(int32_t px, int32_t py, double facingAngle) {
        PlaceWith(oPinaBakAttack, px, py, [facingAngle](CInstance* self, CInstance* other) {
            angle(self) = facingAngle;
            spd1(self) = 0.2;
            spd2(self) = 7;
            motion_set(self, other, angle(self) + 90, spd1(self));
        });
    }
};

TEST_F(BakmanShot, ItCreepsThenIsLaunchedAtStep60) {
    PlaceShot(100, 200, 90); // flies left
    ASSERT_TRUE(StartAt());
    CInstance* shot = Of(oPinaBakAttack).at(0);
    EXPECT_DOUBLE_EQ(dmg(shot).Real(), 10);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(shot).Real(), 1);
    EXPECT_DOUBLE_EQ(can_recv_dmg(shot).Real(), 0);
    EXPECT_DOUBLE_EQ(mask_index(shot).Real(), sPinaBakAttackMask);
    h.Step(59);
    EXPECT_NEAR(x(shot).Real(), 100 - 59 * 0.2, 1e-3); // positions are single precision
    EXPECT_EQ(Played(sndBakmanShoot), 0u);
    h.Step();
    EXPECT_EQ(Played(sndBakmanShoot), 1u);
    EXPECT_NEAR(speed(shot).Real(), 7, 1e-6);
    EXPECT_NEAR(direction(shot).Real(), 180, 1e-6);
    const double launched = x(shot).Real();
    h.Step();
    EXPECT_NEAR(x(shot).Real(), launched - 7, 1e-3);
    EXPECT_EQ(Played(sndBakmanShoot), 1u);
}

TEST_F(BakmanShot, InsideASolidItBurstsOnlyFromStep65) {
    Solid(80, 96, 3, 10); // still around it 5 steps after the launch
    PlaceShot(100, 200, 0);
    ASSERT_TRUE(StartAt());
    CInstance* shot = Of(oPinaBakAttack).at(0);
    const double shotId = id(shot).Real();
    h.Step(64);
    ASSERT_EQ(Count(oPinaBakAttack), 1u);
    EXPECT_DOUBLE_EQ(flag(shot).Real(), 0);
    EXPECT_EQ(Count(oSmokeCloud2), 0u);
    h.Step();
    EXPECT_EQ(Count(oPinaBakAttack), 0u);
    EXPECT_EQ(Played(sndProjectileWall), 1u);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 3);
    const std::vector<CInstance*> smoke = Of(oSmokeCloud2);
    ASSERT_EQ(smoke.size(), 2u);
    for (CInstance* puff : smoke) {
        EXPECT_DOUBLE_EQ(parent(puff).Real(), shotId);
        EXPECT_GE(speed(puff).Real(), 0.05 - 1e-6);
        EXPECT_LE(speed(puff).Real(), 0.1 + 1e-6);
        // -angle give or take 8 degrees, with angle 0.
        const double d = direction(puff).Real();
        EXPECT_TRUE(d <= 8 + 1e-6 || d >= 352 - 1e-6) << d;
    }
}

TEST_F(BakmanShot, TheSmokeDriftsBackAgainstTheShotsAngle) {
    Solid(32, 184, 7, 3);
    PlaceShot(100, 200, 90);
    ASSERT_TRUE(StartAt());
    h.Step(64);
    // Per puff: speed, then the two turns.
    h.QueueRandom({0.05, 6, 2, 0, 0, 8});
    h.Step();
    const std::vector<CInstance*> smoke = Of(oSmokeCloud2);
    ASSERT_EQ(smoke.size(), 2u);
    EXPECT_NEAR(speed(smoke[0]).Real(), 0.1, 1e-6);
    EXPECT_NEAR(direction(smoke[0]).Real(), 360 + 6 - 90 - 2, 1e-6);
    EXPECT_NEAR(speed(smoke[1]).Real(), 0.05, 1e-6);
    EXPECT_NEAR(direction(smoke[1]).Real(), 360 - 90 - 8, 1e-6);
}

TEST_F(BakmanShot, ABurstOutOfViewThudsWithoutShaking) {
    Solid(480, 96, 3, 10);
    PlaceShot(500, 200, 0); // the view shows x 0 .. 320
    ASSERT_TRUE(StartAt());
    h.Step(65);
    EXPECT_EQ(Count(oPinaBakAttack), 0u);
    EXPECT_EQ(Played(sndProjectileWall), 1u);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 0);
}

TEST_F(BakmanShot, AShotThatLeftTheWallFliesOnToTheNextSolidOrOutOfTheRoom) {
    Solid(96, 192);     // the wall it starts in
    Solid(96, 40);      // the next solid up, met after the launch
    PlaceShot(104, 200, 0);
    PlaceShot(300, 200, 0); // nothing above it
    ASSERT_TRUE(StartAt());
    const std::vector<CInstance*> shots = Of(oPinaBakAttack);
    const double second = id(shots[1]).Real();
    StepUntil([&] { return Count(oPinaBakAttack) < 2; }, 120);
    ASSERT_EQ(Count(oPinaBakAttack), 1u);
    EXPECT_EQ(Played(sndProjectileWall), 1u);
    EXPECT_DOUBLE_EQ(id(Of(oPinaBakAttack)[0]).Real(), second);
    // The other leaves the room at the top: gone once 8 pixels beyond it.
    StepUntil([&] { return Count(oPinaBakAttack) == 0; }, 60);
    EXPECT_EQ(Count(oPinaBakAttack), 0u);
    EXPECT_EQ(Played(sndProjectileWall), 1u);
}

} // namespace
