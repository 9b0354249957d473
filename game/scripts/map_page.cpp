// The world map overlay, drawn by the controller as the pause menu's map page and as the
// quick map: the explored cells scrolled by the held directions, the blinking marker with its
// two pulsing rings on the player's cell, and the framed completion label.
#include "menu_pages.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var sys_showmap("sys_showmap"), sys_ingame("sys_ingame"), sys_debug("sys_debug"),
    mapoffset_x("mapoffset_x"), mapoffset_y("mapoffset_y"), mappos_x("mappos_x"),
    mappos_y("mappos_y"), map_surface("map_surface"), map_tiles_discovered("map_tiles_discovered"),
    map_tiles_total("map_tiles_total");
const Var map_alpha("map_alpha"), px("px"), py("py"), mappos_show("mappos_show"),
    mapcurrpos_alpha("mapcurrpos_alpha"), circle_alpha("circle_alpha"),
    circle_xscale("circle_xscale"), circle_yscale("circle_yscale"), pstr("pstr"),
    str_width("str_width"), f("f"), draw_x("draw_x"), draw_y("draw_y"),
    image_angle("image_angle"), sprite_width("sprite_width"), room_width("room_width"),
    room_height("room_height");

constexpr double kWhite = 16777215;
constexpr double kScroll = 3;
constexpr int32_t kAdditive = 1, kNormal = 0;

// A held direction: its button or its stick.
bool Held(CInstance* self, CInstance* other, ScriptFunction button, ScriptFunction stick) {
    return static_cast<bool>(Call(button, self, other)) || static_cast<bool>(Call(stick, self, other));
}

// One ring pulse: fading by 0.01 and growing by 0.005 per frame, restarting when faded out.
void RingPulse(CInstance* self) {
    circle_alpha(self) -= 0.01;
    if (circle_alpha(self) < 0) {
        circle_xscale(self) = 1;
        circle_yscale(self) = 1;
        circle_alpha(self) = 1;
    }
    circle_xscale(self) += 0.005;
    circle_yscale(self) = circle_xscale(self);
}

// Right and left, then down and up, each 3 px within the map's scroll limits.
void Scroll(CInstance* self, CInstance* other) {
    if (Held(self, other, vtl_Script_checkRight, vtl_Script_checkRightStick))
        mapoffset_x(global) = max(-480, mapoffset_x(global) - kScroll);
    if (Held(self, other, vtl_Script_checkLeft, vtl_Script_checkLeftStick))
        mapoffset_x(global) = min(160, mapoffset_x(global) + kScroll);
    if (Held(self, other, vtl_Script_checkDown, vtl_Script_checkDownStick))
        mapoffset_y(global) = max(-160, mapoffset_y(global) - kScroll);
    if (Held(self, other, vtl_Script_checkUp, vtl_Script_checkUpStick))
        mapoffset_y(global) = min(160, mapoffset_y(global) + kScroll);
}

// The player's cell in map pixels along one axis: the room's first cell plus the screen that
// holds `at`, kept within the room's screens.
Value CellPixels(const Value& first, const Value& at, const Value& extent, double screen) {
    return 8 * first + 8 * max(0, min(floor(at / screen), ceil(extent / screen) - 1));
}

// The blinking marker and the two rings around it; leaves the draw alpha at 1.
void Marker(CInstance* self, CInstance* other, const Value& mx, const Value& my) {
    const Value phase = mapcurrpos_alpha(self);
    draw_set_alpha(self, other, phase > 1 ? 2 - phase : phase);
    draw_sprite(self, other, sMapPos, -1, mx, my);
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, kAdditive);
    const Value rx = mx + 3, ry = my + 3;
    draw_sprite_ext(self, other, sprite162, 0, rx, ry, circle_xscale(self), circle_yscale(self),
                    image_angle(self), kWhite, circle_alpha(self));
    draw_sprite_ext(self, other, sprite162, 0, rx, ry, circle_xscale(self) - 0.1,
                    circle_yscale(self) - 0.1, image_angle(self), kWhite, circle_alpha(self) - 0.5);
    draw_set_blend_mode(self, other, kNormal);
    texture_set_interpolation(self, other, 0);
    draw_set_alpha(self, other, 1);
    mapcurrpos_alpha(self) = mod(mapcurrpos_alpha(self) + 0.02, 2);
}

// The completion label: the sentence, a blank and the explored share as three digits and a
// per-cent sign, on a plate; drawn at whatever alpha the marker left.
void Label(CInstance* self, CInstance* other, const Value& cx, const Value& cy) {
    Value pct = floor(map_tiles_discovered(global) / map_tiles_total(global) * 100);
    if (pct == 0 && map_tiles_discovered(global) > 0) pct = 1; // any progress shows
    draw_set_colour(self, other, kWhite);
    f(self) = PageFont();
    draw_set_font(self, other, f(self));
    if (sys_debug(global) > 0.5)
        draw_text(self, other, 16, 200, Value("Pos: ") + string(cx / 8) + ", " + string(cy / 8));
    const Value sentence = Call(vtl_Script_stringGet, self, other, "sys_dia31");
    pstr(self) = sentence + " " + Call(vtl_Script_padZeros, self, other, pct) + "%";
    TitlePlate(self, other, pstr(self), draw_x(self) + 12 + sprite_width(self), draw_y(self) + 12,
               map_alpha(self));
    draw_text(self, other, draw_x(self) + 28, draw_y(self) + 19, pstr(self));
}

} // namespace

// mainDrawMap(): the map overlay of one frame, drawn by the controller.
RValue* vtl_Script_mainDrawMap(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    RingPulse(self);
    if (!(sys_showmap(global) == 1 && sys_ingame(global) > 0.5)) return s.Return();
    Scroll(self, other);
    draw_set_alpha(self, other, map_alpha(self));
    const Value cx = CellPixels(mappos_x(global), px(self), room_width(self), 320);
    const Value cy = CellPixels(mappos_y(global), py(self), room_height(self), 240);
    // A dimmed screen behind the map.
    draw_set_alpha(self, other, map_alpha(self) - 0.5);
    draw_rectangle_colour(self, other, 0, 0, 320, 240, 0, 0, 0, 0, 0);
    draw_set_alpha(self, other, map_alpha(self));
    const Value ox = draw_x(self) + mapoffset_x(global), oy = draw_y(self) + mapoffset_y(global);
    if (surface_exists(self, other, map_surface(global)))
        draw_surface(self, other, map_surface(global), ox, oy);
    else
        Call(vtl_Script_updateMap, self, other); // made again; it shows from the next frame
    if (mappos_show(self) > 0.5) Marker(self, other, ox + cx, oy + cy);
    if (map_tiles_total(global) != 0) Label(self, other, cx, cy);
    return s.Return();
}
