// The test rooms' small objects: the clock drawn from an injected time, the one-wave encounter
// of the small test room (its block over the floor gap, its two imps, the clear that waits for
// every enemy, its end outside that room), the money dropper's rhythm and its thin mark, the
// aiming line steered by the direction keys and locking on to enemies, and the name of the last
// key pressed.
#include "BuiltinRecorder.h"
#include "HazardGame.h"
#include "SentenceStandIn.h"

#include "Function/Function_Misc.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var h_angle("h_angle"), m_angle("m_angle"), flag("flag"), cleared("wave"), b("b"),
    node1("node1"), node2("node2"), okay("okay"), x1("x1"), y1("y1"), x2("x2"), y2("y2"),
    line_distance("line_distance"), locked_on("locked_on"), target("target"), str("str"),
    xstart("xstart"), ystart("ystart"), image_angle("image_angle"), room("room");
const Var key_up("key_up"), key_down("key_down"), key_left("key_left"), key_right("key_right"),
    gamepad_device("gamepad_device"), gamepad_axis_limit("gamepad_axis_limit"),
    gamepad_up("gamepad_up"), gamepad_down("gamepad_down"), gamepad_left("gamepad_left"),
    gamepad_right("gamepad_right");

constexpr double kWhite = 16777215;
constexpr int32_t vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40;
// A gamepad button (no gamepad is connected).
constexpr int32_t gp_padu = 32781;

// The wall-clock reading the date built-ins get while a test has set one.
int64_t g_clockSeconds = 0;

class TestRoomObjects : public HazardGame {
  protected:
    void SetUp() override {
        HazardGame::SetUp();
        // The controller's key bindings (the arrow keys) and no gamepad.
        const int32_t keys = AddObject("oTestRoomKeys", [](CInstance*, CInstance*) {
            key_up(global) = vk_up;
            key_down(global) = vk_down;
            key_left(global) = vk_left;
            key_right(global) = vk_right;
            gamepad_device(global) = 0;
            gamepad_axis_limit(global) = 0.5;
            for (const Var* button : {&gamepad_up, &gamepad_down, &gamepad_left, &gamepad_right})
                (*button)(global) = gp_padu;
        });
        Place(keys, 0, 0);
    }
    void TearDown() override {
        Date_Clock = nullptr;
        Sentences().clear();
        HazardGame::TearDown();
    }
    void Restart() {
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
    }

    // The local time of day the clock reads from now on (16 December 2026).
    static void ClockAt(int hour, int minute) {
        std::tm fields = {};
        fields.tm_year = 2026 - 1900;
        fields.tm_mon = 11;
        fields.tm_mday = 16;
        fields.tm_hour = hour;
        fields.tm_min = minute;
        fields.tm_sec = 30;
        fields.tm_isdst = -1;
        g_clockSeconds = static_cast<int64_t>(std::mktime(&fields));
        Date_Clock = [] { return g_clockSeconds; };
    }

    // Destroys every instance of `object`, as a kill would.
    void Kill(int32_t object) {
        for (CInstance* instance : Of(object))
            instance_destroy(instance, instance);
    }
    // The recorded calls of a built-in made at (at_x, at_y).
    static std::vector<BuiltinCall> At(const std::string& name, double at_x, double at_y) {
        std::vector<BuiltinCall> found;
        for (const BuiltinCall& call : CallsTo(name))
            if (call.args.size() > 2 && call.args[0] == at_x && call.args[1] == at_y)
                found.push_back(call);
        return found;
    }
    static std::vector<BuiltinCall> SpritesOf(int32_t sprite) {
        std::vector<BuiltinCall> found;
        for (const BuiltinCall& call : CallsTo("draw_sprite_ext"))
            if (call.args[0] == sprite) found.push_back(call);
        return found;
    }
    bool Clean() const {
        return h.Running() && h.MainText().find("ERROR") == std::string::npos &&
               h.DebugText().find("ERROR") == std::string::npos;
    }
};

// ---- The clock ----------------------------------------------------------------------------

TEST_F(TestRoomObjects, TheClockDrawsTheTimeAndTurnsItsHandsByTheHourOfTheDay) {
    struct Case {
        int hour, minute;
        const char* text;
        double hourAngle, minuteAngle;
    };
    const Case cases[] = {
        {23, 59, "23:59", 690, 354},                        // drawn as 330
        {12, 0, "12:0", 360, 0},                            // the way 0:00 points
        {0, 0, "0:0", 0, 0},         {6, 0, "6:0", 180, 0}, // toward smaller x
        {9, 5, "9:5", 270, 30},
    };
    ASSERT_TRUE(Start());
    CInstance* clock = Make(oClockTest, 160, 120);
    ASSERT_NE(clock, nullptr);
    WatchBuiltins({"draw_text", "draw_sprite_ext"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClockAt(c.hour, c.minute);
        BuiltinCalls().clear();
        h.Step();
        EXPECT_DOUBLE_EQ(h_angle(clock).Real(), c.hourAngle);
        EXPECT_DOUBLE_EQ(m_angle(clock).Real(), c.minuteAngle);
        const std::vector<BuiltinCall> texts = At("draw_text", 160, 88);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].texts[2], c.text);
        // The hour hand, then the minute hand twice as long, white and opaque, from (x, y).
        const std::vector<BuiltinCall> hands = SpritesOf(sSingleWhitePixel);
        ASSERT_EQ(hands.size(), 2u);
        EXPECT_EQ(hands[0].args, (std::vector<double>{sSingleWhitePixel, 0, 160, 120, 10, 1,
                                                      c.hourAngle, kWhite, 1}));
        EXPECT_EQ(hands[1].args, (std::vector<double>{sSingleWhitePixel, 0, 160, 120, 20, 1,
                                                      c.minuteAngle, kWhite, 1}));
    }
}

TEST_F(TestRoomObjects, TheClockHandsGrowWithTheXScale) {
    ASSERT_TRUE(Start());
    CInstance* clock = Make(oClockTest, 50, 60);
    ASSERT_NE(clock, nullptr);
    image_xscale(clock) = 1.5;
    ClockAt(3, 15);
    WatchBuiltins({"draw_sprite_ext"});
    h.Step();
    const std::vector<BuiltinCall> hands = SpritesOf(sSingleWhitePixel);
    ASSERT_EQ(hands.size(), 2u);
    EXPECT_DOUBLE_EQ(hands[0].args[4], 15);
    EXPECT_DOUBLE_EQ(hands[0].args[6], 90);
    EXPECT_DOUBLE_EQ(hands[1].args[4], 30);
    EXPECT_DOUBLE_EQ(hands[1].args[6], 90);
}

// ---- The wave ----------------------------------------------------------------------------

class WaveTest : public TestRoomObjects {
  protected:
    // The small test room (at its own index of the room table) with the wave test where the
    // room places it and a one-way floor for the imps to stand on; `extra` places an enemy of
    // another kind as well.
    CInstance* StartWave(bool extra = false) {
        Place(oWaveTest, 152, 176);
        Floor(0, 320, 224, oPlatform);
        otherEnemy = AddEnemy("oWaveTestOtherEnemy");
        if (extra) Place(otherEnemy, 280, 224);
        roomIndex = rmTest1;
        if (!Start() || h.RoomIndex() != rmTest1) return nullptr;
        return Of(oWaveTest).at(0);
    }
    // The block over the floor gap, or null.
    CInstance* Block(CInstance* wave) const { return h.Find(b(wave).Int()); }

    int32_t otherEnemy = -1;
};

TEST_F(WaveTest, TheGapIsClosedFromTheFirstStepAndTheImpsComeAtStep120) {
    CInstance* wave = StartWave();
    ASSERT_NE(wave, nullptr);
    EXPECT_DOUBLE_EQ(node1(wave).Real(), 200);
    EXPECT_DOUBLE_EQ(node2(wave).Real(), 104);
    EXPECT_DOUBLE_EQ(cleared(wave).Real(), 0);
    EXPECT_EQ(Count(oSolid), 0u);
    h.Step();
    EXPECT_DOUBLE_EQ(step(wave).Real(), 1);
    ASSERT_EQ(Count(oSolid), 1u);
    CInstance* block = Of(oSolid).at(0);
    EXPECT_EQ(Block(wave), block);
    EXPECT_DOUBLE_EQ(x(block).Real(), 128);
    EXPECT_DOUBLE_EQ(y(block).Real(), 208);
    EXPECT_DOUBLE_EQ(image_xscale(block).Real(), 4);
    EXPECT_DOUBLE_EQ(bbox_left(block).Real(), 128);
    EXPECT_DOUBLE_EQ(bbox_right(block).Real(), 191);
    EXPECT_DOUBLE_EQ(bbox_top(block).Real(), 208);
    EXPECT_DOUBLE_EQ(bbox_bottom(block).Real(), 223);

    h.Step(118);
    EXPECT_EQ(Count(oBakgirl), 0u) << "step 119";
    EXPECT_DOUBLE_EQ(flag(wave).Real(), 0) << "no enemy yet, but too early to clear";
    h.Step();
    const std::vector<CInstance*> imps = Of(oBakgirl);
    ASSERT_EQ(imps.size(), 2u);
    std::vector<double> xs = {xstart(imps[0]).Real(), xstart(imps[1]).Real()};
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{104, 200}));
    EXPECT_DOUBLE_EQ(ystart(imps[0]).Real(), 176);
    EXPECT_DOUBLE_EQ(ystart(imps[1]).Real(), 176);
    EXPECT_EQ(Count(oSolid), 1u);
    EXPECT_TRUE(Clean());
}

TEST_F(WaveTest, TheWaveClearsInTheFirstStepWithNoEnemyOfAnyKindLeft) {
    struct Case {
        const char* what;
        bool extra;
        int killedAfter; // steps after 120 before the imps die
    };
    const Case cases[] = {
        {"imps killed at once", false, 0},
        {"imps killed later", false, 40},
        {"another enemy in the room", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        CInstance* wave = StartWave(c.extra);
        ASSERT_NE(wave, nullptr);
        h.Step(120 + c.killedAfter);
        ASSERT_EQ(Count(oBakgirl), 2u);
        ASSERT_DOUBLE_EQ(flag(wave).Real(), 0);
        Kill(oBakgirl);
        Kill(oPoisonBomb); // what the imps threw meanwhile
        if (c.extra) {
            h.Step(30);
            EXPECT_DOUBLE_EQ(flag(wave).Real(), 0) << "the other enemy holds the wave";
            EXPECT_EQ(Count(oSolid), 1u);
            Kill(otherEnemy);
        }
        h.Step();
        EXPECT_DOUBLE_EQ(flag(wave).Real(), 1);
        EXPECT_DOUBLE_EQ(cleared(wave).Real(), 1);
        EXPECT_EQ(Count(oSolid), 0u) << "the gap is open again";
        h.Step(60);
        EXPECT_DOUBLE_EQ(cleared(wave).Real(), 1) << "one clear per visit";
        EXPECT_TRUE(Clean());
    }
}

TEST_F(WaveTest, ItDrawsTheClearedWavesAtItsPosition) {
    CInstance* wave = StartWave();
    ASSERT_NE(wave, nullptr);
    WatchBuiltins({"draw_text"});
    h.Step(120);
    Kill(oBakgirl);
    h.Step();
    BuiltinCalls().clear();
    h.Step();
    const std::vector<BuiltinCall> texts = At("draw_text", 152, 176);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_DOUBLE_EQ(texts[0].args[2], 1);
}

// Carried out of the test room mid-wave, it leaves the imps and the block behind with that room
// and removes itself in the next room's first step, making nothing there.
TEST_F(WaveTest, CarriedIntoAnotherRoomItRemovesItselfAndMakesNothingThere) {
    CInstance* wave = StartWave();
    ASSERT_NE(wave, nullptr);
    h.Step(130);
    ASSERT_EQ(Count(oBakgirl), 2u);
    CInstance* maker = Of(oWaveTest).at(0);
    room_goto(maker, maker, 0);
    h.Step();
    ASSERT_EQ(h.RoomIndex(), 0);
    ASSERT_EQ(Count(oWaveTest), 1u) << "persistent";
    wave = Of(oWaveTest).at(0);
    EXPECT_DOUBLE_EQ(step(wave).Real(), 0) << "the new room's start";
    EXPECT_DOUBLE_EQ(flag(wave).Real(), 0);
    EXPECT_EQ(Count(oBakgirl), 0u);
    EXPECT_EQ(Count(oSolid), 0u);
    h.Step();
    EXPECT_EQ(Count(oWaveTest), 0u);
    EXPECT_EQ(Count(oSolid), 0u);
    EXPECT_EQ(Count(oBakgirl), 0u);
    EXPECT_TRUE(Clean());
}

// ---- The money dropper ---------------------------------------------------------------------

TEST_F(TestRoomObjects, TheDropperLeavesACoinAtSteps1And251And501) {
    Place(selmor_test, 112, 256);
    ASSERT_TRUE(Start());
    struct Check {
        int step;
        size_t coins;
    };
    const Check checks[] = {{1, 1}, {250, 1}, {251, 2}, {500, 2}, {501, 3}};
    int at = 0;
    for (const Check& c : checks) {
        h.Step(c.step - at);
        at = c.step;
        EXPECT_EQ(Count(oMoney), c.coins) << "step " << c.step;
    }
    for (CInstance* coin : Of(oMoney)) {
        EXPECT_DOUBLE_EQ(xstart(coin).Real(), 112);
        EXPECT_DOUBLE_EQ(ystart(coin).Real(), 256);
    }
    EXPECT_DOUBLE_EQ(okay(Of(selmor_test).at(0)).Real(), 0);
}

TEST_F(TestRoomObjects, TheDroppersMarkIsAlwaysOnePixelWideAndTwoHigh) {
    Place(selmor_test, 112, 256);
    ASSERT_TRUE(Start());
    WatchBuiltins({"draw_rectangle"});
    for (int n = 1; n <= 252; ++n) {
        BuiltinCalls().clear();
        h.Step();
        const std::vector<BuiltinCall> marks = CallsTo("draw_rectangle");
        ASSERT_EQ(marks.size(), 1u) << "step " << n;
        ASSERT_EQ(marks[0].args, (std::vector<double>{112, 256, 112, 257, 1})) << "step " << n;
    }
}

// ---- The aiming line -------------------------------------------------------------------------

class LineDraw : public TestRoomObjects {
  protected:
    void SetUp() override {
        TestRoomObjects::SetUp();
        // What a maker gives the line: two frames, 4 x 4 about their middle.
        mark = AddSprite("sLineTestMark", 4, 4, 2, 2);
        game.sprites.back().frames = 2;
    }
    // The line made by code with the player at (100, 150) facing `side`, given the two-frame
    // sprite (unless `sprite` is false).
    CInstance* StartLine(double side = 1, bool player = true, bool sprite = true) {
        if (player) Place(oPlayer, 100, 150);
        if (!Start()) return nullptr;
        if (player) facing(Of(oPlayer).at(0)) = side;
        CInstance* line = Make(oLineDraw, 300, 300);
        if (line && sprite) sprite_index(line) = mark;
        return line;
    }
    int32_t mark = -1;
};

TEST_F(LineDraw, ItStartsAtThePlayerAndEnds32PixelsBehindItsFacing) {
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        Restart();
        CInstance* line = StartLine(side);
        ASSERT_NE(line, nullptr);
        EXPECT_DOUBLE_EQ(x1(line).Real(), 100);
        EXPECT_DOUBLE_EQ(y1(line).Real(), 150);
        EXPECT_DOUBLE_EQ(x2(line).Real(), 100 - 32 * side);
        EXPECT_DOUBLE_EQ(y2(line).Real(), 150);
        EXPECT_DOUBLE_EQ(line_distance(line).Real(), 32);
        EXPECT_DOUBLE_EQ(locked_on(line).Real(), 0);
        EXPECT_DOUBLE_EQ(target(line).Real(), 0);
    }
}

TEST_F(LineDraw, EachDirectionKeyMovesTheEndPointTheOtherWay) {
    struct Case {
        const char* what;
        std::vector<int32_t> keys;
        double dx, dy; // end point's move over 5 steps
    };
    const Case cases[] = {
        {"up", {vk_up}, 0, 10},
        {"down", {vk_down}, 0, -10},
        {"right", {vk_right}, -10, 0},
        {"left", {vk_left}, 10, 0},
        {"up and left", {vk_up, vk_left}, 10, 10},
        {"none", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        CInstance* line = StartLine();
        ASSERT_NE(line, nullptr);
        for (int32_t key : c.keys)
            h.KeyDown(key);
        h.Step(5);
        EXPECT_DOUBLE_EQ(x2(line).Real(), 68 + c.dx);
        EXPECT_DOUBLE_EQ(y2(line).Real(), 150 + c.dy);
        // Distances and directions come in single precision.
        EXPECT_NEAR(line_distance(line).Real(), std::hypot(-32 + c.dx, c.dy), 1e-5);
        const double toward = std::atan2(-c.dy, -32 + c.dx) * 180 / std::numbers::pi;
        EXPECT_NEAR(image_angle(line).Real(), std::fmod(toward + 360, 360), 1e-4);
        EXPECT_DOUBLE_EQ(x1(line).Real(), 100) << "the start point stays";
        EXPECT_DOUBLE_EQ(y1(line).Real(), 150);
    }
}

TEST_F(LineDraw, TheEndPointLocksOnToAnEnemyAndUnlocksTheStepItLeaves) {
    const int32_t enemy = AddEnemy("oLineTestEnemy");
    Place(enemy, 68, 158); // its box covers 60 .. 75, 142 .. 157: the end point's place
    CInstance* line = StartLine();
    ASSERT_NE(line, nullptr);
    h.Step();
    EXPECT_DOUBLE_EQ(locked_on(line).Real(), 1);
    EXPECT_DOUBLE_EQ(target(line).Real(), oEnemy);
    h.KeyDown(vk_down); // the end point rises 2 pixels a step, out of the enemy's box
    int steps = 0;
    while (locked_on(line).Real() == 1 && steps < 40) {
        h.Step();
        ++steps;
    }
    EXPECT_DOUBLE_EQ(target(line).Real(), 0);
    // Its mask (the two-frame sprite's) leaves the box the step its end point has risen
    // far enough; the lock goes with it.
    EXPECT_GT(steps, 1);
    EXPECT_LT(steps, 40);
}

TEST_F(LineDraw, MarksLieEvery24PixelsBeyondTheStartAndTheLockMarksTheFirstEnemy) {
    const int32_t enemy = AddEnemy("oLineTestEnemy");
    Place(enemy, 68, 158);
    CInstance* line = StartLine();
    ASSERT_NE(line, nullptr);
    h.Step();
    ASSERT_DOUBLE_EQ(locked_on(line).Real(), 1);
    WatchBuiltins({"draw_sprite_ext"});
    h.Step();
    const std::vector<BuiltinCall> drawn = SpritesOf(mark);
    // 32 / 24: two marks, at the start and 24 pixels on toward larger x; then the lock's mark
    // (frame 1) on the enemy.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].args,
              (std::vector<double>{static_cast<double>(mark), 0, 100, 150, 1, 1, 180, kWhite, 1}));
    EXPECT_EQ(drawn[1].args,
              (std::vector<double>{static_cast<double>(mark), 0, 124, 150, 1, 1, 180, kWhite, 1}));
    EXPECT_EQ(drawn[2].args[1], 1);
    EXPECT_EQ(drawn[2].args[2], 68);
    EXPECT_EQ(drawn[2].args[3], 158);
}

TEST_F(LineDraw, ItDrawsNothingWithoutALengthAPlayerOrASprite) {
    struct Case {
        const char* what;
        bool player, sprite;
        std::vector<int32_t> keys; // held for 16 steps
    };
    const Case cases[] = {
        {"end point steered back onto the start", true, true, {vk_left}},
        {"no player", false, true, {vk_up}},
        {"no sprite", true, false, {vk_up}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        CInstance* line = StartLine(1, c.player, c.sprite);
        ASSERT_NE(line, nullptr);
        for (int32_t key : c.keys)
            h.KeyDown(key);
        h.Step(15);
        WatchBuiltins({"draw_sprite_ext"});
        h.Step();
        EXPECT_TRUE(SpritesOf(mark).empty());
        EXPECT_TRUE(Clean());
        ASSERT_EQ(Count(oLineDraw), 1u);
        if (c.player && c.sprite) {
            EXPECT_DOUBLE_EQ(line_distance(line).Real(), 0);
        }
    }
}

// ---- The key name ----------------------------------------------------------------------------

TEST_F(TestRoomObjects, TheKeyNameShowsTheLastKeyPressedInWhite) {
    Place(oTestInput, 48, 48);
    ASSERT_TRUE(Start());
    Sentences()["sys_tut24"] = "Left"; // the arrows' names are localised
    LoadSentences();
    CInstance* shower = Of(oTestInput).at(0);
    WatchBuiltins({"draw_set_colour", "draw_text"});
    for (int32_t key : {65, vk_left, 32}) {
        SCOPED_TRACE(key);
        h.KeyDown(key);
        BuiltinCalls().clear();
        h.Step();
        h.KeyUp(key);
        const std::string name = Call(vtl_Script_buttToString, shower, shower, key).Text();
        EXPECT_EQ(str(shower).Get().Text(), name);
        // The colour is set just before the text, and stays set.
        const std::vector<BuiltinCall>& calls = BuiltinCalls();
        const auto text = std::find_if(calls.begin(), calls.end(), [](const BuiltinCall& call) {
            return call.name == "draw_text" && call.args[0] == 48 && call.args[1] == 48;
        });
        ASSERT_NE(text, calls.end());
        ASSERT_NE(text, calls.begin());
        EXPECT_EQ(text->texts[2], name);
        EXPECT_EQ((text - 1)->name, "draw_set_colour");
        EXPECT_EQ((text - 1)->args, std::vector<double>{kWhite});
    }
}

} // namespace
