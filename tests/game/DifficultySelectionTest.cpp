// The new game's input and difficulty screen in its own room: the two cursors and their
// wrap (with and without the insane level), the input mode applied and saved on confirm, the
// confirm lock that follows, the back step, and what each level does to the heroine.
#include "BuiltinRecorder.h"
#include "SlotGame.h"
#include "SoundRecorder.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var current_menu("current_menu"), my_input_mode("my_input_mode"), difficulty("difficulty"),
    insane_flag("insane_flag"), buffer_flag("buffer_flag"), alpha1("alpha1"), alpha3("alpha3"),
    alpha4("alpha4"), alarm("alarm"), x("x"), y("y"), visible("visible"),
    hud_visibility("hud_visibility"), sys_ui24("sys_ui24"), sys_tut21("sys_tut21"),
    graphics_set2("graphics_set2");
const Var key_confirm("key_confirm"), key_cancel("key_cancel"), key_left("key_left"),
    key_right("key_right"), insane_dif("insane_dif"), input_mode("input_mode"),
    cutscene("cutscene"), player_maxhp("player_maxhp"), player_hp("player_hp"),
    player_hp2("player_hp2"), sys_equip("sys_equip"), language("language"), f("f"),
    ftGame("ftGame");

const char* const kInputPage = "PLAYER INPUT";
const char* const kDifficultyPage = "DIFFICULTY SELECTION";

class DifficultySelection : public SlotGame {
  protected:
    // The screen's room as the game has it.
    void Prepare() override {
        game.rooms[rmIntro].instances = RunnerHarness::GameManifest().rooms[rmIntro].instances;
    }
    // Goes to the screen's room; the screen is made with `insane` as insane_dif.
    void Enter(double insane = 0) {
        insane_dif(global) = insane;
        SoundsPlayed().clear();
        vtl::room_goto(main, main, rmIntro);
        Settle();
        ASSERT_EQ(h.RoomIndex(), rmIntro);
        Find();
    }
    void Find() {
        const std::vector<CInstance*> found = h.Instances(oDifficultySelection);
        ASSERT_EQ(found.size(), 1u);
        screen = found[0];
    }
    // A new screen in its room's place, made with `insane` as insane_dif.
    void Remake(double insane) {
        for (CInstance* old : h.Instances(oDifficultySelection)) instance_destroy(old, old);
        insane_dif(global) = insane;
        screen = h.Find(instance_create(main, main, 160, 208, oDifficultySelection).Int());
        ASSERT_NE(screen, nullptr);
    }
    // Keys down for one step, then let go for the next.
    void Press(const std::vector<const Var*>& keys) {
        for (const Var* key : keys) h.KeyDown((*key)(global).Int());
        h.Step();
        for (const Var* key : keys) h.KeyUp((*key)(global).Int());
        h.Step();
    }
    void Press(const Var& key) { Press({&key}); }
    bool Gone() const { return h.Instances(oDifficultySelection).empty(); }
    std::string Page() const { return current_menu(screen).Get().Text(); }
    size_t Played(int32_t sound) const {
        return static_cast<size_t>(std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sound));
    }
    // The value of `key` in the settings file's [settings] section ("" when missing).
    std::string Setting(const std::string& key) const {
        std::istringstream lines(Read("config.ini"));
        std::string line;
        bool inSettings = false;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.front() == '[') inSettings = line == "[settings]";
            else if (inSettings && line.rfind(key + "=", 0) == 0) {
                std::string value = line.substr(key.size() + 1);
                value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
                return value;
            }
        }
        return "";
    }

    CInstance* screen = nullptr;
};

TEST_F(DifficultySelection, TheScreenStartsOnTheInputPageWithTheCutsceneOnAndTheHudHidden) {
    hud_visibility(main) = 1;
    const Value player = instance_create(main, main, 320, 32, oPlayer);
    Enter(1);
    EXPECT_EQ(x(screen).Real(), 160);
    EXPECT_EQ(y(screen).Real(), 208);
    EXPECT_EQ(Page(), kInputPage);
    EXPECT_EQ(my_input_mode(screen).Real(), 1);
    EXPECT_EQ(difficulty(screen).Real(), 2);
    EXPECT_EQ(buffer_flag(screen).Real(), 1);
    EXPECT_EQ(graphics_set2(screen).Real(), 202);
    EXPECT_TRUE(sys_tut21(screen).Get().IsString()) << "the labels are looked up";
    EXPECT_EQ(hud_visibility(main).Real(), 0);
    EXPECT_EQ(visible(player).Real(), 0);
    EXPECT_EQ(cutscene(global).Real(), 1);
    EXPECT_EQ(insane_flag(screen).Real(), 1);
    EXPECT_EQ(Count("Insane mode available to select."), 1u);

    Remake(0);
    EXPECT_EQ(insane_flag(screen).Real(), 0);
    EXPECT_EQ(Count("Insane mode not available to select."), 1u);
    cutscene(global) = 0;
    h.Step();
    EXPECT_EQ(cutscene(global).Real(), 1) << "held every step";
}

// Both cursors move one place per press and wrap after the move; the difficulty's top is
// 3, or 4 with the insane level. Left and right in one step cancel out, each with its sound.
TEST_F(DifficultySelection, TheCursorsWrapAtTheLevelsOffered) {
    Enter();
    struct Case {
        const char* name;
        double insane;
        bool difficultyPage;
        double from;
        std::vector<const Var*> keys;
        double to;
        size_t sounds;
    };
    const Case cases[] = {
        {"input: left from keyboard", 0, false, 1, {&key_left}, 3, 1},
        {"input: right from profile B", 0, false, 3, {&key_right}, 1, 1},
        {"input: right from keyboard", 0, false, 1, {&key_right}, 2, 1},
        {"three levels: left from 1", 0, true, 1, {&key_left}, 3, 1},
        {"three levels: right from 3", 0, true, 3, {&key_right}, 1, 1},
        {"three levels: right from 2", 0, true, 2, {&key_right}, 3, 1},
        {"four levels: left from 1", 1, true, 1, {&key_left}, 4, 1},
        {"four levels: right from 3", 1, true, 3, {&key_right}, 4, 1},
        {"four levels: right from 4", 1, true, 4, {&key_right}, 1, 1},
        {"both at once on the top level", 0, true, 3, {&key_left, &key_right}, 3, 2},
        {"both at once on the first mode", 0, false, 1, {&key_left, &key_right}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Remake(c.insane);
        h.Step(20);
        const Var& cursor = c.difficultyPage ? difficulty : my_input_mode;
        current_menu(screen) = c.difficultyPage ? kDifficultyPage : kInputPage;
        cursor(screen) = c.from;
        SoundsPlayed().clear();
        const double promptBefore = alpha4(screen).Real();
        Press(c.keys);
        EXPECT_EQ(cursor(screen).Real(), c.to);
        EXPECT_EQ(Played(sndUIchoice2), c.sounds);
        EXPECT_NEAR(alpha1(screen).Real(), 0.075, 1e-9) << "the page fades in again";
        EXPECT_GT(alpha4(screen).Real(), promptBefore) << "the prompt bar is not reset";
    }
}

// Confirming the input mode applies it, writes it to the settings file and moves on with
// confirm locked for 40 steps: neither the same press, nor a press during the lock, nor
// one after backing out chooses anything; the lock ends with alarm 0.
TEST_F(DifficultySelection, ConfirmingTheInputModeSavesItAndLocksConfirmForFortySteps) {
    Enter();
    h.Step(20);
    my_input_mode(screen) = 3;
    SoundsPlayed().clear();
    h.KeyDown(key_confirm(global).Int());
    h.Step();
    EXPECT_EQ(input_mode(global).Real(), 3);
    EXPECT_EQ(Setting("input mode"), "3.000000");
    EXPECT_EQ(Page(), kDifficultyPage);
    EXPECT_FALSE(Gone()) << "the same press chooses no difficulty";
    EXPECT_EQ(buffer_flag(screen).Real(), 0);
    EXPECT_EQ(alarm(screen)[0].Real(), 40);
    EXPECT_EQ(Played(sndUIok2), 1u);
    EXPECT_EQ(alpha1(screen).Real(), 0);
    EXPECT_EQ(alpha3(screen).Real(), 0);
    EXPECT_EQ(alpha4(screen).Real(), 0);
    h.KeyUp(key_confirm(global).Int());
    h.Step();

    Press(key_confirm);
    EXPECT_FALSE(Gone()) << "locked";
    SoundsPlayed().clear();
    Press(key_cancel);
    EXPECT_EQ(Page(), kInputPage);
    EXPECT_EQ(Played(sndUIcancel2), 1u);
    Press(key_confirm);
    EXPECT_EQ(Page(), kInputPage) << "the input page is locked as well";
    Press(key_cancel);
    EXPECT_EQ(Page(), kInputPage) << "cancel does nothing on the input page";

    int steps = 9; // since the confirm
    while (buffer_flag(screen).Real() == 0 && steps < 100) {
        h.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 40) << "the lock lasts the buffer's 40 steps";

    // A second confirm applies and saves again and restarts the lock.
    my_input_mode(screen) = 2;
    Press(key_confirm);
    EXPECT_EQ(Page(), kDifficultyPage);
    EXPECT_EQ(input_mode(global).Real(), 2);
    EXPECT_EQ(Setting("input mode"), "2.000000");
    EXPECT_EQ(buffer_flag(screen).Real(), 0);
    Press(key_confirm);
    EXPECT_FALSE(Gone());
    h.Step(40);
    Press(key_confirm);
    EXPECT_TRUE(Gone()) << "unlocked, the difficulty is chosen";
}

// Each level's effect on the heroine; every level stores itself in flag 99, gives the
// maple leaf and hands over to one intro cutscene 32 below the screen. Levels 3 and 4 add
// to flag 98.
TEST_F(DifficultySelection, EachLevelSetsUpTheHeroineAndStartsTheIntro) {
    Enter(1);
    struct Case {
        double level;
        double flag98Before;
        double hitPoints;
        double armour, regeneration; // sys_equip[3], sys_equip[4]
        double flag98;
    };
    const Case cases[] = {
        {1, 0, 48, 1, 16, 0}, {2, 0, 30, -1, -1, 0}, {3, 0, 15, -1, -1, 1},
        {4, 0, 1, -1, -1, 1}, {4, 1, 1, -1, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", flag 98 " << c.flag98Before);
        Remake(1);
        for (CInstance* intro : h.Instances(oIntroCutscene)) instance_destroy(intro, intro);
        Call(vtl_Script_inventoryClear, main, main);
        player_maxhp(global) = 30;
        player_hp(global) = 20;
        player_hp2(global) = 25;
        sys_equip(global)[3] = -1;
        sys_equip(global)[4] = -1;
        event[98] = c.flag98Before;
        event[99] = 0;
        h.Step();
        current_menu(screen) = kDifficultyPage;
        difficulty(screen) = c.level;
        SoundsPlayed().clear();
        Press(key_confirm);
        ASSERT_TRUE(Gone());
        EXPECT_EQ(event[99].Real(), c.level);
        EXPECT_EQ(player_maxhp(global).Real(), c.hitPoints);
        const bool keeps = c.level == 2;
        EXPECT_EQ(player_hp(global).Real(), keeps ? 20 : c.hitPoints);
        EXPECT_EQ(player_hp2(global).Real(), keeps ? 25 : c.hitPoints);
        EXPECT_EQ(sys_equip(global)[3].Real(), c.armour);
        EXPECT_EQ(sys_equip(global)[4].Real(), c.regeneration);
        EXPECT_EQ(event[98].Real(), c.flag98);
        EXPECT_TRUE(static_cast<bool>(Call(vtl_Script_inventoryHasItem, main, main, 42)));
        EXPECT_EQ(Played(sndUIok2), 1u);
        const std::vector<CInstance*> intro = h.Instances(oIntroCutscene);
        ASSERT_EQ(intro.size(), 1u);
        // The intro moved itself in its first step; it was made 32 below the screen.
        EXPECT_EQ(y(intro[0]).Real(), 240);
    }
}

// Both pages drawn: the panel (taller on the input page) in the screen's purple, the page
// title, the option between two arrows mirrored about x 160, and on the difficulty page the
// level's description; texts in the language's own font.
TEST_F(DifficultySelection, EachPageDrawsItsPanelTitleChoiceAndArrows) {
    Enter();
    h.Step(20);
    const double purple = 86 + 11 * 256 + 40 * 65536;
    struct Case {
        const char* page;
        double cursor;
        const char* title;
        const char* choice;
        const char* description; // none on the input page
        double panelBottom;
    };
    const Case cases[] = {
        {kInputPage, 2, "sys_ui04", "sys_ui43", nullptr, 230},
        {kDifficultyPage, 1, "sys_ui23", "sys_ui24", "sys_ui28", 210},
        {kDifficultyPage, 3, "sys_ui23", "sys_ui26", "sys_ui30", 210},
    };
    auto text = [&](const char* key) {
        return std::string(Call(vtl_Script_stringGet, main, main, key).Text());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.choice);
        current_menu(screen) = c.page;
        (std::string(c.page) == kInputPage ? my_input_mode : difficulty)(screen) = c.cursor;
        WatchBuiltins({"draw_text", "draw_sprite_ext", "draw_rectangle_colour"});
        h.Step();
        const std::vector<BuiltinCall> panels = CallsTo("draw_rectangle_colour");
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0].args, (std::vector<double>{10, 60, 310, c.panelBottom, purple, purple,
                                                       purple, purple, -1}));
        std::vector<std::string> centred;
        for (const BuiltinCall& call : CallsTo("draw_text"))
            if (call.args[0] == 160) centred.push_back(call.texts[2]);
        std::vector<std::string> want = {text(c.title), text(c.choice)};
        if (c.description != nullptr) want.push_back(text(c.description));
        EXPECT_EQ(centred, want);
        std::vector<BuiltinCall> arrows;
        for (const BuiltinCall& call : CallsTo("draw_sprite_ext"))
            if (call.args[0] == sSimpleArrow) arrows.push_back(call);
        ASSERT_EQ(arrows.size(), 2u);
        EXPECT_LT(arrows[0].args[2], 160);
        EXPECT_EQ(arrows[0].args[2] + arrows[1].args[2], 320) << "mirrored about the middle";
        EXPECT_EQ(arrows[0].args[4], 1);
        EXPECT_EQ(arrows[1].args[4], -1);
        for (const BuiltinCall& arrow : arrows) {
            EXPECT_EQ(arrow.args[3], 42);
            EXPECT_EQ(arrow.args[8], alpha1(screen).Real());
        }
    }
    for (const char* lang : {"ja", "ko", "fr"}) {
        SCOPED_TRACE(lang);
        language(global) = lang;
        h.Step();
        EXPECT_EQ(f(screen).Real(), std::string(lang) == "ja"   ? ftJP
                                    : std::string(lang) == "ko" ? ftKO
                                                                : ftGame(global).Real());
    }
}

} // namespace
