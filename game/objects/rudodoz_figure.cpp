// The pieces that draw Rudodoz. Nine are bones: the six of her figure, which she poses from
// her keyframe tables, and the three of her attack figure (oLubeSkel2), which never draws
// them. Each bone places itself by its figure, keeps a depth relative to her so that the
// pieces overlap in a fixed order, and draws through the palette of the room's lighting. The
// head adds two eyes whose pupils follow the player and a lock of hair that swings like a
// pendulum hung 100 pixels above the head.
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), image_alpha("image_alpha"),
    type("type");
const Var my_shader("my_shader"), current_pal("current_pal"), imageangle("imageangle"),
    targetX("targetX"), targetY("targetY"), opened("opened"), radius("radius"), angle("angle"),
    angle_speed("angle_speed"), oldX("oldX"), oldY("oldY"), dx("dx"), dy("dy"), dangle("dangle");
const Var sys_debug("sys_debug");

constexpr double kPaletteShader = 3;
constexpr double kWhite = 16777215;

void Palette(CInstance* self) {
    my_shader(self) = kPaletteShader;
    current_pal(self) = 0;
}
void PaletteOn(CInstance* self, CInstance* other) {
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), rudodoz_palettes, current_pal(self),
         1);
}
void PaletteOff(CInstance* self, CInstance* other) {
    Call(vtl_Script_pal_swap_reset, self, other);
}

// ---- The bones ----

// One row per bone object: the object its depth follows (-1: its depth is its own) and the
// difference to that object's depth. Smaller depths draw in front: with her at 10 the arms
// (11) are behind the body (10), the chest (9) and the head (8), the forearm (7) in front.
struct Bone {
    int32_t depthOf;
    double depthOffset;
};
enum BoneKind {
    kArmL,
    kArmR,
    kBody,
    kHead,
    kChest,
    kLowerArm,
    kArmAttackL,
    kBodyAttack,
    kArmAttackR
};
constexpr Bone kBonePieces[] = {
    {oRudodoz, 1},      // oRudodozArmL
    {oRudodoz, 1},      // oRudodozArmR
    {oRudodoz, 0},      // oRudodozBody
    {oRudodoz, -2},     // oRudodozHead
    {oRudodoz, -1},     // oRudodozBoobs
    {oRudodozHead, -1}, // oRudodozLowerArm
    {-1, 0},            // oRudodozArmAttackL
    {-1, 0},            // oRudodozBodyAttack
    {-1, 0},            // oRudodozArmAttackR
};
constexpr double kHeadImageSpeed = 0.05;

void BoneCreate(const char* entry, CInstance* self, CInstance* other, BoneKind kind) {
    Event e(entry);
    Call(vtl_Script_initBone, self, other);
    Palette(self);
    if (kind != kHead) return;
    image_speed(self) = kHeadImageSpeed;
    instance_create(self, other, x(self), y(self), oRudodozEyeL);
    instance_create(self, other, x(self), y(self), oRudodozEyeR);
    instance_create(self, other, x(self), y(self), oRudodozHair);
}

void BoneStep(const char* entry, CInstance* self, CInstance* other, BoneKind kind) {
    Event e(entry);
    Call(vtl_Script_updateBone, self, other);
    FollowLighting(self, other);
    const Bone& bone = kBonePieces[kind];
    if (bone.depthOf >= 0 && instance_exists(self, other, bone.depthOf))
        depth(self) = depth(bone.depthOf) + bone.depthOffset;
}

void BoneDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    PaletteOn(self, other);
    Call(vtl_Script_drawBone, self, other);
    PaletteOff(self, other);
}

// ---- The eyes ----

// One row per eye: its pupil, the overlay that hides the pupil outside the eye, and its
// centre's offset from the head. The left eye's offset shrinks with the cosine of her angle
// (on both axes) and it turns with her; the right eye keeps its offset and its own angle.
struct Eye {
    int32_t pupil, overlay;
    double offsetX, offsetY;
    bool turns;
};
enum EyeKind { kLeftEye, kRightEye };
constexpr Eye kEyes[] = {
    {sRudodozEyeL2, sRudodozEyeLMask, -19, -80, true},
    {sRudodozEyeR2, sRudodozEyeRMask, 20, -80, false},
};
// The look: one step of the pupil per 100 pixels to the player, at most 2; 2 pixels a step.
constexpr double kLookPer = 100, kLookMost = 2, kPupilStep = 2, kPupilDrop = 1;

void EyeCreate(const char* entry, CInstance* self) {
    Event e(entry);
    targetX(self) = 0;
    targetY(self) = 0;
    opened(self) = 0;
    Palette(self);
}

void EyeStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    if (instance_exists(self, other, oPlayer)) {
        targetX(self) = x(oPlayer);
        targetY(self) = y(oPlayer);
    }
    if (instance_exists(self, other, oRudodoz)) depth(self) = depth(oRudodoz) - 3;
    FollowLighting(self, other);
}

void EyeDraw(const char* entry, CInstance* self, CInstance* other, EyeKind kind) {
    Event e(entry);
    if (!instance_exists(self, other, oRudodoz)) return;
    const Eye& eye = kEyes[kind];
    const Value hx = x(oRudodozHead), hy = y(oRudodozHead);
    const Value bossAngle = image_angle(oRudodoz);
    const Value shrink = eye.turns ? cos(degtorad(bossAngle)) : Value(1);
    const Value ex = hx + eye.offsetX * shrink, ey = hy + eye.offsetY * shrink;
    const Value look =
        min(point_distance(hx, hy, targetX(self), targetY(self)) / kLookPer, kLookMost);
    const Value way = -degtorad(point_direction(hx, hy, targetX(self), targetY(self)));
    const Value turned = eye.turns ? bossAngle : image_angle(self).Get();
    PaletteOn(self, other);
    if (opened(self) > 0.5) {
        const Value frame = image_index(self), xs = image_xscale(self), ys = image_yscale(self),
                    alpha = image_alpha(self);
        draw_sprite_ext(self, other, sprite_index(self), frame, ex, ey, xs, ys, turned, kWhite,
                        alpha);
        draw_sprite_ext(self, other, eye.pupil, frame, ex + look * kPupilStep * cos(way),
                        ey + kPupilDrop, xs, ys, turned, kWhite, alpha);
        draw_sprite_ext(self, other, eye.overlay, frame, ex, ey, xs, ys, turned, kWhite, alpha);
    }
    PaletteOff(self, other);
}

// ---- The hair ----

constexpr double kPi = 3.14159265358979;
constexpr double kHang = 100;        // the pivot's height above the head
constexpr double kPushScale = 10000; // the pivot's movement divided into a push
constexpr double kPushMost = 0.1;    // the largest push in one step
constexpr double kPull = 0.4;        // the pull back toward hanging straight
constexpr double kDamping = 0.95;
constexpr double kStretch = 0.01; // the scale lost per pixel the pivot falls
constexpr double kSettle = 0.1;   // the part of the way back to scale 1 in one step
constexpr double kScaleLeast = 0.85, kScaleMost = 1.15;

// The pivot, 100 pixels above the head along the head's angle.
Value PivotX(const Value& headX, const Value& turn) {
    return headX - kHang * sin(turn);
}
Value PivotY(const Value& headY, const Value& turn) {
    return headY - kHang * cos(turn);
}
Value HeadTurn() {
    return imageangle(oRudodozHead) * kPi / 180;
}

} // namespace

// One line per bone object: its events share the bodies above.
#define RUDODOZ_BONE(object, kind)                                                                 \
    void vtl_Object_##object##_Create_0(CInstance* self, CInstance* other) {                       \
        BoneCreate(__func__, self, other, kind);                                                   \
    }                                                                                              \
    void vtl_Object_##object##_Step_0(CInstance* self, CInstance* other) {                         \
        BoneStep(__func__, self, other, kind);                                                     \
    }                                                                                              \
    void vtl_Object_##object##_Draw_0(CInstance* self, CInstance* other) {                         \
        BoneDraw(__func__, self, other);                                                           \
    }

RUDODOZ_BONE(oRudodozArmL, kArmL)
RUDODOZ_BONE(oRudodozArmR, kArmR)
RUDODOZ_BONE(oRudodozBody, kBody)
RUDODOZ_BONE(oRudodozHead, kHead)
RUDODOZ_BONE(oRudodozBoobs, kChest)
RUDODOZ_BONE(oRudodozLowerArm, kLowerArm)
RUDODOZ_BONE(oRudodozArmAttackL, kArmAttackL)
RUDODOZ_BONE(oRudodozBodyAttack, kBodyAttack)
RUDODOZ_BONE(oRudodozArmAttackR, kArmAttackR)

#undef RUDODOZ_BONE

// The chest's jiggle on the space key, while debugging.
void vtl_Object_oRudodozBoobs_KeyPress_32(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sys_debug(global) == 1) Call(vtl_Script_rudodoz_jiggle, self, other);
}

void vtl_Object_oRudodozEyeL_Create_0(CInstance* self, CInstance*) {
    EyeCreate(__func__, self);
}
void vtl_Object_oRudodozEyeL_Step_0(CInstance* self, CInstance* other) {
    EyeStep(__func__, self, other);
}
void vtl_Object_oRudodozEyeL_Draw_0(CInstance* self, CInstance* other) {
    EyeDraw(__func__, self, other, kLeftEye);
}
void vtl_Object_oRudodozEyeR_Create_0(CInstance* self, CInstance*) {
    EyeCreate(__func__, self);
}
void vtl_Object_oRudodozEyeR_Step_0(CInstance* self, CInstance* other) {
    EyeStep(__func__, self, other);
}
void vtl_Object_oRudodozEyeR_Draw_0(CInstance* self, CInstance* other) {
    EyeDraw(__func__, self, other, kRightEye);
}

void vtl_Object_oRudodozHair_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    radius(self) = kHang;
    angle(self) = 0;
    angle_speed(self) = 0;
    oldX(self) = x(self);
    oldY(self) = y(self);
    dx(self) = 0;
    dy(self) = 0;
    dangle(self) = 0;
    Palette(self);
}

// The swing: the pivot's movement pushes the hair, gravity pulls it back, the air damps it;
// the pivot's rise stretches it and its fall squashes it, within 0.85 to 1.15.
void vtl_Object_oRudodozHair_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FollowLighting(self, other);
    oldX(self) = x(self);
    oldY(self) = y(self);
    if (instance_exists(self, other, oRudodozHead)) {
        const Value turn = HeadTurn();
        x(self) = PivotX(x(oRudodozHead), turn);
        y(self) = PivotY(y(oRudodozHead), turn);
    }
    dx(self) = x(self) - oldX(self);
    dy(self) = y(self) - oldY(self);
    dangle(self) = (dx(self) * cos(angle(self)) + dy(self) * sin(angle(self))) / kPushScale;
    angle_speed(self) += clamp(dangle(self), -kPushMost, kPushMost);
    if (angle(self) > 180) angle(self) -= 360;
    if (angle(self) < -180) angle(self) += 360;
    angle(self) += angle_speed(self);
    angle_speed(self) -= sin(angle(self)) / radius(self) * kPull;
    angle_speed(self) *= kDamping;
    image_yscale(self) -= dy(self) * kStretch;
    image_yscale(self) += (1 - image_yscale(self)) * kSettle;
    image_yscale(self) = clamp(image_yscale(self), kScaleLeast, kScaleMost);
    if (instance_exists(self, other, oRudodoz)) depth(self) = depth(oRudodoz) + 1;
}

void vtl_Object_oRudodozHair_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!instance_exists(self, other, oRudodozHead)) return;
    const Value turn = HeadTurn();
    PaletteOn(self, other);
    draw_sprite_ext(self, other, sprite_index(self), 0, PivotX(x(oRudodozHead), turn),
                    PivotY(y(oRudodozHead), turn), image_xscale(self), image_yscale(self),
                    -angle(self) * 180 / kPi, image_blend(self), image_alpha(self));
    PaletteOff(self, other);
}
