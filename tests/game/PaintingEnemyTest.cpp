// The haunted painting: woken by a near player or a hit, it rattles harmlessly for 59 steps,
// flares and comes loose at 60, then turns over (its back showing while its x scale is
// negative) and hovers after the player; while hurt it is still.
#include "DrawRecorder.h"
#include "HoverFoeGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var type("type");

class PaintingEnemy : public HoverFoeGame {
  protected:
    CInstance* Painting() { return Of(oPaintingEnemy).at(0); }
};

TEST_F(PaintingEnemy, ItHangsHarmlessWithItsOwnValuesAndOneOfFourPictures) {
    Place(oPaintingEnemy, 200, 120);
    h.QueueRandom({3.2}); // its create's first draw: the picture
    ASSERT_TRUE(StartAt());
    CInstance* p = Painting();
    EXPECT_DOUBLE_EQ(type(p).Real(), 4);
    EXPECT_DOUBLE_EQ(hp(p).Real(), 4);
    EXPECT_DOUBLE_EQ(dmg(p).Real(), 0);
    EXPECT_DOUBLE_EQ(money_min(p).Real(), 3);
    EXPECT_DOUBLE_EQ(money_max(p).Real(), 9);
    EXPECT_DOUBLE_EQ(steps_hurt(p).Real(), 60);
    EXPECT_DOUBLE_EQ(steps_freeze(p).Real(), 15);
    EXPECT_DOUBLE_EQ(knockback_x(p).Real(), 0);
    EXPECT_DOUBLE_EQ(shake_max(p).Real(), 2);
    EXPECT_DOUBLE_EQ(player_collide(p).Real(), 1);
    EXPECT_DOUBLE_EQ(alert(p).Real(), 0);
    EXPECT_GT(rdm(p).Real(), -8);
    EXPECT_LT(rdm(p).Real(), 8);
    // Without a player it hangs still.
    h.Step(100);
    EXPECT_DOUBLE_EQ(alert(p).Real(), 0);
    EXPECT_DOUBLE_EQ(step(p).Real(), 0);
    EXPECT_DOUBLE_EQ(x(p).Real(), 200);
    EXPECT_DOUBLE_EQ(y(p).Real(), 120);
}

TEST_F(PaintingEnemy, APlayerCloserThan70PixelsWakesIt) {
    struct Case {
        double dx, dy;
        bool wakes;
    };
    const Case cases[] = {
        {69, 0, true}, {71, 0, false}, {0, -69, true}, {-50, 50, false}, {-49, 49, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        SCOPED_TRACE(c.dy);
        Again();
        Place(oPaintingEnemy, 200, 120);
        Place(oPlayer, static_cast<int32_t>(200 + c.dx), static_cast<int32_t>(120 + c.dy));
        ASSERT_TRUE(StartAt());
        h.Step();
        EXPECT_DOUBLE_EQ(alert(Painting()).Real(), c.wakes ? 1 : 0);
        EXPECT_DOUBLE_EQ(step(Painting()).Real(), c.wakes ? 1 : 0);
    }
}

// Rattling: shaking in place with the rattle sound on steps 1, 6 .. 56 and no contact damage;
// at 60 the flare, 10 damage and depth -1.
TEST_F(PaintingEnemy, ItRattlesFor59StepsThenFlaresAndComesLoose) {
    Place(oPaintingEnemy, 200, 120);
    Place(oPlayer, 240, 140);
    ASSERT_TRUE(StartAt());
    CInstance* p = Painting();
    player_dmg(p) = 0;
    std::vector<int> rattles;
    for (int frame = 1; frame <= 59; ++frame) {
        const size_t before = Played(sndBoxshake);
        h.Step();
        SCOPED_TRACE(frame);
        if (Played(sndBoxshake) > before) rattles.push_back(frame);
        EXPECT_DOUBLE_EQ(step(p).Real(), frame);
        EXPECT_DOUBLE_EQ(freeze(p).Real(), 30);
        EXPECT_DOUBLE_EQ(dmg(p).Real(), 0);
        EXPECT_DOUBLE_EQ(x(p).Real(), 200);
        EXPECT_DOUBLE_EQ(y(p).Real(), 120);
        EXPECT_DOUBLE_EQ(depth(p).Real(), 1);
        EXPECT_EQ(Count(purplechargefxring), 0u);
    }
    EXPECT_EQ(rattles, (std::vector<int>{1, 6, 11, 16, 21, 26, 31, 36, 41, 46, 51, 56}));
    h.Step();
    EXPECT_EQ(Played(sndBoxshake), 12u);
    ASSERT_EQ(Count(purplechargefxring), 1u);
    ASSERT_EQ(Count(oFxRedCircle), 1u);
    for (int32_t flare : {purplechargefxring, oFxRedCircle}) {
        EXPECT_DOUBLE_EQ(x(Of(flare).at(0)).Real(), 192);
        EXPECT_DOUBLE_EQ(y(Of(flare).at(0)).Real(), 112);
    }
    EXPECT_DOUBLE_EQ(dmg(p).Real(), 10);
    EXPECT_DOUBLE_EQ(depth(p).Real(), -1);
    // It starts to move on the next step and never flares again.
    h.Step();
    EXPECT_NE(x(p).Real(), 200);
    h.Step(200);
    EXPECT_EQ(Count(purplechargefxring), 1u);
    EXPECT_EQ(Played(sndBoxshake), 12u);
    EXPECT_DOUBLE_EQ(dmg(p).Real(), 10);
}

// Touching it while it rattles costs the player nothing; once loose it hurts by 10.
TEST_F(PaintingEnemy, OnlyALoosePaintingHurtsTheTouchingPlayer) {
    Place(oPaintingEnemy, 200, 120);
    Place(oPlayer, 200, 130); // under the canvas
    ASSERT_TRUE(StartAt());
    PlayerOpen();
    const double full = player_hp(global).Real();
    h.Step(59);
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), full);
    h.Step(3);
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), full - 10);
}

// Struck while hanging, it wakes on its next step but counts only once the hurt is over.
TEST_F(PaintingEnemy, AHitWakesItAndTheCountWaitsForTheHurtToEnd) {
    Place(oPaintingEnemy, 200, 120);
    ASSERT_TRUE(StartAt());
    CInstance* p = Painting();
    Strike(p);
    ASSERT_GT(hurt(p).Real(), 0);
    h.Step();
    EXPECT_DOUBLE_EQ(alert(p).Real(), 1);
    int frames = 1;
    while (hurt(p).Real() > 0 && frames < 200) {
        EXPECT_DOUBLE_EQ(step(p).Real(), 0);
        h.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 15 + 60);
    EXPECT_DOUBLE_EQ(step(p).Real(), 1);
    EXPECT_EQ(Played(sndBoxshake), 1u);
}

// The back sprite shows exactly while the x scale (sin of the steps loose over 25) is
// negative, and both sides come round.
TEST_F(PaintingEnemy, ItShowsItsBackExactlyWhileItsXScaleIsNegative) {
    Place(oPaintingEnemy, 200, 120);
    Place(oPlayer, 230, 130);
    ASSERT_TRUE(StartAt());
    CInstance* p = Painting();
    player_dmg(p) = 0;
    h.Step(60);
    int back = 0, front = 0;
    for (int loose = 1; loose <= 320; ++loose) {
        h.Step();
        SCOPED_TRACE(loose);
        const double scale = image_xscale(p).Real();
        EXPECT_NEAR(scale, std::sin(loose / 25.0), 1e-6);
        EXPECT_DOUBLE_EQ(step2(p).Real(), loose);
        const bool showsBack = sprite_index(p).Real() == sPaintingEnemy2;
        EXPECT_EQ(showsBack, scale < 0);
        if (!showsBack) {
            EXPECT_DOUBLE_EQ(sprite_index(p).Real(), sPaintingEnemy1);
        }
        (showsBack ? back : front) += 1;
    }
    EXPECT_GT(back, 100);
    EXPECT_GT(front, 100);
}

// While hurt nothing of its own runs: no count, no turn, no move; it resumes afterwards.
TEST_F(PaintingEnemy, WhileHurtItNeitherCountsTurnsNorMoves) {
    Place(oPaintingEnemy, 200, 120);
    Place(oPlayer, 230, 130);
    ASSERT_TRUE(StartAt());
    CInstance* p = Painting();
    player_dmg(p) = 0;
    h.Step(100);
    Strike(p);
    const At held = Now(p);
    const double count = step(p).Real(), turn = step2(p).Real(), scale = image_xscale(p).Real();
    ASSERT_NE(held.speedx, 0);
    // Frozen for 15 steps, then hurt for 60: the 75th step is its own again.
    for (int frame = 1; frame < 15 + 60; ++frame) {
        h.Step();
        SCOPED_TRACE(frame);
        EXPECT_DOUBLE_EQ(step(p).Real(), count);
        EXPECT_DOUBLE_EQ(step2(p).Real(), turn);
        EXPECT_DOUBLE_EQ(image_xscale(p).Real(), scale);
        EXPECT_DOUBLE_EQ(x(p).Real(), held.x);
        EXPECT_DOUBLE_EQ(y(p).Real(), held.y);
        EXPECT_DOUBLE_EQ(speedx(p).Real(), held.speedx);
    }
    h.Step();
    EXPECT_DOUBLE_EQ(hurt(p).Real(), 0);
    EXPECT_DOUBLE_EQ(step(p).Real(), count + 1);
    EXPECT_DOUBLE_EQ(step2(p).Real(), turn + 1);
    EXPECT_NE(x(p).Real(), held.x);
}

// With the player gone a loose painting turns on but stays put, keeping its speeds; they
// apply again as soon as a player is back.
TEST_F(PaintingEnemy, WithoutAPlayerALoosePaintingTurnsButDoesNotMove) {
    Place(oPaintingEnemy, 200, 120);
    Place(oPlayer, 230, 130);
    ASSERT_TRUE(StartAt());
    CInstance* p = Painting();
    player_dmg(p) = 0;
    h.Step(90);
    CInstance* player = Player();
    instance_destroy(player, player);
    h.Step();
    ASSERT_EQ(Count(oPlayer), 0u);
    const At held = Now(p);
    const double turn = step2(p).Real();
    h.Step(20);
    EXPECT_DOUBLE_EQ(step2(p).Real(), turn + 20);
    EXPECT_DOUBLE_EQ(x(p).Real(), held.x);
    EXPECT_DOUBLE_EQ(y(p).Real(), held.y);
    EXPECT_DOUBLE_EQ(speedx(p).Real(), held.speedx);
    EXPECT_DOUBLE_EQ(speedy(p).Real(), held.speedy);
}

// The front shows the picture `type` (4 wraps to frame 0 in the runner), the back frame 0;
// a faint sheen (frame 1 of the back sprite, alpha 0.2) goes over either.
TEST_F(PaintingEnemy, ItDrawsItsPictureOrItsBackUnderAFaintSheen) {
    Place(oPaintingEnemy, 200, 120);
    Place(oPlayer, 230, 130);
    h.QueueRandom({2.5}); // picture 3
    ASSERT_TRUE(StartAt());
    CInstance* p = Painting();
    player_dmg(p) = 0;
    auto drawn = [&] {
        std::vector<std::vector<double>> mine;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(p).Real())
                mine.push_back(call.args);
        return mine;
    };
    h.Step(100); // loose, still showing its front
    ASSERT_GT(image_xscale(p).Real(), 0);
    RecordDraws();
    h.Step();
    std::vector<std::vector<double>> calls = drawn();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_DOUBLE_EQ(calls[0][0], sPaintingEnemy1);
    EXPECT_DOUBLE_EQ(calls[0][1], 3);
    EXPECT_DOUBLE_EQ(calls[0][8], 1);
    EXPECT_DOUBLE_EQ(calls[1][0], sPaintingEnemy2);
    EXPECT_DOUBLE_EQ(calls[1][1], 1);
    EXPECT_NEAR(calls[1][8], 0.2, 1e-6);
    for (const std::vector<double>& call : calls)
        EXPECT_NEAR(call[4], image_xscale(p).Real(), 1e-9);
    // Turned round: the back's frame 0.
    while (!(image_xscale(p).Real() < 0))
        h.Step();
    RecordDraws();
    h.Step();
    calls = drawn();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_DOUBLE_EQ(calls[0][0], sPaintingEnemy2);
    EXPECT_DOUBLE_EQ(calls[0][1], 0);
    EXPECT_DOUBLE_EQ(calls[1][1], 1);
}

} // namespace
