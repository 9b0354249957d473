// The area banner's timing: it waits 100 steps, fades in by 0.05 a step, may fade out from
// step 250 and ends when its opacity is gone. A cutscene, a conversation or a freeze message
// forces the fade-out. The main controller's menu layer draws it (AreaDisplayDrawEvent).
#include "vtl.h"

using namespace vtl;

namespace {

const Var started("started"), fade_text("fade_text"), can_fade("can_fade"),
    immediate_fade("immediate_fade"), alarm("alarm");
const Var area_name("area_name"), cutscene("cutscene"), dialog("dialog");

constexpr double kFadeInAfter = 100, kFadeOutAfter = 250, kFadeStep = 0.05;

void End(CInstance* self, CInstance* other) {
    show_debug_message(self, other, "area display dead");
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_areaname_display_ob_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    // A banner already up stays; the newcomer goes (its create still runs to the end).
    if (instance_number(self, other, areaname_display_ob) > 1) instance_destroy(self, other);
    started(self) = 0;
    fade_text(self) = 0;
    can_fade(self) = 0;
    immediate_fade(self) = 0;
    alarm(self)[2] = kFadeOutAfter;
    alarm(self)[4] = kFadeInAfter;
}

void vtl_Object_areaname_display_ob_Alarm_4(CInstance* self, CInstance*) {
    Event e(__func__);
    started(self) = 1;
}

void vtl_Object_areaname_display_ob_Alarm_2(CInstance* self, CInstance*) {
    Event e(__func__);
    can_fade(self) = 1;
}

void vtl_Object_areaname_display_ob_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (cutscene(global) == 1 || dialog(global) == 1 ||
        instance_exists(self, other, oGameFreezeMSG)) {
        immediate_fade(self) = 1;
        can_fade(self) = 1;
    }
    const Value name = area_name(global);
    if (name.IsString() && name == Value("")) End(self, other);
    if (fade_text(self) < 1 && can_fade(self) == 0 && started(self) == 1)
        fade_text(self) += kFadeStep;
    if ((fade_text(self) > 0 && can_fade(self) == 1) || immediate_fade(self) == 1)
        fade_text(self) -= kFadeStep;
    if (fade_text(self) <= 0 && can_fade(self) == 1) End(self, other);
}
