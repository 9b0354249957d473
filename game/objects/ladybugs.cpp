// The ladybugs: three flying enemies on one hover steering.
//   mama    rests above where it was placed until it sees the player (or is struck), then
//           follows the player for good; on its first free step it releases three young.
//   small   follows its mother while she lives, then the player.
//   cursed  a rare small ladybug (one placed in 512 stays): it follows the player, sheds curse
//           sparks and a red after-image every 10 steps and glows red.
// A frozen ladybug stops dead; a hurt one keeps its physics but neither steers nor counts.
// Both show the hurt sprite, and the speeds carry over so the swing resumes afterwards.
#include "hover.h"
#include "trail_copies.h"

#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), xstart("xstart"), ystart("ystart"), id("id"),
    sprite_index("sprite_index"), mask_index("mask_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_blend("image_blend"), image_alpha("image_alpha"),
    bbox_top("bbox_top"), bbox_bottom("bbox_bottom");
const Var hp("hp"), dmg("dmg"), money_min("money_min"), money_max("money_max"),
    player_collide("player_collide"), hurt_states("hurt_states"), steps_freeze("steps_freeze"),
    steps_hurt("steps_hurt"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    poison_immune("poison_immune"), poison_resist("poison_resist"),
    poison_maxresist("poison_maxresist"), attack_object("attack_object"), facing("facing"),
    freeze("freeze"), hurt("hurt"), hit("hit"), shake_max("shake_max"), angle("angle");
const Var step("step"), step2("step2"), step3("step3"), alert("alert"),
    fov_distance("fov_distance"), rdm("rdm"), parent("parent"), target("target"), xx("xx"),
    yy("yy"), a("a"), alpha2("alpha2"), rdmvalue("rdmvalue");

constexpr double kNoone = -4;
constexpr double kJitter = 8;
constexpr int32_t kNormal = 0, kAdd = 1;

struct Ladybug {
    double hp, dmg, moneyMin, moneyMax, imageSpeed;
    int32_t mask; // -1: the sprite's own
    HoverConstants hover;
    int32_t sprite, hurtSprite;
    bool glow; // a red additive copy over the body
};

const Ladybug kMama = {
    4, 9, 8, 9, 1, sBigLadybugMask, {-8, 0.01, 0.01, 1, 0.2}, sBigLadybug, sBigLadybugHurt, false};
const Ladybug kSmall = {
    1, 5, 1, 2, 0.8, -1, {-8, 0.025, 0.025, 1.5, 0.7}, sSmallLadyBug, sSmallLadybugHurt, false};
const Ladybug kCursed = {
    1, 10, 66, 66, 0.8, -1, {-8, 0.025, 0.025, 0.75, 0.35}, sSmallLadyBug, sSmallLadybugHurt, true};

// What every ladybug shares beside its row.
const VarValue kCommon[] = {
    {&player_collide, 1},       {&hurt_states, 2},        {&steps_freeze, 15}, {&steps_hurt, 60},
    {&knockback_x, 0},          {&knockback_y, 0},        {&poison_immune, 0}, {&poison_resist, 0},
    {&poison_maxresist, 10000}, {&attack_object, kNoone}, {&facing, 1},
};

constexpr int kYoung = 3;
constexpr double kMamaSight = -280;
// The mama's sight box: from 8 pixels ahead of her (on the side `facing` names with her
// negative reach) out to the reach, 64 above to 96 below.
constexpr double kSightNear = 8, kSightTop = 64, kSightBottom = 96;

constexpr double kSparkEvery = 10, kTrailEvery = 10;
constexpr int kSparks = 2;
constexpr double kTrailDepth = -2;
constexpr double kGlowRed = 255, kGlowAlpha = 0.5;

void Values(CInstance* self, const Ladybug& bug) {
    hp(self) = bug.hp;
    dmg(self) = bug.dmg;
    money_min(self) = bug.moneyMin;
    money_max(self) = bug.moneyMax;
    SetValues(self, kCommon);
    SetHover(self, bug.hover);
}

void RollJitter(CInstance* self) {
    const Value up = random(kJitter);
    const Value down = random(kJitter);
    rdm(self) = up - down;
}

void FaceThePlayer(CInstance* self, CInstance* other) {
    if (instance_exists(self, other, oPlayer)) facing(self) = Value(x(oPlayer)) < x(self) ? 1 : -1;
}

// The ladybug's step after its own checks: `free` runs while it is neither frozen nor hurt,
// the physics while it is not frozen; struck, it shows its hurt sprite.
template <class Free> void Steps(CInstance* self, CInstance* other, const Ladybug& bug, Free free) {
    if (freeze(self) <= 0) {
        if (hurt(self) == 0) free();
        Call(vtl_Script_stepPhysics, self, other);
    }
    if (freeze(self) > 0 || hurt(self) > 0)
        Call(vtl_Script_setSprite, self, other, bug.hurtSprite, 0);
}

void Sighting(CInstance* self, CInstance* other) {
    if (alert(self) == 0 && (hurt(self) > 0 || hit(self) >= 1)) alert(self) = 1;
    if (!(instance_exists(self, other, oPlayer) && alert(self) == 0)) return;
    const Value seen = collision_rectangle(
        self, other, x(self) - kSightNear * facing(self), y(self) - kSightTop,
        x(self) + fov_distance(self) * facing(self), y(self) + kSightBottom, oPlayer, 1, 1);
    if (!(seen == kNoone)) alert(self) = 1;
}

void ReleaseYoung(CInstance* self, CInstance* other) {
    for (int i = 0; i < kYoung; ++i) {
        a(self) =
            instance_create(self, other, x(self) + rdm(self), y(self) + rdm(self), oSmallLady);
        parent(a(self)) = id(self);
    }
}

// An alerted mama follows the player; a resting one keeps to her start point.
void MamaFree(CInstance* self, CInstance* other) {
    step(self) += 1;
    if (step(self) == 1) ReleaseYoung(self, other);
    Call(vtl_Script_setSprite, self, other, kMama.sprite, kMama.imageSpeed);
    FaceThePlayer(self, other);
    RollJitter(self);
    const bool player = static_cast<bool>(instance_exists(self, other, oPlayer));
    if (!(alert(self) == 0)) {
        // Without a player there is nothing to follow (and nothing to steer toward).
        if (player) {
            xx(self) = x(oPlayer);
            yy(self) = y(oPlayer);
        }
    } else {
        xx(self) = xstart(self);
        yy(self) = ystart(self);
    }
    if (y(self) < 0) y(self) = 0;
    if (player) HoverToward(self, xx(self), yy(self), rdm(self));
}

// The young (and the cursed one, which has no mother) follow the mother while she lives,
// else the player.
void FollowerFree(CInstance* self, CInstance* other, const Ladybug& bug) {
    Call(vtl_Script_setSprite, self, other, bug.sprite, bug.imageSpeed);
    FaceThePlayer(self, other);
    RollJitter(self);
    const bool mother = static_cast<bool>(instance_exists(self, other, parent(self)));
    if (mother) {
        target(self) = parent(self);
        xx(self) = x(target(self));
        yy(self) = y(target(self));
    }
    if (!mother && instance_exists(self, other, oPlayer)) {
        target(self) = oPlayer;
        xx(self) = x(oPlayer);
        yy(self) = y(oPlayer);
    }
    if (y(self) < 0) y(self) = 0;
    if (instance_exists(self, other, target(self)))
        HoverToward(self, xx(self), yy(self), rdm(self));
}

void FollowerCreate(CInstance* self, const Ladybug& bug) {
    image_speed(self) = bug.imageSpeed;
    parent(self) = kNoone; // the mother sets it right after the create
    target(self) = kNoone; // nothing followed yet
    Values(self, bug);
}

// Curse sparks and a red after-image every 10 steps, whatever state it is in.
void CursedWake(CInstance* self, CInstance* other) {
    step2(self) += 1;
    if (mod(step2(self), kSparkEvery) == 1)
        for (int i = 0; i < kSparks; ++i)
            instance_create(self, other, x(self), (bbox_top(self) + bbox_bottom(self)) / 2,
                            oFxCurse);
    step3(self) += 1;
    if (mod(step3(self), kTrailEvery) == 1) {
        rdmvalue(self) = random(0.05);
        MakeTrailCopy(
            self, other, oTrailFx_BmAdd,
            {0, image_xscale(self), image_yscale(self), kTrailDepth, make_colour_rgb(181, 74, 74)});
    }
}

// The body faces by `facing` and shakes while the hit-stop runs (x offset rolled first); the
// cursed one adds its red glow, unshaken and a little larger.
void Draw(CInstance* self, CInstance* other, const Ladybug& bug) {
    image_xscale(self) = facing(self);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), image_yscale(self), angle(self), image_blend(self),
                    image_alpha(self));
    if (!bug.glow) return;
    draw_set_blend_mode(self, other, kAdd);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self) + rdmvalue(self), image_yscale(self) + rdmvalue(self),
                    image_angle(self), kGlowRed, alpha2(self));
    draw_set_blend_mode(self, other, kNormal);
}

} // namespace

void vtl_Object_oMamaLadybug_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_speed(self) = kMama.imageSpeed;
    mask_index(self) = kMama.mask;
    RollJitter(self);
    Values(self, kMama);
    step(self) = 0;
    alert(self) = 0;
    fov_distance(self) = kMamaSight;
}

void vtl_Object_oMamaLadybug_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Sighting(self, other);
    Steps(self, other, kMama, [&] { MamaFree(self, other); });
}

void vtl_Object_oMamaLadybug_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Draw(self, other, kMama);
}

void vtl_Object_oSmallLady_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FollowerCreate(self, kSmall);
}

void vtl_Object_oSmallLady_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Steps(self, other, kSmall, [&] { FollowerFree(self, other, kSmall); });
}

void vtl_Object_oSmallLady_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Draw(self, other, kSmall);
}

// Only one roll in 512 lets it stay; otherwise it leaves before the room's first step.
void vtl_Object_oCursedLadybug_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(ceil(random(512)) == 1)) instance_destroy(self, other);
    FollowerCreate(self, kCursed);
    step2(self) = 0;
    step3(self) = 0;
    alpha2(self) = kGlowAlpha;
    rdmvalue(self) = random(0.5);
}

void vtl_Object_oCursedLadybug_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    CursedWake(self, other);
    Steps(self, other, kCursed, [&] { FollowerFree(self, other, kCursed); });
}

void vtl_Object_oCursedLadybug_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Draw(self, other, kCursed);
}
