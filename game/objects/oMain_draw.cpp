// The controller finishes every frame in its post-draw event: the area's overlay shader over
// the 320 x 240 application surface, the water reflections, the copy of the last unpaused
// frame that the pause screens show, the HUD and the menus, the game image scaled into the
// window (the create event turned the runner's own drawing of the surface off), and last
// the screenshot Steam asks for.
#include "vtl.h"

using namespace vtl;

namespace {

const Var screen_x("screen_x"), screen_y("screen_y"), screen_w("screen_w"), screen_h("screen_h"),
    draw_x("draw_x"), draw_y("draw_y"), graphic_settings("graphic_settings"),
    sys_window_zoom("sys_window_zoom"), sys_paused("sys_paused"),
    sys_paused_override("sys_paused_override"), pause_surface("pause_surface"),
    application_surface("application_surface"), frame_copy("frame_copy"), reflect("reflect"),
    draw_update("draw_update"), room_width("room_width"), room_height("room_height"),
    view_xview("view_xview"), view_yview("view_yview"), x("x"), y("y"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), steam_api("steam_api"),
    num("num");

constexpr int32_t kViewWidth = 320;
constexpr int32_t kViewHeight = 240;
constexpr int32_t kFullScreenZoom = 4;
constexpr int32_t kWaterTile = 16; // a water instance covers 16 x 16 pixels per unit of scale
constexpr double kReflectionAlpha = 0.8;
constexpr int32_t kBlack = 0, kWhite = 16777215;
constexpr int32_t kBlendNormal = 0, kBlendAdditive = 1;

// The area overlays: every row whose object is in the room sets its shader, so the last
// matching row is the one in force.
struct Overlay {
    int32_t object;
    int32_t alsoObject; // -1: none
    int32_t shader;
};
const Overlay kOverlays[] = {
    {oForestOverlayFX, oForestFogFX, shd_overlay},
    {oWinterOverlayFX, -1, shd_overlay4},
    {oGardenOverlayFX, -1, shd_overlay5},
    {oWaterFogFX, -1, shd_overlay2},
    {oChurchDarknessFogFX, -1, shd_overlay3},
};

// Returns the shader set, -1 for none.
int32_t SetOverlayShader(CInstance* self, CInstance* other) {
    int32_t chosen = -1;
    if (graphic_settings(global) != 1) return chosen;
    for (const Overlay& row : kOverlays) {
        const bool present = instance_exists(self, other, row.object) ||
                             (row.alsoObject >= 0 && instance_exists(self, other, row.alsoObject));
        if (present && shader_is_compiled(self, other, row.shader)) {
            shader_set(self, other, row.shader);
            chosen = row.shader;
        }
    }
    return chosen;
}

// Mirrors the strip of the screen above every water body upside down onto the water, on the
// reflection surface of `self` (an oReflectiveSurface).
void MirrorWater(CInstance* self, CInstance* other, const Value& screen) {
    surface_set_target(self, other, reflect(self));
    draw_clear_alpha(self, other, kBlack, 0);
    const Value view_x = view_xview(self)[0], view_y = view_yview(self)[0];
    for (With w(self, other, oWater); w.Next();) {
        const Value width = kWaterTile * image_xscale(self).Get();
        const Value height = kWaterTile * image_yscale(self).Get();
        draw_surface_part_ext(self, other, screen, x(self) - view_x, y(self) - height - view_y,
                              width, height, x(self) - view_x, y(self) + height - view_y, 1, -1,
                              kWhite, 1);
    }
    surface_reset_target(self, other);
}

// Every reflection is redrawn when its surface asks for it and laid over the game image
// additively; a lost surface is made again and shows from the next frame.
void DrawReflections(CInstance* self, CInstance* other, const Value& screen) {
    for (With w(self, other, oReflectiveSurface); w.Next();) {
        if (!surface_exists(self, other, reflect(self))) {
            reflect(self) = surface_create(self, other, room_width(self), room_height(self));
            continue;
        }
        if (draw_update(self) == 1) MirrorWater(self, other, screen);
        surface_set_target(self, other, screen);
        draw_set_alpha(self, other, kReflectionAlpha);
        draw_set_blend_mode(self, other, kBlendAdditive);
        draw_surface(self, other, reflect(self), 0, 0);
        draw_set_alpha(self, other, 1);
        draw_set_blend_mode(self, other, kBlendNormal);
        surface_reset_target(self, other);
    }
}

// The game image drawn onto itself, so that the overlay shader in force filters it once. A
// surface cannot be read while it is being drawn to, so the pass reads a copy, taken without
// the shader.
void FilterInPlace(CInstance* self, CInstance* other, const Value& screen, int32_t shader) {
    const Value copy = frame_copy(self);
    if (!copy.IsReal() || !surface_exists(self, other, copy))
        frame_copy(self) = surface_create(self, other, kViewWidth, kViewHeight);
    if (shader >= 0) shader_reset(self, other);
    surface_set_target(self, other, frame_copy(self));
    draw_clear_alpha(self, other, kBlack, 0);
    draw_surface(self, other, screen, 0, 0);
    surface_reset_target(self, other);
    if (shader >= 0) shader_set(self, other, shader);
    surface_set_target(self, other, screen);
    draw_surface(self, other, frame_copy(self), 0, 0);
    surface_reset_target(self, other);
}

// While nothing is paused the pause copy follows the game image, opaque.
void KeepPauseCopy(CInstance* self, CInstance* other, const Value& screen) {
    if (sys_paused(global) != 0 || sys_paused_override(global) != 0) return;
    if (!surface_exists(self, other, pause_surface(global)))
        pause_surface(global) = surface_create(self, other, kViewWidth, kViewHeight);
    surface_set_target(self, other, pause_surface(global));
    draw_clear_alpha(self, other, kBlack, 1);
    draw_set_colour_write_enable(self, other, true, true, true, false);
    draw_surface(self, other, screen, 0, 0);
    draw_set_colour_write_enable(self, other, true, true, true, true);
    surface_reset_target(self, other);
}

// Full screen keeps the 4:3 image at the display's height, centred; a window shows it at
// the zoom factor.
void ScaleToWindow(CInstance* self, CInstance* other, const Value& screen) {
    if (sys_window_zoom(global) == kFullScreenZoom) {
        const Value display_w = display_get_width(self, other);
        const Value display_h = display_get_height(self, other);
        const Value scale = display_h / kViewHeight;
        const Value width = kViewWidth * scale;
        const Value left = (display_w - width) / 2;
        draw_surface_stretched(self, other, screen, screen_x(self) + left, screen_y(self) + 0,
                               width, display_h);
        return;
    }
    draw_surface_stretched(self, other, screen, screen_x(self), screen_y(self),
                           screen_w(self) * sys_window_zoom(global).Get(),
                           screen_h(self) * sys_window_zoom(global).Get());
}

// Steam's screenshot key: the window as drawn so far goes to a file in the save area and to
// Steam's library. Screenshots are numbered from 0 every run; a number whose file is there
// already (an earlier run's) is passed over, so no screenshot replaces another.
void SaveScreenshot(CInstance* self, CInstance* other) {
    if (steam_api(global) != 1 || !steam_is_screenshot_requested(self, other)) return;
    Value name = "TessalyAshv_" + string(num(self)) + ".png";
    while (file_exists(self, other, name)) {
        num(self) += 1;
        name = "TessalyAshv_" + string(num(self)) + ".png";
    }
    screen_save(self, other, name);
    steam_send_screenshot(self, other, name, window_get_width(self, other),
                          window_get_height(self, other));
    show_debug_message(self, other, "Screenshot saved!");
    num(self) += 1;
}

} // namespace

void vtl_Object_oMain_Draw_77(CInstance* self, CInstance* other) {
    Event e(__func__);
    screen_x(self) = 0;
    screen_y(self) = 0;
    screen_w(self) = kViewWidth;
    screen_h(self) = kViewHeight;
    draw_x(self) = 0;
    draw_y(self) = 0;
    const Value screen = application_surface(self);
    // The runner makes the application surface at the window's size; the game image is
    // 320 x 240 whatever the window, so the surface is brought back to that size (the runner
    // applies it from the next frame on).
    if (surface_get_width(self, other, screen) != kViewWidth ||
        surface_get_height(self, other, screen) != kViewHeight)
        surface_resize(self, other, screen, kViewWidth, kViewHeight);

    const int32_t shader = SetOverlayShader(self, other);
    DrawReflections(self, other, screen);
    FilterInPlace(self, other, screen, shader);
    KeepPauseCopy(self, other, screen);
    shader_reset(self, other);

    Call(vtl_Script_mainDrawHUD, self, other);
    Call(vtl_Script_mainDrawMenus, self, other);

    ScaleToWindow(self, other, screen);
    SaveScreenshot(self, other);
}
