// The Vuzor: a floating boss fought in three phases chosen by her health. In phase 1 she
// hovers around her home point, faces the player and runs the patterns her picker rolls
// (choir_pattern1 to choir_pattern10). Below half her health plus 12 she flashes to the
// arena's middle and stays pinned there (phase 2): smoke, falling stones, a steady rumble
// and, once her phase change has run, two rings of bullets every 400 steps. Below a quarter
// plus 12 she slams over and over (phase 3), taunts the player and aims her rings exactly.
// Below 12 she clears the arena, records the victory and leaves her death decoy in her place.
//
// A hit stops her and abandons the running pattern (the phase change excepted): the picker
// rolls anew every held step and the next pattern starts 15 steps after the hit ends. Bomb
// blasts never touch her, those of her own leaves included.
#include "hover.h"
#include "scripts/boss_patterns.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), xstart("xstart"), ystart("ystart"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    mask_index("mask_index"), room_width("room_width");
const Var step("step"), step2("step2"), step3("step3"), pattern("pattern"), phase("phase"),
    rdm("rdm"), maxy("maxy"), home_x("home_x"), home_y("home_y"), speedx("speedx"),
    speedy("speedy"), facing("facing"), x_vel("x_vel"), y_vel("y_vel"), freeze("freeze"),
    hurt("hurt"), hp("hp"), maxhp("maxhp"), hp2("hp2"), dmg("dmg"), spr_hurt("spr_hurt"),
    shake_max("shake_max"), speed_decl("speed_decl"), item_drop("item_drop"),
    boss_name("boss_name"), player_reference_hp("player_reference_hp"),
    attack_object("attack_object"), danmaku_flag("danmaku_flag"), debris_offset("debris_offset"),
    palpha("palpha"), pscale("pscale"), soundflag("soundflag"), orbit_angle("orbit_angle"),
    papa("papa");
const Var player_collide("player_collide"), dead("dead"), money_min("money_min"),
    money_max("money_max"), action_limit("action_limit"), speed_accl("speed_accl"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), curse_timer("curse_timer"),
    curse_immune("curse_immune"), curse_resist("curse_resist"), curse_maxresist("curse_maxresist"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    hits_min("hits_min"), hits_next("hits_next"), hits_lock("hits_lock");
const Var cutscene("cutscene"), player_hp("player_hp"), sys_debug("sys_debug"),
    cam_focus("cam_focus"), steam_api("steam_api"), bgmNothing("bgmNothing");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;
constexpr int32_t kBeaten = 106; // the progress flag of the victory
constexpr double kDefeatBelow = 12;
constexpr double kDebugHit = 50; // taken off by the W key while debugging
// The gates close the arena from the top of the room, 640 pixels apart.
constexpr double kGateWidth = 16, kGateSpan = 640, kGateScale = 13;
// She stays this far from either side of the room.
constexpr double kArenaMargin = 32;
// Where phases 2 and 3 keep her.
constexpr double kCentreX = 640, kCentreY = 176;
// The hover: jitter of the aim, and its constants.
constexpr double kJitter = 8;
constexpr HoverConstants kHover{-8, 0.01, 0.01, 1, 0.2};
// The phase clock runs 1 to 400; the rings come at 240 and 242, warned at 200 and 210.
constexpr double kClockEnd = 400;
constexpr double kRingWarnings[] = {200, 210}, kRingsAt[] = {240, 242};
constexpr double kRingStep = 12, kRingScatter = 80;
constexpr double kDebrisSpread = 144, kSmokeY = 208, kStonesY = -16;
// The slam's impact frame, and the frame its loop goes back to.
constexpr double kImpactFrame = 5, kLoopFrame = 6;

// The pattern scripts, by number from 1.
constexpr ScriptFunction kPatterns[] = {vtl_Script_choir_pattern1, vtl_Script_choir_pattern2,
                                        vtl_Script_choir_pattern3, vtl_Script_choir_pattern4,
                                        vtl_Script_choir_pattern5, vtl_Script_choir_pattern6,
                                        vtl_Script_choir_pattern7, vtl_Script_choir_pattern8,
                                        vtl_Script_choir_pattern9, vtl_Script_choir_pattern10};

// The create event's values after the health, the name and the player's health at the start.
const VarValue kStart[] = {
    {&dead, 0},
    {&step, 0},
    {&pattern, 4},
    {&money_min, 0},
    {&money_max, 0},
    {&action_limit, 2},
    {&attack_object, kNoone},
    {&palpha, 0},
    {&pscale, 0},
    {&step3, 0},
    {&soundflag, 0},
    {&speed_accl, 0.01},
    {&speed_decl, 0.02},
    {&knockback_x, 0.8},
    {&knockback_y, 1.125},
    {&curse_timer, 0},
    {&curse_immune, 0},
    {&curse_resist, 0},
    {&curse_maxresist, 10000}, // the curse build-up practically never fills
    {&facing, -1},
    {&hurt_states, 3},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&shake_max, 4},
    {&hits_min, 2},
    {&hits_next, 100},
    {&hits_lock, 600},
    {&danmaku_flag, 0},
    {&step2, 0},
};

// Everything of hers that her defeat takes away; her leaves stay and fade on their own.
constexpr int32_t kAttacks[] = {oChoirRainController, oChoirRain,     oChoirHoming, oChoirBall1,
                                oChoirDanmaku,        oChoirDanmaku2, oFogGate};

bool PlayerHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

double Threshold(CInstance* self, double share) {
    return ceil(maxhp(self) * share + 12).Real();
}

void Gate(CInstance* self, CInstance* other, const Value& at_x) {
    const Value gate = instance_create(self, other, at_x, 0, oFogGate);
    image_yscale(gate) = kGateScale;
}

// The halo's shimmer, and its fade-in to 0.2.
void Halo(CInstance* self) {
    step3(self) += 1;
    if (mod(step3(self), 15) == 1) {
        const Value less = random(0.05);
        const Value more = random(0.05);
        pscale(self) = 1 - less + more;
    }
    if (palpha(self) < 0.2) palpha(self) += 0.05;
}

// A ring of 30 bullets, one every 12 degrees, turned by the phase clock; scattered in phase 2,
// exact in phase 3. Each bullet knows her as `papa` and reads her clock through it.
void RingVolley(CInstance* self, CInstance* other) {
    const bool scattered = phase(self) == 2;
    for (orbit_angle(self) = 0; orbit_angle(self) < 360; orbit_angle(self) += kRingStep) {
        const Value bullet = instance_create(self, other, x(self) - 4, y(self), oChoirDanmaku2);
        orbit_angle(bullet) = orbit_angle(self);
        for (With w(self, other, bullet); w.Next();) {
            Value direction = step2(papa(self)) + orbit_angle(self);
            if (scattered) {
                const Value more = random(kRingScatter);
                const Value less = random(kRingScatter);
                direction = direction + more - less;
            }
            motion_set(self, other, direction, 1);
        }
    }
}

// Phases 2 and 3 keep a clock of their own: smoke and stones at random places across the
// arena, a rumble in phase 2, the taunt at the start of every phase-3 round and, once the
// volleys are on, two warnings and two rings each round.
void PhaseClock(CInstance* self, CInstance* other) {
    if (phase(self) == 2 || phase(self) == 3) step2(self) += 1;
    if (phase(self) == 3 && step2(self) == 1 &&
        !static_cast<bool>(instance_exists(self, other, oDialog)))
        Call(vtl_Script_dialogLocalStyle, self, other, x(self), y(self) + 16 + 8,
             Call(vtl_Script_stringGet, self, other, "choir_dia14"), 0, id(self), 350);
    if (mod(step2(self), 10) == 1 && phase(self) == 2) Call(vtl_Script_shakeScreen, self, other, 5);
    if (mod(step2(self), 20) == 1)
        instance_create(self, other, x(self) + debris_offset(self), kSmokeY, oSmokeCloud);
    if (mod(step2(self), 40) == 1)
        instance_create(self, other, x(self) + debris_offset(self), kStonesY, oChoirStones);
    if (danmaku_flag(self) == 1) {
        for (double at : kRingWarnings) {
            if (!(step2(self) == at)) continue;
            instance_create(self, other, x(self) - 8, y(self) - 8, purplechargefxring);
            instance_create(self, other, x(self) - 8, y(self) - 8, oFxRedCircle);
        }
        if (step2(self) == kRingsAt[0]) Call(vtl_Script_playSound, self, other, sndChoirAttack2);
        for (double at : kRingsAt)
            if (step2(self) == at) RingVolley(self, other);
    }
    if (step2(self) > kClockEnd) step2(self) = 0;
}

// Phase 1 ends at half her health plus 12 and starts the phase change; phase 2 pins her to
// the middle until a quarter plus 12, where the slams begin. One change a step.
void PhaseChange(CInstance* self, CInstance* other) {
    if (phase(self) == 1) {
        if (hp(self) < Threshold(self, 0.5)) {
            step(self) = 0;
            pattern(self) = 7;
            phase(self) = 2;
        }
    } else if (phase(self) == 2) {
        player_collide(self) = 1;
        x(self) = kCentreX;
        y(self) = kCentreY;
        if (hp(self) < Threshold(self, 0.25)) {
            instance_create(self, other, x(self), y(self), oFxFlash);
            Call(vtl_Script_setSprite, self, other, sChoirSlam, 0.2);
            phase(self) = 3;
        }
    }
}

// The defeat: the camera is freed, her shots and the gates go, the victory is recorded (and
// granted on Steam when it is there and not yet held), the music falls silent and her death
// decoy takes her place facing her way. Destruction is deferred: the rest of the step runs.
void Defeat(CInstance* self, CInstance* other) {
    cam_focus(global) = 0;
    for (int32_t object : kAttacks)
        DestroyAll(self, other, object);
    event[kBeaten] = 1;
    if (steam_api(global) == 1 &&
        !static_cast<bool>(steam_get_achievement(self, other, "ACH_CHOIR")))
        steam_set_achievement(self, other, "ACH_CHOIR");
    Call(vtl_Script_playMusic, self, other, bgmNothing(global));
    const Value decoy = instance_create(self, other, x(self), y(self), oChoirDeathDecoy);
    item_drop(decoy) = item_drop(self);
    image_xscale(decoy) = facing(self);
    instance_destroy(self, other);
}

// The hover of phase 1: a fresh jitter every step, never above the room's top; she steers
// only while there is a player.
void Hover(CInstance* self, CInstance* other) {
    const Value more = random(kJitter);
    const Value less = random(kJitter);
    rdm(self) = more - less;
    if (y(self) < 0) y(self) = 0;
    if (PlayerHere(self, other)) HoverToward(self, home_x(self), home_y(self), rdm(self));
}

// Her moves while no hit-stop holds her.
void Act(CInstance* self, CInstance* other) {
    if (hurt(self) == 0) {
        if (PlayerHere(self, other))
            facing(self) = phase(self) == 1 && x(oPlayer) > x(self) ? 1 : -1;
        step(self) += 1;
        if (step(self) == 1) {
            if (phase(self) == 1) Call(vtl_Script_setSprite, self, other, sChoirIdle2Open, 0.1);
            if (phase(self) == 2) Call(vtl_Script_setSprite, self, other, sChoirDefeated, 0.1);
        }
        boss::Dispatch(self, other, true, kPatterns); // `step` is counted above
    } else {
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
    }
    if (phase(self) == 1) Hover(self, other);
    Call(vtl_Script_stepPhysics, self, other);
}

// Held by a hit: she stops; unless she is changing phase the pattern is dropped and the
// picker rolls again; the falling bolts and her attack box go.
void Held(CInstance* self, CInstance* other) {
    x_vel(self) = 0;
    y_vel(self) = 0;
    speedx(self) = 0;
    speedy(self) = 0;
    if (!(pattern(self) == 7)) {
        step(self) = -15;
        Call(vtl_Script_choir_rng, self, other);
    }
    if (phase(self) == 3) Call(vtl_Script_setSprite, self, other, sChoirHurt, 0);
    DestroyAll(self, other, oRodoriThunder);
    const Value box = attack_object(self);
    if (box != kNoone && static_cast<bool>(instance_exists(self, other, box)))
        DestroyAll(self, other, box.Int());
    image_index(self) = spr_hurt(self);
}

void DrawJittered(CInstance* self, CInstance* other, const Value& sprite, double alpha) {
    const Value jx = ShakeOffset(self);
    const Value jy = ShakeOffset(self);
    draw_sprite_ext(self, other, sprite, image_index(self), x(self) + jx, y(self) + jy,
                    image_xscale(self), 1, image_angle(self), kWhite, alpha);
}

// The halo behind her: a faint turning disc, then three added layers, two of them turning
// against each other.
void DrawHalo(CInstance* self, CInstance* other) {
    const Value at_y = y(self) + 16;
    const Value s = pscale(self);
    texture_set_interpolation(self, other, true);
    draw_sprite_ext(self, other, sChoirFx3, 0, x(self), at_y, s * 0.25, s * 0.25, step3(self) / 20,
                    kWhite, palpha(self));
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sChoirFx3, 1, x(self), at_y, s, s, 0, kWhite, palpha(self));
    draw_sprite_ext(self, other, sChoirFx3, 0, x(self), at_y, s / 1.5, s / 1.5, step3(self), kWhite,
                    palpha(self));
    draw_sprite_ext(self, other, sChoirFx3, 1, x(self), at_y, s / 1.25, s / 1.25, -step3(self),
                    kWhite, palpha(self) * 0.5);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
}

} // namespace

void vtl_Object_oChoirBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    cutscene(global) = 0;
    Gate(self, other, room_width(self) - kGateWidth);
    Gate(self, other, room_width(self) - kGateSpan);
    maxy(self) = kCentreY;
    Call(vtl_Script_setSprite, self, other, sChoirIdle2Open, 0.1);
    mask_index(self) = sChoirMask;
    boss::FullHealth(self, 220);
    phase(self) = 1;
    player_collide(self) = 0;
    dmg(self) = 0;
    player_reference_hp(self) = player_hp(global);
    item_drop(self) = 1;
    boss_name(self) = Call(vtl_Script_stringGet, self, other, "sys_boss06");
    SetValues(self, kStart);
    home_x(self) = xstart(self);
    home_y(self) = ystart(self);
    SetHover(self, kHover);
}

void vtl_Object_oChoirBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Halo(self);
    const Value right = random(kDebrisSpread);
    const Value left = random(kDebrisSpread);
    debris_offset(self) = right - left;
    PhaseClock(self, other);
    PhaseChange(self, other);
    if (hp(self) < kDefeatBelow) Defeat(self, other);
    boss::DebugHit(self, other, kDebugHit);
    if (freeze(self) <= 0) Act(self, other);
    if (freeze(self) > 0 || hurt(self) > 0) Held(self, other);
    if (x(self) < kArenaMargin) x(self) = kArenaMargin;
    if (x(self) > room_width(self) - kArenaMargin) x(self) = room_width(self) - kArenaMargin;
    if (y(self) > maxy(self)) y(self) = maxy(self);
    if (soundflag(self) == 0 && sprite_index(self) == sChoirSlam &&
        ceil(image_index(self)) == kImpactFrame) {
        Call(vtl_Script_playSound, self, other, sndChurchSpikeBlock);
        Call(vtl_Script_shakeScreen, self, other, 10);
        soundflag(self) = 1;
    }
}

// Bomb blasts do nothing to her: this empty event keeps the enemy parent's reaction away.
void vtl_Object_oChoirBoss_Collision_100(CInstance*, CInstance*) {
    Event e(__func__);
}

// The slam loops on its later frames and, about one loop in six, starts over in full.
void vtl_Object_oChoirBoss_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    if (!(sprite_index(self) == sChoirSlam)) return;
    soundflag(self) = 0;
    image_index(self) = kLoopFrame;
    if (ceil(random(6)) == 1) image_index(self) = 0;
}

void vtl_Object_oChoirBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    DrawHalo(self, other);
    DrawJittered(self, other, sprite_index(self), 1);
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, kWhite);
        const Value text = Value("Step/Pattern#") + string(step(self)) + "/" +
                           string(pattern(self)) + "#Phase: " + string(phase(self));
        draw_text(self, other, x(self), y(self) - 80, text);
        DrawJittered(self, other, mask_index(self), 0.75);
    }
}
