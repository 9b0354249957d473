// Pendulums: set-up on the nearest anchor, adding force vectors to the runner's motion, one
// swing step with gravity, friction, the chain's pull and its length (the worked frames of
// the test pendulum), friction that stops the bob, a massless bob, a bob without anchor,
// and the chain drawn as a line.
#include "kit/KitGameFixture.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), speed("speed"), direction("direction");
const Var o("o"), g("g"), fr("fr"), m("m"), l("l");

class Pendulum : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        anchorObject = AddObject("oTestAnchor", nullptr);
        bobObject = AddObject(
            "oTestBob",
            [this](CInstance* self, CInstance* other) {
                Call(vtl_Script_CreatePendulum, self, other, anchorObject, gravity, friction, mass);
            },
            [this](CInstance* self, CInstance* other) {
                if (swinging) Call(vtl_Script_MovePendulum, self, other);
            });
        // Draws what a test asks for in its draw event and keeps the draw calls.
        const int32_t painter = AddObject("oTestPainter", nullptr);
        game.objects[static_cast<size_t>(painter)].events.push_back(
            {8, 0, h.AddCode(game, "oTestPainter_Draw", [this](CInstance* self, CInstance*) {
                 if (!paint) return;
                 GraphicsFlush();
                 const size_t first = Graphics_GetDevice()->Draws()->size();
                 paint(self);
                 GraphicsFlush();
                 const auto& draws = *Graphics_GetDevice()->Draws();
                 painted.assign(draws.begin() + static_cast<long>(first), draws.end());
             })});
        Place(painter, 0, 0);
    }

    // Boots with anchors at the given places and then the bob at (bx, by).
    void BootPendulum(std::vector<std::pair<int32_t, int32_t>> anchors, int32_t bx, int32_t by) {
        for (auto [ax, ay] : anchors)
            Place(anchorObject, ax, ay);
        Place(bobObject, bx, by);
        ASSERT_TRUE(Boot());
        auto found = h.Instances(bobObject);
        ASSERT_EQ(found.size(), 1u);
        bob = found.front();
    }

    // The draw calls `body` makes in a draw event of the next frame.
    std::vector<gfx::RecordedDraw> DrawsOf(std::function<void(CInstance*)> body) {
        paint = std::move(body);
        painted.clear();
        h.Step();
        paint = nullptr;
        return painted;
    }

    std::function<void(CInstance*)> paint;
    std::vector<gfx::RecordedDraw> painted;
    int32_t anchorObject = -1, bobObject = -1;
    double gravity = 0.5, friction = 0.02, mass = 0.2; // the test objects' pendulum
    bool swinging = false;
    CInstance* bob = nullptr;
};

} // namespace

TEST_F(Pendulum, SetUpHangsTheBobOnTheNearestAnchor) {
    BootPendulum({{10, 10}, {100, 100}, {300, 40}}, 100, 160);
    auto anchors = h.Instances(anchorObject);
    ASSERT_EQ(anchors.size(), 3u);
    EXPECT_EQ(o(bob).Real(), id(anchors[1]).Real());
    EXPECT_EQ(l(bob).Real(), 60);
    EXPECT_EQ(g(bob).Real(), 0.5);
    EXPECT_EQ(fr(bob).Real(), 0.02);
    EXPECT_EQ(m(bob).Real(), 0.2);
}

TEST_F(Pendulum, ForcesAddAsVectorsToTheMotion) {
    BootPendulum({{100, 100}}, 100, 150);
    Call(vtl_Script_ApplyForce, bob, bob, 3, 0);
    EXPECT_NEAR(speed(bob).Real(), 3, 1e-9);
    EXPECT_NEAR(direction(bob).Real(), 0, 1e-9);
    Call(vtl_Script_ApplyForce, bob, bob, 4, 90);
    EXPECT_NEAR(speed(bob).Real(), 5, 1e-9);
    EXPECT_NEAR(direction(bob).Real(), 53.1301, 1e-3);
    Call(vtl_Script_ApplyForce, bob, bob, 5, 53.1301 + 180);
    EXPECT_NEAR(speed(bob).Real(), 0, 1e-3) << "an opposite force stops it";
}

TEST_F(Pendulum, TheTestPendulumFallsFromRestThenTheChainHoldsIt) {
    BootPendulum({{100, 100}}, 100, 150);
    swinging = true;
    h.Step();
    // Gravity 2.5, friction leaves 2.25, no stretch yet: the motion moves the bob 2.25.
    EXPECT_NEAR(speed(bob).Real(), 2.25, 1e-9);
    EXPECT_NEAR(direction(bob).Real(), 270, 1e-9);
    EXPECT_NEAR(y(bob).Real(), 152.25, 1e-9);
    EXPECT_NEAR(x(bob).Real(), 100, 1e-9);
    h.Step();
    // 4.275 down after gravity and friction, the chain pulls 2.25 back: 2.025 down; the bob
    // is set back to the chain's length (150) before the motion moves it. (Positions are
    // single precision: 152.025 is kept as 152.02499389...)
    EXPECT_NEAR(speed(bob).Real(), 2.025, 1e-5);
    EXPECT_NEAR(direction(bob).Real(), 270, 1e-9);
    EXPECT_NEAR(y(bob).Real(), 152.025, 1e-5);
    EXPECT_NEAR(x(bob).Real(), 100, 1e-9);
}

TEST_F(Pendulum, FrictionAtOrAboveTheMassStopsTheBobEveryStep) {
    BootPendulum({{100, 100}}, 130, 140); // off to the side: gravity alone would swing it
    swinging = true;
    struct Case {
        double friction, mass;
    };
    for (const Case c : {Case{0.2, 0.2}, Case{0.5, 0.2}, Case{0.4, 0.1}}) {
        SCOPED_TRACE("friction " + std::to_string(c.friction) + " mass " + std::to_string(c.mass));
        fr(bob) = c.friction;
        m(bob) = c.mass;
        x(bob) = 130;
        y(bob) = 140;
        speed(bob) = 0;
        h.Step(3);
        EXPECT_EQ(speed(bob).Real(), 0);
        EXPECT_NEAR(x(bob).Real(), 130, 1e-9);
        EXPECT_NEAR(y(bob).Real(), 140, 1e-9);
    }
}

TEST_F(Pendulum, WithoutMassOnlyTheChainActs) {
    mass = 0;
    BootPendulum({{100, 100}}, 100, 150);
    swinging = true;
    h.Step(2);
    EXPECT_EQ(speed(bob).Real(), 0) << "no gravity";
    EXPECT_NEAR(y(bob).Real(), 150, 1e-9);
    // Moving sideways at the chain's length: no friction slows it, the chain pulls it back
    // in by the stretch and sets it back to length before the motion.
    speed(bob) = 3;
    direction(bob) = 0;
    h.Step();
    const double dx = x(bob).Real() - 100;
    EXPECT_NEAR(speed(bob).Real(), 3, 1e-9) << "the chain was not stretched yet";
    EXPECT_NEAR(dx, 3, 1e-9);
    h.Step();
    const double reach = std::hypot(x(bob).Real() - 100, y(bob).Real() - 100);
    EXPECT_LT(speed(bob).Real(), 3.0);
    EXPECT_GT(reach, 49.0);
    EXPECT_LT(reach, 51.0);
}

TEST_F(Pendulum, TheChainIsALineFromTheAnchorToTheBob) {
    BootPendulum({{100, 100}}, 120, 150);
    const auto chain = DrawsOf([&](CInstance*) { Call(vtl_Script_DrawPendulum, bob, bob); });
    const auto line = DrawsOf([&](CInstance* self) { draw_line(self, self, 100, 100, 120, 150); });
    ASSERT_EQ(chain.size(), 1u);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(chain[0].type, gfx::Primitive::LineList);
    EXPECT_EQ(chain[0].primitives, 1u);
    EXPECT_EQ(chain[0].vertices, line[0].vertices);
}

TEST_F(Pendulum, ABobWithoutAnchorFallsFreelyAndDrawsNoChain) {
    BootPendulum({}, 100, 150);
    EXPECT_FALSE(instance_exists(bob, bob, o(bob)));
    swinging = true;
    h.Step();
    EXPECT_NEAR(speed(bob).Real(), 2.25, 1e-9);
    EXPECT_NEAR(y(bob).Real(), 152.25, 1e-9);
    EXPECT_TRUE(DrawsOf([&](CInstance*) { Call(vtl_Script_DrawPendulum, bob, bob); }).empty());
    EXPECT_EQ(h.DebugText().find("Unable to find"), std::string::npos) << h.DebugText();
}
