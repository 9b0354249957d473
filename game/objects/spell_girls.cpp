// The spell-casting girls: three stationary casters on one body sprite, one cast cycle and
// one animation end. oPurpleGirl waits until she sees the player in a box in front of her
// (or is struck) and then throws a bolt at the player, cast after cast; oRedGirl is the same
// with a stronger bolt, a taller sight box, a red after-image trail and a red glow;
// oPurpleGirl2 casts from the start, turns to the player every step, marks the player's
// position early in each cast with sparks and summons a stream of wisps there at its end.
//
// The body sprite looks left: `facing` 1 looks left, -1 right.
#include "trail_copies.h"

#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_blend("image_blend"), image_alpha("image_alpha"), mask_index("mask_index"),
    room_width("room_width"), room_height("room_height"), type("type");
const Var my_shader("my_shader"), current_pal("current_pal"), player_collide("player_collide"),
    hp("hp"), dmg("dmg"), money_min("money_min"), money_max("money_max"), step("step"),
    alert("alert"), fov_distance("fov_distance"), fov_distance_y("fov_distance_y"),
    targetx("targetx"), targety("targety"), offset("offset"), speed_decl("speed_decl"),
    hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y"), facing("facing"),
    facing_p("facing_p"), alpha2("alpha2"), step3("step3"), rdmvalue("rdmvalue"),
    speed_run("speed_run"), speed_accl("speed_accl"), can_atk("can_atk"), attack("attack"),
    attack_distance("attack_distance"), attack_pause("attack_pause"),
    attack_object("attack_object"), hurt("hurt"), hit("hit"), freeze("freeze"),
    spr_hurt("spr_hurt"), shake_max("shake_max"), x_vel("x_vel");
const Var sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kPaletteShader = 3; // the colour-swap shader
constexpr double kRed = 255;

// The cast, in values of `step`: the throw pose, the first sound, the two charge bursts,
// the last turn and the release. The animation end restarts the count from kRestart.
constexpr double kFirstTurn = 4, kThrow = 5, kChant = 30, kMark = 16, kLastTurn = 119,
                 kRelease = 120, kRestart = -100;

enum class Look { Palette, RedGlow };
enum class DebugShows { SightBox, Facing };

struct Girl {
    // Casts without noticing anything, turns to the player every step and summons wisps at
    // the spot she marked instead of throwing a bolt.
    bool summoner;
    int32_t spell; // the bolt thrown at kRelease; -1: none
    int32_t firstSound, secondSound;
    // Vertical reach of the sight box around y; a box whose height is `fov_distance_y` above
    // and below reads it from the instance (placements may change it).
    bool sightFromVar;
    double above, below;
    bool trail;      // red after-images
    bool leavesRoom; // disappears once knocked out of the room
    Look look;
    DebugShows debug;
};

const Girl kPurple{false, PurpleGirlAtk, sndWitch3, sndWitch2, true, 0, 0,
                   false, true, Look::Palette, DebugShows::SightBox};
const Girl kSummoner{true, -1, sndWitch2, sndWitch3, false, 0, 0,
                     false, false, Look::Palette, DebugShows::Facing};
const Girl kRedGirl{false, RedGirlAtk, sndWitch3, sndWitch2, false, 64, 96,
                    true, false, Look::RedGlow, DebugShows::SightBox};

bool PlayerHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

// Looks toward the player (equal x looks right).
void FacePlayer(CInstance* self, CInstance* other) {
    if (!PlayerHere(self, other)) return;
    facing(self) = x(oPlayer) < x(self) ? 1 : -1;
}

struct Box {
    Value x1, y1, x2, y2;
};
// From 8 pixels behind her origin to `fov_distance` (negative) in front.
Box SightBox(CInstance* self, const Girl& girl) {
    const Value top = girl.sightFromVar ? y(self) - fov_distance_y(self) : y(self) - girl.above;
    const Value bottom =
        girl.sightFromVar ? y(self) + fov_distance_y(self) : y(self) + girl.below;
    return {x(self) - 8 * facing(self), top, x(self) + fov_distance(self) * facing(self), bottom};
}

// A ring and 5 to 11 sparks gathering at one point near her hands.
void ChargeBurst(CInstance* self, CInstance* other) {
    const Value ringX = facing(self) == -1 ? x(self) - 12 : x(self);
    instance_create(self, other, ringX, y(self) - 24, purplechargefxring);
    const Value ahead = random(4);
    const Value behind = random(4);
    offset(self) = ahead - behind;
    const int32_t sparks = floor(random(7) + 5).Int();
    for (int32_t i = 0; i < sparks; ++i)
        instance_create(self, other, x(self) + facing(self) * 4 + offset(self),
                        y(self) - 16 + offset(self), PurpleGirlAtkFx);
}

// One object at the marked spot, scattered sideways.
void AtMark(CInstance* self, CInstance* other, int32_t object) {
    const Value right = random(16);
    const Value left = random(16);
    instance_create(self, other, targetx(self) + right - left, targety(self), object);
}

// The rows of the cast for the present value of `step`, in order.
void Cast(CInstance* self, CInstance* other, const Girl& girl) {
    const Value n = step(self);
    if (!girl.summoner && n == kFirstTurn) FacePlayer(self, other);
    if (n == kThrow) Call(vtl_Script_setSprite, self, other, sPurpleGirlThrow, 0.2);
    if (n == kChant) Call(vtl_Script_playSound, self, other, sndWitch1);
    if (mod(n, 30) == 1 && n > 15 && n < 80) ChargeBurst(self, other);
    if (girl.summoner) {
        if (n == kMark && PlayerHere(self, other)) {
            targetx(self) = x(oPlayer);
            targety(self) = y(oPlayer);
        }
        if (mod(n, 2) == 1 && n > kMark)
            for (int i = 0; i < 2; ++i)
                AtMark(self, other, PurpleGirlAtkFx2);
    }
    if (n == kLastTurn) FacePlayer(self, other);
    if (n == kRelease) {
        Call(vtl_Script_playSound, self, other, girl.firstSound);
        Call(vtl_Script_playSound, self, other, girl.secondSound);
        if (girl.spell >= 0) instance_create(self, other, x(self), y(self) - 32, girl.spell);
    }
    if (girl.summoner && mod(n, 2) == 1 && n > kRelease) AtMark(self, other, oEnemyWisp);
}

void GirlCreate(CInstance* self, CInstance* other, const Girl& girl) {
    event_inherited(self, other);
    Call(vtl_Script_setSprite, self, other, sPurpleGirl, 0.15);
    my_shader(self) = kPaletteShader;
    current_pal(self) = 0;
    player_collide(self) = 1;
    hp(self) = 6;
    dmg(self) = 8;
    money_min(self) = 5;
    money_max(self) = 20;
    step(self) = girl.summoner ? kRestart : 0;
    alert(self) = 0;
    fov_distance(self) = -280;
    if (girl.sightFromVar) fov_distance_y(self) = 64;
    if (girl.summoner) {
        targetx(self) = 0;
        targety(self) = 0;
    }
    speed_decl(self) = 0.02;
    hurt_states(self) = 2;
    steps_hurt(self) = 50;
    steps_freeze(self) = 15;
    knockback_x(self) = 0.75;
    knockback_y(self) = 1;
    facing(self) = girl.summoner ? -1 : 1;
    facing_p(self) = facing(self);
    if (girl.trail) {
        alpha2(self) = 0.5;
        step3(self) = 0;
        rdmvalue(self) = random(0.5);
    }
    speed_run(self) = 1;
    speed_accl(self) = 0.01;
    can_atk(self) = 1;
    attack(self) = 0;
    attack_distance(self) = 32;
    attack_pause(self) = 20;
    attack_object(self) = kNoone;
    if (girl.trail) FacePlayer(self, other);
}

void GirlStep(CInstance* self, CInstance* other, const Girl& girl) {
    event_inherited(self, other);
    if (static_cast<bool>(instance_exists(self, other, oLightingController)))
        current_pal(self) = type(oLightingController) == 1 ? 1 : 2;
    if (girl.trail) {
        step3(self) += 1;
        if (mod(step3(self), 20) == 1) {
            rdmvalue(self) = random(0.05);
            const Value copy =
                MakeTrailCopy(self, other, oTrailFx_BmAdd,
                              {0, image_xscale(self), image_yscale(self), -2,
                               make_colour_rgb(181, 74, 74)});
            image_alpha(copy) = 0.15;
        }
    }
    if (alert(self) <= 0.5 && (hurt(self) > 0 || floor(hit(self)) > 0)) alert(self) = 1;
    if (!girl.summoner && PlayerHere(self, other) && alert(self) <= 0.5) {
        const Box b = SightBox(self, girl);
        if (static_cast<bool>(collision_rectangle(self, other, b.x1, b.y1, b.x2, b.y2, oPlayer,
                                                  true, true)))
            alert(self) = 1;
    }
    if (!(freeze(self) > 0)) {
        if (hurt(self) == 0) {
            if (girl.summoner) FacePlayer(self, other);
            if (sprite_index(self) != sPurpleGirlThrow)
                Call(vtl_Script_setSprite, self, other, sPurpleGirl, 0.15);
            if (girl.summoner || alert(self) == 1) step(self) += 1;
            Cast(self, other, girl);
        } else {
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
        }
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
    }
    if (freeze(self) > 0 || hurt(self) > 0) {
        step(self) = kRestart;
        Call(vtl_Script_setSprite, self, other,
             spr_hurt(self) == 0 ? sPurpleGirlHurt : sPurpleGirlHurt2, 0);
        image_index(self) = 0;
    }
    mask_index(self) = sPurpleGirlMask;
    if (girl.leavesRoom && (x(self) > room_width(self) + 8 || x(self) < -8 ||
                            y(self) > room_height(self) + 48 || y(self) < -8))
        instance_destroy(self, other);
}

// The cast ends with the throw animation; the count restarts at kRestart.
void GirlAnimationEnd(CInstance* self, CInstance* other) {
    if (sprite_index(self) != sPurpleGirlThrow) return;
    Call(vtl_Script_setSprite, self, other, sPurpleGirl, 0.15);
    step(self) = kRestart;
}

void DebugOverlay(CInstance* self, CInstance* other, const Girl& girl) {
    if (!(sys_debug(global) > 0.5)) return;
    if (girl.debug == DebugShows::Facing) {
        draw_text(self, other, x(self) - 8, y(self) - 64, string(facing(self)));
        return;
    }
    const Box b = SightBox(self, girl);
    draw_rectangle(self, other, b.x1, b.y1, b.x2, b.y2, true);
}

void GirlDraw(CInstance* self, CInstance* other, const Girl& girl) {
    image_xscale(self) = facing(self);
    if (girl.look == Look::Palette) {
        Call(vtl_Script_pal_swap_set, self, other, my_shader(self), purplegirl_palettes,
             current_pal(self), 1);
        const auto [dx, dy] = RollShake(self);
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx,
                        y(self) + dy, image_xscale(self), 1, image_angle(self), image_blend(self),
                        1);
        Call(vtl_Script_pal_swap_reset, self, other);
    } else {
        const auto [dx, dy] = RollShake(self);
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx,
                        y(self) + dy, image_xscale(self), image_yscale(self), 0, kRed,
                        image_alpha(self) * 0.5);
        draw_set_blend_mode(self, other, 1);
        draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self),
                        image_xscale(self) + rdmvalue(self), image_yscale(self) + rdmvalue(self),
                        image_angle(self), kRed, alpha2(self));
        draw_set_blend_mode(self, other, 0);
    }
    DebugOverlay(self, other, girl);
    Call(vtl_Script_debugDraw, self, other);
}

} // namespace

void vtl_Object_oPurpleGirl_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlCreate(self, other, kPurple);
}
void vtl_Object_oPurpleGirl_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlStep(self, other, kPurple);
}
void vtl_Object_oPurpleGirl_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlAnimationEnd(self, other);
}
void vtl_Object_oPurpleGirl_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlDraw(self, other, kPurple);
}

void vtl_Object_oPurpleGirl2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlCreate(self, other, kSummoner);
}
void vtl_Object_oPurpleGirl2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlStep(self, other, kSummoner);
}
void vtl_Object_oPurpleGirl2_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlAnimationEnd(self, other);
}
void vtl_Object_oPurpleGirl2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlDraw(self, other, kSummoner);
}

void vtl_Object_oRedGirl_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlCreate(self, other, kRedGirl);
}
void vtl_Object_oRedGirl_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlStep(self, other, kRedGirl);
}
void vtl_Object_oRedGirl_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlAnimationEnd(self, other);
}
void vtl_Object_oRedGirl_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GirlDraw(self, other, kRedGirl);
}
