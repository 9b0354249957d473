// The plants that dress the floors, ceilings and walls: forest grass and flowers (oForestProp),
// courtyard flowers (oCourtyardProp) and underground grass (oUndergroundGrassProp). A plant is
// invisible and only keeps its own angle: it sways about a resting lean, and a body moving
// through it fast enough bends it 45 degrees away (a tween of `extra_angle`, through the
// setter tweenGrass), after which it straightens a degree a step and cannot be bent again for
// 60 steps. One controller per kind draws every plant of that kind in its single draw event.
//
// Creators set a plant's mount angle `angle2` (and a forest plant's `species`, "grass" or
// "flower") right after making it, so the create event reads neither.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), alarm("alarm"), angle("angle"), r("r"), step("step"),
    spd("spd"), extra_angle("extra_angle"), can_tween("can_tween"), type("type"), angle2("angle2"),
    species("species"), x_vel("x_vel"), hspeed("hspeed"), sprite_index("sprite_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), graphic_settings("graphic_settings");

constexpr double kBend = 45;       // degrees a push bends a plant
constexpr double kBendSteps = 10;  // steps the bend takes
constexpr double kLockSteps = 60;  // steps after a push before the next may bend it
constexpr double kFastMover = 1;   // the player and its shots bend plants only above this
constexpr double kLowGraphics = 3; // the graphics setting at which plants are removed
constexpr double kPlain = -1;      // white, as the plant draws give it
constexpr double kWhite = 16777215;

// One row per plant kind; fields in this order: whether its create first prints "hello",
// whether it settles 6 to 14 pixels below where it was made, its x and y scale, the sprite
// and the number of frames its appearance is drawn from (forest plants choose theirs by
// species), whether the appearance puts it at depth 1, whether a push may shed a petal,
// whether the low graphics setting removes it, its controller, the alpha the controller
// draws it at, whether it is drawn a second time added (a glow), and whether a static tuft
// is drawn above it first.
struct Plant {
    bool hello;
    bool settles;
    double xscale, yscale;
    int32_t sprite;
    double frames;
    bool deepens;
    bool petals;
    bool lowGraphicsRemoves;
    int32_t controller;
    double alpha;
    bool glows;
    bool tuft;
};
enum Kind { kForest, kCourtyard, kUnderground };
constexpr Plant kPlants[] = {
    {false, true, 0.325, 0.325, sGrassTest3, 8, false, false, true, oForestPropController, 1, false,
     false}, // oForestProp
    {true, true, 0.25, 0.25, sFlowerTest2, 4, false, true, true, oCourtyardPropController, 0.6,
     true, false}, // oCourtyardProp
    {false, false, 0.1625, 0.216666666666667, sGrassTest4, 8, true, false, false,
     oUndergroundGrassController, 1, false, true}, // oUndergroundGrassProp
};
constexpr int32_t kPlantObjects[] = {oForestProp, oCourtyardProp, oUndergroundGrassProp};

// What pushes a plant: the player and its shots when faster than 1 either way, an enemy when
// moving at all.
enum class Mover { Player, Shot, Enemy };

void PlantCreate(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Plant& plant = kPlants[kind];
    if (plant.hello) show_debug_message(self, other, "hello");
    const Value lean = random(10);
    angle(self) = lean - random(5);
    r(self) = random(10) + 5;
    step(self) = random(1000);
    spd(self) = (random(20) + 20) * 2;
    extra_angle(self) = 0;
    can_tween(self) = 1;
    if (plant.settles) y(self) += random(8) + 6;
    alarm(self)[0] = 1;
    image_xscale(self) = plant.xscale;
    image_yscale(self) = plant.yscale;
}

// Its look, one step after it was made.
void PlantAppear(const char* entry, CInstance* self, Kind kind) {
    Event e(entry);
    const Plant& plant = kPlants[kind];
    sprite_index(self) = plant.sprite;
    type(self) = ceil(random(plant.frames));
    if (plant.deepens) depth(self) = 1;
}

void PlantRearm(const char* entry, CInstance* self) {
    Event e(entry);
    can_tween(self) = 1;
}

void PlantStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    if (kPlants[kind].lowGraphicsRemoves && graphic_settings(global) == kLowGraphics)
        instance_destroy(self, other);
    image_index(self) = type(self);
    step(self) += 1;
    image_angle(self) = extra_angle(self) + angle(self) + r(self) * sin(step(self) / spd(self));
    if (extra_angle(self) > 0)
        extra_angle(self) -= 1;
    else if (extra_angle(self) < 0)
        extra_angle(self) += 1;
}

void PlantPushed(const char* entry, CInstance* self, CInstance* other, Kind kind, Mover mover) {
    Event e(entry);
    const Value speed = x_vel(other);
    const bool moving =
        mover == Mover::Enemy ? speed != 0 : (speed > kFastMover || speed < -kFastMover);
    if (!moving || can_tween(self) != 1) return;
    Call(vtl_Script_createTween, self, other, 0, sign(-speed) * kBend, kBendSteps, "squareroot",
         tweenGrass);
    alarm(self)[1] = kLockSteps;
    if (kPlants[kind].petals) {
        bool sheds = mover == Mover::Shot;
        if (mover == Mover::Player) sheds = ceil(random(4)) == 1;
        if (sheds) {
            const Value petal = instance_create(self, other, x(self), y(self) - 8, oWhitePetal);
            hspeed(petal) = sign(speed) * (random(0.2) + 0.25);
        }
    }
    can_tween(self) = 0;
}

// The controller's draw: every plant of its kind, turned back by its mount angle.
void ControllerDraw(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Plant& plant = kPlants[kind];
    for (With w(self, other, kPlantObjects[kind]); w.Next();) {
        if (plant.tuft)
            draw_sprite_ext(self, other, sUndergroundStaticGrass, image_index(self), x(self),
                            y(self) - 32, 1, 1, 0, kWhite, 1);
        const double colour = plant.tuft ? kWhite : kPlain;
        const Value turned = image_angle(self) - angle2(self);
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                        image_xscale(self), image_yscale(self), turned, colour, plant.alpha);
        if (plant.glows) {
            draw_set_blend_mode(self, other, 1);
            draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                            image_xscale(self), image_yscale(self), turned, colour, plant.alpha);
            draw_set_blend_mode(self, other, 0);
        }
    }
}

} // namespace

void vtl_Object_oForestProp_Create_0(CInstance* self, CInstance* other) {
    PlantCreate(__func__, self, other, kForest);
}
void vtl_Object_oCourtyardProp_Create_0(CInstance* self, CInstance* other) {
    PlantCreate(__func__, self, other, kCourtyard);
}
void vtl_Object_oUndergroundGrassProp_Create_0(CInstance* self, CInstance* other) {
    PlantCreate(__func__, self, other, kUnderground);
}

// A forest plant is grass or a flower by the species its creator gave it.
void vtl_Object_oForestProp_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    if (species(self) == Value("grass")) {
        sprite_index(self) = sGrassTest3;
        type(self) = ceil(random(8));
    }
    if (species(self) == Value("flower")) {
        sprite_index(self) = sFlowerTest;
        type(self) = ceil(random(4));
    }
}
void vtl_Object_oCourtyardProp_Alarm_0(CInstance* self, CInstance*) {
    PlantAppear(__func__, self, kCourtyard);
}
void vtl_Object_oUndergroundGrassProp_Alarm_0(CInstance* self, CInstance*) {
    PlantAppear(__func__, self, kUnderground);
}

void vtl_Object_oForestProp_Alarm_1(CInstance* self, CInstance*) {
    PlantRearm(__func__, self);
}
void vtl_Object_oCourtyardProp_Alarm_1(CInstance* self, CInstance*) {
    PlantRearm(__func__, self);
}
void vtl_Object_oUndergroundGrassProp_Alarm_1(CInstance* self, CInstance*) {
    PlantRearm(__func__, self);
}

void vtl_Object_oForestProp_Step_0(CInstance* self, CInstance* other) {
    PlantStep(__func__, self, other, kForest);
}
void vtl_Object_oCourtyardProp_Step_0(CInstance* self, CInstance* other) {
    PlantStep(__func__, self, other, kCourtyard);
}
void vtl_Object_oUndergroundGrassProp_Step_0(CInstance* self, CInstance* other) {
    PlantStep(__func__, self, other, kUnderground);
}

void vtl_Object_oForestProp_Collision_0(CInstance* self, CInstance* other) {
    PlantPushed(__func__, self, other, kForest, Mover::Player);
}
void vtl_Object_oCourtyardProp_Collision_0(CInstance* self, CInstance* other) {
    PlantPushed(__func__, self, other, kCourtyard, Mover::Player);
}
void vtl_Object_oUndergroundGrassProp_Collision_0(CInstance* self, CInstance* other) {
    PlantPushed(__func__, self, other, kUnderground, Mover::Player);
}

void vtl_Object_oForestProp_Collision_5(CInstance* self, CInstance* other) {
    PlantPushed(__func__, self, other, kForest, Mover::Shot);
}
void vtl_Object_oCourtyardProp_Collision_5(CInstance* self, CInstance* other) {
    PlantPushed(__func__, self, other, kCourtyard, Mover::Shot);
}
void vtl_Object_oUndergroundGrassProp_Collision_5(CInstance* self, CInstance* other) {
    PlantPushed(__func__, self, other, kUnderground, Mover::Shot);
}

void vtl_Object_oForestProp_Collision_591(CInstance* self, CInstance* other) {
    PlantPushed(__func__, self, other, kForest, Mover::Enemy);
}
void vtl_Object_oCourtyardProp_Collision_591(CInstance* self, CInstance* other) {
    PlantPushed(__func__, self, other, kCourtyard, Mover::Enemy);
}
void vtl_Object_oUndergroundGrassProp_Collision_591(CInstance* self, CInstance* other) {
    PlantPushed(__func__, self, other, kUnderground, Mover::Enemy);
}

void vtl_Object_oForestPropController_Draw_0(CInstance* self, CInstance* other) {
    ControllerDraw(__func__, self, other, kForest);
}
void vtl_Object_oCourtyardPropController_Draw_0(CInstance* self, CInstance* other) {
    ControllerDraw(__func__, self, other, kCourtyard);
}
void vtl_Object_oUndergroundGrassController_Draw_0(CInstance* self, CInstance* other) {
    ControllerDraw(__func__, self, other, kUnderground);
}
