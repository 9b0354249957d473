// The fish schools seen through the pond and the underwater backgrounds, and the pond's
// school spawner. A school is one fish picture drawn as a chevron: column 0 is the leading
// fish, column i trails 12 pixels further behind with fish at heights -8i and 8i (the arms)
// and at -8j and 8j for j up to i - 2 (the inside of the V); a height of 0 is drawn twice. It
// swims slowly sideways and is gone after 2000 steps, or on leaving the garden's pond. Its
// creator may change its depth, `bmadd` (1: drawn added) and `image_alpha` right after
// making it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), depth("depth"), alarm("alarm"), room("room"),
    sprite_index("sprite_index"), image_alpha("image_alpha"), hspeed("hspeed"), bmadd("bmadd"),
    type("type"), number("number"), walkspd("walkspd"), facing("facing");

constexpr double kWhite = 16777215;
constexpr int32_t kNormal = 0, kAdd = 1;

constexpr double kFishFrames = 5;       // type: ceil(random(5)), frame 5 shows frame 0
constexpr double kMostExtraColumns = 3; // number: ceil(random(3)) + 1, 2 to 4
constexpr double kSpeedSpread = 0.3, kLeastSpeed = 0.5;
constexpr double kLifetime = 2000;
constexpr double kPondEdge = 160;          // in the garden the pond ends left of this
constexpr double kTrail = 12, kRowGap = 8; // column and row spacing of the chevron

constexpr double kSchoolEvery = 500; // the spawner's schools: steps 1, 501, 1001, ...
constexpr double kSpawnRise = 8;     // a school starts up to 8 pixels above the spawner
constexpr double kPondDepth = 1;

void Fish(CInstance* self, CInstance* other, const Value& atX, const Value& atY) {
    draw_sprite_ext(self, other, sprite_index(self), type(self), atX, atY, facing(self), 1, 0,
                    kWhite, image_alpha(self));
}

} // namespace

void vtl_Object_oFishschoolPond_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    bmadd(self) = 0;
    sprite_index(self) = sFishschool;
    type(self) = ceil(random(kFishFrames));
    number(self) = ceil(random(kMostExtraColumns)) + 1;
    walkspd(self) = random(kSpeedSpread) + kLeastSpeed;
    facing(self) = ceil(random(2)) == 1 ? 1 : -1;
    hspeed(self) = facing(self) * walkspd(self);
    alarm(self)[0] = kLifetime;
}

void vtl_Object_oFishschoolPond_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oFishschoolPond_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (x(self) < kPondEdge && room(self) == rmGarden07) instance_destroy(self, other);
}

void vtl_Object_oFishschoolPond_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (bmadd(self) == 1) draw_set_blend_mode(self, other, kAdd);
    const int32_t columns = number(self).Int();
    for (int32_t i = 0; i < columns; ++i) {
        const Value column = x(self) - kTrail * i * facing(self);
        Fish(self, other, column, y(self) - kRowGap * i);
        Fish(self, other, column, y(self) + kRowGap * i);
        for (int32_t j = 0; j <= i - 2; ++j) {
            Fish(self, other, column, y(self) - kRowGap * j);
            Fish(self, other, column, y(self) + kRowGap * j);
        }
    }
    draw_set_blend_mode(self, other, kNormal);
}

void vtl_Object_oFishchoolPondBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

// A school into the pond every 500 steps, the first on the first step.
void vtl_Object_oFishchoolPondBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), kSchoolEvery) == 1) {
        const Value school =
            instance_create(self, other, x(self), y(self) - random(kSpawnRise), oFishschoolPond);
        depth(school) = kPondDepth;
        bmadd(school) = 0;
    }
}
