// How a figure burns away: flames (`rudodoz_fire_fx`) laid in bands that climb up and left,
// each band starting one column further right, and a view-sized surface on which the
// burning figure is painted, edged with its young flames and cut out by all of them. The
// spawners differ only in where the bands start and how far left each next flame lies; the
// band rule, the flame draws and the surface handling are shared here.
#pragma once

#include "vtl.h"

namespace fire_bands {

inline const vtl::Var x("x"), y("y"), i("i"), j("j"), k("k"), a("a"), type("type"), step("step"),
    my_surface("my_surface"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), image_blend("image_blend"),
    image_alpha("image_alpha"), view_xview("view_xview"), view_yview("view_yview");

inline constexpr double kViewWidth = 320, kViewHeight = 240;
inline constexpr double kBands = 40;      // the most bands a fire has
inline constexpr double kBandFlames = 45; // the most flames a band has
inline constexpr double kRise = 12;       // a band's next flame this far up; the next band this
                                          // far right
inline constexpr double kScatter = 32;
inline constexpr double kFrames = 6; // ceil(random(6)): frame 6 wraps to 0
inline constexpr double kYoung = 30; // flames younger than this (own step) are outlined
inline constexpr double kWhite = 16777215, kBlack = 0;
inline constexpr double kDestAlpha = 7, kOne = 2, kSubtract = 3, kNormal = 0;

// Where a spawner's bands go. Fields: how far left of the previous flame a band's next one
// lies; which way the random scatter moves a flame vertically (1 down, -1 up).
struct Spread {
    double along;
    double scatterY;
};

// One attempt of the spreading, with the band's first flame at (originX, originY) before
// scatter: a flame in the current band unless all bands are done or the band is full; a band
// ends once the place of its next flame, as seen from the view, has passed room x 0. A band
// that fills before that ends the spreading for good (`j` stays full).
inline void Attempt(CInstance* self, CInstance* other, const Spread& spread,
                    const vtl::Value& originX, const vtl::Value& originY) {
    if (k(self) >= kBands) return;
    if (j(self) < kBandFlames) {
        // The arguments are taken last to first: the vertical scatter is drawn first.
        const vtl::Value down = vtl::random(kScatter);
        const vtl::Value right = vtl::random(kScatter);
        a(self) = vtl::instance_create(
            self, other, originX - spread.along * i(self) + kRise * k(self) + right,
            originY - kRise * j(self) + spread.scatterY * down, rudodoz_fire_fx);
        type(a(self)) = vtl::ceil(vtl::random(kFrames));
        j(self) += 1;
        if (view_xview(self)[0] - kRise * i(self) + kRise * k(self) < 0) {
            k(self) += 1;
            j(self) = 0;
            i(self) = 0;
        }
    }
    i(self) += 1;
}

// A flame as the calling flame, in view coordinates, moved by (dx, dy), in the colour given.
inline void DrawFlame(CInstance* self, CInstance* other, double dx, double dy,
                      const vtl::Value& colour) {
    vtl::draw_sprite_ext(self, other, sprite_index(self), type(self),
                         x(self) - view_xview(self)[0] + dx, y(self) - view_yview(self)[0] + dy,
                         image_xscale(self), image_yscale(self), image_angle(self), colour,
                         image_alpha(self));
}

inline void MakeSurface(CInstance* self, CInstance* other) {
    my_surface(self) = vtl::surface_create(self, other, kViewWidth, kViewHeight);
}

// The composition of one end step: on the cleared surface `paint` puts the figure, then each
// young flame is outlined (moved 2 pixels down, up, right and left) in its colour only where
// the figure already is (destination alpha, one), then every flame is cut out in black. A
// lost surface is only made anew: nothing is composed in that step.
template <class Paint> void Compose(CInstance* self, CInstance* other, Paint paint) {
    if (!static_cast<bool>(vtl::surface_exists(self, other, my_surface(self)))) {
        MakeSurface(self, other);
        return;
    }
    static constexpr double kOutline[][2] = {{0, 2}, {0, -2}, {2, 0}, {-2, 0}};
    vtl::surface_set_target(self, other, my_surface(self));
    vtl::draw_clear_alpha(self, other, kWhite, 0);
    paint();
    vtl::draw_set_blend_mode_ext(self, other, kDestAlpha, kOne);
    for (vtl::With w(self, other, rudodoz_fire_fx); w.Next();)
        if (step(self) < kYoung)
            for (const auto& at : kOutline)
                DrawFlame(self, other, at[0], at[1], image_blend(self));
    vtl::draw_set_blend_mode(self, other, kSubtract);
    for (vtl::With w(self, other, rudodoz_fire_fx); w.Next();)
        DrawFlame(self, other, 0, 0, kBlack);
    vtl::draw_set_blend_mode(self, other, kNormal);
    vtl::surface_reset_target(self, other);
}

// The surface over the view, while it exists.
inline void DrawSurface(CInstance* self, CInstance* other) {
    if (static_cast<bool>(vtl::surface_exists(self, other, my_surface(self))))
        vtl::draw_surface(self, other, my_surface(self), view_xview(self)[0], view_yview(self)[0]);
}

inline void FreeSurface(CInstance* self, CInstance* other) {
    if (static_cast<bool>(vtl::surface_exists(self, other, my_surface(self))))
        vtl::surface_free(self, other, my_surface(self));
}

} // namespace fire_bands
