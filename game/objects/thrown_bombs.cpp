// What enemies throw: a poison bomb that turns into a patch of poison clouds, an impact bomb
// that explodes on touching anything (its fire variant, `full` 1, sets the ground on fire),
// a bouncing bomb that explodes once it has nearly stopped, and a spinning block that only
// hurts by touch. The thrower sets `x_vel` and `y_vel` (and `full`) right after creating one.
//
// The four share one flight skeleton (leaving the room, spinning, the player's touch, the
// player's strike, the jitter draw, the light and the debris of an explosion); the bombs add
// an armed state (`active`) whose steps are counted in `step`, the arming step being step 0.
// Reals compare within 1e-10 in double precision.
#include "shaken_body.h"
#include "vtl.h"

#include <cmath>
#include <optional>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), object_index("object_index"), alarm("alarm"),
    sprite_index("sprite_index"), mask_index("mask_index"), image_index("image_index"),
    image_angle("image_angle"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_blend("image_blend"), visible("visible"), room_width("room_width"),
    room_height("room_height");
const Var hp("hp"), dmg("dmg"), hit("hit"), freeze("freeze"), shake_max("shake_max"),
    can_die("can_die"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    money_min("money_min"), money_max("money_max"), steps_hurt("steps_hurt"),
    steps_freeze("steps_freeze"), player_collide("player_collide");
const Var x_vel("x_vel"), y_vel("y_vel"), x_meeting("x_meeting"), y_meeting("y_meeting"),
    meeting("meeting"), grounded("grounded"), speed_gravity("speed_gravity"),
    speed_run("speed_run"), speed_accl("speed_accl"), speed_decl("speed_decl");
const Var angle("angle"), xscale("xscale"), yscale("yscale"), active("active"), step("step"),
    step2("step2"), full("full"), fire("fire"), my_shader("my_shader"), current_pal("current_pal"),
    parent("parent"), roll("roll"), type("type");
// The fields a trail copy reads.
const Var mytarget("mytarget"), sprite("sprite"), frame("frame"), depthh("depthh"), clr("clr");
const Var sys_debug("sys_debug");

constexpr double kTolerance = 1e-10;
constexpr double kWhite = 16777215;

bool Below(const Value& value, double limit) {
    return value.Real() - limit < -kTolerance;
}
bool Above(const Value& value, double limit) {
    return value.Real() - limit > kTolerance;
}
// A flag the movement scripts leave, truncated to an integer first.
bool Set(const Value& flag) {
    return std::trunc(flag.Real()) > 0;
}

// ---- The members' start values ------------------------------------------------------------

// A value the enemy parent leaves is not written.
constexpr double kParent = NAN;

struct Thrown {
    int32_t object;
    int32_t sprite; // -1: the object's own
    int32_t mask;   // -1: the parent's (the sprite); -2: the sprite chosen
    double hp, dmg, shakeMax, canDie;
    double alarm;        // -1: none
    bool bomb;           // has an armed state
    bool scales;         // draws by `xscale` and `yscale`
    bool untouchable;    // takes no hits
    std::span<const VarValue> extras; // further values
};

const VarValue kBakBombExtras[] = {{&money_min, 0},     {&money_max, 0},     {&speed_run, 1},
                                {&speed_accl, 0.01}, {&speed_decl, 0.02}, {&full, 0}};
const VarValue kAssassinExtras[] = {{&my_shader, 3}, {&current_pal, 0}, {&player_collide, 1},
                                 {&step2, 0},     {&steps_hurt, 0},  {&steps_freeze, 0}};

constexpr double kGravity = 0.4;

// object, sprite, mask, hp, dmg, shake_max, can_die, alarm 0, bomb, scales, untouchable,
// further values
const Thrown kThrown[] = {
    {oPoisonBomb, sBakBomb, -1, 1, 3, 0, 0, 200, true, false, false, {}},
    {oBakBomb, -1, -2, 1, 11, 0, 1, -1, true, true, false, kBakBombExtras},
    {oAssassinBomb, sAssassinBomb, sAssassinBomb, 3, 6, 0, 0, 500, true, true, false,
     kAssassinExtras},
    {oBakBlock, sBakBlock, -1, kParent, 9, kParent, kParent, 120, false, false, true, {}},
};

const Thrown& Member(CInstance* self) {
    const Value object = object_index(self);
    for (const Thrown& thrown : kThrown)
        if (object == thrown.object) return thrown;
    return kThrown[0];
}

void Write(const Var& var, CInstance* self, double value) {
    if (!std::isnan(value)) var(self) = value;
}

void ThrownCreate(CInstance* self, CInstance* other) {
    const Thrown& t = Member(self);
    event_inherited(self, other);
    if (t.sprite >= 0) sprite_index(self) = t.sprite;
    if (t.mask == -2) mask_index(self) = sprite_index(self);
    if (t.mask >= 0) mask_index(self) = t.mask;
    angle(self) = 0;
    if (t.scales) {
        xscale(self) = 1;
        yscale(self) = 1;
    }
    Write(hp, self, t.hp);
    dmg(self) = t.dmg;
    speed_gravity(self) = kGravity;
    Write(shake_max, self, t.shakeMax);
    if (t.bomb) {
        active(self) = 0;
        step(self) = 0;
    }
    if (t.alarm >= 0) alarm(self)[0] = t.alarm;
    Write(can_die, self, t.canDie);
    if (t.untouchable) {
        can_ignore_dmg(self) = 1;
        can_recv_dmg(self) = 0;
    }
    SetValues(self, t.extras);
}

// ---- What all four share -------------------------------------------------------------------

// Destroys self once it lies more than 8 pixels outside the room; true when it did.
bool LeaveRoom(CInstance* self, CInstance* other) {
    const bool out = x(self) > room_width(self) + 8 || x(self) + 8 < 0 ||
                     y(self) > room_height(self) + 8 || y(self) + 8 < 0;
    if (out) instance_destroy(self, other);
    return out;
}

void Spin(CInstance* self) {
    angle(self) += 10;
}

// The player's touch hurts; a bomb that touches a player who is not rolling is armed.
void Touch(CInstance* self, CInstance* other) {
    Call(vtl_Script_playerHit, self, other);
    if (Member(self).bomb && roll(other) == 0) active(self) = 1;
}

// The player's strike; one that spends the hit points arms the bomb.
void Struck(CInstance* self, CInstance* other) {
    Call(vtl_Script_enemyHit, self, other);
    if (!Above(hp(self), 0)) active(self) = 1;
}

struct Look {
    Value frame, xscale, yscale, rotation, colour, alpha;
};

// The body with the hit jitter (none while `freeze` is 0), the x offset rolled first.
void JitterDraw(CInstance* self, CInstance* other, const Look& look) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite_index(self), look.frame, x(self) + dx, y(self) + dy,
                    look.xscale, look.yscale, look.rotation, look.colour, look.alpha);
}

void Light(CInstance* self, CInstance* other) {
    const Value light = instance_create(self, other, 0, 0, parent_lightsource);
    parent(light) = id(self);
}

// 85 pieces of debris within 32 pixels, each placed below then across.
constexpr int32_t kDebrisPieces = 85;
void Debris(CInstance* self, CInstance* other, int32_t piece) {
    for (int32_t i = 0; i < kDebrisPieces; ++i) {
        const Value down = random(32);
        const Value up = random(32);
        const Value right = random(32);
        const Value left = random(32);
        instance_create(self, other, x(self) + right - left, y(self) + down - up, piece);
    }
}

void Bang(CInstance* self, CInstance* other, int32_t sound, double shake) {
    Call(vtl_Script_playSound, self, other, sound);
    Call(vtl_Script_shakeScreen, self, other, shake);
}

bool OnScreen(CInstance* self, CInstance* other) {
    return !static_cast<bool>(Call(vtl_Script_isOffScreen, self, other));
}

// ---- The poison bomb ----------------------------------------------------------------------

constexpr double kCloudsPerBurst = 5;
constexpr double kPoisonBombSteps = 21;

void PoisonBombStep(CInstance* self, CInstance* other) {
    if (active(self) == 1) {
        can_ignore_dmg(self) = 1;
        can_recv_dmg(self) = 0;
        x_vel(self) = 0;
        y_vel(self) = 0;
        step(self) += 1;
        dmg(self) = 0;
        visible(self) = 0;
    }
    // Bursts in steps 2, 7, 12 and 17, heard and felt only on screen.
    if (mod(step(self), 5) == 2) {
        if (OnScreen(self, other)) Bang(self, other, sndExplosion, 5);
        for (int32_t i = 0; i < kCloudsPerBurst; ++i) {
            const Value down = random(16);
            const Value up = random(16);
            const Value right = random(16);
            const Value left = random(16);
            instance_create(self, other, x(self) + right - left, y(self) + down - up, oEnemyPoison);
        }
    }
    if (step(self) == kPoisonBombSteps) {
        instance_destroy(self, other);
        return;
    }
    // Any hit arms it, a damage area's too: the enemy hit marks `hit`.
    if (Set(x_meeting(self)) || Set(y_meeting(self)) || Set(hit(self))) active(self) = 1;
    if (LeaveRoom(self, other)) return;
    Spin(self);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravitySimple, self, other);
}

// ---- The impact bomb ----------------------------------------------------------------------

constexpr double kBlastDamage = 10;
constexpr double kBlastSteps = 5;

void BakBombExplode(CInstance* self, CInstance* other) {
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = kBlastDamage;
    sprite_index(self) = sNothing;
    mask_index(self) = sBombBlastMask;
    if (OnScreen(self, other)) Bang(self, other, sndBakbomb, 15);
    xscale(self) = 1.2;
    yscale(self) = 1.2;
    Light(self, other);
    Debris(self, other, oFxB);
    fire(self) = irandom(3) + 2;
    // The fire variant sets the ground on fire only when it stands on it.
    if (grounded(self) == 1 && full(self) == 1) {
        const int32_t fires = fire(self).Int();
        for (int32_t i = 0; i < fires; ++i) {
            const Value rise = random(6);
            const Value right = random(32);
            const Value left = random(32);
            instance_create(self, other, x(self) + right - left, y(self) - 24 + rise, oFire);
        }
    }
}

void BakBombStep(CInstance* self, CInstance* other) {
    // The enemy parent's step first: a hit that spent the hit points ends the bomb there, and
    // the explosion of the same step still runs.
    event_inherited(self, other);
    image_index(self) = full(self);
    if (active(self) == 1) step(self) += 1;
    if (step(self) == 1) BakBombExplode(self, other);
    if (step(self) == kBlastSteps) {
        instance_destroy(self, other);
        return;
    }
    Spin(self);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (Set(meeting(self)) || Set(grounded(self))) active(self) = 1;
    LeaveRoom(self, other);
}

// ---- The bouncing bomb --------------------------------------------------------------------

constexpr double kAssassinBlastDamage = 15;
// Below this speed (either way) the bomb arms.
constexpr double kArmingSpeed = 0.2;
// Contacts at least this fast rightwards, or faster than this leftwards, squash the bomb.
constexpr double kSquashRight = 0.9;
constexpr double kSquashLeft = -1.2;
constexpr double kTrailEvery = 5;

void Squash(CInstance* self, CInstance* other) {
    Call(vtl_Script_createTween, self, other, 1, 0.5, 1, "elastic", tweenScaleY2);
}

void AssassinBombStep(CInstance* self, CInstance* other) {
    // The room's lighting picks the palette: night or any other.
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController) == 1 ? 1 : 2;
    if (active(self) == 1) {
        step(self) += 1;
        can_ignore_dmg(self) = 1;
        can_recv_dmg(self) = 0;
    }
    if (step(self) == 1) {
        dmg(self) = kAssassinBlastDamage;
        mask_index(self) = sBombBlastMask;
        Bang(self, other, sndExplosion, 15);
        xscale(self) = 1.15;
        yscale(self) = 1.15;
        Debris(self, other, oFxDarkExplosion);
    }
    if (step(self) == kBlastSteps) {
        instance_destroy(self, other);
        return;
    }
    if (Below(yscale(self), 1)) yscale(self) += 0.05;

    // A bounce slows it: to two thirds rightwards, to three quarters leftwards.
    if (Set(x_meeting(self)) || Set(y_meeting(self))) {
        if (Above(x_vel(self), 0)) {
            if (!Below(x_vel(self), kSquashRight)) Squash(self, other);
            x_vel(self) = x_vel(self) / 1.5;
        } else {
            if (Below(x_vel(self), kSquashLeft)) Squash(self, other);
            x_vel(self) = x_vel(self) * 0.75;
        }
        y_vel(self) = y_vel(self) * -0.5;
    }
    const bool rightwards = Above(x_vel(self), 0);
    if ((rightwards && !Above(x_vel(self), kArmingSpeed)) ||
        (!rightwards && !Below(x_vel(self), -kArmingSpeed)))
        active(self) = 1;

    step2(self) += 1;
    if (mod(step2(self), kTrailEvery) == 1) {
        const Value copy = instance_create(self, other, x(self), y(self), oTrailFx_BmAdd);
        mytarget(copy) = id(self);
        sprite(copy) = sprite_index(self);
        frame(copy) = image_index(self);
        angle(copy) = image_angle(self);
        xscale(copy) = image_xscale(self) * 0.5;
        yscale(copy) = image_yscale(self) * 0.5;
        depthh(copy) = 2;
        clr(copy) = make_colour_rgb(181, 74, 74);
    }
    if (LeaveRoom(self, other)) return;
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravitySimple, self, other);
}

// ---- The block ----------------------------------------------------------------------------

void BakBlockStep(CInstance* self, CInstance* other) {
    if (LeaveRoom(self, other)) return;
    Spin(self);
    Call(vtl_Script_stepPhysicsSimple, self, other);
    Call(vtl_Script_stepGravitySimple, self, other);
}

// ---- Draws --------------------------------------------------------------------------------

// The poison bomb and the block: the frame as a whole number, unscaled height.
void PlainDraw(CInstance* self, CInstance* other) {
    JitterDraw(self, other,
               {floor(image_index(self)), image_xscale(self), 1, angle(self), kWhite, 1});
}

void BakBombDraw(CInstance* self, CInstance* other) {
    JitterDraw(self, other,
               {floor(image_index(self)), xscale(self), yscale(self), angle(self), kWhite, 1});
    if (sys_debug(global) == 1) {
        draw_text(self, other, x(self), y(self) - 12, hp(self));
        draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self), y(self),
                        xscale(self), yscale(self), angle(self), kWhite, 1);
    }
}

// A faint body, then two additive passes in the bomb's palette.
void AssassinBombDraw(CInstance* self, CInstance* other) {
    const Look faint{image_index(self), xscale(self),      yscale(self),
                     image_angle(self), image_blend(self), 0.3};
    JitterDraw(self, other, faint);
    draw_set_blend_mode(self, other, 1);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), assassin_palettes,
         current_pal(self), 1);
    Look glow = faint;
    glow.alpha = 0.5;
    JitterDraw(self, other, glow);
    JitterDraw(self, other, glow);
    Call(vtl_Script_pal_swap_reset, self, other);
    draw_set_blend_mode(self, other, 0);
    if (sys_debug(global) == 1) {
        draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self), y(self),
                        xscale(self), yscale(self), 0, kWhite, 0.7);
        draw_text(self, other, x(self), y(self) - 32, x_vel(self));
    }
}

void Destroy(CInstance* self, CInstance* other) {
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_oPoisonBomb_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ThrownCreate(self, other);
}
void vtl_Object_oPoisonBomb_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PoisonBombStep(self, other);
}
void vtl_Object_oPoisonBomb_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Destroy(self, other);
}
void vtl_Object_oPoisonBomb_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Touch(self, other);
}
void vtl_Object_oPoisonBomb_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    Struck(self, other);
}
void vtl_Object_oPoisonBomb_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PlainDraw(self, other);
    Call(vtl_Script_debugDraw, self, other);
}

void vtl_Object_oBakBomb_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ThrownCreate(self, other);
}
void vtl_Object_oBakBomb_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BakBombStep(self, other);
}
void vtl_Object_oBakBomb_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Touch(self, other);
}
void vtl_Object_oBakBomb_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    Struck(self, other);
}
// Spikes set it off instead of killing it outright.
void vtl_Object_oBakBomb_Collision_275(CInstance* self, CInstance*) {
    Event e(__func__);
    active(self) = 1;
}
void vtl_Object_oBakBomb_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BakBombDraw(self, other);
}

void vtl_Object_oAssassinBomb_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ThrownCreate(self, other);
}
void vtl_Object_oAssassinBomb_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    AssassinBombStep(self, other);
}
void vtl_Object_oAssassinBomb_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Destroy(self, other);
}
void vtl_Object_oAssassinBomb_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Touch(self, other);
}
void vtl_Object_oAssassinBomb_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    Struck(self, other);
}
void vtl_Object_oAssassinBomb_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    AssassinBombDraw(self, other);
}

void vtl_Object_oBakBlock_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ThrownCreate(self, other);
}
void vtl_Object_oBakBlock_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BakBlockStep(self, other);
}
void vtl_Object_oBakBlock_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Destroy(self, other);
}
// Its touch hurts and nothing more.
void vtl_Object_oBakBlock_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}
void vtl_Object_oBakBlock_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PlainDraw(self, other);
    Call(vtl_Script_debugDraw, self, other);
}
