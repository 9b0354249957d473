// The hanging spider: curled up at the end of its thread's anchor until the player passes
// below (or it is struck), then down on the thread with an elastic drop; each blow while it
// hangs visible swings it the way the player faces and squashes it. After a hundred steps in
// sight it says its line once. Its death is remembered in flag 13, and it stays away for good
// once the spider merchant has shown up (flag 134).
#include "hanging_swing.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), mask_index("mask_index");
const Var hp("hp"), speed_run("speed_run"), speed_accl("speed_accl"), speed_decl("speed_decl"),
    player_collide("player_collide"), hurt_states("hurt_states"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    facing("facing"), money_min("money_min"), money_max("money_max"), hit("hit");
const Var hidden("hidden"), hit_s("hit_s"), angle_speed("angle_speed"), bouncetimer("bouncetimer"),
    step2("step2");

constexpr int32_t kDeadFlag = 13, kMerchantFlag = 134;
constexpr double kPush = -0.1; // the swing's start per unit of the player's facing
constexpr double kTalkAfter = 100, kLineSteps = 400, kLineBelow = 16;
// A sharp squash that starts tall and narrow.
constexpr hanging::SquashCurve kSquash{0.025, 0.5, 1.5, false};

const VarValue kStart[] = {
    {&hp, 3},
    {&mask_index, spider_mask},
    {&speed_run, 1},
    {&speed_accl, 0.01},
    {&speed_decl, 0.02},
    {&player_collide, 1},
    {&hurt_states, 2},
    {&steps_hurt, 15},
    {&steps_freeze, 15},
    {&knockback_x, 1.125},
    {&knockback_y, 1.125},
    {&facing, -1},
    {&money_min, 1},
    {&money_max, 1},
};

// A blow while it hangs in sight: a push the way the player faces and a fresh squash.
void Struck(CInstance* self, CInstance* other) {
    hit_s(self) = 1;
    if (instance_exists(self, other, oPlayer)) angle_speed(self) = facing(oPlayer) * kPush;
    hit(self) = 0;
    bouncetimer(self) = 0;
}

} // namespace

void vtl_Object_oSpider_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[kDeadFlag] == 1) instance_destroy(self, other);
    if (event[kMerchantFlag] == 1) instance_destroy(self, other);
    SetValues(self, kStart);
    hanging::HangAtAnchor(self);
    step2(self) = 0;
}

void vtl_Object_oSpider_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (hidden(self) <= 0.5 && hit(self) >= 1) Struck(self, other);
    if (hidden(self) >= 1) hanging::WakeBelow(self, other);
    if (hidden(self) <= 0.5) {
        if (hit_s(self) > 0.5)
            hanging::Swing(self);
        else
            hanging::DropStep(self, other);
    }
    // A blow while curled up only drops it: no sound, no swing yet.
    if (hidden(self) >= 1 && hit(self) >= 1) {
        hidden(self) = 0;
        hit(self) = 0;
    }
    hanging::SquashAndStretch(self, other, kSquash);
    if (hidden(self) == 0) step2(self) += 1;
    if (step2(self) == kTalkAfter && !instance_exists(self, other, oDialog)) {
        const Value line = Call(vtl_Script_stringGet, self, other, "spider_dia01");
        Call(vtl_Script_dialogLocalStyle, self, other, x(self), y(self) + kLineBelow, line, 0,
             id(self), kLineSteps);
    }
}

void vtl_Object_oSpider_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    hanging::DrawOnThread(self, other);
    Call(vtl_Script_debugDraw, self, other);
}
