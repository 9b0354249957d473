// Tutorial signs: the panel along the bottom of the view fades in while the player stands
// near the sign and out when the player leaves, shows the bound key names in keyboard mode
// and button icons in gamepad modes, and stays hidden and still during a cutscene. The test
// room is seen through a 320 x 240 view at (100, 60); the sign's text is set as the room's
// creation code sets it, through the sentence look-up.
#include "BuiltinRecorder.h"
#include "SentenceStandIn.h"
#include "kit/KitGameFixture.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

class TutorialSign : public KitGame {
  protected:
    static constexpr double kViewX = 100, kViewY = 60;

    void SetUp() override {
        KitGame::SetUp();
        Sentences() = {{"sys_tut24", "Left"},  {"sys_tut25", "Right"}, {"sys_tut22", "Up"},
                       {"sys_tut23", "Down"},  {"sys_tut01", "Move"},  {"sys_tut02", "Jump"},
                       {"sys_tut03", "Crouch"}, {"sys_tut04", "Menu"}, {"sys_tut05", "Attack"},
                       {"sys_tut06", "Bow"},   {"sys_tut07", "Item"},  {"sys_tut08", "Pray"},
                       {"sys_tut09", "Map"},   {"sys_tut13", "Look"},  {"sys_tut20", "Rest"}};
        UseView(static_cast<int32_t>(kViewX), static_cast<int32_t>(kViewY));
        game.objects[oPlayer].events.clear(); // the test poses the player
    }
    void TearDown() override { Sentences().clear(); }

    // Boots with the default keyboard bindings and a sign at (200, 300) showing `key`'s text.
    void Start(const char* key) {
        Place(oSolid, 0, 0);
        ASSERT_TRUE(Boot());
        LoadSentences();
        const std::pair<const Var*, double> keys[] = {
            {&key_left, 37},    {&key_right, 39},   {&key_up, 38},      {&key_down, 40},
            {&key_jump, 65},    {&key_attack, 83},  {&key_attack2, 68}, {&key_action1, 81},
            {&key_action2, 87}, {&key_action3, 69}, {&key_action4, 9},  {&key_start, 16}};
        for (const auto& [variable, code] : keys) (*variable)(global) = code;
        input_mode(global) = 1;
        game_build_type(global) = "PC";
        cutscene(global) = 0;
        language(global) = "en";
        ftGame(global) = ftDialogue2;
        ASSERT_EQ(h.Instances(oSolid).size(), 1u);
        CInstance* any = h.Instances(oSolid)[0];
        sign = h.Find(instance_create(any, any, 200, 300, oTutorialMessage).Int());
        ASSERT_NE(sign, nullptr);
        mytxt(sign) = Sentences()[key].c_str();
        player = h.Find(instance_create(any, any, 210, 300, oPlayer).Int());
        ASSERT_NE(player, nullptr);
    }
    // Runs one frame and returns what the sign drew.
    std::vector<BuiltinCall> Frame() {
        WatchBuiltins({"draw_text", "draw_sprite", "draw_sprite_ext"});
        h.Step();
        return BuiltinCalls();
    }
    static std::vector<BuiltinCall> Texts(const std::vector<BuiltinCall>& calls) {
        std::vector<BuiltinCall> texts;
        for (const BuiltinCall& call : calls)
            if (call.name == "draw_text") texts.push_back(call);
        return texts;
    }
    // The x at which the text follows a key label.
    double TextAfter(const std::string& label) {
        return kViewX + 42 + std::ceil(string_width(label.c_str()).Real());
    }

    CInstance* sign = nullptr;
    CInstance* player = nullptr;

    static inline const Var mytxt{"mytxt"}, mytxt2{"mytxt2"}, myframe{"myframe"},
        myframe2{"myframe2"}, style{"style"}, alpha{"alpha"}, x{"x"}, input_mode{"input_mode"},
        game_build_type{"game_build_type"}, cutscene{"cutscene"}, language{"language"},
        ftGame{"ftGame"}, key_left{"key_left"}, key_right{"key_right"}, key_up{"key_up"},
        key_down{"key_down"}, key_jump{"key_jump"}, key_attack{"key_attack"},
        key_attack2{"key_attack2"}, key_action1{"key_action1"}, key_action2{"key_action2"},
        key_action3{"key_action3"}, key_action4{"key_action4"}, key_start{"key_start"};
};

TEST_F(TutorialSign, TheMovementSignFadesInWithTheArrowKeysAndOutWhenThePlayerLeaves) {
    Start("sys_tut01");
    const std::string label = "Left/Right/Up/Down";
    EXPECT_TRUE(Texts(Frame()).empty()); // the panel starts invisible
    EXPECT_NEAR(alpha(sign).Real(), 0.1, 1e-9);

    // The first drawn texts sit 7 pixels higher than the later ones.
    for (double y : {kViewY + 205, kViewY + 212}) {
        const std::vector<BuiltinCall> texts = Texts(Frame());
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].texts.at(2), label + ":");
        EXPECT_EQ(texts[0].args.at(0), kViewX + 34);
        EXPECT_EQ(texts[0].args.at(1), y);
        EXPECT_EQ(texts[1].texts.at(2), "Move");
        EXPECT_EQ(texts[1].args.at(0), TextAfter(label));
        EXPECT_EQ(texts[1].args.at(1), y);
    }
    h.Step(5);
    EXPECT_NEAR(alpha(sign).Real(), 0.8, 1e-9); // eight frames
    h.Step(3);
    EXPECT_NEAR(alpha(sign).Real(), 0.8, 1e-9);

    // While a cutscene runs nothing of the sign is drawn and the fade stands still.
    cutscene(global) = 1;
    x(player) = 400;
    EXPECT_TRUE(Frame().empty());
    EXPECT_NEAR(alpha(sign).Real(), 0.8, 1e-9);
    cutscene(global) = 0;
    h.Step(7);
    EXPECT_NEAR(alpha(sign).Real(), 0.1, 1e-9);
    h.Step();
    EXPECT_NEAR(alpha(sign).Real(), 0, 1e-9);
    EXPECT_TRUE(Texts(Frame()).empty());
    EXPECT_NEAR(alpha(sign).Real(), 0, 1e-9);
}

TEST_F(TutorialSign, EachSignShowsTheKeysOfItsPromptInKeyboardMode) {
    struct Case {
        const char* key;
        std::string label; // "" for none
    };
    const Case cases[] = {
        {"sys_tut01", "Left/Right/Up/Down"}, {"sys_tut02", "A"},
        {"sys_tut20", ""},                   {"sys_tut03", "Down + Look"},
        {"sys_tut04", "Shift:#W"},           {"sys_tut05", "S"},
        {"sys_tut06", "D"},                  {"sys_tut07", "Q"},
        {"sys_tut08", ""},
    };
    Start("sys_tut01");
    h.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        mytxt(sign) = Sentences()[c.key].c_str();
        const std::vector<BuiltinCall> texts = Texts(Frame());
        ASSERT_EQ(texts.size(), c.label.empty() ? 1u : 2u);
        if (!c.label.empty()) {
            EXPECT_EQ(texts[0].texts.at(2), c.label + ":");
        }
        EXPECT_EQ(texts.back().texts.at(2), Sentences()[c.key]);
        EXPECT_EQ(texts.back().args.at(0), TextAfter(c.label));
    }

    // A text that no prompt names keeps the label last chosen; a rebinding shows at once.
    mytxt(sign) = Sentences()["sys_tut02"].c_str();
    h.Step();
    key_jump(global) = 90;
    mytxt(sign) = "Jump higher";
    std::vector<BuiltinCall> texts = Texts(Frame());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].texts.at(2), "A:");
    mytxt(sign) = Sentences()["sys_tut02"].c_str();
    texts = Texts(Frame());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].texts.at(2), "Z:");
}

TEST_F(TutorialSign, ASignWhoseTextNeverNamedAPromptShowsNoKeyLabel) {
    Start("sys_tut01");
    mytxt(sign) = "Press the bell";
    h.Step();
    const std::vector<BuiltinCall> texts = Texts(Frame());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].texts.at(2), "Press the bell");
    EXPECT_EQ(texts[0].args.at(0), kViewX + 42);
}

TEST_F(TutorialSign, GamepadModesDrawTheIconsOfTheProfileAndPlatform) {
    struct Case {
        const char* name;
        double mode;
        const char* build;
        double style, frame, frame2;
        int32_t sprite;
        std::vector<double> iconYs; // of myframe, then myframe2
    };
    const Case cases[] = {
        {"first profile on PC, one line", 2, "PC", 1, 5, 0, sTutorial360_1, {kViewY + 199}},
        {"second profile on PC, two lines", 3, "PC", 2, 3, 4, sTutorial360_2,
         {kViewY + 191, kViewY + 205}},
        {"two lines, no second icon", 2, "PS4", 2, 3, 0, sTutorialSony_1, {kViewY + 191}},
        {"second profile on the handheld", 3, "VITA", 1, 1, 0, sTutorialSony_2, {kViewY + 199}},
    };
    Start("sys_tut05");
    h.Step(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input_mode(global) = c.mode;
        game_build_type(global) = c.build;
        style(sign) = c.style;
        myframe(sign) = c.frame;
        myframe2(sign) = c.frame2;
        const std::vector<BuiltinCall> calls = Frame();
        const double shown = alpha(sign).Real() - 0.1; // the fade runs after drawing
        std::vector<double> ys;
        for (const BuiltinCall& call : calls) {
            if (call.name != "draw_sprite_ext") continue;
            EXPECT_EQ(call.args.at(0), c.sprite);
            EXPECT_EQ(call.args.at(2), kViewX + 24);
            EXPECT_NEAR(call.args.at(8), shown + 0.1, 1e-6);
            ys.push_back(call.args.at(3));
        }
        EXPECT_EQ(ys, c.iconYs);
        // The text starts at twice the icon's right edge; no key label is drawn.
        const std::vector<BuiltinCall> texts = Texts(calls);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].args.at(0), kViewX + 62);
        EXPECT_EQ(texts[0].texts.at(2), "Attack");
    }
}

} // namespace
