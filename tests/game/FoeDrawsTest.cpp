// How the bakmen, the Frore enemy and the three shots draw themselves: how many times, in
// which blend mode, with which scale, angle and alpha.
#include "DrawRecorder.h"
#include "FoeRoomGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

// Rooms are laid out before StartAt boots them, and RecordDraws is called right before the frame
// of interest. Each test then picks out the sprite calls whose self is the instance's id and reads
// their arguments by position: 0 the sprite, 4 the horizontal scale, 6 the angle, 8 the alpha.
const Var hspeed("hspeed"), angle("angle"), sys_debug("sys_debug"), image_alpha("image_alpha");

using FoeDraws = FoeRoomGame;

TEST_F(FoeDraws, EachDrawsItsBodyInItsOwnWay) {
    // Stripped of events, so whatever the enemies make of these only marks a place and does not
    // act in the room.
    Inert({oBakBomb, chargefx1, chargefxring});
    Solid(0, 216, 40, 1);
    Place(oPlayer, 20, 200);
    Place(oBakman, 100, 200);                 // faces the player on the left
    Solid(200, 216);
    Place(oPinaBakman, 200, 200);             // in the floor, hidden for 60 steps
    Place(oFroreEnemy, 300, 100);
    Place(oIcicleAttack, 60, 20);
    // No enemy fired this shot, so its creation code supplies the speed and facing; the facing of
    // -1 shows up as the mirrored scale.
    PlaceWith(oSkeletonAttack2, 150, 40, [](CInstance* self, CInstance*) {
        hspeed(self) = -3.5;
        facing(self) = -1;
    });
    // The expected draw angle is 0 all the same: this shot's angle variable does not turn its
    // sprite.
    PlaceWith(oPinaBakAttack, 250, 150, [](CInstance* self, CInstance*) { angle(self) = 90; });
    ASSERT_TRUE(StartAt());
    RecordDraws();
    h.Step();
    struct Expect {
        int32_t object;
        size_t draws;
        int32_t blend;
        double xscale, angle, alpha;
    };
    // For the hidden oPinaBakman only the count of 0 is tested, as there is no call to compare the
    // other columns with.
    const Expect expected[] = {
        {oBakman, 1, 0, -1, 0, 1},
        {oPinaBakman, 0, 0, 1, 0, 1},
        {oFroreEnemy, 1, 0, 1, 0, 1},
        {oIcicleAttack, 1, 0, 1, 0, 1},
        {oSkeletonAttack2, 2, 1, -1, 0, 0.75},
        {oPinaBakAttack, 1, 1, 1, 0, 1},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.object);
        const double self = id(Of(e.object).at(0)).Real();
        std::vector<DrawCall> mine;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == self) mine.push_back(call);
        ASSERT_EQ(mine.size(), e.draws);
        for (const DrawCall& call : mine) {
            EXPECT_EQ(call.blend, e.blend);
            EXPECT_DOUBLE_EQ(call.args[4], e.xscale);
            EXPECT_DOUBLE_EQ(call.args[6], e.angle);
            EXPECT_NEAR(call.args[8], e.alpha, 1e-6);
        }
    }
    // Every additive drawing hands back the normal blend.
    EXPECT_EQ(BlendInForce(), 0);
}

TEST_F(FoeDraws, TheTurretDrawsTurnedByItsAngleOnceOut) {
    Solid(216, 200); // on its right: it faces left (90)
    Place(oPinaBakman, 200, 200);
    ASSERT_TRUE(StartAt());
    // Stops one step short of the 60 it stays hidden, so the recorded frame is the first in which
    // it shows.
    h.Step(59);
    RecordDraws();
    h.Step();
    CInstance* t = Of(oPinaBakman).at(0);
    std::vector<DrawCall> mine;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == id(t).Real()) mine.push_back(call);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_DOUBLE_EQ(mine[0].args[0], sPinaBakman);
    EXPECT_DOUBLE_EQ(mine[0].args[6], 90);
    // Debugging, its mask is drawn over it too.
    sys_debug(global) = 1;
    RecordDraws();
    h.Step();
    size_t masks = 0;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == id(t).Real())
            masks += call.args[0] == sPinaBakmanMask ? 1 : 0;
    EXPECT_EQ(masks, 1u);
}

TEST_F(FoeDraws, AFadingIcicleDrawsWithItsAlpha) {
    Solid(0, 300, 40, 1);
    Place(oIcicleAttack, 100, 250);
    ASSERT_TRUE(StartAt());
    CInstance* ice = Of(oIcicleAttack).at(0);
    h.Step(20);
    // Set by hand, so the test does not depend on when the icicle starts to fade by itself.
    image_alpha(ice) = 0.4;
    RecordDraws();
    h.Step();
    bool seen = false;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == id(ice).Real()) {
            EXPECT_NEAR(call.args[8], 0.4, 1e-6);
            seen = true;
        }
    // Without this the test would pass if the icicle were not drawn at all.
    EXPECT_TRUE(seen);
}

} // namespace
