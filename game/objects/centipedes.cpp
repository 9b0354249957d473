// The centipedes that crawl over the forest's background. The head is invisible and steers a
// walk; the body is a chain of segments, each kept `len` pixels behind the instance it
// follows (`next`: the head for the first, the segment before for the others), so the body
// bends along the path the head took and always faces the way it goes. The plain centipede
// walks and rests at random for ever; the red one lies still until the player comes within
// 60 pixels, then shakes the screen, dashes once and stays still for good. Neither collides
// nor hurts.
#include "rope_segment.h"
#include "vtl.h"

#include <cstdint>
#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), image_angle("image_angle"), image_index("image_index"),
    image_speed("image_speed"), image_alpha("image_alpha");
const Var isWalking("isWalking"), spd("spd"), targetAngle("targetAngle"), walkDist("walkDist"),
    pause("pause"), step("step"), alert("alert");
const Var next("next"), parent("parent"), len("len"), targetX("targetX"), targetY("targetY"),
    x2("x2"), y2("y2");

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2;       // degrees a walking step turns toward the goal
constexpr double kSpread = 100;   // the segments are made this far right of and below the head
constexpr double kNotice = 60;    // how near the player wakes a red centipede
constexpr double kDashShake = 30; // the red centipede's screen shake

// The body of each kind; fields: the segment object, the number of segments.
struct Body {
    int32_t limb;
    int32_t count;
};
constexpr Body kPlainBody{oCentipedeLimb, 10};
constexpr Body kRedBody{oRedCentipedeLimb, 4};

// The chain: every segment starts at one spot right of and below the head, following the
// last one made; neighbours start two frames apart.
void GrowBody(CInstance* self, CInstance* other, const Body& body) {
    Value last = id(self);
    for (int32_t i = 0; i < body.count; ++i) {
        const Value limb =
            instance_create(self, other, x(self) + kSpread, y(self) + kSpread, body.limb);
        next(limb) = last;
        image_index(limb) = (i % 2) * 2;
        parent(limb) = id(self);
        last = limb;
    }
}

// One walking step: forward along the heading (y grows with its sine, so 90 goes down the
// screen), one step less to walk, and the heading two degrees nearer the goal, without
// wrapping at 360.
void Crawl(CInstance* self) {
    const Value a = image_angle(self) * kPi / 180;
    x(self) += spd(self) * cos(a);
    y(self) += spd(self) * sin(a);
    walkDist(self) -= 1;
    if (image_angle(self) < targetAngle(self))
        image_angle(self) += kTurn;
    else if (image_angle(self) > targetAngle(self))
        image_angle(self) -= kTurn;
}

void LimbCreate(const char* entry, CInstance* self) {
    Event e(entry);
    image_alpha(self) = 0.4;
    image_speed(self) = 0.1;
    len(self) = 8;
    next(self) = 0;
    targetX(self) = x(self);
    x2(self) = x(self);
    targetY(self) = y(self);
    y2(self) = y(self);
}

// Onto the line from here to the instance followed, `len` short of it, facing it; the legs
// move only while the head walks.
void LimbStep(const char* entry, CInstance* self) {
    Event e(entry);
    rope_segment::Follow(self);
    image_speed(self) = isWalking(parent(self)) > 0.5 ? 0.2 : 0;
}

} // namespace

void vtl_Object_oCentipede_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    isWalking(self) = 1;
    spd(self) = 0.5;
    image_angle(self) = irandom(360);
    targetAngle(self) = irandom(360);
    walkDist(self) = irandom(120);
    pause(self) = irandom(220);
    GrowBody(self, other, kPlainBody);
}

// Walks and rests by turns; each phase ends when its counter comes down to exactly 0, and
// the next one of the other kind is 30 to 150 steps long.
void vtl_Object_oCentipede_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    if (isWalking(self) > 0.5) {
        Crawl(self);
        if (walkDist(self) == 0) {
            isWalking(self) = 0;
            walkDist(self) = irandom(120) + 30;
        }
    } else {
        pause(self) -= 1;
        if (pause(self) == 0) {
            isWalking(self) = 1;
            pause(self) = irandom(120) + 30;
            targetAngle(self) = irandom(360);
        }
    }
}

void vtl_Object_oRedCentipede_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    isWalking(self) = 0;
    spd(self) = 5;
    image_angle(self) = 90;
    targetAngle(self) = 0;
    walkDist(self) = 30;
    pause(self) = 60;
    step(self) = 0;
    alert(self) = 0;
    GrowBody(self, other, kRedBody);
}

// Once alerted it stays alert; the dash starts on the first step after, sweeping down and
// curving toward heading 30, and when it ends nothing starts it again.
void vtl_Object_oRedCentipede_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oPlayer) &&
        point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < kNotice)
        alert(self) = 1;
    if (alert(self) == 1) step(self) += 1;
    if (step(self) == 1) {
        isWalking(self) = 1;
        Call(vtl_Script_shakeScreen, self, other, kDashShake);
    }
    if (isWalking(self) > 0.5) {
        Crawl(self);
        if (walkDist(self) == 0) isWalking(self) = 0;
    } else {
        pause(self) -= 1;
    }
}

void vtl_Object_oCentipedeLimb_Create_0(CInstance* self, CInstance*) {
    LimbCreate(__func__, self);
}
void vtl_Object_oRedCentipedeLimb_Create_0(CInstance* self, CInstance*) {
    LimbCreate(__func__, self);
}

void vtl_Object_oCentipedeLimb_Step_0(CInstance* self, CInstance*) {
    LimbStep(__func__, self);
}
void vtl_Object_oRedCentipedeLimb_Step_0(CInstance* self, CInstance*) {
    LimbStep(__func__, self);
}
