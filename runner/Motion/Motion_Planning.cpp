// Motion planning: single steps towards a goal (straight line, or potential field with a
// fan of trial directions) and the paths recorded from repeated steps.
#include "Motion/Motion_Main.h"

#include "Code/Code_Target.h"
#include "Object/Object_Instance.h"
#include "Path/Path_Class.h"
#include "Run/Run_Collision.h"

#include <cmath>

// Shared by every potential step and changed as a whole by Motion_PotentialSettings, so new values
// apply to all instances from their next step on.
PotentialSettings MotionPotentialSettings;

namespace {

constexpr float kPathSpeed = 100;      // speed factor of every recorded point
constexpr int32_t kStalledLimit = 100; // potential-path steps in a row without progress

// The straight distance between two points, in 32-bit floats.
float Distance(float x1, float y1, float x2, float y2) {
    const float dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dy * dy + dx * dx);
}

// Turns towards (x, y) and moves there.
void TurnAndMove(CInstance* instance, float x, float y) {
    // The direction is taken before the move, while the instance still stands at the start;
    // afterwards both points would coincide and give no heading.
    instance->SetDirection(Motion_PointDirection(instance->x, instance->y, x, y));
    instance->SetPosition(x, y);
}

// An empty straight, open path.
void StartPath(CPath* path) {
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
}

// Where the path builders found the instance, to leave it there again.
struct SavedPlace {
    // Only position and direction are copied, so only these come back after a path has been built.
    explicit SavedPlace(const CInstance* instance)
        : x(instance->x), y(instance->y), direction(instance->direction) {}
    void Restore(CInstance* instance) const {
        instance->SetPosition(x, y);
        instance->SetDirection(direction);
    }
    float x, y, direction;
};

} // namespace

bool Motion_IsFree(CInstance* instance, float x, float y, int32_t target, bool all) {
    // The `all` flag counts only for TARGET_ALL, where it chooses between avoiding every instance
    // and avoiding solid ones. For a specific target the answer is the negated meeting test.
    if (target == TARGET_ALL)
        return all ? Collision_PlaceEmpty(instance, x, y) : Collision_PlaceFree(instance, x, y);
    return !Collision_PlaceMeeting(instance, target, x, y);
}

// The result tells whether the goal lies within this step, not whether the instance moved: a
// blocked last step leaves it in place and still returns true.
bool Motion_LinearStep(CInstance* instance, float gx, float gy, float step, int32_t target,
                       bool all) {
    if (instance == nullptr) return false;
    const float x = instance->x, y = instance->y;
    if (x == gx && y == gy) return true;
    const float dist = Distance(x, y, gx, gy);
    const bool reached = step >= dist;
    // From (0, 0) to (30, 40) with step 10 the distance is 50, so the trial point is (6, 8).
    // Within reach the goal's own coordinates are used, so rounding cannot keep the exact
    // comparison above from matching later.
    const float tx = reached ? gx : x + (gx - x) * step / dist;
    const float ty = reached ? gy : y + (gy - y) * step / dist;
    if (Motion_IsFree(instance, tx, ty, target, all)) TurnAndMove(instance, tx, ty);
    return reached;
}

bool Motion_PotentialTryDirection(float d, CInstance* instance, float step, int32_t target,
                                  bool all) {
    if (instance == nullptr) return false;
    const PotentialSettings& settings = MotionPotentialSettings;
    // A turn beyond maxRotation is refused before the costlier collision tests.
    if (Math_AngleDifference(d, instance->direction) > settings.maxRotation) return false;
    const double a = Instance_DegToRad(d);
    const double c = std::cos(a), s = std::sin(a);
    const double x = instance->x, y = instance->y;
    const double ahead = static_cast<double>(settings.lookAhead) * step;
    // Sine is subtracted because y grows downwards. With d = 90, step 4 and lookAhead 3 the first
    // probe is 12 above the instance and the second 4 above; both must be free before anything
    // changes.
    if (!Motion_IsFree(instance, static_cast<float>(x + c * ahead),
                       static_cast<float>(y - s * ahead), target, all))
        return false;
    const float sx = static_cast<float>(x + c * step), sy = static_cast<float>(y - s * step);
    if (!Motion_IsFree(instance, sx, sy, target, all)) return false;
    instance->SetDirection(d);
    instance->SetPosition(sx, sy);
    return true;
}

bool Motion_PotentialStep(CInstance* instance, float gx, float gy, float step, int32_t target,
                          bool all) {
    if (instance == nullptr) return false;
    if (instance->x == gx && instance->y == gy) return true;
    // As in the linear step, a goal within reach ends the search even when it is occupied.
    if (step >= Distance(instance->x, instance->y, gx, gy)) {
        if (Motion_IsFree(instance, gx, gy, target, all)) TurnAndMove(instance, gx, gy);
        return true;
    }
    const PotentialSettings& settings = MotionPotentialSettings;
    const float d = Motion_PointDirection(instance->x, instance->y, gx, gy);
    // The fan opens around the goal's direction: with rotationStep 10 it tries d, d - 10, d + 10,
    // d - 20, d + 20 and so on up to 170. The first direction that works has moved the instance,
    // and false then means the goal is still ahead.
    for (float m = 0; m < 180; m += settings.rotationStep) {
        if (Motion_PotentialTryDirection(d - m, instance, step, target, all)) return false;
        // At m = 0 both sides are the same direction, tried once.
        if (m != 0 && Motion_PotentialTryDirection(d + m, instance, step, target, all))
            return false;
    }
    // No direction worked. Turning on the spot brings other directions within maxRotation for the
    // next call.
    if (settings.onSpot) instance->SetDirection(instance->direction + settings.maxRotation);
    return false;
}

void Motion_PotentialSettings(float maxRotation, float rotationStep, float lookAhead, bool onSpot) {
    PotentialSettings& settings = MotionPotentialSettings;
    settings.maxRotation = maxRotation < 1 ? 1 : maxRotation;
    // The lower bound of 1 keeps the fan loop finite: with 0, m would stay at 0 for as long as the
    // way is blocked.
    settings.rotationStep = rotationStep < 1 ? 1 : rotationStep;
    settings.lookAhead = lookAhead < 1 ? 1 : lookAhead;
    settings.onSpot = onSpot;
}

bool Motion_LinearPath(CInstance* instance, CPath* path, float gx, float gy, float step,
                       int32_t target, bool all) {
    if (instance == nullptr || path == nullptr || step <= 0) return false;
    const SavedPlace saved(instance);
    StartPath(path);
    for (;;) {
        const float x = instance->x, y = instance->y;
        // Each round records the place before its step: from x = 0 to 10 with step 4 the points
        // are 0, 4, 8 and then the goal 10.
        path->AddPoint(x, y, kPathSpeed);
        if (Motion_LinearStep(instance, gx, gy, step, target, all)) {
            path->AddPoint(gx, gy, kPathSpeed);
            saved.Restore(instance);
            return true;
        }
        // An unreached goal without movement means a blocked step. The next one would be
        // identical, so the loop must end here; the points recorded so far stay in the path.
        if (instance->x == x && instance->y == y) break;
    }
    saved.Restore(instance);
    return false;
}

bool Motion_PotentialPath(CInstance* instance, CPath* path, float gx, float gy, float step,
                          float factor, int32_t target, bool all) {
    if (instance == nullptr || path == nullptr || factor < 1 || step <= 0) return false;
    const SavedPlace saved(instance);
    StartPath(path);
    path->AddPoint(instance->x, instance->y, kPathSpeed);
    // The path may be at most `factor` times the straight distance: with factor 4 and a goal 100
    // away, a length above 400 gives up.
    const float limit = factor * Distance(instance->x, instance->y, gx, gy);
    float lastLength = path->GetLength();
    int32_t stalled = 0;
    while (!Motion_PotentialStep(instance, gx, gy, step, target, all)) {
        path->AddPoint(instance->x, instance->y, kPathSpeed);
        const float length = path->GetLength();
        if (length > limit) {
            saved.Restore(instance);
            return false;
        }
        // A step that only turned adds the same point again and leaves the length unchanged. Some
        // such steps are allowed because turning may open a way; any gain in length sets the count
        // back to 0.
        stalled = length == lastLength ? stalled + 1 : 0;
        lastLength = length;
        if (stalled >= kStalledLimit) {
            saved.Restore(instance);
            return false;
        }
    }
    path->AddPoint(gx, gy, kPathSpeed);
    saved.Restore(instance);
    return true;
}
