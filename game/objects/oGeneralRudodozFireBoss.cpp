// The fire wall: for 260 steps a growing wall of flames fills the screen, column after
// column going up and left of the spawner, more flames per step as time passes; then the
// flames (and any defeated cat peasant's figure) go with it. It renders the wall into a
// view-sized surface of its own: the winter overlay first, each young flame outlined in
// its colour where the overlay lies, then every flame cut out of it in black. The surface is
// freed whenever the spawner goes, also when other code removes it or its room ends.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), repeater("repeater"), i("i"), j("j"), k("k"), a("a"),
    type("type"), my_surface("my_surface"), sprite_index("sprite_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_blend("image_blend"), image_alpha("image_alpha"), view_xview("view_xview"),
    view_yview("view_yview");

constexpr double kViewWidth = 320, kViewHeight = 240;
constexpr double kMoreEvery = 80;    // one more attempt per step from steps 1, 81, 161, 241
constexpr double kColumns = 40;      // the most columns the wall has
constexpr double kColumnFlames = 45; // the most flames a column has
constexpr double kAlong = 80;        // a column's flames: this far left of the previous one
constexpr double kStep = 12;         // ... and this far up; a column this far right of the last
constexpr double kScatter = 32;
constexpr double kFrames = 6; // ceil(random(6)): frame 6 wraps to 0
constexpr double kEnd = 260;
constexpr double kYoung = 30; // flames younger than this are outlined
constexpr double kWhite = 16777215, kBlack = 0;
constexpr double kDestAlpha = 7, kOne = 2, kSubtract = 3;
constexpr double kDraw = 8; // event_perform's draw event

// The outline: the flame moved 2 pixels down, up, right and left.
constexpr double kOutline[][2] = {{0, 2}, {0, -2}, {2, 0}, {-2, 0}};

void FreeSurface(CInstance* self, CInstance* other) {
    if (surface_exists(self, other, my_surface(self))) surface_free(self, other, my_surface(self));
}

void DestroyAll(CInstance* self, CInstance* other, int32_t object) {
    for (With w(self, other, object); w.Next();)
        instance_destroy(self, other);
}

// One attempt: a flame in the current column unless the column is full; the column ends
// once its next flame's place lies left of the room's left edge as seen from the view.
void Attempt(CInstance* self, CInstance* other) {
    if (k(self) >= kColumns) return;
    if (j(self) < kColumnFlames) {
        const Value down = random(kScatter);
        const Value right = random(kScatter);
        a(self) = instance_create(self, other, x(self) - kAlong * i(self) + kStep * k(self) + right,
                                  y(self) - kStep * j(self) + down, rudodoz_fire_fx);
        type(a(self)) = ceil(random(kFrames));
        j(self) += 1;
        if (view_xview(self)[0] + kStep * k(self) - kStep * i(self) < 0) {
            k(self) += 1;
            j(self) = 0;
            i(self) = 0;
        }
    }
    i(self) += 1;
}

// A flame in view coordinates, moved by (dx, dy), in the colour given.
void DrawFlame(CInstance* self, CInstance* other, double dx, double dy, const Value& colour) {
    draw_sprite_ext(self, other, sprite_index(self), type(self), x(self) - view_xview(self)[0] + dx,
                    y(self) - view_yview(self)[0] + dy, image_xscale(self), image_yscale(self),
                    image_angle(self), colour, image_alpha(self));
}

// The winter overlay paints itself over the view from the view's position, whatever its own
// place; it is moved into view coordinates around its draw all the same.
void PaintWinter(CInstance* self, CInstance* other) {
    for (With w(self, other, oWinterOverlayFX); w.Next();) {
        const Value left = view_xview(self)[0], top = view_yview(self)[0];
        x(self) -= left;
        y(self) -= top;
        event_perform(self, other, kDraw, 0);
        x(self) += left;
        y(self) += top;
    }
}

} // namespace

void vtl_Object_oGeneralRudodozFireBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    my_surface(self) = surface_create(self, other, kViewWidth, kViewHeight);
    step(self) = 0;
    repeater(self) = 1;
    i(self) = 0;
    j(self) = 0;
    k(self) = 0;
}

void vtl_Object_oGeneralRudodozFireBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), kMoreEvery) == 1) repeater(self) += 1;
    const Value attempts = repeater(self);
    for (double n = 0; Value(n) < attempts; n += 1)
        Attempt(self, other);
    if (step(self) == kEnd) {
        DestroyAll(self, other, oCatPeasantDeadDecoy);
        DestroyAll(self, other, rudodoz_fire_fx);
        FreeSurface(self, other);
        instance_destroy(self, other);
    }
}

// A lost surface is only made anew this step.
void vtl_Object_oGeneralRudodozFireBoss_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!surface_exists(self, other, my_surface(self))) {
        my_surface(self) = surface_create(self, other, kViewWidth, kViewHeight);
        return;
    }
    surface_set_target(self, other, my_surface(self));
    draw_clear_alpha(self, other, kWhite, 0);
    PaintWinter(self, other);
    draw_set_blend_mode_ext(self, other, kDestAlpha, kOne);
    for (With w(self, other, rudodoz_fire_fx); w.Next();)
        if (step(self) < kYoung)
            for (const auto& at : kOutline)
                DrawFlame(self, other, at[0], at[1], image_blend(self));
    draw_set_blend_mode(self, other, kSubtract);
    for (With w(self, other, rudodoz_fire_fx); w.Next();)
        DrawFlame(self, other, 0, 0, kBlack);
    draw_set_blend_mode(self, other, 0);
    surface_reset_target(self, other);
}

void vtl_Object_oGeneralRudodozFireBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (surface_exists(self, other, my_surface(self)))
        draw_surface(self, other, my_surface(self), view_xview(self)[0], view_yview(self)[0]);
}

void vtl_Object_oGeneralRudodozFireBoss_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FreeSurface(self, other);
}

void vtl_Object_oGeneralRudodozFireBoss_Other_5(CInstance* self, CInstance* other) {
    Event e(__func__);
    FreeSurface(self, other);
}
