// Rova's burial: the screen goes black, her body gives way to her grave light and her
// reward while the heroine kneels in prayer, the screen clears, and the heroine gets up.
// Counted in steps: 1-20 fade to black, 120 the change of set, 241-260 fade back, 520 end.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), facing("facing"), step("step"), alpha("alpha"),
    a("a"), hud_visibility("hud_visibility"), cutscene("cutscene"), room_width("room_width"),
    room_height("room_height");

constexpr int32_t kRovaBuried = 188;
constexpr double kFade = 0.05;
constexpr double kHideHud = 2, kSetChange = 120, kFadeBack = 240, kEnd = 520;
constexpr double kBlack = 0;
constexpr double kNoone = -4;

void ShowHud(CInstance* self, CInstance* other, double shown) {
    for (With w(self, other, oMain); w.Next();)
        hud_visibility(self) = shown;
}

// The black screen hides the change: the heroine turns to the grave and kneels (a decoy
// stands in for her), Rova's body gives way to her reward and her grave light.
void ChangeSet(CInstance* self, CInstance* other) {
    const Value here = x(self);
    for (With w(self, other, oPlayer); w.Next();)
        facing(self) = x(self) > here ? -1 : 1;
    if (instance_exists(self, other, rova_npc_3)) {
        const Value rova_x = x(rova_npc_3), rova_y = y(rova_npc_3);
        for (With w(self, other, rova_npc_3); w.Next();)
            visible(self) = 0;
        instance_create(self, other, rova_x - 16 + 1, rova_y + 32 - 2, ct_sparkle21);
        instance_create(self, other, rova_x, rova_y + 48, oRovaBurialLight);
    }
    if (!instance_exists(self, other, oPlayer)) return;
    for (With w(self, other, oPlayer); w.Next();)
        visible(self) = 0;
    a(self) = instance_create(self, other, x(oPlayer), y(oPlayer), oPlayerDecoy);
    for (With w(self, other, a(self)); w.Next();)
        Call(vtl_Script_setSprite, self, other, sDudoPraying, 0.1);
}

// The heroine gets up (the decoy hands control back when that animation ends).
void End(CInstance* self, CInstance* other) {
    ShowHud(self, other, 1);
    for (With w(self, other, a(self)); w.Next();)
        Call(vtl_Script_setSprite, self, other, sDudoFromPraying, 0.2);
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_oRovaBurialCutscene_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    (void)other;
    step(self) = 0;
    alpha(self) = 0;
    // No decoy until the set changes.
    a(self) = kNoone;
    event[kRovaBuried] = 1;
}

void vtl_Object_oRovaBurialCutscene_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    cutscene(global) = 1;
    step(self) += 1;
    if (step(self) == kHideHud) ShowHud(self, other, 0);
    if (step(self) < kSetChange && alpha(self) < 1) alpha(self) += kFade;
    if (step(self) == kSetChange) ChangeSet(self, other);
    if (step(self) > kFadeBack && alpha(self) > 0) alpha(self) -= kFade;
    if (step(self) == kEnd) End(self, other);
}

// A black veil over the whole room.
void vtl_Object_oRovaBurialCutscene_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_alpha(self, other, alpha(self));
    draw_set_colour(self, other, kBlack);
    draw_rectangle(self, other, 0, 0, room_width(self), room_height(self), false);
    draw_set_alpha(self, other, 1);
}
