// The front end's rooms: start-up, the title menu, the difficulty selection and the scenes
// behind the credits.
#include "rooms/room_code.h"

using namespace vtl;
using namespace room_code;

namespace {

const Var image_xscale("image_xscale"), image_yscale("image_yscale"), area_name("area_name"),
    area5_name("area5_name"), area8_name("area8_name"), cam_focus("cam_focus"), focus_x("focus_x"),
    focus_y("focus_y"), bgmNothing("bgmNothing"), hud_visibility("hud_visibility"),
    pause_menu("pause_menu"), pause_select("pause_select"), can_lang_change("can_lang_change");

} // namespace

// The controller placed here has already brought the game up and asked for the next room.
void vtl_Room_rmInit_Create(CInstance*, CInstance*) {
    area_name(global) = "";
}

// Back at the title: whatever a game left behind goes, and the controller's HUD and menu
// state is as it was at start-up.
void vtl_Room_rmMenu_Create(CInstance* self, CInstance* other) {
    DestroyAll(self, other, oPlayer);
    DestroyAll(self, other, oIntroCutscene);
    Call(vtl_Script_CreateFog, self, other, 99);
    Call(vtl_Script_CreateFog, self, other, 0);
    area_name(global) = "";
    cam_focus(global) = 0;
    hud_visibility(oMain) = 1;
    pause_menu(oMain) = 0;
    pause_select(oMain) = 0;
    can_lang_change(oMain) = 1;
    Call(vtl_Script_fadeMusic, self, other);
    // Cuts the fade short: the silent stream comes in instead.
    Call(vtl_Script_playMusic, self, other, bgmNothing(global));
}

// The difficulty selection's room sets nothing up: its instances do everything.
void vtl_Room_rmIntro_Create(CInstance*, CInstance*) {}

// ---- The credits' scenes: the credits object carries itself from one to the next ----------

void vtl_Room_rmStaffRoll_Create(CInstance* self, CInstance* other) {
    area_name(global) = "staffroll";
    Call(vtl_Script_CreateFog, self, other, 0);
    Call(vtl_Script_CreateLighting, self, other, 0);
    if (!instance_exists(self, other, oStaffRoll)) instance_create(self, other, 0, 0, oStaffRoll);
}

void vtl_Room_rmStaffRoll1_Create(CInstance* self, CInstance* other) {
    cam_focus(global) = 1;
    focus_x(global) = 0;
    focus_y(global) = 64;
    Ambience(self, other, {stage1_particle_boss, parallax_ob});
    Call(vtl_Script_CreateFog, self, other, 5);
    Call(vtl_Script_CreateLighting, self, other, 0);
}

void vtl_Room_rmStaffRoll2_Create(CInstance* self, CInstance* other) {
    cam_focus(global) = 0;
    Ambience(self, other, {stage2_particle_boss, parallax_ob2});
    Call(vtl_Script_CreateFog, self, other, 2);
    Call(vtl_Script_CreateLighting, self, other, 1);
}

void vtl_Room_rmStaffRoll3_Create(CInstance* self, CInstance* other) {
    Call(vtl_Script_CreateFog, self, other, 7);
    Call(vtl_Script_CreateLighting, self, other, 0);
}

void vtl_Room_rmStaffRoll4_Create(CInstance* self, CInstance* other) {
    Call(vtl_Script_CreateFog, self, other, 0);
    Call(vtl_Script_CreateLighting, self, other, 0);
}

void vtl_Room_rmStaffRoll5_Create(CInstance* self, CInstance* other) {
    Call(vtl_Script_CreateFog, self, other, 4);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Ambience(self, other, {stage4_particle_boss, parallax_ob3});
    // Water over the whole room, from just above its top.
    const Value water = instance_create(self, other, 0, -32, oWater);
    image_xscale(water) = 40;
    image_yscale(water) = 36;
}

void vtl_Room_rmStaffRoll6_Create(CInstance* self, CInstance* other) {
    area_name(global) = area5_name(global);
    Call(vtl_Script_CreateFog, self, other, 9);
    Call(vtl_Script_CreateLighting, self, other, 0);
    Ambience(self, other, {garden_stage_particle_boss, parallax_ob4});
}

void vtl_Room_rmStaffRoll7_Create(CInstance* self, CInstance* other) {
    area_name(global) = area8_name(global);
    instance_create(self, other, 0, 0, oCourtyardFogFxBoss);
    Ambience(self, other, {parallax_ob5});
    Call(vtl_Script_CreateLighting, self, other, 1);
    Call(vtl_Script_CreateFog, self, other, 0);
}
