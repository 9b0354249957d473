// Verazuva's patterns in both her forms. The first form (mag_1 to mag_3) cannot be hurt and
// only supports Zidivu: 1 jumps across the view and shoots four arrows down from the air,
// 2 jumps, hangs in the air, shoots one large arrow, vanishes and reappears at one of two
// fixed places, and 3, once Zidivu is gone, is the transformation into the second form. The
// second form (mag2_1 to mag2_3) fights alone: 1 lunges with a close attack, 2 vanishes and
// strikes next to the player, 3 throws two explosion spawners before the same strike.
//
// The first form looks toward larger x with `facing` 1; the second, like Zidivu, toward
// smaller x, so its speed of -k × `facing` moves it toward the player.
#include "boss_patterns.h"
#include "objects/trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_alpha("image_alpha"), depth("depth"), vspeed("vspeed"),
    view_xview("view_xview");
const Var step("step"), pattern("pattern"), jump("jump"), facing("facing"), x_vel("x_vel"),
    y_vel("y_vel"), grounded("grounded"), gravity_flag("gravity_flag"), arrowstep("arrowstep"),
    xvelvalue("xvelvalue"), son("son"), a("a"), b("b"), c("c"), xx("xx"), yy("yy"),
    item_drop("item_drop"), imageangle("imageangle"), dmg("dmg"), player_collide("player_collide"),
    can_ignore_dmg("can_ignore_dmg");

constexpr double kAnimSpeed = 0.2, kIdleSpeed = 0.1;
constexpr double kRed = 255;
// The view is 320 pixels wide; its middle decides the side of a jump.
constexpr double kViewWidth = 320, kHalfView = 160;
// A jump: up at 2.75, across at the pattern's speed.
constexpr double kJumpRise = -2.75, kVolleyAcross = 6.9, kHoverAcross = 6;
// The arrows: four small ones three steps apart from step 42, one large one at step 70; all
// fall straight down, drawn at 170 degrees until they turn to their motion.
constexpr double kVolleyFirst = 42, kVolleyGap = 3, kHoverArrow = 70;
constexpr int kVolleyArrows = 4;
constexpr double kArrowSpeed = 7, kBigArrowSpeed = 14, kArrowAngle = 170;
// Where the first form reappears after her hover, by the side she jumped to, and how high.
constexpr double kLeftPlace = 360, kRightPlace = 588, kReappearY = 56;
// Where she turns into the second form.
constexpr double kTransformX = 480, kTransformY = 183;
// The second form's strike: 24 pixels behind the player, on the arena's floor line, at least
// 64 pixels inside the view (a place closer than 48 to an edge is moved).
constexpr double kBehindPlayer = 24, kStrikeY = 183, kEdgeNear = 48, kEdgeInset = 64;
constexpr double kLungeSpeed = 2, kStrikeContact = 3;

void SetSprite(CInstance* self, CInstance* other, int32_t sprite, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite, speed);
}

void Sound(CInstance* self, CInstance* other, int32_t sound) {
    Call(vtl_Script_playSound, self, other, sound);
}

// The side of the next jump: toward smaller x when she stands right of the view's middle.
void ChooseSide(CInstance* self) {
    if (x(self) > view_xview(self)[0] + kHalfView) {
        jump(self) = "left";
        facing(self) = -1;
    } else {
        jump(self) = "right";
        facing(self) = 1;
    }
}

void Jump(CInstance* self, CInstance* other) {
    Sound(self, other, sndKnightJump);
    y_vel(self) = kJumpRise;
    x_vel(self) = jump(self) == Value("left") ? -xvelvalue(self) : xvelvalue(self).Get();
}

// How both first-form patterns open: at step 5 the side and the jump pose, at step 30 the
// jump across at `across`, with the first arrow due at `arrowStep`.
void LeapOff(CInstance* self, CInstance* other, double arrowStep, double across) {
    if (boss::At(self, 5)) {
        ChooseSide(self);
        SetSprite(self, other, sMagJump, kAnimSpeed);
    }
    if (boss::At(self, 30)) {
        arrowstep(self) = arrowStep;
        xvelvalue(self) = across;
        Jump(self, other);
    }
}

// A charge flash in `a` and a charge ring in `b`, both at (x - 8, y - `rise`).
void ChargeAbove(CInstance* self, CInstance* other, double rise) {
    a(self) = instance_create(self, other, x(self) - 8, y(self) - rise, chargefx1);
    b(self) = instance_create(self, other, x(self) - 8, y(self) - rise, chargefxring);
}

void Arrow(CInstance* self, CInstance* other, int32_t object, double fall) {
    son(self) = instance_create(self, other, x(self), y(self), object);
    y_vel(son(self)) = fall;
    imageangle(son(self)) = kArrowAngle;
}

// The red after-image she leaves when she vanishes, twice her width: it flattens to nothing
// within 5 steps while it stretches sideways to 7 times over 20.
void AfterImage(CInstance* self, CInstance* other) {
    const Value trail = MakeTrailCopy(
        self, other, oTrailFx_BmAdd,
        {image_angle(self), image_xscale(self) * 2, image_yscale(self), depth(self), Value(kRed)});
    image_alpha(trail) = 1.5;
    for (With w(self, other, trail); w.Next();) {
        Call(vtl_Script_createTween, self, other, 0, 7, 20, "easeInBack", tweenScaleX2, -2, 1);
        Call(vtl_Script_createTween, self, other, 1, 0, 5, "easeInBack", tweenScaleY2, -2, 1);
    }
}

// Gone from sight, an after-image left behind.
void Vanish(CInstance* self, CInstance* other) {
    image_alpha(self) = 0;
    AfterImage(self, other);
}

// Back into sight from nothing: narrow and ten times too tall, settling within 8 steps.
void PopIn(CInstance* self, CInstance* other) {
    image_xscale(self) = 0;
    image_yscale(self) = 0;
    Call(vtl_Script_createTween, self, other, 0.5, 1, 5, "easeInBack", tweenScaleX, -2, 1);
    Call(vtl_Script_createTween, self, other, 10, 1, 8, "easeInBack", tweenScaleY, -2, 1);
}

// The end of a first-form pattern: with Zidivu still fighting, a 125-step rest before
// `then`; without her, the transformation.
void FirstFormNext(CInstance* self, CInstance* other, double then) {
    if (instance_exists(self, other, oZidivuBoss)) {
        step(self) = -120;
        pattern(self) = then;
    } else {
        step(self) = 0;
        pattern(self) = 3;
    }
}

// The second form's vanishing: harmless and beyond reach until she strikes.
void VanishHarmless(CInstance* self, CInstance* other) {
    image_alpha(self) = 0;
    dmg(self) = 0;
    can_ignore_dmg(self) = 1;
    player_collide(self) = 0;
    AfterImage(self, other);
}

// The strike's place in (`xx`, `yy`): behind the player, kept inside the view (the left
// edge tested first, the right one on the result). Without a player, (view + 64, 0).
void Aim(CInstance* self, CInstance* other) {
    xx(self) = 0;
    yy(self) = 0;
    if (instance_exists(self, other, oPlayer)) {
        xx(self) = x(oPlayer) + facing(oPlayer) * -kBehindPlayer;
        yy(self) = kStrikeY;
    }
    const Value v = view_xview(self)[0];
    if (xx(self) < v + kEdgeNear) xx(self) = v + kEdgeInset;
    if (xx(self) > v + kViewWidth - kEdgeNear) xx(self) = v + kViewWidth - kEdgeInset;
}

// Back in sight at the strike's place, hurting on contact again, turned to the player.
void StrikeAtPlace(CInstance* self, CInstance* other) {
    SetSprite(self, other, sMagIdle2, kIdleSpeed);
    dmg(self) = kStrikeContact;
    player_collide(self) = 1;
    can_ignore_dmg(self) = 0;
    image_alpha(self) = 1;
    Sound(self, other, sndQuickWarp);
    PopIn(self, other);
    x(self) = xx(self);
    y(self) = yy(self);
    boss::FacePlayer(self, other);
}

// The teleport strike that ends patterns 2 and 3: the place chosen at 100 and warned of
// twice, the strike at 120, pattern 1 at 145.
void TeleportStrike(CInstance* self, CInstance* other) {
    if (boss::At(self, 100)) Aim(self, other);
    if (boss::At(self, 100) || boss::At(self, 105))
        boss::ChargeWarning(self, other, xx(self), yy(self));
    if (boss::At(self, 120)) StrikeAtPlace(self, other);
    if (boss::At(self, 145)) {
        step(self) = 0;
        pattern(self) = 1;
    }
}

} // namespace

// mag_1(): the jump across the view with four arrows shot down; the charge of the second pair
// rides along with her until the first arrow. On landing she stops once.
RValue* vtl_Script_mag_1(CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue** argv) {
    Script s(__func__, result, argc, argv);
    LeapOff(self, other, kVolleyFirst, kVolleyAcross);
    if (boss::At(self, 37) || boss::At(self, 40)) ChargeAbove(self, other, 16);
    if (boss::Between(self, 37, arrowstep(self).Real())) {
        x(a(self)) = x(self) - 8;
        y(a(self)) = y(self) - 16;
        x(b(self)) = x(self) - 8;
        y(b(self)) = y(self) - 16;
    }
    for (int n = 0; n < kVolleyArrows; ++n)
        if (boss::At(self, arrowstep(self).Real() + n * kVolleyGap))
            Arrow(self, other, oMagArrow, kArrowSpeed);
    if (step(self) > arrowstep(self) && grounded(self) == 1 && x_vel(self) != 0) {
        x_vel(self) = 0;
        Sound(self, other, sndSoftland);
        SetSprite(self, other, sMagLand, kAnimSpeed);
    }
    if (boss::At(self, 200)) FirstFormNext(self, other, 2);
    return s.Return();
}

// mag_2(): the jump, a hover with a charge, one large arrow, gone at 95; back at 300 at the
// place on the side she jumped from.
RValue* vtl_Script_mag_2(CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue** argv) {
    Script s(__func__, result, argc, argv);
    LeapOff(self, other, kHoverArrow, kHoverAcross);
    if (boss::At(self, 50) || boss::At(self, 55)) {
        x_vel(self) = 0;
        y_vel(self) = 0;
        gravity_flag(self) = 0;
        ChargeAbove(self, other, 20);
    }
    if (boss::At(self, arrowstep(self).Real())) Arrow(self, other, oMagArrow2, kBigArrowSpeed);
    if (boss::At(self, arrowstep(self).Real() + 25)) Vanish(self, other);
    if (boss::At(self, 300)) {
        if (jump(self) == Value("left")) {
            x(self) = kLeftPlace;
            facing(self) = 1;
        } else {
            x(self) = kRightPlace;
            facing(self) = -1;
        }
        gravity_flag(self) = 1;
        SetSprite(self, other, sMagIdle, kIdleSpeed);
        image_alpha(self) = 1;
        y(self) = kReappearY;
        Sound(self, other, sndQuickWarp);
        PopIn(self, other);
    }
    if (boss::At(self, 350)) FirstFormNext(self, other, 1);
    return s.Return();
}

// mag_3(): the transformation: gone at 40, back at (480, 183) in her second form's look at
// 120, and at 130 the second form takes her place with her reward flag.
RValue* vtl_Script_mag_3(CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 40)) Vanish(self, other);
    if (boss::At(self, 120)) {
        SetSprite(self, other, sMagIdle2, kIdleSpeed);
        image_alpha(self) = 1;
        Sound(self, other, sndQuickWarp);
        PopIn(self, other);
        x(self) = kTransformX;
        y(self) = kTransformY;
    }
    if (boss::At(self, 130)) {
        b(self) = instance_create(self, other, x(self), y(self), oMagBoss2);
        item_drop(b(self)) = item_drop(self);
        instance_destroy(self, other);
    }
    return s.Return();
}

// mag2_1(): the lunge: the close attack at 5, a short dash at the player from 13 to 16; at
// 140 either strike pattern, one time in two each.
RValue* vtl_Script_mag2_1(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) {
        boss::FacePlayer(self, other);
        SetSprite(self, other, sMagAttack, kAnimSpeed);
        boss::Melee(self, other, oMagAttack);
    }
    if (boss::At(self, 13)) x_vel(self) = facing(self) * -kLungeSpeed;
    if (boss::At(self, 16)) x_vel(self) = 0;
    if (boss::At(self, 140)) {
        step(self) = 0;
        pattern(self) = ceil(random(2)) == 1 ? 2 : 3;
    }
    return s.Return();
}

// mag2_2(): gone at 5, then the teleport strike.
RValue* vtl_Script_mag2_2(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5)) VanishHarmless(self, other);
    TeleportStrike(self, other);
    return s.Return();
}

// mag2_3(): three charges, then at 60 a shake and two explosion spawners thrown straight up
// from either side of her before she vanishes; then the teleport strike.
RValue* vtl_Script_mag2_3(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 30) || boss::At(self, 35) || boss::At(self, 40))
        boss::ChargeWarning(self, other, x(self) - 8, y(self) - 8);
    if (boss::At(self, 60)) {
        Call(vtl_Script_shakeScreen, self, other, 20);
        Sound(self, other, sndRudodozAppear);
        b(self) = instance_create(self, other, x(self) - 24, y(self) - 16, oKExplosionBoss);
        vspeed(b(self)) = -4;
        c(self) = instance_create(self, other, x(self) + 8, y(self) - 16, oKExplosionBoss);
        vspeed(c(self)) = -4;
        VanishHarmless(self, other);
    }
    TeleportStrike(self, other);
    return s.Return();
}
