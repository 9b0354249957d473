// The fog cloud spawners. The city fog (a fog kind) lays ground clouds along the bottom of
// the room, five at once and then rare bursts of five; told to leave, it fades out over 181
// steps and its clouds fade with it. The courtyard fog (placed by the castle rooms, not a
// fog kind) lays clouds at the room's bottom that rise until they settle on the ground, draws
// them itself, and sprinkles glints over the view in cycles; it goes with its clouds and
// glints when the player leaves the castle area, in the main menu and in the endings.
#include "fog_kinds.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), amount("amount"), flag("flag"), type("type"), papa("papa"),
    sprite_index("sprite_index"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), room("room"),
    room_height("room_height"), view_xview("view_xview"), view_yview("view_yview"),
    area_name("area_name"), area8_name("area8_name"), sys_debug("sys_debug");

constexpr double kAlpha = 0.9;
constexpr double kClouds = 5;        // clouds per burst
constexpr double kBurstChance = 420; // irandom(420) = 1: one step in 421
constexpr double kCityFade = 0.005;  // what the leaving city fog loses per step

// ---- oCourtyardFogFxBoss ---------------------------------------------------------------

constexpr double kViewWidth = 320;
constexpr double kGlintEvery = 25; // a glint in steps 1, 26, ... of a cycle
constexpr double kGlintWidth = 200, kGlintHeight = 240;
constexpr double kBurstAt = 100;  // the cycle's burst of clouds
constexpr double kCycleEnd = 300; // then a pause of up to kMostPause steps
constexpr double kMostPause = 400;
constexpr double kDrawnShare = 0.5; // each of a cloud's two draws at half its alpha
constexpr double kWhite = 16777215;
constexpr double kSourceAlpha = 5, kOne = 2;

// Around the view's left edge, the added draw first; they rise from the room's bottom.
void CourtyardClouds(CInstance* self, CInstance* other) {
    const Value count = amount(self);
    for (double i = 0; Value(i) < count; i += 1) {
        const Value right = random(kViewWidth);
        const Value left = random(kViewWidth);
        instance_create(self, other, view_xview(self)[0] + right - left, room_height(self),
                        courtyard_fogparticle);
    }
}

// The castle area is left when another area's name is shown (none shown yet keeps it).
bool OutOfCastle() {
    const Value area = area_name(global);
    return area != area8_name(global) && area != Value("");
}

bool MenuOrEnding(CInstance* self, CInstance* other) {
    return room(self) == rmMenu || instance_exists(self, other, ending01_NPC) ||
           instance_exists(self, other, ending02_NPC);
}

// A landed cloud at its frame, half its alpha.
void DrawCloud(CInstance* self, CInstance* other) {
    draw_sprite_ext(self, other, sprite_index(self), type(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self) * kDrawnShare);
}

// While debugging, a line from the player to the block a cloud rests on; a cloud still
// rising rests on none and shows no line.
void DrawRestingLine(CInstance* self, CInstance* other) {
    const Value block = papa(self);
    if (block.IsString() || !instance_exists(self, other, block) ||
        !instance_exists(self, other, oPlayer))
        return;
    draw_line(self, other, x(oPlayer), y(oPlayer), x(block), y(block));
}

} // namespace

void vtl_Object_oCityFogFXBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FogStart(self, other, oCityFogFXBoss, kAlpha);
    amount(self) = kClouds;
    GroundClouds(self, other);
}

// Bursts still come while it fades out.
void vtl_Object_oCityFogFXBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (irandom(kBurstChance) == 1) GroundClouds(self, other);
    FogLeave(self, other, kCityFade, FadeGroundClouds);
}

void vtl_Object_oCourtyardFogFxBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FogStart(self, other, oCourtyardFogFxBoss, kAlpha);
    step(self) = 0;
    amount(self) = kClouds;
    CourtyardClouds(self, other);
    if (room(self) == rmCourtyard) Call(vtl_Script_courtyardPropsGenerator, self, other);
}

// A cycle: glints every 25 steps, a burst of clouds at step 100, then a pause (a counter
// at 0 or below never gives a remainder of 1).
void vtl_Object_oCourtyardFogFxBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), kGlintEvery) == 1) {
        const Value down = random(kGlintHeight);
        const Value across = random(kGlintWidth);
        instance_create(self, other, view_xview(self)[0] + across, view_yview(self)[0] + down,
                        oCastleParticle);
    }
    if (step(self) == kBurstAt) CourtyardClouds(self, other);
    if (step(self) == kCycleEnd) step(self) = -ceil(random(kMostPause));
    if (OutOfCastle()) {
        DestroyAll(self, other, courtyard_fogparticle);
        instance_destroy(self, other);
    }
    if (MenuOrEnding(self, other)) {
        DestroyAll(self, other, oCastleParticle);
        DestroyAll(self, other, courtyard_fogparticle);
        instance_destroy(self, other);
    }
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// The landed clouds, once with (source alpha, one) blending and once added, each at half
// their alpha; the rising ones are not drawn.
void vtl_Object_oCourtyardFogFxBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode_ext(self, other, kSourceAlpha, kOne);
    for (With w(self, other, courtyard_fogparticle); w.Next();)
        if (flag(self) == 1) DrawCloud(self, other);
    draw_set_blend_mode(self, other, 1);
    for (With w(self, other, courtyard_fogparticle); w.Next();) {
        if (flag(self) == 1) DrawCloud(self, other);
        draw_set_colour(self, other, kWhite);
        if (sys_debug(global) == 1) DrawRestingLine(self, other);
    }
    texture_set_interpolation(self, other, false);
    draw_set_blend_mode(self, other, 0);
}
