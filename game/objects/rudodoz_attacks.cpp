// Rudodoz's shots and their effects. The sideways orb drifts in from beside the view, slows
// to a halt, shows a warning ring and shoots once toward the player; its burst (on a solid,
// above the view or below the room) sends the boss into its rising pattern. The meteor
// spawner leaves motes for 60 steps and then fires one meteor its maker aimed; the meteor
// bursts on a solid. The sine wave rises while swinging about the column it was made in.
// The three hostile shots hurt the player by touch and ignore the player's attacks; the
// motes, sparks and ring bursts look after themselves.
#include "vtl.h"

#include "shaken_body.h"
#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), xstart("xstart"), room_width("room_width"), room_height("room_height"),
    view_xview("view_xview"), view_yview("view_yview"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    hspeed("hspeed"), vspeed("vspeed"), gravity("gravity");
const Var dmg("dmg"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), step("step"),
    step3("step3"), homing("homing"), target_angle("target_angle"), spd("spd"), angle("angle"),
    x_vel("x_vel"), y_vel("y_vel"), multiplier("multiplier"), sonny("sonny"), meeting("meeting"),
    randomvalue("randomvalue"), pattern("pattern"), freeze("freeze"), shake_max("shake_max");
const Var sys_debug("sys_debug");

constexpr double kPi = std::numbers::pi;
constexpr double kWhite = 16777215;
constexpr double kNormal = 0, kAdditive = 1;

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

// A velocity along `degrees` at `speed` (y grows downward).
void Launch(CInstance* self, double speed, const Value& degrees) {
    spd(self) = speed;
    x_vel(self) = speed * cos(degrees * kPi / 180);
    y_vel(self) = -spd(self) * sin(degrees * kPi / 180);
}

// A shot that hurts by touch and takes no damage; the meteor and the wave set their movement
// up once more and collide by their own sprite.
void HostileCreate(CInstance* self, CInstance* other, double damage, bool ownMask) {
    event_inherited(self, other);
    if (ownMask) {
        Call(vtl_Script_initPhysics, self, other);
        mask_index(self) = sprite_index(self);
    }
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = damage;
}

// A burst: 5 to 7 sparks and a ring, 16 pixels below the shot.
void Burst(CInstance* self, CInstance* other) {
    const Value sparks = 5 + irandom(2);
    for (int32_t n = 0; n < sparks.Int(); ++n)
        instance_create(self, other, x(self), y(self) + 16, RudodozMeteorFx2);
    instance_create(self, other, x(self), y(self) + 16, RudodozMeteorFx3);
}

bool LeftRoom(CInstance* self) {
    return x(self) > room_width(self) + 8 || x(self) < -8 || y(self) > room_height(self) + 8 ||
           y(self) < -8;
}

// ---- Drawing ----------------------------------------------------------------------------

// One layer of a glow: blend mode, frame, scale factor, alpha.
struct GlowLayer {
    double blend, frame, scale, alpha;
};
const GlowLayer kOrbGlow[] = {{kNormal, 0, 1.1, 0.5},
                              {kNormal, 1, 1, 0.9},
                              {kAdditive, 0, 1, 0.5},
                              {kAdditive, 1, 1, 0.2},
                              {kAdditive, 0, 1.5, 0.2}};
const GlowLayer kMeteorGlow[] = {{kNormal, 1, 1, 0.9},     {kNormal, 0, 1.1, 0.5},
                                 {kAdditive, 1, 1.1, 0.5}, {kAdditive, 1, 1.2, 0.5},
                                 {kAdditive, 1, 1.3, 0.5}, {kAdditive, 1, 1.4, 0.2},
                                 {kAdditive, 1, 1.5, 0.2}, {kAdditive, 0, 1.5, 0.2}};

// The layers in order; the blend mode is set where it changes, and normal again at the end
// when the glow left it additive.
template <size_t N> void DrawGlow(CInstance* self, CInstance* other, const GlowLayer (&layers)[N]) {
    double mode = kNormal;
    for (const GlowLayer& layer : layers) {
        if (layer.blend != mode) {
            mode = layer.blend;
            draw_set_blend_mode(self, other, mode);
        }
        draw_sprite_ext(self, other, sprite_index(self), layer.frame, x(self), y(self),
                        image_xscale(self) * layer.scale, image_yscale(self) * layer.scale,
                        image_angle(self), kWhite, layer.alpha);
    }
    if (mode != kNormal) draw_set_blend_mode(self, other, kNormal);
}

// A mote or a spark: its frame, added to what is below it.
void DrawAdded(CInstance* self, CInstance* other) {
    draw_set_blend_mode(self, other, kAdditive);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, kNormal);
}

void FadeOut(CInstance* self, CInstance* other, double fade) {
    image_alpha(self) -= fade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// ---- The sideways orb -------------------------------------------------------------------

constexpr double kDriftSteps = 300; // steps at the maker's speed
constexpr double kBrake = 0.005;    // per step after them
constexpr double kWarnAt = 425;     // the warning ring
constexpr double kOrbSpeed = 10;
constexpr double kOrbLife = 1500;
constexpr double kAboveView = 32, kBelowRoom = 16;
constexpr double kEdgeBand = 48; // near the view's sides the orb passes through walls
constexpr double kViewWidth = 320;
constexpr double kRising = 5; // the boss's pattern after a burst

void OrbBurst(CInstance* self, CInstance* other) {
    if (static_cast<bool>(instance_exists(self, other, oRudodoz))) {
        if (sys_debug(global) == 1)
            show_debug_message(self, other, "rudodoz relocation before rising");
        if (pattern(oRudodoz) != kRising) {
            pattern(oRudodoz) = kRising;
            step(oRudodoz) = 0;
        }
    }
    Call(vtl_Script_playSound, self, other, sndExplosion);
    Call(vtl_Script_shakeScreen, self, other, 25);
    Burst(self, other);
    instance_destroy(self, other);
}

// ---- The meteor spawner -----------------------------------------------------------------

constexpr double kChargeAt = 40, kFireAt = 60;
constexpr double kMeteorSpeed = 7;

// ---- The sine wave ----------------------------------------------------------------------

constexpr double kSwing = 24;     // pixels either side of its column
constexpr double kSwingPace = 15; // sin(step3 / 15)
constexpr double kWaveRise = 4;   // pixels per step
constexpr double kWaveAboveView = 64;

} // namespace

// ---- The sideways orb -------------------------------------------------------------------

void vtl_Object_RudodozSidewaysOrb_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    HostileCreate(self, other, 15, false);
    step(self) = 0;
    homing(self) = 0;
    mask_index(self) = DevaOrbMask;
}

// The burst test comes before the move: an orb bursts in the step after it met a solid.
void vtl_Object_RudodozSidewaysOrb_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step(self) += 1;
    if (step(self) > kDriftSteps && homing(self) == 0)
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, kBrake);
    if (step(self) == kWarnAt) instance_create(self, other, x(self), y(self), oFxRedCircle);
    // Tested on x_vel alone, every step: an orb aimed straight up or down aims again.
    if (x_vel(self) == 0 && PlayerExists(self, other)) {
        Call(vtl_Script_playSound, self, other, sndDevaAttack1);
        homing(self) = 1;
        target_angle(self) = point_direction(x(self), y(self), x(oPlayer), y(oPlayer));
        Launch(self, kOrbSpeed, target_angle(self));
    }
    if (step(self) == kOrbLife) instance_destroy(self, other);
    if (static_cast<bool>(meeting(self)) || y(self) < view_yview(self)[0] - kAboveView ||
        y(self) > room_height(self) + kBelowRoom)
        OrbBurst(self, other);
    const Value left = view_xview(self)[0];
    if (x(self) > left + kEdgeBand && x(self) < left + kViewWidth - kEdgeBand)
        Call(vtl_Script_stepPhysics, self, other);
    else
        Call(vtl_Script_stepPhysicsSimple, self, other);
    mask_index(self) = DevaOrbMask;
}

void vtl_Object_RudodozSidewaysOrb_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

// Struck by the player: harmless from now on, but it flies and bursts all the same.
void vtl_Object_RudodozSidewaysOrb_Collision_4(CInstance* self, CInstance*) {
    Event e(__func__);
    dmg(self) = 0;
}

void vtl_Object_RudodozSidewaysOrb_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawGlow(self, other, kOrbGlow);
    if (sys_debug(global) == 1) {
        draw_text(self, other, x(self), y(self) + 50, step(self));
        DrawDebugMask(self, other, image_angle(self), 1, FirstRoll::Y);
    }
}

// ---- The meteor spawner -----------------------------------------------------------------

void vtl_Object_RudodozMeteorBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_shakeScreen, self, other, 10);
    step(self) = 0;
    Call(vtl_Script_playSound, self, other, sndRudodozAttack1);
}

// Without a player at step 60 it never fires and goes on leaving motes.
void vtl_Object_RudodozMeteorBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_create(self, other, x(self), y(self), RudodozMeteorFx);
    step(self) += 1;
    if (step(self) == kChargeAt) {
        instance_create(self, other, x(self), y(self), enemy_dead_fx);
        instance_create(self, other, x(self), y(self), purplechargefxring);
    }
    if (step(self) == kFireAt && PlayerExists(self, other)) {
        instance_create(self, other, x(self), y(self), chargefx1);
        instance_create(self, other, x(self), y(self), chargefxring);
        sonny(self) = instance_create(self, other, x(self), y(self), RudodozMeteorAttack);
        angle(sonny(self)) = target_angle(self);
        for (With w(self, other, sonny(self)); w.Next();)
            Launch(self, kMeteorSpeed, angle(self));
        instance_destroy(self, other);
    }
}

// ---- The meteor -------------------------------------------------------------------------

void vtl_Object_RudodozMeteorAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    HostileCreate(self, other, 14, true);
}

void vtl_Object_RudodozMeteorAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (static_cast<bool>(meeting(self))) {
        // The explosion sounds as the player.
        for (With w(self, other, oPlayer); w.Next();)
            Call(vtl_Script_playSound, self, other, sndExplosion);
        Call(vtl_Script_shakeScreen, self, other, 15);
        Burst(self, other);
        instance_destroy(self, other);
    }
    Call(vtl_Script_stepPhysics, self, other);
    if (LeftRoom(self)) instance_destroy(self, other);
}

void vtl_Object_RudodozMeteorAttack_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

// Spikes do nothing to a meteor.
void vtl_Object_RudodozMeteorAttack_Collision_275(CInstance*, CInstance*) {
    Event e(__func__);
}

void vtl_Object_RudodozMeteorAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawGlow(self, other, kMeteorGlow);
    DrawDebugMask(self, other, image_angle(self), 1, FirstRoll::Y);
}

// ---- The sine wave ----------------------------------------------------------------------

void vtl_Object_RudodozSinAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    HostileCreate(self, other, 11, true);
    multiplier(self) = 1;
    step3(self) = 0;
}

// Its place is set outright every step: it has no burst.
void vtl_Object_RudodozSinAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step3(self) += 1;
    x(self) = xstart(self) + multiplier(self) * kSwing * sin(step3(self) / kSwingPace);
    y(self) -= kWaveRise;
    Call(vtl_Script_shakeScreen, self, other, 2);
    if (mod(step3(self), 2) == 1) instance_create(self, other, x(self), y(self), RudodozMeteorFx);
    Call(vtl_Script_stepPhysics, self, other);
    if (LeftRoom(self) || y(self) < view_yview(self)[0] - kWaveAboveView)
        instance_destroy(self, other);
}

void vtl_Object_RudodozSinAttack_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_RudodozSinAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawGlow(self, other, kMeteorGlow);
    DrawDebugMask(self, other, image_angle(self), 1, FirstRoll::Y);
}

// ---- The trail mote ---------------------------------------------------------------------

void vtl_Object_RudodozMeteorFx_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) = 0.5 + random(0.5);
    image_xscale(self) = random(1);
    image_yscale(self) = image_xscale(self);
    motion_set(self, other, random(360), 1);
}

void vtl_Object_RudodozMeteorFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FadeOut(self, other, 0.025);
}

void vtl_Object_RudodozMeteorFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}

// ---- The spark: thrown up, it fades only while it falls -----------------------------------

void vtl_Object_RudodozMeteorFx2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) = 0.5 + random(0.5);
    image_xscale(self) = 0.2 + random(0.1);
    image_yscale(self) = image_xscale(self);
    if (ceil(random(2)) == 1)
        hspeed(self) = random(1);
    else
        hspeed(self) = -random(1);
    vspeed(self) = -2 - random(1);
    gravity(self) = 0.1;
}

void vtl_Object_RudodozMeteorFx2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (vspeed(self) > 0) image_alpha(self) -= 0.05;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_RudodozMeteorFx2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}

// ---- The ring burst: a growing, fading ring drawn three times at its own size factor ------

void vtl_Object_RudodozMeteorFx3_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    sprite_index(self) = sprite50;
    randomvalue(self) = 1.5 + random(1);
    image_xscale(self) = 0;
    image_yscale(self) = 0;
}

void vtl_Object_RudodozMeteorFx3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) += 0.05;
    image_yscale(self) += 0.05;
    FadeOut(self, other, 0.05);
}

void vtl_Object_RudodozMeteorFx3_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value ring[][2] = {{1, image_alpha(self)},
                             {randomvalue(self), image_alpha(self) * 0.5},
                             {randomvalue(self) / 4, image_alpha(self) * 0.25}};
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, kAdditive);
    for (const auto& [scale, alpha] : ring)
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                        image_xscale(self) * scale, image_yscale(self) * scale, image_angle(self),
                        kWhite, alpha);
    draw_set_blend_mode(self, other, kNormal);
    texture_set_interpolation(self, other, 0);
}
