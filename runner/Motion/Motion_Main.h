// Motion commands and motion-planning steps: moving an instance at once (towards a point,
// snapped, wrapped, to a random free place, into contact with or out of other instances,
// bounced) or setting up its motion, distances between instances, and the two planning
// strategies (straight-line steps and potential-field steps) with the paths built from
// repeated steps. The frame loop's motion stage is elsewhere; these run when code asks.
//
// Directions are degrees, counter-clockwise, 0 = right, y growing downwards: a step of
// length L in direction d moves by (L cos d, -L sin d), d converted with the 32-bit pi.
// Positions, distances and step sizes are room pixels. A position is free for `all` when no
// instance meets the instance there (place_empty), otherwise when no solid one does
// (place_free). Every change goes through the instance's setters, so the bounding box
// becomes dirty. A null instance does nothing (false, or the distance 1000000).
// Main thread only. Motion_Main.cpp holds the moves, Motion_Planning.cpp the planning.
#pragma once

#include <cstdint>

class CInstance;
class CPath;

// The distance of no instance.
constexpr float kMotionNoDistance = 1000000;

// v rounded half to even (the default rounding mode), with -0 made +0. Inline: bounding
// boxes round with it for every moved instance; the compiler's builtin keeps <cmath> out of
// a header the game's files include.
inline double Motion_RoundEven(double v) {
    return __builtin_nearbyint(v) + 0.0;
}

// ---- Moves (Motion_Main.cpp) ---------------------------------------------------------------

// direction := `direction`, then speed := `speed` (the core of motion_set; game code calls
// it directly).
void Motion_Set(CInstance* instance, float direction, float speed);
// hspeed := px - x, vspeed := py - y (direction now towards the point), speed := `speed`.
void Motion_TowardsPoint(CInstance* instance, float px, float py, float speed);
// x to the nearest multiple of hsnap when hsnap > 0 (halves to even), y likewise.
void Motion_Snap(CInstance* instance, float hsnap, float vsnap);
// The wrap action: an instance that left the room moving out of it comes in on the other
// side, offset by its sprite's scaled width (height).
void Motion_Wrap(CInstance* instance, bool horizontal, bool vertical);
// move_wrap: an instance more than `margin` pixels outside the room's width (height) comes
// in on the other side.
void Motion_WrapMargin(CInstance* instance, bool horizontal, bool vertical, float margin);
// move_random: up to 100 random positions keeping the instance's box in the room, each
// snapped down to the snaps when they are above 0; the first place_free one is taken.
void Motion_Random(CInstance* instance, int32_t hsnap, int32_t vsnap);
// Moves one pixel at a time in `direction` while the next position is free, at most
// round(maxDistance) times (1000 when maxDistance <= 0); nothing when the instance does
// not stand free to begin with.
void Motion_Contact(CInstance* instance, float direction, float maxDistance, bool all);
// Moves one pixel at a time in `direction` while not free, at most as many times as
// Motion_Contact; returns whether the instance stands free at the end.
bool Motion_Outside(CInstance* instance, float direction, float maxDistance, bool all);
// Bounces off what the instance meets: back to the previous position when it stands in
// something, then new motion components (simple) or a new direction from a fan of trial
// directions 10 degrees apart (advanced).
void Motion_Bounce(CInstance* instance, bool advanced, bool all);
// Distance from the point to the instance's box (0 inside it).
double Motion_DistanceToPoint(CInstance* instance, double x, double y);
// The smallest box distance from self to an instance of the target: -2 other, -3 the
// room's active list, 100000 and above an id, 0 to 99999 an object with its descendants;
// 1000000 when there is none (and for -1 and any other value).
float Motion_DistanceToObject(CInstance* self, CInstance* other, int32_t target);
// Distance between the boxes of a and b; 1000000 when a is null, is b, is marked or is
// deactivated.
float Instance_BBoxDistance(CInstance* a, CInstance* b);
// Direction from (x1, y1) to (x2, y2) in [0, 360); 0 for the same point.
float Motion_PointDirection(float x1, float y1, float x2, float y2);
// The angle between two directions, 0 to 180.
float Math_AngleDifference(float a, float b);

// ---- Motion planning (Motion_Planning.cpp) -------------------------------------------------

// The potential-field settings (runner-wide, set by mp_potential_settings). The three
// numbers are never below 1.
struct PotentialSettings {
    float maxRotation = 30;  // degrees a step may turn from the current direction
    float rotationStep = 10; // degrees between trial directions
    float lookAhead = 3;     // steps ahead that must be free too
    bool onSpot = true;      // turn by maxRotation when no direction works
};
extern PotentialSettings MotionPotentialSettings;

// Free for the target: -3 as `all` selects; any other target when no instance of it meets
// the instance at (x, y).
bool Motion_IsFree(CInstance* instance, float x, float y, int32_t target, bool all);
// One straight step of `step` pixels towards the goal when that position is free (turning
// towards it); true when the goal was within reach, even when it was not free.
bool Motion_LinearStep(CInstance* instance, float gx, float gy, float step, int32_t target,
                       bool all);
// Takes a step in direction d when it turns no more than the maximum rotation and both the
// step and the look-ahead positions are free; whether it moved.
bool Motion_PotentialTryDirection(float d, CInstance* instance, float step, int32_t target,
                                  bool all);
// One potential-field step towards the goal: the direction to it first, then ever wider
// turns to both sides; true when the goal was within reach.
bool Motion_PotentialStep(CInstance* instance, float gx, float gy, float step, int32_t target,
                          bool all);
void Motion_PotentialSettings(float maxRotation, float rotationStep, float lookAhead, bool onSpot);
// Fill `path` (straight, open, speed 100) with the positions of repeated steps towards the
// goal, then put the instance back as it was (position and direction). True when the goal
// was reached; a false result leaves the path holding the steps tried (untouched for a null
// path, a step <= 0 or, for the potential path, a factor < 1). The potential path gives up
// when longer than factor x the straight distance, or after 100 steps in a row that did not
// lengthen it.
bool Motion_LinearPath(CInstance* instance, CPath* path, float gx, float gy, float step,
                       int32_t target, bool all);
bool Motion_PotentialPath(CInstance* instance, CPath* path, float gx, float gy, float step,
                          float factor, int32_t target, bool all);
