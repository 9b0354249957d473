// The crushing blocks: a block hangs where it was placed, spinning and watching for the
// player, then moves in a straight line until it strikes an obstacle, lands with a sound, a
// shake and smoke, and stays there as a damaging, destructible obstacle. The small and the
// big block drop when the player comes into a thin wedge of sight below them; the stalker
// block fires a cross of scanners and flies along the line of the one that touched the
// player. One table row per block; the events are shared.
#include "crushing_blocks.h"
#include "shaken_body.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), object_index("object_index"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_angle("image_angle"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"),
    image_alpha("image_alpha"), hspeed("hspeed"), vspeed("vspeed"), parent("parent"),
    sys_debug("sys_debug");
const Var hp("hp"), dmg("dmg"), freeze("freeze"), hurt("hurt"), facing("facing"),
    shake_max("shake_max"), player_collide("player_collide"), money_min("money_min"),
    money_max("money_max"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    steps_hurt("steps_hurt"), can_recv_arrow_dmg("can_recv_arrow_dmg"), x_vel("x_vel"),
    y_vel("y_vel"), x_meeting("x_meeting"), y_meeting("y_meeting");
const Var saw("saw"), hit_s("hit_s"), step("step"), step2("step2"), angle("angle"),
    myx_vel("myx_vel"), myy_vel("myy_vel");
const Var dir("dir"), spd("spd");

// How a block looks for the player.
enum class Sight {
    Wedge,    // the segment sweep below it, on odd steps
    Scanners, // a cross of scanners every third step
};

// How a block spins while it has not landed (never while frozen).
enum class Spin {
    NearPlayer, // `image_angle` += 5, or 25 within 100 pixels of the player
    Slow,       // `angle` -= 0.2 while waiting, 8 while falling
    Steady,     // `image_angle` += 5
};

struct Press {
    int32_t object;
    int32_t sprite;     // set by the create event; -1: the object's own
    int32_t hurtSprite; // shown while frozen or hurt; -1: the sprite never changes
    int32_t mask;
    bool centred; // moved 8 right and 8 down from where it was placed
    double hp, dmg, moneyMin, moneyMax;
    bool arrowProof;
    Sight sight;
    int32_t seenSound; // the wedge found the player
    Spin spin;
    int32_t frame; // the frame it always shows; -1: not fixed
    bool falls;    // under gravity after its move
    BlockImpact impact;
};

// Rows: object, sprite, hurt sprite, mask, centred, hp, dmg, money range, arrow-proof, sight,
// sound on sight, spin, fixed frame, gravity, impact {sound, shake, smoke count, smoke below,
// smoke speed, settling, sideways}.
const Press kPresses[] = {
    {oPress,
     sBakBlock2,
     sBakBlockHurt,
     sBakBlockMask,
     true,
     7,
     7,
     1,
     2,
     false,
     Sight::Wedge,
     sndBakFall,
     Spin::NearPlayer,
     -1,
     true,
     {sndBakLand, 15, 4, 0, -1, 4}},
    {oBigPress,
     -1,
     -1,
     sBigBakMask,
     false,
     20,
     25,
     10,
     15,
     true,
     Sight::Wedge,
     sndChainMoving,
     Spin::Slow,
     2,
     true,
     {sndBall, 30, 8, 24, -1, 16}},
    {oStalkerPress,
     sStalkerBlock,
     -1,
     sBakBlockMask,
     true,
     3,
     7,
     1,
     2,
     false,
     Sight::Scanners,
     -1,
     Spin::Steady,
     -1,
     false,
     {sndBakLand, 25, 4, 0, -1, 0, true}},
};

constexpr double kPlacedOffset = 8;
constexpr double kStepsHurt = 60;
constexpr double kDropSpeed = 4;
constexpr double kSpin = 5, kFastSpin = 25, kNear = 100;
constexpr double kSlowSpin = 0.2, kFallingSpin = 8;
// The sight wedge: segments from 8 left of the centre to 8 right of it and i lower.
constexpr double kWedgeHalf = 8;
constexpr int kWedgeDepth = 240;
constexpr double kScannerEvery = 3;
constexpr double kScannerSpeed = 6, kScannerRise = 3;

const Press& PressOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const Press& press : kPresses)
        if (press.object == object) return press;
    return kPresses[0];
}

bool PlayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

bool Spinning(CInstance* self) {
    return hit_s(self) == 0 && !(freeze(self) > 0.5);
}

void SpinBlock(CInstance* self, CInstance* other, const Press& press) {
    switch (press.spin) {
    case Spin::NearPlayer:
        SpinNearPlayer(self, other);
        break;
    case Spin::Slow:
        if (Spinning(self)) angle(self) -= saw(self) == 0 ? kSlowSpin : kFallingSpin;
        break;
    case Spin::Steady:
        if (Spinning(self)) image_angle(self) += kSpin;
        break;
    }
}

// The sweep of segments below the block: the player is seen on the first segment that meets
// the player, unless a segment up to that one met a solid first. Only a waiting block looks,
// and only on odd steps.
void SweepWedge(CInstance* self, CInstance* other, const Press& press) {
    if (saw(self) != 0 || mod(step(self), 2) != 1) return;
    const Value left = x(self) - kWedgeHalf, right = x(self) + kWedgeHalf, top = y(self);
    for (int i = 0; i < kWedgeDepth; ++i) {
        const Value bottom = top + i;
        if (collision_line(self, other, left, top, right, bottom, oSolid, false, false)) return;
        if (collision_line(self, other, left, top, right, bottom, oPlayer, false, false)) {
            Call(vtl_Script_playSound, self, other, press.seenSound);
            saw(self) = 1;
            return;
        }
    }
}

// Right, left, down and (at half speed) up, from the block's middle.
void FireScanners(CInstance* self, CInstance* other) {
    if (saw(self) != 0 || mod(step2(self), kScannerEvery) != 1) return;
    struct Line {
        const Var& speed;
        double value;
    };
    const Line lines[] = {{hspeed, kScannerSpeed},
                          {hspeed, -kScannerSpeed},
                          {vspeed, kScannerSpeed},
                          {vspeed, -kScannerRise}};
    for (const Line& line : lines) {
        const Value scanner = instance_create(self, other, x(self) - kPlacedOffset,
                                              y(self) - kPlacedOffset, oMiniRuzozScanner);
        parent(scanner) = id(self);
        line.speed(scanner) = line.value;
    }
}

void Watch(CInstance* self, CInstance* other, const Press& press) {
    if (press.sight == Sight::Wedge) {
        step(self) += 1;
        SpinBlock(self, other, press);
        SweepWedge(self, other, press);
    } else {
        SpinBlock(self, other, press);
        step2(self) += 1;
        FireScanners(self, other);
    }
}

// A stalker block flies with the scanner's velocity until it strikes; it waits in place.
void FlyOrWait(CInstance* self) {
    if (saw(self) == 0) {
        x_vel(self) = 0;
        y_vel(self) = 0;
    } else if (hit_s(self) == 0) {
        x_vel(self) = myx_vel(self);
        y_vel(self) = myy_vel(self);
    }
}

void PressCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    const Press& press = PressOf(self);
    if (press.sprite >= 0) sprite_index(self) = press.sprite;
    mask_index(self) = press.mask;
    if (press.centred) {
        x(self) += kPlacedOffset;
        y(self) += kPlacedOffset;
    }
    player_collide(self) = 1;
    if (press.spin == Spin::Slow) angle(self) = 0;
    money_min(self) = press.moneyMin;
    money_max(self) = press.moneyMax;
    knockback_x(self) = 0;
    knockback_y(self) = 0;
    steps_hurt(self) = kStepsHurt;
    if (press.arrowProof) can_recv_arrow_dmg(self) = 0;
    hp(self) = press.hp;
    dmg(self) = press.dmg;
    hit_s(self) = 0;
    saw(self) = 0;
    if (press.sight == Sight::Wedge)
        step(self) = 0;
    else
        step2(self) = 0;
}

void PressStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    const Press& press = PressOf(self);
    if (press.frame >= 0) image_index(self) = press.frame;
    if (PlayerExists(self, other)) Watch(self, other, press);
    StrikeIfStopped(self, other, press.impact);
    if (press.sight == Sight::Wedge)
        HangOrDrop(self);
    else
        FlyOrWait(self);
    Call(vtl_Script_stepPhysics, self, other);
    if (press.falls) Call(vtl_Script_stepGravity, self, other);
    if (press.hurtSprite >= 0)
        sprite_index(self) = freeze(self) > 0 || hurt(self) > 0 ? press.hurtSprite : press.sprite;
}

// The big block's body (or, in debug mode, its mask) at its own angle, shaking while frozen.
void ShakenBigBlock(CInstance* self, CInstance* other, const Value& sprite, const Value& alpha) {
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sprite, image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), image_yscale(self), angle(self), image_blend(self), alpha);
}

} // namespace

void StrikeIfStopped(CInstance* self, CInstance* other, const BlockImpact& impact) {
    if (hit_s(self) != 0) return;
    const bool stopped =
        y_meeting(self).Int() > 0 || (impact.sideways && x_meeting(self).Int() > 0);
    if (!stopped) return;
    Call(vtl_Script_playSound, self, other, impact.sound);
    Call(vtl_Script_shakeScreen, self, other, impact.shake);
    for (int i = 0; i < impact.smoke; ++i) {
        const Value cloud =
            instance_create(self, other, x(self), y(self) + impact.smokeBelow, oSmokeCloud);
        if (impact.smokeSpeed > 0) {
            for (With w(self, other, cloud); w.Next();) {
                dir(self) = random(360);
                spd(self) = impact.smokeSpeed;
            }
        }
    }
    if (impact.settle != 0) y(self) += impact.settle;
    hit_s(self) = 1;
}

void HangOrDrop(CInstance* self) {
    if (saw(self) == 1 && hit_s(self) == 0) {
        x_vel(self) = 0;
        y_vel(self) = kDropSpeed;
    }
    if (saw(self) == 0) {
        x_vel(self) = 0;
        y_vel(self) = 0;
    }
}

void SpinNearPlayer(CInstance* self, CInstance* other) {
    if (!Spinning(self)) return;
    const Value distance = point_distance(x(self), y(self), x(oPlayer), y(oPlayer));
    image_angle(self) += distance > kNear ? kSpin : kFastSpin;
}

void vtl_Object_oPress_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PressCreate(self, other);
}

void vtl_Object_oPress_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PressStep(self, other);
}

void vtl_Object_oBigPress_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PressCreate(self, other);
}

void vtl_Object_oBigPress_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PressStep(self, other);
}

void vtl_Object_oStalkerPress_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PressCreate(self, other);
}

void vtl_Object_oStalkerPress_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PressStep(self, other);
}

// Its own draw: the body at `angle` (not `image_angle`), the mask at half alpha in debug mode,
// and no debug overlay.
void vtl_Object_oBigPress_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    ShakenBigBlock(self, other, sprite_index(self), image_alpha(self));
    if (sys_debug(global) == 1)
        ShakenBigBlock(self, other, mask_index(self), image_alpha(self) * 0.5);
}
