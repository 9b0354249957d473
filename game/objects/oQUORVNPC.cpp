// The mimic who talks: a closed chest until the player comes within 40 pixels, then it opens
// (its opening sound one step after the opening began) and stays open with a fixed mask for
// the rest of the visit. It faces the player the other way round from other characters, and
// its conversation runs whether it has opened or not.
#include "talkers.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_xscale("image_xscale"), image_speed("image_speed"),
    sprite_index("sprite_index"), mask_index("mask_index"), talking("talking"), step("step"),
    flag("flag"), human("human");

constexpr double kNear = 40;          // pixels at which it opens
constexpr double kOpeningSpeed = 0.2; // the opening and the open pose
constexpr double kSoundStep = 2;      // its count when the opening sounds

// Faces right while the player stands further left (beyond the game's tolerance), otherwise
// left; a player at exactly its x sees it facing left.
void FaceAwayRule(CInstance* self) {
    image_xscale(self) = x(self).Real() - x(oPlayer).Real() > 1e-10 ? 1 : -1;
}

} // namespace

void vtl_Object_oQUORVNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
    step(self) = 0;
    image_speed(self) = 0.1;
    flag(self) = 0;
    human(self) = 0;
    UsePalette(self);
}

void vtl_Object_oQUORVNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FollowLighting(self, other);
    if (instance_exists(self, other, oPlayer)) {
        if (point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < kNear && flag(self) == 0) {
            Call(vtl_Script_setSprite, self, other, sMimicAppear, kOpeningSpeed);
            flag(self) = 1;
        }
        FaceAwayRule(self);
    }
    if (flag(self) == 1) step(self) += 1;
    if (step(self) == kSoundStep) Call(vtl_Script_playSound, self, other, sndMimicOpen);
    Call(vtl_Script_dev_npc_2, self, other);
}

// The opening has played: open for good, with the fixed mask.
void vtl_Object_oQUORVNPC_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) != sMimicAppear) return;
    mask_index(self) = sMimicMask2;
    Call(vtl_Script_setSprite, self, other, sMimicIdle, kOpeningSpeed);
}

void vtl_Object_oQUORVNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerInPalette(self, other, mimic_palettes);
}
