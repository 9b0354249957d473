// What frames the Vuzor's fight: the sleeping Vuzor that wakes when the player comes near,
// talks, floats up and at the end of her conversation becomes the boss; and her death decoy,
// which slams again and again with a growing rumble, bursts, leaves the reward and gives the
// camera and the controls back. Once the victory flag is set the sleeping Vuzor leaves as
// soon as she is made.
#include "hover.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), xstart("xstart"), ystart("ystart"), visible("visible"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_alpha("image_alpha"),
    alarm("alarm");
const Var step("step"), seen("seen"), fly("fly"), rdm("rdm"), home_x("home_x"), home_y("home_y"),
    soundflag("soundflag"), shake_control("shake_control"), item_drop("item_drop");
const Var cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"), cam_min_x("cam_min_x"),
    cam_max_x("cam_max_x"), bgmBoss("bgmBoss"), sys_debug("sys_debug");

constexpr int32_t kBeaten = 106; // the progress flag of the victory
constexpr double kWhite = 16777215;
// She wakes when the player's x passes this far left of her.
constexpr double kReach = 128;
// She floats up slowly, 16 pixels above where she slept, without jitter.
constexpr double kHomeRaise = 8;
constexpr HoverConstants kHover{-8, 0.01, 0.01, 0.1, 0.2};
// The camera keeps to the arena while she fights.
constexpr double kArenaLeft = 320, kArenaRight = 640;

// The decoy's cutscene: full slams at these steps, then faster ones; a rumble, a burst, the
// reward and the end.
constexpr double kFullSlams[] = {120, 240, 300, 360};
constexpr double kFastSlams[] = {420, 450, 480, 510, 540, 570, 600};
constexpr double kFastSpeed = 0.3;
constexpr double kRumbleFrom = 480, kBurstAt = 660, kBurstTo = 720, kEndAt = 780;
constexpr double kBurstSpread = 64;
constexpr int kBurstMotes = 5;
constexpr double kImpactFrame = 5, kLoopFrame = 6;
// The camera looks a little left of the decoy.
constexpr double kFocusLeft = 128 + 32;

bool PlayerHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

void Shake(CInstance* self, CInstance* other, const Value& strength) {
    Call(vtl_Script_shakeScreen, self, other, strength);
}

void Slam(CInstance* self, double speed) {
    image_index(self) = 0;
    if (speed > 0) image_speed(self) = speed;
}

void DecoyBurst(CInstance* self, CInstance* other) {
    Shake(self, other, 40);
    for (int n = 0; n < kBurstMotes; ++n) {
        const Value down = random(kBurstSpread);
        const Value up = random(kBurstSpread);
        const Value right = random(kBurstSpread);
        const Value left = random(kBurstSpread);
        instance_create(self, other, x(self) + right - left, y(self) + down - up, oChoirChargeFx);
    }
}

// The decoy vanishes in a burst; the reward is left while it was earned.
void DecoyVanish(CInstance* self, CInstance* other) {
    visible(self) = 0;
    sprite_index(self) = sNothing;
    Call(vtl_Script_playSound, self, other, sndRuzozDeath);
    instance_create(self, other, x(self) - 8, y(self) - 8, chargefx1);
    instance_create(self, other, x(self) - 8, y(self) - 8, chargefxring);
    if (item_drop(self) == 1) instance_create(self, other, x(self), y(self) + 16, ct_sparkle22);
}

// A slam's impact, once per slam from its frame 5: each harder than the last.
void DecoyImpact(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndChurchSpikeBlock);
    Call(vtl_Script_shakeController, self, other, 0.5, 0.5, 5);
    Shake(self, other, shake_control(self) + 10);
    shake_control(self) += 2;
    soundflag(self) = 1;
}

} // namespace

void vtl_Object_oChoirBossTrigger_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[kBeaten] == 1) instance_destroy(self, other);
    Call(vtl_Script_setSprite, self, other, sChoirIdle1, 0.1);
    fly(self) = 0;
    step(self) = 0;
    seen(self) = 0;
    image_xscale(self) = -1;
    home_x(self) = xstart(self);
    home_y(self) = ystart(self) - kHomeRaise;
    SetHover(self, kHover);
    rdm(self) = 0;
}

// Her sprite opens its eye a second after she wakes.
void vtl_Object_oChoirBossTrigger_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_setSprite, self, other, sChoirIdle2Opening, 0.15);
}

// The player coming near starts her conversation once; once awake she hovers.
void vtl_Object_oChoirBossTrigger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (PlayerHere(self, other) && x(oPlayer) > x(self) - kReach) seen(self) = 1;
    if (seen(self) == 1) {
        step(self) += 1;
        if (step(self) == 1) {
            Call(vtl_Script_transformBackToHuman, self, other);
            Call(vtl_Script_choir_2, self, other);
        }
    }
    if (fly(self) == 1) {
        rdm(self) = 0;
        if (y(self) < 0) y(self) = 0;
        HoverToward(self, home_x(self), home_y(self), rdm(self));
    }
}

// The eye stays open.
void vtl_Object_oChoirBossTrigger_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sChoirIdle2Opening)
        Call(vtl_Script_setSprite, self, other, sChoirIdle2Open, 0.1);
}

// The end of the conversation: the boss music, the camera kept to the arena, and the boss in
// her place.
void vtl_Object_oChoirBossTrigger_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playMusic, self, other, bgmBoss(global));
    cam_focus(global) = 2;
    cam_min_x(global) = kArenaLeft;
    cam_max_x(global) = kArenaRight;
    instance_create(self, other, x(self), y(self), oChoirBoss);
    instance_destroy(self, other);
}

// She wakes after her first line: the area music fades and she starts to float.
void vtl_Object_oChoirBossTrigger_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_fadeMusicExt, self, other, 1000);
    Call(vtl_Script_setSprite, self, other, sChoirIdle2, 0.1);
    fly(self) = 1;
    alarm(self)[0] = 60;
}

// The decoy starts on the slam's frame 6, past its impact; the player is held and the camera
// turns to it.
void vtl_Object_oChoirDeathDecoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_setSprite, self, other, sChoirSlam, 0.2);
    image_index(self) = kLoopFrame;
    step(self) = -30;
    soundflag(self) = 0;
    shake_control(self) = 0;
    cutscene(global) = 1;
    cam_focus(global) = 1;
    focus_x(global) = x(self) - kFocusLeft;
}

void vtl_Object_oChoirDeathDecoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    for (double at : kFullSlams)
        if (step(self) == at) Slam(self, 0);
    for (double at : kFastSlams)
        if (step(self) == at) Slam(self, kFastSpeed);
    if (step(self) > kRumbleFrom && step(self) < kBurstAt && mod(step(self), 8) == 1) {
        for (With w(self, other, oPlayer); w.Next();)
            Call(vtl_Script_playSound, self, other, sndRuzozCharge);
        Shake(self, other, 8);
    }
    if (step(self) > kBurstAt && step(self) < kBurstTo && mod(step(self), 2) == 1)
        DecoyBurst(self, other);
    if (step(self) == kBurstAt) DecoyVanish(self, other);
    if (step(self) == kEndAt) {
        cutscene(global) = 0;
        cam_focus(global) = 0;
        instance_destroy(self, other);
    }
    if (soundflag(self) == 0 && sprite_index(self) == sChoirSlam &&
        ceil(image_index(self)) == kImpactFrame)
        DecoyImpact(self, other);
}

// Between the scheduled restarts the slam loops on its later frames without an impact.
void vtl_Object_oChoirDeathDecoy_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    if (!(sprite_index(self) == sChoirSlam)) return;
    soundflag(self) = 0;
    image_index(self) = kLoopFrame;
}

void vtl_Object_oChoirDeathDecoy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, image_alpha(self));
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, kWhite);
        draw_text(self, other, x(self), y(self) - 32, string(step(self)));
    }
}
