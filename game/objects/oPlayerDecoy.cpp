// The heroine in a scripted sequence. While the real player is hidden, the decoy shows the
// poses its driver gives it, keeps the player glued to its own position and holds the
// cutscene; the end of certain poses chains to the next one, opens the prayer menu or hands
// control back to the player. A warp arrival ends through alarm 0.
#include "room_flashes.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_xscale("image_xscale"),
    image_blend("image_blend"), physics("physics"), facing("facing"), cat("cat"),
    my_shader("my_shader"), current_pal("current_pal"), alpha("alpha"), alpha_limit("alpha_limit"),
    y_vel("y_vel"), warping("warping"), type("type"), a("a"), sPlayerItem2("sPlayerItem2"),
    cutscene("cutscene");

// The palette-swap shader of the heroine's palettes.
constexpr double kPaletteShader = 3;
constexpr double kFadeIn = 0.05;

// Sprites whose speed the decoy forces every step; any other keeps its driver's speed.
struct ForcedSpeed {
    int32_t sprite;
    double speed;
};
const ForcedSpeed kSpeeds[] = {
    {sDudoFromMagic, 0.2},   {sDudoToMagic, 0.2},       {sDudoSpin, 0.25}, {sDudoHeadBob, 0.2},
    {sDudoHeadBobBack, 0.2}, {sDudoWalk, 0.2},          {sDudoTalk, 0.2},  {sDudoTalkBack, 0.2},
    {sDudoTalkIdle, 0.075},  {sDudoDefensiveIdle, 0.1}, {sDudoIdle, 0.1},  {sCatNpcSleep, 0.1},
    {sCatWakingUp, 0.1},     {sCatIdle, 0.1},
};

// Every player shown and moved to the decoy.
void PlayersAtDecoy(CInstance* self, CInstance* other) {
    const Value at_x = x(self), at_y = y(self);
    for (With w(self, other, oPlayer); w.Next();) {
        x(self) = at_x;
        y(self) = at_y;
    }
}
void ShowPlayers(CInstance* self, CInstance* other) {
    for (With w(self, other, oPlayer); w.Next();)
        visible(self) = 1;
}

void LoopFall(CInstance* self, CInstance*) {
    image_index(self) = 2;
}

void EndPraying(CInstance* self, CInstance* other) {
    ShowPlayers(self, other);
    cutscene(global) = 0;
    instance_destroy(self, other);
}

void EndMagic(CInstance* self, CInstance* other) {
    DestroyAll(self, other, oDudoSpellBoss);
    Call(vtl_Script_setPlayerDefaultInstance, self, other);
    PlayersAtDecoy(self, other);
    cutscene(global) = 0;
    instance_destroy(self, other);
}

// The kneel ends: the prayer menu above, the glow around, and the held pose.
void StartMagic(CInstance* self, CInstance* other) {
    instance_create(self, other, x(self), y(self) - 64, oPray);
    instance_create(self, other, x(self), y(self), oDudoSpellBoss);
    Call(vtl_Script_setSprite, self, other, sPlayerItem2(oPlayer), 0.2);
}

void WakeUp(CInstance* self, CInstance*) {
    sprite_index(self) = sCatIdle;
}

void HoldDeath(CInstance* self, CInstance*) {
    image_speed(self) = 0;
    image_index(self) = 23;
}

void EndSpin(CInstance* self, CInstance* other) {
    show_debug_message(self, other, "CUTSCENE OFF");
    cutscene(global) = 0;
    ShowPlayers(self, other);
    instance_destroy(self, other);
}

void HoldHeadBob(CInstance* self, CInstance*) {
    image_index(self) = 3;
}

void BackToIdle(CInstance* self, CInstance* other) {
    Call(vtl_Script_setObjectSprite, self, other, oPlayerDecoy, sDudoIdle);
}

void KeepTalking(CInstance* self, CInstance* other) {
    Call(vtl_Script_setObjectSprite, self, other, oPlayerDecoy, sDudoTalkIdle);
}

void EndTalk(CInstance* self, CInstance* other) {
    cutscene(global) = 0;
    Call(vtl_Script_setPlayerDefaultInstance, self, other);
    Call(vtl_Script_instanceDestroy, self, other, oPlayerDecoy);
}

// What the end of each pose does. No reaction sets a sprite that a later row tests.
struct AnimationEnd {
    int32_t sprite;
    void (*react)(CInstance* self, CInstance* other);
};
const AnimationEnd kAnimationEnds[] = {
    {sDudoFall, LoopFall},          {sCatFall, LoopFall},       {sDudoFromPraying, EndPraying},
    {sDudoFromMagic, EndMagic},     {sDudoToMagic, StartMagic}, {sCatWakingUp, WakeUp},
    {sDudoDeath, HoldDeath},        {sDudoSpin, EndSpin},       {sDudoHeadBob, HoldHeadBob},
    {sDudoHeadBobBack, BackToIdle}, {sDudoTalk, KeepTalking},   {sDudoTalkBack, EndTalk},
};

// The player in cat form outside the cat's own cutscenes: a faint human over an idle cat.
bool CatGhost(CInstance* self, CInstance* other) {
    return cat(oPlayer) == 1 && !instance_exists(self, other, oCatCutsceneController);
}

void DrawPose(CInstance* self, CInstance* other, const Value& sprite, const Value& opacity) {
    draw_sprite_ext(self, other, sprite, floor(image_index(self)), x(self), y(self),
                    image_xscale(self), 1, 0, image_blend(self), opacity);
}

} // namespace

void vtl_Object_oPlayerDecoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    physics(self) = 1;
    const bool player = static_cast<bool>(instance_exists(self, other, oPlayer));
    // Without a player the decoy keeps its own facing and speed.
    if (player) {
        image_xscale(self) = facing(oPlayer);
        image_speed(self) = image_speed(oPlayer);
    }
    my_shader(self) = kPaletteShader;
    current_pal(self) = 0;
    if (player) {
        alpha_limit(self) = 1;
        alpha(self) = 1;
        if (CatGhost(self, other)) {
            alpha_limit(self) = 0.5;
            alpha(self) = 0;
        }
    }
}

// Physics runs only while the pose is one of the prayer and spell poses.
void vtl_Object_oPlayerDecoy_Step_1(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value pose = sprite_index(self);
    // Without a player there is no held pose to compare with.
    const bool held = instance_exists(self, other, oPlayer) && pose == Value(sPlayerItem2(oPlayer));
    if (!(pose == sDudoToMagic || held || pose == sDudoFromMagic)) physics(self) = 0;
}

void vtl_Object_oPlayerDecoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    cutscene(global) = 1;
    if (alpha(self) < Value(alpha_limit(self))) alpha(self) += kFadeIn;
    if (physics(self) == 1) {
        Call(vtl_Script_stepPhysics, self, other);
        Call(vtl_Script_stepGravity, self, other);
    }
    for (const ForcedSpeed& row : kSpeeds)
        if (sprite_index(self) == row.sprite) image_speed(self) = row.speed;
    // A question balloon above the head; the balloon removes any second copy itself.
    if (sprite_index(self) == sDudoHeadBob && ceil(image_index(self)) == 2)
        instance_create(self, other, x(self) + image_xscale(self) * 8, y(self) - 48 - 8,
                        oDoubtBalloonFx);
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
}

// The player follows the first decoy and does not fall.
void vtl_Object_oPlayerDecoy_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!instance_exists(self, other, oPlayer)) return;
    const Value at_x = x(oPlayerDecoy), at_y = y(oPlayerDecoy);
    for (With w(self, other, oPlayer); w.Next();) {
        y_vel(self) = 0;
        x(self) = at_x;
        y(self) = at_y;
    }
}

void vtl_Object_oPlayerDecoy_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (const AnimationEnd& row : kAnimationEnds) {
        if (sprite_index(self) != row.sprite) continue;
        row.react(self, other);
        break;
    }
}

// The warp arrival ends: a white flash, the player back at the decoy, the area banner.
void vtl_Object_oPlayerDecoy_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    a(self) = CreateRoomFlash(self, other, x(self), y(self), 1, "decreasing");
    cutscene(global) = 0;
    if (instance_exists(self, other, oPlayer)) {
        const Value at_x = x(oPlayerDecoy), at_y = y(oPlayerDecoy);
        for (With w(self, other, oPlayer); w.Next();) {
            warping(self) = 0;
            visible(self) = 1;
            x(self) = at_x;
            y(self) = at_y;
        }
    }
    Call(vtl_Script_CreateAreaNameDisplay, self, other);
    instance_destroy(self, other);
}

// End the cutscene: every player back in its idle pose, every decoy gone.
void vtl_Object_oPlayerDecoy_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    cutscene(global) = 0;
    Call(vtl_Script_setPlayerDefaultInstance, self, other);
    Call(vtl_Script_instanceDestroy, self, other, oPlayerDecoy);
}

// Start the cutscene.
void vtl_Object_oPlayerDecoy_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    (void)self;
    (void)other;
    cutscene(global) = 1;
}

void vtl_Object_oPlayerDecoy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!instance_exists(self, other, oPlayer)) return;
    const bool winter = static_cast<bool>(instance_exists(self, other, oWinterOverlayFX));
    if (winter) draw_set_blend_mode(self, other, 1);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), dudo_palettes, current_pal(self),
         true);
    const Value arrival = warping(oPlayer);
    if (arrival == 1) {
        DrawPose(self, other, sprite_index(self), alpha(self));
    } else if (arrival == 0) {
        const bool ghost = CatGhost(self, other);
        if (ghost) {
            draw_set_blend_mode(self, other, 1);
            DrawPose(self, other, sprite_index(self), alpha(self) * 0.25);
        }
        DrawPose(self, other, sprite_index(self), alpha(self));
        draw_set_blend_mode(self, other, 0);
        if (ghost) DrawPose(self, other, sCatIdle, 1);
    }
    Call(vtl_Script_pal_swap_reset, self, other);
    if (winter) draw_set_blend_mode(self, other, 0);
}
