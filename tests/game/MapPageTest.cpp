// The map overlay: the ring pulse that runs on every call, the scroll by held directions and
// its limits, the player's cell kept inside the room's screens, the marker and its rings,
// the completion label and its plate, and the frames that draw nothing or only part. A probe
// stands in for the controller and draws the overlay in its draw event; what it hands to
// the drawing built-ins is recorded.
#include "BuiltinRecorder.h"
#include "SentenceStandIn.h"
#include "kit/KitGameFixture.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var sys_showmap("sys_showmap"), sys_ingame("sys_ingame"), sys_debug("sys_debug"),
    mapoffset_x("mapoffset_x"), mapoffset_y("mapoffset_y"), mappos_x("mappos_x"),
    mappos_y("mappos_y"), mappos_valid("mappos_valid"), map_surface("map_surface"),
    map_tiles_discovered("map_tiles_discovered"), map_tiles_total("map_tiles_total"),
    language("language"), ftGame("ftGame");
const Var map_alpha("map_alpha"), px("px"), py("py"), mappos_show("mappos_show"),
    mapcurrpos_alpha("mapcurrpos_alpha"), circle_alpha("circle_alpha"),
    circle_xscale("circle_xscale"), circle_yscale("circle_yscale"), str_width("str_width"),
    draw_x("draw_x"), draw_y("draw_y");
const Var key_left("key_left"), key_right("key_right"), key_up("key_up"), key_down("key_down"),
    gamepad_device("gamepad_device"), gamepad_axis_limit("gamepad_axis_limit");

constexpr int32_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

class MapPage : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        Sentences()["sys_dia31"] = "Explored";
        probeObject = AddObject("oMapProbe", [](CInstance*, CInstance*) {});
        game.objects[static_cast<size_t>(probeObject)].events.push_back(
            {8, 0, h.AddCode(game, "oMapProbe_Draw", [this](CInstance* self, CInstance* other) {
                 if (drawing) Call(vtl_Script_mainDrawMap, self, other);
             })});
        Place(probeObject, 0, 0);
    }
    void TearDown() override { Sentences().clear(); }

    // Boots with a room `width` x `height` px; the controller's map state as the pause
    // menu leaves it when the map page is open.
    void Open(int32_t width = 320, int32_t height = 240) {
        room.width = width;
        room.height = height;
        ASSERT_TRUE(Boot());
        ASSERT_EQ(h.Instances(probeObject).size(), 1u);
        probe = h.Instances(probeObject).front();
        LoadSentences();
        h.Step(); // the first input update drops pending keys
        language(global) = "en";
        ftGame(global) = ftDialogue2;
        for (const auto& [key, code] : {std::pair{&key_left, kLeft}, std::pair{&key_right, kRight},
                                        std::pair{&key_up, kUp}, std::pair{&key_down, kDown}})
            (*key)(global) = code;
        gamepad_device(global) = -1;
        gamepad_axis_limit(global) = 0.5; // as the controller's start-up sets it
        sys_showmap(global) = 1;
        sys_ingame(global) = 1;
        sys_debug(global) = 0;
        mapoffset_x(global) = 100;
        mapoffset_y(global) = 50;
        mappos_x(global) = 4;
        mappos_y(global) = 2;
        map_surface(global) = surface_create(probe, probe, 640, 480);
        map_tiles_discovered(global) = 1;
        map_tiles_total(global) = 300;
        draw_x(probe) = 0;
        draw_y(probe) = 0;
        map_alpha(probe) = 0.6;
        px(probe) = 10;
        py(probe) = 10;
        mappos_show(probe) = 1;
        mapcurrpos_alpha(probe) = 0.5;
        circle_alpha(probe) = 0.5;
        circle_xscale(probe) = 1;
        circle_yscale(probe) = 1;
    }
    // One frame of the overlay with the drawing built-ins recorded.
    void Frame() {
        WatchBuiltins({"draw_text", "draw_sprite", "draw_sprite_ext", "draw_surface",
                       "draw_rectangle_colour", "draw_set_alpha"});
        drawing = true;
        h.Step();
        drawing = false;
    }
    static std::vector<BuiltinCall> SpritesOf(const std::string& builtin, double sprite) {
        std::vector<BuiltinCall> out;
        for (const BuiltinCall& call : CallsTo(builtin))
            if (call.args[0] == sprite) out.push_back(call);
        return out;
    }
    // The draw alpha in force at the first recorded call of `builtin`.
    static double AlphaAt(const std::string& builtin) {
        double alpha = NAN;
        for (const BuiltinCall& call : BuiltinCalls()) {
            if (call.name == "draw_set_alpha") alpha = call.args[0];
            if (call.name == builtin) return alpha;
        }
        return NAN;
    }
    double Of(const Var& v) { return v(probe).Real(); }

    int32_t probeObject = -1;
    CInstance* probe = nullptr;
    bool drawing = false;
};

TEST_F(MapPage, TheLabelShowsTheExploredShareAsThreeDigitsOnAPlate) {
    Open();
    const struct {
        double discovered, total;
        const char* text;
    } cases[] = {
        {1, 300, "Explored 001%"},   // a share below 1 per cent still shows progress
        {0, 300, "Explored 000%"},   // nothing explored
        {299, 300, "Explored 099%"}, // rounded down
        {300, 300, "Explored 100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        map_tiles_discovered(global) = c.discovered;
        map_tiles_total(global) = c.total;
        Frame();
        const std::vector<BuiltinCall> texts = CallsTo("draw_text");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].texts[2], c.text);
        EXPECT_EQ(texts[0].args[0], 28);
        EXPECT_EQ(texts[0].args[1], 19);
        const double width = Of(str_width);
        EXPECT_EQ(width, std::ceil(string_width(c.text).Real() / 16) * 16);
        const auto middles = SpritesOf("draw_sprite_ext", sInventoryDecoration2);
        ASSERT_EQ(middles.size(), static_cast<size_t>(width / 16));
        for (size_t k = 0; k < middles.size(); ++k) {
            EXPECT_EQ(middles[k].args[2], 12 + 16.0 * k);
            EXPECT_EQ(middles[k].args[3], 12);
            EXPECT_DOUBLE_EQ(middles[k].args[8], 0.6) << "the plate fades with the map";
        }
        const auto ends = SpritesOf("draw_sprite_ext", sInventoryDecoration1);
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(ends[0].args[1], 0);
        EXPECT_EQ(ends[0].args[2], 12);
        EXPECT_EQ(ends[1].args[1], 1);
        EXPECT_EQ(ends[1].args[2], 12 + width);
    }
}

TEST_F(MapPage, HeldDirectionsScrollThreePixelsAFrameWithinTheLimits) {
    Open();
    const struct {
        std::vector<int32_t> keys;
        double x, y; // before
        int frames;
        double x_after, y_after;
    } cases[] = {
        {{kRight}, -475, 0, 3, -480, 0},
        {{kLeft}, 155, 0, 3, 160, 0},
        {{kDown}, 0, -155, 3, 0, -160},
        {{kUp}, 0, 155, 3, 0, 160},
        {{kRight, kLeft}, 20, 0, 2, 20, 0},    // right first, then left: no move
        {{kRight, kLeft}, -480, 0, 1, -477, 0}, // unless the limit clipped right's step
        {{kDown, kUp}, 0, -160, 1, 0, -157},    // down clipped at -160, then up
        {{}, 30, 40, 2, 30, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys from " << c.x << ", " << c.y);
        mapoffset_x(global) = c.x;
        mapoffset_y(global) = c.y;
        for (const int32_t key : c.keys) h.KeyDown(key);
        for (int frame = 0; frame < c.frames; ++frame) Frame();
        for (const int32_t key : c.keys) h.KeyUp(key);
        EXPECT_EQ(mapoffset_x(global).Real(), c.x_after);
        EXPECT_EQ(mapoffset_y(global).Real(), c.y_after);
        h.Step();
    }
}

TEST_F(MapPage, WhileTheMapIsNotShownOnlyTheRingsPulse) {
    Open();
    for (const auto& [showmap, ingame] : {std::pair{0, 1}, std::pair{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "showmap " << showmap << " ingame " << ingame);
        sys_showmap(global) = showmap;
        sys_ingame(global) = ingame;
        circle_alpha(probe) = 0.5;
        circle_xscale(probe) = 1;
        circle_yscale(probe) = 1;
        mapcurrpos_alpha(probe) = 0.5;
        h.KeyDown(kRight);
        Frame();
        h.KeyUp(kRight);
        EXPECT_TRUE(BuiltinCalls().empty()) << BuiltinCalls().front().name;
        EXPECT_DOUBLE_EQ(Of(circle_alpha), 0.49);
        EXPECT_DOUBLE_EQ(Of(circle_xscale), 1.005);
        EXPECT_DOUBLE_EQ(Of(circle_yscale), 1.005);
        EXPECT_DOUBLE_EQ(Of(mapcurrpos_alpha), 0.5) << "the blink waits";
        EXPECT_EQ(mapoffset_x(global).Real(), 100) << "no scroll";
        h.Step();
    }
}

TEST_F(MapPage, TheRingPulseRestartsWhenFadedOut) {
    Open();
    circle_alpha(probe) = 0.005;
    circle_xscale(probe) = 1.5;
    Frame();
    EXPECT_DOUBLE_EQ(Of(circle_alpha), 1);
    EXPECT_DOUBLE_EQ(Of(circle_xscale), 1.005);
    EXPECT_DOUBLE_EQ(Of(circle_yscale), 1.005);
}

TEST_F(MapPage, TheMarkerBlinksOnThePlayersCellWithTwoRings) {
    Open(960, 480); // three screens wide, two high
    const struct {
        double px, py, column, row;
        double phase, alpha; // blink phase before the frame, marker alpha
    } cases[] = {
        {400, 300, 1, 1, 0.5, 0.5},
        {5000, 100, 2, 0, 1.5, 0.5}, // beyond the room's last screen: the last one
        {-40, -10, 0, 0, 1.99, 0.01}, // before the first: the first; the phase wraps to 0.01
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        px(probe) = c.px;
        py(probe) = c.py;
        mapcurrpos_alpha(probe) = c.phase;
        circle_alpha(probe) = 0.8;
        circle_xscale(probe) = 1.2;
        Frame();
        const double mx = 100 + 8 * (4 + c.column), my = 50 + 8 * (2 + c.row);
        const auto marker = SpritesOf("draw_sprite", sMapPos);
        ASSERT_EQ(marker.size(), 1u);
        EXPECT_EQ(marker[0].args[2], mx);
        EXPECT_EQ(marker[0].args[3], my);
        EXPECT_NEAR(AlphaAt("draw_sprite"), c.alpha, 1e-9);
        const auto rings = SpritesOf("draw_sprite_ext", sprite162);
        ASSERT_EQ(rings.size(), 2u);
        for (const BuiltinCall& ring : rings) {
            EXPECT_EQ(ring.args[2], mx + 3);
            EXPECT_EQ(ring.args[3], my + 3);
        }
        EXPECT_DOUBLE_EQ(rings[0].args[4], 1.205);
        EXPECT_DOUBLE_EQ(rings[0].args[8], 0.79);
        EXPECT_DOUBLE_EQ(rings[1].args[4], 1.105);
        EXPECT_NEAR(rings[1].args[8], 0.29, 1e-9);
        EXPECT_NEAR(Of(mapcurrpos_alpha), std::fmod(c.phase + 0.02, 2), 1e-9);
        EXPECT_EQ(AlphaAt("draw_text"), 1) << "the label after the marker";
    }
}

TEST_F(MapPage, PartsOfTheFrameDropOutWithoutAMapPlaceATotalOrASurface) {
    Open();
    // A room without a map place: no marker and no rings; the label at the map's fade.
    mappos_show(probe) = 0;
    Frame();
    EXPECT_TRUE(SpritesOf("draw_sprite", sMapPos).empty());
    EXPECT_TRUE(SpritesOf("draw_sprite_ext", sprite162).empty());
    ASSERT_EQ(CallsTo("draw_text").size(), 1u);
    EXPECT_DOUBLE_EQ(AlphaAt("draw_text"), 0.6);
    // No cells on the map: backdrop, map and marker, but no label (not even the debug line).
    mappos_show(probe) = 1;
    map_tiles_total(global) = 0;
    sys_debug(global) = 1;
    Frame();
    EXPECT_TRUE(CallsTo("draw_text").empty());
    EXPECT_TRUE(SpritesOf("draw_sprite_ext", sInventoryDecoration1).empty());
    ASSERT_EQ(CallsTo("draw_rectangle_colour").size(), 1u);
    EXPECT_EQ(CallsTo("draw_rectangle_colour")[0].args,
              (std::vector<double>{0, 0, 320, 240, 0, 0, 0, 0, 0}));
    EXPECT_NEAR(AlphaAt("draw_rectangle_colour"), 0.1, 1e-9);
    ASSERT_EQ(CallsTo("draw_surface").size(), 1u);
    EXPECT_EQ(CallsTo("draw_surface")[0].args[1], 100);
    EXPECT_EQ(CallsTo("draw_surface")[0].args[2], 50);
    EXPECT_EQ(SpritesOf("draw_sprite", sMapPos).size(), 1u);
    // The debug line names the player's map cell.
    map_tiles_total(global) = 300;
    Frame();
    ASSERT_EQ(CallsTo("draw_text").size(), 2u);
    EXPECT_EQ(CallsTo("draw_text")[0].texts[2], "Pos: 4, 2");
    EXPECT_EQ(CallsTo("draw_text")[0].args[0], 16);
    EXPECT_EQ(CallsTo("draw_text")[0].args[1], 200);
    // A lost surface: the frame draws no map and the surface is there again for the next.
    sys_debug(global) = 0;
    mappos_valid(global) = 1;
    surface_free(probe, probe, map_surface(global));
    Frame();
    EXPECT_TRUE(CallsTo("draw_surface").empty());
    EXPECT_EQ(CallsTo("draw_text").size(), 1u) << "the label still shows";
    EXPECT_TRUE(static_cast<bool>(surface_exists(probe, probe, map_surface(global))));
    Frame();
    EXPECT_EQ(CallsTo("draw_surface").size(), 1u);
}

} // namespace
