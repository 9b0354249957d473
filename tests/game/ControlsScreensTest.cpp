// The controls screens, the glyph sprite of the input mode and the prompt bar, read from
// what they hand to the graphics device.
#include "MenuDrawFixture.h"
#include "SentenceStandIn.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

// Runs the drawing scripts on a probe instance and compares the rectangles, sprites and texts that
// reach the device with a list of expected ones. SetUp boots the menu and fills the globals and
// the probe's variables that the scripts read; a test overwrites the few it is about. Capture runs
// the drawing and returns its vertices, Hint does so for the prompt bar, and ExpectScene does the
// comparison. Afterwards the tests read the variables the scripts stored on the probe and the
// colour and alpha left in force.
const Var input_mode("input_mode"), language("language"), game_build_type("game_build_type"),
    ftGame("ftGame");
// These hold key codes; the scripts turn them into the key names they print.
const Var key_confirm("key_confirm"), key_cancel("key_cancel"), key_left("key_left"),
    key_right("key_right"), key_up("key_up"), key_down("key_down"), key_jump("key_jump"),
    key_attack("key_attack"), key_attack2("key_attack2"), key_start("key_start"),
    key_action1("key_action1"), key_action2("key_action2"), key_action3("key_action3"),
    key_action4("key_action4");
// Written by the keyboard list: the printed name of each binding, as text.
const Var bind_confirm("bind_confirm"), bind_left("bind_left"), bind_action4("bind_action4");
const Var sys_tut01("sys_tut01"), sys_tut13("sys_tut13"), sys_tut14("sys_tut14"),
    sys_tut15("sys_tut15"), sys_tut16("sys_tut16"), sys_tut17("sys_tut17"), sys_tut18("sys_tut18"),
    sys_tut19("sys_tut19"), sys_tut21("sys_tut21"), sys_ui38("sys_ui38"), sys_ui39("sys_ui39"),
    sys_ui40("sys_ui40");
// graphics_set is the glyph sprite of the prompt bar, graphics_set2 that of the controller
// pictures. The offsets, f and the two colours are results that the scripts leave on the instance.
const Var graphics_set("graphics_set"), graphics_set2("graphics_set2"), langoffset("langoffset"),
    inputdisplayoffset("inputdisplayoffset"), offset1("offset1"), offset2("offset2"),
    offset3("offset3"), offset4("offset4"), f("f"), button_clr("button_clr"),
    hint_color("hint_color"), type("type"), draw_x("draw_x"), draw_y("draw_y");
// Each kind of prompt bar fades with its own variable: kind 0 with alpha[0], kind 1 with
// inventory_alpha2, kind 4 with pause_menu0_alpha3. Kinds 2 and 3 take two, alpha3 for the strip
// and the keys and alpha4 for the captions.
const Var alpha("alpha"), inventory_alpha2("inventory_alpha2"), alpha3("alpha3"), alpha4("alpha4"),
    pause_menu0_alpha3("pause_menu0_alpha3");

constexpr int32_t kWhite = 16777215;
// Red sits in the lowest byte: 183 + 175 * 256 + 132 * 65536 = 8695735.
constexpr int32_t kKeyColour = 8695735;     // (183, 175, 132)
constexpr int32_t kMainMenuStrip = 4391040; // (128, 0, 67)
constexpr int32_t kStrip = 1179684;         // (36, 0, 18)
constexpr int32_t kGameFont = ftDialogue2;  // stands in for the font the main controller makes

class ControlsScreens : public MenuDrawGame {
  protected:
    void SetUp() override {
        MenuDrawGame::SetUp();
        // The names of the arrow keys are translated sentences, so they have to be supplied here;
        // the list and the prompt bar print them for codes 37 to 40.
        Sentences() = {{"sys_tut22", "Up"},
                       {"sys_tut23", "Down"},
                       {"sys_tut24", "Left"},
                       {"sys_tut25", "Right"}};
        // Set before the boot, so that the room is entered with this width.
        room.width = roomWidth;
        ASSERT_TRUE(BootMenu());
        LoadSentences();
        ftGame(global) = kGameFont;
        language(global) = "en";
        game_build_type(global) = "PC";
        input_mode(global) = 1;
        // Confirm shares code 65 with jump, and cancel shares 83 with attack, so "A" and "S" are
        // each expected twice in the keyboard list. Letters use their character codes; 9 prints as
        // "Tab" and 16 as "Shift".
        const struct {
            const Var& key;
            int32_t code;
        } keys[] = {{key_confirm, 65}, {key_cancel, 83},  {key_left, 37},    {key_right, 39},
                    {key_up, 38},      {key_down, 40},    {key_jump, 65},    {key_attack, 83},
                    {key_attack2, 68}, {key_action1, 81}, {key_action2, 87}, {key_action3, 69},
                    {key_action4, 9},  {key_start, 16}};
        for (const auto& k : keys)
            k.key(global) = k.code;
        const struct {
            const Var& label;
            const char* text;
        } labels[] = {{sys_tut01, "Move"},    {sys_tut13, "Jump"},     {sys_tut14, "Attack"},
                      {sys_tut15, "Special"}, {sys_tut16, "Use item"}, {sys_tut17, "Switch"},
                      {sys_tut18, "Dodge"},   {sys_tut19, "Pause"},    {sys_tut21, "Map"},
                      {sys_ui38, "Move it"},  {sys_ui39, "Confirm"},   {sys_ui40, "Back"}};
        // The captions go on the probe and not into globals, since the scripts read them from the
        // instance they run on.
        for (const auto& l : labels)
            l.label(probe) = l.text;
    }
    void TearDown() override {
        // Emptied so that these texts do not reach the tests that run afterwards.
        Sentences().clear();
        MenuDrawGame::TearDown();
    }

    // Width of `text` in `font`, as the game measures it.
    double Width(int32_t font, const char* text) {
        // Measuring goes by the current font, so it has to be set first. That changes the drawing
        // state, which is why the tests call this only after the capture is done.
        draw_set_font(probe, probe, font);
        return string_width(text).Real();
    }
    int32_t roomWidth = 320;

    std::vector<DeviceVertex> Hint(double kind) {
        return Capture(
            [kind](CInstance* self) { Call(vtl_Script_DrawInputHint, self, self, kind); });
    }
};

// ---- The glyph sprite of the input mode ----

TEST_F(ControlsScreens, InputModeChoosesTheGlyphSprite) {
    // Mode 1 shows the keyboard whatever the build. Modes 2 and 3 take the Sony glyphs for "PS4"
    // and "VITA" and the 360 ones for any other build in the table, numbers included. In the
    // remaining rows, 2.5 among them, no sprite is chosen.
    const struct {
        double mode;
        Value build;
        int32_t sprite;
    } cases[] = {
        {1, "PC", sPCKeys},      {1, "PS4", sPCKeys},     {1, "VITA", sPCKeys},
        {1, 0, sPCKeys},         {2, "PC", s360_1Keys},   {2, "VITA", sSony_1Keys},
        {2, "PS4", sSony_1Keys}, {2, "XBOX", s360_1Keys}, {2, 0, s360_1Keys},
        {3, "PC", s360_2Keys},   {3, "PS4", sSony_2Keys}, {3, "VITA", sSony_2Keys},
        {3, 7, s360_2Keys},      {4, "PC", -7},           {0, "PS4", -7},
        {2.5, "PC", -7},
    };
    for (const auto& c : cases) {
        input_mode(global) = c.mode;
        game_build_type(global) = c.build;
        // A planted value that is no sprite: where a row expects -7, the script must have left the
        // variable alone.
        graphics_set(probe) = -7;
        Call(vtl_Script_scrInputModeSetGraphics, probe, probe);
        EXPECT_EQ(graphics_set(probe).Real(), c.sprite) << "mode " << c.mode;
    }
    // The sprites' numbers are pinned too, so a change in the order of the resources shows up
    // here.
    EXPECT_EQ(sPCKeys, 199);
    EXPECT_EQ(sSony_2Keys, 200);
    EXPECT_EQ(sSony_1Keys, 201);
    EXPECT_EQ(s360_1Keys, 202);
    EXPECT_EQ(s360_2Keys, 203);
}

// ---- The controller pictures ----

// The picture as the controls menus show it: glyph frame, glyph and label positions before
// the language moves them, and the labels of the two profiles.
struct PadRow {
    int32_t frame;
    // gx, gy place the glyph and lx, ly its label. label_a and label_b are the captions under the
    // first and the second profile.
    double gx, gy, lx, ly;
    const char* label_a;
    const char* label_b;
};
// The profiles differ in one swap only: "Special" and "Use item" trade places between frames 7 and
// 4.
const PadRow kPicture[] = {
    {0, 56, 164, 48, 186, "Move", "Move"},          {5, 56, 100, 64, 120, "Dodge", "Dodge"},
    {7, 216, 100, 224, 120, "Special", "Use item"}, {1, 184, 144, 208, 150, "Jump", "Jump"},
    {4, 184, 160, 208, 166, "Use item", "Special"}, {2, 184, 176, 208, 182, "Attack", "Attack"},
    {3, 184, 192, 208, 198, "Switch", "Switch"},
};

TEST_F(ControlsScreens, ControllerPicturesFollowProfileAndLanguage) {
    const struct {
        const char* language;
        bool profile_b;
        // spanish_shift is how far the button column moves to the left, directions_x where the
        // "Move" label starts.
        double spanish_shift, directions_x;
    } cases[] = {
        {"en", false, 0, 48}, {"es", false, 16, 48}, {"ja", false, 0, 66},
        {"ko", true, 0, 66},  {"es", true, 16, 48},  {"ru", true, 0, 48},
    };
    constexpr int32_t kColour = 255;
    constexpr double kFade = 0.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.profile_b ? " profile B" : " profile A"));
        language(global) = c.language;
        // The pictures take their glyphs from graphics_set2; the prompt bar tests set graphics_set
        // instead.
        graphics_set2(probe) = s360_1Keys;
        const auto drawn = Capture([&](CInstance* self) {
            // The caller's font, colour and alpha stay in force.
            draw_set_font(self, self, kGameFont);
            draw_set_colour(self, self, kColour);
            draw_set_alpha(self, self, kFade);
            draw_set_halign(self, self, 0);
            Call(c.profile_b ? vtl_Script_draw360_2controls : vtl_Script_draw360_1controls, self,
                 self);
        });
        std::vector<Drawn> expected;
        for (const PadRow& row : kPicture) {
            // Frames 1 to 4 form the column on the right, and only they move. In Spanish the jump
            // glyph goes from 184 to 168 and its label from 208 to 192, while frame 7 stays at
            // 216.
            const bool column = row.frame >= 1 && row.frame <= 4;
            const double d = column ? c.spanish_shift : 0;
            // The "Move" label does not follow the shift; its x depends on the language alone, 48
            // or 66.
            const double lx = row.frame == 0 ? c.directions_x : row.lx - d;
            expected.push_back(Sprite(s360_1Keys, row.frame, row.gx - d, row.gy, kFade));
            expected.push_back(Text(lx, row.ly, c.profile_b ? row.label_b : row.label_a, kColour,
                                    kFade, kGameFont));
        }
        ExpectScene(drawn, expected);
        EXPECT_EQ(inputdisplayoffset(probe).Real(), c.spanish_shift);
        // The script keeps the distance from 48: 18 for Japanese and Korean, 0 for the others.
        EXPECT_EQ(langoffset(probe).Real(), c.directions_x - 48);
        EXPECT_EQ(StateColour(), kColour);
    }
}

// ---- The keyboard list ----

TEST_F(ControlsScreens, KeyboardListNamesEveryBindingInTheLanguageFont) {
    const struct {
        const char* language;
        int32_t font;
        // 39 is the right arrow. A long name such as "Right" checks that the caption's position
        // follows the name's width.
        int32_t confirm_key;
        const char* confirm_name;
        double langoffset;
    } cases[] = {
        {"en", kGameFont, 65, "A", 0},
        // Korean captions; confirm on an arrow key shows the arrow's name, its label after it.
        {"ko", ftKO, 39, "Right", 24},
        {"ja", ftJP, 65, "A", 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        language(global) = c.language;
        key_confirm(global) = c.confirm_key;
        // A leftover from an earlier drawing: the script has to put it back to 0, as the check at
        // the end of the loop demands.
        offset2(probe) = 5;
        const auto drawn = Capture([](CInstance* self) {
            draw_set_alpha(self, self, 1);
            draw_set_halign(self, self, 0);
            Call(vtl_Script_drawPCcontrols, self, self);
        });
        auto key = [&](double x, double y, const char* name) {
            return Text(x, y, name, kKeyColour, 1, c.font);
        };
        auto label = [&](double x, double y, const char* text) {
            return Text(x, y, text, kWhite, 1, c.font);
        };
        // The caption starts gap pixels after the end of the measured key name, so its x depends
        // on the font: for "A" at 48 it is 48 + 16 + the width of "A".
        auto row = [&](std::vector<Drawn>& out, double x, double y, const char* name, double gap,
                       const char* text) {
            out.push_back(key(x, y, name));
            out.push_back(label(x + gap + Width(c.font, name), y, text));
        };
        // The four directions share one caption, set at y 114, halfway between the first name at
        // 90 and the last at 138. Its x is fixed at 232, the value left in offset1, and does not
        // follow a name's width.
        std::vector<Drawn> expected = {key(192, 90, "Left"), key(192, 106, "Right"),
                                       key(192, 122, "Up"), key(192, 138, "Down"),
                                       label(232, 114, "Move")};
        row(expected, 192, 186, c.confirm_name, 16, "Confirm");
        row(expected, 192, 202, "S", 16, "Back");
        row(expected, 48, 74, "A", 16, "Jump");
        row(expected, 48, 90, "S", 16, "Attack");
        row(expected, 48, 106, "D", 16, "Special");
        row(expected, 48, 122, "Q", 16, "Use item");
        row(expected, 48, 138, "W", 16, "Switch");
        row(expected, 48, 154, "E", 16, "Dodge");
        row(expected, 48, 186, "Tab", 16, "Map");
        row(expected, 48, 202, "Shift", 16, "Pause");
        ExpectScene(drawn, expected);

        EXPECT_STREQ(bind_confirm(probe).Get().Text(), c.confirm_name);
        EXPECT_STREQ(bind_left(probe).Get().Text(), "Left");
        EXPECT_STREQ(bind_action4(probe).Get().Text(), "Tab");
        EXPECT_EQ(f(probe).Real(), c.font);
        EXPECT_EQ(button_clr(probe).Real(), kKeyColour);
        // Korean and Japanese leave 24 here, yet the expected columns are the same in all three
        // languages; only the names' widths move the captions.
        EXPECT_EQ(langoffset(probe).Real(), c.langoffset);
        EXPECT_EQ(offset1(probe).Real(), 232);
        for (const Var* offset : {&offset2, &offset3, &offset4})
            EXPECT_EQ((*offset)(probe).Real(), 0);
        // The list picks its own colours and ends on white, unlike the controller pictures, which
        // keep the caller's.
        EXPECT_EQ(StateColour(), kWhite);
    }
}

// ---- The prompt bar ----

TEST_F(ControlsScreens, KeyboardPromptBarOfTheMainMenu) {
    alpha3(probe) = 0.9;
    alpha4(probe) = 0.7;
    const auto drawn = Hint(2);
    // The main menu's strip is drawn 0.25 fainter than alpha3, here at 0.65. The key names fade
    // with the strip, the captions with alpha4.
    const double strip = 0.9 - 0.25;
    // A caption stands 8 pixels after its key's x plus the width of the bare name, so 10 + 8 = 18
    // and 110 + 8 = 118. The colon and space are printed with the key but are not part of the
    // measured text.
    ExpectScene(drawn, {
                           Rect(0, 220, 320, 240, kMainMenuStrip, strip),
                           Text(10, 223, "A: ", kKeyColour, strip, kGameFont),
                           Text(110, 223, "S: ", kKeyColour, strip, kGameFont),
                           Text(Width(kGameFont, "A") + 18, 223, "Confirm", kWhite, 0.7, kGameFont),
                           Text(Width(kGameFont, "S") + 118, 223, "Back", kWhite, 0.7, kGameFont),
                       });
    // The script hands the state back opaque and white, so whatever is drawn next does not inherit
    // the bar's fade.
    EXPECT_EQ(StateAlpha(), 1.0f);
    EXPECT_EQ(StateColour(), kWhite);
    EXPECT_EQ(type(probe).Real(), 2);
    EXPECT_EQ(f(probe).Real(), kGameFont);
    EXPECT_EQ(hint_color(probe).Real(), kMainMenuStrip);
    EXPECT_EQ(button_clr(probe).Real(), kKeyColour);
}

TEST_F(ControlsScreens, KeyboardPromptBarOfEachKind) {
    // The five fades are all different, so a bar that read another kind's variable would come out
    // with the wrong alpha.
    alpha(probe)[0] = 0.8;
    inventory_alpha2(probe) = 0.6;
    alpha3(probe) = 0.5;
    alpha4(probe) = 0.9;
    pause_menu0_alpha3(probe) = 0.7;
    draw_x(probe) = 12;
    draw_y(probe) = 40;
    // The columns are the strip's rectangle, the alpha of the strip and keys, the alpha of the
    // captions, the text's y, the x of both keys, and the amount added to a name's width to place
    // its caption. That amount is the key's x plus 8 in each row.
    const struct {
        int32_t kind;
        double x1, y1, x2, y2, strip, text, y, key_x[2], gap[2];
    } cases[] = {
        {0, 0, 220, 320, 240, 0.8 - 0.05, 0.8, 223, {10, 110}, {18, 118}},
        {1, 0, 220, 320, 240, 0.6 - 0.25, 0.6, 223, {10, 110}, {18, 118}},
        {3, 0, 220, 320, 240, 0.5, 0.9, 223, {10, 110}, {18, 118}},
        // The pause menu's strip hangs under the menu and runs to the room's right edge; its
        // prompts stay where they are.
        {4, 12, 40 + 128, 320, 40 + 144, 0.7 - 0.3, 0.7, 130, {18, 118}, {26, 126}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto drawn = Hint(c.kind);
        ExpectScene(
            drawn,
            {
                Rect(c.x1, c.y1, c.x2, c.y2, kStrip, c.strip),
                Text(c.key_x[0], c.y, "A: ", kKeyColour, c.strip, kGameFont),
                Text(c.key_x[1], c.y, "S: ", kKeyColour, c.strip, kGameFont),
                Text(Width(kGameFont, "A") + c.gap[0], c.y, "Confirm", kWhite, c.text, kGameFont),
                Text(Width(kGameFont, "S") + c.gap[1], c.y, "Back", kWhite, c.text, kGameFont),
            });
        // These four kinds share one strip colour; only kind 2 has the main menu's own.
        EXPECT_EQ(hint_color(probe).Real(), kStrip);
        EXPECT_EQ(type(probe).Real(), c.kind);
    }
}

TEST_F(ControlsScreens, KeyboardPromptOnAnArrowKeyMovesItsLabel) {
    // The keys keep their places at 10 and 110 however long the names are. Only the captions move,
    // so "Confirm" starts at 18 plus the width of "Left".
    key_confirm(global) = 37;
    key_cancel(global) = 9;
    alpha3(probe) = 1;
    alpha4(probe) = 1;
    const auto drawn = Hint(3);
    ExpectScene(drawn,
                {
                    Rect(0, 220, 320, 240, kStrip, 1),
                    Text(10, 223, "Left: ", kKeyColour, 1, kGameFont),
                    Text(110, 223, "Tab: ", kKeyColour, 1, kGameFont),
                    Text(Width(kGameFont, "Left") + 18, 223, "Confirm", kWhite, 1, kGameFont),
                    Text(Width(kGameFont, "Tab") + 118, 223, "Back", kWhite, 1, kGameFont),
                });
}

TEST_F(ControlsScreens, AlignmentIsLeftExceptOnThePrayerAndShopBar) {
    alpha(probe)[0] = 1;
    alpha3(probe) = 1;
    alpha4(probe) = 1;
    for (int32_t kind : {0, 3}) {
        SCOPED_TRACE(kind);
        const auto drawn = Capture([kind](CInstance* self) {
            // The caller leaves centred text behind. Kind 0 draws with it as it is, while kind 3
            // sets the alignment back to left.
            draw_set_halign(self, self, 1);
            Call(vtl_Script_DrawInputHint, self, self, kind);
        });
        const int32_t align = kind == 0 ? 1 : 0;
        // With a fade of 1 the strip of kind 0 is 0.05 fainter and that of kind 3 is not reduced.
        const double strip = kind == 0 ? 0.95 : 1;
        auto text = [&](double x, const char* t, int32_t colour, double fade) {
            Drawn d = Text(x, 223, t, colour, fade, kGameFont);
            d.halign = align;
            return d;
        };
        ExpectScene(drawn, {Rect(0, 220, 320, 240, kStrip, strip),
                            text(10, "A: ", kKeyColour, strip), text(110, "S: ", kKeyColour, strip),
                            text(Width(kGameFont, "A") + 18, "Confirm", kWhite, 1),
                            text(Width(kGameFont, "S") + 118, "Back", kWhite, 1)});
    }
}

TEST_F(ControlsScreens, ControllerPromptBarFollowsTheBuild) {
    input_mode(global) = 2;
    graphics_set(probe) = s360_1Keys;
    alpha3(probe) = 0.9;
    alpha4(probe) = 0.7;
    const double strip = 0.9 - 0.25;
    const struct {
        // A Value rather than a text, so that a row can also hold a number as its build.
        Value build;
        const char* language;
        int32_t font;
        // Which glyph stands beside each caption. The captions keep their order, so swapping the
        // last two frames changes the button that confirms. On "VITA" and on a numeric build only
        // the first glyph is drawn, though all three captions still appear.
        std::vector<int32_t> frames; // at x 10, 110, 210
    } cases[] = {
        {"PC", "en", kGameFont, {0, 1, 4}},
        {"PC", "ja", ftJP, {0, 1, 4}},
        {"PS4",
         "ja",
         ftJP,
         {0, 4, 1}}, // the Japanese console layout confirms with the second button
        {"PS4", "ru", ftRU, {0, 1, 4}},
        {"VITA", "zh", ftZH, {0}},
        {3, "ko", ftKO, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " +
                     (c.build.IsString() ? c.build.Text() : "(a number)"));
        game_build_type(global) = c.build;
        language(global) = c.language;
        const auto drawn = Hint(2);
        std::vector<Drawn> expected = {Rect(0, 220, 320, 240, kMainMenuStrip, strip)};
        // The glyphs stand 100 pixels apart, at 10, 110 and 210, and fade with the strip.
        for (size_t i = 0; i < c.frames.size(); ++i)
            expected.push_back(Sprite(s360_1Keys, c.frames[i], 10 + 100.0 * i, 217, strip));
        // With glyphs there is no key name to measure, so each caption has a fixed place 30 pixels
        // right of its glyph's x.
        expected.push_back(Text(40, 223, "Move it", kWhite, 0.7, c.font));
        expected.push_back(Text(140, 223, "Confirm", kWhite, 0.7, c.font));
        expected.push_back(Text(240, 223, "Back", kWhite, 0.7, c.font));
        ExpectScene(drawn, expected);
        EXPECT_EQ(f(probe).Real(), c.font);
        EXPECT_EQ(StateAlpha(), 1.0f);
        EXPECT_EQ(StateColour(), kWhite);
    }
}

TEST_F(ControlsScreens, ControllerPromptBarOfThePauseMenu) {
    input_mode(global) = 3;
    graphics_set(probe) = s360_2Keys;
    pause_menu0_alpha3(probe) = 1;
    // With the menu at 0, 0 the strip shows its bare offsets, 128 to 144. A fade of 1 gives 1 -
    // 0.3 = 0.7 for strip and glyphs, and the captions keep the full 1.
    draw_x(probe) = 0;
    draw_y(probe) = 0;
    const auto drawn = Hint(4);
    ExpectScene(drawn, {
                           Rect(0, 128, 320, 144, kStrip, 0.7),
                           Sprite(s360_2Keys, 0, 10, 124, 0.7),
                           Sprite(s360_2Keys, 1, 110, 124, 0.7),
                           Sprite(s360_2Keys, 4, 210, 124, 0.7),
                           Text(40, 130, "Move it", kWhite, 1, kGameFont),
                           Text(140, 130, "Confirm", kWhite, 1, kGameFont),
                           Text(240, 130, "Back", kWhite, 1, kGameFont),
                       });
}

// A room wider than the screen: the pause menu's strip runs to the room's right edge.
class PauseMenuInAWideRoom : public ControlsScreens {
  protected:
    // The constructor runs before SetUp, which copies the width into the room, so the new value
    // arrives in time; a change made in the test body would come after the boot.
    PauseMenuInAWideRoom() { roomWidth = 400; }
};

TEST_F(PauseMenuInAWideRoom, StripReachesTheRightEdgeOfTheRoom) {
    input_mode(global) = 2;
    graphics_set(probe) = s360_1Keys;
    pause_menu0_alpha3(probe) = 0.8;
    draw_x(probe) = 24;
    // The half pixel must survive: 10.5 + 128 = 138.5 and 10.5 + 144 = 154.5. The glyphs and
    // captions do not move with the menu.
    draw_y(probe) = 10.5;
    const auto drawn = Hint(4);
    const double strip = 0.8 - 0.3;
    ExpectScene(drawn, {
                           Rect(24, 138.5, 400, 154.5, kStrip, strip),
                           Sprite(s360_1Keys, 0, 10, 124, strip),
                           Sprite(s360_1Keys, 1, 110, 124, strip),
                           Sprite(s360_1Keys, 4, 210, 124, strip),
                           Text(40, 130, "Move it", kWhite, 0.8, kGameFont),
                           Text(140, 130, "Confirm", kWhite, 0.8, kGameFont),
                           Text(240, 130, "Back", kWhite, 0.8, kGameFont),
                       });
}

TEST_F(ControlsScreens, LanguageFontOfThePromptBar) {
    // The language is compared exactly: "JA" in capitals and a plain number both get the ordinary
    // game font.
    const struct {
        Value language;
        int32_t font;
    } cases[] = {{"ja", ftJP},      {"zh", ftZH},      {"ru", ftRU},  {"ko", ftKO},
                 {"en", kGameFont}, {"JA", kGameFont}, {1, kGameFont}};
    alpha3(probe) = 1;
    alpha4(probe) = 1;
    for (const auto& c : cases) {
        language(global) = c.language;
        // Reset for each row, so that a font left by the row before cannot pass for this one's.
        f(probe) = -1;
        Hint(3);
        EXPECT_EQ(f(probe).Real(), c.font)
            << (c.language.IsString() ? c.language.Text() : "(a number)");
    }
    EXPECT_EQ(ftJP, 1);
    EXPECT_EQ(ftZH, 2);
    EXPECT_EQ(ftRU, 4);
    EXPECT_EQ(ftKO, 5);
}

TEST_F(ControlsScreens, UnknownKindDrawsNothingAndResetsTheState) {
    // 2.5 lies between two known kinds and must not be rounded to either of them.
    for (double kind : {7.0, -1.0, 5.0, 2.5}) {
        SCOPED_TRACE(kind);
        // Both variables hold values the script would not choose, so finding them unchanged shows
        // that an unknown kind picks neither a font nor a strip colour. The kind itself is still
        // stored in type.
        f(probe) = "untouched";
        hint_color(probe) = -1;
        const auto drawn = Capture([kind](CInstance* self) {
            // The state starts faded and coloured, so the opaque white found afterwards is a reset
            // made by the script even though it drew nothing.
            draw_set_alpha(self, self, 0.25);
            draw_set_colour(self, self, 255);
            Call(vtl_Script_DrawInputHint, self, self, kind);
        });
        EXPECT_TRUE(drawn.empty());
        EXPECT_EQ(StateAlpha(), 1.0f);
        EXPECT_EQ(StateColour(), kWhite);
        EXPECT_EQ(type(probe).Real(), kind);
        EXPECT_STREQ(f(probe).Get().Text(), "untouched");
        EXPECT_EQ(hint_color(probe).Real(), -1);
    }
}

} // namespace
