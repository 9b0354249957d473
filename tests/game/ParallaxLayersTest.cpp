// The parallax objects: where each draws its tiled layers for a view position (double
// precision products, floors, rounds half to even), the stretched fill row under the nearest
// layer, the forest's three light beams placed and drawn between its second and third
// layers, and the single-instance rule.
#include "BuiltinRecorder.h"
#include "EffectGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var view_xview("view_xview"), view_yview("view_yview");

// A drawn layer or fill: its background and place.
struct Placed {
    double background, x, y;
    bool operator==(const Placed&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << "{" << p.background << ", " << p.x << ", " << p.y << "}";
}

class ParallaxLayers : public EffectGame {
  protected:
    // A 640 x 480 room with view 0 at (vx, vy) and the given background slots.
    void SetRoom(double vx, double vy, const std::vector<int32_t>& slots) {
        ViewAt(static_cast<int32_t>(vx), static_cast<int32_t>(vy));
        for (int32_t slot : slots) {
            qfpack::RoomBackground background;
            background.index = slot;
            background.htiled = background.vtiled = true;
            room.backgrounds.push_back(background);
        }
    }
    // Boots with one instance of `object` made at the room's start, at (x, y), and records
    // the background and sprite draws.
    void StartWith(int32_t object, double at_x = 0, double at_y = 0) {
        MakeIn(Stage::Create, [=](CInstance* self, CInstance* other) {
            instance_create(self, other, at_x, at_y, object);
        });
        ASSERT_TRUE(Start());
        WatchBuiltins({"draw_background_tiled", "draw_background_part_ext", "draw_sprite_ext"});
    }
    // Moves view 0 before the next frame's drawing.
    void MoveView(double vx, double vy) {
        MakeIn(Stage::Step, [=](CInstance* self, CInstance*) {
            view_xview(self)[0] = vx;
            view_yview(self)[0] = vy;
        });
    }
    // Runs one frame and returns what it drew.
    std::vector<BuiltinCall> Frame() {
        BuiltinCalls().clear();
        h.Step();
        return BuiltinCalls();
    }
    static std::vector<Placed> Tiled(const std::vector<BuiltinCall>& calls) {
        std::vector<Placed> found;
        for (const BuiltinCall& c : calls)
            if (c.name == "draw_background_tiled")
                found.push_back({c.args[0], c.args[1], c.args[2]});
        return found;
    }
    static std::vector<BuiltinCall> Fills(const std::vector<BuiltinCall>& calls) {
        std::vector<BuiltinCall> found;
        for (const BuiltinCall& c : calls)
            if (c.name == "draw_background_part_ext") found.push_back(c);
        return found;
    }
    // The fill: row 238 of the background, the view's width, at the view's x, stretched over
    // the room's height, white and opaque.
    static void ExpectFill(const BuiltinCall& fill, double background, double vx, double y) {
        const std::vector<double> expected = {background, 0, 238, 320,      1, vx,
                                              y,          1, 480, 16777215, 1};
        EXPECT_EQ(fill.args, expected);
    }
};

TEST_F(ParallaxLayers, TheForestDrawsFourLayersAFillAndItsBeamsBetweenTheSecondAndThird) {
    SetRoom(100, 60, {background1, background4, background0, background5});
    StartWith(parallax_ob, 12, 34);
    ASSERT_EQ(Count(lightbeams_fx), 3u);
    const std::vector<BuiltinCall> calls = Frame();
    // The beams draw themselves first (depth 1001), where they were made, then again from
    // within the layers, where the layer object has just put them.
    std::vector<std::string> order;
    for (const BuiltinCall& c : calls)
        order.push_back(c.name.substr(5));
    const std::vector<std::string> expected = {
        "sprite_ext",       "sprite_ext",       "sprite_ext",         "background_tiled",
        "background_tiled", "sprite_ext",       "sprite_ext",         "sprite_ext",
        "background_tiled", "background_tiled", "background_part_ext"};
    ASSERT_EQ(order, expected);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].args[2], 12);
        EXPECT_EQ(calls[i].args[3], 34);
    }
    // Each beam at its place and with its width, in whatever order they are visited.
    std::vector<std::vector<double>> beams;
    for (int i = 5; i < 8; ++i)
        beams.push_back({calls[i].args[2], calls[i].args[3], calls[i].args[4]});
    std::sort(beams.begin(), beams.end());
    const std::vector<std::vector<double>> placed = {
        {83, 50, 1.5}, {288, 50, 0.5}, {308, 50, 0.125}};
    EXPECT_EQ(beams, placed);
    const std::vector<Placed> layers = {
        {background1, 90, 54}, {background4, 80, 48}, {background0, 70, 42}, {background5, 50, 30}};
    EXPECT_EQ(Tiled(calls), layers);
    ExpectFill(Fills(calls).at(0), background5, 100, 268);

    // 90 x 0.7 is 62.99999999999999 in double precision: the third layer sits at 62.
    MoveView(90, 0);
    const std::vector<Placed> moved = Tiled(Frame());
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved[0], (Placed{background1, 81, 0}));
    EXPECT_EQ(moved[2], (Placed{background0, 62, 0}));
    EXPECT_EQ(moved[3], (Placed{background5, 45, 0}));
}

// Each object with its slots, at view (100, 60) and then at a second place: the layers and
// the fill's background and y (NaN: no fill).
TEST_F(ParallaxLayers, EachObjectScrollsItsLayersByItsOwnFactorsAndRounding) {
    struct Case {
        const char* what;
        int32_t object;
        std::vector<int32_t> slots;
        double vx, vy;
        std::vector<Placed> layers;
        Placed fill;
    };
    const double none = std::nan("");
    const Case cases[] = {
        {"city at (100, 60)",
         parallax_ob2,
         {bgZovizCitySky, bgZovizCity1},
         100,
         60,
         {{bgZovizCitySky, 91, 55}, {bgZovizCity1, 83, 10}},
         {bgZovizCity1, 100, 248}},
        {"cells ignore the slots",
         parallax_ob3,
         {background1},
         100,
         60,
         {{bgSkulls, 91, 55}},
         {none, 0, 0}},
        {"garden at (100, 60)",
         parallax_ob4,
         {},
         100,
         60,
         {{bgZovizCitySky, 91, 55}, {bgPark, 83, 10}, {bgPark2, 77, 10}},
         {bgPark2, 100, 248}},
        // round(3 / 6) = round(0.5) goes to the even 0, round(9 / 6) = round(1.5) to 2.
        {"garden at view y 3",
         parallax_ob4,
         {},
         0,
         3,
         {{bgZovizCitySky, 0, 3}, {bgPark, 0, 0}, {bgPark2, 0, 0}},
         {bgPark2, 0, 238.5}},
        {"garden at view y 9",
         parallax_ob4,
         {},
         0,
         9,
         {{bgZovizCitySky, 0, 8}, {bgPark, 0, 2}, {bgPark2, 0, 1}},
         {bgPark2, 0, 239.5}},
        {"courtyard",
         parallax_ob5,
         {bgCourtyard1, bgCourtyard2},
         100,
         60,
         {{bgCourtyard1, 91, 55}, {bgCourtyard2, 83, 10}},
         {bgCourtyard2, 100, 248}},
        {"castle bridge: slot 1 empty",
         parallax_ob5,
         {bgBridge},
         100,
         60,
         {{bgBridge, 91, 55}},
         {none, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        SetRoom(c.vx, c.vy, c.slots);
        StartWith(c.object);
        const std::vector<BuiltinCall> calls = Frame();
        EXPECT_EQ(Tiled(calls), c.layers);
        const std::vector<BuiltinCall> fills = Fills(calls);
        if (std::isnan(c.fill.background)) {
            EXPECT_TRUE(fills.empty());
        } else {
            ASSERT_EQ(fills.size(), 1u);
            ExpectFill(fills[0], c.fill.background, c.fill.x, c.fill.y);
        }
    }
}

// A second forest object goes, but its create has made three more beams: the survivor moves
// only its own and draws all six between its layers, the extra ones where they were made.
TEST_F(ParallaxLayers, ASecondForestObjectGoesButLeavesItsThreeBeams) {
    SetRoom(100, 60, {background1, background4, background0, background5});
    MakeIn(Stage::Create, [](CInstance* self, CInstance* other) {
        instance_create(self, other, 0, 0, parallax_ob);
        instance_create(self, other, 40, 20, parallax_ob);
    });
    ASSERT_TRUE(Start());
    WatchBuiltins({"draw_background_tiled", "draw_sprite_ext"});
    EXPECT_EQ(Count(parallax_ob), 1u);
    EXPECT_EQ(Count(lightbeams_fx), 6u);
    const std::vector<BuiltinCall> calls = Frame();
    std::vector<std::pair<double, double>> between;
    int layers = 0;
    for (const BuiltinCall& c : calls) {
        if (c.name == "draw_background_tiled")
            ++layers;
        else if (layers == 2)
            between.emplace_back(c.args[2], c.args[3]);
    }
    ASSERT_EQ(between.size(), 6u);
    std::sort(between.begin(), between.end());
    const std::vector<std::pair<double, double>> expected = {{40, 20}, {40, 20},  {40, 20},
                                                             {83, 50}, {288, 50}, {308, 50}};
    EXPECT_EQ(between, expected);
}

} // namespace
