// Screen shake and the view test: which shakes start, and where the view's edges lie.
#include "kit/KitGameFixture.h"

#include <map>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), sys_screen_shake("sys_screen_shake"), sys_screen_shake_x("sys_screen_shake_x"),
    sys_screen_shake_y("sys_screen_shake_y"), screenshake_settings("screenshake_settings"),
    view_xview("view_xview"), view_yview("view_yview");

using Screen = KitGame;

TEST_F(Screen, AShakeStartsOnlyWhenAtLeastAsStrongAndShakingIsOn) {
    enum Kind { kBoth, kVertical };
    struct Case {
        double setting, shake, shake_x, shake_y;
        Kind kind;
        double amount;
        std::vector<double> expected; // shake, shake_x, shake_y afterwards
    };
    const Case cases[] = {
        {1, 20, 7, 3, kBoth, 10, {20, 7, 3}},          // weaker: the running shake goes on
        {1, 20, 7, 3, kBoth, 20, {20, 20, 20}},        // equal: restarts all three
        {1, 20, 7, 3, kBoth, 20.00000000001, {20.00000000001, 20.00000000001, 20.00000000001}},
        {1, 20, 7, 3, kBoth, 19.99999999999, {19.99999999999, 19.99999999999, 19.99999999999}},
        {1, 0, 0, 30, kBoth, 5, {5, 5, 5}},            // after a vertical shake
        {0, 0, 0, 0, kBoth, 50, {0, 0, 0}},            // shaking off
        {1, 20, 7, 3, kVertical, 3, {20, 7, 3}},       // equal to the vertical value
        {1, 20, 7, 3, kVertical, 2, {20, 7, 3}},
        {1, 20, 7, 3, kVertical, 9, {20, 7, 9}},       // only the vertical value
        {0, 20, 7, 3, kVertical, 50, {20, 7, 3}},
        {2, 0, 0, 0, kBoth, 5, {0, 0, 0}},             // only the setting 1 is on
    };
    std::vector<std::vector<double>> got;
    AddObject("oProbe", [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            screenshake_settings(global) = c.setting;
            sys_screen_shake(global) = c.shake;
            sys_screen_shake_x(global) = c.shake_x;
            sys_screen_shake_y(global) = c.shake_y;
            Call(c.kind == kBoth ? vtl_Script_shakeScreen : vtl_Script_shakeScreenVert, self, other, c.amount);
            got.push_back({sys_screen_shake(global).Real(), sys_screen_shake_x(global).Real(),
                           sys_screen_shake_y(global).Real()});
        }
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], cases[i].expected) << "case " << i;
}

TEST_F(Screen, IsOffScreenOnlyBeyondEveryEdgeOfTheView) {
    // The view's corner at (100, 50); the probe's box is the 16 x 32 frame with its origin at
    // (8, 32): bbox_left = x - 8, bbox_right = x + 7, bbox_top = y - 32, bbox_bottom = y - 1.
    struct Case {
        int32_t x, y;
        double expected;
    };
    const Case cases[] = {
        {93, 150, 0},  {92, 150, 1},   // right edge on the view's left edge, one further left
        {428, 150, 0}, {429, 150, 1},  // left edge on xview + 320, one further right
        {200, 51, 0},  {200, 50, 1},   // bottom on the view's top, one further up
        {200, 322, 0}, {200, 323, 1},  // top on yview + 240, one further down
        {92, 20, 1},   {260, 170, 0},
    };
    std::map<std::pair<double, double>, double> got;
    auto test = [&](CInstance* self, CInstance* other) {
        got[{x(self).Real(), y(self).Real()}] = Call(vtl_Script_isOffScreen, self, other).Real();
    };
    AddObject("oView", [&](CInstance* self, CInstance*) {
        view_xview(self)[0] = 100;
        view_yview(self)[0] = 50;
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    const int32_t probe = AddObject("oProbe", nullptr, test, AddSprite("sKitProbe", 16, 32, 8, 32));
    for (const Case& c : cases) Place(probe, c.x, c.y);
    // A box larger than the view that covers it whole.
    Place(AddObject("oWide", nullptr, test, AddSprite("sKitWide", 400, 300, 0, 0)), 90, 40);
    ASSERT_TRUE(Boot());
    h.Step();
    ASSERT_EQ(got.size(), std::size(cases) + 1);
    for (const Case& c : cases)
        EXPECT_EQ((got[{double(c.x), double(c.y)}]), c.expected) << "at " << c.x << ", " << c.y;
    EXPECT_EQ((got[{90.0, 40.0}]), 0);
}

} // namespace
