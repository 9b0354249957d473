// The parallax objects: the scenery behind an area, drawn every frame as tiled backgrounds
// that lag behind view 0 by a fixed fraction of its position, the nearest layer continued
// downwards by one stretched pixel row. The rooms' own background slots stay invisible;
// three of the objects draw the backgrounds those slots name, two draw fixed ones. The
// forest's object also hangs three light beams between its layers and draws the winter
// forest's crystal sparkles there.
#include "vtl.h"

#include <optional>

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_xscale("image_xscale"), view_xview("view_xview"),
    view_yview("view_yview"), room_height("room_height"), background_index("background_index"),
    lightbeam1("lightbeam1"), lightbeam2("lightbeam2"), lightbeam3("lightbeam3");

// The forest object's three light beams (instance ids), first to third.
const Var* const kBeams[] = {&lightbeam1, &lightbeam2, &lightbeam3};

constexpr double kWhite = 16777215;
constexpr int32_t kDrawEvent = 8;
// The pixel row of a layer's background that the fill stretches, the view's width, and how
// far below the view's top (scaled) that row lies.
constexpr double kFillRow = 238, kViewWidth = 320;

// One axis of a layer's place: the view's coordinate times or divided by a factor (in double
// precision), then floored, rounded half to even, or used as it is.
enum class Rounding { Floor, Round, None };
struct Scroll {
    bool divide; // false: times the factor
    double factor;
    Rounding rounding;
};
constexpr Scroll Times(double f, Rounding r = Rounding::Floor) {
    return {false, f, r};
}
constexpr Scroll Over(double d, Rounding r = Rounding::Round) {
    return {true, d, r};
}

// A layer's background: the room's slot `slot`, or (slot -1) the fixed background.
struct Layer {
    int32_t slot;
    int32_t background;
    Scroll x, y;
};
constexpr Layer Slot(int32_t n, Scroll sx, Scroll sy) {
    return {n, -1, sx, sy};
}
constexpr Layer Fixed(int32_t background, Scroll sx, Scroll sy) {
    return {-1, background, sx, sy};
}

// What an object draws: its layers from the farthest to the nearest (`count` of them); the
// scroll of the fill below the nearest layer (from that layer's background, at x = the
// view's x; none: no fill); whether layer 2 and the fill wait for slot 1 to hold a
// background; whether the object owns the forest's light beams. One row per object, in the
// order of the entries below.
struct Parallax {
    Layer layers[4];
    int32_t count;
    std::optional<Scroll> fill = std::nullopt;
    bool nearestIfPresent = false;
    bool beams = false;
};
enum Member { kForest, kCity, kCells, kGarden, kCourtyard };
const Parallax kParallax[] = {
    // parallax_ob: the forest and the winter forest.
    {.layers = {Slot(0, Times(0.9), Times(0.9)), Slot(1, Times(0.8), Times(0.8)),
                Slot(2, Times(0.7), Times(0.7)), Slot(3, Times(0.5), Times(0.5))},
     .count = 4,
     .fill = Times(0.5, Rounding::None),
     .beams = true},
    // parallax_ob2: the city and two church rooms.
    {.layers = {Slot(0, Over(1.1), Over(1.1)), Slot(1, Over(1.2), Over(6, Rounding::Floor))},
     .count = 2,
     .fill = Over(6, Rounding::None)},
    // parallax_ob3: the cells.
    {.layers = {Fixed(bgSkulls, Over(1.1), Over(1.1))}, .count = 1},
    // parallax_ob4: the garden.
    {.layers = {Fixed(bgZovizCitySky, Over(1.1), Over(1.1)), Fixed(bgPark, Over(1.2), Over(6)),
                Fixed(bgPark2, Over(1.3), Over(6, Rounding::Floor))},
     .count = 3,
     .fill = Over(6, Rounding::None)},
    // parallax_ob5: the courtyard and the castle bridge.
    {.layers = {Slot(0, Over(1.1), Over(1.1)), Slot(1, Over(1.2), Over(6, Rounding::Floor))},
     .count = 2,
     .fill = Over(6, Rounding::None),
     .nearestIfPresent = true},
};

Value Scrolled(const Scroll& s, const Value& view) {
    const Value place = s.divide ? view / s.factor : view * s.factor;
    switch (s.rounding) {
    case Rounding::Floor:
        return floor(place);
    case Rounding::Round:
        return round(place);
    case Rounding::None:
        break;
    }
    return place;
}

Value Background(CInstance* self, const Layer& layer) {
    return layer.slot >= 0 ? background_index(self)[layer.slot].Get() : Value(layer.background);
}

// A second parallax object of the same kind removes itself; the rest of the event runs on.
void ParallaxCreate(const char* entry, CInstance* self, CInstance* other, int32_t object,
                    Member member) {
    Event e(entry);
    if (instance_number(self, other, object) > 1) instance_destroy(self, other);
    if (!kParallax[member].beams) return;
    const double widths[] = {1.5, 0.5, 0.125};
    for (int i = 0; i < 3; ++i) {
        (*kBeams[i])(self) = instance_create(self, other, x(self), y(self), lightbeams_fx);
        image_xscale((*kBeams[i])(self)) = widths[i];
    }
}

// The beams follow the view at 1 / 1.2 of its position, the second and third 205 and 225
// pixels right of the first. A beam that is gone is skipped.
void PlaceBeams(CInstance* self, CInstance* other, const Value& vx, const Value& vy) {
    const Value top = round(vy / 1.2);
    const double offsets[] = {0, 205, 225};
    for (int i = 0; i < 3; ++i) {
        const Value left = round(vx / 1.2 + offsets[i]);
        for (With w(self, other, (*kBeams[i])(self).Get()); w.Next();) {
            x(self) = left;
            y(self) = top;
        }
    }
}

// The sparkles and every light beam draw themselves again, now, between the layers.
void DrawBetweenLayers(CInstance* self, CInstance* other) {
    if (instance_exists(self, other, oFxCrystalSparkle)) {
        for (With w(self, other, oFxCrystalSparkle); w.Next();)
            event_perform(self, other, kDrawEvent, 0);
    }
    for (With w(self, other, lightbeams_fx); w.Next();)
        event_perform(self, other, kDrawEvent, 0);
}

void ParallaxDraw(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Parallax& p = kParallax[member];
    const Value vx = view_xview(self)[0], vy = view_yview(self)[0];
    int32_t count = p.count;
    bool fill = p.fill.has_value();
    if (p.nearestIfPresent && !background_exists(background_index(self)[1].Get())) {
        count = 1;
        fill = false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const Layer& layer = p.layers[i];
        draw_background_tiled(self, other, Background(self, layer), Scrolled(layer.x, vx),
                              Scrolled(layer.y, vy));
        if (p.beams && i == 0) PlaceBeams(self, other, vx, vy);
        if (p.beams && i == 1) DrawBetweenLayers(self, other);
    }
    if (fill)
        draw_background_part_ext(self, other, Background(self, p.layers[count - 1]), 0, kFillRow,
                                 kViewWidth, 1, vx, Scrolled(*p.fill, vy) + kFillRow, 1,
                                 room_height(self), kWhite, 1);
}

} // namespace

void vtl_Object_parallax_ob_Create_0(CInstance* self, CInstance* other) {
    ParallaxCreate(__func__, self, other, parallax_ob, kForest);
}
void vtl_Object_parallax_ob2_Create_0(CInstance* self, CInstance* other) {
    ParallaxCreate(__func__, self, other, parallax_ob2, kCity);
}
void vtl_Object_parallax_ob3_Create_0(CInstance* self, CInstance* other) {
    ParallaxCreate(__func__, self, other, parallax_ob3, kCells);
}
void vtl_Object_parallax_ob4_Create_0(CInstance* self, CInstance* other) {
    ParallaxCreate(__func__, self, other, parallax_ob4, kGarden);
}
void vtl_Object_parallax_ob5_Create_0(CInstance* self, CInstance* other) {
    ParallaxCreate(__func__, self, other, parallax_ob5, kCourtyard);
}

void vtl_Object_parallax_ob_Draw_0(CInstance* self, CInstance* other) {
    ParallaxDraw(__func__, self, other, kForest);
}
void vtl_Object_parallax_ob2_Draw_0(CInstance* self, CInstance* other) {
    ParallaxDraw(__func__, self, other, kCity);
}
void vtl_Object_parallax_ob3_Draw_0(CInstance* self, CInstance* other) {
    ParallaxDraw(__func__, self, other, kCells);
}
void vtl_Object_parallax_ob4_Draw_0(CInstance* self, CInstance* other) {
    ParallaxDraw(__func__, self, other, kGarden);
}
void vtl_Object_parallax_ob5_Draw_0(CInstance* self, CInstance* other) {
    ParallaxDraw(__func__, self, other, kCourtyard);
}
