// The twenty collectible bugs. A bug stands still and glows; touching it collects it for
// good: its own flag is set, the shared count in event[60] rises by one, the first bug brings
// the key item that shows the count, a small ivory burst plays and a pause message announces
// the catch with the running count. A bug collected before removes itself as its room starts.
// The first twelve swing their brightness up and down; the last eight keep the brightness
// rolled at creation and cannot be caught while the winter overlay exists.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), a("a"), type("type"), intro("intro"), alarm("alarm"),
    increase_rate("increase_rate"), image_alpha_max("image_alpha_max"),
    image_alpha_min("image_alpha_min"), increasing("increasing"), image_alpha("image_alpha"),
    mask_index("mask_index"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), object_index("object_index"),
    item_tribug("item_tribug");

constexpr int32_t kCount = 60;       // the progress flag that counts the bugs caught
constexpr double kCueDelay = 1;      // steps from creation to the secret cue
constexpr double kRateLeast = 0.004; // the glow's change per step: this plus random(kRateSpread)
constexpr double kRateSpread = 0.005;
constexpr double kAlphaMax = 0.9;
constexpr double kAlphaMin = 0.01;
constexpr double kBurstX = 8, kBurstY = 12; // the ivory burst at the lower middle of the picture
constexpr const char* kMessageKey = "sys_dia03";
constexpr double kWhite = 16777215;

// The members. Fields: the object and its progress flag (1: collected).
struct Bug {
    int32_t object, flag;
};
constexpr Bug kBugs[] = {
    {oTriangleBug1, 40},  {oTriangleBug2, 41},  {oTriangleBug3, 42},  {oTriangleBug4, 43},
    {oTriangleBug5, 44},  {oTriangleBug6, 45},  {oTriangleBug7, 46},  {oTriangleBug8, 47},
    {oTriangleBug9, 48},  {oTriangleBug10, 49}, {oTriangleBug11, 50}, {oTriangleBug12, 51},
    {oTriangleBug13, 52}, {oTriangleBug14, 53}, {oTriangleBug15, 54}, {oTriangleBug16, 55},
    {oTriangleBug17, 56}, {oTriangleBug18, 57}, {oTriangleBug19, 58}, {oTriangleBug20, 59},
};

Ref FlagOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const Bug& bug : kBugs)
        if (bug.object == object) return event[bug.flag];
    return event[kBugs[0].flag];
}

// Removed at once when caught before; the rest still runs on the removed instance.
void BugCreate(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    if (FlagOf(self) == 1) instance_destroy(self, other);
    alarm(self)[0] = kCueDelay;
    increase_rate(self) = random(kRateSpread) + kRateLeast;
    image_alpha_max(self) = kAlphaMax;
    image_alpha_min(self) = kAlphaMin;
    increasing(self) = floor(random(2));
    image_alpha(self) =
        image_alpha_min(self) + random(image_alpha_max(self) - image_alpha_min(self));
}

void BugCue(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    Call(vtl_Script_candorSound, self, other);
}

// The catch. The flag is not tested here: only the Create reads it.
void BugCaught(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    event[kCount] += 1;
    FlagOf(self) = 1;
    Call(vtl_Script_playSound, self, other, sndMunny);
    if (!Call(vtl_Script_inventoryHasItem, self, other, item_tribug(global).Get()))
        Call(vtl_Script_inventoryGive, self, other, item_tribug(global).Get());
    instance_create(self, other, x(self) + kBurstX, y(self) + kBurstY, oFxIvory);
    a(self) = instance_create(self, other, x(self), y(self), oGameFreezeMSG);
    type(a(self)) = kMessageKey;
    intro(a(self)) = 0;
    instance_destroy(self, other);
}

// The winter members' step: no collision box while the overlay exists, the sprite's otherwise.
void WinterStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    if (instance_exists(self, other, oWinterOverlayFX))
        mask_index(self) = sNothing;
    else
        mask_index(self) = sprite_index(self);
}

} // namespace

void vtl_Object_oTriangleBug1_Create_0(CInstance* self, CInstance* other) {
    BugCreate(__func__, self, other);
}
void vtl_Object_oTriangleBug1_Alarm_0(CInstance* self, CInstance* other) {
    BugCue(__func__, self, other);
}
// The glow, also the step of members 2 to 12: the alpha swings between its bounds at the
// bug's own rate.
void vtl_Object_oTriangleBug1_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    if (increasing(self) == 1) {
        image_alpha(self) += increase_rate(self).Get();
        if (image_alpha(self).Get() >= image_alpha_max(self).Get()) {
            image_alpha(self) = image_alpha_max(self);
            increasing(self) = 0;
        }
    } else {
        image_alpha(self) -= increase_rate(self).Get();
        if (image_alpha(self).Get() <= image_alpha_min(self).Get()) {
            image_alpha(self) = image_alpha_min(self);
            increasing(self) = 1;
        }
    }
}
void vtl_Object_oTriangleBug1_Collision_0(CInstance* self, CInstance* other) {
    BugCaught(__func__, self, other);
}
// Every member's draw: its first frame, added onto what lies behind.
void vtl_Object_oTriangleBug1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), image_angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}

#define GLOWING_BUG(name)                                                                          \
    void vtl_Object_##name##_Create_0(CInstance* self, CInstance* other) {                         \
        BugCreate(__func__, self, other);                                                          \
    }                                                                                              \
    void vtl_Object_##name##_Alarm_0(CInstance* self, CInstance* other) {                          \
        BugCue(__func__, self, other);                                                             \
    }                                                                                              \
    void vtl_Object_##name##_Collision_0(CInstance* self, CInstance* other) {                      \
        BugCaught(__func__, self, other);                                                          \
    }

#define WINTER_BUG(name)                                                                           \
    GLOWING_BUG(name)                                                                              \
    void vtl_Object_##name##_Step_0(CInstance* self, CInstance* other) {                           \
        WinterStep(__func__, self, other);                                                         \
    }

GLOWING_BUG(oTriangleBug2)
GLOWING_BUG(oTriangleBug3)
GLOWING_BUG(oTriangleBug4)
GLOWING_BUG(oTriangleBug5)
GLOWING_BUG(oTriangleBug6)
GLOWING_BUG(oTriangleBug7)
GLOWING_BUG(oTriangleBug8)
GLOWING_BUG(oTriangleBug9)
GLOWING_BUG(oTriangleBug10)
GLOWING_BUG(oTriangleBug11)
GLOWING_BUG(oTriangleBug12)
WINTER_BUG(oTriangleBug13)
WINTER_BUG(oTriangleBug14)
WINTER_BUG(oTriangleBug15)
WINTER_BUG(oTriangleBug16)
WINTER_BUG(oTriangleBug17)
WINTER_BUG(oTriangleBug18)
WINTER_BUG(oTriangleBug19)
WINTER_BUG(oTriangleBug20)
