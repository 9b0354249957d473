// The player's arrow: a hit box that flies. It moves pixel by pixel, strikes the enemy it
// stops on, breaks at a wall and ends at the room's edge or after 1000 steps. Worn arrows
// change it: the blood arrow is big, the phaser arrow pierces, the quick arrow crosses the
// room unseen in one step, the poison arrows leave poison at the wall.
#include "vtl.h"
#include "../scripts/poison_clouds.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"),
    image_alpha("image_alpha"), visible("visible"), room_width("room_width"),
    room_height("room_height"), alarm("alarm"), type("type");
const Var x_vel("x_vel"), y_vel("y_vel"), meeting("meeting"), enemy_meeting("enemy_meeting"),
    step("step"), enemy_id_list("enemy_id_list"), my_shader("my_shader"),
    current_pal("current_pal"), createGoldenMachine("createGoldenMachine"), facing("facing"),
    spd("spd"), dir("dir"), hp("hp"), dmg("dmg"), shake("shake"), freeze("freeze"),
    phase("phase"), fast("fast"), imageangle("imageangle"), inst("inst"), father("father"),
    wall("wall"), override_hit("override_hit");
const Var sys_debug("sys_debug"), item_bloodarrow("item_bloodarrow"),
    item_phaserarrow("item_phaserarrow"), item_fastarrow("item_fastarrow"),
    item_poisonarrow("item_poisonarrow"), item_poisonarrow2("item_poisonarrow2");

constexpr double kWhite = 16777215;
constexpr int32_t kNoOne = -4;
constexpr double kArrowType = 3;

bool Equipped(CInstance* self, CInstance* other, const Var& item_id) {
    return static_cast<bool>(Call(vtl_Script_isEquipped, self, other, item_id(global)));
}

// A marked arrow leaves the machine that fires the rest of the volley.
void Volley(CInstance* self, CInstance* other) {
    const Value machine = instance_create(self, other, x(self), y(self), oArrowCharge3Machine);
    facing(machine) = facing(self);
    dir(machine) = dir(self);
    dmg(machine) = dmg(self);
    spd(machine) = spd(self);
    imageangle(machine) = imageangle(self);
}

void Trail(CInstance* self, CInstance* other) {
    for (int i = 0; i < 2; ++i) {
        const Value spark = instance_create(self, other, x(self), y(self) - 16, arrowfx);
        father(spark) = id(self);
    }
}

void Velocity(CInstance* self, CInstance* other) {
    const Value angle = degtorad(dir(self));
    // The quick arrow crosses up to the whole room in one step.
    const Value reach =
        Equipped(self, other, item_fastarrow) ? room_width(self) - 1 : Value(spd(self));
    x_vel(self) = cos(angle) * reach;
    y_vel(self) = sin(angle) * spd(self);
}

// The enemy the arrow stopped on takes the hit in its own context: through the hit script,
// or through its own collision with the player's boxes when it overrides hits.
void StrikeEnemy(CInstance* self, CInstance* other) {
    inst(self) = instance_place(self, other, x(self), y(self), oEnemy);
    const Value target = inst(self);
    if (!(hp(self) > 0) || target == kNoOne) return;
    // Looked up by id, which is never a position of the list: it never skips a contact. The
    // enemy side keeps a piercing arrow from striking an enemy twice.
    const Value listed = ds_list_find_value(self, other, enemy_id_list(self), target);
    if (listed.IsReal() && listed > 0.5) return;
    for (With w(self, other, target); w.Next();) {
        if (override_hit(self) == 0)
            Call(vtl_Script_enemyHit, self, other);
        else
            event_perform(self, other, 4, oPlayerDamage);
    }
}

void HitWall(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndProjectileWall);
    const Value at_x = x(self) + 8 * facing(self);
    const Value broken = instance_create(self, other, at_x, y(self), oFxProjectile);
    sprite_index(broken) = sprite_index(self);
    imageangle(broken) = imageangle(self);
    image_xscale(broken) = image_xscale(self);
    wall(broken) = instance_place(self, other, at_x, y(self), oSolid);
    if (Equipped(self, other, item_poisonarrow) || Equipped(self, other, item_poisonarrow2))
        PoisonClouds(self, other);
    hp(self) = 0;
}

bool OutsideRoom(CInstance* self) {
    return x(self) > room_width(self) + 8 || x(self) < -8 || y(self) > room_height(self) + 8 ||
           y(self) < -8;
}

} // namespace

void vtl_Object_oPlayerProjectile_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_initPhysics, self, other);
    step(self) = 0;
    enemy_id_list(self) = ds_list_create(self, other);
    alarm(self)[0] = 1000;
    my_shader(self) = 3;
    current_pal(self) = 0;
    createGoldenMachine(self) = 0;
    if (Equipped(self, other, item_bloodarrow)) {
        sprite_index(self) = sBigArrow;
        mask_index(self) = sBigArrowMask;
    } else {
        sprite_index(self) = sSealProjectile;
        mask_index(self) = sArrowMask;
    }
    facing(self) = 1;
    spd(self) = 12;
    dir(self) = 0;
    hp(self) = 1;
    dmg(self) = 1;
    shake(self) = 5;
    freeze(self) = 5;
    type(self) = kArrowType;
    phase(self) = 0;
    fast(self) = 0;
    phase(self) = Equipped(self, other, item_phaserarrow) ? 1 : 0;
    if (Equipped(self, other, item_fastarrow)) {
        Call(vtl_Script_shakeScreen, self, other, 5);
        fast(self) = 1;
        visible(self) = 0;
    } else {
        fast(self) = 0;
    }
}

void vtl_Object_oPlayerProjectile_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    imageangle(self) = facing(self) == 1 ? -dir(self) : -180 - dir(self);
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
    step(self) += 1;
    if (step(self) == 1 && createGoldenMachine(self) == 1) Volley(self, other);
    if (mod(step(self), 5) == 1 && step(self) > 3 && fast(self) == 0) Trail(self, other);
    Velocity(self, other);
    Call(vtl_Script_stepPhysicsProjectile, self, other);
    if (enemy_meeting(self) > 0.5) StrikeEnemy(self, other);
    if (meeting(self) > 0.5) HitWall(self, other);
    if (hp(self) <= 0)
        instance_destroy(self, other);
    else if (OutsideRoom(self))
        instance_destroy(self, other);
}

void vtl_Object_oPlayerProjectile_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oPlayerProjectile_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value at_x = x(self) + 12 * facing(self);
    instance_create(self, other, at_x, y(self), oFxRicochet);
    if (Equipped(self, other, item_fastarrow))
        for (int i = 0; i < 4; ++i)
            instance_create(self, other, at_x, y(self), oSmokeCloud);
    ds_list_destroy(self, other, enemy_id_list(self));
    show_debug_message(self, other, "enemy list destroyed");
}

// The arrow does not end with its animation.
void vtl_Object_oPlayerProjectile_Other_7(CInstance*, CInstance*) {}

void vtl_Object_oPlayerProjectile_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sys_debug(global) == 1) {
        draw_sprite_ext(self, other, mask_index(self), 0, x(self), y(self), image_xscale(self),
                        image_yscale(self), imageangle(self), kWhite, image_alpha(self));
        const Value text = Value("facing: ") + string(facing(self)) + "#dir: " +
                           string(dir(self)) + "#spd: " + string(spd(self));
        draw_text(self, other, x(self), y(self) - 64, text);
    }
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), arrow_palettes, current_pal(self),
         1);
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), imageangle(self), image_blend(self), image_alpha(self));
    Call(vtl_Script_pal_swap_reset, self, other);
}
