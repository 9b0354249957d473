// The bomb-throwing bakman: it idles, waddles a little and lobs bombs at the player on a
// fixed cycle. Its `attribute` picks the colour and the throw: "vanilla" one burning bomb,
// "green" one unlit bomb, "golden" (a rare roll in the garden) a fan of ten unlit bombs and
// a sparkle every 15 steps. A placed one may be told to stand `still`.
#include "oEnemy.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

// Two counters drive this enemy: `step` is its place in the attack cycle, and `step2` times the
// golden roll and the sparkles. The step event hands FreeStep to MoveEnemy; FreeStep starts the
// walk and the throw and calls Release, and the end of the throw animation winds `step` back for
// the next round. `can_atk` ties these together: the walk and a stagger arm it, a release clears
// it. The kVariants table supplies both the bombs and the palette row used when drawing.
const Var x("x"), y("y"), room("room"), room_width("room_width"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_angle("image_angle"), image_blend("image_blend"),
    sys_debug("sys_debug");
const Var freeze("freeze"), hurt("hurt"), hp("hp"), dmg("dmg"), facing("facing"),
    x_vel("x_vel"), y_vel("y_vel"), shake_max("shake_max"), player_collide("player_collide"),
    money_min("money_min"), money_max("money_max"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    my_shader("my_shader"), current_pal("current_pal");
const Var attribute("attribute"), can_atk("can_atk"), ref_atkstep("ref_atkstep"), step("step"),
    step2("step2"), rdm("rdm"), still("still"), thrown_object("thrown_object"),
    speed_decl("speed_decl"), full("full");

constexpr double kPaletteShader = 3;
constexpr double kWalkStart = 30;
constexpr double kWalkSpeed = 0.25;
constexpr double kReleaseFrame = 7;
constexpr double kIdleAfterThrow = -100;
constexpr double kGoldenSparkleEvery = 15;
constexpr int32_t kGoldenBombs = 10;
constexpr double kEdgeRight = 8;

// The palette row of each variant while the room has a lighting controller, and whether
// its bombs burn.
struct Variant {
    const char* name;
    double palette;
    double burning;
    int32_t bombs;
};
constexpr Variant kVariants[] = {
    {"vanilla", 1, 1, 1},
    {"green", 2, 0, 1},
    {"golden", 3, 0, kGoldenBombs},
};

// Null when `attribute` matches no row, so callers must test it: the step event then keeps the
// current palette, and Release throws nothing but still clears `can_atk`.
const Variant* VariantOf(CInstance* self) {
    const Value name = attribute(self);
    for (const Variant& v : kVariants)
        if (name == Value(v.name)) return &v;
    return nullptr;
}

// Reads the player's x, so an oPlayer must exist; FreeStep checks that before each use. Equal x
// counts as left.
double TowardPlayer(CInstance* self) {
    return x(oPlayer) > x(self) ? 1 : -1;
}

// From step 30 the bakman waddles: towards the player in the cells, elsewhere right on a
// roll of 1 or 2 and left on 3.
void StartWalk(CInstance* self, CInstance* other) {
    // Arming comes before the `still` test, so a bakman that stands still can throw again too.
    can_atk(self) = 1;
    facing(self) = TowardPlayer(self);
    rdm(self) = ceil(random(3));
    if (still(self) != 0) return;
    double way;
    if (room(self) == rmCells17)
        way = TowardPlayer(self);
    else
        way = rdm(self) == 3 ? -1 : 1;
    x_vel(self) = kWalkSpeed * way;
    // The walking direction replaces the look at the player set above, so on a roll of 3 it faces
    // left even with the player on its right.
    facing(self) = way;
    Call(vtl_Script_setSprite, self, other, sBakmanWalk, 0.15);
}

// The bombs leave the hand at frame 7 of the throw, once per throw.
void Release(CInstance* self, CInstance* other) {
    if (const Variant* variant = VariantOf(self)) {
        if (!Call(vtl_Script_isOffScreen, self, other))
            Call(vtl_Script_playSound, self, other, sndThrow2);
        for (int32_t i = 0; i < variant->bombs; ++i) {
            const Value bomb = instance_create(self, other, x(self) + 4 * facing(self),
                                               y(self) - 16, thrown_object(self));
            full(bomb) = variant->burning;
            const Value spread = random(1);
            // Each bomb draws its own speeds, which is what spreads the golden fan: 1.5 to 2.5
            // forwards and 2.5 to 3 upwards. A spread of 0.4 while facing left gives -2.1.
            x_vel(bomb) = facing(self) * (2.5 - spread);
            const Value lift = random(0.5);
            y_vel(bomb) = lift - 3;
        }
    }
    // The throw stays at or past the release frame for several steps; without this, each of them
    // would release again.
    can_atk(self) = 0;
}

void FreeStep(CInstance* self, CInstance* other) {
    step(self) += 1;
    const bool player = static_cast<bool>(instance_exists(self, other, oPlayer));
    // Both marks are tested for equality, so `step` has to advance by exactly one and hold whole
    // numbers.
    if (step(self) == kWalkStart && step(self) < ref_atkstep(self) && player)
        StartWalk(self, other);
    if (player && step(self) == ref_atkstep(self)) {
        facing(self) = TowardPlayer(self);
        x_vel(self) = 0;
        Call(vtl_Script_setSprite, self, other, sBakmanThrow, 0.2);
    }
    if (sprite_index(self) == sBakmanThrow && image_index(self) >= kReleaseFrame &&
        can_atk(self) == 1)
        Release(self, other);
}

} // namespace

void vtl_Object_oBakman_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    my_shader(self) = kPaletteShader;
    current_pal(self) = 0;
    attribute(self) = "vanilla";
    hp(self) = 3;
    player_collide(self) = 1;
    dmg(self) = 5;
    money_min(self) = 5;
    money_max(self) = 7;
    can_atk(self) = 1;
    ref_atkstep(self) = 120;
    step(self) = 119; // the first free step starts a throw
    step2(self) = 0;
    rdm(self) = 0;
    still(self) = 0;
    steps_hurt(self) = 60;
    steps_freeze(self) = 15;
    knockback_x(self) = 1.125;
    knockback_y(self) = 1.125;
    thrown_object(self) = oBakBomb;
    speed_decl(self) = 0.02;
    image_speed(self) = 0.5;
    sprite_index(self) = sBakmanIdle;
    mask_index(self) = sBakmanMask;
}

void vtl_Object_oBakman_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    // The row is read before the golden roll below, so a bakman that turns golden takes palette 3
    // one step later.
    if (instance_exists(self, other, oLightingController))
        if (const Variant* variant = VariantOf(self)) current_pal(self) = variant->palette;

    step2(self) += 1;
    // Rolled only in the first step; irandom includes its upper bound, so the chance is 1 in 257.
    if (step2(self) == 1 && room(self) == rmGarden03 && irandom(256) == 1)
        attribute(self) = "golden";
    if (mod(step2(self), kGoldenSparkleEvery) == 1 && attribute(self) == Value("golden")) {
        const Value down = random(8);
        const Value up = random(8);
        const Value right = random(8);
        const Value left = random(8);
        instance_create(self, other, x(self) + right - left, y(self) - 16 + down - up, oFxGolden);
    }

    MoveEnemy(self, other, FreeStep);

    // Runs after MoveEnemy so that the hit pose and the reset win over anything set there. A throw
    // cut short here starts over: 120 free steps from 0 to the next one.
    if (freeze(self) > 0 || hurt(self) > 0) {
        step(self) = 0;
        can_atk(self) = 1;
        Call(vtl_Script_setSprite, self, other, sBakmanHit, 0);
    }
    if (x(self) < 0) x(self) = 0;
    if (x(self) > room_width(self) - kEdgeRight) x(self) = room_width(self) - kEdgeRight;
}

void vtl_Object_oBakman_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sBakmanThrow) {
        Call(vtl_Script_setSprite, self, other, sBakmanIdle, 0.1);
        // From -100 it takes 130 free steps to reach the walk at 30 and 220 to reach the next
        // throw at 120.
        step(self) = kIdleAfterThrow;
    }
}

void vtl_Object_oBakman_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), bakman_palettes, current_pal(self), 1);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), image_blend(self), 1);
    // Undoes the palette swap before the debug text, which would otherwise be drawn through it.
    Call(vtl_Script_pal_swap_reset, self, other);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 32, rdm(self));
    Call(vtl_Script_debugDraw, self, other);
}
