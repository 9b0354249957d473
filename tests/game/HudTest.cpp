// The HUD as the controller draws it each frame: the health bar and its trailing bar, the
// money counter, the active item with its uses and blocked mark, the poison and curse
// notices, the hurt flash, the fade, the shake borders and the debug line.
#include "Run/Run_Main.h"
#include "ScreenLayersGame.h"
#include "SentenceStandIn.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

// Colours are packed with red in the lowest byte, so 255 is pure red and 65535 is red plus green,
// which gives yellow. They are doubles because the recorded draw arguments and colours they are
// compared with are numbers of that kind.
constexpr double kWhite = 16777215, kBlack = 0, kRed = 255, kYellow = 65535;

// Each test calls StartPlaying, sets globals or the controller's own variables for a case, runs
// Frame and then reads hudItems. Tests that loop over cases count on hudItems holding just the
// draws of the latest Frame, as they expect exact counts after each one.
class Hud : public ScreenLayersGame {
  protected:
    // The sentence table and Run_Fps live outside the fixture, so what one test leaves in them
    // would reach the next one in the same process. They are reset here and again in TearDown.
    void SetUp() override {
        ScreenLayersGame::SetUp();
        Sentences().clear();
        Run_Fps = 0;
    }
    void TearDown() override {
        ScreenLayersGame::TearDown();
        Sentences().clear();
        Run_Fps = 0;
    }
    // A running game with a player, full health and an empty active slot.
    void StartPlaying() {
        // The values below are written after Start and MakePlayer, so they replace whatever those
        // two left in the globals.
        Start();
        player = MakePlayer();
        player_maxhp(global) = 20;
        player_hp(global) = 20;
        // player_hp2 is the trailing value behind the white bar. With both at 20 there is nothing
        // to trail; a test makes a trail by lowering player_hp alone.
        player_hp2(global) = 20;
        player_money(global) = 0;
        sys_active_slot(global) = 0;
        // An item of -1 means an empty slot. Just slot 0 is filled in here, so a test that makes
        // another slot active must set that slot's item and uses itself.
        sys_equip(global)[0] = -1;
        sys_equip_uses(global)[0] = 0;
    }
    // Finds plain draw_sprite calls only; the bar's stretched pieces are recorded under another
    // name and need Sprites directly. The first four arguments are the sprite, its frame, x and y,
    // which is why tests compare Head(item, 4).
    std::vector<DrawnItem> SpriteDraws(int32_t sprite) const {
        return Sprites(hudItems, "draw_sprite", sprite);
    }

    CInstance* player = nullptr;

    static inline const Var player_maxhp{"player_maxhp"}, player_hp{"player_hp"},
        player_hp2{"player_hp2"}, player_money{"player_money"}, sys_equip{"sys_equip"},
        sys_equip_uses{"sys_equip_uses"}, sys_active_slot{"sys_active_slot"},
        item_catsphere{"item_catsphere"}, player_hurt{"player_hurt"}, hpbarstep{"hpbarstep"},
        ffframe{"ffframe"}, uses_wid{"uses_wid"}, hud_visibility{"hud_visibility"},
        poisoned_step{"poisoned_step"}, cursed_step{"cursed_step"}, fade_alpha{"fade_alpha"},
        sys_xview{"sys_xview"}, sys_yview{"sys_yview"}, view_xview{"view_xview"},
        view_yview{"view_yview"}, showfps{"showfps"}, debug{"debug"}, sys_debug{"sys_debug"},
        PS4LedColorDebug{"PS4LedColorDebug"}, language{"language"}, font3{"font3"},
        ftGame{"ftGame"}, ftDialogue{"ftDialogue"}, f{"f"}, wid{"wid"};
};

// Checks the pieces in draw order. The trailing part is drawn before the fill, so the fill covers
// its left 26 pixels and white shows only from x 64 to 77.6.
TEST_F(Hud, TheBarIsTwoPixelsAPointAndItsWhitePartTrailsTheHitPoints) {
    StartPlaying();
    // 13 points give a fill 26 pixels wide from x 38. The trail still stands at 20 and loses 0.2
    // before it is drawn, so its first width is 2 * 19.8 = 39.6.
    player_hp(global) = 13;
    // Step 0 with frame 1 keeps the glint away from a frame change, so it is expected with frame
    // 1. It sits on the last column of the fill, 38 + 26 - 1 = 63.
    hpbarstep(main) = 0;
    ffframe(main) = 1;
    Frame();
    const auto stretched = Sprites(hudItems, "draw_sprite_stretched");
    struct Segment {
        int32_t sprite, frame;
        std::vector<double> rect; // x, y, width, height
    };
    const Segment segments[] = {
        {sPlayerHealth5, 0, {31, 13, 9, 12}},     {sPlayerHealth6, 0, {39, 16, 40, 9}},
        {sPlayerHealth4, 0, {78, 16, 4, 9}},      {sPlayerHealth1_1, 0, {36, 17, 40, 7}},
        {sPlayerHealth1, 0, {36, 17, 3, 7}},      {sPlayerHealth1, 1, {75, 17, 3, 7}},
        {singlewhitepixel, 1, {38, 17, 39.6, 7}}, {sPlayerHealth2, 1, {38, 17, 26, 7}},
        {sPlayerHealth3, 1, {63, 17, 1, 7}},
    };
    ASSERT_EQ(stretched.size(), std::size(segments));
    for (size_t k = 0; k < std::size(segments); ++k) {
        SCOPED_TRACE(k);
        std::vector<double> expected{static_cast<double>(segments[k].sprite),
                                     static_cast<double>(segments[k].frame)};
        expected.insert(expected.end(), segments[k].rect.begin(), segments[k].rect.end());
        // The lengths must match before the loop below, which indexes both lists by the same
        // argument number.
        ASSERT_EQ(stretched[k].args.size(), expected.size());
        for (size_t a = 0; a < expected.size(); ++a)
            EXPECT_NEAR(stretched[k].args[a], expected[a], 1e-9) << "argument " << a;
    }
    // Only the glint is additive and faint; the money icon after it is drawn normally again.
    EXPECT_EQ(stretched.back().blend, 1);
    EXPECT_EQ(stretched.back().alpha, 0.3);
    for (size_t k = 0; k + 1 < stretched.size(); ++k)
        EXPECT_NE(stretched[k].blend, 1) << k;
    ASSERT_EQ(SpriteDraws(sCounterHUDNew).size(), 1u);
    EXPECT_EQ(SpriteDraws(sCounterHUDNew)[0].blend, 0);
    EXPECT_EQ(SpriteDraws(sCounterHUDNew)[0].alpha, 1);
    EXPECT_NEAR(player_hp2(global).Real(), 19.8, 1e-9);

    // 0.4 pixels less each frame until it meets the fill.
    Frame();
    // Argument 4 is the width. After the second frame the trail is at 19.6, so 39.2 pixels.
    EXPECT_NEAR(Sprites(hudItems, "draw_sprite_stretched", singlewhitepixel).at(0).args.at(4), 39.2,
                1e-9);
    // From 19.6 down to 13 takes 33 steps of 0.2. Forty steps go past that point, so the width of
    // 26 below also shows that the trail stops at the hit points and does not sink under them.
    for (int frame = 0; frame < 40; ++frame)
        h.Step();
    Frame();
    EXPECT_NEAR(Sprites(hudItems, "draw_sprite_stretched", singlewhitepixel).at(0).args.at(4), 26,
                1e-9);
}

TEST_F(Hud, TheGlintTakesTheOtherFrameEveryFifteenFrames) {
    StartPlaying();
    struct Case {
        double step, frame; // before the frame
        double stepAfter, shown;
    };
    // From 14 the step reaches 15 and frame 1 gives way to frame 0. From 29 it returns to 0
    // instead of reaching 30, and frame 0 gives way to frame 1. The first and last cases lie
    // between those points and keep their frame.
    const Case cases[] = {{0, 1, 1, 1}, {14, 1, 15, 0}, {29, 0, 0, 1}, {3, 0, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Both values are set anew for each case, so no case depends on where the one before it
        // left the counter.
        hpbarstep(main) = c.step;
        ffframe(main) = c.frame;
        Frame();
        EXPECT_EQ(hpbarstep(main).Real(), c.stepAfter);
        EXPECT_EQ(Sprites(hudItems, "draw_sprite_stretched", sPlayerHealth3).at(0).args.at(1),
                  c.shown);
    }
}

TEST_F(Hud, MoneyShowsAtLeastThreeDigitsOverABlackShadow) {
    StartPlaying();
    struct Case {
        double money;
        const char* shown;
    };
    // Short amounts are padded with zeros on the left, and zero itself fills all three places. A
    // longer amount is shown whole, not cut to three digits.
    const Case cases[] = {{7, "007"}, {0, "000"}, {1234, "1234"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        player_money(global) = c.money;
        Frame();
        ASSERT_EQ(SpriteDraws(sCounterHUDNew).size(), 1u);
        EXPECT_EQ(Head(SpriteDraws(sCounterHUDNew)[0], 4),
                  (std::vector<double>{sCounterHUDNew, 0, 35, 27}));
        std::vector<DrawnItem> money;
        // The counter is picked out by its x of 47, since the list can hold other HUD texts too.
        // The order of drawing is kept: the black copy at y 26 comes first and the white one at y
        // 25 goes over it.
        for (const DrawnItem& text : Texts(hudItems))
            if (text.args.at(0) == 47) money.push_back(text);
        ASSERT_EQ(money.size(), 2u);
        EXPECT_EQ(money[0].text, c.shown);
        EXPECT_EQ(money[0].args.at(1), 26);
        EXPECT_EQ(money[0].colour, kBlack);
        EXPECT_EQ(money[1].text, c.shown);
        EXPECT_EQ(money[1].args.at(1), 25);
        EXPECT_EQ(money[1].colour, kWhite);
        EXPECT_EQ(money[1].font, font3(global).Real());
    }
}

TEST_F(Hud, TheActiveSlotShowsItsItemAndUsesRightAlignedOrTheUnlimitedMark) {
    StartPlaying();
    struct Case {
        const char* name;
        double item, uses;
        const char* digits; // null: no digits
        bool infinite;
    };
    const Case cases[] = {
        {"five uses", 3, 5, "5", false},
        {"twelve uses", 3, 12, "12", false},
        {"unlimited", 7, -1, nullptr, true},
        {"empty slot", -1, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case goes into slot 2 while slot 0 stays empty from StartPlaying. A HUD that read a
        // fixed slot 0 would show the empty mark and fail the cases with an item.
        sys_active_slot(global) = 2;
        sys_equip(global)[2] = c.item;
        sys_equip_uses(global)[2] = c.uses;
        Frame();
        ASSERT_EQ(SpriteDraws(sInventoryBox).size(), 1u);
        EXPECT_EQ(Head(SpriteDraws(sInventoryBox)[0], 4),
                  (std::vector<double>{sInventoryBox, 0, 10, 16}));
        const auto icon = SpriteDraws(sInventoryItems);
        const auto none = SpriteDraws(sNoItem);
        if (c.item >= 0) {
            ASSERT_EQ(icon.size(), 1u);
            // The item number is used directly as the frame of the icon sheet, so item 3 draws
            // frame 3.
            EXPECT_EQ(Head(icon[0], 4), (std::vector<double>{sInventoryItems, c.item, 10, 16}));
            EXPECT_TRUE(none.empty());
        } else {
            EXPECT_TRUE(icon.empty());
            ASSERT_EQ(none.size(), 1u);
            EXPECT_EQ(Head(none[0], 4), (std::vector<double>{sNoItem, 0, 10, 16}));
        }
        const auto mark = SpriteDraws(sInfiniteItemUses);
        EXPECT_EQ(mark.size(), c.infinite ? 1u : 0u);
        if (c.infinite) {
            EXPECT_EQ(Head(mark[0], 4), (std::vector<double>{sInfiniteItemUses, 0, 25, 30}));
        }
        std::vector<DrawnItem> digits;
        // Leaves out the money, which stands at x 47, and draws without any text. What remains
        // should be the two copies of the use count, or nothing for an unlimited item or an empty
        // slot.
        for (const DrawnItem& text : Texts(hudItems))
            if (!text.text.empty() && text.args.at(0) != 47) digits.push_back(text);
        if (c.digits == nullptr) {
            EXPECT_TRUE(digits.empty());
            continue;
        }
        ASSERT_EQ(digits.size(), 2u);
        // The right edge stays at x 33 whatever the width.
        const double width = uses_wid(main).Real();
        // With a width of 0 the position check below would accept digits that simply start at x
        // 33, without any right alignment.
        EXPECT_GT(width, 0);
        for (const DrawnItem& text : digits) {
            EXPECT_EQ(text.text, c.digits);
            EXPECT_EQ(text.args.at(0), 33 - width);
        }
        EXPECT_EQ(digits[0].args.at(1), 28);
        EXPECT_EQ(digits[0].colour, kBlack);
        EXPECT_EQ(digits[1].args.at(1), 27);
        EXPECT_EQ(digits[1].colour, kWhite);
    }
}

// Each reason for blocking draws its own mark at the same spot, so the count of draws tells the
// reasons apart where the picture would not. A cat that is also cursed and holds another item
// gives two.
TEST_F(Hud, TheBlockedMarkCountsTheCatFormTheCurseAndARefusedItem) {
    StartPlaying();
    // The item's number is read from the global once the game has started, not written into the
    // table as a constant.
    const double sphere = item_catsphere(global).Real();
    struct Case {
        const char* name;
        double item;
        double cat, curse;
        bool roofed; // a solid just above the player: the cat cannot turn back
        size_t marks;
    };
    const Case cases[] = {
        {"human with an item", 3, 0, 0, false, 0},
        {"cat with the cat-form item", sphere, 1, 0, false, 0},
        {"cat with another item", 3, 1, 0, false, 1},
        {"cat with an empty slot", -1, 1, 0, false, 1},
        {"human under a curse", 3, 0, 20, false, 1},
        {"cursed cat with another item", 3, 1, 20, false, 2},
        {"cat under a ceiling with the cat-form item", sphere, 1, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The solid stands over the player only for the last case. There the cat-form item, which
        // draws no mark in the open, counts as refused and gives one.
        CInstance* roof = c.roofed ? Make(oSolid, 152, 70) : nullptr;
        sys_equip(global)[0] = c.item;
        sys_equip_uses(global)[0] = 1;
        // Cat form and curse are both written for every case, including the zeros, so neither
        // carries over from the case before.
        cat(player) = c.cat;
        curse(player) = c.curse;
        Frame();
        const auto marks = SpriteDraws(sBlockedItem);
        EXPECT_EQ(marks.size(), c.marks);
        for (const DrawnItem& mark : marks)
            EXPECT_EQ(Head(mark, 4), (std::vector<double>{sBlockedItem, 0, 10, 16}));
        // The solid is removed before the next case, which would otherwise run under the same
        // ceiling. The checks above do not leave the loop when they fail, so this line is still
        // reached.
        if (roof != nullptr) instance_destroy(roof, roof);
    }
}

TEST_F(Hud, NoticesShowInRedEvenWithTheHudHidden) {
    StartPlaying();
    // The notices are looked up by these keys, so the test supplies its own texts and can
    // recognise them among the other draws.
    Sentences() = {{"sys_dia01", "Poisoned!"}, {"sys_dia02", "Cursed!"}};
    language(global) = "en";
    struct Case {
        const char* name;
        double visible, poisoned, cursed;
        std::vector<std::string> shown;
    };
    // The expected texts stand in draw order, poison before curse, because the whole list is
    // compared at the end. A counter of 0 gives no notice.
    const Case cases[] = {
        {"poisoned", 1, 300, 0, {"Poisoned!"}},
        {"cursed with the HUD hidden", 0, 0, 300, {"Cursed!"}},
        {"both with the HUD hidden", 0, 250, 120, {"Poisoned!", "Cursed!"}},
        {"neither", 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hud_visibility(main) = c.visible;
        poisoned_step(main) = c.poisoned;
        cursed_step(main) = c.cursed;
        Frame();
        // The bar, the counter and the item only while the HUD is visible.
        EXPECT_EQ(SpriteDraws(sCounterHUDNew).size(), c.visible == 1 ? 1u : 0u);
        // Nine is the full number of bar pieces, the same as in the bar test. A piece added to the
        // bar changes both tests.
        EXPECT_EQ(Sprites(hudItems, "draw_sprite_stretched").size(), c.visible == 1 ? 9u : 0u);
        std::vector<std::string> shown;
        for (const DrawnItem& text : Texts(hudItems)) {
            if (text.text != "Poisoned!" && text.text != "Cursed!") continue;
            shown.push_back(text.text);
            EXPECT_EQ(text.args.at(0), 160);
            // The curse notice has its own row 10 pixels lower, so the two do not overlap when
            // both show, and it stays on that row when it is alone.
            EXPECT_EQ(text.args.at(1), text.text == "Poisoned!" ? 100 : 110);
            EXPECT_EQ(text.colour, kRed);
            EXPECT_EQ(text.alpha, 1); // counters of hundreds draw opaque
            EXPECT_EQ(text.halign, 1);
            EXPECT_EQ(text.font, font3(global).Real());
        }
        EXPECT_EQ(shown, c.shown);
    }
}

// The order of the cases matters. "xx" comes right after "ko", so the Korean font has to survive
// it, and the language that is a number must then leave that same font in place.
TEST_F(Hud, TheNoticeFontFollowsTheLanguageAndKeepsTheLastForAnUnknownOne) {
    StartPlaying();
    poisoned_step(main) = 300;
    // Gives f a known font before the first frame.
    f(main) = ftDialogue(global);
    struct Case {
        Value lang;
        double font; // -1: the game's font, -2: the digit font, -3: unchanged
    };
    const Case cases[] = {{"en", -2},   {"fr", -1},   {"da", -1}, {"ja", ftJP},  {"zh", ftZH},
                          {"ru", ftRU}, {"ko", ftKO}, {"xx", -3}, {Value(4), -3}};
    for (const Case& c : cases) {
        // Text is asked for only when the language is a string, since one case holds a number.
        SCOPED_TRACE(c.lang.IsString() ? c.lang.Text() : "a number");
        // Must be read before Frame, which may choose a new font; it is the expected value for the
        // cases marked unchanged.
        const double before = f(main).Real();
        language(global) = c.lang;
        Frame();
        // The negative codes stand for fonts known only at run time. Any other value in the table
        // is a font resource and is compared as it is.
        const double expected = c.font == -1   ? ftGame(global).Real()
                                : c.font == -2 ? font3(global).Real()
                                : c.font == -3 ? before
                                               : c.font;
        EXPECT_EQ(f(main).Real(), expected);
        const auto texts = Texts(hudItems);
        ASSERT_FALSE(texts.empty());
        bool found = false;
        // This test sets no sentences, so the poison notice cannot be found by its text and is
        // found by its row at y 100 instead. The flag makes the test fail if no text is drawn
        // there.
        for (const DrawnItem& text : texts)
            if (text.args.at(1) == 100) {
                found = true;
                EXPECT_EQ(text.font, expected);
            }
        EXPECT_TRUE(found);
    }
}

// The flash is always the first rectangle and the fade the second, and both are drawn even when
// their alpha is 0. The later indices in this test and in the border test rest on that.
TEST_F(Hud, TheFlashAndTheFadeCoverTheScreenAtTheirAlphaWithOrWithoutAGame) {
    StartPlaying();
    struct Case {
        const char* name;
        bool playing;
        double hurt;
        double fade;
    };
    const Case cases[] = {
        {"just hurt", true, 11, 0}, {"fading out", true, 0, 0.5}, {"no game", false, 6, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sys_ingame(global) = c.playing ? 1 : 0;
        player_hurt(global) = c.hurt;
        fade_alpha(main) = c.fade;
        Frame();
        const auto fills = Sprites(hudItems, "draw_rectangle");
        ASSERT_GE(fills.size(), 2u);
        // The controller lowered both before the frame was drawn.
        EXPECT_EQ(Head(fills[0], 4), (std::vector<double>{0, 0, 320, 240}));
        EXPECT_EQ(fills[0].colour, kRed);
        // The value is compared as it stands after the frame, since the controller lowers it
        // first: 11 becomes 10 and draws at 10 / 15, about 0.67.
        EXPECT_NEAR(fills[0].alpha, player_hurt(global).Real() / 15, 1e-9);
        EXPECT_EQ(Head(fills[1], 4), (std::vector<double>{0, 0, 320, 240}));
        EXPECT_EQ(fills[1].colour, kBlack);
        EXPECT_NEAR(fills[1].alpha, fade_alpha(main).Real(), 1e-9);
        // Without a game only the full-screen layers: flash, fade and the four borders.
        if (!c.playing) {
            EXPECT_EQ(fills.size(), 6u);
            EXPECT_TRUE(Sprites(hudItems, "draw_sprite").empty());
            EXPECT_TRUE(Sprites(hudItems, "draw_sprite_stretched").empty());
            EXPECT_TRUE(Texts(hudItems).empty());
        }
    }
    // A hit of 10 fades out by 1/15 a frame.
    sys_ingame(global) = 1;
    // Starts at 11 because one is taken off before the first draw. Eleven frames then give 10 down
    // to 0, and the last one still has its flash rectangle at index 0.
    player_hurt(global) = 11;
    std::vector<double> alphas;
    for (int frame = 0; frame < 11; ++frame) {
        Frame();
        alphas.push_back(Sprites(hudItems, "draw_rectangle").at(0).alpha * 15);
    }
    for (size_t k = 0; k < alphas.size(); ++k)
        EXPECT_NEAR(alphas[k], 10.0 - k, 1e-9) << k;
    // The HUD hands back alpha 1 and white.
    EXPECT_EQ(Items(hud).empty(), false);
    // Keeps the value of the last call of each kind, which is what later drawing would inherit.
    // Starting from -1 makes the check fail if the HUD never sets them.
    double alpha = -1, colour = -1;
    for (const BuiltinCall& call : hud) {
        if (call.name == "draw_set_alpha") alpha = call.args.at(0);
        if (call.name == "draw_set_colour") colour = call.args.at(0);
    }
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(colour, kWhite);
}

// The borders follow the flash and the fade, so they are rectangles 2 to 5, in the order left,
// right, top and bottom.
TEST_F(Hud, TheBordersFrameThePictureDisplacedByTheShake) {
    StartPlaying();
    struct Case {
        double dx, dy;
    };
    const Case cases[] = {{3, -2}, {0, 0}, {-1.5, 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        // The displacement is the view's position minus the stored one, so storing the view minus
        // dx yields a shake of dx. The hook refers to the loop's c, so it has to be replaced
        // before any Frame after the loop, as happens below.
        beforeDrawing = [&] {
            sys_xview(global) = view_xview(main)[0].Real() - c.dx;
            sys_yview(global) = view_yview(main)[0].Real() - c.dy;
        };
        Frame();
        // Fractions go down, not toward zero: (-1.5, 2.5) becomes (-2, 2), and the left border is
        // then expected at (-34, -30) to (-3, 514).
        const double sx = std::floor(c.dx), sy = std::floor(c.dy);
        const auto fills = Sprites(hudItems, "draw_rectangle");
        ASSERT_EQ(fills.size(), 6u);
        const std::vector<std::vector<double>> borders = {
            {sx - 32, sy - 32, sx - 1, sy + 512},
            {sx + 320, sy - 32, sx + 352, sy + 272},
            {sx - 32, sy - 32, sx + 352, sy - 1},
            {sx - 32, sy + 240, sx + 352, sy + 272},
        };
        for (size_t k = 0; k < borders.size(); ++k) {
            EXPECT_EQ(Head(fills[2 + k], 4), borders[k]) << "border " << k;
            EXPECT_EQ(fills[2 + k].colour, kBlack);
        }
    }
    // Shake (3, -2): the left border covers x 0 to 2, the top nothing on screen, the bottom
    // y 238 and below.
    beforeDrawing = [&] {
        sys_xview(global) = view_xview(main)[0].Real() - 3;
        sys_yview(global) = view_yview(main)[0].Real() + 2;
    };
    Frame();
    const auto fills = Sprites(hudItems, "draw_rectangle");
    // The edges follow from the shake: 3 - 1 = 2 for the left border's right side, -2 - 1 = -3 for
    // the top border's lower side, and -2 + 240 = 238 for the start of the bottom one.
    EXPECT_EQ(fills[2].args.at(2), 2);
    EXPECT_LT(fills[4].args.at(3), 0);
    EXPECT_EQ(fills[5].args.at(1), 238);
}

TEST_F(Hud, TheDebugLineShowsTheFrameRateInItsColourOnlyWithTheDebugSwitch) {
    StartPlaying();
    struct Case {
        const char* name;
        double debugSwitch, show;
        int32_t rate;
        double colour; // -1: no line
    };
    // The colour depends on the rate: 45 is red and 55 yellow, while exactly 50 and 60 are both
    // white. The line needs both switches, so the last two cases turn off one each.
    const Case cases[] = {
        {"55 frames", 1, 1, 55, kYellow}, {"45 frames", 1, 1, 45, kRed},
        {"60 frames", 1, 1, 60, kWhite},  {"50 frames", 1, 1, 50, kWhite},
        {"switched off", 1, 0, 55, -1},   {"without the debug tools", 0, 1, 55, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debug(main) = c.debugSwitch;
        showfps(main) = c.show;
        // An arbitrary colour that no other layer uses, so the small rectangle checked at the end
        // can be recognised by it.
        PS4LedColorDebug(main) = 12345;
        // Set in the hook, so that this rate is in place when the HUD is drawn, whatever the step
        // before it did to Run_Fps.
        beforeDrawing = [&] { Run_Fps = c.rate; };
        Frame();
        std::vector<DrawnItem> lines;
        // The debug line is the text that begins with "#"; rfind from position 0 matches only at
        // the start.
        for (const DrawnItem& text : Texts(hudItems))
            if (text.text.rfind("#", 0) == 0) lines.push_back(text);
        if (c.colour < 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        const std::string expected = "#PC ver. [" + std::to_string(c.rate) + "]";
        EXPECT_EQ(lines[0].text, expected);
        EXPECT_EQ(lines[0].colour, c.colour);
        EXPECT_EQ(lines[0].font, ftDialogue(global).Real());
        const double left = lines[0].args.at(0);
        EXPECT_GT(wid(main).Real(), 0);
        EXPECT_EQ(left, 316 - wid(main).Real()); // the line ends at x 316
        EXPECT_EQ(lines[0].args.at(1), 210);
        const auto fills = Sprites(hudItems, "draw_rectangle");
        // The six full-screen rectangles come first, and the debug line adds a seventh: a mark two
        // columns wide at y 225, under the start of the text.
        ASSERT_EQ(fills.size(), 7u);
        EXPECT_EQ(Head(fills.back(), 4), (std::vector<double>{left, 225, left + 1, 225}));
        EXPECT_EQ(fills.back().colour, 12345);
    }
}

TEST_F(Hud, LeftControlTogglesTheFrameRateOnlyInDebugMode) {
    StartPlaying();
    // 162 is the Windows virtual key code for the left Control key alone; 17 stands for either
    // one.
    constexpr int32_t kLeftControl = 162;
    struct Case {
        double debugMode, before, after;
    };
    // In debug mode the key flips the switch from both states. Outside it both states stay, so the
    // key neither turns the line on nor off.
    const Case cases[] = {{1, 0, 1}, {1, 1, 0}, {0, 0, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.debugMode << " " << c.before);
        // This is the global sys_debug, a different variable from the controller's own debug,
        // which the debug line test sets.
        sys_debug(global) = c.debugMode;
        showfps(main) = c.before;
        Press({kLeftControl});
        EXPECT_EQ(showfps(main).Real(), c.after);
    }
}

} // namespace
