// The spider merchant: it waits out of sight 40 pixels above its place until the player
// walks under it, then drops on its thread with an elastic ease. Its squash and stretch
// runs on a time fraction that starts at the ease's end and only grows, so the scales
// drift slowly around 1 for the spider's whole life. Its conversation opens the shop.
#include "hanging_swing.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var talking("talking"), human("human"), hidden("hidden");

// The spider removes itself once flag 13 is set; while it stays it marks flag 134.
constexpr int32_t kGoneFlag = 13, kMetFlag = 134;
// Its squash and stretch starts wide and flat.
constexpr hanging::SquashCurve kSquash{0.025, 0.5, 1.5, true};

} // namespace

void vtl_Object_oSpiderNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[kGoneFlag] == 1)
        instance_destroy(self, other);
    else
        event[kMetFlag] = 1;
    talking(self) = 0;
    // It talks to the cat as well.
    human(self) = 0;
    hanging::HangAtAnchor(self);
}

void vtl_Object_oSpiderNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    hanging::WakeBelow(self, other);
    if (hidden(self) <= 0.5) hanging::DropStep(self, other);
    hanging::SquashAndStretch(self, other, kSquash);
    Call(vtl_Script_shop_2, self, other);
}

// The thread from its anchor, the spider unrotated on frame 0, the talk sign.
void vtl_Object_oSpiderNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    hanging::DrawOnThread(self, other);
    Call(vtl_Script_TalkSignDraw, self, other);
}
