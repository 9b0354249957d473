// The hidden bakman turret: it waits unseen and unhurt inside a wall, floor or ceiling, at
// step 60 turns away from the solid side, at 61 breaks out through one tile of the terrain
// and from then on spits a slow shot straight out every 101 free steps. A hit holds its
// count at 150. Its last shot goes with it when it dies: the shot's id is kept in `a` and,
// since the hit handling puts each hit's spark in `a`, in `last_shot` too, which the death
// reads.
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_blend("image_blend"), sys_debug("sys_debug");
const Var freeze("freeze"), hurt("hurt"), hp("hp"), dmg("dmg"), shake_max("shake_max"),
    player_collide("player_collide"), money_min("money_min"), money_max("money_max"),
    steps_hurt("steps_hurt"), steps_freeze("steps_freeze"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), can_ignore_dmg("can_ignore_dmg"), my_shader("my_shader"),
    current_pal("current_pal");
const Var angle("angle"), step("step"), a("a"), scanvalue("scanvalue"), dir("dir"),
    tile("tile"), spd1("spd1"), spd2("spd2"), last_shot("last_shot");

constexpr double kPaletteShader = 3;
constexpr double kNoone = -4;
constexpr double kEmerge = 60, kBreakOut = 61, kShoot = 100, kRewind = 200, kRewindTo = 99;
constexpr double kHeldWhenHit = 150;
constexpr double kCreep = 0.2, kLaunch = 7;
constexpr double kTileDepth = 0;
constexpr double kNoTile = -1; // what the tile search gives when no tile lies there

bool SolidAt(CInstance* self, CInstance* other, const Value& px, const Value& py) {
    return static_cast<bool>(place_meeting(self, other, px, py, oSolid));
}

// Faces away from the solid side; the last test that holds wins, so a wall beside it
// beats a floor or ceiling.
void Emerge(CInstance* self, CInstance* other) {
    const Value d = scanvalue(self);
    const Value px = x(self), py = y(self);
    if (SolidAt(self, other, px, py - d) && !SolidAt(self, other, px, py + d)) {
        dir(self) = "down";
        angle(self) = 180;
    }
    if (SolidAt(self, other, px, py + d) && !SolidAt(self, other, px, py - d)) dir(self) = "up";
    if (SolidAt(self, other, px + d, py) && !SolidAt(self, other, px - d, py)) {
        dir(self) = "left";
        angle(self) = 90;
    }
    if (SolidAt(self, other, px - d, py) && !SolidAt(self, other, px + d, py)) {
        dir(self) = "right";
        angle(self) = -90;
    }
    visible(self) = 1;
    image_angle(self) = angle(self);
    Call(vtl_Script_setSprite, self, other, sPinaBakman, 0);
    mask_index(self) = sPinaBakmanMask;
    image_speed(self) = 0.2;
}

// Removes the tile of the terrain at the probe point; an opening with no tile there is
// left as it is.
void OpenTile(CInstance* self, const Value& px, const Value& py) {
    tile(self) = tile_layer_find(kTileDepth, px, py);
    if (tile(self) != kNoTile) tile_delete(tile(self));
}

// Moves into the opening and breaks the tile in front of it; hits count from now on.
void BreakOut(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndBakmanOpen);
    const Value d = scanvalue(self);
    const Value side = dir(self);
    if (side == Value("up")) {
        y(self) += 16;
        x(self) += 8;
        OpenTile(self, x(self), y(self) + d);
    } else if (side == Value("down")) {
        OpenTile(self, x(self), y(self) - d);
        x(self) += 8;
    } else if (side == Value("right")) {
        OpenTile(self, x(self) - d, y(self));
        y(self) += 8;
    } else if (side == Value("left")) {
        y(self) += 8;
        x(self) += 16;
        OpenTile(self, x(self) + d, y(self));
    }
    can_ignore_dmg(self) = 0;
}

void Shoot(CInstance* self, CInstance* other) {
    instance_create(self, other, x(self) - 8, y(self) - 8, chargefx1);
    instance_create(self, other, x(self) - 8, y(self) - 8, chargefxring);
    a(self) = instance_create(self, other, x(self), y(self), oPinaBakAttack);
    last_shot(self) = a(self);
    const Value shot = a(self);
    angle(shot) = angle(self);
    spd1(shot) = kCreep;
    spd2(shot) = kLaunch;
    for (With w(self, other, shot); w.Next();) motion_set(self, other, angle(self) + 90, spd1(self));
}

// The body (or, with `sprite`, the mask) with the hit-stop shake.
void ShakenDraw(CInstance* self, CInstance* other, const Value& sprite) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite, image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), image_yscale(self), angle(self), image_blend(self), 1);
}

} // namespace

void vtl_Object_oPinaBakman_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step(self) = 0;
    my_shader(self) = kPaletteShader;
    current_pal(self) = 1;
    hp(self) = 2;
    player_collide(self) = 0;
    dmg(self) = 0;
    angle(self) = 0;
    money_min(self) = 0;
    money_max(self) = 0;
    steps_hurt(self) = 60;
    steps_freeze(self) = 15;
    knockback_x(self) = 0;
    knockback_y(self) = 0;
    shake_max(self) = 4;
    can_ignore_dmg(self) = 1; // hidden: no hit counts
    a(self) = kNoone;
    last_shot(self) = kNoone;
    scanvalue(self) = 8;
    dir(self) = "none";
    sprite_index(self) = sRed;
    visible(self) = 0;
    step(self) = 0;
}

void vtl_Object_oPinaBakman_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(freeze(self) > 0) && hurt(self) == 0) {
        step(self) += 1;
        if (step(self) == kEmerge) Emerge(self, other);
        if (step(self) == kBreakOut) BreakOut(self, other);
        if (step(self) == kShoot) Shoot(self, other);
        if (step(self) == kRewind) step(self) = kRewindTo;
    }
    if (freeze(self) > 0 || hurt(self) > 0) step(self) = kHeldWhenHit;
}

// After the opening the animation loops from frame 5.
void vtl_Object_oPinaBakman_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = 5;
}

void vtl_Object_oPinaBakman_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_setSprite, self, other, sPinaBakman, 0);
    const Value shot = last_shot(self);
    if (instance_exists(self, other, shot))
        for (With w(self, other, shot); w.Next();) instance_destroy(self, other);
}

void vtl_Object_oPinaBakman_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), bakman_palettes, current_pal(self), 1);
    ShakenDraw(self, other, sprite_index(self));
    Call(vtl_Script_pal_swap_reset, self, other);
    if (sys_debug(global) == 1) {
        ShakenDraw(self, other, mask_index(self));
        draw_text(self, other, x(self), y(self), string(dir(self)));
    }
}
