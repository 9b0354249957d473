// The small animals of the forest and the garden: the frog that croaks now and then, and the
// insects an animal spawner brings: the dragonfly that darts and hovers, the butterfly that
// flutters and the grasshopper that hops. None of them minds the player. A room keeps at most
// one dragonfly, two butterflies and one grasshopper: a surplus animal leaves in its create
// event (whose remaining lines, and their random draws, still run).
#include "vtl.h"

#include <iterator>

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), rdm("rdm"), child("child"), my_shader("my_shader"),
    current_pal("current_pal"), hspeed("hspeed"), vspeed("vspeed"), x_vel("x_vel"), y_vel("y_vel"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_blend("image_blend");

constexpr double kPaletteShader = 3; // the 22-colour palette swap

// ---- oForestAnimalSpawner --------------------------------------------------------------

constexpr double kNothingChance = 3; // one spawner in three brings nothing
constexpr double kMostAnimals = 2;   // irandom: 0 to 2 animals
// The animal of each roll 1 to 7: butterflies four times in seven, grasshoppers twice, a
// dragonfly once.
constexpr int32_t kAnimals[] = {oGrasshopper, oButterfly, oDragonfly,  oButterfly,
                                oButterfly,   oButterfly, oGrasshopper};
constexpr int32_t kRolls = static_cast<int32_t>(std::size(kAnimals));

// ---- oFrog -----------------------------------------------------------------------------

constexpr double kFrogChance = 16; // it shows up on one visit in 16
constexpr double kCroakUntil = 100, kFrogCycle = 200;
constexpr double kFrogStart = 0.2, kCroaking = 0.3;

// ---- oDragonfly and oButterfly ---------------------------------------------------------

// One row per flying insect; fields in this order: its object, how many of it a room keeps,
// its palette sprite and how many palette rows it rolls from.
struct Insect {
    int32_t object;
    double most;
    int32_t palettes;
    double rows;
};
enum InsectKind { kDragonfly, kButterfly };
constexpr Insect kInsects[] = {
    {oDragonfly, 1, dragonfly_palettes, 3},
    {oButterfly, 2, butterfly_palettes, 4},
};

constexpr double kDragonflyDrop = 8; // it hovers this far below where it was made
constexpr double kDartSpeed = 2;     // random(2) - random(2)
constexpr double kDartUntil = 60, kDragonflyCycle = 200;
constexpr double kFlutterEvery = 30; // a new drift on steps 1, 31, 61, ...
constexpr double kFlutterSpeed = 0.25;
constexpr double kButterflyAnimation = 0.15;

// ---- oGrasshopper ----------------------------------------------------------------------

constexpr double kGrasshopperMost = 1;
constexpr double kFirstDelay = 20; // the first hop comes 1 to 20 steps later than the rest
constexpr double kHop = 300, kLand = 330, kGrasshopperCycle = 400;
constexpr double kHopSideways = 1.5;            // random(1.5) - random(1.5)
constexpr double kHopLeast = 1.5, kHopMore = 2; // up at 1.5 plus random(2)

// Leaves when more than `most` of its kind are in the room, itself counted.
void LeaveIfSurplus(CInstance* self, CInstance* other, int32_t object, double most) {
    if (instance_number(self, other, object) > most) instance_destroy(self, other);
}

// random(spread) - random(spread), the first draw first.
Value Spread(double spread) {
    const Value plus = random(spread);
    const Value minus = random(spread);
    return plus - minus;
}

void InsectDraw(CInstance* self, CInstance* other, const Insect& insect) {
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), insect.palettes, current_pal(self),
         1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), 1, 0, image_blend(self), 1);
    Call(vtl_Script_pal_swap_reset, self, other);
}

} // namespace

// One roll in three brings nothing; otherwise 0 to 2 animals of the table at its position.
// The spawner stays, with nothing more to do.
void vtl_Object_oForestAnimalSpawner_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (ceil(random(kNothingChance)) == 1) {
        instance_destroy(self, other);
        return;
    }
    const int32_t animals = irandom(kMostAnimals).Int();
    for (int32_t i = 0; i < animals; ++i) {
        rdm(self) = ceil(random(kRolls));
        const int32_t roll = rdm(self).Int();
        // A roll of 0 (random gave exactly 0) names no animal and brings none.
        if (roll < 1 || roll > kRolls) continue;
        child(self) = kAnimals[roll - 1];
        instance_create(self, other, x(self), y(self), child(self));
    }
}

void vtl_Object_oFrog_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_speed(self) = kFrogStart;
    step(self) = 0;
    if (!(ceil(random(kFrogChance)) == 1)) instance_destroy(self, other);
}

// It croaks for steps 1 to 100 and sits still for steps 101 to 201.
void vtl_Object_oFrog_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) < kCroakUntil) image_speed(self) = kCroaking;
    if (step(self) > kCroakUntil) image_speed(self) = 0;
    if (step(self) > kFrogCycle) step(self) = 0;
}

void vtl_Object_oDragonfly_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Insect& insect = kInsects[kDragonfly];
    LeaveIfSurplus(self, other, insect.object, insect.most);
    step(self) = 0;
    y(self) += kDragonflyDrop;
    my_shader(self) = kPaletteShader;
    current_pal(self) = floor(random(insect.rows));
}

// Every 200 steps it darts sideways for 59 steps, facing away from where it goes, and hovers
// for 141.
void vtl_Object_oDragonfly_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 1) {
        hspeed(self) = Spread(kDartSpeed);
        image_xscale(self) = hspeed(self) < 0 ? 1 : -1;
    }
    if (step(self) == kDartUntil) hspeed(self) = 0;
    if (step(self) == kDragonflyCycle) step(self) = 0;
}

void vtl_Object_oDragonfly_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    InsectDraw(self, other, kInsects[kDragonfly]);
}

void vtl_Object_oButterfly_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Insect& insect = kInsects[kButterfly];
    LeaveIfSurplus(self, other, insect.object, insect.most);
    my_shader(self) = kPaletteShader;
    current_pal(self) = floor(random(insect.rows));
    step(self) = 0;
    image_speed(self) = kButterflyAnimation;
}

// A new slow drift every 30 steps, never kept inside the room.
void vtl_Object_oButterfly_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), kFlutterEvery) == 1) {
        hspeed(self) = Spread(kFlutterSpeed);
        vspeed(self) = Spread(kFlutterSpeed);
    }
    image_xscale(self) = hspeed(self) > 0 ? 1 : -1;
}

void vtl_Object_oButterfly_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    InsectDraw(self, other, kInsects[kButterfly]);
}

void vtl_Object_oGrasshopper_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    LeaveIfSurplus(self, other, oGrasshopper, kGrasshopperMost);
    Call(vtl_Script_initPhysics, self, other);
    step(self) = -ceil(random(kFirstDelay));
}

// It falls and lands under the physics; every 400 steps it hops, and stops sideways 30 steps
// later.
void vtl_Object_oGrasshopper_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    step(self) += 1;
    if (step(self) == kHop) {
        x_vel(self) = Spread(kHopSideways);
        const Value up = random(kHopMore);
        y_vel(self) = -kHopLeast - up;
    }
    if (step(self) == kLand) x_vel(self) = 0;
    if (step(self) == kGrasshopperCycle) step(self) = 0;
}
