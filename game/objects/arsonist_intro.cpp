// The Arsonist's entrance: a controller placed in his arena waits for the player to pass
// x 352, then plays a timed scene with the camera on the right half of the room: a first
// explosion, a big blast that throws the companion out, the Arsonist walking in as a figure,
// and at last the boss itself in the figure's place, with the companion set on him. Once he
// has been beaten the controller leaves as soon as it is made.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_index("image_index"), x_vel("x_vel");
const Var step("step"), seen("seen"), a("a"), b("b"), dir("dir"), spd("spd"), canAct("canAct"),
    target("target"), targetall("targetall");
const Var cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y");

constexpr int32_t kBeaten = 158; // the progress flag of his defeat
// The player's x past which the scene starts.
constexpr double kStartLine = 352;
// The camera's corner lies this far left of the controller.
constexpr double kFocusLeft = 32;
// The blast site at the room's right edge, and the height around which the blast spreads.
constexpr double kBlastX = 624, kBlastY = 176, kBlastSpread = 48;
constexpr int kBlasts = 30, kSmokes = 30, kSoil = 10;
// The blasts drift left, up to 16 degrees off, at this speed.
constexpr double kBlastDir = 180, kBlastDirSpread = 16, kBlastSpeed = 1.75;
// The companion is thrown out here; the figure walks in from here.
constexpr double kCompanionY = 160;
constexpr double kFigureX = 636, kFigureY = 208;
constexpr double kFigureWalk = -0.5;
// The scene's timeline, in counted steps.
constexpr double kBeginAt = 1, kFirstBangAt = 80, kBlastAt = 180, kFigureAt = 300, kStopAt = 380,
                 kHandOverAt = 460;

bool Beaten() {
    return event[kBeaten] == 1;
}

// A height around the blast's centre: two draws of the spread.
Value BlastHeight() {
    const Value up = random(kBlastSpread);
    const Value down = random(kBlastSpread);
    return kBlastY - up + down;
}

// The big blast: sound, shake and rumble, explosions drifting left, smoke and soil, and the
// companion thrown out of it. Each position's height is drawn before its x.
void Blast(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndBigExplosion);
    Call(vtl_Script_shakeScreen, self, other, 40);
    Call(vtl_Script_shakeController, self, other, 0.8, 0.8, 20);
    for (int n = 0; n < kBlasts; ++n) {
        const Value at_y = BlastHeight();
        const Value ahead = random(32);
        a(self) = instance_create(self, other, kBlastX + ahead, at_y, oFxB);
        const Value left = random(kBlastDirSpread);
        const Value right = random(kBlastDirSpread);
        dir(a(self)) = kBlastDir + left - right;
        spd(a(self)) = kBlastSpeed;
    }
    const struct {
        int32_t object;
        int count;
    } kDebris[] = {{oSmokeCloud, kSmokes}, {oFlyingSoilFx2, kSoil}};
    for (const auto& debris : kDebris)
        for (int n = 0; n < debris.count; ++n) {
            const Value at_y = BlastHeight();
            const Value ahead = random(4);
            instance_create(self, other, kBlastX + ahead, at_y, debris.object);
        }
    instance_create(self, other, kBlastX, kCompanionY, oRovaDecoy);
}

// The boss takes the figure's place and frame; the companion may act and goes for him.
void HandOver(CInstance* self, CInstance* other) {
    cutscene(global) = 0;
    cam_focus(global) = 0;
    const Value figure = b(self);
    instance_create(self, other, x(figure), y(figure), oArsonistBoss);
    image_index(oArsonistBoss) = image_index(figure);
    DestroyAll(self, other, figure);
    canAct(oRovaBuddy) = 1;
    target(oRovaBuddy) = oArsonistBoss;
    targetall(oRovaBuddy) = 0;
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_oArsonistIntroController_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Beaten()) instance_destroy(self, other);
    step(self) = 0;
    seen(self) = 0;
}

void vtl_Object_oArsonistIntroController_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (static_cast<bool>(instance_exists(self, other, oPlayer)) && x(oPlayer) > kStartLine)
        seen(self) = 1;
    if (seen(self) == 1) step(self) += 1;
    if (step(self) == kBeginAt) {
        Call(vtl_Script_fadeMusic, self, other);
        cutscene(global) = 1;
        cam_focus(global) = 1;
        focus_x(global) = x(self) - kFocusLeft;
        focus_y(global) = y(self);
    } else if (step(self) == kFirstBangAt) {
        x(self) = kBlastX; // its sounds are heard from the blast site
        Call(vtl_Script_playSound, self, other, sndExplosion);
        Call(vtl_Script_shakeScreen, self, other, 25);
    } else if (step(self) == kBlastAt) {
        Blast(self, other);
    } else if (step(self) == kFigureAt) {
        b(self) = instance_create(self, other, kFigureX, kFigureY, oArsonistIntroDecoy);
    } else if (step(self) == kStopAt) {
        for (With w(self, other, b(self)); w.Next();) {
            Call(vtl_Script_setSprite, self, other, sArsonistIdle, 0.2);
            x_vel(self) = 0;
        }
    } else if (step(self) == kHandOverAt) {
        HandOver(self, other);
    }
}

// The Arsonist's walking figure: an actor on the ground walking left until told to stop.
void vtl_Object_oArsonistIntroDecoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    Call(vtl_Script_setSprite, self, other, sArsonistWalk, 0.15);
    x_vel(self) = kFigureWalk;
}

void vtl_Object_oArsonistIntroDecoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}
