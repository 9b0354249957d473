// Rudodoz's fight patterns, for both of her fights (`encounter` "first" or "second"), and her
// picker. 0 is her entrance, 1 a volley of meteor spawners, 2 a dive with sideways orbs (an
// orb ending its flight starts 5, her rise), 3 a slide, 4 a laugh and 6 rising sine waves.
// The second fight sends more meteors and waves, faster orbs, and goes from the entrance
// straight to the picker. Positions marked "view" are offsets from the top-left corner of
// view 0.
#include "boss_patterns.h"
#include "vtl.h"

#include <initializer_list>
#include <span>

using namespace vtl;

namespace {

const Var x("x"), y("y"), xstart("xstart"), step("step"), pattern("pattern"), hp("hp"),
    maxhp("maxhp"), hp2("hp2"), encounter("encounter"), introDuration("introDuration"),
    opened("opened"), tx("tx"), ty("ty"), target_angle("target_angle"), x_vel("x_vel"),
    x_vel_ref("x_vel_ref"), x_vel_ref2("x_vel_ref2"), xtarget("xtarget"), xtarget2("xtarget2"),
    xtarget3("xtarget3"), multiplier("multiplier"), x2("x2"), x3("x3"), view_xview("view_xview"),
    view_yview("view_yview");

bool Fight(CInstance* self, const char* which) {
    const Value e = encounter(self);
    return e.IsString() && e == Value(which);
}
bool First(CInstance* self) {
    return Fight(self, "first");
}
bool Second(CInstance* self) {
    return Fight(self, "second");
}

Value ViewX(CInstance* self) {
    return view_xview(self)[0];
}
Value ViewY(CInstance* self) {
    return view_yview(self)[0];
}

// The larger jiggle of every chest.
void Jiggle(CInstance* self, CInstance* other) {
    for (With w(self, other, oRudodozBoobs); w.Next();)
        Call(vtl_Script_rudodoz_jiggle2, self, other);
}

// The picker: 1, 2 and 6 twice in seven each, 4 once.
const boss::PickRow kPicks[] = {{1, 1}, {2, 2}, {3, 6}, {4, 4}, {5, 2}, {6, 6}, {7, 1}};

void PickNext(CInstance* self) {
    boss::Pick(self, 7, kPicks);
}

// ---- 0: the entrance ----

constexpr double kFirstHealth = 130, kSecondHealth = 150;
// The eyes shut for the first 10 of every 200 steps.
constexpr double kBlinkSteps = 10, kBlinkCycle = 20;
constexpr double kLeadIn = -50;

// ---- 1: meteors ----

// One meteor spawner: the step it comes on, its place (view) and the angle it fires along
// (degrees, 270 straight down). The first four come in both fights, the rest in the second.
struct Meteor {
    double step, tx, ty, angle;
};
constexpr Meteor kMeteors[] = {
    {5, 48, 100, 260},   {10, 128, 68, 270}, {15, 192, 68, 270}, {20, 272, 100, 280},
    {65, 80, 100, 270},  {70, 160, 68, 270}, {75, 224, 68, 270}, {124, 240, 100, 270},
    {135, 160, 68, 270}, {146, 96, 68, 270},
};
constexpr size_t kFirstMeteors = 4;
constexpr double kMeteorsEnd = 300;

void Meteors(CInstance* self, CInstance* other, std::span<const Meteor> meteors) {
    for (const Meteor& m : meteors) {
        if (!boss::At(self, m.step)) continue;
        tx(self) = m.tx;
        ty(self) = m.ty;
        const Value spawner = instance_create(self, other, ViewX(self) + tx(self),
                                              ViewY(self) + ty(self), RudodozMeteorBoss);
        target_angle(spawner) = m.angle;
    }
    if (boss::At(self, kMeteorsEnd)) {
        PickNext(self);
        step(self) = 0;
    }
}

// ---- 2: dive and orbs ----

constexpr double kDiveAt = 5, kOrbsAt = 100, kSecondRightOrbsAt = 120;
constexpr double kOrbSpeed = 0.75, kFastOrbSpeed = 0.85;
// The left group enters from the left of the view, the right group from the right; each is
// four orbs 48 pixels apart, the nearest first.
constexpr double kLeftFirstX = -64, kLeftY = 32, kRightFirstX = 384, kRightY = 48, kOrbGap = 48;
constexpr int32_t kGroupOrbs = 4;

void Orbs(CInstance* self, CInstance* other, double firstX, double gap, double atY,
          const Value& speed) {
    for (int32_t n = 0; n < kGroupOrbs; ++n) {
        const Value orb = instance_create(self, other, ViewX(self) + firstX + gap * n,
                                          ViewY(self) + atY, RudodozSidewaysOrb);
        x_vel(orb) = speed;
    }
}
void LeftOrbs(CInstance* self, CInstance* other, const Value& speed) {
    Orbs(self, other, kLeftFirstX, -kOrbGap, kLeftY, speed);
}
void RightOrbs(CInstance* self, CInstance* other, const Value& speed) {
    Orbs(self, other, kRightFirstX, kOrbGap, kRightY, -speed);
}

// ---- 3 and 5: the three home places ----

// ceil(random(3)): 1 her start x, 2 and 3 the places 64 pixels right and left of it; 0
// (random giving exactly 0) none.
Value HomeX(CInstance* self, const Value& n) {
    if (n == 1) return xstart(self);
    if (n == 2) return x2(self);
    if (n == 3) return x3(self);
    return Value();
}

constexpr double kSlideAt = 5, kSlideEnd = 200;
constexpr double kPlaceAt = 190, kRiseAt = 200, kRisenAt = 220, kRiseJiggleAt = 240, kRiseEnd = 270;

// ---- 4: the laugh ----

constexpr double kLaughAt = 1, kLaughSoundAt = 2, kLaughEndsAt = 170, kLaughJiggleAt = 175,
                 kLaughEnd = 200;

// ---- 6: sine waves ----

// One volley: the variable it aims with and its steps after the pattern's start.
struct Volley {
    const Var& target;
    double offset;
};
const Volley kVolleys[] = {{xtarget, 0}, {xtarget2, 60}, {xtarget3, 120}};
constexpr double kFirstFloor = 672, kSecondFloor = 192;
constexpr double kFirstAim = 20, kSecondAim = 30, kFirstWave = 80, kSecondWave = 88;
constexpr double kFirstWavesEnd = 300, kSecondWavesEnd = 450;

// The marks of an aim, in the order each fight makes them.
constexpr int32_t kFirstMarks[] = {enemy_dead_fx, purplechargefxring, chargefx1, chargefxring};
constexpr int32_t kSecondMarks[] = {chargefx1, chargefxring, enemy_dead_fx, purplechargefxring};

void Wave(CInstance* self, CInstance* other, const Value& at_x, double floor, double way) {
    Call(vtl_Script_playSound, self, other, sndRudodozAttack2);
    Call(vtl_Script_shakeScreen, self, other, 25);
    const Value wave = instance_create(self, other, at_x, floor, RudodozSinAttack);
    multiplier(wave) = way;
}

// A volley aims twice at the player's x (0 without a player), the second aim being the one
// that counts, trails a mote on the spot between the aims, and sends two mirrored waves.
void RunVolley(CInstance* self, CInstance* other, const Volley& v, double floor,
               std::span<const int32_t> marks) {
    const Ref target = v.target(self);
    if (boss::At(self, kFirstAim + v.offset) || boss::At(self, kSecondAim + v.offset)) {
        target = 0;
        if (instance_exists(self, other, oPlayer)) target = x(oPlayer);
        for (int32_t mark : marks)
            instance_create(self, other, target, floor, mark);
    }
    if (boss::Between(self, kFirstAim + v.offset, kSecondAim + v.offset))
        instance_create(self, other, target, floor, RudodozMeteorFx);
    if (boss::At(self, kFirstWave + v.offset)) Wave(self, other, target, floor, 1);
    if (boss::At(self, kSecondWave + v.offset)) Wave(self, other, target, floor, -1);
}

void Waves(CInstance* self, CInstance* other, std::span<const Volley> volleys, double floor,
           std::span<const int32_t> marks, double end) {
    for (const Volley& v : volleys)
        RunVolley(self, other, v, floor, marks);
    if (boss::At(self, end)) {
        PickNext(self);
        step(self) = 0;
    }
}

} // namespace

RValue* vtl_Script_rudodoz_rng(CInstance* self, CInstance*, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    PickNext(self);
    return s.Return();
}

// The entrance: the fight's health at step 10 (undoing any damage before it), the chest's
// jiggle, the eyes open and blinking after the rise, and the fight from step 100 after a
// pause of 50 steps.
RValue* vtl_Script_rudodoz1_0(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 10)) {
        const bool first = First(self), second = Second(self);
        if (first) maxhp(self) = kFirstHealth;
        if (second) maxhp(self) = kSecondHealth;
        if (first || second) {
            hp(self) = maxhp(self);
            hp2(self) = maxhp(self);
        }
        Call(vtl_Script_shakeScreen, self, other, 30);
        Call(vtl_Script_shakeController, self, other, 0.65, 0.65, 20);
        Call(vtl_Script_playSound, self, other, sndRudodozAppear);
    }
    if (boss::At(self, 40)) Jiggle(self, other);
    if (step(self) > introDuration(self)) {
        const double open = mod(floor(step(self) / kBlinkSteps), kBlinkCycle) == 0 ? 0 : 1;
        for (int32_t eye : {oRudodozEyeL, oRudodozEyeR})
            for (With w(self, other, eye); w.Next();)
                opened(self) = open;
    }
    if (boss::At(self, 100)) {
        step(self) = kLeadIn;
        if (Second(self))
            PickNext(self);
        else
            pattern(self) = 1;
    }
    return s.Return();
}

RValue* vtl_Script_rudodoz1_1(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    Meteors(self, other, std::span<const Meteor>(kMeteors).first(kFirstMeteors));
    return s.Return();
}

RValue* vtl_Script_rudodoz2_1(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    Meteors(self, other, kMeteors);
    return s.Return();
}

// The dive, then the orbs; the pattern waits for an orb to end its flight.
RValue* vtl_Script_rudodoz1_2(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, kDiveAt)) {
        Call(vtl_Script_playSound, self, other, sndRudodozDive);
        Call(vtl_Script_rudodoz_dive, self, other);
    }
    if (boss::At(self, kOrbsAt)) {
        x_vel_ref(self) = kOrbSpeed;
        x_vel_ref2(self) = kFastOrbSpeed;
        if (First(self)) {
            LeftOrbs(self, other, x_vel_ref(self));
            RightOrbs(self, other, x_vel_ref(self));
        }
        if (Second(self)) LeftOrbs(self, other, x_vel_ref2(self));
    }
    if (boss::At(self, kSecondRightOrbsAt) && Second(self))
        RightOrbs(self, other, x_vel_ref2(self));
    return s.Return();
}

// The slide to one of her three places (staying at her height).
RValue* vtl_Script_rudodoz1_3(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, kSlideAt)) {
        const Value n = ceil(random(3));
        const Value to = HomeX(self, n);
        if (!to.IsUndefined()) Call(vtl_Script_rudodoz_move, self, other, to, y(self));
    }
    if (boss::At(self, kSlideEnd)) {
        step(self) = 0;
        pattern(self) = 1;
    }
    return s.Return();
}

RValue* vtl_Script_rudodoz1_4(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, kLaughAt))
        Call(vtl_Script_setSkeletalAnimation, self, other, aRudodozToLaugh);
    if (boss::At(self, kLaughSoundAt)) Call(vtl_Script_playSound, self, other, sndRudodozLaugh2);
    if (boss::At(self, kLaughEndsAt))
        Call(vtl_Script_setSkeletalAnimation, self, other, aRudodozFromLaugh);
    if (boss::At(self, kLaughJiggleAt)) Jiggle(self, other);
    if (boss::At(self, kLaughEnd)) {
        pattern(self) = 1;
        step(self) = 0;
    }
    return s.Return();
}

// The rise after a dive: still below, she moves to one of her three places, then rises there.
RValue* vtl_Script_rudodoz1_5(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, kPlaceAt)) {
        const Value n = ceil(random(3));
        const Value to = HomeX(self, n);
        if (!to.IsUndefined()) x(self) = to;
    }
    if (boss::At(self, kRiseAt)) Call(vtl_Script_rudodoz_rise, self, other);
    if (boss::At(self, kRisenAt)) {
        Call(vtl_Script_shakeScreen, self, other, 30);
        Call(vtl_Script_playSound, self, other, sndRudodozAppear);
    }
    if (boss::At(self, kRiseJiggleAt)) Jiggle(self, other);
    if (boss::At(self, kRiseEnd)) {
        step(self) = 0;
        pattern(self) = 1;
    }
    return s.Return();
}

RValue* vtl_Script_rudodoz1_6(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    Waves(self, other, std::span<const Volley>(kVolleys).first(1), kFirstFloor, kFirstMarks,
          kFirstWavesEnd);
    return s.Return();
}

RValue* vtl_Script_rudodoz2_6(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    Waves(self, other, kVolleys, kSecondFloor, kSecondMarks, kSecondWavesEnd);
    return s.Return();
}
