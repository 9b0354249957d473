// The actors' stepping and gravity: velocities turned into whole-pixel moves against the
// level's solids, slopes, one-way platforms and water, and the vertical forces with the
// ground flags. Every moving object calls one stepping script and then, if it falls, one
// gravity script each step.
#include "vtl.h"

#include <cmath>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), object_index("object_index"), room_height("room_height");
// x_vel is the speed per step, while x_spd is the distance still owed. x_spd is never reset at the
// start of a step, so the fraction left by one step counts in the next. The y pair works the same
// way.
const Var sloped("sloped"), gsloped("gsloped"), grounded("grounded"), underwater("underwater"),
    moving("moving"), x_moving("x_moving"), y_moving("y_moving"), x_spd("x_spd"), y_spd("y_spd"),
    x_vel("x_vel"), y_vel("y_vel"), x_meeting("x_meeting"), y_meeting("y_meeting"),
    x_previous("x_previous"), y_previous("y_previous"), meeting("meeting"), y_bounce("y_bounce"),
    speed_gravity("speed_gravity"), speed_slope("speed_slope"), platform_ignore("platform_ignore");
// can_up, can_down and can_stay are scratch results: the platforms write them into the actor
// through `other`, and FollowPlatforms clears them before each use.
const Var is_platformed("is_platformed"), is_grounded("is_grounded"), can_up("can_up"),
    can_down("can_down"), can_stay("can_stay"), mysplash("mysplash"), parent("parent"),
    enemy_meeting("enemy_meeting"), phase("phase"), fast("fast"), can_ignore_dmg("can_ignore_dmg"),
    can_ignore_arrow_dmg("can_ignore_arrow_dmg"), roll("roll"), cat("cat"),
    player_collide("player_collide"), player_hp("player_hp");
const Var world_gravity("world_gravity"), world_gravity_max("world_gravity_max");

// Reals compare within 1e-10; a value is true above 0.5.
constexpr double kTolerance = 1e-10;
// Less and AtLeast are exact opposites, as are AtMost and Above, so a value within the tolerance
// of a bound counts as equal to it: 0.1 + 0.2 is AtLeast 0.3 and not Above it.
bool Equal(double a, double b) { return std::fabs(a - b) <= kTolerance; }
bool Less(double a, double b) { return a - b < -kTolerance; }
bool AtLeast(double a, double b) { return a - b >= -kTolerance; }
bool AtMost(double a, double b) { return a - b <= kTolerance; }
bool Above(double a, double b) { return a - b > kTolerance; }
bool True(double v) { return v > 0.5; }

// Compares with exactly 0, without the tolerance. The pixel loops call it only while PixelsLeft
// holds, which rules out 0, so each move there is a full pixel.
double Sign(double v) { return v > 0 ? 1 : (v == 0 ? 0 : -1); }
// The accumulators move a pixel while their ceiling is not 0.
bool PixelsLeft(double spd) { return Above(std::fabs(std::ceil(spd)), 0); }

double X(CInstance* self) { return x(self).Real(); }
double Y(CInstance* self) { return y(self).Real(); }

// Tests the instance as if it stood at the given position, without moving it; `what` is either an
// object or the id of one instance.
bool Meets(CInstance* self, CInstance* other, double at_x, double at_y, int32_t what) {
    return static_cast<bool>(place_meeting(self, other, at_x, at_y, what));
}

// One pixel along x or y.
void MoveX(CInstance* self, double s) {
    // Position and accumulator change together; a move that left x_spd alone would keep the pixel
    // loops running.
    x(self) = X(self) + s;
    x_spd(self) = x_spd(self).Real() - s;
}
void MoveY(CInstance* self, double t) {
    y(self) = Y(self) + t;
    y_spd(self) = y_spd(self).Real() - t;
}

// Leaving the water upwards through its surface: the exit splash, and a jump out of the
// water gets its full height.
void LeaveWater(CInstance* self, CInstance* other) {
    const double px = X(self), py = Y(self);
    // Only a real surface crossing splashes: clear of the water here, touching it one pixel lower,
    // and rising. Leaving sideways or sinking out skips to clearing the flag.
    if (!Meets(self, other, px, py, oWater) && Meets(self, other, px, py + 1, oWater) &&
        Less(y_vel(self).Real(), 0)) {
        const Value water = instance_place(self, other, px, py + 1, oWater);
        // -4 is the engine's `noone`, which has no y to place the splash at.
        if (water.Int() != -4) {
            mysplash(self) = instance_create(self, other, px, y(water), oFxSplashAlt);
            parent(mysplash(self)) = id(self);
        }
        // Sets the speed instead of adding to it: a rise of -1.2 and one of -3 both become -2.5,
        // while -0.8 stays as it is.
        if (Less(y_vel(self).Real(), -1)) y_vel(self) = -2.5;
    }
    // Cleared even without a splash, so that the next entry is seen as a change again.
    underwater(self) = 0;
}

// The water surface after a vertical pixel: entering it splashes and slows the fall.
void CrossWaterSurface(CInstance* self, CInstance* other) {
    // The underwater flag holds the state before this pixel, so comparing it with the fresh answer
    // makes each crossing act once, not on every pixel spent in the water.
    const bool in_water = static_cast<bool>(Call(vtl_Script_isUnderwater, self, other));
    if (Equal(underwater(self).Real(), 0) && in_water) {
        const double px = X(self), py = Y(self);
        // In the water here but clear of it one pixel higher means that the surface was just
        // crossed. An actor that gets in deeper down only has its flag set and keeps its speed.
        if (Meets(self, other, px, py, oWater) && !Meets(self, other, px, py - 1, oWater)) {
            const Value water = instance_place(self, other, px, py, oWater);
            mysplash(self) = instance_create(self, other, px, y(water), oFxSplash);
            parent(mysplash(self)) = id(self);
            // Changes only the velocity, so a fall of 5 becomes 2 from the next step on; the
            // pixels already in y_spd are still moved in this one.
            y_vel(self) = y_vel(self).Real() * 0.4;
        }
        underwater(self) = 1;
    } else if (Equal(underwater(self).Real(), 1) && !in_water) {
        LeaveWater(self, other);
    }
}

// Whether a standing enemy that blocks the player lies one pixel ahead of it.
bool EnemyBlocksPlayer(CInstance* self, CInstance* other) {
    bool blocked = false;
    // Inside the loop self is the enemy and other the player, so x_spd must be read through
    // `other`.
    for (With w(self, other, oEnemy); w.Next();) {
        const Value player = id(other);
        const double ex = X(self), ey = Y(self);
        // Moving the enemy one pixel against the player's direction equals moving the player one
        // pixel ahead: with x_spd above 0 the enemy is tried at ex - 1. Enemies that already
        // overlap the player don't count, so a player inside one can still walk out.
        if (Equal(player_collide(self).Real(), 1) && !Meets(self, other, ex, ey, player.Int()) &&
            Meets(self, other, ex - Sign(x_spd(other).Real()), ey, player.Int()))
            blocked = true;
    }
    return blocked;
}

// The one-way platform contact after a horizontal pixel, and the climb or drop it asks for.
void FollowPlatforms(CInstance* self, CInstance* other) {
    can_up(self) = 0;
    can_down(self) = 0;
    can_stay(self) = 0;
    // Every platform adds its answer before anything moves, so the choice below doesn't depend on
    // the order of the platforms.
    for (With w(self, other, oPlatform); w.Next();) {
        const int32_t actor = id(other).Int();
        const double px = X(self), py = Y(self);
        const bool overlaps = Meets(self, other, px, py, actor);
        // The overlap vanishes when the platform is tried one pixel lower, so the actor is just
        // one pixel deep in its top and can be lifted onto it.
        if (overlaps && !Meets(self, other, px, py + 1, actor)) can_up(other) = 1;
        // Touching only when tried two pixels higher means a gap of one pixel under the actor. It
        // follows that drop only if it stood on something before the horizontal pixel, as the
        // flags set by StepActor tell.
        if (!overlaps && !Meets(self, other, px, py - 1, actor) &&
            Meets(self, other, px, py - 2, actor) && AtMost(y_vel(other).Real(), 0) &&
            (Equal(is_platformed(other).Real(), 1) || Equal(is_grounded(other).Real(), 1)))
            can_down(other) = 1;
        // Touching when tried one pixel higher: the actor stands exactly on this platform. This
        // cancels a drop towards another platform.
        if (!overlaps && Meets(self, other, px, py - 1, actor)) can_stay(other) = 1;
    }
    const double px = X(self), py = Y(self);
    const double up = can_up(self).Real(), down = can_down(self).Real(), stay = can_stay(self).Real();
    // Climbing has priority over dropping and staying. gsloped makes the next step scale x_vel by
    // speed_slope, as on a solid slope.
    if (Equal(up, 1) && !Meets(self, other, px, py - 1, oSolid)) {
        gsloped(self) = 1;
        y(self) = py - 1;
    } else if (Equal(down, 1) && Equal(stay, 0) && !Meets(self, other, px, py + 1, oSolid)) {
        y(self) = py + 1;
    } else if (Equal(up, 0) && Equal(down, 0) && Equal(stay, 0) &&
               !Meets(self, other, px, py + 1, oSolid) && Meets(self, other, px, py + 2, oSolid) &&
               AtLeast(y_vel(self).Real(), 0)) {
        y(self) = py + 1;
    }
}

// Whether the player's vertical move stops at the room's top or bottom.
bool AtRoomLimit(CInstance* self) {
    // With a room height of 240, a living player stops falling at y 256 (248 as a cat) and a dead
    // one at 304. Rising stops at y 16 (8 as a cat).
    const double margin = True(cat(self).Real()) ? 8 : 16;
    const double py = Y(self), spd = y_spd(self).Real(), bottom = room_height(self).Real();
    if (AtLeast(py, bottom + margin) && Above(spd, 0) && Above(player_hp(global).Real(), 0))
        return true;
    if (AtLeast(py, bottom + 64) && Above(spd, 0)) return true;
    return AtMost(py, margin) && Less(spd, 0);
}

// The collision step of walking actors; the player's adds blocking enemies, the water exit
// while climbing and the room limits.
void StepActor(CInstance* self, CInstance* other, bool player) {
    // The contact flags describe this step only, and the previous position must be saved before
    // the first pixel moves.
    x_meeting(self) = 0;
    y_meeting(self) = 0;
    x_previous(self) = x(self);
    y_previous(self) = y(self);
    meeting(self) = 0;
    // With x_vel 0 the sign is 0 and the slope is looked for at the current position.
    if (Meets(self, other, X(self) + Sign(x_vel(self).Real()), Y(self), oSlope) ||
        Equal(gsloped(self).Real(), 1))
        x_spd(self) = x_spd(self).Real() + x_vel(self).Real() * speed_slope(self).Real();
    else
        x_spd(self) = x_spd(self).Real() + x_vel(self).Real();
    // Used up by the speed above; FollowPlatforms sets it again if this step climbs a platform.
    gsloped(self) = 0;
    y_spd(self) = y_spd(self).Real() + y_vel(self).Real();

    // Whole pixels are taken until x_spd lies above -1 and at most 0. From 0, a velocity of 0.3
    // moves a pixel at once and leaves -0.7, then -0.4 and -0.1 without a move, then 0.2 moves the
    // next one.
    while (PixelsLeft(x_spd(self).Real())) {
        const double s = Sign(x_spd(self).Real());
        const double px = X(self), py = Y(self);
        if (Meets(self, other, px + s, py, oSolid)) {
            // A solid ahead that is free one pixel higher is a step to climb; a taller one is a
            // wall.
            if (Meets(self, other, px + s, py - 1, oSolid)) {
                x_meeting(self) = 1;
                meeting(self) = 1;
                break;
            }
            // The climb costs one horizontal pixel and leaves y_spd untouched, so going uphill
            // doesn't use up vertical movement.
            x(self) = px + s;
            y(self) = py - 1;
            x_spd(self) = x_spd(self).Real() - s;
            x_moving(self) = 1;
            // The climb raises the player outside the vertical loop, where the water surface is
            // otherwise checked.
            if (player && Equal(underwater(self).Real(), 1) &&
                !static_cast<bool>(Call(vtl_Script_isUnderwater, self, other)))
                LeaveWater(self, other);
            continue;
        }
        // A rolling player skips this test and passes through blocking enemies.
        if (player && Equal(roll(self).Real(), 0) && EnemyBlocksPlayer(self, other)) {
            x_meeting(self) = 1;
            meeting(self) = 1;
            break;
        }
        // Must be taken before MoveX: FollowPlatforms needs to know what the actor stood on before
        // this pixel.
        is_platformed(self) = Meets(self, other, px, py + 1, oPlatform) ? 1 : 0;
        is_grounded(self) = Meets(self, other, px, py + 1, oSolid) ? 1 : 0;
        MoveX(self, s);
        x_moving(self) = 1;
        if (Equal(platform_ignore(self).Real(), 0)) FollowPlatforms(self, other);
        const double nx = X(self), ny = Y(self);
        // On a slope, sinks one pixel to ground that has just fallen away, keeping the actor in
        // contact for stepGravity.
        if (True(sloped(self).Real()) && !Meets(self, other, nx, ny + 1, oSolid) &&
            Meets(self, other, nx, ny + 2, oSolid))
            y(self) = ny + 1;
    }

    while (PixelsLeft(y_spd(self).Real())) {
        const double t = Sign(y_spd(self).Real());
        if (Meets(self, other, X(self), Y(self) + t, oSolid) ||
            static_cast<bool>(Call(vtl_Script_platformMeeting, self, other))) {
            y_meeting(self) = 1;
            meeting(self) = 1;
            break;
        }
        // Not a contact: y_meeting stays 0 and y_vel is kept; only the pixels left over are
        // dropped below.
        if (player && AtRoomLimit(self)) break;
        MoveY(self, t);
        y_moving(self) = 1;
        CrossWaterSurface(self, other);
        // Pixels remain here only if the horizontal loop was stopped. Each vertical pixel gives
        // one of them another try, so a jump along a wall can slip over its edge within the same
        // step.
        if (PixelsLeft(x_spd(self).Real())) {
            const double s = Sign(x_spd(self).Real());
            if (!Meets(self, other, X(self) + s, Y(self), oSolid)) MoveX(self, s);
        }
    }

    const bool x_met = True(x_meeting(self).Real()), y_met = True(y_meeting(self).Real());
    if (x_met || y_met) {
        meeting(self) = 1;
        moving(self) = 0;
    }
    if (x_met) x_moving(self) = 0;
    if (y_met) y_moving(self) = 0;
    // Blocked pixels are thrown away. Otherwise pushing against a wall at 2 per step would store
    // 2, 4, 6 and release them all once the way is free. A fraction that makes no pixel is kept.
    if (PixelsLeft(x_spd(self).Real())) x_spd(self) = 0;
    if (PixelsLeft(y_spd(self).Real())) y_spd(self) = 0;
    // Counts down once per step; until it reaches 0, platformMeeting holds nothing and
    // FollowPlatforms isn't called.
    if (Above(platform_ignore(self).Real(), 0)) platform_ignore(self) = platform_ignore(self).Real() - 1;
}

// The enemy under a projectile marks it when that enemy takes arrow damage.
void MarkDamageableEnemy(CInstance* self, CInstance* other) {
    // Judges the one enemy the engine returns, even when several overlap. The mark is only ever
    // set here; stepPhysicsProjectile clears it at the start of each step.
    const Value enemy = instance_place(self, other, X(self), Y(self), oEnemy);
    for (With w(self, other, enemy); w.Next();) {
        if (Equal(can_ignore_dmg(self).Real(), 0) && Equal(can_ignore_arrow_dmg(self).Real(), 0))
            enemy_meeting(other) = 1;
    }
}

void PlayMoneyFloor(CInstance* self, CInstance* other) {
    // Compares the exact object, so an object derived from oMoney makes no sound.
    if (object_index(self).Int() == oMoney) Call(vtl_Script_playSound, self, other, sndMoneyFloor);
}

} // namespace

// stepPhysics(): one step of a walking actor's movement.
RValue* vtl_Script_stepPhysics(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    StepActor(self, other, false);
    return s.Return();
}

// stepPhysicsPlayer(): the player's step: walking actors' rules, blocking enemies, the water
// exit while climbing and the room's vertical limits.
RValue* vtl_Script_stepPhysicsPlayer(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    StepActor(self, other, true);
    return s.Return();
}

// stepPhysicsProjectile(): pixel moves that stop at solids and at enemies that take the
// projectile's damage; a fast piercing one stops a pixel inside the first enemy.
RValue* vtl_Script_stepPhysicsProjectile(CInstance* self, CInstance* other, RValue* result,
                                         int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    x_meeting(self) = 0;
    y_meeting(self) = 0;
    meeting(self) = 0;
    enemy_meeting(self) = 0;
    x_previous(self) = x(self);
    y_previous(self) = y(self);
    x_spd(self) = x_spd(self).Real() + x_vel(self).Real();
    y_spd(self) = y_spd(self).Real() + y_vel(self).Real();

    while (PixelsLeft(x_spd(self).Real())) {
        const double step = Sign(x_spd(self).Real());
        const double px = X(self), py = Y(self);
        // Looks one pixel ahead and takes that pixel, so the projectile ends up overlapping the
        // enemy. enemy_meeting stays 0 in this case.
        if (Equal(phase(self).Real(), 1) && Equal(fast(self).Real(), 1)) {
            if (Meets(self, other, px + step, py, oEnemy)) {
                show_debug_message(self, other, "place_meeting oEnemy (break)");
                MoveX(self, step);
                break;
            }
        } else if (Meets(self, other, px, py, oEnemy) && Equal(phase(self).Real(), 0)) {
            MarkDamageableEnemy(self, other);
            if (True(enemy_meeting(self).Real())) break;
        }
        if (Meets(self, other, px + step, py, oSolid)) {
            x_meeting(self) = 1;
            meeting(self) = 1;
            break;
        }
        MoveX(self, step);
    }

    while (PixelsLeft(y_spd(self).Real())) {
        const double t = Sign(y_spd(self).Real());
        // An enemy that stopped the horizontal loop through its mark still overlaps here, so no
        // vertical pixel is taken either.
        if (Meets(self, other, X(self), Y(self), oEnemy)) {
            MarkDamageableEnemy(self, other);
            if (True(enemy_meeting(self).Real())) break;
        }
        if (Meets(self, other, X(self), Y(self) + t, oSolid)) {
            y_meeting(self) = 1;
            meeting(self) = 1;
            break;
        }
        MoveY(self, t);
    }

    if (True(x_meeting(self).Real()) || True(y_meeting(self).Real())) meeting(self) = 1;
    // Pixels left by an early stop are dropped, so the projectile doesn't jump ahead in the next
    // step.
    if (PixelsLeft(x_spd(self).Real())) x_spd(self) = 0;
    if (PixelsLeft(y_spd(self).Real())) y_spd(self) = 0;
    return s.Return();
}

// stepPhysicsSimple(): the velocities in whole pixels, through everything.
RValue* vtl_Script_stepPhysicsSimple(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    // Fractions carry over: at x_vel 1.5 the first step moves 2 pixels and leaves -0.5, the second
    // moves 1 and leaves 0.
    x_spd(self) = x_spd(self).Real() + x_vel(self).Real();
    y_spd(self) = y_spd(self).Real() + y_vel(self).Real();
    x_previous(self) = x(self);
    y_previous(self) = y(self);
    while (PixelsLeft(x_spd(self).Real())) MoveX(self, Sign(x_spd(self).Real()));
    while (PixelsLeft(y_spd(self).Real())) MoveY(self, Sign(y_spd(self).Real()));
    return s.Return();
}

// platformMeeting(): 1 when self stands on a one-way platform's top and platforms hold it
// now (not dropping through, not rising).
RValue* vtl_Script_platformMeeting(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    // While the count runs, platforms neither stop the vertical loop nor count as ground in
    // stepGravity, so the actor falls through.
    if (Above(platform_ignore(self).Real(), 0)) return s.Return(0);
    if (Less(y_vel(self).Real(), 0)) return s.Return(0);
    for (With w(self, other, oPlatform); w.Next();) {
        const int32_t actor = id(other).Int();
        const double px = X(self), py = Y(self);
        // Only exact contact from above holds: a platform that already overlaps the actor doesn't,
        // which lets it pass through from below.
        if (!Meets(self, other, px, py, actor) && Meets(self, other, px, py - 1, actor))
            return s.Return(1);
    }
    return s.Return(0);
}

// stepGravity(): landing and bouncing on solids and platforms, the ground flags, and the
// fall in the air or under water.
RValue* vtl_Script_stepGravity(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    const double px = X(self), py = Y(self);
    // Saved first, since y_vel is overwritten below while the bounce needs the landing speed.
    const double fall = y_vel(self).Real(), bounce = y_bounce(self).Real();
    if (Meets(self, other, px, py + 1, oSolid) && AtLeast(fall, 0)) {
        // Small rebounds end here: with y_bounce 0.5 a fall of 2 turns into -1, but a fall of 0.3
        // would give 0.15 and comes to rest.
        if (Less(fall * bounce, 0.2)) {
            y_vel(self) = 0;
        } else {
            y_vel(self) = -(fall * bounce);
            PlayMoneyFloor(self, other);
        }
        grounded(self) = 1;
        // After a bounce y_vel is negative, so sloped is set only for an actor that stays on the
        // slope; otherwise StepActor would pull it back down.
        sloped(self) =
            Meets(self, other, px, py + 1, oSlope) && AtLeast(y_vel(self).Real(), 0) ? 1 : 0;
    } else if (static_cast<bool>(Call(vtl_Script_platformMeeting, self, other))) {
        // platformMeeting has already ruled out a rising actor, so the new velocity points up or
        // is 0. There is no lower limit on the rebound here.
        y_vel(self) = -(fall * bounce);
        PlayMoneyFloor(self, other);
        grounded(self) = 1;
    } else {
        const double gravity = world_gravity(global).Real(), limit = world_gravity_max(global).Real();
        // speed_gravity is the share of gravity taken away: 0 falls normally, 1 not at all. With
        // gravity 0.2 and a share of 0.25 the change is 0.15 per step in air and 0.0375 under
        // water, where the speed limit is halved too.
        const double cancel = speed_gravity(self).Real();
        if (True(underwater(self).Real()))
            y_vel(self) = Call(vtl_Script_approach, self, other, y_vel(self), limit * 0.5,
                               gravity * 0.25 - cancel * (gravity * 0.25));
        else
            y_vel(self) = Call(vtl_Script_approach, self, other, y_vel(self), limit,
                               gravity - gravity * cancel);
        grounded(self) = 0;
        sloped(self) = 0;
    }
    return s.Return();
}

// stepGravitySimple(): gravity without landing.
RValue* vtl_Script_stepGravitySimple(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    // The same change per step as in air above; water, ground and the ground flags play no part.
    const double gravity = world_gravity(global).Real();
    y_vel(self) = Call(vtl_Script_approach, self, other, y_vel(self), world_gravity_max(global),
                       gravity - gravity * speed_gravity(self).Real());
    return s.Return();
}
