// The crest gate opens: the player hops, four crests gather round the spot where she stands,
// circle outwards ever wider until they slow to a halt, burst into charge effects and fade,
// the screen shakes and every crest gate of the room goes with the scene.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), angle("angle"), angle2("angle2"), angle3("angle3"),
    angle4("angle4"), angle_modifier("angle_modifier"), radius("radius"), alpha1("alpha1"),
    px("px"), py("py"), cutscene("cutscene"), sys_debug("sys_debug");

// The four crests, each at its own angle (degrees, counter-clockwise, never wrapped).
const Var* const kCrestAngles[] = {&angle, &angle2, &angle3, &angle4};

constexpr double kGather = 60;     // the centre is fixed and the chime plays
constexpr double kSlowDown = 330;  // from the step after, the turn slows
constexpr double kBurst = 360;     // the crests burst; they stop circling just before
constexpr double kFadeOut = 380;   // from the step after, the crests fade
constexpr double kOpen = 480;      // the gate opens
constexpr double kGrowth = 0.1;    // pixels of radius per step while circling
constexpr double kBrake = 0.2;     // degrees less turn per step while slowing
constexpr double kFade = 0.1;      // alpha lost per step while fading
constexpr double kBurstOffset = 8; // the charge effects' origin lies this far up and left

// Where a crest at angle `a` stands: on the circle round the centre, y growing downwards.
double CrestX(CInstance* self, const Value& a) {
    return (px(self) + cos(degtorad(a)) * radius(self)).Real();
}
double CrestY(CInstance* self, const Value& a) {
    return (py(self) - sin(degtorad(a)) * radius(self)).Real();
}

} // namespace

void vtl_Object_oCrestCutscene_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    cutscene(global) = 1;
    if (instance_exists(self, other, oPlayer)) Call(vtl_Script_playerHop, self, other);
    radius(self) = 3;
    angle(self) = 0;
    angle2(self) = 90;
    angle3(self) = 180;
    angle4(self) = 270;
    angle_modifier(self) = 5;
    step(self) = 0;
    alpha1(self) = 1;
    // The centre until a player gives it at the gathering, so that a scene without a
    // player never reads it unset.
    px(self) = x(self);
    py(self) = y(self) - 16;
}

void vtl_Object_oCrestCutscene_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == kGather && instance_exists(self, other, oPlayer)) {
        for (With w(self, other, oPlayer); w.Next();)
            Call(vtl_Script_playSound, self, other, sndZovizCrest1);
        px(self) = x(oPlayer);
        py(self) = y(oPlayer) - 16;
    }
    if (step(self) > kGather && step(self) < kBurst) {
        for (const Var* crest : kCrestAngles)
            (*crest)(self) += angle_modifier(self);
        radius(self) += kGrowth;
    }
    if (step(self) > kSlowDown)
        angle_modifier(self) =
            Call(vtl_Script_approach, self, other, angle_modifier(self), 0, kBrake);
    if (step(self) == kBurst) {
        for (const Var* crest : kCrestAngles) {
            const Value a = (*crest)(self);
            const double at_x = CrestX(self, a) - kBurstOffset,
                         at_y = CrestY(self, a) - kBurstOffset;
            instance_create(self, other, at_x, at_y, chargefx1);
            instance_create(self, other, at_x, at_y, chargefxring);
        }
    }
    if (step(self) > kFadeOut) alpha1(self) -= kFade;
    if (step(self) == kOpen) {
        Call(vtl_Script_shakeScreen, self, other, 5);
        event[179] = 1;
        cutscene(global) = 0;
        Call(vtl_Script_playSound, self, other, sndZovizCrest3);
        DestroyAll(self, other, oFogGate2);
        instance_destroy(self, other);
    }
}

void vtl_Object_oCrestCutscene_Step_2(CInstance* self, CInstance*) {
    Event e(__func__);
    if (radius(self) < 0) radius(self) = 0;
    if (angle_modifier(self) < 0) angle_modifier(self) = 0;
}

void vtl_Object_oCrestCutscene_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (step(self) > kGather) {
        draw_set_alpha(self, other, alpha1(self));
        for (const Var* crest : kCrestAngles) {
            const Value a = (*crest)(self);
            draw_sprite(self, other, sCrests, 0, CrestX(self, a), CrestY(self, a));
        }
        draw_set_alpha(self, other, 1);
    }
    if (sys_debug(global) == 1) draw_text(self, other, x(self) + 80, y(self), step(self));
}
