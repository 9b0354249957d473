// What surrounds Rodori's fight: the trigger that starts her intro when the player walks into
// the arena, her intro figure that talks and then becomes the boss, and her defeated figure
// that speaks one line, opens the arena and records the victory. Once the victory flag is
// set the trigger and the intro figure leave as soon as they are made.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_alpha("image_alpha"), image_xscale("image_xscale");
const Var step("step"), rdm("rdm"), sound_flag("sound_flag");
const Var cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"),
    bgmBoss2("bgmBoss2");

constexpr int32_t kBeaten = 61; // the progress flag of the victory
// The player's x past which the intro starts (a room position).
constexpr double kStartLine = 48;
// The camera rests this far left of the intro figure.
constexpr double kFocusLeft = 210;

bool Beaten() {
    return event[kBeaten] == 1;
}

// The fight begins where the intro figure stands; the figure goes.
void BecomeBoss(CInstance* self, CInstance* other) {
    instance_create(self, other, x(self), y(self), oRodoriBoss);
    cutscene(global) = 0;
    cam_focus(global) = 0;
    instance_destroy(self, other);
}

// The intro's poses, each held on its last frame until the conversation changes it.
struct Hold {
    int32_t sprite;
    double frame;
};
constexpr Hold kHolds[] = {{sRodoriIntro1, 18}, {sRodoriIntro2, 7}, {sRodoriIntro3, 13}};

// The defeated figure: its line at step 100, its fade and motes from 301, and at 400 the
// gates open and the victory is kept.
constexpr double kLineAt = 100, kFadeAfter = 300, kMotesAt = 301, kOpenAt = 400;
constexpr double kFade = 0.1;
constexpr int32_t kMotes = 10;
constexpr double kLastFrame = 13;

} // namespace

void vtl_Object_RodoriTrigger_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Beaten()) instance_destroy(self, other);
}

void vtl_Object_RodoriTrigger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!static_cast<bool>(instance_exists(self, other, oPlayer))) return;
    if (!(x(oPlayer) > kStartLine)) return;
    Call(vtl_Script_transformBackToHuman, self, other);
    cutscene(global) = 1;
    Call(vtl_Script_fadeMusic, self, other);
    for (With w(self, other, NPC_Rodori_Intro_Decoy); w.Next();) {
        cam_focus(global) = 1;
        focus_x(global) = x(self) - kFocusLeft;
        focus_y(global) = y(self);
        Call(vtl_Script_rodori_talk, self, other);
    }
    instance_destroy(self, other);
}

void vtl_Object_NPC_Rodori_Intro_Decoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Beaten()) instance_destroy(self, other);
    y(self) -= 1;
    image_speed(self) = 0.2;
    sound_flag(self) = 0;
}

// Still on its first frame until the intro starts; a sound at the head turn and at the draw
// of the sword.
void vtl_Object_NPC_Rodori_Intro_Decoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (cutscene(global) == 0) image_index(self) = 0;
    const Value frame = ceil(image_index(self));
    if (sprite_index(self) == sRodoriIntro2 && sound_flag(self) == 0 && frame == 1) {
        Call(vtl_Script_playSound, self, other, sndRodoriIntrohead);
        sound_flag(self) = 1;
    }
    if (sprite_index(self) == sRodoriIntro3 && sound_flag(self) == 1 && frame == 4) {
        Call(vtl_Script_playSound, self, other, sndRodoriIntroattack);
        sound_flag(self) = 2;
    }
}

// The start input skips the intro: the rest of the conversation is dropped and the fight
// begins at once, with a flash and the boss music.
void vtl_Object_NPC_Rodori_Intro_Decoy_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!static_cast<bool>(Call(vtl_Script_checkStartPressed, self, other))) return;
    if (!(cutscene(global) == 1)) return;
    Call(vtl_Script_dialogTerminate, self, other);
    instance_create(self, other, x(self), y(self), oFxFlash);
    instance_create(self, other, x(self), y(self), oRodoriBoss);
    Call(vtl_Script_playMusic, self, other, bgmBoss2(global));
    cutscene(global) = 0;
    cam_focus(global) = 0;
    instance_destroy(self, other);
}

void vtl_Object_NPC_Rodori_Intro_Decoy_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (const Hold& hold : kHolds)
        if (sprite_index(self) == hold.sprite) image_index(self) = hold.frame;
    if (sprite_index(self) == sRodoriIntro4) BecomeBoss(self, other);
}

void vtl_Object_NPC_Rodori_Death_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    image_speed(self) = 0.2;
    sprite_index(self) = sRodoriDeath;
}

void vtl_Object_NPC_Rodori_Death_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == kLineAt)
        Call(vtl_Script_dialogLocalStyle, self, other, x(self) - 8, y(self) + 16,
             Call(vtl_Script_stringGet, self, other, "rodori_dia01"), id(self), 0, 100);
    if (step(self) > kFadeAfter) image_alpha(self) -= kFade;
    if (step(self) == kMotesAt) {
        rdm(self) = 0;
        for (int32_t n = 0; n < kMotes; ++n)
            instance_create(self, other, x(self) - 4 * image_xscale(self) + rdm(self),
                            y(self) + 8 - rdm(self), oFxRodoriDeath);
    }
    if (step(self) == kOpenAt) {
        DestroyAll(self, other, oFogGate);
        event[kBeaten] = 1;
    }
}

// The figure stays on the last frame of its collapse.
void vtl_Object_NPC_Rodori_Death_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = kLastFrame;
}
