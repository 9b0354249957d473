// The bell tree: a glowing tree inspected once for more fairy charges. While its reward is
// there it shows its bells, throws golden sparkles every 20 steps and offers the "Inspect"
// prompt; up in front of it plays the first sparkle's pickup message, whose first entry runs
// the tree's user event 0 (the reward). Afterwards the bare tree sends every talk prompt away
// and only its glow motes rise, every 25 steps, reward or not.
#include "breathing_alpha.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), image_alpha("image_alpha"),
    talking("talking"), collected("collected"), step("step"), bye("bye"),
    increase_rate("increase_rate"), image_alpha_max("image_alpha_max"),
    image_alpha_min("image_alpha_min"), increasing("increasing"), alpha("alpha");
const Var item_fairy("item_fairy");

// Flag 15: the reward taken (shared with the first sparkle); 63: the fairy's maximum uses.
constexpr int32_t kTaken = 15, kFairyUses = 63;
constexpr double kUsesAdded = 3;
constexpr double kUsable = 1;
constexpr double kWhite = 16777215;
constexpr double kSparklePeriod = 20, kMotePeriod = 25;
// The tree's frames: the bare tree and the bells over it.
constexpr double kTreeFrame = 0, kBellsFrame = 1;

// A pulse between 0.7 and 0.9 that nothing draws.
void StartPulse(CInstance* self) {
    increase_rate(self) = 0.001 + random(0.001);
    image_alpha_max(self) = 0.9;
    image_alpha_min(self) = 0.7;
    increasing(self) = floor(random(2));
    alpha(self) = image_alpha_min(self) + random(image_alpha_max(self) - image_alpha_min(self));
}

void DrawFrame(CInstance* self, CInstance* other, double frame) {
    draw_sprite_ext(self, other, sprite_index(self), frame, x(self), y(self), image_xscale(self),
                    image_yscale(self), image_angle(self), kWhite, image_alpha(self));
}

} // namespace

void vtl_Object_oBellTree1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
    collected(self) = event[kTaken];
    step(self) = 0;
    StartPulse(self);
}

void vtl_Object_oBellTree1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step(self) += 1;
    if (collected(self) == 0 && mod(step(self), kSparklePeriod) == 1) {
        // The height's draw comes first: arguments are taken last to first.
        const Value down = random(32);
        const Value right = random(24);
        const Value left = random(24);
        instance_create(self, other, x(self) + 32 + right - left, y(self) + down, oBellFx2);
    }
    if (mod(step(self), kMotePeriod) == 1) {
        const Value right = random(16);
        const Value left = random(16);
        instance_create(self, other, x(self) + 24 + right - left, y(self) + 48, oBellFx);
    }
    // Once the reward is taken, every talk prompt in the room is sent away.
    if (collected(self) == 1 && static_cast<bool>(instance_exists(self, other, oTalkSign)))
        bye(oTalkSign) = 1;
    if (collected(self) == 0) Call(vtl_Script_ctsparkle1, self, other);
    BreatheAlpha(self, alpha);
}

// The reward, run by the first entry of the pickup message.
void vtl_Object_oBellTree1_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_setEvent, self, other, kTaken, 1);
    Call(vtl_Script_setEvent, self, other, kFairyUses, event[kFairyUses] + kUsesAdded);
    Call(vtl_Script_itemUpdate, self, other, item_fairy(global), kUsable, event[kFairyUses]);
    Call(vtl_Script_inventoryAddUses, self, other, item_fairy(global), kUsesAdded);
    if (!static_cast<bool>(Call(vtl_Script_inventoryHasItem, self, other, item_fairy(global))))
        Call(vtl_Script_inventoryGive, self, other, item_fairy(global));
    collected(self) = 1;
}

// The pulse is not drawn: both frames take the tree's own alpha.
void vtl_Object_oBellTree1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawFrame(self, other, kTreeFrame);
    if (!(collected(self) == 0)) return;
    DrawFrame(self, other, kBellsFrame);
    Call(vtl_Script_TalkSignDraw, self, other);
}
