// Talking characters with small twists of their own: Prudence, who meows between her lines;
// the woman in the cells, who falls silent once crest fragment 2 is found (progress flag
// 91); Nutmeg, who turns to the player; Cotillard, drawn a little higher than she stands,
// who plays pose animations during her conversation; the red skull; and the test character
// who plays the dialogue voices (drawn by the runner, no talk sign).
#include "talkers.h"

#include <initializer_list>

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_blend("image_blend"), image_alpha("image_alpha"),
    sprite_index("sprite_index"), talking("talking"), human("human");

constexpr int32_t kFragmentFound = 91; // the woman in the cells shows frame 1 and is silent
constexpr double kCotillardRaise = 12; // she is drawn this many pixels above her place
constexpr double kPoseSpeed = 0.2;     // her pose animations
constexpr double kIdleSpeed = 0.1;
constexpr double kHeadBobLast = 3, kEyesLast = 7; // the last frames of her held poses

// The start every one of them shares; a speed below 0 keeps the parent's.
void Begin(CInstance* self, CInstance* other, double speed) {
    event_inherited(self, other);
    talking(self) = 0;
    if (speed >= 0) image_speed(self) = speed;
}

bool Silenced() { return event[kFragmentFound] != 0; }

bool IsAny(const Value& sprite, std::initializer_list<int32_t> sprites) {
    for (int32_t s : sprites)
        if (sprite == s) return true;
    return false;
}

} // namespace

// ---- Prudence ----

void vtl_Object_oPrudenceNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Begin(self, other, kIdleSpeed);
}

void vtl_Object_oPrudenceNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_prudence_1, self, other);
}

// A meow, when her conversation reaches one.
void vtl_Object_oPrudenceNPC_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playSound, self, other, sndMeow);
}

void vtl_Object_oPrudenceNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

// ---- The woman in the cells ----

void vtl_Object_oFishNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_index(self) = event[kFragmentFound];
    talking(self) = 0;
}

void vtl_Object_oFishNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_index(self) = event[kFragmentFound];
    if (!Silenced()) Call(vtl_Script_fish_npc, self, other);
}

void vtl_Object_oFishNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerSignWhile(self, other, !Silenced());
}

// ---- Nutmeg ----

void vtl_Object_oNutmegNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Begin(self, other, kIdleSpeed);
}

void vtl_Object_oNutmegNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FacePlayer(self, other);
    Call(vtl_Script_nutmeg_1, self, other);
}

void vtl_Object_oNutmegNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

// ---- Cotillard ----

void vtl_Object_oCotillardNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Begin(self, other, kIdleSpeed);
    human(self) = 0;
}

void vtl_Object_oCotillardNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_cotillard_npc, self, other);
    if (IsAny(sprite_index(self), {sCotHeadBob, sCotHeadBobBack, sCotEyes, sCotEyesBack}))
        image_speed(self) = kPoseSpeed;
}

// Her poses: the way back returns to idle; the head bob and the eyes hold their last frame.
void vtl_Object_oCotillardNPC_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value pose = sprite_index(self);
    if (IsAny(pose, {sCotHeadBobBack, sCotEyesBack}))
        Call(vtl_Script_setSprite, self, other, sCotidle, kIdleSpeed);
    if (pose == sCotHeadBob) image_index(self) = kHeadBobLast;
    if (pose == sCotEyes) image_index(self) = kEyesLast;
}

void vtl_Object_oCotillardNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self),
                    y(self) - kCotillardRaise, image_xscale(self), 1, 0, image_blend(self),
                    image_alpha(self));
    Call(vtl_Script_TalkSignDraw, self, other);
}

// ---- The red skull ----

void vtl_Object_oRedSkull_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Begin(self, other, 0.05);
}

void vtl_Object_oRedSkull_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_skull_dialogue, self, other);
}

void vtl_Object_oRedSkull_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

// ---- The voice test ----

void vtl_Object_voicetest_npc_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Begin(self, other, -1);
}

void vtl_Object_voicetest_npc_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_voicetest_dialogue, self, other);
}
