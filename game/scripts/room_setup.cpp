// Helpers of the rooms' creation code: the area banner, the shared set-up of the castle
// rooms, the tileset swap of the winter and hell rooms, and the pictures of the intro.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), room("room"), area_name("area_name"), area8_name("area8_name"),
    bgmCastle2("bgmCastle2"), bgmCastle3("bgmCastle3"), new_tileset("new_tileset"), pp("pp"),
    index("index"), image_alpha("image_alpha");

// The castle rooms whose music is the third castle stream.
constexpr int32_t kCastleEntryRooms[] = {rmCastle01, rmCastle02};

} // namespace

// CreateAreaNameDisplay(): a new area banner at the caller's place, in place of any banner
// still showing.
RValue* vtl_Script_CreateAreaNameDisplay(CInstance* self, CInstance* other, RValue* result,
                                         int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (instance_exists(self, other, areaname_display_ob))
        DestroyAll(self, other, areaname_display_ob);
    instance_create(self, other, x(self), y(self), areaname_display_ob);
    return s.Return();
}

// castleRoomCreation(): every castle room's set-up: the banner on entering the castle, the
// courtyard fog spawner, the darkness fog, the default palette and the castle music.
RValue* vtl_Script_castleRoomCreation(CInstance* self, CInstance* other, RValue* result, int argc,
                                      RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (area_name(global) != area8_name(global)) {
        Call(vtl_Script_CreateAreaNameDisplay, self, other);
        area_name(global) = area8_name(global);
    }
    instance_create(self, other, 0, 0, oCourtyardFogFxBoss);
    Call(vtl_Script_CreateFog, self, other, 3);
    Call(vtl_Script_CreateLighting, self, other, 0);
    bool entry = false;
    for (int32_t r : kCastleEntryRooms)
        if (room(self) == r) entry = true;
    Call(vtl_Script_playMusic, self, other, entry ? bgmCastle3(global) : bgmCastle2(global));
    return s.Return();
}

// scr_world_swap(tileset): every tile of the room keeps its place and its region but takes
// its picture from the tileset given.
RValue* vtl_Script_scr_world_swap(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    new_tileset(self) = s.Arg(0);
    const Value tiles = tile_get_ids();
    const int32_t count = array_length_1d(tiles).Int();
    for (int32_t i = 0; i < count; ++i)
        tile_set_background(tiles.Get(i), new_tileset(self));
    return s.Return();
}

// ChangeIntroSprite(picture): the intro shows another picture, fading in from nothing.
RValue* vtl_Script_ChangeIntroSprite(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    pp(self) = s.Arg(0);
    const Value picture = pp(self);
    for (With w(self, other, oIntroCutscene); w.Next();) {
        index(self) = picture;
        image_alpha(self) = 0;
    }
    return s.Return();
}
