// The roads out of the game with the real controller running: the staff roll's timetable,
// rooms, fades, scroll and drawing, its handover to the new-game-plus offer, the offer
// accepted and declined, and the first ending's narration played to the main menu.
#include "BareObjects.h"
#include "BuiltinRecorder.h"
#include "SentenceStandIn.h"
#include "SlotGame.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), hud_visibility("hud_visibility"),
    view_xview("view_xview"), view_yview("view_yview");
const Var header("header"), header2("header2"), header3("header3"), rollcontrol("rollcontrol"),
    wait("wait"), step("step"), camera("camera"), alphacontrol("alphacontrol"),
    alphacontrol2("alphacontrol2"), alphacontrol3("alphacontrol3"), alpha1("alpha1"),
    alpha2("alpha2"), alpha3("alpha3"), rollspd("rollspd"), offset("offset"), canAct("canAct"),
    flag("flag"), queenstep("queenstep"), finalText("finalText");
const Var cutscene("cutscene"), sys_debug("sys_debug"), cam_focus("cam_focus"), focus_x("focus_x"),
    focus_y("focus_y"), language("language"), insane_dif("insane_dif"), dialog("dialog"),
    text("text"), active("active"), empty("empty"), ftDialogue("ftDialogue"),
    item_newgameplusmedal("item_newgameplusmedal"), map_tiles_total("map_tiles_total"),
    map_tiles_discovered("map_tiles_discovered"), game_timer("game_timer"),
    player_maxhp("player_maxhp"), game_build_type("game_build_type");

constexpr int32_t kConfirm = 65, kCancel = 83, kAttack2 = 68;

class RoadsOut : public SlotGame {
  protected:
    void Prepare() override {
        // The staff-roll room's creation code: one roll at (0, 0) unless one exists.
        game.rooms[rmStaffRoll].creationCode =
            h.AddCode(game, "rmStaffRollStandIn_Create", [](CInstance* self, CInstance* other) {
                if (!instance_exists(self, other, oStaffRoll)) instance_create(self, other, 0, 0, oStaffRoll);
            });
        // The intro of a new game plus, merely present; a player that merely stands.
        MakeBare(game, oIntroCutscene);
        MakeBare(game, oPlayer);
        Sentences() = {{"sys_end01", "Thanks"},       {"sys_end02", "Direction"},
                       {"sys_end03", "Programming"},  {"sys_end04", "Art"},
                       {"sys_end05", "Music"},        {"sys_end06", "Sound"},
                       {"sys_end07", "Supporters"},   {"sys_end08", "Testing"},
                       {"sys_end09", "The end"},      {"sys_end11", "Translation"},
                       {"newgameplus_dia01", "Well done"}, {"newgameplus_dia02", "Once more?"},
                       {"newgameplus_dia03", "Farewell"},  {"sys_dia56", "Insane unlocked"},
                       {"ending_dia01", "It is over"},     {"ending_dia02", "For now"}};
    }
    void TearDown() override {
        Sentences().clear();
        SlotGame::TearDown();
    }

    // The game moved to `to` with the controller, the dialogue manager and the sentences.
    void Enter(int32_t to) {
        LoadSentences();
        if (h.Instances(oDialogManager).empty()) instance_create(main, main, 0, 0, oDialogManager);
        for (int32_t flag = 0; flag < 256; ++flag) event[flag] = 0;
        map_tiles_total(global) = 200;
        map_tiles_discovered(global) = 150;
        room_goto(main, main, to);
        Settle();
        ASSERT_EQ(h.RoomIndex(), to);
    }
    CInstance* Roll() const {
        const std::vector<CInstance*> rolls = h.Instances(oStaffRoll);
        return rolls.size() == 1 ? rolls[0] : nullptr;
    }
    void StepOnce() {
        ++steps;
        h.Step();
    }
    // One step with only `key` down, pressed anew.
    void TapKey(int32_t key) {
        h.KeyDown(key);
        StepOnce();
        h.KeyUp(key);
    }
    // Steps, tapping `key` every other step, until `done` holds; at most `limit` steps.
    template <class Done> bool PlayUntil(int32_t key, Done done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (i % 2 == 0) TapKey(key);
            else StepOnce();
        }
        return done();
    }
    // The texts of the lines shown so far (recorded as they become active).
    void NoteShown() {
        for (CInstance* entry : h.Instances(oDialog)) {
            if (active(entry).Real() < 1 || empty(entry).Real() == 1) continue;
            const Value words = text(entry);
            if (!words.IsString() || *words.Text() == '\0') continue;
            if (shown.empty() || shown.back() != words.Text()) shown.push_back(words.Text());
        }
    }
    std::string Setting(const std::string& key) const {
        const std::string settings = Read("config.ini");
        const size_t at = settings.find(key + "=");
        if (at == std::string::npos) return "";
        const size_t end = settings.find_first_of("\r\n", at);
        std::string value = settings.substr(at + key.size() + 1, end - at - key.size() - 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }

    int steps = 0;
    std::vector<std::string> shown;
};

// ---- The staff roll ---------------------------------------------------------------------

// What each phase leaves: the room, the camera pan and the heading.
struct PhaseMark {
    int32_t phase;
    int32_t room;
    const char* camera;
    const char* heading;
};
const PhaseMark kMarks[] = {
    {0, rmStaffRoll, "", "Thanks"},          {2, rmStaffRoll1, "", "Direction"},
    {4, rmStaffRoll2, "toleft", "Programming"}, {6, rmStaffRoll3, "toright", "Art"},
    {8, rmStaffRoll4, "", "Music"},          {10, rmStaffRoll5, "", "Sound"},
    {12, rmStaffRoll7, "", "Translation"},   {14, rmStaffRoll6, "toup", "Testing"},
    {18, rmStaffRoll6, "toup", "Testing"},   {20, rmStaffRoll, "toup", "Supporters"},
    {22, rmStaffRoll, "toup", ""},
};

TEST_F(RoadsOut, TheRollRunsItsTimetableAndHandsOverOnInput) {
    Enter(rmStaffRoll);
    CInstance* roll = Roll();
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(step(roll).Real(), 0) << "made by the room, not yet stepped";
    EXPECT_STREQ(header(roll).Get().Text(), "Thanks");
    EXPECT_EQ(hud_visibility(main).Real(), 0);

    std::map<int32_t, int> ranAt; // phase -> the roll's step in which it ran
    std::map<int, int32_t> roomAt;                     // the room after each step
    std::map<int, double> focusAt, coverAt, scrollAt; // focus_x, alpha3, rollspd after each step
    bool coverWasAbove = false;
    double lowestCoverSince = 2;
    for (int n = 1; n <= 10061; ++n) {
        const double before = step(roll).Real();
        StepOnce();
        roll = Roll();
        ASSERT_NE(roll, nullptr) << "step " << n;
        ASSERT_EQ(cutscene(global).Real(), 1);
        const double now = step(roll).Real();
        if (now != before) {
            ASSERT_EQ(now, before + 1) << "one phase a step";
            const int32_t phase = static_cast<int32_t>(before);
            ranAt[phase] = n;
            for (const PhaseMark& mark : kMarks) {
                if (mark.phase != phase) continue;
                SCOPED_TRACE(phase);
                EXPECT_EQ(h.RoomIndex(), mark.room);
                EXPECT_STREQ(camera(roll).Get().Text(), mark.camera);
                EXPECT_STREQ(header(roll).Get().Text(), mark.heading);
            }
        }
        if (alpha3(roll).Real() > 0.35 + 1e-10) coverWasAbove = true;
        if (coverWasAbove) lowestCoverSince = std::min(lowestCoverSince, alpha3(roll).Real());
        roomAt[n] = h.RoomIndex();
        focusAt[n] = focus_x(global).Real();
        coverAt[n] = alpha3(roll).Real();
        scrollAt[n] = rollspd(roll).Real();
    }
    // The rooms change in the steps of phases 2 and 20.
    EXPECT_EQ(roomAt[600], rmStaffRoll);
    EXPECT_EQ(roomAt[601], rmStaffRoll1);
    EXPECT_EQ(roomAt[6000], rmStaffRoll6);
    EXPECT_EQ(roomAt[6001], rmStaffRoll);
    // The left pan runs from 320 for two phases, the right one back to 320 for two.
    EXPECT_NEAR(focusAt[1801], 260, 1e-6);
    EXPECT_NEAR(focusAt[2401], 320, 1e-9);
    EXPECT_NEAR(coverAt[700], 0.35, 1e-9) << "the cover's floor";
    // The final list rises 0.5 px a step from the step after phase 21.
    EXPECT_EQ(scrollAt[6301], 0);
    EXPECT_EQ(scrollAt[6302], 0.5);
    EXPECT_EQ(scrollAt[10060], 1879.5);
    ASSERT_EQ(ranAt.size(), 24u);
    for (int32_t phase = 0; phase <= 21; ++phase) EXPECT_EQ(ranAt[phase], 300 * phase + 1) << phase;
    EXPECT_EQ(ranAt[22], 9761);
    EXPECT_EQ(ranAt[23], 10061);
    EXPECT_GE(lowestCoverSince, 0.35 - 1e-9) << "once above 0.35 the cover stays there";

    // The closing line, and the scroll stopped.
    EXPECT_STREQ(header3(roll).Get().Text(), "##The end");
    EXPECT_STREQ(header(roll).Get().Text(), "");
    EXPECT_STREQ(header2(roll).Get().Text(), "");
    EXPECT_EQ(rollspd(roll).Real(), 0);
    EXPECT_EQ(canAct(roll).Real(), 1);
    EXPECT_EQ(h.RoomIndex(), rmStaffRoll);

    // It waits for input, however long.
    StepOnce();
    ASSERT_EQ(Roll(), roll);
    const double rx = x(roll).Real(), ry = y(roll).Real();
    TapKey(kConfirm);
    EXPECT_EQ(Roll(), nullptr);
    std::vector<CInstance*> offers = h.Instances(ngplus_NPC);
    ASSERT_EQ(offers.size(), 1u);
    // Instances keep their place in single precision.
    EXPECT_NEAR(x(offers[0]).Real(), rx, 1e-4);
    EXPECT_NEAR(y(offers[0]).Real(), ry - 0.01, 1e-4) << "where the upward pan left the roll";
    EXPECT_EQ(dialog(global).Real(), 1) << "the offer asks at once";

    StepOnce();
    TapKey(kCancel);
    EXPECT_EQ(h.Instances(ngplus_NPC).size(), 1u) << "a second input does nothing";
    EXPECT_EQ(Roll(), nullptr);
}

// At the last phase only a held attack 2 ends the roll in the same step; a key held since
// before needs a new press.
TEST_F(RoadsOut, OnlyAHeldAttackTwoEndsTheRollAsTheClosingLineAppears) {
    Enter(rmStaffRoll5);
    struct Case {
        int32_t key;
        bool endsAtOnce;
    };
    const Case cases[] = {{kConfirm, false}, {81, false}, {kAttack2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CInstance* roll = h.Find(instance_create(main, main, 0, 0, oStaffRoll).Int());
        step(roll) = 23;
        wait(roll) = 3;
        h.KeyDown(c.key);
        StepOnce();
        StepOnce();
        EXPECT_EQ(canAct(roll).Real(), 0);
        StepOnce(); // the closing phase runs
        EXPECT_EQ(Roll() == nullptr, c.endsAtOnce);
        EXPECT_EQ(h.Instances(ngplus_NPC).size(), c.endsAtOnce ? 1u : 0u);
        h.KeyUp(c.key);
        StepOnce();
        if (!c.endsAtOnce) {
            ASSERT_NE(Roll(), nullptr);
            TapKey(c.key);
            EXPECT_EQ(Roll(), nullptr) << "pressed anew";
        }
        EXPECT_EQ(h.Instances(ngplus_NPC).size(), 1u);
        Call(vtl_Script_dialogTerminate, main, main);
        for (CInstance* offer : h.Instances(ngplus_NPC)) instance_destroy(offer, offer);
        StepOnce();
    }
}

// Creation: the player hidden at the origin (shown again while debugging); the ending's
// statistics are composed (their values go as texts, which the composer reports) except on
// the console builds.
TEST_F(RoadsOut, TheRollHidesThePlayerAndComposesTheEndingStatistics) {
    Enter(rmStaffRoll5);
    CInstance* player = h.Find(instance_create(main, main, 120, 80, oPlayer).Int());
    const std::string composed = "ERROR: enter a number as value";
    const size_t before = Count(composed);
    CInstance* roll = h.Find(instance_create(main, main, 0, 0, oStaffRoll).Int());
    EXPECT_EQ(x(player).Real(), 0);
    EXPECT_EQ(y(player).Real(), 0);
    EXPECT_EQ(visible(player).Real(), 0);
    EXPECT_EQ(Count(composed), before + 4);
    for (double debug : {1.0, 0.0}) {
        sys_debug(global) = debug;
        vtl_Object_oStaffRoll_Step_0(roll, roll);
        EXPECT_EQ(visible(player).Real(), debug);
    }
    instance_destroy(roll, roll);
    for (const char* console : {"PS4", "VITA"}) {
        game_build_type(global) = console;
        const size_t quiet = Count(composed);
        CInstance* another = h.Find(instance_create(main, main, 0, 0, oStaffRoll).Int());
        EXPECT_EQ(Count(composed), quiet) << console;
        instance_destroy(another, another);
    }
}

// A pan that finds the camera free takes it (cam_focus 3) from its starting point: the left
// pan from 320, the right one from 0 at 0.1 a step (so it never stalls), the upward one from
// 480 with the roll at the room's bottom; a taken camera goes on from where it stands.
TEST_F(RoadsOut, APanTakesAFreeCameraFromItsStart) {
    Enter(rmStaffRoll6); // 320 x 480
    CInstance* roll = h.Find(instance_create(main, main, 0, 0, oStaffRoll).Int());
    wait(roll) = 1000; // no phase runs
    struct Case {
        const char* camera;
        double camFocus, focusX, focusY; // before
        double wantX, wantY, wantFocusX, wantFocusY; // after one step from the roll at (10, 20)
    };
    const Case cases[] = {
        {"toleft", 0, 5, 5, 9.9, 20, 319.9, 5},
        {"toleft", 3, 1.6, 5, 9.9, 20, 1.5, 5},
        {"toleft", 3, 0.8, 5, 9.9, 20, 0.75, 5},
        {"toright", 0, 300, 5, 10.1, 20, 0.1, 5},
        {"toright", 3, 319.95, 5, 10.1, 20, 320, 5},
        {"toup", 0, 7, 7, 10, 480, 0, 479.95},
        {"toup", 3, 7, 7, 10, 19.99, 7, 6.95},
        {"", 0, 7, 7, 10, 20, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.camera) + " from cam_focus " + std::to_string(c.camFocus));
        camera(roll) = c.camera;
        x(roll) = 10;
        y(roll) = 20;
        cam_focus(global) = c.camFocus;
        focus_x(global) = c.focusX;
        focus_y(global) = c.focusY;
        vtl_Object_oStaffRoll_Step_0(roll, roll);
        EXPECT_NEAR(x(roll).Real(), c.wantX, 1e-4);
        EXPECT_NEAR(y(roll).Real(), c.wantY, 1e-4);
        EXPECT_NEAR(focus_x(global).Real(), c.wantFocusX, 1e-9);
        EXPECT_NEAR(focus_y(global).Real(), c.wantFocusY, 1e-9);
        EXPECT_EQ(cam_focus(global).Real(), *c.camera == '\0' ? c.camFocus : 3);
    }
}

// The texts fade by 0.02 a step between 0 and 1, the cover by 0.01 between 0.35 and 1.
TEST_F(RoadsOut, FadesStopAtTheirLimits) {
    Enter(rmStaffRoll5);
    CInstance* roll = h.Find(instance_create(main, main, 0, 0, oStaffRoll).Int());
    wait(roll) = 1000;
    alphacontrol(roll) = "increase";
    alphacontrol2(roll) = "increase";
    alphacontrol3(roll) = "fi";
    for (int i = 0; i < 49; ++i) vtl_Object_oStaffRoll_Step_0(roll, roll);
    EXPECT_NEAR(alpha1(roll).Real(), 0.98, 1e-9);
    for (int i = 0; i < 120; ++i) vtl_Object_oStaffRoll_Step_0(roll, roll);
    EXPECT_NEAR(alpha1(roll).Real(), 1, 1e-9);
    EXPECT_NEAR(alpha2(roll).Real(), 1, 1e-9);
    EXPECT_NEAR(alpha3(roll).Real(), 1, 1e-9);
    alphacontrol(roll) = "decrease";
    alphacontrol2(roll) = "decrease";
    alphacontrol3(roll) = "fo";
    for (int i = 0; i < 200; ++i) vtl_Object_oStaffRoll_Step_0(roll, roll);
    EXPECT_NEAR(alpha1(roll).Real(), 0, 1e-9);
    EXPECT_NEAR(alpha2(roll).Real(), 0, 1e-9);
    EXPECT_NEAR(alpha3(roll).Real(), 0.35, 1e-9);
    alphacontrol(roll) = "anything else";
    alpha1(roll) = 0.5;
    vtl_Object_oStaffRoll_Step_0(roll, roll);
    EXPECT_EQ(alpha1(roll).Real(), 0.5);
}

// ---- Drawing ----------------------------------------------------------------------------

std::string Number(double value) {
    char out[32];
    std::snprintf(out, sizeof out, "%.10g", value);
    return out;
}

std::vector<std::string> Described(const std::vector<BuiltinCall>& calls) {
    std::vector<std::string> out;
    for (const BuiltinCall& call : calls) {
        std::string line = call.name;
        for (size_t i = 0; i < call.args.size(); ++i)
            line += std::isnan(call.args[i]) ? " \"" + call.texts[i] + "\"" : " " + Number(call.args[i]);
        out.push_back(line);
    }
    return out;
}

// The cover over the view, then centred texts each in the shadow colour a pixel below its
// white copy: the heading and its list scrolled and floored, the page fixed; the list is left
// out when empty; the language's own font for the heading, and for the list from the
// closing phase on.
TEST_F(RoadsOut, TheRollDrawsItsCoverAndShadowedTexts) {
    Enter(rmStaffRoll5);
    CInstance* roll = h.Find(instance_create(main, main, 0, 0, oStaffRoll).Int());
    const std::string dialogueFont = "draw_set_font " + Number(ftDialogue(global).Real());
    const std::string japanese = "draw_set_font " + Number(ftJP);
    const std::string shadow = "draw_set_colour 2633779", white = "draw_set_colour 16777215";
    auto shadowed = [&](double atY, const std::string& words, double shadowY) {
        return std::vector<std::string>{shadow, "draw_text 176 " + Number(shadowY) + " \"" + words + "\"",
                                        white, "draw_text 176 " + Number(atY) + " \"" + words + "\""};
    };
    struct Case {
        const char* name;
        double step, rollspd, offset;
        const char* list;
        const char* lang;
        double debug;
    };
    const Case cases[] = {
        {"scrolled and shifted", 5, 10.5, 64, "##List", "en", 0},
        {"no list, debugging, own font", 22, 10, 0, "", "ja", 1},
        {"closing line in the own font", 23, 0, 0, "##The end", "ja", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        step(roll) = c.step;
        rollspd(roll) = c.rollspd;
        offset(roll) = c.offset;
        header(roll) = "Head";
        header2(roll) = "Page";
        header3(roll) = c.list;
        alpha1(roll) = 0.25;
        alpha2(roll) = 0.75;
        alpha3(roll) = 0.5;
        language(global) = c.lang;
        sys_debug(global) = c.debug;
        view_xview(roll)[0] = 16;
        view_yview(roll)[0] = 32;
        WatchBuiltins({"draw_set_alpha", "draw_rectangle_colour", "draw_set_halign", "draw_set_font",
                       "draw_set_colour", "draw_text"});
        vtl_Object_oStaffRoll_Draw_0(roll, roll);
        const bool ownFont = std::string(c.lang) == "ja";
        std::vector<std::string> want = {"draw_set_alpha 0.5", "draw_rectangle_colour 16 32 320 240 0 0 0 0 0"};
        if (c.debug == 1)
            want.push_back("draw_text 200 15 \"step: " + Number(c.step) + "#alpha1: 0.25roll: " +
                           Number(c.rollspd) + "\"");
        for (const std::string& line : {std::string("draw_set_halign 1"), std::string("draw_set_alpha 0.25"),
                                        ownFont ? japanese : dialogueFont})
            want.push_back(line);
        const double atY = std::floor(32 + 87 - c.rollspd - c.offset);
        const double shadowY = std::floor(32 + 87 + 1 - c.rollspd - c.offset);
        for (const std::string& line : shadowed(atY, "Head", shadowY)) want.push_back(line);
        want.push_back(ownFont && c.step >= 23 ? japanese : dialogueFont);
        if (*c.list != '\0')
            for (const std::string& line : shadowed(atY, c.list, shadowY)) want.push_back(line);
        want.push_back("draw_set_alpha 0.75");
        for (const std::string& line : shadowed(119, "Page", 120)) want.push_back(line);
        want.push_back("draw_set_halign 0");
        want.push_back("draw_set_alpha 1");
        EXPECT_EQ(Described(BuiltinCalls()), want);
    }
    WatchBuiltins({});
}

// ---- The offer and the first ending, played ------------------------------------------------

// Declined after a game on difficulty 3: the unlock and its line come first and stay; the
// farewell, then the stop to the main menu some 65 steps after the farewell closed.
TEST_F(RoadsOut, TheOfferDeclinedStillUnlocksAndStopsTheGame) {
    Enter(rmStaffRoll5);
    event[99] = 3;
    insane_dif(global) = 0;
    instance_create(main, main, 100, 100, ngplus_NPC);
    int farewellClosed = -1;
    const bool stopped = PlayUntil(kCancel, [&] {
        NoteShown();
        if (farewellClosed < 0 && !shown.empty() && shown.back() == "Farewell") {
            bool open = false;
            for (CInstance* entry : h.Instances(oDialog))
                if (text(entry).Get().IsString() && std::string(text(entry).Get().Text()) == "Farewell" &&
                    active(entry).Real() < 2)
                    open = true;
            if (!open) farewellClosed = steps;
        }
        return h.RoomIndex() == rmMenu;
    });
    ASSERT_TRUE(stopped);
    EXPECT_EQ(shown, (std::vector<std::string>{"Insane unlocked", "Well done", "Once more?", "Farewell"}));
    EXPECT_EQ(insane_dif(global).Real(), 1);
    EXPECT_EQ(Setting("insane dif"), "1.000000");
    ASSERT_GE(farewellClosed, 0);
    EXPECT_GE(steps - farewellClosed, 65);
    EXPECT_LE(steps - farewellClosed, 70);
    EXPECT_TRUE(h.Instances(ngplus_NPC).empty());
    EXPECT_EQ(dialog(global).Real(), 0);
}

// Accepted (difficulty 2): no unlock, no further line; the story flags reset for the new
// game plus, the intro created 32 pixels below the offer, and the offer gone.
TEST_F(RoadsOut, TheOfferAcceptedStartsTheIntro) {
    Enter(rmStaffRoll5);
    event[99] = 2;
    event[1] = 1;
    event[98] = 1;
    event[110] = 1.2;
    insane_dif(global) = 0;
    instance_create(main, main, 100, 100, ngplus_NPC);
    ASSERT_TRUE(PlayUntil(kConfirm, [&] {
        NoteShown();
        return h.Instances(ngplus_NPC).empty();
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"Well done", "Once more?"}));
    const std::vector<CInstance*> intros = h.Instances(oIntroCutscene);
    ASSERT_EQ(intros.size(), 1u);
    EXPECT_EQ(x(intros[0]).Real(), 100);
    EXPECT_EQ(y(intros[0]).Real(), 132);
    EXPECT_EQ(event[1].Real(), 0);
    EXPECT_EQ(event[98].Real(), 2);
    EXPECT_NEAR(event[110].Real(), 1.7, 1e-9);
    EXPECT_EQ(Run(vtl_Script_inventoryHasItem, item_newgameplusmedal(global)).Real(), 1);
    EXPECT_EQ(insane_dif(global).Real(), 0);
    EXPECT_EQ(h.RoomIndex(), rmStaffRoll5);
    for (int i = 0; i < 10; ++i) StepOnce();
    EXPECT_EQ(dialog(global).Real(), 0) << "nothing more was queued";
}

// The first ending on difficulty 3, played from just before its narration: its lines and
// the unlock, the last line shown and hidden 300 steps apart, then the stop 60 steps later
// and the main menu.
TEST_F(RoadsOut, TheFirstEndingPlayedThroughEndsAtTheMainMenu) {
    Enter(rmStaffRoll5);
    event[99] = 3;
    insane_dif(global) = 0;
    const int32_t ending = instance_create(main, main, 160, 120, ending01_NPC).Int();
    // Its scene is not looked at here: the clock is moved on to the step before the narration.
    step(h.Find(ending)) = 1349;
    queenstep(h.Find(ending)) = 1349;
    std::vector<int> switches;
    double lastShown = 0;
    ASSERT_TRUE(PlayUntil(kConfirm, [&] {
        NoteShown();
        CInstance* scene = h.Find(ending);
        if (scene != nullptr && finalText(scene).Real() != lastShown) {
            lastShown = finalText(scene).Real();
            switches.push_back(steps);
        }
        return h.RoomIndex() == rmMenu;
    }, 3000));
    EXPECT_EQ(shown, (std::vector<std::string>{"It is over", "For now", "Insane unlocked"}));
    EXPECT_EQ(Setting("insane dif"), "1.000000");
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_GE(switches[1] - switches[0], 300);
    EXPECT_LE(switches[1] - switches[0], 305);
    EXPECT_GE(steps - switches[1], 60);
    EXPECT_LE(steps - switches[1], 65);
}

} // namespace
