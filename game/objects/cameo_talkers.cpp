// Characters who only talk: a city dweller, the developer room's character and three cameo
// guests. Each calls its conversation every step (the conversation acts only on a talk
// request) and differs from the others only in the values of one table row: its animation
// speed, whether it turns to the player, how its palette row is chosen, and the palette it
// is drawn through. One of them carries a small lamp that stays where it was made.
#include "talkers.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_xscale("image_xscale"), image_speed("image_speed"),
    object_index("object_index"), talking("talking"), step("step"), human("human"),
    facing("facing"), sonny("sonny"), current_pal("current_pal");

// How a character's palette row is chosen each step.
enum class PaletteRule {
    None,           // no palette at all
    FollowLighting, // the lighting controller's `type`, while one exists
    Row5WithLights, // row 5 while a lighting controller exists, whatever its `type`
};

constexpr double kFixedRow = 5;
constexpr double kLampAhead = 10, kLampBelow = 31;

struct Cameo {
    int32_t object;
    ScriptFunction conversation;
    double imageSpeed;
    bool human;         // an accepted talk turns a cat-form player back first
    bool facesPlayer;   // turns to the player before its conversation
    bool setsFacing;    // writes `facing` = 1 itself
    bool carriesLamp;   // makes its lamp in front of and below itself
    PaletteRule palette;
    bool paletteLast;   // the palette row is chosen after the conversation call
    int32_t paletteSprite; // drawn through this palette; -1: plain
};

// Rows: object, conversation, animation speed, human, turns, sets facing, lamp, palette
// rule, palette after the talk, palette sprite.
const Cameo kCameos[] = {
    {oCityNPC_2, vtl_Script_city_npc_2, 0.1, true, true, false, false, PaletteRule::None, false, -1},
    {oDevRoomNPC, vtl_Script_dev_npc_1, 0.1, false, false, false, false, PaletteRule::None, false, -1},
    {oOlvaneNPC, vtl_Script_dev_npc_4, 0.1, false, false, true, false, PaletteRule::FollowLighting,
     false, dudo_palettes},
    {oWUXELNPC, vtl_Script_dev_npc_3, 0.1, false, false, false, false, PaletteRule::Row5WithLights,
     false, cat_palettes},
    {oTrevikNPC, vtl_Script_dev_npc_5, 0.05, false, false, false, true, PaletteRule::FollowLighting,
     true, paramol_palettes},
};

const Cameo& CameoOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const Cameo& cameo : kCameos)
        if (cameo.object == object) return cameo;
    return kCameos[0];
}

void ChoosePalette(CInstance* self, CInstance* other, PaletteRule rule) {
    switch (rule) {
    case PaletteRule::None: break;
    case PaletteRule::FollowLighting: FollowLighting(self, other); break;
    case PaletteRule::Row5WithLights:
        if (instance_exists(self, other, oLightingController)) current_pal(self) = kFixedRow;
        break;
    }
}

void CameoCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    const Cameo& cameo = CameoOf(self);
    if (cameo.carriesLamp)
        sonny(self) = instance_create(self, other, x(self) + image_xscale(self) * kLampAhead,
                                      y(self) + kLampBelow, oLampSmall);
    talking(self) = 0;
    step(self) = 0;
    image_speed(self) = cameo.imageSpeed;
    if (cameo.setsFacing) facing(self) = 1;
    if (!cameo.human) human(self) = 0;
    if (cameo.palette != PaletteRule::None) UsePalette(self);
}

void CameoStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    const Cameo& cameo = CameoOf(self);
    if (cameo.facesPlayer) FacePlayer(self, other);
    if (!cameo.paletteLast) ChoosePalette(self, other, cameo.palette);
    Call(cameo.conversation, self, other);
    if (cameo.paletteLast) ChoosePalette(self, other, cameo.palette);
}

void CameoDraw(CInstance* self, CInstance* other) {
    const Cameo& cameo = CameoOf(self);
    if (cameo.paletteSprite >= 0) DrawTalkerInPalette(self, other, cameo.paletteSprite);
    else DrawTalkerPlain(self, other);
}

} // namespace

void vtl_Object_oCityNPC_2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoCreate(self, other);
}

void vtl_Object_oCityNPC_2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoStep(self, other);
}

void vtl_Object_oCityNPC_2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoDraw(self, other);
}

void vtl_Object_oDevRoomNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoCreate(self, other);
}

void vtl_Object_oDevRoomNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoStep(self, other);
}

void vtl_Object_oDevRoomNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoDraw(self, other);
}

void vtl_Object_oOlvaneNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoCreate(self, other);
}

void vtl_Object_oOlvaneNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoStep(self, other);
}

void vtl_Object_oOlvaneNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoDraw(self, other);
}

void vtl_Object_oWUXELNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoCreate(self, other);
}

void vtl_Object_oWUXELNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoStep(self, other);
}

void vtl_Object_oWUXELNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoDraw(self, other);
}

void vtl_Object_oTrevikNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoCreate(self, other);
}

void vtl_Object_oTrevikNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoStep(self, other);
}

void vtl_Object_oTrevikNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    CameoDraw(self, other);
}
