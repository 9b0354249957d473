// The information panel of debug mode. Its post-draw lays a half-transparent column of live
// values over the top-left corner of the view (play time, counts, frame rates, memory,
// lighting and fog, room, music, surfaces, progress counters) with the bug flags beside it;
// its draw shows an object picker at its own place. The keypad changes the room speed, the
// lighting palette or the fog kind, the arrows choose the picker's object and the right
// mouse button makes one at the mouse. The debug console keeps one under the mouse.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), mouse_x("mouse_x"), mouse_y("mouse_y"), room("room"),
    room_speed("room_speed"), instance_count("instance_count"), fps_real("fps_real"), fps("fps"),
    application_surface("application_surface"), working_directory("working_directory");
const Var obj("obj"), debug_option("debug_option"), option1("option1"), option2("option2"),
    mm("mm"), i("i"), draw_x("draw_x"), draw_y("draw_y");
const Var game_timer("game_timer"), cutscene("cutscene"), clean_mem_active("clean_mem_active"),
    bgm("bgm"), sys_bgm_volume("sys_bgm_volume"), pause_surface("pause_surface"),
    map_surface("map_surface"), global_death_count("global_death_count"), input_mode("input_mode"),
    vertexbuffermethod("vertexbuffermethod"), ftGame2("ftGame2");

// Windows virtual-key codes.
constexpr int32_t vk_tab = 9, vk_up = 38, vk_down = 40, vk_numpad2 = 98, vk_numpad4 = 100,
                  vk_numpad6 = 102, vk_numpad8 = 104;
constexpr int32_t mb_right = 2;

// What keypad 4 and 6 change.
constexpr double kRoomSpeed = 0, kPalette = 1, kFog = 2;

constexpr double kBlack = 0, kGrey = 8421504, kWhite = 16777215;
// The column: 128 x 480 from the view's corner at half alpha; the text 12 in and 48 down.
constexpr double kColumnWidth = 128, kColumnHeight = 480, kTextLeft = 12, kTextTop = 48;
constexpr double kColumnAlpha = 0.5;
// The picker: numbers 24 left of the names, a line every 8 pixels, three names above.
constexpr double kNumberLeft = 24, kLineHeight = 8;
constexpr int32_t kNamesAbove = 3;
// The bug flags stand 200 right of the corner, flag n at 8 x n - 64 down.
constexpr double kFlagsLeft = 200, kFlagsUp = 64;
constexpr double kFirstBugFlag = 40, kLastBugFlag = 60;
// Steps per hour, minute and second.
constexpr double kHour = 216000, kMinute = 3600, kSecond = 60;
constexpr double kBytesToMiB = 0.00000095367431640625;
// The cursor's line breaks put it beside the FPS, palette or fog line.
constexpr const char* kCursors[] = {"#####>", "######>", "#######>"};
constexpr double kCursorLeft = 5;

bool Pressed(CInstance* self, CInstance* other, int32_t key) {
    return static_cast<bool>(keyboard_check_pressed(self, other, key));
}
bool Held(CInstance* self, CInstance* other, int32_t key) {
    return static_cast<bool>(keyboard_check(self, other, key));
}

// Keypad 6 (by +1) and 4 (by -1): the room speed, or the palette or fog kind, applied at once.
void ChangeOption(CInstance* self, CInstance* other, double by) {
    if (debug_option(self) == kRoomSpeed) {
        room_speed(self) += by;
    } else if (debug_option(self) == kPalette) {
        option1(self) += by;
        Call(vtl_Script_CreateLighting, self, other, option1(self));
    } else if (debug_option(self) == kFog) {
        option2(self) += by;
        Call(vtl_Script_CreateFog, self, other, option2(self));
    }
}

// h:m:s of the play time, without leading zeros.
Value PlayTime() {
    const Value steps = game_timer(global);
    const Value hours = floor(steps / kHour);
    const Value minutes = mod(floor(steps / kMinute), 60);
    const Value seconds = mod(floor(steps / kSecond), 60);
    return string(hours) + Value(":") + string(minutes) + Value(":") + string(seconds);
}

Value SurfaceLine(CInstance* self, CInstance* other, const char* label, const Value& surface) {
    return Value(label) + string(surface_exists(self, other, surface));
}

// Every value of the column, one line each ("#" breaks a line, "##" leaves one empty).
Value PanelText(CInstance* self, CInstance* other) {
    const Value music = audio_get_name(bgm(global));
    Value text = Value("TIMER: ") + PlayTime();
    text = text + "#OBJ: " + string(instance_count(self));
    text = text + "#CUT: " + string(cutscene(global));
    text = text + "#MEM: " + string(mm(self)) + " MB";
    text = text + "#RFPS: " + string(fps_real(self));
    text = text + "#FPS: " + string(fps(self));
    text = text + "#PALETTE: " + string(option1(self));
    text = text + "#FOG: " + string(option2(self));
    text = text + "#ROOM: " + room_get_name(room(self));
    text = text + "#BGM VOL: " + string(sys_bgm_volume(global));
    text = text + "#GLOBAL.BGM: " + music + " / " + string(bgm(global));
    text = text + SurfaceLine(self, other, "##pause_surface: ", pause_surface(global));
    text = text + SurfaceLine(self, other, "#map_surface: ", map_surface(global));
    text = text + SurfaceLine(self, other, "#app_surface: ", application_surface(self));
    text = text + "##total i. bugs: " + string(event[60]);
    text = text + "#total saves: " + string(event[0]);
    text = text + "#total enemy kills: " + string(event[73]);
    text = text + "#total player deaths: " + string(event[175]);
    text = text + "#global stored death count: " + string(global_death_count(global));
    text = text + "#difficulty: " + string(event[99]);
    text = text + "#dmg multiplier: " + string(event[110]);
    text = text + "#controller scheme: " + string(input_mode(global));
    text = text + "#vertexbuffermethod: " + string(vertexbuffermethod(global));
    text = text + "#working dir: " + working_directory(self) + "#" +
           Call(vtl_Script_stringGet, self, other, "russian_debug");
    return text;
}

} // namespace

void vtl_Object_testObjectList_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    obj(self) = 0;
    debug_option(self) = 0;
    option1(self) = 0;
    option2(self) = 0;
}

void vtl_Object_testObjectList_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Pressed(self, other, vk_numpad6)) ChangeOption(self, other, 1);
    if (Pressed(self, other, vk_numpad4)) ChangeOption(self, other, -1);
    if (Pressed(self, other, vk_numpad8)) debug_option(self) -= 1;
    if (Pressed(self, other, vk_numpad2)) debug_option(self) += 1;
    if (debug_option(self) < 0) debug_option(self) = 2;
    if (debug_option(self) > 2) debug_option(self) = 0;
    // A second panel in the room: the one that steps first gives way.
    if (instance_number(self, other, testObjectList) >= 2) instance_destroy(self, other);
    if (Held(self, other, vk_tab)) {
        if (Held(self, other, vk_up)) obj(self) += 1;
        if (Held(self, other, vk_down)) obj(self) -= 1;
    }
    if (Pressed(self, other, vk_up)) obj(self) += 1;
    if (Pressed(self, other, vk_down)) obj(self) -= 1;
    if (mouse_check_button_pressed(self, other, mb_right))
        instance_create(self, other, mouse_x(self), mouse_y(self), real(obj(self)));
}

// The picker: the chosen object's number and name in white, the three below it in grey above.
void vtl_Object_testObjectList_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_colour(self, other, kGrey);
    for (int32_t k = 1; k <= kNamesAbove; ++k) {
        const Value shown = obj(self) - k;
        const Value line_y = y(self) - kLineHeight * k;
        draw_text(self, other, x(self) - kNumberLeft, line_y, shown);
        draw_text(self, other, x(self), line_y, object_get_name(shown));
    }
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, x(self) - kNumberLeft, y(self), obj(self));
    draw_text(self, other, x(self), y(self), object_get_name(obj(self)));
}

// The panel at the view's corner, which the controller records in its draw. Leaves the colour
// white, the alpha 1 and the font ftGame2.
void vtl_Object_testObjectList_Draw_77(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value left = draw_x(oMain);
    const Value top = draw_y(oMain);
    draw_set_colour(self, other, kBlack);
    draw_set_alpha(self, other, kColumnAlpha);
    draw_rectangle(self, other, left, top, left + kColumnWidth, top + kColumnHeight, false);
    draw_set_alpha(self, other, 1);
    draw_set_colour(self, other, kWhite);
    draw_set_font(self, other, ftGame2(global));
    if (clean_mem_active(global) == 1)
        mm(self) = Call(vtl_Script_memtrim_get_mem, self, other) * kBytesToMiB;
    else
        mm(self) = "no info";
    draw_text(self, other, left + kTextLeft, top + kTextTop, PanelText(self, other));
    for (i(self) = kFirstBugFlag; i(self) < kLastBugFlag; i(self) += 1)
        draw_text(self, other, left + kFlagsLeft, top - kFlagsUp + kLineHeight * i(self),
                  string(event[i(self)]));
    const int32_t option = debug_option(self).Int();
    if (option >= 0 && option < 3)
        draw_text(self, other, left + kCursorLeft, top + kTextTop, kCursors[option]);
}
