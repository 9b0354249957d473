// Deva, the small hopping boss of the tall city room. She waits (pattern 0) from her creation
// by the intro until her user event 0 closes the arena and starts the pattern cycle: hops
// (pattern 4), then one of three attacks (deva_p1 to deva_p3), then hops again. Once she has
// lost a third of her hit points she panics (pattern 5) through a fixed defeat counted in
// `defeat_step`: the floor of platforms breaks at 240 and at 300 she drops through everything, past
// a new floor for the player, out of the bottom of the room.
#include "scripts/boss_patterns.h"
#include "shaken_body.h"
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_blend("image_blend"), mask_index("mask_index"),
    depth("depth"), room_width("room_width"), room_height("room_height");
const Var step("step"), defeat_step("defeat_step"), pattern("pattern"), facing("facing"),
    x_vel("x_vel"), y_vel("y_vel"), grounded("grounded"), freeze("freeze"), hurt("hurt"), hp("hp"),
    maxhp("maxhp"), hp2("hp2"), dmg("dmg"), shake_max("shake_max"), speed_decl("speed_decl"),
    item_drop("item_drop"), boss_name("boss_name"), can_recv_dmg("can_recv_dmg"),
    my_shader("my_shader"), current_pal("current_pal"), type("type"), flag("flag"),
    fog_gate_left("fog_gate_left"), fog_gate_right("fog_gate_right"), floor_solid("floor_solid");
const Var player_collide("player_collide"), money_min("money_min"), money_max("money_max"),
    speed_accl("speed_accl"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"),
    poison_immune("poison_immune"), poison_timer("poison_timer"), hurt_states("hurt_states"),
    steps_hurt("steps_hurt"), steps_freeze("steps_freeze");
const Var cutscene("cutscene"), cam_focus("cam_focus"), sys_debug("sys_debug"),
    bgmBoss5("bgmBoss5");

constexpr double kWhite = 16777215;
constexpr double kAnimSpeed = 0.1;
constexpr double kSpinSpeed = 0.3;
constexpr double kPalSwapShader = 3; // shd_color_swapper_22
constexpr double kDebugHit = 100000; // taken off by the second action while debugging
// She stays this far from either side of the room.
constexpr double kArenaMargin = 32;
// The arena's gates: 16 wide, from the top of the room down its whole height.
constexpr double kGateWidth = 16, kGateScale = 45;

// The defeat, in steps of `defeat_step`: the shaking runs strictly between 1 and 300.
constexpr double kLaughAt = 160, kCollapseAt = 240, kFallAt = 300, kFallSoundAt = 305;
constexpr int32_t kSmokePerPlatform = 15;
// The floor the player lands on once the platforms are gone: 20 cells wide, at y 672.
constexpr double kFloorY = 672, kFloorScaleX = 20, kFloorScaleY = 0.1;
// She falls through the new floor: her body collides again only 8 pixels below its top.
constexpr double kBelowFloor = 8;

// The pattern scripts, by number from 1.
constexpr ScriptFunction kPatterns[] = {vtl_Script_deva_p1, vtl_Script_deva_p2, vtl_Script_deva_p3,
                                        vtl_Script_deva_p4, vtl_Script_deva_p5};

// The create event's values after the enemy parent's, in order; the name and the health
// are written before them.
const VarValue kStart[] = {
    {&player_collide, 1},
    {&dmg, 2},
    {&step, 0},
    {&pattern, 0},
    {&defeat_step, 0},
    {&item_drop, 1},
    {&poison_resist, 0},
    {&poison_maxresist, 100},
    {&poison_immune, 0},
    {&poison_timer, 0},
    {&money_min, 0},
    {&money_max, 0},
    {&hurt_states, 2},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&speed_accl, 0.01},
    {&speed_decl, 0.02},
    {&knockback_x, 0.8},
    {&knockback_y, 1.125},
    {&facing, 1},
};

// The sprites that the air and ground sprites leave alone.
bool Posed(CInstance* self) {
    const Value s = sprite_index(self);
    return s == sDevaPanic || s == sDevaIdle || s == sDevaHop || s == sDevaSpin;
}

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

// A sound of the player instance's own (nothing without a player).
void PlayerSound(CInstance* self, CInstance* other, int32_t sound) {
    for (With w(self, other, oPlayer); w.Next();)
        Call(vtl_Script_playSound, self, other, sound);
}

void Sprites(CInstance* self, CInstance* other) {
    if (!Posed(self)) {
        if (y_vel(self) < 0) SetSprite(self, other, sDevaJump, kAnimSpeed);
        if (y_vel(self) > 0) SetSprite(self, other, sDevaFall, kAnimSpeed);
    }
    const Value s = sprite_index(self);
    if (grounded(self) == 1 && !(s == sDevaHop) && !(s == sDevaSpin))
        SetSprite(self, other, sDevaIdle, kAnimSpeed);
}

void TurnToPlayer(CInstance* self, CInstance* other) {
    if (!static_cast<bool>(instance_exists(self, other, oPlayer))) return;
    facing(self) = x(oPlayer) > x(self) ? 1 : -1;
}

// The platforms break: smoke over each, then each spins and fades out.
void Collapse(CInstance* self, CInstance* other) {
    cutscene(global) = 1;
    PlayerSound(self, other, sndExplosion);
    Call(vtl_Script_shakeScreen, self, other, 20);
    Call(vtl_Script_shakeController, self, other, 0.65, 0.65, 20);
    for (With w(self, other, DevaBossPlatform); w.Next();) {
        for (int32_t n = 0; n < kSmokePerPlatform; ++n) {
            const Value spread = random(48);
            instance_create(self, other, x(self) + spread, y(self) - 16, oSmokeCloud);
        }
        flag(self) = 1;
    }
}

// She stops hurting and being hurt and starts to fall; a floor for the player; the camera
// is free again; the platforms stop colliding.
void Fall(CInstance* self, CInstance* other) {
    Call(vtl_Script_shakeController, self, other, 0.65, 0.65, 20);
    PlayerSound(self, other, sndBakbomb);
    can_recv_dmg(self) = 0;
    dmg(self) = 0;
    y_vel(self) = 0.05;
    floor_solid(self) = instance_create(self, other, 0, kFloorY, oSolid);
    image_xscale(floor_solid(self)) = kFloorScaleX;
    image_yscale(floor_solid(self)) = kFloorScaleY;
    SetSprite(self, other, sDevaPanic, 0.2);
    depth(self) = -1;
    cam_focus(global) = 0;
    Call(vtl_Script_shakeScreen, self, other, 30);
    for (With w(self, other, DevaBossPlatform); w.Next();) {
        // As one call's arguments: the y draw comes before the x draw.
        const Value down = random(16);
        const Value across = random(48);
        instance_create(self, other, x(self) + across, y(self) - 8 + down, oDevaStones);
        mask_index(self) = sNothing;
    }
}

void Defeat(CInstance* self, CInstance* other) {
    if (hp(self) < maxhp(self) / 1.5) {
        pattern(self) = 5;
        defeat_step(self) += 1;
    }
    const Value d = defeat_step(self);
    if (d > 1 && d < kFallAt) {
        Call(vtl_Script_shakeController, self, other, 0.15, 0.15, 1);
        Call(vtl_Script_shakeScreen, self, other, 5);
    }
    if (d == kLaughAt) PlayerSound(self, other, sndRudodozLaugh);
    if (d == kCollapseAt) Collapse(self, other);
    if (d == kFallAt) Fall(self, other);
    if (d == kFallSoundAt) Call(vtl_Script_playSound, self, other, sndDevaFall);
    if (d > kFallAt) {
        for (With w(self, other, oFxSplash); w.Next();)
            depth(self) = -1;
        const bool below = y(self) > y(floor_solid(self)) + kBelowFloor;
        mask_index(self) = below ? sprite_index(self).Get() : Value(sNothing);
    }
}

} // namespace

void vtl_Object_oBossDeva_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    my_shader(self) = kPalSwapShader;
    current_pal(self) = 0;
    boss_name(self) = Call(vtl_Script_stringGet, self, other, "sys_boss03");
    boss::FullHealth(self, 200);
    SetValues(self, kStart);
}

void vtl_Object_oBossDeva_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FollowLighting(self, other);
    if (sys_debug(global) == 1 &&
        static_cast<bool>(Call(vtl_Script_checkAction2Pressed, self, other)))
        hp(self) -= kDebugHit;
    Sprites(self, other);
    // In the pillar pattern the count waits while she is in the air.
    if (!(pattern(self) == 3) || grounded(self) == 1) step(self) += 1;
    TurnToPlayer(self, other);
    boss::Dispatch(self, other, true, kPatterns);
    Defeat(self, other);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (hurt(self) != 0)
        x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
    if (x(self) > room_width(self) - kArenaMargin) x(self) = room_width(self) - kArenaMargin;
    if (x(self) < kArenaMargin) x(self) = kArenaMargin;
    if (y(self) > room_height(self)) instance_destroy(self, other);
    // From the fall on, the mask is the defeat's; at its first step it keeps the last one.
    if (defeat_step(self) < kFallAt) mask_index(self) = sprite_index(self);
    if (sprite_index(self) == sDevaSpin) image_speed(self) = kSpinSpeed;
}

// The fight starts: the player is back, the arena closes and the first attack is 300 steps
// away.
void vtl_Object_oBossDeva_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_setPlayerDefaultInstance, self, other);
    Call(vtl_Script_instanceDestroy, self, other, oPlayerDecoy);
    step(self) = 100;
    pattern(self) = 4;
    Call(vtl_Script_playMusicNoFade, self, other, bgmBoss5(global));
    cutscene(global) = 0;
    DestroyAll(self, other, deva_intro_cutscene_controller);
    fog_gate_left(self) = instance_create(self, other, 0, 0, oFogGate);
    image_yscale(fog_gate_left(self)) = kGateScale;
    fog_gate_right(self) = instance_create(self, other, room_width(self) - kGateWidth, 0, oFogGate);
    image_yscale(fog_gate_right(self)) = kGateScale;
}

// A spin ends in one hop, a hop in the idle pose.
void vtl_Object_oBossDeva_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sDevaHop) SetSprite(self, other, sDevaIdle, kAnimSpeed);
    if (sprite_index(self) == sDevaSpin) SetSprite(self, other, sDevaHop, kAnimSpeed);
}

void vtl_Object_oBossDeva_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), deva_palettes, current_pal(self),
         1);
    // As in one call, the last argument's draw comes first: y's jitter, then x's.
    Value dy = ShakeOffset(self);
    Value dx = ShakeOffset(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    facing(self), 1, image_angle(self), image_blend(self), 1);
    Call(vtl_Script_pal_swap_reset, self, other);
    if (!(sys_debug(global) == 1)) return;
    draw_text(self, other, x(self), y(self) - 64,
              Value("PATTERN: ") + string(pattern(self)) + "#STEP: " + string(step(self)));
    DrawDebugMask(self, other, image_angle(self), 1, FirstRoll::Y);
    Call(vtl_Script_debugDraw, self, other);
}
