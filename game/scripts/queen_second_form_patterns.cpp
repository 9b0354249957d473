// The four patterns of the Queen's last form. None of them moves her, and no picker rolls
// them: each names its successor, so they run in the fixed round 3, 2, 4, 1 (1250 steps).
//
//   pattern  what                                              lasts  then
//   1        a charge, then four bullets aimed at the player   300    3
//   2        a charge, then one fast aimed bullet              300    4
//   3        two triangles that drift apart and burst          450    2
//   4        a charge below her, then four balls rolled out    200    1
//
// An aimed bullet flies straight at the point 16 pixels above the player's origin as it was
// when the bullet was made; without a player it is made all the same, but left unmoving.
#include "scripts/boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), pattern("pattern"), spd("spd"), xt("xt"), yt("yt"),
    angle("angle"), type("type"), hv("hv");

// The aim point's offset from the player's origin.
constexpr double kAimX = 0, kAimY = -16;

// The steps of a charge: the spawner of charge motes, then four warnings before the shot.
constexpr double kChargeSpawner = 2;
constexpr double kChargeWarnings[] = {120, 130, 140, 150};

// Pattern 4's balls, in the order they are made: offset from the Queen and horizontal speed.
// The slow pair starts 16 pixels lower than the fast one.
struct QueenBallStart {
    double dx, dy, hv;
};
constexpr QueenBallStart kQueenBalls[] = {{-8, 88, -2}, {8, 88, 2}, {-8, 72, -6}, {8, 72, 6}};

// Pattern 3's two triangles leave to the right (0 degrees) and to the left (180).
constexpr double kTriangleAngles[] = {0, 180};
constexpr double kTriangleSpeed = 2;

void PlayQueenSound(CInstance* self, CInstance* other, int32_t sound) {
    Call(vtl_Script_playSound, self, other, sound);
}

void ShakeQueenScreen(CInstance* self, CInstance* other, double strength) {
    Call(vtl_Script_shakeScreen, self, other, strength);
}

// At the pattern's last step: the clock restarts for the pattern named next.
void EndQueenPattern(CInstance* self, double last, double next) {
    if (!boss::At(self, last)) return;
    step(self) = 0;
    pattern(self) = next;
}

// The charge before patterns 1 and 2 fire, at her heart.
void QueenChargeUp(CInstance* self, CInstance* other) {
    if (boss::At(self, kChargeSpawner))
        instance_create(self, other, x(self) + 16, y(self) - 16, oQueenChargeBoss);
    for (double warning : kChargeWarnings)
        if (boss::At(self, warning)) boss::ChargeWarning(self, other, x(self) - 8, y(self) - 16);
}

// A bullet of `object` made at the Queen, flying at `speed` toward the player's aim point.
void AimedQueenBullet(CInstance* self, CInstance* other, int32_t object, double speed) {
    const Value bullet = instance_create(self, other, x(self), y(self), object);
    for (With w(self, other, bullet); w.Next();) {
        spd(self) = speed;
        xt(self) = kAimX;
        yt(self) = kAimY;
        if (!instance_exists(self, other, oPlayer)) continue;
        angle(self) =
            point_direction(x(self), y(self), x(oPlayer) + xt(self), y(oPlayer) + yt(self));
        move_towards_point(self, other, x(oPlayer) + xt(self), y(oPlayer) + yt(self), spd(self));
    }
}

} // namespace

// queen3_1(): four bullets, one every five steps from step 161.
RValue* vtl_Script_queen3_1(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueenChargeUp(self, other);
    if (boss::Between(self, 160, 180) && boss::Every(self, 5, 1)) {
        PlayQueenSound(self, other, sndRudodozAttack2);
        AimedQueenBullet(self, other, oQueenBullet, 5);
    }
    EndQueenPattern(self, 300, 3);
    return s.Return();
}

// queen3_2(): one fast bullet at step 160.
RValue* vtl_Script_queen3_2(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueenChargeUp(self, other);
    if (boss::At(self, 160)) {
        ShakeQueenScreen(self, other, 10);
        PlayQueenSound(self, other, sndQueenAttack);
        AimedQueenBullet(self, other, oQueenBullet2, 7);
    }
    EndQueenPattern(self, 300, 4);
    return s.Return();
}

// queen3_3(): two triangles in the mode that bursts, from just below her.
RValue* vtl_Script_queen3_3(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 60)) {
        ShakeQueenScreen(self, other, 25);
        PlayQueenSound(self, other, sndRudodozAttack2);
        for (double heading : kTriangleAngles) {
            const Value triangle =
                instance_create(self, other, x(self), y(self) + 16, oQueenAttack3);
            angle(triangle) = heading;
            for (With w(self, other, triangle); w.Next();) {
                spd(self) = kTriangleSpeed;
                motion_set(self, other, angle(self), kTriangleSpeed);
                type(self) = "explosion";
            }
        }
    }
    EndQueenPattern(self, 450, 2);
    return s.Return();
}

// queen3_4(): two warnings below her, then the four balls.
RValue* vtl_Script_queen3_4(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 5) || boss::At(self, 10))
        boss::ChargeWarning(self, other, x(self) - 8, y(self) + 80);
    if (boss::At(self, 45)) {
        PlayQueenSound(self, other, sndRudodozAppear);
        ShakeQueenScreen(self, other, 30);
        for (const QueenBallStart& ball : kQueenBalls) {
            const Value made = instance_create(self, other, x(self) + ball.dx, y(self) + ball.dy,
                                               oQueen3BallAttack);
            hv(made) = ball.hv;
        }
    }
    EndQueenPattern(self, 200, 1);
    return s.Return();
}
