/*
 * Moves, snaps, wraps and bounces a single instance and measures distances and angles. Contact,
 * outside and bounce moves probe trial positions through IsFree, which picks between the two place
 * tests, and then change the instance through its setters. The distance routines work on bounding
 * boxes and give kMotionNoDistance when there is nothing to measure. No state is kept here between
 * calls: everything lives in the instance, and the room is read afresh each time.
 */
#include "Motion/Motion_Main.h"

#include "Code/Code_Target.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"
#include "Run/Run_Collision.h"
#include "Support/Support_Random.h"

#include <cmath>
#include <limits>

namespace {

// The divisor is pi as a 32-bit float holds it, slightly above pi, so an atan2 result of pi
// becomes about 179.999995. Motion_PointDirection rounds such near misses away.
constexpr double kDegreesPerRadian = 180.0 / 3.1415927410125732;
constexpr int32_t kContactSteps = 1000; // one-pixel steps of a contact move without a limit
constexpr int32_t kRandomTries = 100;
constexpr int32_t kBounceTries = 35; // trial directions to each side, 10 degrees apart

// A whole number as a 32-bit integer, saturating; NaN gives 0.
int32_t SaturateInt32(double v) {
    if (!(v == v)) return 0;
    // Both limits are tested before the cast, because converting a double outside the range of
    // int32_t is undefined behaviour.
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

bool IsFree(CInstance* instance, float x, float y, bool all) {
    return all ? Collision_PlaceEmpty(instance, x, y) : Collision_PlaceFree(instance, x, y);
}

// The number of one-pixel steps of a contact or outside move.
int32_t ContactSteps(float maxDistance) {
    // A limit of 2.5 rounds to 2 steps, and a positive one up to 0.5 rounds to 0: no step at all,
    // not the default 1000.
    return maxDistance <= 0 ? kContactSteps : SaturateInt32(Motion_RoundEven(maxDistance));
}

// The one-pixel step in a direction, as 32-bit floats.
void UnitStep(float direction, float* dx, float* dy) {
    const double a = Instance_DegToRad(direction);
    *dx = static_cast<float>(std::cos(a));
    *dy = static_cast<float>(-std::sin(a));
}

// The room's size; 0 x 0 without a room.
void RoomSize(float* w, float* h) {
    *w = Run_Room != nullptr ? static_cast<float>(Run_Room->width) : 0.0f;
    *h = Run_Room != nullptr ? static_cast<float>(Run_Room->height) : 0.0f;
}

// The position reached by `length` pixels in direction `degrees` from (x, y).
void Offset(float x, float y, double degrees, double length, float* ox, float* oy) {
    const double a = Instance_DegToRad(degrees);
    *ox = static_cast<float>(x + length * std::cos(a));
    *oy = static_cast<float>(y - length * std::sin(a));
}

// The advanced bounce: a fan of directions 10 degrees apart on both sides of the current
// one, from where the instance stands (sx, sy).
void BounceAdvanced(CInstance* instance, bool all, bool collided) {
    const float sx = instance->x, sy = instance->y, speed = instance->speed;
    // The fan is centred on a multiple of 10, halves going to the even one: direction 45 gives
    // 4.5, then 4, so base is 40. That direction itself is not tried.
    const double base = Motion_RoundEven(instance->direction / 10.0) * 10.0;
    double a1 = base;
    // Turns clockwise until the place `speed` pixels away is free. A blocked trial sets collided,
    // which the second loop reads, so this loop must run first.
    for (int32_t i = 0; i < kBounceTries; ++i) {
        a1 -= 10;
        float px, py;
        Offset(sx, sy, a1, speed, &px, &py);
        if (IsFree(instance, px, py, all)) break;
        collided = true;
    }
    double a2 = base;
    for (int32_t i = 0; i < kBounceTries; ++i) {
        a2 += 10;
        float px, py;
        Offset(sx, sy, a2, speed, &px, &py);
        if (IsFree(instance, px, py, all)) {
            // Here the first trial on each side was free and the instance did not stand in
            // anything, so the direction stays as it is.
            if (!collided) return;
            break;
        }
        collided = true;
    }
    // Mirrors the direction between the two free edges. Moving at 320 onto a floor, with a1 = 180
    // and a2 = 360, gives 360 + 180 + 180 - 320 = 400, the same heading as 40. When both loops run
    // out, base - 350 and base + 350 leave base + 180, a plain reversal.
    instance->SetDirection(static_cast<float>(a2 + a1 + 180 - base));
}

// The simple bounce: the motion components that lead into something change sign.
void BounceSimple(CInstance* instance, bool all) {
    const float x = instance->x, y = instance->y;
    const float h = instance->hspeed, v = instance->vspeed;
    const bool hFree = IsFree(instance, x + h, y, all);
    const bool vFree = IsFree(instance, x, y + v, all);
    const bool dFree = IsFree(instance, x + h, y + v, all);
    if (!hFree) {
        instance->SetHSpeed(-instance->hspeed);
        if (!vFree) instance->SetVSpeed(-instance->vspeed);
    } else if (!vFree) {
        instance->SetVSpeed(-instance->vspeed);
    } else if (!dFree) {
        // Each axis alone is free but the diagonal is not, as at the corner of something, so the
        // instance goes back the way it came.
        instance->SetHSpeed(-instance->hspeed);
        instance->SetVSpeed(-instance->vspeed);
    }
}

float Smaller(float a, float b) {
    return b < a ? b : a;
}

// Brings a far-out angle near [0, 360) first, so that stepping loops stay short.
float NearAngle(float a) {
    // fmod keeps the sign: -3700 becomes -100. For a huge float such as 1e10, adding or taking 360
    // rounds back to the same value, so the loops would not end.
    return std::fabs(a) > 3600.0f ? std::fmod(a, 360.0f) : a;
}

} // namespace

void Motion_Set(CInstance* instance, float direction, float speed) {
    if (instance == nullptr) return;
    instance->SetDirection(direction);
    instance->SetSpeed(speed);
}

void Motion_TowardsPoint(CInstance* instance, float px, float py, float speed) {
    if (instance == nullptr) return;
    // The offset to the point stands in as a speed just to set the direction; SetSpeed must come
    // last to replace its length.
    instance->SetHSpeed(px - instance->x);
    instance->SetVSpeed(py - instance->y);
    instance->SetSpeed(speed);
}

void Motion_Snap(CInstance* instance, float hsnap, float vsnap) {
    if (instance == nullptr) return;
    double x = instance->x, y = instance->y;
    // With hsnap 16, x = 24 gives 1.5, then 2, and lands on 32; x = 8 gives 0.5 and lands on 0.
    if (hsnap > 0) x = Motion_RoundEven(x / hsnap) * hsnap;
    if (vsnap > 0) y = Motion_RoundEven(y / vsnap) * vsnap;
    instance->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void Motion_Wrap(CInstance* instance, bool horizontal, bool vertical) {
    if (instance == nullptr) return;
    float roomW, roomH;
    RoomSize(&roomW, &roomH);
    const CSprite* sprite = Sprite_Data(instance->spriteIndex);
    const float w =
        sprite != nullptr ? static_cast<float>(sprite->width) * instance->imageXScale : 0;
    const float h =
        sprite != nullptr ? static_cast<float>(sprite->height) * instance->imageYScale : 0;
    if (horizontal) {
        // The speed tests keep the two wraps from undoing each other. In a room 640 wide with w =
        // 32, x = -5 moving left lands on 667, past the right edge, but the next test needs a
        // positive hspeed.
        if (instance->hspeed < 0 && instance->x < 0)
            instance->SetPosition(roomW + instance->x + w, instance->y);
        if (instance->hspeed > 0 && instance->x >= roomW)
            instance->SetPosition(instance->x - roomW - w, instance->y);
    }
    if (vertical) {
        if (instance->vspeed < 0 && instance->y < 0)
            instance->SetPosition(instance->x, roomH + instance->y + h);
        if (instance->vspeed > 0 && instance->y >= roomH)
            instance->SetPosition(instance->x, instance->y - roomH - h);
    }
}

void Motion_WrapMargin(CInstance* instance, bool horizontal, bool vertical, float margin) {
    if (instance == nullptr) return;
    float roomW, roomH;
    RoomSize(&roomW, &roomH);
    if (horizontal) {
        // The margins replace the speed test: with room width 640 and margin 10, x = -15 moves to
        // 645, short of the 650 that would trigger the opposite wrap.
        if (instance->x < -margin)
            instance->SetPosition(roomW + instance->x + 2 * margin, instance->y);
        if (instance->x > roomW + margin)
            instance->SetPosition(instance->x - roomW - 2 * margin, instance->y);
    }
    if (vertical) {
        if (instance->y < -margin)
            instance->SetPosition(instance->x, roomH + instance->y + 2 * margin);
        if (instance->y > roomH + margin)
            instance->SetPosition(instance->x, instance->y - roomH - 2 * margin);
    }
}

void Motion_Random(CInstance* instance, int32_t hsnap, int32_t vsnap) {
    if (instance == nullptr) return;
    float roomW, roomH;
    RoomSize(&roomW, &roomH);
    // x from c to a, y from d to b.
    double a = roomW, b = roomH, c = 0, d = 0;
    if (Sprite_Exists(instance->spriteIndex) || Sprite_Exists(instance->maskIndex)) {
        const InstanceBox& box = instance->GetBoundingBox();
        const double x = instance->x, y = instance->y;
        // These bounds are for the origin, not the box: with room width 640, x = 100 and a box
        // from 84 to 115, c is 16 and a is 625. They are taken before the loop, whose place tests
        // move the instance for a moment.
        a = Motion_RoundEven(roomW + x - box.right);
        b = Motion_RoundEven(roomH + y - box.bottom);
        c = Motion_RoundEven(x - box.left);
        d = Motion_RoundEven(y - box.top);
    }
    // Random_Int takes an empty range (0) as offset 0, so a room no larger than the box
    // divides by nothing.
    const int32_t xRange = SaturateInt32(a - c), yRange = SaturateInt32(b - d);
    for (int32_t i = 0; i < kRandomTries; ++i) {
        double px = c + Random_Int(xRange);
        double py = d + Random_Int(yRange);
        if (hsnap > 0) px = hsnap * std::floor(px / hsnap);
        if (vsnap > 0) py = vsnap * std::floor(py / vsnap);
        // Solid instances alone count as obstacles here. When every try fails, the instance keeps
        // its old position.
        if (Collision_PlaceFree(instance, static_cast<float>(px), static_cast<float>(py))) {
            instance->SetPosition(static_cast<float>(px), static_cast<float>(py));
            return;
        }
    }
}

void Motion_Contact(CInstance* instance, float direction, float maxDistance, bool all) {
    if (instance == nullptr) return;
    const int32_t n = ContactSteps(maxDistance);
    float dx, dy;
    UnitStep(direction, &dx, &dy);
    if (!IsFree(instance, instance->x, instance->y, all)) return;
    for (int32_t i = 1; i <= n; ++i) {
        const float nx = instance->x + dx, ny = instance->y + dy;
        // The next position is tested before it is taken, so the instance stops on the last free
        // one.
        if (!IsFree(instance, nx, ny, all)) return;
        instance->SetPosition(nx, ny);
    }
}

bool Motion_Outside(CInstance* instance, float direction, float maxDistance, bool all) {
    if (instance == nullptr) return false;
    const int32_t n = ContactSteps(maxDistance);
    float dx, dy;
    UnitStep(direction, &dx, &dy);
    bool free = IsFree(instance, instance->x, instance->y, all);
    // Steps first and tests afterwards, unlike the contact move. An instance still blocked after n
    // steps stays where they took it.
    for (int32_t i = 0; !free && i < n; ++i) {
        instance->SetPosition(instance->x + dx, instance->y + dy);
        free = IsFree(instance, instance->x, instance->y, all);
    }
    return free;
}

void Motion_Bounce(CInstance* instance, bool advanced, bool all) {
    if (instance == nullptr) return;
    bool collided = false;
    if (!IsFree(instance, instance->x, instance->y, all)) {
        // The trials below start from the instance's position, so it must go back first. The
        // advanced bounce then turns it even if every trial is free.
        instance->SetPosition(instance->xprevious, instance->yprevious);
        collided = true;
    }
    if (advanced)
        BounceAdvanced(instance, all, collided);
    else
        BounceSimple(instance, all);
}

double Motion_DistanceToPoint(CInstance* instance, double x, double y) {
    if (instance == nullptr) return kMotionNoDistance;
    const InstanceBox& box = instance->GetBoundingBox();
    // The gaps are signed and squaring drops the sign: for a box from 10 to 20 on both axes, the
    // point (23, 6) gives 3 and -4, so 5.
    const double dx = x < box.left ? x - box.left : x > box.right ? x - box.right : 0;
    const double dy = y < box.top ? y - box.top : y > box.bottom ? y - box.bottom : 0;
    return std::sqrt(dx * dx + dy * dy);
}

// The marked and deactivated tests look at a alone, so the arguments are not interchangeable: the
// candidate goes first, the measuring instance second.
float Instance_BBoxDistance(CInstance* a, CInstance* b) {
    if (a == nullptr || b == nullptr || a == b || a->marked || a->deactivated)
        return kMotionNoDistance;
    const InstanceBox& p = a->GetBoundingBox();
    const InstanceBox& q = b->GetBoundingBox();
    const double dx = p.right < q.left ? p.right - q.left : q.right < p.left ? p.left - q.right : 0;
    const double dy = p.bottom < q.top ? p.bottom - q.top : q.bottom < p.top ? p.top - q.bottom : 0;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float Motion_DistanceToObject(CInstance* self, CInstance* other, int32_t target) {
    float result = kMotionNoDistance;
    if (self == nullptr) return result;
    // This target and TARGET_ALL are negative, so they must be handled before negative values are
    // turned away below.
    if (target == TARGET_OTHER) return Instance_BBoxDistance(other, self);
    if (target == TARGET_ALL) {
        if (Run_Room == nullptr) return result;
        for (CInstance* q = Run_Room->active.first; q != nullptr; q = q->next)
            result = Smaller(result, Instance_BBoxDistance(q, self));
        return result;
    }
    if (target >= TARGET_OBJECT_LIMIT) {
        CInstance* q = Instance_Find(target);
        return q != nullptr ? Instance_BBoxDistance(q, self) : result;
    }
    if (target < 0) return result;
    const CObject* object = Object_Find(target);
    if (object == nullptr) return result;
    for (const ObjectInstanceNode* n = object->familyInstances.first; n != nullptr; n = n->next)
        result = Smaller(result, Instance_BBoxDistance(n->instance, self));
    return result;
}

float Motion_PointDirection(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    if (dx == 0) return dy > 0 ? 270.0f : dy < 0 ? 90.0f : 0.0f;
    const double a = std::atan2(dy, dx) * kDegreesPerRadian;
    // y grows downwards, so the sign turns: from the origin to (3, -3) a is -45 and d is 45; to
    // (3, 3) a is 45 and d is 315.
    double d = a <= 0 ? -a : 360 - a;
    // An angle within 0.0001 of a whole number is that number.
    const double whole = Motion_RoundEven(d);
    if (std::fabs(d - whole) < static_cast<double>(0.0001f)) d = whole;
    // Rounding can make d exactly 360, for a point a hair below straight right; fmod turns that
    // into 0.
    return static_cast<float>(std::fmod(d, 360.0));
}

float Math_AngleDifference(float a, float b) {
    a = NearAngle(a);
    b = NearAngle(b);
    // An a of 0 goes up to 360 here and comes back down in the next loop, so a still ends in [0,
    // 360).
    while (a <= 0)
        a += 360;
    while (a >= 360)
        a -= 360;
    while (b < 0)
        b += 360;
    while (b >= 360)
        b -= 360;
    // For 350 and 10, c is 340, the long way round, and the result is 20.
    const float c = std::fabs(b - a);
    return c > 180 ? 360 - c : c;
}

