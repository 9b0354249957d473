// The damage sponge: its hit points written above it in debug mode, what alerts it, its
// flinch, and the room bounds of its knock-back.
#include "BuiltinRecorder.h"
#include "DrawRecorder.h"
#include "FoeRoomGame.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var alert("alert"), step("step"), sys_debug("sys_debug"), room_width("room_width"),
    xstart("xstart");

// The floor's top; the sponge (a 16 x 16 mask under its origin) stands on it at y 200.
constexpr int32_t kFloor = 216, kStand = kFloor - 16;

class DamageSponge : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Solid(0, kFloor, 40, 1);
    }
    CInstance* Sponge() { return Of(oDamageSponge).at(0); }
    // The numbers the sponge's draw wrote this frame.
    std::vector<double> Numbers() {
        std::vector<double> found;
        for (const BuiltinCall& call : CallsTo("draw_text"))
            if (!std::isnan(call.args[2])) found.push_back(call.args[2]);
        return found;
    }
};

TEST_F(DamageSponge, InDebugModeItShowsItsHitPointsDroppingByEachHit) {
    Place(oDamageSponge, 300, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* s = Sponge();
    sys_debug(global) = 1;
    WatchBuiltins({"draw_text"});
    h.Step();
    EXPECT_EQ(Numbers(), (std::vector<double>{1000}));
    const std::vector<BuiltinCall> texts = CallsTo("draw_text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().args[0], x(s).Real());
    EXPECT_EQ(texts.back().args[1], y(s).Real() - 32);
    double expected = 1000;
    for (const double damage : {7.0, 12.0}) {
        Strike(s, damage);
        expected -= damage;
        BuiltinCalls().clear();
        h.Step();
        EXPECT_EQ(Numbers(), (std::vector<double>{expected}));
    }
    sys_debug(global) = 0;
    BuiltinCalls().clear();
    h.Step();
    EXPECT_TRUE(CallsTo("draw_text").empty());
}

// A hit alerts it, shows the hurt picture for good and shakes its drawing while frozen.
TEST_F(DamageSponge, AHitAlertsItAndItKeepsTheHurtPicture) {
    Place(oDamageSponge, 300, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* s = Sponge();
    h.Step(3);
    EXPECT_DOUBLE_EQ(alert(s).Real(), 0);
    EXPECT_DOUBLE_EQ(sprite_index(s).Real(), sMiniRuzozIdle);
    EXPECT_DOUBLE_EQ(step(s).Real(), 3);
    Strike(s);
    RecordDraws();
    h.Step();
    EXPECT_DOUBLE_EQ(alert(s).Real(), 1);
    EXPECT_DOUBLE_EQ(step(s).Real(), 0);
    EXPECT_DOUBLE_EQ(sprite_index(s).Real(), sMiniRuzozHurt);
    auto mine = [&] {
        std::vector<DrawCall> found;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(s).Real())
                found.push_back(call);
        DrawCalls().clear();
        return found;
    };
    // Frozen it trembles by up to half of min(shake_max, freeze) either way.
    const double m = freeze(s).Real();
    ASSERT_GT(m, 0);
    const std::vector<DrawCall> shaken = mine();
    ASSERT_EQ(shaken.size(), 1u);
    for (const double offset : {shaken[0].args[2] - x(s).Real(), shaken[0].args[3] - y(s).Real()}) {
        EXPECT_GE(offset, -std::floor(m / 2));
        EXPECT_LT(offset, m / 2);
    }
    EXPECT_DOUBLE_EQ(shaken[0].args[8], 1);
    h.Step(static_cast<int>(m));
    ASSERT_DOUBLE_EQ(freeze(s).Real(), 0);
    DrawCalls().clear();
    h.Step();
    const std::vector<DrawCall> still = mine();
    ASSERT_EQ(still.size(), 1u);
    EXPECT_DOUBLE_EQ(still[0].args[2], x(s).Real());
    EXPECT_DOUBLE_EQ(still[0].args[3], y(s).Real());
    h.Step(120);
    EXPECT_DOUBLE_EQ(sprite_index(s).Real(), sMiniRuzozHurt) << "nothing sets it back";
    EXPECT_DOUBLE_EQ(dmg(s).Real(), 0);
}

// Its sight is 280 pixels ahead and 16 high above its feet; behind it, nothing.
TEST_F(DamageSponge, ItSeesThePlayerOnlyAhead) {
    Place(oDamageSponge, 300, kStand);
    Place(oPlayer, 260, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* s = Sponge();
    h.Step(2);
    EXPECT_DOUBLE_EQ(alert(s).Real(), 0);
    x(players.at(0)) = 300 + 280;
    h.Step();
    EXPECT_DOUBLE_EQ(alert(s).Real(), 1);
}

TEST_F(DamageSponge, KnockedAgainstTheRoomsEdgesItStopsAt0AndRoomWidthLess8) {
    Place(oDamageSponge, 300, kStand);
    Place(oDamageSponge, 500, kStand);
    ASSERT_TRUE(StartAt());
    CInstance* left = Of(oDamageSponge).at(0);
    CInstance* right = Of(oDamageSponge).at(1);
    if (xstart(left).Real() != 300) std::swap(left, right);
    const double width = room_width(left).Real();
    x(left) = 2;
    x_vel(left) = -5;
    x(right) = width - 10;
    x_vel(right) = 5;
    h.Step();
    EXPECT_DOUBLE_EQ(x(left).Real(), 0);
    EXPECT_DOUBLE_EQ(x(right).Real(), width - 8);
}

} // namespace
