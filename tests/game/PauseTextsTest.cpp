// The pause menu's resting state: the animation variables back at their start values, a
// fresh random pulse for the inventory cursor (drawn in its fixed order), and the control
// overview's and the button prompts' texts in the current language.
#include "ScreenLayersGame.h"
#include "SentenceStandIn.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

// The sentence store is reached through a free function rather than held by the fixture, so it is
// emptied both before and after each test; otherwise one test's keys could show up in the next.
class PauseTexts : public ScreenLayersGame {
  protected:
    void SetUp() override {
        ScreenLayersGame::SetUp();
        Sentences().clear();
    }
    void TearDown() override {
        ScreenLayersGame::TearDown();
        Sentences().clear();
    }
    // The instance is passed as both self and other, so whichever of the two the script wrote to,
    // the values land on the instance the test then reads.
    void Polish(CInstance* self) { Call(vtl_Script_scrMainPausePolishVars, self, self); }

    // Static, because the static table below takes their addresses. The last three, increase_rate,
    // increasing and inv_alpha2, are drawn at random and so are left out of that table.
    static inline const Var cursor_clr{"cursor_clr"}, text_offset1{"text_offset1"},
        icon_yoffset{"icon_yoffset"}, pause_menu0_alpha{"pause_menu0_alpha"},
        pause_menu0_alpha2{"pause_menu0_alpha2"}, pause_menu0_alpha3{"pause_menu0_alpha3"},
        map_alpha{"map_alpha"}, settings_alpha1{"settings_alpha1"},
        settings_alpha2{"settings_alpha2"},
        control_input_settings_alpha{"control_input_settings_alpha"},
        inventory_alpha1{"inventory_alpha1"}, inventory_alpha2{"inventory_alpha2"},
        cursor_step{"cursor_step"}, rtts_option{"rtts_option"}, rtts_alpha{"rtts_alpha"},
        image_alpha_max{"image_alpha_max"}, image_alpha_min{"image_alpha_min"},
        circle_alpha{"circle_alpha"}, circle_xscale{"circle_xscale"},
        circle_yscale{"circle_yscale"}, increase_rate{"increase_rate"}, increasing{"increasing"},
        inv_alpha2{"inv_alpha2"};
    static inline const Var sys_tut01{"sys_tut01"}, sys_tut13{"sys_tut13"}, sys_tut14{"sys_tut14"},
        sys_tut15{"sys_tut15"}, sys_tut16{"sys_tut16"}, sys_tut17{"sys_tut17"},
        sys_tut18{"sys_tut18"}, sys_tut19{"sys_tut19"}, sys_tut21{"sys_tut21"},
        sys_ui38{"sys_ui38"}, sys_ui39{"sys_ui39"}, sys_ui40{"sys_ui40"};

    // The variables that take fixed values, with them.
    struct Fixed {
        const Var* var;
        double value;
    };
    static std::vector<Fixed> FixedValues() {
        // The colour packs red in the lowest byte: 252 + 164 * 256 + 44 * 65536 = 2925820.
        return {{&cursor_clr, make_colour_rgb(252, 164, 44).Real()},
                {&text_offset1, 0},
                {&icon_yoffset, 3},
                {&pause_menu0_alpha, 0},
                {&pause_menu0_alpha2, 0},
                {&pause_menu0_alpha3, 0},
                {&map_alpha, 0},
                {&settings_alpha1, 0},
                {&settings_alpha2, 0},
                {&control_input_settings_alpha, 0},
                {&inventory_alpha1, 0},
                {&inventory_alpha2, 0},
                {&cursor_step, 0},
                {&rtts_option, 0},
                {&rtts_alpha, 0},
                {&image_alpha_max, 0.95},
                {&image_alpha_min, 0.2},
                {&circle_alpha, 0.5},
                {&circle_xscale, 1},
                {&circle_yscale, 1}};
    }
    // Each variable's name doubles as its sentence key: the tests fill the store by Name(), so a
    // text whose key differs from its variable's name can't simply be added here.
    static inline const Var* const kTexts[] = {&sys_tut01, &sys_tut13, &sys_tut14, &sys_tut15,
                                               &sys_tut16, &sys_tut17, &sys_tut18, &sys_tut19,
                                               &sys_tut21, &sys_ui38,  &sys_ui39,  &sys_ui40};
};

TEST_F(PauseTexts, EveryCallRestsTheAnimationAndDrawsAFreshPulse) {
    Start();
    // Drawn in order: the pulse's rate, its direction, then its start between the bounds.
    h.QueueRandom({0.004, 1.7, 0.3});
    Polish(main);
    // The rate is the draw plus 0.001: 0.004 gives 0.005. The direction drops the draw's fraction,
    // so 1.7 gives 1 where rounding would give 2. The start is the draw above the lower bound: 0.2
    // + 0.3 = 0.5.
    EXPECT_NEAR(increase_rate(main).Real(), 0.005, 1e-12);
    EXPECT_EQ(increasing(main).Real(), 1);
    EXPECT_NEAR(inv_alpha2(main).Real(), 0.5, 1e-12);

    std::vector<double> rates;
    for (int call = 0; call < 40; ++call) {
        SCOPED_TRACE(call);
        // Whatever the menus left, each call puts the same fixed values back.
        for (const Fixed& v : FixedValues())
            (*v.var)(main) = 7;
        // None of the fixed values is 7, so a variable the script failed to reset would still hold
        // 7 and be named in the failure.
        Polish(main);
        for (const Fixed& v : FixedValues())
            EXPECT_EQ((*v.var)(main).Real(), v.value) << v.var->Name();
        const double rate = increase_rate(main).Real();
        EXPECT_GE(rate, 0.001);
        // The upper end is excluded here, while the pulse's start below may equal either of its
        // bounds, image_alpha_min and image_alpha_max.
        EXPECT_LT(rate, 0.011);
        rates.push_back(rate);
        const double direction = increasing(main).Real();
        EXPECT_TRUE(direction == 0 || direction == 1) << direction;
        EXPECT_GE(inv_alpha2(main).Real(), 0.2);
        EXPECT_LE(inv_alpha2(main).Real(), 0.95);
    }
    // A new rate on every call.
    for (size_t k = 1; k < rates.size(); ++k)
        EXPECT_NE(rates[k], rates[k - 1]);
}

TEST_F(PauseTexts, TheTextsFollowTheSentencesOfTheLanguageAndAMissingKeyIsEmpty) {
    Start();
    for (const Var* text : kTexts)
        Sentences()[text->Name()] = std::string("en ") + text->Name();
    // Erased after the loop has filled every key and before the load, so this is the one key the
    // loaded sentences lack.
    Sentences().erase("sys_tut21"); // a file without this key
    LoadSentences();
    Polish(main);
    for (const Var* text : kTexts) {
        const Value shown = (*text)(main);
        // Checked before Text() is read; it also tells an empty string from a number or an unset
        // value, which the missing key must not leave behind.
        ASSERT_TRUE(shown.IsString()) << text->Name();
        const std::string name = text->Name();
        EXPECT_EQ(std::string(shown.Text()), name == "sys_tut21" ? std::string() : "en " + name);
    }
    // Another language's sentences show from the next call on.
    for (const Var* text : kTexts)
        Sentences()[text->Name()] = std::string("fr ") + text->Name();
    LoadSentences();
    Polish(main);
    // The second language has every key, so sys_tut21 must go from empty to its text: a key
    // missing once does not stay empty.
    for (const Var* text : kTexts)
        EXPECT_EQ(std::string((*text)(main).Get().Text()), std::string("fr ") + text->Name());
}

TEST_F(PauseTexts, OnlyTheCallingInstanceChanges) {
    Start();
    CInstance* menu = Make(oSolid);
    // Both values differ from what the script sets (3 and 0), so a stray write to main would show.
    icon_yoffset(main) = 0;
    rtts_alpha(main) = 0.5;
    Polish(menu);
    // Proves the script ran on the menu; without it the two checks on main would pass even if
    // nothing had happened.
    EXPECT_EQ(icon_yoffset(menu).Real(), 3);
    EXPECT_EQ(icon_yoffset(main).Real(), 0);
    EXPECT_EQ(rtts_alpha(main).Real(), 0.5);
}

} // namespace
