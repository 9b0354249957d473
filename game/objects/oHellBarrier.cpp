// The glowing column between the forest and the winter forest in the room that joins them. It
// blocks nothing; a player who walks into the 32-pixel strip on its far side (left of it when
// the room was entered in its forest look, right of it otherwise) switches the whole room to
// the other look at once: tiles, area name and banner, particle spawner, fog, forest props,
// music, a controller shake, the sound, a white flash and twenty sparks blown the way the
// player goes. Then the column is gone for the rest of the visit.
#include "room_flashes.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), a("a"), b("b"), collision_offset("collision_offset"),
    image_speed("image_speed"), image_index("image_index"), sprite_index("sprite_index"),
    image_blend("image_blend"), hspeed("hspeed"), area_name("area_name"), area1_name("area1_name"),
    area9_name("area9_name"), bgmForest("bgmForest"), bgmWinter("bgmWinter"),
    sys_debug("sys_debug");

constexpr double kStrip = 32; // the trigger strip's width beside the column
constexpr double kReach = 48; // the strip's reach above and below the column's centre
constexpr double kSpin = 0.2; // frames per step
constexpr int kSparks = 20;
constexpr double kSparkSpread = 40; // each spark within this above or below the centre
constexpr double kSparkLeast = 0.5; // a spark's least speed; random(1) more
constexpr double kWhite = 16777215, kRed = 255;

// The two ways across. Fields: the tileset given to every tile (for scr_world_swap), the area
// name's global, the spawner removed and the one made, the fog kind, the music's global and
// the sparks' direction (+1 right).
struct Crossing {
    double tiles;
    const Var* area;
    int32_t spawnerGone, spawnerMade;
    double fog;
    const Var* music;
    double direction;
};
// clang-format off
const Crossing kToWinter = {16, &area9_name, stage1_particle_boss, ice_particle_boss, 8,
                            &bgmWinter, -1};
const Crossing kToForest = {15, &area1_name, ice_particle_boss, stage1_particle_boss, 1,
                            &bgmForest, 1};
// clang-format on

void Cross(CInstance* self, CInstance* other, const Crossing& c) {
    Call(vtl_Script_scr_world_swap, self, other, c.tiles);
    area_name(global) = (*c.area)(global);
    Call(vtl_Script_CreateAreaNameDisplay, self, other);
    DestroyAll(self, other, c.spawnerGone);
    instance_create(self, other, x(self), y(self), c.spawnerMade);
    DestroyAll(self, other, oForestProp);
    Call(vtl_Script_CreateFog, self, other, c.fog);
    Call(vtl_Script_shakeController, self, other, 0.8, 0.8, 20);
    Call(vtl_Script_playSound, self, other, sndHell);
    Call(vtl_Script_playMusic, self, other, (*c.music)(global));
    a(self) = CreateRoomFlash(self, other, x(self), y(self), 1, "decreasing");
    for (int n = 0; n < kSparks; ++n) {
        const Value up = random(kSparkSpread);
        const Value down = random(kSparkSpread);
        b(self) = instance_create(self, other, x(self), y(self) - up + down, oHellBarrierFx);
        const Value more = random(1);
        hspeed(b(self)) = c.direction * (kSparkLeast + more);
    }
}

// The copies of the glow. Fields: x scale, y scale, alpha (mirrored about the origin).
struct Glow {
    double xscale, yscale, alpha;
};
constexpr Glow kGlows[] = {{1, 1, 0.3},  {1, -1, 0.3}, {1, 1, 0.9},
                           {-1, 1, 0.2}, {1, -1, 0.2}, {1, 1, 0.1}};

} // namespace

// The strip lies on the far side from where the player came in: the area name on arrival
// (the room's creation code runs after this and tests the same name) tells which.
void vtl_Object_oHellBarrier_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_speed(self) = kSpin;
    if (area_name(global) == area1_name(global))
        collision_offset(self) = -kStrip;
    else
        collision_offset(self) = kStrip;
}

void vtl_Object_oHellBarrier_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!collision_rectangle(self, other, x(self), y(self) - kReach,
                             x(self) + collision_offset(self), y(self) + kReach, oPlayer, true,
                             true))
        return;
    Cross(self, other, area_name(global) != area1_name(global) ? kToForest : kToWinter);
    instance_destroy(self, other);
}

void vtl_Object_oHellBarrier_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    for (const Glow& g : kGlows)
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                        g.xscale, g.yscale, 0, image_blend(self), g.alpha);
    draw_set_blend_mode(self, other, 0);
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, kRed);
        draw_rectangle(self, other, x(self), y(self) - kReach, x(self) + collision_offset(self),
                       y(self) + kReach, 1);
        draw_set_colour(self, other, kWhite);
    }
}
