// The talk prompt over a character, a save point or something to inspect. The owner's draw
// makes it (one at a time); it goes once the player leaves its zone or the ground, or the
// owner is gone. Its draw fades it in and out and removes it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), type("type"), bye("bye"), signalpha("signalpha"), xscale("xscale"),
    yscale("yscale"), parent("parent"), grounded("grounded");
const Var sys_dia16("sys_dia16"), sys_dia17("sys_dia17"), sys_dia27("sys_dia27");

constexpr double kNoone = -4;

// The three labels, fetched once.
struct Label {
    const Var& field;
    const char* key;
};
const Label kLabels[] = {{sys_dia16, "sys_dia16"}, {sys_dia17, "sys_dia17"}, {sys_dia27, "sys_dia27"}};

} // namespace

void vtl_Object_oTalkSign_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    type(self) = "";
    bye(self) = 0;
    signalpha(self) = 0;
    xscale(self) = 1;
    yscale(self) = 0;
    // Pops in from twice its height.
    Call(vtl_Script_createTween, self, other, 2, 1, 40, "elastic", tweenScaleY2, -1, 1);
    for (const Label& label : kLabels)
        label.field(self) = Call(vtl_Script_stringGet, self, other, label.key);
}

void vtl_Object_oTalkSign_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oPlayer)) {
        if (collision_rectangle(self, other, x(self) - 48, y(self) - 48, x(self) + 48, y(self) + 80,
                                oPlayer, 1, 1) == kNoone)
            bye(self) = 1;
        if (grounded(oPlayer) == 0) bye(self) = 1;
    }
    if (!instance_exists(self, other, parent(self))) bye(self) = 1;
}

void vtl_Object_oTalkSign_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_TalkSignDrawEvent, self, other);
}
