// The pause menu's resting state: its animation variables back to their start values, a
// fresh random pulse for the inventory cursor, and the texts of the control overview and
// the button prompts in the current language. Run by the controller at start, when the
// pause menu opens or closes or a page returns to the main page, and by the settings page.
#include "vtl.h"

#include <initializer_list>

using namespace vtl;

namespace {

const Var cursor_clr("cursor_clr"), text_offset1("text_offset1"), icon_yoffset("icon_yoffset"),
    pause_menu0_alpha("pause_menu0_alpha"), pause_menu0_alpha2("pause_menu0_alpha2"),
    pause_menu0_alpha3("pause_menu0_alpha3"), map_alpha("map_alpha"),
    settings_alpha1("settings_alpha1"), settings_alpha2("settings_alpha2"),
    control_input_settings_alpha("control_input_settings_alpha"),
    inventory_alpha1("inventory_alpha1"), inventory_alpha2("inventory_alpha2"),
    cursor_step("cursor_step"), rtts_option("rtts_option"), rtts_alpha("rtts_alpha"),
    increase_rate("increase_rate"), image_alpha_max("image_alpha_max"),
    image_alpha_min("image_alpha_min"), increasing("increasing"), inv_alpha2("inv_alpha2"),
    circle_alpha("circle_alpha"), circle_xscale("circle_xscale"), circle_yscale("circle_yscale");

// The texts, each held in the variable named after its sentence key: the control
// overview's labels, then the button prompts'.
const Var sys_tut01("sys_tut01"), sys_tut13("sys_tut13"), sys_tut14("sys_tut14"),
    sys_tut15("sys_tut15"), sys_tut16("sys_tut16"), sys_tut17("sys_tut17"), sys_tut18("sys_tut18"),
    sys_tut19("sys_tut19"), sys_tut21("sys_tut21"), sys_ui38("sys_ui38"), sys_ui39("sys_ui39"),
    sys_ui40("sys_ui40");
const Var* const kTexts[] = {&sys_tut01, &sys_tut13, &sys_tut14, &sys_tut15, &sys_tut16, &sys_tut17,
                             &sys_tut18, &sys_tut19, &sys_tut21, &sys_ui38,  &sys_ui39,  &sys_ui40};

} // namespace

// scrMainPausePolishVars(): the resting values and the texts, on the calling instance.
RValue* vtl_Script_scrMainPausePolishVars(CInstance* self, CInstance* other, RValue* result,
                                          int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    cursor_clr(self) = make_colour_rgb(252, 164, 44);
    text_offset1(self) = 0;
    icon_yoffset(self) = 3;
    for (const Var* fade :
         {&pause_menu0_alpha, &pause_menu0_alpha2, &pause_menu0_alpha3, &map_alpha,
          &settings_alpha1, &settings_alpha2, &control_input_settings_alpha, &inventory_alpha1,
          &inventory_alpha2, &cursor_step, &rtts_option, &rtts_alpha})
        (*fade)(self) = 0;
    const Value rate = random(0.01);
    increase_rate(self) = rate + 0.001;
    image_alpha_max(self) = 0.95;
    image_alpha_min(self) = 0.2;
    increasing(self) = floor(random(2));
    const Value start = random(image_alpha_max(self) - image_alpha_min(self));
    inv_alpha2(self) = image_alpha_min(self) + start;
    circle_alpha(self) = 0.5;
    circle_xscale(self) = 1;
    circle_yscale(self) = 1;
    for (const Var* text : kTexts)
        (*text)(self) = Call(vtl_Script_stringGet, self, other, text->Name());
    return s.Return();
}
