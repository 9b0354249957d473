// What starts and ends Rudodoz's two fights. In the city the first trigger waits below the
// Deva arena until the player has spent 100 steps beneath it, then raises the boss with the
// Deva fight's reward flag; once the encounter is over it only lays the floor. In the garden
// the second trigger closes the arena with two fog gates the moment the player passes it and
// raises the boss 98 steps later. The final cutscene follows the second fight: explosions
// around the boss, the player's double thrown back and lying beaten, the screen fading to
// black and the garden room beyond. Also here: the energy-wave spawner (pairs of pillars
// spreading outward) and the rising glow of the cat cutscene.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), sprite_index("sprite_index"), image_index("image_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale");
const Var step("step"), item_drop("item_drop"), floor_solid("floor_solid"), encounter("encounter"),
    fog_gate_left("fog_gate_left"), fog_gate_right("fog_gate_right"), death_step("death_step"),
    xrandom("xrandom"), yrandom("yrandom"), step_ref("step_ref"), target_x("target_x"),
    x_vel("x_vel"), y_vel("y_vel"), hud_visibility("hud_visibility");
const Var cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"),
    sys_debug("sys_debug"), bgmBoss3("bgmBoss3");

constexpr double kWhite = 16777215;

bool Exists(CInstance* self, CInstance* other, int32_t object) {
    return static_cast<bool>(instance_exists(self, other, object));
}

// ---- The first trigger ------------------------------------------------------------------

constexpr int32_t kCityDone = 76; // the Deva and first Rudodoz encounter is under way or over
constexpr double kFloorY = 672, kFloorCells = 20;
constexpr double kRiseAfter = 100; // steps the player spends below the trigger
constexpr double kFirstX = 160, kFirstY = 640;

// ---- The second trigger -----------------------------------------------------------------

constexpr int32_t kGardenStarted = 86; // the second fight has been started
constexpr double kCloseAt = 2, kSecondAt = 100;
constexpr double kFadeMs = 2000;
constexpr double kArenaLeft = 320; // the view's x over the arena
constexpr double kGateY = 0, kGateXScale = 2, kGateYScale = 10;
constexpr double kLeftGateX = 304, kRightGateX = 624;
constexpr double kSecondY = 160;

// ---- The final cutscene -----------------------------------------------------------------

constexpr double kDeathStep = 220;
constexpr double kExplodeUntil = 12; // explosions while 1 < step < death_step + 12
constexpr double kBlastEvery = 5;    // a rumble and a blast sound when step mod 5 is 1
constexpr double kBigShakeBefore = 60;
constexpr double kThrownAt = 2, kLyingAt = 12, kFadeAt = 192, kLeaveAt = 640;
constexpr double kDecoyDepth = -101, kFadeDepth = -102;

void Explosions(CInstance* self, CInstance* other) {
    // The boss stays for the whole sequence; should it be gone, the blasts centre on the
    // controller, where the boss was.
    Value cx = x(self), cy = y(self);
    if (Exists(self, other, oRudodoz)) {
        cx = x(oRudodoz);
        cy = y(oRudodoz);
    }
    Call(vtl_Script_shakeScreen, self, other, 10);
    const Value at_x = cx + xrandom(self), at_y = cy + yrandom(self);
    instance_create(self, other, at_x, at_y, oFxDarkExplosion);
    instance_create(self, other, at_x, at_y, oFxDarkExplosion);
    instance_create(self, other, at_x, at_y, DevaIntroFx2);
}

// The double is thrown back, hurt.
void Thrown(CInstance* self, CInstance* other) {
    for (With w(self, other, oPlayerDecoy); w.Next();) {
        x_vel(self) = 2.5;
        y_vel(self) = -2;
        Call(vtl_Script_setSprite, self, other, sDudoHurt, 0);
        Call(vtl_Script_shakeScreen, self, other, 25);
        Call(vtl_Script_playSound, self, other, sndDudoDeath);
    }
}

// The double lies beaten in front of everything, under the game-over overlay.
void Lying(CInstance* self, CInstance* other) {
    for (With w(self, other, oPlayerDecoy); w.Next();) {
        x_vel(self) = 0;
        y_vel(self) = 0;
        Call(vtl_Script_setSpriteExt, self, other, sDudoDeath, 0.2, 0, 0);
        depth(self) = kDecoyDepth;
        instance_create(self, other, x(self), y(self), FxGameOver);
    }
}

// ---- The energy wave --------------------------------------------------------------------

// The pillar pairs: the step after the first pair's, and the distance of the pair from the
// spawner. The spawner goes after the last.
struct PillarPair {
    double after, distance;
};
constexpr PillarPair kPairs[] = {{0, 16}, {5, 32}, {10, 48}, {15, 64}};
constexpr double kPillarLeft = 20, kPillarUp = 48;

void Pillar(CInstance* self, CInstance* other) {
    instance_create(self, other, target_x(self) - kPillarLeft, y(self) - kPillarUp,
                    energypillar_fx);
}

} // namespace

// ---- The first trigger ------------------------------------------------------------------

void vtl_Object_oRudodoz1Trigger_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = 0;
    item_drop(self) = 0;
    if (event[kCityDone] == 1) {
        floor_solid(self) = instance_create(self, other, 0, kFloorY, oSolid);
        image_xscale(floor_solid(self)) = kFloorCells;
        instance_destroy(self, other);
    }
}

void vtl_Object_oRudodoz1Trigger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Exists(self, other, oBossDeva)) item_drop(self) = item_drop(oBossDeva);
    if (Exists(self, other, oPlayer) && y(oPlayer) > y(self)) step(self) += 1;
    if (step(self) == 1) cutscene(global) = 0;
    if (step(self) == kRiseAfter) {
        const Value boss = instance_create(self, other, kFirstX, kFirstY, oRudodoz);
        encounter(boss) = "first";
        item_drop(boss) = item_drop(self);
        instance_destroy(self, other);
    }
}

void vtl_Object_oRudodoz1Trigger_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self), item_drop(self));
}

// ---- The second trigger -----------------------------------------------------------------

void vtl_Object_oRudodoz2Trigger_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = 0;
    if (event[kGardenStarted] == 1) instance_destroy(self, other);
}

// Once the player is past it the count runs on by itself: it is 2 in that very step.
void vtl_Object_oRudodoz2Trigger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Exists(self, other, oPlayer) && step(self) == 0 && x(oPlayer) > x(self)) step(self) += 1;
    if (step(self) > 0) step(self) += 1;
    if (step(self) == kCloseAt) {
        Call(vtl_Script_fadeMusicExt, self, other, kFadeMs);
        cam_focus(global) = 1;
        focus_x(global) = kArenaLeft;
        focus_y(global) = 0;
        fog_gate_left(self) = instance_create(self, other, kLeftGateX, kGateY, oFogGate);
        image_yscale(fog_gate_left(self)) = kGateYScale;
        image_xscale(fog_gate_left(self)) = kGateXScale;
        fog_gate_right(self) = instance_create(self, other, kRightGateX, kGateY, oFogGate);
        image_yscale(fog_gate_right(self)) = kGateYScale;
        image_xscale(fog_gate_right(self)) = kGateXScale;
    }
    if (step(self) == kSecondAt) {
        Call(vtl_Script_playMusic, self, other, bgmBoss3(global));
        event[kGardenStarted] = 1;
        const Value boss = instance_create(self, other, x(self), kSecondY, oRudodoz);
        encounter(boss) = "second";
        instance_destroy(self, other);
    }
}

// ---- The final cutscene -----------------------------------------------------------------

void vtl_Object_oRudodozFinalCutsceneController_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    death_step(self) = kDeathStep;
}

void vtl_Object_oRudodozFinalCutsceneController_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    cutscene(global) = 1;
    hud_visibility(oMain) = 0;
    {
        const Value a = random(100);
        const Value b = random(100);
        xrandom(self) = a - b;
    }
    {
        const Value a = random(100);
        const Value b = random(100);
        yrandom(self) = 64 - a - b;
    }
    step(self) += 1;
    const Value at = step(self), death = death_step(self);
    if (at == 2) {
        Call(vtl_Script_instanceCreatePlayerPosition, self, other, oPlayerDecoy);
        Call(vtl_Script_setObjectSprite, self, other, oPlayerDecoy, sDudoDefensiveIdle);
        Call(vtl_Script_setObjectVisible, self, other, oPlayer, 0);
    }
    const bool exploding = at > 1 && at < death + kExplodeUntil;
    if (exploding && mod(at, kBlastEvery) == 1) {
        Call(vtl_Script_shakeController, self, other, 0.6, 0.6, 5);
        Call(vtl_Script_playSound, self, other, sndRudodozExplosion);
    }
    if (exploding) Explosions(self, other);
    if (at == death - kBigShakeBefore) Call(vtl_Script_shakeScreen, self, other, 100);
    if (at == death) instance_create(self, other, x(self), y(self), oFxFlash);
    if (at == death + kThrownAt) Thrown(self, other);
    if (at == death + kLyingAt) Lying(self, other);
    if (at == death + kFadeAt) {
        const Value fade = instance_create(self, other, x(self), y(self), oFadeinEternalFx);
        depth(fade) = kFadeDepth;
    }
    if (at == death + kLeaveAt) room_goto(self, other, rmGarden04);
}

// ---- The energy wave --------------------------------------------------------------------

void vtl_Object_oRudodozEnergyWaveController_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

void vtl_Object_oRudodozEnergyWaveController_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    step_ref(self) = 1;
    for (const PillarPair& pair : kPairs) {
        if (step(self) != step_ref(self) + pair.after) continue;
        target_x(self) = x(self) + pair.distance;
        Pillar(self, other);
        target_x(self) = x(self) - pair.distance;
        Pillar(self, other);
    }
    if (step(self) == step_ref(self) + kPairs[3].after) instance_destroy(self, other);
}

// ---- The cat cutscene's glow ------------------------------------------------------------

void vtl_Object_RudodozFxCatCutscene_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) = 0.5 + random(0.5);
    image_xscale(self) = random(0.75);
    image_yscale(self) = image_xscale(self);
    motion_set(self, other, 90, 0.1 + random(0.5));
}

// The scale is not held at 0: a glow that shrinks past it draws mirrored until it fades out.
void vtl_Object_RudodozFxCatCutscene_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) -= 0.01;
    image_yscale(self) = image_xscale(self);
    image_alpha(self) -= 0.01;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_RudodozFxCatCutscene_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}
