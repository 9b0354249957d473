// The stone pieces chipped off the statue: their random throw, the turn that stops when they
// land, the fade, that they harm no one and pay nothing, and the shake of their draw.
#include "DrawRecorder.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

// Makes stone pieces in a small running room and checks them step by step. Each test lays a floor,
// puts the player either far away or right under the pieces, starts the game and creates the
// pieces with the player instance as maker. Where the throw must be known, the random draws are
// queued before `instance_create`, because the creation uses them up. The first two tests look a
// piece up by its id after stepping, since a step may have removed it.
const Var grounded("grounded"), image_alpha("image_alpha"), image_angle("image_angle"),
    image_xscale("image_xscale"), image_blend("image_blend"), depth("depth"),
    poison_maxresist("poison_maxresist"), shake_max("shake_max");

using StatuePieces = FoeRoomGame;

// Frame 3 (shown as the first), drawn on top, thrown left at 0.5 and up at 2.
const std::vector<double> kThrow = {2.5, 1.5, 0.25, 0.75, 0};

TEST_F(StatuePieces, APieceTurnsOnlyInTheAirLiesStillOnceLandedAndGoesInItsFiftyFirstStep) {
    Solid(0, 200, 40, 1);
    Place(oPlayer, 600, 200);
    ASSERT_TRUE(StartAt());
    CInstance* maker = players.at(0);
    h.QueueRandom(kThrow);
    const Value made = instance_create(maker, maker, 300, 180, oStatuePieceProp);
    CInstance* piece = h.Find(made.Int());
    ASSERT_NE(piece, nullptr);
    EXPECT_DOUBLE_EQ(type(piece).Real(), 3);
    EXPECT_DOUBLE_EQ(depth(piece).Real(), -1);
    EXPECT_DOUBLE_EQ(x_vel(piece).Real(), -0.5);
    EXPECT_DOUBLE_EQ(y_vel(piece).Real(), -2);
    EXPECT_DOUBLE_EQ(image_alpha(piece).Real(), 1);

    // Kept in single precision and rounded after each subtraction, so that the exact comparison
    // below follows the same rounding as the piece. Fifty steps of 0.02 use up the starting 1,
    // which is why the piece is gone in step 51.
    float alpha = 1;
    int32_t landedIn = 0, removedIn = 0, airborne = 0;
    for (int32_t s = 1; s <= 60; ++s) {
        // Read before the step: the step that lands the piece still begins in the air and still
        // turns it by 5.
        const bool inAir = grounded(piece).Real() == 0;
        const double angleBefore = image_angle(piece).Real(), xBefore = x(piece).Real(),
                     yBefore = y(piece).Real();
        h.Step();
        alpha = static_cast<float>(static_cast<double>(alpha) - 0.02);
        piece = h.Find(made.Int());
        if (piece == nullptr) {
            removedIn = s;
            break;
        }
        SCOPED_TRACE("step " + std::to_string(s));
        EXPECT_DOUBLE_EQ(image_index(piece).Real(), 3);
        EXPECT_DOUBLE_EQ(image_alpha(piece).Real(), alpha);
        if (inAir) {
            ++airborne;
            EXPECT_DOUBLE_EQ(image_angle(piece).Real(), angleBefore + 5);
        } else {
            // Grounded: its speeds are cleared before it moves.
            EXPECT_DOUBLE_EQ(image_angle(piece).Real(), angleBefore);
            EXPECT_DOUBLE_EQ(x(piece).Real(), xBefore);
            EXPECT_DOUBLE_EQ(y(piece).Real(), yBefore);
        }
        // Zero means not landed yet, so only the first landing is stored.
        if (landedIn == 0 && grounded(piece).Real() == 1) landedIn = s;
    }
    EXPECT_EQ(removedIn, 51);
    EXPECT_GT(landedIn, 10);
    EXPECT_LT(landedIn, 40);
    // Landing in step 20, say, means that steps 1 to 20 began in the air, 20 turns in all. A piece
    // that left the floor again would make the count larger.
    EXPECT_EQ(airborne, landedIn);
}

TEST_F(StatuePieces, APieceHarmsNoOneTakesNoDamageAndPaysNothing) {
    Solid(0, 200, 40, 1);
    Place(oPlayer, 300, 200);
    ASSERT_TRUE(StartAt());
    WatchScript("playerHit", vtl_Script_playerHit);
    CInstance* maker = players.at(0);
    // Read before the pieces exist, so the comparison at the end shows that none of them counted.
    const double kills = event[73].Real();
    // Five pieces right on the player.
    std::vector<int32_t> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(instance_create(maker, maker, 300, 190, oStatuePieceProp).Int());
    // The creation values are checked before the first step, while nothing has touched the pieces.
    for (int32_t id : made) {
        CInstance* piece = h.Find(id);
        ASSERT_NE(piece, nullptr);
        EXPECT_DOUBLE_EQ(hp(piece).Real(), 2);
        EXPECT_DOUBLE_EQ(dmg(piece).Real(), 0);
        EXPECT_DOUBLE_EQ(can_recv_dmg(piece).Real(), 0);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(piece).Real(), 1);
        EXPECT_DOUBLE_EQ(money_min(piece).Real(), 0);
        EXPECT_DOUBLE_EQ(money_max(piece).Real(), 0);
        EXPECT_DOUBLE_EQ(knockback_x(piece).Real(), 0);
        EXPECT_DOUBLE_EQ(knockback_y(piece).Real(), 1.125);
        EXPECT_DOUBLE_EQ(poison_maxresist(piece).Real(), 10000000);
        EXPECT_DOUBLE_EQ(shake_max(piece).Real(), 4);
    }
    h.Step();
    // The enemy parent's touch of the player ran, and did nothing.
    EXPECT_FALSE(CallsOf("playerHit").empty());
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), playerHp);
    // A strike takes nothing off; run out of hit points a piece still does not die here.
    CInstance* first = h.Find(made[0]);
    ASSERT_NE(first, nullptr);
    Strike(first, 3);
    EXPECT_DOUBLE_EQ(hp(first).Real(), 2);
    // The strike left the hit points at 2, so they are set to 0 by hand to reach this case.
    hp(first) = 0;
    // Only four steps have run by then, far short of the 50 of the fade, so a missing piece could
    // not be blamed on its age.
    h.Step(3);
    EXPECT_NE(h.Find(made[0]), nullptr);
    EXPECT_EQ(Count(oMoney), 0u);
    EXPECT_DOUBLE_EQ(event[73].Real(), kills);
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), playerHp);
    EXPECT_EQ(Count(oStatuePieceProp), 5u);
}

// The freeze left after the step, capped at 4, is the range of the shake, and half of it is taken
// off to centre it. A freeze of 9 drops to 8 and is capped to 4: the draws 0.5 and 3.5 give 0 - 2
// = -2 and 3 - 2 = 1. A freeze of 3 drops to 2: 0 and 1.99 give -1 and 0.
TEST_F(StatuePieces, ItsDrawShakesByUpToFourPixelsOnlyWhileFrozen) {
    Solid(0, 200, 40, 1);
    Place(oPlayer, 600, 200);
    ASSERT_TRUE(StartAt());
    RecordDraws();
    CInstance* maker = players.at(0);
    h.QueueRandom(kThrow);
    const Value made = instance_create(maker, maker, 300, 180, oStatuePieceProp);
    CInstance* piece = h.Find(made.Int());
    ASSERT_NE(piece, nullptr);
    image_blend(piece) = 255;
    // Returns the arguments of the piece's latest sprite draw, or an empty list when it drew
    // nothing, which the size check below catches.
    auto lastDraw = [&] {
        std::vector<double> args;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == made.Real()) args = call.args;
        return args;
    };
    struct Case {
        const char* what;
        double freeze;             // set before the step, which lowers it by 1
        std::vector<double> draws; // the shake's two draws (x first)
        double dx, dy;
    };
    const Case cases[] = {
        {"not frozen", 0, {}, 0, 0},
        {"frozen long: the shake is at most 4", 9, {0.5, 3.5}, -2, 1},
        {"frozen briefly: the shake is the freeze left", 3, {0, 1.99}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeze(piece) = c.freeze;
        // The unfrozen case queues nothing, as a draw left unused would be taken by the next case.
        if (!c.draws.empty()) h.QueueRandom(c.draws);
        h.Step();
        const std::vector<double> args = lastDraw();
        ASSERT_EQ(args.size(), 9u);
        // The position is read after the step, so the piece's own movement is already in it and
        // only the shake is left as the difference.
        EXPECT_EQ(args,
                  (std::vector<double>{sStatuePieces, 3, x(piece).Real() + c.dx,
                                       y(piece).Real() + c.dy, image_xscale(piece).Real(), 1,
                                       image_angle(piece).Real(), 255, image_alpha(piece).Real()}));
    }
}

} // namespace
