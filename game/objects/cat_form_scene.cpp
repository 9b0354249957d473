// The heroine gains her cat form: the garden fades in from black on a sleeping cat while
// motes of light rise round it, Bakman walks off to the right, the cat wakes, and when it
// has woken the player takes its place in cat form. Played once; afterwards neither the
// controller nor Bakman stays in the room.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), cat("cat"), sprite_index("sprite_index"),
    image_speed("image_speed"), image_index("image_index"), image_angle("image_angle"),
    image_blend("image_blend"), hspeed("hspeed"), facing("facing"), my_shader("my_shader"),
    current_pal("current_pal"), hud_visibility("hud_visibility"), cutscene("cutscene");

constexpr double kMoteEvery = 5;
constexpr double kBakmanLeaves = 240;
constexpr double kWakeUp = 480; // also the last step before which motes rise
constexpr double kMoteSpread = 8;
// Where the cat sleeps, and where a sparkle lies when its item is still to be found.
constexpr double kCatX = 109, kCatY = 207;
constexpr double kSparkleX = 32, kSparkleY = 188;
constexpr double kBakmanWalk = 0.25, kBakmanAnimation = 0.15;
constexpr double kPaletteShader = 3;

// Step 1: the room starts black, and the player becomes a sleeping cat.
void FallAsleep(CInstance* self, CInstance* other) {
    instance_create(self, other, x(self), y(self), oSlowFadeoutFx);
    event[118] = 1;
    for (With w(self, other, oPlayer); w.Next();) {
        cat(self) = 1;
        sprite_index(self) = sCatIdle;
        x(self) = kCatX;
        y(self) = kCatY;
    }
    Call(vtl_Script_setObjectVisible, self, other, oPlayer, 0);
    Call(vtl_Script_instanceCreatePlayerPosition, self, other, oPlayerDecoy);
    for (With w(self, other, oPlayerDecoy); w.Next();)
        sprite_index(self) = sCatNpcSleep;
    if (event[89] == 1) instance_create(self, other, kSparkleX, kSparkleY, ct_sparkle13);
}

// The cat has woken: the player, in cat form, takes over from the decoy.
void WakeIntoPlayer(CInstance* self, CInstance* other) {
    DestroyAll(self, other, oPlayerDecoy);
    for (With w(self, other, oMain); w.Next();)
        hud_visibility(self) = 1;
    Call(vtl_Script_setObjectVisible, self, other, oPlayer, 1);
    event[117] = 1;
    cutscene(global) = 0;
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_oCatCutsceneController_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = 0;
    if (event[117] == 1) instance_destroy(self, other);
}

void vtl_Object_oCatCutsceneController_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    cutscene(global) = 1;
    if (mod(step(self), kMoteEvery) == 1 && step(self) < kWakeUp) {
        const Value spreadRight = random(kMoteSpread);
        const Value spreadLeft = random(kMoteSpread);
        instance_create(self, other, x(oPlayer) + spreadRight - spreadLeft, y(oPlayer),
                        RudodozFxCatCutscene);
    }
    if (step(self) == 1) FallAsleep(self, other);
    if (step(self) == kBakmanLeaves && instance_exists(self, other, oCatCutsceneBakman)) {
        for (With w(self, other, oCatCutsceneBakman); w.Next();) {
            hspeed(self) = kBakmanWalk;
            facing(self) = 1;
            Call(vtl_Script_setSprite, self, other, sBakmanWalk, kBakmanAnimation);
        }
    }
    if (step(self) == kWakeUp) {
        for (With w(self, other, oPlayerDecoy); w.Next();)
            sprite_index(self) = sCatWakingUp;
    }
    // Only a decoy still there can have woken (a missing one is never read).
    if (step(self) > kWakeUp && instance_exists(self, other, oPlayerDecoy) &&
        sprite_index(oPlayerDecoy) == sCatIdle)
        WakeIntoPlayer(self, other);
}

void vtl_Object_oCatCutsceneBakman_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    // The rest still runs on the doomed instance.
    if (event[117] == 1) instance_destroy(self, other);
    facing(self) = -1;
    my_shader(self) = kPaletteShader;
    current_pal(self) = 0;
    image_speed(self) = 0.5;
    sprite_index(self) = sBakmanIdle;
}

void vtl_Object_oCatCutsceneBakman_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oLightingController)) current_pal(self) = 1;
}

void vtl_Object_oCatCutsceneBakman_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), bakman_palettes, current_pal(self),
         1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    facing(self), 1, image_angle(self), image_blend(self), 1);
    Call(vtl_Script_pal_swap_reset, self, other);
}
