// Collision tests: whether an instance's shape meets a point, a rectangle, an ellipse, a
// segment or another instance, the searches that return the first instance of a target that
// is hit, the place_ tests that try an instance at another position, and the plane geometry
// of the point_in_ and rectangle_in_ built-ins.
//
// Every per-instance test first makes the bounding box current (from the skeleton's pose
// when the instance has a skeleton with bounding polygons), rejects by box and by the marked
// flag, and asks the mask sprite or the skeleton for a pixel-exact answer only when precise
// checking is asked and the mask is precise. The box covers [left, right + 1) x [top,
// bottom + 1) in room pixels; shapes are compared with it in 32-bit floats. The per-instance
// tests are CInstance::CollisionPoint / Rectangle / Ellipse / Line (Object_Instance.h).
//
// Targets of the searches: -3 the room's active list in its order, 0 to 99999 an object's
// instances with its descendants' (the object's family list), 100000 and above an instance
// id; any other value (-1, -2, -4 included) finds nothing. Searches skip marked and
// deactivated instances. Nothing here reports an error. Main thread only.
#pragma once

#include <cstdint>

class CInstance;
struct InstanceBox;

// Whether the two instances' shapes meet: never an instance with itself or a marked one;
// `prec` asks for the pixel-exact test when either mask is precise.
bool Collision_Instance(CInstance* self, CInstance* other, bool prec);
// Collision_Instance where `a` has a skeleton state.
bool Collision_InstanceSkeleton(CInstance* a, CInstance* b, bool prec);

// The first instance of `target` whose shape meets the point / rectangle / ellipse (in the
// rectangle given by two corners) / segment; null when none. With `notme` self is skipped.
CInstance* Collision_Point(CInstance* self, float px, float py, int32_t target, bool prec,
                           bool notme);
CInstance* Collision_Rectangle(CInstance* self, float x1, float y1, float x2, float y2,
                               int32_t target, bool prec, bool notme);
CInstance* Collision_Ellipse(CInstance* self, float x1, float y1, float x2, float y2,
                             int32_t target, bool prec, bool notme);
CInstance* Collision_Line(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                          bool prec, bool notme);
// The first instance of `target` that covers the point, always tested precisely.
CInstance* Collision_InstancePosition(float px, float py, int32_t target);
bool Collision_PositionMeeting(float px, float py, int32_t target);

// Self tried at (x, y), put back afterwards (its box is then left to be recomputed when the
// trial position differed). InstancePlace: the first instance of `target` that meets it,
// precisely. PlaceFree: no solid instance of the room meets it; PlaceEmpty: no instance at
// all. These two walk the whole active list, deactivated instances still in it included.
// A null self meets nothing.
CInstance* Collision_InstancePlace(CInstance* self, float x, float y, int32_t target);
bool Collision_PlaceFree(CInstance* self, float x, float y);
bool Collision_PlaceEmpty(CInstance* self, float x, float y);
bool Collision_PlaceMeeting(CInstance* self, int32_t target, float x, float y);
// Collision_InstancePlace without the collision index (Run_CollisionIndex.h): the walk over
// the target, which the index's answers must equal.
CInstance* Collision_InstancePlaceWalked(CInstance* self, float x, float y, int32_t target);

// Whether the integer point lies in the ellipse inscribed in the integer rectangle: centre
// and radii by integer division truncating toward zero, the test in double precision.
bool Rect_EllipseContainsPoint(const InstanceBox& rectangle, int32_t px, int32_t py);

// ---- Plane geometry (32-bit floats) ----

// x1 <= px <= x2 and y1 <= py <= y2; the corners are not reordered.
bool Geometry_PointInRectangle(float px, float py, float x1, float y1, float x2, float y2);
// Barycentric test: inside on the two edges that meet at the first vertex, outside on the
// edge opposite it. A triangle of zero area gives no meaningful answer.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3,
                              float y3);
// r >= the distance from the point to the centre.
bool Geometry_PointInCircle(float px, float py, float cx, float cy, float r);
// 0 no overlap, 1 the first rectangle lies wholly inside the second (edges count as
// inside), 2 partial overlap. Corners in any order.
int32_t Geometry_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1,
                                      float dy1, float dx2, float dy2);
// By the rectangle's corners: 1 all inside the triangle, 2 one to three, 0 none.
int32_t Geometry_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1,
                                     float x2, float y2, float x3, float y3);
// 0 when the rectangle's point nearest the centre is farther than r, 1 when every corner is
// within r, else 2. The corners are not reordered.
int32_t Geometry_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy,
                                   float r);
