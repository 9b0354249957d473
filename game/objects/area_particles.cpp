// The area particles: motes, glints, sparkles and leaves that drift through an area. Each is
// an ordinary instance that picks its place, speeds, size and frame from fixed random ranges
// when it is made, then drifts by its built-in speeds, turns, flickers and fades on its own,
// and goes once its alpha has run out. The spawners make them a few at a time; none wraps
// or respawns, and none outlives its room.
//
// Three tables: what each one picks at creation, what its step changes, and how it draws.
// A row's statements run in a fixed order that keeps every member's random draws in the
// order the member makes them.
#include "vtl.h"

#include <optional>

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), rdmvalue("rdmvalue"), type("type"), frame("frame"),
    angle("angle"), flag("flag"), rrdx("rrdx"), rrdy("rrdy"), hspeed("hspeed"), vspeed("vspeed"),
    alarm("alarm"), sprite_index("sprite_index"), image_index("image_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_blend("image_blend"), room_width("room_width"),
    room_height("room_height"), view_xview("view_xview"), graphic_settings("graphic_settings");

constexpr double kWhite = 16777215;
constexpr double kLowGraphics = 3; // the graphics setting at which the gated ones stay away
constexpr double kHold = 150;      // steps before a timed particle starts to fade
constexpr double kViewWidth = 320;

// base + random(plus) - random(minus), the added draw first; a term of 0 is not drawn.
struct Range {
    double base, plus, minus;
};
Value Pick(const Range& r) {
    Value v = r.base;
    if (r.plus != 0) v = v + random(r.plus);
    if (r.minus != 0) v = v - random(r.minus);
    return v;
}

// ---- Creation --------------------------------------------------------------------------

// Where a particle starts: anywhere in the room (x drawn first); across the room at the
// height it was made at; just beyond the view's right edge at any height; where it was made.
enum class Place { Room, Across, RightOfView, AsMade };
// The frame it keeps in `frame` (ceil(random(n)), before or after everything else) or `type`
// (irandom(n), last).
enum class Frame { None, First, Last, Type };
// Its size: kept; drawn from the range (width then the same height) before or after its
// place and speeds; or the opening glint's width, sin(`step` / 45).
enum class Size { Kept, Before, After, Glint };

// What a member picks at creation, in the order the create runs: removed at graphics setting
// 3 (the rest of the event still runs); timed (alarm 0 sets `flag` after 150 steps); `step`
// at creation (-1: none); the frame and its n; `angle` (the turn per step, or the turning
// phase); `rdmvalue`; the glint's scale jitter; the size and its range; image_angle as
// random(n) (0: kept); image_alpha; the place; vspeed; hspeed, its side random when
// `eitherSide`. Only what differs from the defaults is written in a row; one row per
// member, in the order of the entries below.
struct Birth {
    bool gated = false;
    bool timed = false;
    double counter = -1;
    Frame frame = Frame::None;
    double frames = 0;
    std::optional<Range> spin = std::nullopt;
    std::optional<Range> glow = std::nullopt;
    bool jitters = false;
    Size size = Size::Kept;
    Range scale = {};
    double tilt = 0;
    double alpha = 1;
    Place place = Place::Room;
    std::optional<Range> fall = std::nullopt;
    Range drift = {};
    bool eitherSide = false;
};
enum Member { kCity, kExile, kGarden, kForest, kForestBack, kLeaf, kUnderwater, kCastle };
constexpr Birth kBirths[] = {
    // stage2_particle, stage3_particle: a mote sinking slowly, drifting left.
    {.fall = Range{0.5, 0.3, 0}, .drift = {0, 0.05, 1}},
    {.fall = Range{0.5, 0.3, 0}, .drift = {0, 0.05, 1}},
    // garden_particle: a leaf falling from above the view, turning over.
    {.frame = Frame::Last,
     .frames = 2,
     .spin = Range{},
     .size = Size::After,
     .scale = {0.5, 0.5, 0},
     .tilt = 360,
     .place = Place::Across,
     .fall = Range{0.15, 0.3, 0},
     .drift = {0, 0.05, 0.05}},
    // stage1_particle: a glint rising, perhaps mirrored.
    {.counter = 0,
     .frame = Frame::Type,
     .frames = 1,
     .glow = Range{0, 0.5, 0},
     .size = Size::Before,
     .scale = {0, 1, 0.5},
     .fall = Range{0, 0, 0.4},
     .drift = {0, 0.02, 0.02}},
    // stage1_background_particle: a soft mote on a slow wave, to either side.
    {.timed = true,
     .counter = 0,
     .glow = Range{0, 0.7, 0},
     .alpha = 0.5,
     .drift = {0.5, 0.25, 0},
     .eitherSide = true},
    // forest_leaf_particle: a leaf blown in from beyond the view's right edge.
    {.timed = true,
     .frame = Frame::First,
     .frames = 3,
     .place = Place::RightOfView,
     .fall = Range{0.25, 0, 0},
     .drift = {-0.5, 0, 0.25}},
    // stage4_particle: an underwater sparkle, spinning as it rises.
    {.gated = true,
     .spin = Range{0, 5, 5},
     .alpha = 0.5,
     .fall = Range{0, 0, 0.4},
     .drift = {0, 0.02, 0.02}},
    // oCastleParticle: a glint that opens and folds where it was made.
    {.gated = true,
     .counter = 1,
     .spin = Range{0.5, 0, 0},
     .jitters = true,
     .size = Size::Glint,
     .alpha = 0.5,
     .place = Place::AsMade,
     .fall = Range{-0.05, 0, 0.3},
     .drift = {0, 0.02, 0.02}},
};

// The glint's scale jitter: wider at creation, then redrawn every 7 steps.
constexpr double kJitterWidth = 0.8, kJitterHeight = 0.3, kJitterLater = 0.3;

void SetSize(CInstance* self, const Value& width) {
    image_xscale(self) = width;
    image_yscale(self) = image_xscale(self);
}
void PickFrame(CInstance* self, const Birth& b) {
    frame(self) = ceil(random(b.frames));
}
Value GlintWidth(CInstance* self) {
    return sin(step(self) / 45);
}

void ParticleCreate(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Birth& b = kBirths[member];
    if (b.gated && graphic_settings(global) == kLowGraphics) instance_destroy(self, other);
    if (b.timed) {
        alarm(self)[0] = kHold;
        flag(self) = 0;
    }
    if (b.counter >= 0) step(self) = b.counter;
    if (b.frame == Frame::First) PickFrame(self, b);
    if (b.spin) angle(self) = Pick(*b.spin);
    if (b.glow) rdmvalue(self) = Pick(*b.glow);
    if (b.size == Size::Before) SetSize(self, Pick(b.scale));
    if (b.size == Size::Glint) image_xscale(self) = GlintWidth(self);
    if (b.jitters) {
        rrdx(self) = Pick({0, kJitterWidth, kJitterWidth});
        rrdy(self) = Pick({0, kJitterHeight, kJitterHeight});
    }
    if (b.tilt != 0) image_angle(self) = random(b.tilt);
    if (b.alpha != 1) image_alpha(self) = b.alpha;
    switch (b.place) {
    case Place::Room:
        x(self) = random(room_width(self));
        y(self) = random(room_height(self));
        break;
    case Place::Across:
        x(self) = random(room_width(self));
        break;
    case Place::RightOfView:
        x(self) = view_xview(self)[0] + kViewWidth + random(32);
        y(self) = random(room_height(self)) - 16;
        break;
    case Place::AsMade:
        break;
    }
    if (b.fall) vspeed(self) = Pick(*b.fall);
    if (b.eitherSide) {
        const bool right = ceil(random(2)) == 1;
        const Value speed = Pick(b.drift);
        hspeed(self) = right ? speed : -speed;
    } else {
        hspeed(self) = Pick(b.drift);
    }
    if (b.size == Size::After) SetSize(self, Pick(b.scale));
    if (b.frame == Frame::Last) PickFrame(self, b);
    if (b.frame == Frame::Type) type(self) = irandom(b.frames);
}

// ---- Steps -----------------------------------------------------------------------------

// The variable whose frame the particle shows every step (image_index := it).
enum class Shows { Animated, Type, Frame };
// Its counter: none; `step` + 1 first; `angle` + 1 (the turning phase); `step` + 1 last.
enum class Counts { None, StepFirst, Phase, StepLast };
// Its width each step: kept; the turning leaf's sin(`angle` / 15); its height; the glint's.
enum class Width { Kept, Turning, Height, Glint };
// Its vertical speed each step: kept; a slow wave, sin(`step` / 50) x 0.25; easing toward
// -0.1 by 0.001 a step.
enum class Sway { None, Wave, Settle };
// When it fades: every step; once `flag` is 1; once `step` is above 60.
enum class Fades { Always, Flagged, AfterHold };

// What a member's step changes, in the order the step runs: removed when no
// oCourtyardFogFxBoss is left; the frame shown; the counter; `rdmvalue` redrawn from the
// birth's range when the counter mod n is 1 (0: never); the gust (vspeed + 0.1 on
// irandom(50) = 1); image_angle turned by `angle` or by a fixed turn; the width; the sway;
// the fade per step and when it runs; gone at alpha 0 or below (`atZero`) rather than below
// 0; the glint's jitter redrawn when `step` mod 7 is 1. Only what differs from the defaults
// is written in a row; one row per member, in the order of the entries below.
struct Life {
    bool needsController = false;
    Shows shows = Shows::Animated;
    Counts counts = Counts::None;
    double flickerEvery = 0;
    bool gusts = false;
    bool turnByAngle = false;
    double turn = 0;
    Width width = Width::Kept;
    Sway sway = Sway::None;
    double fade = 0.01;
    Fades fades = Fades::Always;
    bool atZero = false;
    bool jitters = false;
};
constexpr Life kLives[] = {
    {.gusts = true}, // stage2_particle
    {.gusts = true}, // stage3_particle
    {.shows = Shows::Frame,
     .counts = Counts::Phase,
     .gusts = true,
     .turn = 2,
     .width = Width::Turning}, // garden_particle
    {.shows = Shows::Type,
     .counts = Counts::StepFirst,
     .flickerEvery = 10,
     .width = Width::Height}, // stage1_particle
    {.counts = Counts::StepFirst,
     .sway = Sway::Wave,
     .fade = 0.005,
     .fades = Fades::Flagged,
     .atZero = true}, // stage1_background_particle
    {.shows = Shows::Frame,
     .turn = 1,
     .sway = Sway::Settle,
     .fade = 0.005,
     .fades = Fades::Flagged,
     .atZero = true},      // forest_leaf_particle
    {.turnByAngle = true}, // stage4_particle
    {.needsController = true,
     .counts = Counts::StepLast,
     .turnByAngle = true,
     .width = Width::Glint,
     .fade = 0.005,
     .fades = Fades::AfterHold,
     .jitters = true}, // oCastleParticle
};

constexpr double kGustChance = 50, kGust = 0.1;
constexpr double kCastleHold = 60, kJitterEvery = 7;

bool Fading(CInstance* self, Fades fades) {
    switch (fades) {
    case Fades::Always:
        return true;
    case Fades::Flagged:
        return flag(self) == 1;
    case Fades::AfterHold:
        return step(self) > kCastleHold;
    }
    return true;
}

void ParticleStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Life& l = kLives[member];
    if (l.needsController && !instance_exists(self, other, oCourtyardFogFxBoss))
        instance_destroy(self, other);
    if (l.shows == Shows::Type) image_index(self) = type(self);
    if (l.shows == Shows::Frame) image_index(self) = frame(self);
    if (l.counts == Counts::StepFirst) step(self) += 1;
    if (l.counts == Counts::Phase) angle(self) += 1;
    if (l.flickerEvery != 0 && mod(step(self), l.flickerEvery) == 1)
        rdmvalue(self) = Pick(*kBirths[member].glow);
    if (l.gusts && irandom(kGustChance) == 1) vspeed(self) += kGust;
    if (l.turnByAngle) image_angle(self) += angle(self);
    if (l.turn != 0) image_angle(self) += l.turn;
    if (l.width == Width::Turning) image_xscale(self) = sin(angle(self) / 15);
    if (l.width == Width::Height) image_xscale(self) = image_yscale(self);
    if (l.sway == Sway::Wave) vspeed(self) = sin(step(self) / 50) * 0.25;
    if (l.sway == Sway::Settle)
        vspeed(self) = Call(vtl_Script_approach, self, other, vspeed(self), -0.1, 0.001);
    if (Fading(self, l.fades)) image_alpha(self) -= l.fade;
    if (l.atZero ? image_alpha(self) <= 0 : image_alpha(self) < 0) instance_destroy(self, other);
    if (l.width == Width::Glint) image_xscale(self) = GlintWidth(self);
    if (l.counts == Counts::StepLast) step(self) += 1;
    if (l.jitters && mod(step(self), kJitterEvery) == 1) {
        rrdx(self) = Pick({0, kJitterLater, kJitterLater});
        rrdy(self) = Pick({0, kJitterLater, kJitterLater});
    }
}

// Alarm 0 of the timed ones: the hold is over, the fade begins.
void ParticleAlarm(const char* entry, CInstance* self) {
    Event e(entry);
    flag(self) = 1;
}

// ---- Drawing ---------------------------------------------------------------------------

// The draws, all added to what lies behind except where said: one; the glint and its glow,
// larger by `rdmvalue`; the core (smaller by `rdmvalue`) and its plain halo at alpha - 0.2;
// the leaf drawn normally, then added at half alpha; the castle glint's three layers.
enum class Passes { One, Glow, Core, Leaf, Glint };

// Field order: texture interpolation on around the draw; the passes. One row per member.
struct Look {
    bool smooth;
    Passes passes;
};
constexpr Look kLooks[] = {
    {false, Passes::One},  // stage2_particle
    {false, Passes::One},  // stage3_particle
    {false, Passes::One},  // garden_particle
    {false, Passes::Glow}, // stage1_particle
    {true, Passes::Core},  // stage1_background_particle
    {false, Passes::Leaf}, // forest_leaf_particle
    {true, Passes::One},   // stage4_particle
    {true, Passes::Glint}, // oCastleParticle
};

void Sprite(CInstance* self, CInstance* other, const Value& shown, const Value& xscale,
            const Value& yscale, const Value& colour, const Value& alpha) {
    draw_sprite_ext(self, other, sprite_index(self), shown, x(self), y(self), xscale, yscale,
                    image_angle(self), colour, alpha);
}
void Plain(CInstance* self, CInstance* other, const Value& alpha) {
    Sprite(self, other, image_index(self), image_xscale(self), image_yscale(self), kWhite, alpha);
}

// The castle glint in its blend colour, frame 0: whole, then two wider, fainter layers.
void GlintLayers(CInstance* self, CInstance* other) {
    const Value w = image_xscale(self), h = image_yscale(self), a = image_alpha(self);
    const Value jx = rrdx(self), jy = rrdy(self), colour = image_blend(self);
    Sprite(self, other, 0, w, h, colour, a);
    Sprite(self, other, 0, (jx + 1) * w, h + jy, colour, a - 0.41);
    Sprite(self, other, 0, (0.5 * jx + 1) * w, 0.5 * jy + h, colour, a - 0.71);
}

void ParticleDraw(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Look& look = kLooks[member];
    if (look.smooth) texture_set_interpolation(self, other, 1);
    if (look.passes == Passes::Leaf) Plain(self, other, image_alpha(self));
    draw_set_blend_mode(self, other, 1);
    switch (look.passes) {
    case Passes::One:
        Plain(self, other, image_alpha(self));
        break;
    case Passes::Glow:
        Plain(self, other, image_alpha(self));
        Sprite(self, other, image_index(self), image_xscale(self) + rdmvalue(self),
               image_yscale(self) + rdmvalue(self), kWhite, image_alpha(self));
        break;
    case Passes::Core:
        Sprite(self, other, image_index(self), image_xscale(self) - rdmvalue(self),
               image_yscale(self) - rdmvalue(self), kWhite, image_alpha(self));
        Plain(self, other, image_alpha(self) - 0.2);
        break;
    case Passes::Leaf:
        Plain(self, other, image_alpha(self) * 0.5);
        break;
    case Passes::Glint:
        GlintLayers(self, other);
        break;
    }
    draw_set_blend_mode(self, other, 0);
    if (look.smooth) texture_set_interpolation(self, other, 0);
}

} // namespace

void vtl_Object_stage2_particle_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kCity);
}
void vtl_Object_stage3_particle_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kExile);
}
void vtl_Object_garden_particle_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kGarden);
}
void vtl_Object_stage1_particle_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kForest);
}
void vtl_Object_stage1_background_particle_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kForestBack);
}
void vtl_Object_forest_leaf_particle_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kLeaf);
}
void vtl_Object_stage4_particle_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kUnderwater);
}
void vtl_Object_oCastleParticle_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kCastle);
}

void vtl_Object_stage1_background_particle_Alarm_0(CInstance* self, CInstance*) {
    ParticleAlarm(__func__, self);
}
void vtl_Object_forest_leaf_particle_Alarm_0(CInstance* self, CInstance*) {
    ParticleAlarm(__func__, self);
}

void vtl_Object_stage2_particle_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kCity);
}
void vtl_Object_stage3_particle_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kExile);
}
void vtl_Object_garden_particle_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kGarden);
}
void vtl_Object_stage1_particle_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kForest);
}
void vtl_Object_stage1_background_particle_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kForestBack);
}
void vtl_Object_forest_leaf_particle_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kLeaf);
}
void vtl_Object_stage4_particle_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kUnderwater);
}
void vtl_Object_oCastleParticle_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kCastle);
}

void vtl_Object_stage2_particle_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kCity);
}
void vtl_Object_stage3_particle_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kExile);
}
void vtl_Object_garden_particle_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kGarden);
}
void vtl_Object_stage1_particle_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kForest);
}
void vtl_Object_stage1_background_particle_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kForestBack);
}
void vtl_Object_forest_leaf_particle_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kLeaf);
}
void vtl_Object_stage4_particle_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kUnderwater);
}
void vtl_Object_oCastleParticle_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kCastle);
}
