// The mimic: waking by distance or by a strike, the opening, the timing and shape of its
// volleys, the projectiles it takes along when destroyed, a landing's thud, and its stagger.
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var alert("alert"), step("step"), dir("dir"), parent("parent"), mask_index("mask_index"),
    xstart("xstart"), angle("angle"), sys_screen_shake("sys_screen_shake");
const Var a("a"), b("b"), c("c"), d("d"), e("e"), f("f"), g("g"), h_("h");

// The floor's top; a mimic (a 16 x 16 mask under its origin) stands on it at y 200.
constexpr int32_t kFloor = 216, kStand = kFloor - 16;

class MimicEnemy : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({chargefx1, chargefxring, oMimicAttack, oSmokeCloud});
        Solid(0, kFloor, 40, 1);
    }
    CInstance* MimicAt(double xs) {
        for (CInstance* m : Of(oMimicEnemy))
            if (xstart(m).Real() == xs) return m;
        return nullptr;
    }
    size_t ChargesAt(double at_x, double at_y) {
        size_t found = 0;
        for (int32_t fx : {chargefx1, chargefxring})
            for (CInstance* i : Of(fx))
                found += x(i).Real() == at_x && y(i).Real() == at_y ? 1 : 0;
        return found;
    }
    // The ids of the last volley, a to h.
    std::vector<double> Volley(CInstance* m) {
        std::vector<double> ids;
        for (const Var* v : {&a, &b, &c, &d, &e, &f, &g, &h_})
            ids.push_back((*v)(m).Real());
        return ids;
    }
};

TEST_F(MimicEnemy, ItWakesWithChargesWhenThePlayerIsWithin40OrItIsStruck) {
    Place(oMimicEnemy, 200, kStand);
    Place(oMimicEnemy, 500, kStand); // far from the player: only a strike wakes it
    Place(oPlayer, 240, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* near = MimicAt(200);
    CInstance* far = MimicAt(500);
    h.Step(3);
    EXPECT_DOUBLE_EQ(alert(near).Real(), 0) << "40 pixels away";
    EXPECT_DOUBLE_EQ(step(near).Real(), 0);
    EXPECT_EQ(Count(chargefx1), 0u);

    x(players.at(0)) = 239;
    Strike(far, 1);
    h.Step();
    for (CInstance* m : {near, far}) {
        EXPECT_DOUBLE_EQ(alert(m).Real(), 1);
        EXPECT_DOUBLE_EQ(step(m).Real(), 1) << "counts in the frame it wakes";
        EXPECT_EQ(ChargesAt(x(m).Real() - 8, kStand - 32), 2u);
    }
    // A strike wakes it but takes 999 quick hits to stagger it.
    EXPECT_DOUBLE_EQ(freeze(far).Real(), 0);
    EXPECT_DOUBLE_EQ(hurt(far).Real(), 0);
    EXPECT_DOUBLE_EQ(x_vel(far).Real(), 0);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 0) << "standing still: no landing";
}

// Woken in frame 1, it opens (sprite at step 5, sound at 7), charges at 50 and 60, fires at
// 110 (109 frames later) and every 394 frames after; the opening is never repeated.
TEST_F(MimicEnemy, ItOpensOnceAndFiresARingOfEightEvery394Frames) {
    Place(oMimicEnemy, 200, kStand);
    Place(oPlayer, 220, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* m = MimicAt(200);
    h.Step();
    ASSERT_DOUBLE_EQ(alert(m).Real(), 1);
    h.Step(4);
    EXPECT_DOUBLE_EQ(sprite_index(m).Real(), sMimicAppear);
    EXPECT_EQ(Played(sndMimicOpen), 0u);
    h.Step(2);
    EXPECT_EQ(Played(sndMimicOpen), 1u);
    h.Step(43); // frame 50
    EXPECT_DOUBLE_EQ(sprite_index(m).Real(), sMimicIdle) << "the opening has ended";
    EXPECT_DOUBLE_EQ(mask_index(m).Real(), sMimicMask2);
    EXPECT_EQ(ChargesAt(192, kStand - 48), 2u);
    h.Step(10);
    EXPECT_EQ(ChargesAt(192, kStand - 48), 4u);

    h.Step(49); // frame 109
    EXPECT_EQ(Count(oMimicAttack), 0u);
    h.Step();
    const std::vector<CInstance*> ring = Of(oMimicAttack);
    ASSERT_EQ(ring.size(), 8u);
    EXPECT_EQ(Played(sndMimicAttack), 1u);
    const std::vector<double> first = Volley(m);
    const double middle = std::floor((bbox_left(m).Real() + bbox_right(m).Real()) / 2);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        CInstance* shot = h.Find(static_cast<int32_t>(first[i]));
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot, ring[i]) << "made in the order of their directions";
        EXPECT_DOUBLE_EQ(dir(shot).Real(), 45.0 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(parent(shot).Real(), id(m).Real());
        EXPECT_DOUBLE_EQ(x(shot).Real(), middle);
        EXPECT_DOUBLE_EQ(y(shot).Real(), kStand - 48);
    }

    h.Step(393);
    EXPECT_EQ(Count(oMimicAttack), 8u);
    h.Step();
    EXPECT_EQ(Count(oMimicAttack), 16u);
    EXPECT_EQ(Played(sndMimicOpen), 1u);
    EXPECT_DOUBLE_EQ(sprite_index(m).Real(), sMimicIdle);

    // Destroyed, it takes the last volley only.
    const std::vector<double> last = Volley(m);
    instance_destroy(m, m);
    CInstance* any = players.at(0);
    EXPECT_EQ(instance_number(any, any, oMimicAttack).Int(), 8);
    for (double shot : first)
        EXPECT_TRUE(static_cast<bool>(instance_exists(any, any, shot)));
    for (double shot : last)
        EXPECT_FALSE(static_cast<bool>(instance_exists(any, any, shot)));
}

TEST_F(MimicEnemy, ALandingShakesTheScreenAndPuffsFiveSmokeClouds) {
    Place(oMimicEnemy, 200, kStand - 40); // in the air
    ASSERT_TRUE(StartAt());
    CInstance* m = MimicAt(200);
    const int landed = StepUntil([&] { return Count(oSmokeCloud) > 0; }, 120);
    ASSERT_GT(landed, 0);
    EXPECT_DOUBLE_EQ(y(m).Real(), kStand);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 15);
    EXPECT_DOUBLE_EQ(mask_index(m).Real(), sStatueEnemyMask);
    const std::vector<CInstance*> smoke = Of(oSmokeCloud);
    ASSERT_EQ(smoke.size(), 5u);
    for (CInstance* s : smoke) {
        EXPECT_DOUBLE_EQ(y(s).Real(), kStand);
        EXPECT_GT(x(s).Real(), 200 - 16);
        EXPECT_LT(x(s).Real(), 200 + 16);
    }
    h.Step(10);
    EXPECT_EQ(Count(oSmokeCloud), 5u) << "one thud per landing";
}

// A stagger holds the cycle at -100: the next volley comes 210 frames after its last frame.
TEST_F(MimicEnemy, AStaggerHoldsTheCycleBack) {
    Place(oMimicEnemy, 200, kStand);
    Place(oPlayer, 220, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* m = MimicAt(200);
    h.Step(60);
    angle(m) = 10;
    hurt(m) = 2;
    x_vel(m) = 1;
    h.Step();
    EXPECT_DOUBLE_EQ(step(m).Real(), -100);
    EXPECT_DOUBLE_EQ(angle(m).Real(), 0);
    EXPECT_DOUBLE_EQ(mask_index(m).Real(), sStatueEnemyMask);
    EXPECT_NEAR(x_vel(m).Real(), 1 - 0.015, 1e-6) << "hurt, it slows down";
    h.Step(); // hurt runs out in this frame's parent step
    ASSERT_DOUBLE_EQ(hurt(m).Real(), 0);
    x_vel(m) = 0;
    h.Step(208);
    EXPECT_EQ(Count(oMimicAttack), 0u);
    h.Step();
    EXPECT_EQ(Count(oMimicAttack), 8u);
}

} // namespace
