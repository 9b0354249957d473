// The world map while the game runs: the map position of each room as it starts, marking the
// player's cell explored, redrawing the map surface from the explored cells, forgetting the
// exploration, and the nine area names.
#include "vtl.h"

#include <iterator>

using namespace vtl;

namespace {

const Var room("room"), mappos_show("mappos_show"), sys_ingame("sys_ingame");
const Var map_width("map_width"), map_height("map_height"), map_grid("map_grid"),
    map_exits("map_exits"), map_explored("map_explored"), rooms_x("rooms_x"), rooms_y("rooms_y"),
    map_tiles_discovered("map_tiles_discovered"), map_surface("map_surface"), mappos_x("mappos_x"),
    mappos_y("mappos_y"), mappos_valid("mappos_valid"), map_update("map_update"),
    mapplayer_x("mapplayer_x"), mapplayer_y("mapplayer_y");

constexpr int32_t kSurfaceWidth = 640;
constexpr int32_t kSurfaceHeight = 480;
constexpr int32_t kCellPixels = 8;

struct MarkFrame {
    int32_t mark;
    int32_t frame; // of sMapTiles
};
// A cell's marks, taken from the largest: save point, then right, left, bottom, top door.
const MarkFrame kMarkFrames[] = {{16, 0}, {8, 11}, {4, 10}, {2, 9}, {1, 8}};

struct AreaName {
    Var name;
    const char* key;
};
const AreaName kAreaNames[] = {
    {Var("area1_name"), "sys_area01"}, {Var("area2_name"), "sys_area02"},
    {Var("area3_name"), "sys_area03"}, {Var("area4_name"), "sys_area04"},
    {Var("area5_name"), "sys_area05"}, {Var("area6_name"), "sys_area06"},
    {Var("area7_name"), "sys_area07"}, {Var("area8_name"), "sys_area08"},
    {Var("area9_name"), "sys_area09"},
};

// Makes a lost map surface again (empty); false when it had to.
bool SurfaceReady(CInstance* self, CInstance* other, const char* message) {
    if (surface_exists(self, other, map_surface(global))) return true;
    map_surface(global) = surface_create(self, other, kSurfaceWidth, kSurfaceHeight);
    show_debug_message(self, other, message);
    return false;
}

void DrawCell(CInstance* self, CInstance* other, int32_t c, int32_t r) {
    const int32_t x = kCellPixels * c, y = kCellPixels * r;
    const Value outline = ds_grid_get(self, other, map_grid(global), c, r);
    if (outline != -1) draw_sprite(self, other, sMapTiles, outline, x, y);
    Value marks = ds_grid_get(self, other, map_exits(global), c, r);
    if (marks > 0) {
        for (const MarkFrame& m : kMarkFrames) {
            if (marks >= m.mark) {
                marks -= m.mark;
                draw_sprite(self, other, sMapTiles, m.frame, x, y);
            }
        }
    }
}

// Clears the surface, marks the player's cell when marking is on, and draws every explored
// cell, counting them.
void Redraw(CInstance* self, CInstance* other) {
    surface_set_target(self, other, map_surface(global));
    draw_clear_alpha(self, other, 0, 0);
    map_tiles_discovered(global) = 0;
    const bool marking = map_update(global).Int() > 0;
    const int32_t columns = map_width(global).Int(), rows = map_height(global).Int();
    for (int32_t c = 0; c < columns; ++c) {
        for (int32_t r = 0; r < rows; ++r) {
            Value explored = ds_grid_get(self, other, map_explored(global), c, r);
            if (marking && explored == 0 && mapplayer_x(global) == c && mapplayer_y(global) == r) {
                ds_grid_set(self, other, map_explored(global), c, r, 1);
                explored = 1;
            }
            if (explored == 1) {
                map_tiles_discovered(global) += 1;
                Call(vtl_Script_scrMapAchievement, self, other);
                DrawCell(self, other, c, r);
            }
        }
    }
    surface_reset_target(self, other);
}

} // namespace

RValue* vtl_Script_roomTransitionMapUpdate(CInstance* self, CInstance* other, RValue* result,
                                           int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value here = room(self);
    if (ds_map_exists(self, other, rooms_x(global), here)) {
        show_debug_message(self, other, "Room exist");
        mappos_x(global) = ds_map_find_value(self, other, rooms_x(global), here);
        mappos_y(global) = ds_map_find_value(self, other, rooms_y(global), here);
        mappos_show(self) = 1;
        mappos_valid(global) = 1;
        map_update(global) = 1;
    } else {
        mappos_show(self) = 0;
        mappos_valid(global) = 0;
    }
    return s.Return();
}

// Marks the player's cell and redraws, only in a game and in a room on the map. A lost
// surface is only made again: the next call draws.
RValue* vtl_Script_updateMap(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (sys_ingame(global).Int() <= 0 || mappos_valid(global).Int() <= 0) return s.Return();
    if (!SurfaceReady(self, other, "creating map surf")) return s.Return();
    Redraw(self, other);
    return s.Return();
}

// Redraws whatever the room (after a saved game's cells come back, or all are revealed).
RValue* vtl_Script_refreshMap(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (SurfaceReady(self, other, "map_surface not found. Creating surface.")) Redraw(self, other);
    return s.Return();
}

// Forgets every explored cell and empties the surface; the tables and the player's cell stay.
RValue* vtl_Script_clearMap(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    ds_grid_clear(self, other, map_explored(global), 0);
    map_tiles_discovered(global) = 0;
    mappos_valid(global) = 0;
    if (SurfaceReady(self, other, "map_surface not found. Creating surface.")) {
        surface_set_target(self, other, map_surface(global));
        draw_clear_alpha(self, other, 0, 0);
        surface_reset_target(self, other);
    }
    return s.Return();
}

RValue* vtl_Script_areaNameScript(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (const AreaName& area : kAreaNames)
        area.name(global) = Call(vtl_Script_stringGet, self, other, area.key);
    return s.Return();
}
