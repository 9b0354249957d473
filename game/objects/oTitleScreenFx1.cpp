// The title picture over the main menu, with a small glow in which sparkles rise and drift.
// The title object spawns a sparkle every 5 steps and redraws its own surface once a step:
// the glow goes in additively, then every sparkle with the factors (destination alpha,
// inverse source alpha), so a sparkle shows only where the glow has put alpha. The draw
// event lays the surface and the picture over the screen at their fades.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"),
    image_blend("image_blend"), view_xview("view_xview"), view_yview("view_yview");
const Var language("language"), sec_alpha("sec_alpha"), sec_alpha2("sec_alpha2"), step("step"),
    frame("frame"), rdm("rdm"), cat_surface("cat_surface");
const Var alpha("alpha"), type("type"), scale("scale"), angle("angle"), extra_fx("extra_fx");

constexpr double kWhite = 16777215;
constexpr double kBlack = 0;
constexpr double kSurfaceSize = 144;
// Blend factors of draw_set_blend_mode_ext.
constexpr double kDestAlpha = 7;
constexpr double kInvSrcAlpha = 6;

// The picture's frame for each language with a picture of its own; every other language
// shows frame 1.
struct LanguageFrame {
    const char* language;
    double frame;
};
constexpr LanguageFrame kLanguageFrames[] = {{"ja", 0}, {"ko", 2}, {"zh", 3}};

// Frees the surface while it exists, so that no surface outlives the title.
void FreeSurface(CInstance* self, CInstance* other) {
    if (surface_exists(self, other, cat_surface(self))) surface_free(self, other, cat_surface(self));
    show_debug_message(self, other, "freeing title cat surface");
}

// The glow, then the sparkles masked by its alpha, into the title's surface.
void RedrawSurface(CInstance* self, CInstance* other) {
    surface_set_target(self, other, cat_surface(self));
    draw_clear_alpha(self, other, kBlack, 0);
    draw_set_blend_mode(self, other, 1);
    texture_set_interpolation(self, other, 1);
    draw_sprite_ext(self, other, sTitleScreen2, 0, x(self) + 56, y(self) + 96, 1 + rdm(self),
                    1 + rdm(self), 0, image_blend(self), 0.9);
    texture_set_interpolation(self, other, 0);
    draw_set_blend_mode_ext(self, other, kDestAlpha, kInvSrcAlpha);
    for (With w(self, other, oTitleCatFx); w.Next();) {
        texture_set_interpolation(self, other, 1);
        draw_sprite_ext(self, other, sprite_index(self), type(self), x(self), y(self), scale(self),
                        scale(self), angle(self), image_blend(self), alpha(self));
        if (extra_fx(self) == 1)
            draw_sprite_ext(self, other, sTitleScreenCatFx2, 0, x(self), y(self), 1, 1,
                            angle(self) * -0.5, image_blend(self), alpha(self) * 0.25);
        texture_set_interpolation(self, other, 0);
    }
    draw_set_blend_mode(self, other, 0);
    surface_reset_target(self, other);
}

} // namespace

void vtl_Object_oTitleScreenFx1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    sec_alpha(self) = -2.5;
    sec_alpha2(self) = -2.0;
    step(self) = 0;
    frame(self) = 1;
    const Value spoken = language(global);
    for (const LanguageFrame& row : kLanguageFrames)
        if (spoken == Value(row.language)) {
            frame(self) = row.frame;
            break;
        }
    cat_surface(self) = surface_create(self, other, kSurfaceSize, kSurfaceSize);
}

void vtl_Object_oTitleScreenFx1_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FreeSurface(self, other);
}

// Room end: the title is not persistent, so its surface goes with the room it was made in.
void vtl_Object_oTitleScreenFx1_Other_5(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!surface_exists(self, other, cat_surface(self))) return;
    FreeSurface(self, other);
    cat_surface(self) = -1;
}

void vtl_Object_oTitleScreenFx1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sec_alpha2(self) < 1) sec_alpha2(self) += 0.01;
    if (sec_alpha(self) < 1) sec_alpha(self) += 0.01;
    step(self) += 1;
    if (mod(step(self), 5) == 1) instance_create(self, other, x(self) + 96, y(self) + 128, oTitleCatFx);
    if (mod(step(self), 15) == 1) {
        const Value up = random(0.005);
        const Value down = random(0.005);
        rdm(self) = up - down;
    }
    if (surface_exists(self, other, cat_surface(self))) {
        RedrawSurface(self, other);
    } else {
        // Lost (a device reset): made again here, drawn into from the next step on.
        cat_surface(self) = surface_create(self, other, kSurfaceSize, kSurfaceSize);
    }
}

void vtl_Object_oTitleScreenFx1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (surface_exists(self, other, cat_surface(self))) {
        draw_set_alpha(self, other, sec_alpha(self));
        draw_surface(self, other, cat_surface(self), view_xview(self)[0] + 32, view_yview(self)[0]);
    }
    draw_sprite_ext(self, other, sTitleScreen, frame(self), x(self), y(self), 1, 1, 0, kWhite,
                    sec_alpha2(self));
    draw_set_alpha(self, other, 1);
}
