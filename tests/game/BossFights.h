// The boss fights played as a player plays them: from the room's exit she walks up to the
// fight's trigger on held keys, the intro's talk is read through with confirm presses, the
// boss is brought down by the heroine's own blows, arrows and dodges on her own health, and
// what follows the defeat is checked: the progress flag the death sets, the music, the reward
// and the way on. On the road to the trigger and after the defeat the fights suite keeps her
// unhurt, the playthrough leaves her on her own health; the routine writes no progress flag,
// changes no room and moves no instance. Shared by the fights suite and the playthrough.
#pragma once

#include "Journey.h"
#include "LateFights.h"
#include "WalkerGame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace walker {

// A box in room coordinates.
struct Zone {
    double left, top, right, bottom;
};
// An attack still to come, as she foresees it: its box and the motion it will have, carried
// back along its way by the frames before it sets off (so that, moved on as it will move, it
// meets her when the attack would).
struct Foreseen {
    double left, top, right, bottom, vx, vy;
};
// The instances of an object there.
using InstancesOf = std::function<std::vector<CInstance*>(int32_t object)>;

class BossFightGame;
struct Fight;

// What she knows of a boss, beyond what any player sees of any foe (its box, the attacks
// flying at her): the part of it her blows and arrows are aimed at, the moves by which it
// shows an attack coming (she keeps her distance then), and whether she fights it from afar.
// A fight's own knowledge stays in its row; the fighter's moves are the same for all.
struct Tactic {
    // The instance aimed at among the bosses there (null: the first boss there).
    CInstance* (*aim)(const std::vector<CInstance*>& bosses) = nullptr;
    // Whether boss `b` shows an attack coming or under way (null: none shown).
    bool (*winding)(CInstance* b) = nullptr;
    // A kind of the boss's shots that a blow disarms (-1: none): while one hangs still
    // within her blow's height she strikes it first.
    int32_t disarm = -1;
    // The distance she keeps from the boss's box while it winds up.
    double keepAway = 80;
    // Whether she fights with the bow only (a foe whose touch or reach she cannot stand in).
    bool fromAfar = false;
    // Frames she goes on keeping her distance after the boss last showed an attack coming
    // (a tell shown only for a moment, the attack following a while after it).
    int windsFor = 0;
    // Whether she backs off to that distance at a run, the bow let be (drawn, she only
    // creeps).
    bool backsOffUndrawn = false;
    // A kind of the boss's shots that dash at her (-1: none): one on its way about to meet
    // her, she rolls away from it (its first frames pass through her while it coasts on).
    int32_t rollFrom = -1;
    // Whether boss `b` is about to strike where she stands (null: never): she rolls through
    // it to its back.
    bool (*strikesNow)(CInstance* b) = nullptr;
    // The kind of the attack that strikesNow times (-1: none): its box, which shows the
    // whole reach of every frame, is left out of what she dodges.
    int32_t timed = -1;
    // The place an attack about to come will strike (a shot about to burst, with the reach
    // of its blast; the column under a meteor's spawner), from what shows it coming: true
    // with the place in `zone`; she keeps out of it (null: no such attack).
    bool (*keepOut)(CInstance* sign, Zone* zone) = nullptr;
    // Frames she goes on keeping out of such a place after its sign has gone.
    int keepOutFor = 0;
    // A sign (an object: a warning ring) after which the boss's shots fly at her at once:
    // `rollAfter` frames after it shows she rolls, the roll's first frames passing through
    // them (-1: none).
    int32_t rollCue = -1;
    int rollAfter = 0;
    // The attacks she sees coming before they set off (null: none), given what is there, her
    // feet and the fight's frame count: she keeps to the ground while one is near and rolls
    // from it as from one under way.
    void (*foresee)(const InstancesOf& of, double px, double py, int clock,
                    std::vector<Foreseen>& shots) = nullptr;
    // The room's own foes (kinds) that she strikes down first, the nearest first, the boss's
    // tells still heeded; their bodies she closes in on as on the boss's (empty: none).
    std::vector<int32_t> foesFirst{};
    // A plan of the boss's own for each frame, in place of the moves above (null: none):
    // given what is there, her and the boss, where she makes for and what she does there.
    struct Plan {
        double to = -1;      // the x on her floor she makes for
        bool strike = false; // her chain struck at the boss
        bool roll = false;   // a roll toward `to`, through what is about to meet her
        bool shoot = false;  // the bow drawn, let go charged while facing the boss
        int clear = 0;       // frames the place she makes for stays clear
    };
    Plan (*plan)(const InstancesOf& of, CInstance* her, CInstance* boss) = nullptr;
    // The gap she keeps between her box and the boss's while she strikes it (0: none, she
    // closes in to 4 to 14 pixels and strikes on). Her blow reaches some 24 pixels past her
    // front, and each stage of the chain lunges her on (the third one some 30 pixels): she
    // begins a stage only where it leaves her this gap, her slide counted, and once inside
    // it she backs off to 10 pixels more before she strikes again.
    double gap = 0;
    // The gap she keeps from boss `b` while it shows an attack coming that she meets where
    // she stands, beginning no blow and drawing no bow, to be free to roll or crouch when it
    // comes (null, or below 0: none).
    double (*holdsOff)(CInstance* b) = nullptr;
    // Whether boss `b` fires, or is about to fire, a beam along her standing height that
    // passes over her crouching (null: none): she crouches under it.
    bool (*ducks)(CInstance* b) = nullptr;
    // Whether, with her back to a wall within her gap of the boss (its body coming on), she
    // rolls through it to the open side (else she stands there).
    bool rollsOut = false;
    // A fight of its own moves, one frame of it, in place of FightFrame's (null: FightFrame).
    void (*duel)(BossFightGame& fighter, const Fight& f,
                 const std::vector<CInstance*>& bosses) = nullptr;
};

// One fight, from the room she comes in from to what its defeat leaves. The aftermath is
// checked once the defeat has played out: the bosses are gone (or the game has gone on to
// `afterRoom`), any talk is over, and then what the fields ask.
struct Fight {
    // The fight's name, and the part of the world it is fought in.
    const char* name;
    const char* area;
    // The room she comes in from (through its exit to the fight's room), the fight's room,
    // and the object that starts the fight (she walks up to it).
    int32_t from, room, trigger;
    // The fight that must be won first in the same visit of the room (its trigger; -1: none).
    int32_t follows;
    // The bosses she brings down, and how.
    std::vector<int32_t> bosses;
    Tactic tactic;
    // The progress flag checked after the fight (-1: none), and whether its setting is the
    // defeat (else the bosses' going is).
    int32_t flag;
    bool flagIsTheDefeat;
    // The music stream (the global naming it) playing after the defeat (null: not checked),
    // or the music faded out by the defeat.
    const Var* music;
    bool faded;
    // Who she talks to after the defeat for the fight to end (-1: nobody).
    int32_t talker;
    // What the defeat gives: coins (`oMoney`), picked up as they fall, or an item sparkle
    // that she walks up to and takes (-1: nothing).
    int32_t reward;
    // The way on: the arena opens (no fog gate left, the scene over, the camera free); or the
    // room the game goes on to by itself (-1: it stays in the fight's room); or the heroine
    // brought down below this y (0: not checked).
    bool opens;
    int32_t afterRoom;
    double landsBelow;
    // The room the way on leads to, through the exit the fight closed or guarded (-1: the
    // game leaves the room by itself, or the next fight is in the same room).
    int32_t onward;
    // The progress flags of the fights won before this one and of the doors opened on the way
    // in (the choir's door, opened by her hand-over), set by the fights suite only.
    std::vector<int32_t> earlier;
};

// The globals naming the music streams the fights leave playing.
namespace music {
inline const Var bgmNothing{"bgmNothing"}, bgmPinacotheca2{"bgmPinacotheca2"};
} // namespace music

// The Arsonist's own fight (BossFightGame::ArsonistFrame).
inline void ArsonistDuel(BossFightGame& fighter, const Fight& f,
                         const std::vector<CInstance*>& bosses);

// What she knows of each boss of the first seven fights.
namespace tactic {
// Rudodoz shows its attacks coming as objects of their own: a meteor's spawner, which looses
// a meteor at her a second after it shows, and the sideways orbs, which drift in and hang
// before they shoot at her. While any is there she keeps to the ground and her distance.
inline bool RudodozWinds(CInstance* b) {
    return static_cast<bool>(instance_exists(b, b, RudodozMeteorBoss)) ||
           static_cast<bool>(instance_exists(b, b, RudodozSidewaysOrb));
}
// Deva shows each attack by a spin and a hop (with a laugh) about a second before it: the
// ring of orbs and the pillars with their blocks burst out up to 64 pixels around her, where
// no one close to her lives through them. After the tell she keeps her distance, the bow
// drawn, until the orbs circling her have flown and the blocks have fallen.
inline const Var sprite_index{"sprite_index"}, fly{"fly"}, x{"x"}, y{"y"};
inline bool DevaWinds(CInstance* b) {
    if (sprite_index(b) == sDevaSpin || sprite_index(b) == sDevaHop) return true;
    if (instance_exists(b, b, oDevaBakBlock) || instance_exists(b, b, energypillar_fx))
        return true;
    // (The orbs of a ring leave their circle all at once.)
    return instance_exists(b, b, DevaOrb1) &&
           fly(instance_nearest(b, b, x(b), y(b), DevaOrb1)) == 0;
}
// Her aimed shot slows to a stop near the heroine and bursts into three blasts up to 32
// pixels off; the orbs of the ring burst where they have flown, 400 frames after they came.
// Her pillars rise out of the floor in pairs beside her, 16, 32, 48 and 64 pixels to either
// side, each with a block thrown up from its foot: from her tell on, and while any pillar or
// block is there, she keeps out of their reach about Deva (a pillar's half width beyond the
// farthest pair, learnt from the pillars seen, each standing 20 pixels right of where it is
// made, and a step's slack).
inline const Var object_index{"object_index"}, spd{"spd"}, step{"step"}, harm{"dmg"};
inline double devaPillarHalf = 24;
constexpr double kDevaFarthestPillar = 64, kDevaPillarSlack = 12;
inline bool DevaBlasts(CInstance* e, Zone* zone) {
    const int32_t kind = object_index(e).Int();
    const double ex = x(e).Real(), ey = y(e).Real();
    if (kind == energypillar_fx)
        devaPillarHalf = std::max({devaPillarHalf, ex + 20 - bbox_left(e).Real(),
                                   bbox_right(e).Real() - ex - 20});
    if (kind == oBossDeva && (sprite_index(e) == sDevaSpin || sprite_index(e) == sDevaHop ||
                              instance_exists(e, e, energypillar_fx) ||
                              instance_exists(e, e, oDevaBakBlock))) {
        const double reach = kDevaFarthestPillar + devaPillarHalf + kDevaPillarSlack;
        *zone = {ex - reach, ey - 96, ex + reach, ey + 64};
        return true;
    }
    double r = 0;
    if (kind == DevaAtk1 && spd(e) < 1) r = 32 + 28 + 4;
    if (kind == DevaOrb1 && harm(e) > 0 && step(e) >= 365) r = 28 + 6;
    *zone = {ex - r, ey - r, ex + r, ey + r};
    return r > 0;
}
// Duva is fought on her own health with no knowledge of its own: won 45 times in 45 fresh
// runs, in 1975 to 2823 frames, with 5 to 44 of her 48 health left (7 of 7 since her bow
// and her roll are pressed, with 11 to 39 left).
inline const Tactic kDuva{}, kKnight{};
// The giant monkey strikes as soon as she comes within 64 pixels of its place, and the box of
// its strike stands from 38 to 89 pixels in front of it from the strike's first frame to its
// last (some 80 frames), past the reach of her blows at its body (76 wide): she shoots it
// from beyond that, walking back as it lumbers on (it walks at 0.3 a frame). Won 5 of 5 in
// the fights suite, in 1203 frames, with 40 of her 48 health left (fought on foot, 14 left,
// or lost, her jumps over a step bringing her down on it).
inline const Tactic kMonkey{.fromAfar = true};
// Deva on her own health: won 50 times in 50 fresh runs, in 1887 to 4898 frames, with 12 to
// 48 of her 48 health left (20 of 20 since her bow and her roll are pressed, 16 to 48 left).
// With her pillars standing on her floor beside their blocks and her body 32 wide, kept out
// of about her from her tell on: 10 of 10 in the fights suite, 50 to 58 of her 58 left.
inline const Tactic kDeva{.winding = DevaWinds, .windsFor = 100, .backsOffUndrawn = true,
                          .keepOut = DevaBlasts, .keepOutFor = 60};
// What the second fight's shots show before they set off: a meteor's spawner looses it at
// its 60th step, at 7 a frame along its angle; a sideways orb, slowing by 0.005 a frame
// from its 300th step, shoots at her at 10 a frame once it stands; a pair of sine waves
// rises at 4 a frame from the floor line where charge rings gathered at her 50 frames
// before, swaying 24 to each side.
inline const Var shotStep{"step"}, targetAngle{"target_angle"}, shotXVel{"x_vel"},
    homing{"homing"};
inline void RudodozShotsToCome(const InstancesOf& of, double px, double py, int clock,
                               std::vector<Foreseen>& shots) {
    constexpr double kPi = 3.14159265358979;
    for (CInstance* s : of(RudodozMeteorBoss)) {
        const double wait = 60 - shotStep(s).Real(), a = targetAngle(s).Real() * kPi / 180;
        const double vx = 7 * std::cos(a), vy = -7 * std::sin(a);
        const double cx = x(s).Real() - vx * wait, cy = y(s).Real() - vy * wait;
        shots.push_back({cx - 16, cy - 16, cx + 16, cy + 16, vx, vy});
    }
    for (CInstance* o : of(RudodozSidewaysOrb)) {
        if (homing(o) != 0) continue;
        const double speed = std::abs(shotXVel(o).Real());
        const double wait = std::max(0.0, 300 - shotStep(o).Real()) + speed / 0.005;
        if (wait > 40) continue;
        const double dx = px - x(o).Real(), dy = py - 16 - y(o).Real();
        const double d = std::max(1.0, std::hypot(dx, dy));
        const double vx = 10 * dx / d, vy = 10 * dy / d;
        const double cx = x(o).Real() - vx * wait, cy = y(o).Real() - vy * wait;
        shots.push_back({cx - 2, cy - 2, cx + 2, cy + 2, vx, vy});
    }
    // The rings that mark a wave's column, by the frame they were first seen.
    static std::map<double, int> marked;
    for (CInstance* ring : of(chargefx1)) {
        if (std::abs(y(ring).Real() - 200) > 10) continue;
        const int at = marked.emplace(id(ring).Real(), clock).first->second;
        const double wait = at + 52 - clock, t = x(ring).Real() - 8;
        if (wait < -16) continue;
        shots.push_back({t - 40, 176 + 4 * wait, t + 40, 208 + 4 * wait, 0, -4});
    }
}
// In the first fight she also keeps out from under a meteor's spawner (its meteor falls
// along the spawner's angle a second after it shows, 32 pixels wide), and from the spot on
// her floor that the sine-wave volley marks with its motes (the two waves rise there 50
// frames later, swinging 24 pixels to each side, 32 wide).
inline const Var target_angle{"target_angle"};
inline bool RudodozStrikes(CInstance* e, Zone* zone) {
    const int32_t kind = object_index(e).Int();
    const double ex = x(e).Real(), ey = y(e).Real();
    if (kind == RudodozMeteorBoss) {
        const double a = target_angle(e).Real() * 3.14159265358979 / 180, fall = 160;
        const double drift = fall * std::cos(a) / std::max(0.2, std::abs(std::sin(a)));
        *zone = {std::min(ex, ex + drift) - 22, ey, std::max(ex, ex + drift) + 22, ey + fall};
        return true;
    }
    if (kind == RudodozMeteorFx && ey > 640) {
        *zone = {ex - 46, ey - 40, ex + 46, ey + 24};
        return true;
    }
    return false;
}
// The first fight on her own health, come to with the health Deva left her: won 22 times
// in 22 fresh runs, in 5864 to 11536 frames, with 16 to 48 of her 48 health left (10 of 10
// since her bow and her roll are pressed, 7299 to 12647 frames, 25 to 48 left).
inline const Tactic kFirstRudodoz{.winding = RudodozWinds, .disarm = RudodozSidewaysOrb,
                                  .keepAway = 120, .keepOut = RudodozStrikes, .keepOutFor = 45,
                                  .rollCue = oFxRedCircle, .rollAfter = 20};
// The mosquito shows its moves on its figure and by what it gathers. Its bite: the jaws
// close from the bite pose's ninth frame to its thirteenth (17 of her health, 101 pixels in
// front of it and 17 behind); from the pose's start she strikes no more, and on its eighth
// frame, within reach, she rolls through it to its back, the roll's first 27 frames outlasting
// the jaws. Its quick laser: 30 steps after the second charge ring at its mouth a beam 32
// pixels thick runs along the floor at 50 under its middle, over a crouching heroine; she
// crouches under it. Its warp: it vanishes, and comes back 185 steps later where she stood
// as it began (kept within the arena's middle): she keeps out of that place meanwhile.
inline const Var mosquitoPattern{"pattern"}, mosquitoStep{"step"}, mosquitoFacing{"facing"},
    mosquitoWarpX{"warp_x"}, mosquitoFrame{"image_index"};
// Where she stands along the way the mosquito faces, from its middle.
inline double AheadOfTheMosquito(CInstance* b) {
    return (x(oPlayer).Real() - x(b).Real()) * mosquitoFacing(b).Real();
}
// The gap she keeps while it bites or its long laser is about to come (close in front, to
// roll through it; out of the jaws' reach behind it), and while it readies its quick laser
// (-1: none of these).
inline double MosquitoHoldsOff(CInstance* b) {
    const double pattern = mosquitoPattern(b).Real(), step = mosquitoStep(b).Real();
    if (sprite_index(b) == sMosquitoBite || (pattern == 6 && step >= 270 && step <= 300))
        return AheadOfTheMosquito(b) > 0 ? 4 : 16;
    return pattern == 5 && step >= 15 && step < 120 ? 8 : -1;
}
// Within the jaws' reach and near enough to roll through it, she rolls as they close; in
// front of it as its long laser comes, she rolls through it to its back.
inline bool MosquitoBites(CInstance* b) {
    const double ahead = AheadOfTheMosquito(b);
    if (mosquitoPattern(b) == 6) {
        const double step = mosquitoStep(b).Real();
        return step >= 296 && step <= 302 && ahead > 0 && ahead < 14 + 7 + 24;
    }
    if (sprite_index(b) != sMosquitoBite) return false;
    const double frame = mosquitoFrame(b).Real();
    return frame >= 7.8 && frame <= 8.8 && ahead > -17 - 8 - 4 && ahead < 14 + 7 + 24;
}
inline bool MosquitoFires(CInstance* b) {
    return (mosquitoPattern(b) == 5 && mosquitoStep(b) >= 40 && mosquitoStep(b) < 120) ||
           static_cast<bool>(instance_exists(b, b, oMosquitoQuickLaser));
}
inline bool MosquitoWarps(CInstance* e, Zone* zone) {
    if (object_index(e) != oMosquitoBoss || mosquitoPattern(e) != 2 || mosquitoStep(e) < 35 ||
        mosquitoStep(e) > 225)
        return false;
    const double at = mosquitoWarpX(e).Real();
    *zone = {at - 14 - 12, 0, at + 14 + 12, 240};
    return true;
}
// The mosquito on her own health: she keeps a gap from its body, counting the lunges of her
// blows (its touch, 5, wore her down most while she struck it from close by), breaks the
// cage in the arena's middle (she was caught between it and the boss, or stood on it in
// the quick laser's way) and strikes its dogs down first, but goes not through the boss to
// them; she rolls through it as its long laser comes (it turns to her only before). Won 40
// fresh runs in 40, in 8038 to 10059 frames, with 23 to 62 of her 62 health left (18 in 28
// without this knowledge).
inline const Tactic kMosquito{.strikesNow = MosquitoBites, .timed = oRuzozAttack,
                              .keepOut = MosquitoWarps, .keepOutFor = 10,
                              .foesFirst = {oCageProp, oEnemyDog}, .gap = 4,
                              .holdsOff = MosquitoHoldsOff, .ducks = MosquitoFires,
                              .rollsOut = true};
// The choir fought by a plan of her own (ChoirPlan): every shot of the choir's flies by
// rules a player learns (the balls hang about her and then dash for twenty frames at the
// heroine's head, the spiral's bullets all follow one curve, the rings fly straight, the
// homing shots fire once at where she stands, the rain falls on the spot marked above
// her), and the choir shows what comes next (her charge before the balls, her leaves
// glowing before they burst). So the heroine foresees, for each place on her floor she may
// make for, the first frame anything would meet her there, and makes for the nearest place
// to the choir that stays clear the longest; there she strikes, or shoots while the choir
// is beyond her blows.
namespace choir {
inline const Var hspeed{"hspeed"}, vspeed{"vspeed"}, step{"step"}, sinn{"sinn"},
    launchDir{"launch_dir"}, step2{"step2"}, angle{"angle"}, radius{"radius"},
    xVel{"x_vel"}, yVel{"y_vel"}, orbit{"orbit_angle"}, homing{"homing"}, imageAngle{"image_angle"},
    freex{"freex"}, pattern{"pattern"};
constexpr double kPi = 3.14159265358979;
// Frames she looks ahead, and how far she may slide on from where she means to be.
constexpr int kAhead = 90;
constexpr double kSlide = 10;
// A threat's box on each frame ahead (an empty box: not there).
struct Path {
    std::vector<Zone> at;
};
inline Zone BoxOfThe(CInstance* i) {
    return {bbox_left(i).Real(), bbox_top(i).Real(), bbox_right(i).Real(), bbox_bottom(i).Real()};
}
inline bool Empty(const Zone& z) {
    return z.right < z.left;
}
inline double Approach(double v, double to, double by) {
    return v < to ? std::min(v + by, to) : std::max(v - by, to);
}
// A ball (the choir's or one yet to come at `wait` frames, at (bx, by) with its diagonal)
// flown on as it flies while the heroine follows `her` (her x on each frame ahead, her feet
// at `feet`): its box on each frame.
struct Ball {
    double x, y, h, v, step, sinn, dir, step2;
    int wait;
    Zone box; // relative to (x, y)
};
inline void FlyBall(Ball b, const std::vector<double>& her, double feet, Path& out) {
    out.at.assign(kAhead, Zone{1, 1, 0, 0});
    for (int k = 0; k < kAhead; ++k) {
        if (k < b.wait) continue;
        b.step += 1;
        if (b.step == 2 && b.dir >= 1) {
            const double hs[] = {1, -1, -1, 1}, vs[] = {-1, -1, 1, 1};
            b.h = 3 * hs[static_cast<int>(b.dir) - 1];
            b.v = 3 * vs[static_cast<int>(b.dir) - 1];
        }
        if (b.step >= 10) {
            b.h = Approach(b.h, 0, 0.1);
            b.v = Approach(b.v, 0, 0.1);
        }
        if (b.step >= 100 && b.step < 120 && b.sinn == 0) {
            const double d = std::atan2(-(feet - 32 - b.y), her[static_cast<size_t>(k)] - b.x);
            b.h = 3 * std::cos(d);
            b.v = -3 * std::sin(d);
        }
        if (b.step >= 100 && b.sinn == 1) {
            b.step2 += 1;
            b.y += 2;
            b.x += (b.dir == 2 ? 1 : -1) * std::sin(b.step2 / 25);
        }
        if (b.step == 200 && b.sinn == 0) return;
        b.x += b.h;
        b.y += b.v;
        out.at[static_cast<size_t>(k)] = {b.x + b.box.left, b.y + b.box.top, b.x + b.box.right,
                                          b.y + b.box.bottom};
    }
}
} // namespace choir

inline Tactic::Plan ChoirPlan(const InstancesOf& of, CInstance* her, CInstance* b) {
    using namespace choir;
    const double px = x(her).Real(), feet = y(her).Real();
    const Zone me{bbox_left(her).Real() - px, bbox_top(her).Real() - feet,
                  bbox_right(her).Real() - px, bbox_bottom(her).Real() - feet};
    const double bx = x(b).Real(), by = y(b).Real();
    const Zone body{bbox_left(b).Real(), bbox_top(b).Real(), bbox_right(b).Real(),
                    bbox_bottom(b).Real()};
    // The arena between the gates.
    double left = 24, right = 936;
    for (CInstance* g : of(oFogGate)) {
        if (x(g).Real() < px)
            left = std::max(left, bbox_right(g).Real() + 12);
        else
            right = std::min(right, bbox_left(g).Real() - 12);
    }
    const auto rel = [](CInstance* i) {
        return Zone{bbox_left(i).Real() - x(i).Real(), bbox_top(i).Real() - y(i).Real(),
                    bbox_right(i).Real() - x(i).Real(), bbox_bottom(i).Real() - y(i).Real()};
    };
    // What flies by itself, whatever she does.
    std::vector<Path> fixed;
    for (CInstance* d : of(oChoirDanmaku)) {
        Path p;
        p.at.assign(kAhead, Zone{1, 1, 0, 0});
        double ax = x(d).Real(), ay = y(d).Real(), a = angle(d).Real(), r = radius(d).Real(),
               s = choir::step(d).Real();
        const Zone box = rel(d);
        for (int k = 0; k < kAhead; ++k) {
            a += 4;
            r += 0.075;
            const bool last = s == 250;
            ax += std::cos(a * kPi / 180) * r;
            ay -= std::sin(a * kPi / 180) * r;
            s += 1;
            p.at[static_cast<size_t>(k)] = {ax + box.left, ay + box.top, ax + box.right,
                                            ay + box.bottom};
            if (last) break;
        }
        fixed.push_back(std::move(p));
    }
    // The spiral's bullets still to come: one every eighth step of her pattern 5 up to its
    // 300th, each from where she is.
    if (pattern(b) == 5) {
        const double s0 = choir::step(b).Real();
        for (int k0 = 1; k0 < kAhead; ++k0) {
            const double s = s0 + k0;
            if (std::fmod(s, 8) != 1 || s < 5 || s > 300) continue;
            Path p;
            p.at.assign(kAhead, Zone{1, 1, 0, 0});
            double ax = bx, ay = by, a = 0, r = 0;
            for (int k = k0; k < kAhead; ++k) {
                a += 4;
                r += 0.075;
                ax += std::cos(a * kPi / 180) * r;
                ay -= std::sin(a * kPi / 180) * r;
                p.at[static_cast<size_t>(k)] = {ax, ay, ax + 15, ay + 15};
            }
            fixed.push_back(std::move(p));
        }
    }
    for (CInstance* d : of(oChoirDanmaku2)) {
        Path p;
        const double vx = hspeed(d).Real(), vy = vspeed(d).Real();
        const Zone box = BoxOfThe(d);
        for (int k = 1; k <= kAhead; ++k)
            p.at.push_back(
                {box.left + vx * k, box.top + vy * k, box.right + vx * k, box.bottom + vy * k});
        fixed.push_back(std::move(p));
    }
    // The rain: the column about the marked spot while it falls, and the drops on their way.
    for (CInstance* c : of(oChoirRainController)) {
        const Value fx = freex(c);
        if (!fx.IsReal()) continue;
        Path p;
        const double s = choir::step(c).Real();
        for (int k = 1; k <= kAhead; ++k) {
            const bool falls = s + k >= 56 && s + k <= 305;
            p.at.push_back(falls ? Zone{fx.Real() - 36, -64, fx.Real() + 52, 400}
                                 : Zone{1, 1, 0, 0});
        }
        fixed.push_back(std::move(p));
    }
    for (CInstance* d : of(oChoirRain)) {
        Path p;
        const Zone box = BoxOfThe(d);
        for (int k = 1; k <= kAhead; ++k)
            p.at.push_back(k < 20 ? Zone{box.left - 2, box.top, box.right + 2, 400}
                                  : Zone{1, 1, 0, 0});
        fixed.push_back(std::move(p));
    }
    // The leaves: on their ring about her (turning by 0.015 a frame, spinning by 4 degrees
    // about their corner), or on their way home; where they are to burst (her pattern 6, at
    // its 40th step), the blast's reach of 48 about each for a while.
    const bool bursting = pattern(b) == 6 && choir::step(b).Real() < 40;
    for (CInstance* l : of(oChoirLeafShield)) {
        Path p;
        double o = orbit(l).Real(), spin = imageAngle(l).Real(), lx = x(l).Real(), ly = y(l).Real();
        const bool home = choir::homing(l) != 0;
        const int burst = bursting ? static_cast<int>(40 - choir::step(b).Real()) : 1 << 20;
        for (int k = 1; k <= kAhead; ++k) {
            if (k >= burst) {
                p.at.push_back(k < burst + 24 ? Zone{lx - 52, ly - 52, lx + 52, ly + 52}
                                              : Zone{1, 1, 0, 0});
                continue;
            }
            if (home) {
                const double dx = bx - lx, dy = by + 16 - ly, d = std::max(1.0, std::hypot(dx, dy));
                lx += dx / d;
                ly += dy / d;
            } else {
                o += 0.015;
                lx = bx + std::cos(o) * 54;
                ly = by - std::sin(o) * 48 + 16;
            }
            spin += 4;
            const double c = std::cos(spin * kPi / 180), s = std::sin(spin * kPi / 180);
            double l0 = 0, t0 = 0, r0 = 0, b0 = 0;
            constexpr std::pair<double, double> kCorners[] = {{16, 0}, {0, 16}, {16, 16}};
            for (const auto& [u, v] : kCorners) {
                const double rx = u * c + v * s, ry = -u * s + v * c;
                l0 = std::min(l0, rx);
                r0 = std::max(r0, rx);
                t0 = std::min(t0, ry);
                b0 = std::max(b0, ry);
            }
            p.at.push_back({lx + l0, ly + t0, lx + r0, ly + b0});
        }
        fixed.push_back(std::move(p));
    }
    for (CInstance* e : of(oBombBlast)) {
        Path p;
        const Zone box = BoxOfThe(e);
        for (int k = 1; k <= kAhead; ++k)
            p.at.push_back(k < 30 ? box : Zone{1, 1, 0, 0});
        fixed.push_back(std::move(p));
    }
    // What aims at her: the balls (those to come at the end of her charge too) and the
    // homing shots.
    std::vector<Ball> balls;
    for (CInstance* o : of(oChoirBall1))
        balls.push_back({x(o).Real(), y(o).Real(), hspeed(o).Real(), vspeed(o).Real(),
                         choir::step(o).Real(), sinn(o).Real(), launchDir(o).Real(),
                         step2(o).Real(), 0, rel(o)});
    if (pattern(b) == 4 && choir::step(b).Real() < 60)
        for (double dir = 1; dir <= 4; ++dir)
            balls.push_back({bx,
                             by,
                             0,
                             0,
                             0,
                             0,
                             dir,
                             0,
                             static_cast<int>(59 - choir::step(b).Real()),
                             {0, 0, 15, 15}});
    // On each frame ahead, the spans across of what flies by itself at her height: the fixed
    // threats do not depend on where she goes, so they are sorted out once for every way
    // she may take.
    const auto atHerHeight = [&](const Zone& z) {
        return !Empty(z) && z.top <= feet + me.bottom + 2 && z.bottom >= feet + me.top - 2;
    };
    std::vector<std::vector<std::pair<double, double>>> across(kAhead);
    for (const Path& p : fixed)
        for (size_t k = 0; k < p.at.size() && k < across.size(); ++k)
            if (atHerHeight(p.at[k])) across[k].emplace_back(p.at[k].left, p.at[k].right);
    // The homing shots as they are now.
    struct Homing {
        double x, y, vx, vy, step;
        Zone box;
    };
    std::vector<Homing> homings;
    for (CInstance* s : of(oChoirHoming))
        homings.push_back({x(s).Real(), y(s).Real(), xVel(s).Real(), yVel(s).Real(),
                           choir::step(s).Real(), rel(s)});
    // The first frame ahead that anything meets her on her way `path` (her x on each frame),
    // a roll's first `shielded` frames passing through it.
    const auto clearOn = [&](const std::vector<double>& path, int shielded) {
        // (Wide by her slide as she stops or turns, and her swing's lunge.)
        const auto spans = [&](double left, double right, int k) {
            const double hx = path[static_cast<size_t>(k)];
            return left <= hx + me.right + kSlide && right >= hx + me.left - kSlide;
        };
        const auto meets = [&](const Zone& z, int k) {
            return k >= shielded && atHerHeight(z) && spans(z.left, z.right, k);
        };
        int first = kAhead;
        for (int k = std::max(shielded, 0); k < first; ++k)
            for (const auto& [l, r] : across[static_cast<size_t>(k)])
                if (spans(l, r, k)) {
                    first = k;
                    break;
                }
        Path flown;
        for (const Ball& ball : balls) {
            FlyBall(ball, path, feet, flown);
            for (int k = 0; k < first; ++k)
                if (meets(flown.at[static_cast<size_t>(k)], k)) first = k;
        }
        for (const Homing& h : homings) {
            double sx = h.x, sy = h.y, vx = h.vx, vy = h.vy, st = h.step;
            const Zone& box = h.box;
            for (int k = 0; k < first; ++k) {
                sx += vx;
                sy += vy;
                st += 1;
                if (st == 60) {
                    const double d = std::atan2(-(feet - sy), path[static_cast<size_t>(k)] - sx);
                    vx = 6 * std::cos(d);
                    vy = -6 * std::sin(d);
                }
                if (sy > 240) break;
                if (meets({sx + box.left, sy + box.top, sx + box.right, sy + box.bottom}, k))
                    first = k;
            }
        }
        return first;
    };
    const auto clearFor = [&](double to) {
        std::vector<double> path;
        double at = px;
        for (int k = 0; k < kAhead; ++k) {
            at = Approach(at, to, 2);
            path.push_back(at);
        }
        return clearOn(path, 0);
    };
    // A roll `toward` one side from here: at 3.75 a frame, slowing to her run, its first 25
    // frames passing through shots (27 in the game); not out through the gates.
    const auto clearRolling = [&](int32_t toward) {
        std::vector<double> path;
        double at = px, speed = 3.75;
        for (int k = 0; k < kAhead; ++k) {
            if (k < 47) at = std::clamp(at + toward * speed, left, right);
            speed = std::max(2.0, speed - 0.1);
            path.push_back(at);
        }
        return clearOn(path, 25);
    };
    // The place her blows reach the choir from: beside her body, on the side she is on.
    const int32_t side = px < bx ? -1 : 1;
    const double want = std::clamp(bx + side * 22, left, right);
    Tactic::Plan plan;
    double best = -1e18;
    const auto consider = [&](double to) {
        const int c = clearFor(to);
        // The longest clear, then the nearest to where her blows reach (a little kept for
        // staying where she is).
        const double score = c * 1000.0 - std::abs(to - want) - (std::abs(to - px) < 1 ? 0 : 6);
        if (score > best) {
            best = score;
            plan.to = to;
            plan.clear = c;
        }
    };
    consider(px);
    for (double to = left; to <= right; to += 8)
        consider(to);
    consider(want);
    // Soon met wherever she goes on foot: a roll, when one comes out clear for longer.
    if (plan.clear < 24) {
        for (int32_t toward : {-1, 1}) {
            const int c = clearRolling(toward);
            if (c > plan.clear + 8 && c >= 36) {
                plan.clear = c;
                plan.to = px + toward * 100;
                plan.roll = true;
            }
        }
        // (Rolling now or not at all: when the roll would begin too late, she walks.)
    }
    // Where she is, the choir in her blows' reach and nothing coming for a while: the chain.
    const bool there = std::abs(plan.to - px) < 3;
    const bool reach = body.left <= px + 40 && body.right >= px - 40 && body.bottom >= feet - 40 &&
                       body.top <= feet;
    plan.strike = there && reach && plan.clear >= 40 && clearFor(px - side * 16) >= 40;
    plan.shoot = there && !plan.strike && plan.clear >= 30;
    return plan;
}

// The choir on her own health, by her plan: won 40 times in 40 fresh runs, 53 of 53 in all
// with the plan as it stands, in 8,717 to 12,928 frames, with 47 to 66 of her 66 health left
// (untouched in about half of them). (Kept back from the balls and the leaves by the shared
// moves, she had won none of about 30 runs: the balls, 12 of the heroine's health each after
// the easiest level's armour, wore her down with the choir at 141 at best.)
inline const Tactic kChoir{.plan = ChoirPlan};
// The Arsonist (250 hit points, down at 12) on her own health, by a fight of his own
// (BossFightGame::ArsonistFrame): she strikes the room's statue and slug spider down on her
// way to him (the spider otherwise crawls up and stabs her while his intro plays) and the
// assassin its ambush leaves at the fight's start. With his body standing on his feet (16 x
// 32, so that his whip reaches her crouched) and a sill keeping her from under the left
// gate: won 40 times in 40 fresh runs, in 3286 to 3933 frames, with 44 to 70 of her 70
// health left. (Before, his 16-pixel body hung from his place over the floor: won 40 of 40,
// and 57 of 58 when the arena's floor ran only 32 pixels past its sides.)
inline const Tactic kArsonist{.foesFirst = {oStatueEnemy, oSlugSpider, oShadowAssassin},
                              .duel = ArsonistDuel};
// The second Rudodoz fight (150 hit points) on her own health, with the 62 the journey has
// brought her to: she foresees the shots to come (meteors, orbs about to shoot, the waves'
// columns) and keeps out of the spots the waves will rise from. Won 40 times in 40 fresh
// runs, in 4909 to 9346 frames, with 44 to 62 of her 62 health left (17 of them unhurt);
// with 48 health, 20 of 20, 28 to 48 left. Before she kept out of those spots: 26 of 26 at
// 62, with 24 to 59 left, the waves doing most of the harm.
// In the second fight she also keeps out of the spots on her floor that the sine-wave
// volleys mark: each aim leaves motes made on the floor line (y 192) at the spot, 50 frames
// before the two waves rise there swinging 24 pixels to each side, 32 wide. (The motes the
// waves trail as they rise are made above that line and mark nothing.) Without this the
// waves rose under her while she was in the midst of a chain of blows, too late to roll.
inline const Var markX{"xstart"}, markY{"ystart"};
inline bool RudodozWaveMarks(CInstance* e, Zone* zone) {
    if (object_index(e).Int() != RudodozMeteorFx || std::abs(markY(e).Real() - 192) > 1)
        return false;
    const double t = markX(e).Real();
    *zone = {t - 46, 152, t + 46, 216};
    return true;
}
inline const Tactic kSecondRudodoz{.winding = RudodozWinds, .disarm = RudodozSidewaysOrb,
                                   .keepAway = 120, .keepOut = RudodozWaveMarks,
                                   .keepOutFor = 45, .foresee = RudodozShotsToCome};
} // namespace tactic

// The fights in the order the game reaches them. Fields: name, area; from, room, trigger;
// follows; bosses, tactic; flag, flagIsTheDefeat; music, faded; talker, reward; opens,
// afterRoom, landsBelow, onward; earlier.
inline const std::vector<Fight>& Fights() {
    using music::bgmNothing, music::bgmPinacotheca2;
    // clang-format off
    static const std::vector<Fight> fights = {
        {"GiantMonkey", "Forest", rmForest10C, rmForest10B, oBossMonkey, -1, {oBossMonkey},
         tactic::kMonkey, -1, false, nullptr, false, -1, oMoney, true, -1, 0, rmForest10C, {}},
        {"Duva", "Forest", rmForest16, rmForest17, DuvaTrigger, -1, {oPPBody}, tactic::kDuva,
         14, true, &bgmNothing, false, -1, ct_sparkle3, true, -1, 0, rmForest18, {}},
        {"Deva", "City", rmCity09, rmCity10, deva_intro_cutscene_controller, -1, {oBossDeva},
         tactic::kDeva, 76, false, nullptr, false, -1, -1, false, -1, 624, -1, {14}},
        {"FirstRudodoz", "City", rmCity09, rmCity10, oRudodoz1Trigger,
         deva_intro_cutscene_controller, {oRudodoz}, tactic::kFirstRudodoz, 76, false, &bgmNothing,
         false, -1, ct_sparkle8, true, -1, 0, rmCity11, {14}},
        {"KnightMiniboss", "City", rmCity13, rmCity14, KnightMiniBossTrigger, -1,
         {oKnightMiniboss}, tactic::kKnight, 77, true, nullptr, true, -1, -1, true, -1, 0,
         rmCity13, {14, 76}},
        {"SecondRudodoz", "Garden", rmGarden05, rmGarden01, oRudodoz2Trigger, -1, {oRudodoz},
         // (Flag 86: the fight fought, set as the boss comes. The defeat sets 89 only for a
         // fight won unhurt; the game going on to rmGarden04 is the win.)
         tactic::kSecondRudodoz, 86, false, &bgmNothing, false, -1, -1, false, rmGarden04, 0, -1,
         {14, 76, 77}},
        {"Mosquito", "Cells", rmCells17, rmCells18, oMosquitoBossController, -1,
         {oMosquitoBoss}, tactic::kMosquito, 116, false, &bgmNothing, false, -1,
         ct_sparkle14, true, -1, 0, rmCells19, {14, 76, 77, 86, 89}},
        {"Rodori", "Church", rmChurch08, rmChurch09, RodoriTrigger, -1, {oRodoriBoss},
         // (Fought on her own health by its row in LateFights.h.)
         Tactic{}, 61, true, nullptr, true, -1, ct_sparkle4, true, -1, 0, rmChurch09B,
         {14, 76, 77, 86, 89, 116}},
        {"Ero", "Church", rmChurch21, rmChurch22, oMinibossEro, -1, {oMinibossEro},
         Tactic{}, 78, true, nullptr, false, -1, oMoney, true, -1, 0, rmChurch21,
         {14, 76, 77, 86, 89, 116, 61}},
        {"Choir", "Church", rmChurch04B, rmChurch04C, oChoirBossTrigger, -1, {oChoirBoss},
         tactic::kChoir, 106, true, &bgmNothing, false, -1, ct_sparkle22, true, -1, 0, rmChurch04B,
         {14, 76, 77, 86, 89, 116, 61, 78, 152}},
        {"Arsonist", "Exile", rmExile20, rmExile21, oArsonistIntroController, -1,
         {oArsonistBoss}, tactic::kArsonist, 158, true, nullptr, true, -1, ct_sparkle17, true, -1, 0,
         rmExile23, {14, 76, 77, 86, 89, 116, 61, 78, 106}},
        {"ZidivuAndVerazuva", "Paint", rmPaint24, rmPaint14, oZidivuTrigger, -1,
         {oZidivuBoss, oMagBoss, oMagBoss2}, Tactic{}, 102, false, &bgmPinacotheca2, false,
         oVerazuvaNPC, ct_sparkle20, true, -1, 0, rmCourtyard,
         {14, 76, 77, 86, 89, 116, 61, 78, 106, 158}},
        {"Silk", "Castle", rmCastle11, rmCastle10, oSilkTrigger, -1, {oSilkBoss}, Tactic{},
         100, true, nullptr, true, -1, -1, true, -1, 0, rmCastle18,
         {14, 76, 77, 86, 89, 116, 61, 78, 106, 158, 102}},
    };
    // clang-format on
    return fights;
}

// A fight's name in test output.
inline void PrintTo(const Fight& f, std::ostream* os) {
    *os << f.name;
}

// The fights of one part of the world.
inline std::vector<Fight> FightsIn(const std::string& area) {
    std::vector<Fight> them;
    for (const Fight& f : Fights())
        if (area == f.area) them.push_back(f);
    return them;
}

// The fight started by `trigger` (its trigger object), or null.
inline const Fight* FightOf(int32_t trigger) {
    for (const Fight& f : Fights())
        if (f.trigger == trigger) return &f;
    return nullptr;
}

// How a try at a fight came out: won; lost, her health run out (the game plays her death
// and then offers its game-over panel); or neither, for a reason of the test's own.
enum class Outcome { kWon, kLost, kFailed };
// The tries a player gives a fight before giving up.
constexpr int kTries = 3;

// Frames the walk up to the trigger, the fight with its intro, and the aftermath may take
// (the longest, Rodori's duel, takes up to about 15000).
constexpr int kFramesToTrigger = 3000, kFramesToWin = 40000, kFramesAfter = 3000;

class BossFightGame : public virtual WalkerGame, public virtual LateFighter {
  public:
    // With the heroine in the fight's room (come in through an exit, or still there after
    // the fight the table says comes first), walks her up to the fight's trigger `trigger`,
    // reads the intro through, brings the bosses down and checks what the defeat leaves; true
    // when all of it happened, else false with the reason in `why`. Holds keys and presses
    // confirm only; the fight is fought on her own health.
    bool WinTheFight(int32_t trigger, std::string* why) {
        return TryTheFight(trigger, why) == Outcome::kWon;
    }
    // One try at the fight, as WinTheFight: kLost when her health ran out in it (the game
    // then plays her death; ThroughTheGameOver goes on from there), kFailed for any other
    // reason, given in `why`.
    Outcome TryTheFight(int32_t trigger, std::string* why) {
        const Fight* fight = FightOf(trigger);
        if (!fight) {
            *why = "no fight starts at object " + std::to_string(trigger);
            return Outcome::kFailed;
        }
        if (h.RoomIndex() != fight->room) {
            *why = std::string("not in the room of the fight with ") + fight->name;
            return Outcome::kFailed;
        }
        reward = false;
        owed = true;
        money = player_money(global).Real() + money_queue(global).Real();
        // Her health run out on the walk up to the trigger or after the defeat loses the try
        // as the fight itself would.
        const auto lostOnFoot = [&] {
            if (!Down()) return Outcome::kFailed;
            lostAfter = 0;
            return Outcome::kLost;
        };
        OffTheLadder();
        if (!ToTheTrigger(*fight, why)) return lostOnFoot();
        const Outcome fought = BringDown(*fight, why);
        if (fought != Outcome::kWon) return fought;
        return Aftermath(*fight, why) ? Outcome::kWon : lostOnFoot();
    }
    // Prints the line of a lost try: the fight's name, the try and its frames.
    void ReportTheLoss(int32_t trigger, int tryNumber) const {
        const Fight* fight = FightOf(trigger);
        std::printf("%s: lost try %d after %d frames\n", fight ? fight->name : "?", tryNumber,
                    lostAfter);
    }

    // Comes in through the exit to fight `f`'s room (ComeInThroughTheExit) and wins the fight
    // that comes first there and then `f`, each within its tries. A fight lost (her health
    // run out) is tried again as a player without a save tries it: Title on the game-over
    // panel, a new game from the title in the next slot, and in again through the exit.
    void ComeInAndWin(const Fight& f) {
        ASSERT_NO_FATAL_FAILURE(ComeInThroughTheExit(f, newGameSlot));
        std::string why;
        for (int32_t trigger : {f.follows, f.trigger}) {
            if (trigger < 0) continue;
            for (;;) {
                const int tryNumber = ++fightTries[trigger];
                const Outcome outcome = TryTheFight(trigger, &why);
                if (outcome == Outcome::kWon) break;
                ASSERT_EQ(outcome, Outcome::kLost) << why;
                ReportTheLoss(trigger, tryNumber);
                ASSERT_LT(tryNumber, kTries) << why << ", on each of " << kTries << " tries";
                ASSERT_TRUE(ThroughTheGameOver(kTitleRow, &why)) << why;
                ASSERT_EQ(h.RoomIndex(), rmMenu);
                // A new game in the next slot: the lost game's slot holds what it saved.
                ASSERT_NO_FATAL_FAILURE(ComeInThroughTheExit(f, ++newGameSlot));
                // The fight that comes first in the room is fought again on the way.
                if (trigger != f.follows && f.follows >= 0) {
                    ASSERT_TRUE(WinTheFight(f.follows, &why)) << why;
                }
            }
        }
    }
    // The tries of each fight ComeInAndWin fought, by its trigger, and the file slot of the
    // game under way.
    std::map<int32_t, int> fightTries;
    int32_t newGameSlot = 1;

    // A game begun by the program's own way in (the easiest difficulty), then taken to the
    // room fight `f` is come to from, with the heroine standing before
    // its exit to the fight's room, in the zone the exit leaves from, and the earlier fights'
    // flags set; takes the exit.
    // The new game goes into file slot `slot`, an empty one (the save bells on a game's way
    // save into its slot).
    void ComeInThroughTheExit(const Fight& f, int32_t slot = 1) {
        SetsTheGameUp("the earlier fights' flags and her health set by the test");
        ASSERT_NO_FATAL_FAILURE(PlayTheIntro(slot));
        Enter(f.from);
        const std::optional<ExitRow> out = ExitTo(f.room);
        ASSERT_TRUE(out.has_value())
            << "no exit from " << game.rooms[static_cast<size_t>(f.from)].name;
        const double left = out->x * kZoneWidth, top = out->y * kZoneHeight;
        // Far enough in from the side to stand clear of a gate across the way out and the
        // wall over it.
        const double at = out->side == kLeft    ? left + 80
                          : out->side == kRight ? left + kZoneWidth - 80
                                                : left + kZoneWidth / 2;
        ASSERT_NO_FATAL_FAILURE(GoTo(f.from, at, top + 64));
        for (int32_t flag : f.earlier)
            event[flag] = 1;
        // The maximum health the journey has brought her to by this fight: the vitality
        // fragments it takes before it, each worth its gain on the easiest difficulty.
        const int fragments = VitalityFragmentsBefore(f.follows >= 0 ? f.follows : f.trigger);
        player_maxhp(global) = player_maxhp(global) + kVitalityGainAtTheEasiest * fragments;
        player_hp(global) = player_maxhp(global);
        std::string why;
        ASSERT_TRUE(Take(*ExitTo(f.room), &why)) << why;
    }

  protected:
    static inline const Var sys_debug{"sys_debug"}, cutscene{"cutscene"}, cam_focus{"cam_focus"}, facing{"facing"}, hp{"hp"},
        sys_bgm_target{"sys_bgm_target"}, player_money{"player_money"}, money_queue{"money_queue"},
        item_drop{"item_drop"};
    // What the fighter reads of her, of the foes and of her items (linked to the game's
    // variables when the game loads, so made with the program).
    // (Her roll, attack and bow and the foes' damage are read through LateFighter's.)
    static inline const Var enemy_hurt{"hurt"}, y_vel{"y_vel"}, herXVel{"x_vel"}, sys_equip{"sys_equip"}, sys_equip_uses{"sys_equip_uses"},
        sys_active_slot{"sys_active_slot"}, item_fairy{"item_fairy"}, item_fairy2{"item_fairy2"};

    // QF_FIGHT_TRACE=1 prints the heroine, the first boss there and the fight's state every
    // 30 frames.
    void Trace(const Fight& f, const char* stage, int frame) const {
        if (!std::getenv("QF_FIGHT_TRACE") || frame % 30 != 0) return;
        CInstance* p = Player();
        CInstance* boss = nullptr;
        // (Only an enemy has hit points: reading them of another is an error.)
        for (int32_t b : f.bosses)
            if (!boss && !h.Instances(b).empty() && object_is_ancestor(b, oEnemy) == 1)
                boss = h.Instances(b)[0];
        std::printf("%s %d: room %d, heroine (%.1f, %.1f), boss (%.1f, %.1f) hp %g, dialog %g, "
                    "cutscene %g, cam_focus %g, music target %g, her health %g\n",
                    stage, frame, h.RoomIndex(), p ? x(p).Real() : -1, p ? y(p).Real() : -1,
                    boss ? x(boss).Real() : -1, boss ? y(boss).Real() : -1,
                    boss ? hp(boss).Real() : -1, dialog(global).Real(), cutscene(global).Real(),
                    cam_focus(global).Real(), sys_bgm_target(global).Real(),
                    Num(player_hp(global)));
    }

    // The zone row of the room that a point at height `at` is in.
    int32_t RowOf(double at) const {
        const int32_t rows = std::max(
            1, (static_cast<int32_t>(game.rooms[static_cast<size_t>(h.RoomIndex())].height) +
                kZoneHeight - 1) /
                   kZoneHeight);
        return std::clamp(static_cast<int32_t>(std::floor((at - 1) / kZoneHeight)), 0, rows - 1);
    }

    // The hit points of the first boss there that has them, as the end of a message.
    std::string BossHealth(const Fight& f) const {
        for (int32_t b : f.bosses)
            if (!h.Instances(b).empty() && object_is_ancestor(b, oEnemy) == 1)
                return ", the boss at " + std::to_string(hp(h.Instances(b)[0]).Int());
        return "";
    }

    size_t BossCount(const Fight& f) const {
        size_t n = 0;
        for (int32_t boss : f.bosses)
            n += h.Instances(boss).size();
        return n;
    }
    // Whether the fight has begun: its talk or scene runs, a boss is there, or the trigger
    // has gone (a boss that is its own trigger begins when she comes near it).
    bool Started(const Fight& f) const {
        if (f.trigger == f.bosses[0]) {
            const std::vector<CInstance*> it = h.Instances(f.trigger);
            return it.empty() || std::abs(x(it[0]).Real() - x(Player()).Real()) < 96;
        }
        return dialog(global) != 0 || cutscene(global) == 1 || BossCount(f) > 0 ||
               h.Instances(f.trigger).empty();
    }

    // Walks her toward the trigger, and on past it the same way, until the fight has begun.
    bool ToTheTrigger(const Fight& f, std::string* why) {
        const std::vector<CInstance*> placed = h.Instances(f.trigger);
        if (placed.empty()) {
            *why = std::string("no ") + game.objects[static_cast<size_t>(f.trigger)].name +
                   " in the room";
            return false;
        }
        const double target = x(placed[0]).Real();
        // A trigger in another row of the room: up or down the ladders to that row first,
        // the way the walk to an exit there goes.
        const int32_t row = RowOf(y(placed[0]).Real());
        const auto there = [&] {
            CInstance* p = Player();
            return Started(f) || (p && RowOf(y(p).Real()) == row && grounded(p) != 0 &&
                                  useladder(p) == 0 && usingladder(p) == 0);
        };
        if (!there()) {
            const int32_t side = target > x(Player()).Real() ? kRight : kLeft;
            const ExitRow toward{static_cast<int32_t>(target) / kZoneWidth, row, side, 0, 0, -1};
            if (!Take(toward, why, there)) return false;
        }
        const int32_t onward = target > x(Player()).Real() ? 1 : -1;
        bool passed = false;
        jumping = stuck = 0;
        lastX = -1;
        for (int frame = 0; frame < kFramesToTrigger; ++frame) {
            CInstance* p = Player();
            if (!p || Down()) {
                *why = !p ? "the heroine is gone" : "her health ran out on the way";
                return false;
            }
            Trace(f, "to the trigger", frame);
            if (Started(f)) return true;
            const double px = x(p).Real();
            // The room's foes that the fight's tactic strikes down first, already on the way
            // (they would come at her while the fight's intro plays).
            if (CInstance* foe = FoeFirst(f.tactic, px);
                foe && std::abs(x(foe).Real() - px) < kFoesFirstWithin) {
                StrikeFrame(foe, frame);
                continue;
            }
            // Once at the trigger or past it, on the same way.
            passed = passed || std::abs(target - px) <= 4 || (target - px) * onward < 0;
            const int32_t toward = passed ? onward : target > px ? 1 : -1;
            stuck = grounded(p) != 0 && std::abs(px - lastX) < 0.01 ? stuck + 1 : 0;
            lastX = px;
            if (stuck > 2 && jumping == 0) jumping = 16;
            StepHolding(toward, jumping > 1);
            if (jumping > 0) --jumping;
        }
        *why = std::string("the fight with ") + f.name + " never began";
        return false;
    }

    // One frame of the heroine's fight on foot against `foe`: closes in under the middle of
    // its box, turns to it, jumps and strikes at the top of the jump (a narrow or floating
    // foe is reached only from close by and from the air). For the room's foes struck down
    // before a fight.
    void StrikeFrame(CInstance* foe, int frame) {
        CInstance* p = Player();
        const double off = (bbox_left(foe).Real() + bbox_right(foe).Real()) / 2 - x(p).Real();
        int32_t toward = 0;
        if (std::abs(off) > 12)
            toward = off > 0 ? 1 : -1;
        else if ((off > 0) != (facing(p).Real() > 0) && std::abs(off) > 1 && frame % 8 == 0)
            toward = off > 0 ? 1 : -1;
        stuck =
            toward != 0 && grounded(p) != 0 && std::abs(x(p).Real() - lastX) < 0.01 ? stuck + 1 : 0;
        if (stuck > 2 && jumping == 0) jumping = 16;
        lastX = x(p).Real();
        bool jump = jumping > 1, strike = false;
        if (jumping > 0) --jumping;
        if (std::abs(off) <= 40 && jumping == 0) {
            const int beat = frame % 40;
            jump = beat < 12;
            strike = beat >= 6 && beat < 20 && beat % 2 == 0;
        }
        StepHolding(toward, jump, strike);
    }

    // What she sees of a foe or an attack: its box now and how far it moved since the frame
    // before.
    struct Seen {
        Box box;
        double vx, vy;
        bool boss;
        int32_t object;
        double id;
    };
    static Box BoxOf(CInstance* i) {
        return {bbox_left(i).Real(), bbox_top(i).Real(), bbox_right(i).Real(),
                bbox_bottom(i).Real()};
    }
    // Every enemy-side instance whose touch would hurt her now (it deals damage and is not
    // itself reeling), with its motion read from its box on the frame before.
    std::vector<Seen> Threats(const Fight& f) {
        if (enemyKinds.empty())
            for (int32_t o = 0; o < static_cast<int32_t>(game.objects.size()); ++o)
                if (o == oEnemy || object_is_ancestor(o, oEnemy) == 1) enemyKinds.push_back(o);
        std::map<double, Box> now;
        std::vector<Seen> them;
        // One walk of the room for every kind of foe (some two hundred kinds, each frame).
        const std::vector<std::vector<CInstance*>> ofEach = h.InstancesOfEach(enemyKinds);
        for (size_t k = 0; k < enemyKinds.size(); ++k)
          for (CInstance* e : ofEach[k]) {
            const int32_t o = enemyKinds[k];
            if (!(Num(dmg(e)) > 0) || Num(enemy_hurt(e)) != 0) continue;
            const Box b = BoxOf(e);
            if (b.right <= b.left || b.bottom <= b.top) continue;
            const double key = id(e).Real();
            now[key] = b;
            double vx = 0, vy = 0;
            if (const auto was = seen.find(key); was != seen.end()) {
                vx = (b.left + b.right - was->second.left - was->second.right) / 2;
                vy = (b.top + b.bottom - was->second.top - was->second.bottom) / 2;
            }
            bool boss = false;
            for (int32_t kind : f.bosses)
                boss = boss || o == kind;
            for (int32_t kind : f.tactic.foesFirst)
                boss = boss || o == kind;
            them.push_back({b, vx, vy, boss, o, key});
          }
        seen = std::move(now);
        return them;
    }
    // The frames until `t`, going on as it goes, meets box `me` grown by `margin` (0: now),
    // looking `ahead` frames on; -1 when it does not.
    static int Meets(const Seen& t, const Box& me, double margin, int ahead) {
        for (int k = 0; k <= ahead; ++k) {
            const double dx = t.vx * k, dy = t.vy * k;
            if (t.box.left + dx < me.right + margin && t.box.right + dx > me.left - margin &&
                t.box.top + dy < me.bottom + margin && t.box.bottom + dy > me.top - margin)
                return k;
        }
        return -1;
    }
    // Whether a wall stands within `reach` pixels of her on side `side`.
    bool WallAt(CInstance* p, int32_t side, double reach) const {
        return static_cast<bool>(place_meeting(p, p, x(p).Real() + side * reach, y(p).Real(),
                                               oSolid));
    }

    // A number the game holds, 0 while it holds none (a variable never set reads as a
    // marker real while the runner marks them).
    static double Num(const Value& v) {
        return v.IsReal() && v.Real() != 12345678.9 ? v.Real() : 0;
    }

    // Whether the item in her active slot heals her (a fairy's bottle with a use left).
    bool Healer() const {
        const int32_t slot = sys_active_slot(global).Int();
        const Value held = sys_equip(global)[slot];
        return (held == item_fairy(global) || held == item_fairy2(global)) &&
               Num(sys_equip_uses(global)[slot]) > 0;
    }

    // One frame of her fight against the bosses of `f`, played as a player plays: she sees
    // what comes at her and dodges it (a roll through or away from it, or a jump), stands back
    // from a boss that shows an attack coming, closes in on one in reach of her blows and
    // strikes with the chain, and shoots what she cannot reach (the bow charged as she
    // goes, let go when she faces the foe at its height; from the top of a jump when it is
    // above her).
    void FightFrame(const Fight& f, const std::vector<CInstance*>& bosses) {
        CInstance* p = Player();
        const Tactic& t = f.tactic;
        CInstance* foe = t.aim ? t.aim(bosses) : bosses[0];
        const double px = x(p).Real(), py = y(p).Real();
        // A shot a blow disarms, hanging still at her height: that first, the nearest.
        CInstance* shot = nullptr;
        if (t.disarm >= 0)
            for (CInstance* o : h.Instances(t.disarm)) {
                const Box b = BoxOf(o);
                const auto was = seen.find(id(o).Real());
                const bool still = was != seen.end() && std::abs(was->second.left - b.left) < 0.5 &&
                                   std::abs(was->second.top - b.top) < 0.5;
                if (Num(dmg(o)) > 0 && still && b.bottom > py - 38 && b.top < py - 2 &&
                    (!shot || std::abs(b.left - px) < std::abs(bbox_left(shot).Real() - px)))
                    shot = o;
            }
        if (shot) foe = shot;
        if (!shot)
            if (CInstance* first = FoeFirst(t, px)) foe = first;
        // Keeping a gap from the boss, she goes not through it to a foe beyond it, and heeds
        // it first when it comes within the gap.
        if (t.gap > 0 && foe != bosses[0] && !shot) {
            const double fx = x(foe).Real(), bx = x(bosses[0]).Real();
            const Box b = BoxOf(bosses[0]), mine = BoxOf(p);
            const double gapToIt = std::max(b.left - mine.right, mine.left - b.right);
            if ((std::min(px, fx) < bx && bx < std::max(px, fx)) || gapToIt < t.gap)
                foe = bosses[0];
        }
        const Box me = BoxOf(p), aim = BoxOf(foe);
        const double ax = (aim.left + aim.right) / 2;
        const int32_t side = ax >= px ? 1 : -1;
        const bool ground = grounded(p) != 0;
        const bool free = attack(p) == 0 && enemy_hurt(p) == 0;
        std::vector<Seen> threats = Threats(f);
        const auto seenBefore = [&](double key) {
            for (const Seen& s : before)
                if (s.id == key) return true;
            return false;
        };
        ++clock;
        if (t.foresee) {
            std::vector<Foreseen> shots;
            t.foresee([this](int32_t object) { return h.Instances(object); }, px, py, clock,
                      shots);
            for (const Foreseen& s : shots)
                threats.push_back({{s.left, s.top, s.right, s.bottom}, s.vx, s.vy, false,
                                   oEnemy, -1.0 - static_cast<double>(threats.size())});
        }
        // QF_FIGHT_TRACE=1 also names what was at her when she was hurt.
        if (std::getenv("QF_FIGHT_TRACE") && player_hp(global) < lastHp) {
            std::printf("hurt to %g at (%.1f, %.1f) by:", player_hp(global).Real(), px, py);
            for (const Seen& s : before)
                if (Meets(s, lastMe, 12, 0) >= 0)
                    std::printf(" %s (%.0f..%.0f, %.0f..%.0f)",
                                game.objects[static_cast<size_t>(s.object)].name.c_str(),
                                s.box.left, s.box.right, s.box.top, s.box.bottom);
            // (and what is at her now that was not there the frame before)
            for (const Seen& s : threats)
                if (Meets(s, me, 12, 0) >= 0 && !seenBefore(s.id))
                    std::printf(" new %s (%.0f..%.0f, %.0f..%.0f)",
                                game.objects[static_cast<size_t>(s.object)].name.c_str(),
                                s.box.left, s.box.right, s.box.top, s.box.bottom);
            std::printf("\n");
        }
        lastHp = player_hp(global).Real();
        before = threats;
        lastMe = me;

        std::vector<const Var*> keys;
        const auto go = [&](int32_t toward) {
            if (toward < 0) keys.push_back(&key_left);
            if (toward > 0) keys.push_back(&key_right);
        };
        // Whether no attack flies near: only then does she leave the ground of her own
        // will (in the air she cannot roll from what comes at her).
        bool calm = true;
        // (Nor near a boss she keeps a gap from, which she would come down on.)
        for (const Seen& s : threats)
            calm = calm && ((s.boss && t.gap == 0) || Meets(s, me, 40, 40) < 0);
        // The frame's keys held and the frame stepped; the bow's charge counted while it is
        // drawn and free to charge.
        const auto holdKeys = [&] {
            const bool drawn = std::find(keys.begin(), keys.end(), &key_attack2) != keys.end();
            const bool bowFree = item(p) == 0 && enemy_hurt(p) == 0 && bow_attack(p) < 15 &&
                                 roll(p) <= 15;
            charging = drawn && bowFree ? charging + 1 : 0;
            Hold(keys);
            h.Step();
        };
        const auto step = [&] {
            // Walking against a step: over it (a jump, and a double one when the first was
            // not enough).
            const bool walking = std::find(keys.begin(), keys.end(), &key_left) != keys.end() ||
                                 std::find(keys.begin(), keys.end(), &key_right) != keys.end();
            stuck = walking && ground && free && std::abs(px - lastX) < 0.01 ? stuck + 1 : 0;
            lastX = px;
            // (Only a step of the ground is jumped: a foe's body that stops her is not.)
            const int32_t walkingTo =
                std::find(keys.begin(), keys.end(), &key_right) != keys.end() ? 1 : -1;
            if (stuck > 2 && jumpFrame == 0 && ground && free && calm &&
                WallAt(p, walkingTo, 4)) {
                jumpFrame = 1;
                twice = std::abs(px - jumpedAt) < 1;
                jumpedAt = px;
            }
            // A jump begun goes on: held to the top of its rise, let go for a frame and
            // pressed again when it is to be a double one.
            if (jumpFrame > 0) {
                ++jumpFrame;
                const bool held = jumpFrame < kTopOfTheRise ||
                                  (twice && jumpFrame > kTopOfTheRise + 1 && jumpFrame < kDoubleJump);
                if (held) keys.push_back(&key_jump);
                if (jumpFrame >= kDoubleJump || (ground && jumpFrame > 4)) jumpFrame = 0;
            }
            holdKeys();
        };
        const auto jump = [&](bool doubled) {
            if (jumpFrame == 0 && ground && free) {
                jumpFrame = 1;
                twice = doubled;
            }
        };

        // What is about to meet her: an attack within a few frames, or the boss's body
        // moving onto her.
        const Seen* danger = nullptr;
        int soonest = 1 << 20;
        for (const Seen& s : threats) {
            if (shot && s.id == id(shot).Real() && s.vx == 0 && s.vy == 0) continue;
            if (s.object == t.timed) continue;
            const int k = s.boss ? Meets(s, me, 1, 6) : Meets(s, me, 12, 14);
            if (k >= 0 && k < soonest) {
                soonest = k;
                danger = &s;
            }
        }
        if (danger && std::getenv("QF_FIGHT_TRACE") && clock % 10 == 0)
            std::printf("  dodging %s (%.0f..%.0f, %.0f..%.0f) moving (%.1f, %.1f)\n",
                        game.objects[static_cast<size_t>(danger->object)].name.c_str(),
                        danger->box.left, danger->box.right, danger->box.top, danger->box.bottom,
                        danger->vx, danger->vy);
        if (t.plan) {
            // (No jump over a step here: she keeps to her floor.)
            FollowThePlan(t, p, foe, ground, keys, go);
            holdKeys();
            return;
        }
        if (t.rollCue >= 0 && RollOnCue(t, p, ground, keys)) {
            step();
            return;
        }
        if (!danger && t.keepOut && LeaveTheBlasts(f, p, me, keys)) {
            step();
            return;
        }
        if (t.strikesNow && t.strikesNow(bosses[0]) && ground && roll(p) <= 10 &&
            attack(p) < 15 && enemy_hurt(p) == 0 && jumpFrame == 0) {
            // (Through the boss, whatever foe she aimed at; away from it when its back is to
            // a wall.)
            const int32_t toBoss = x(bosses[0]).Real() >= px ? 1 : -1;
            go(WallAt(p, toBoss, 48) ? -toBoss : toBoss);
            keys.push_back(&key_action1);
            step();
            return;
        }
        if (t.rollFrom >= 0 && ground && roll(p) <= 10 && attack(p) < 15 &&
            enemy_hurt(p) == 0 && jumpFrame == 0) {
            for (const Seen& s : threats) {
                if (s.object != t.rollFrom || (s.vx == 0 && s.vy == 0) || Meets(s, me, 4, 6) < 0)
                    continue;
                const double sx = (s.box.left + s.box.right) / 2;
                int32_t away = sx > px ? -1 : 1;
                if (WallAt(p, away, 24)) away = -away;
                go(away);
                keys.push_back(&key_action1);
                step();
                return;
            }
        }
        if (t.ducks && DuckUnder(t, bosses[0], danger, ground, keys)) {
            step();
            return;
        }
        if (danger) {
            const double dx = (danger->box.left + danger->box.right) / 2;
            int32_t away = dx > px ? -1 : 1;
            if (WallAt(p, away, 24)) away = -away;
            // Coming at her along her height faster than she runs from it: through it.
            const bool atHer = std::abs(danger->vx) > 1.5 && (danger->vx > 0) == (px > dx) &&
                               danger->box.bottom > me.top;
            const bool canRoll = ground && roll(p) <= 10 && attack(p) < 15 &&
                                 enemy_hurt(p) == 0 && jumpFrame == 0;
            // Above her crouching height (a beam at her head): down under it.
            const bool overHead = !danger->boss && danger->box.bottom < py - 17 &&
                                  danger->box.right - danger->box.left > 64;
            if (ground && overHead && attack(p) == 0) {
                keys.push_back(&key_down);
            } else if (canRoll && (!danger->boss || atHer)) {
                go(atHer ? -away : away);
                keys.push_back(&key_action1);
            } else if (ground && !danger->boss && danger->box.bottom > py - 12 &&
                       danger->box.top > me.top - 16) {
                // Low along the floor: over it.
                go(away);
                jump(false);
            } else {
                go(away);
            }
            step();
            return;
        }

        // Low on health with a healing item in her hand and nothing near: she uses it (its
        // pose leaves her standing still for a while).
        if (Healer() && player_hp(global) <= player_maxhp(global) * 0.5 && ground && free &&
            jumpFrame == 0 && item(p) == 0) {
            bool clear = true;
            for (const Seen& s : threats)
                clear = clear && Meets(s, me, 48, 40) < 0;
            if (clear) {
                keys.push_back(&key_action2);
                step();
                return;
            }
        }

        // A boss out of the room (diving below it, flying off): she waits for it where she is.
        const double roomW = game.rooms[static_cast<size_t>(h.RoomIndex())].width,
                     roomH = game.rooms[static_cast<size_t>(h.RoomIndex())].height;
        if (aim.top > roomH || aim.bottom < 0 || aim.left > roomW || aim.right < 0) {
            step();
            return;
        }

        if (const double keep = t.holdsOff ? t.holdsOff(bosses[0]) : -1; keep >= 0) {
            go(HoldOff(keep, p, me, bosses[0]));
            step();
            return;
        }

        // A boss showing an attack coming: back to her distance, the bow charged.
        const double near = side > 0 ? aim.left - me.right : me.left - aim.right;
        if (t.winding && t.winding(bosses[0])) woundAt = clock;
        const bool winding = !shot && t.winding &&
                             (t.winding(bosses[0]) || clock - woundAt < t.windsFor);
        const double arrowY = py - 26;
        const bool level = aim.top < arrowY + 2 && aim.bottom > arrowY - 2;
        const bool facingIt = (facing(p).Real() > 0) == (side > 0);
        // The bow's charge: the frames the attack-2 key has been held while the bow could
        // charge.
        const double charge = charging;
        // Within her blow's reach from the ground: its box from her feet to 40 above them.
        const bool inReach = aim.bottom > py - 38 && aim.top < py - 2;
        const bool bowNow = t.fromAfar || winding || !inReach;
        if (std::getenv("QF_FIGHT_TRACE") && clock % 30 == 0)
            std::printf("  aim %.0f..%.0f, %.0f..%.0f; near %.0f, %s%s%s, charge %g, facing %g; "
                        "item %g, hurt %g, attack %g, bow %g, roll %g, keys %zu; threats %zu\n",
                        aim.left, aim.right, aim.top, aim.bottom, near,
                        bowNow ? "bow" : "blows", winding ? ", winding" : "",
                        level ? ", level" : "", charge, facing(p).Real(), Num(item(p)),
                        Num(enemy_hurt(p)), Num(attack(p)), Num(bow_attack(p)), Num(roll(p)),
                        held.size(), threats.size());
        if (winding && t.backsOffUndrawn && near < t.keepAway && !shot) {
            // Too near a boss about to strike: off to her distance at a run, the bow not
            // drawn; her back to a wall, over the boss with a double jump.
            const bool cornered = WallAt(p, -side, 24);
            go(cornered ? side : -side);
            if (cornered && near < 24) jump(true);
            step();
            return;
        }
        if (bowNow) {
            int32_t toward = 0;
            if (near < (winding ? t.keepAway : 40))
                toward = WallAt(p, -side, 24) ? 0 : -side;
            else if (!level && near > 96)
                toward = side;
            // Above her and beyond her shot's line: from the top of a jump.
            const bool above = aim.bottom < arrowY - 2;
            if (above && ground && calm && !winding && charge >= 22 && near < 140)
                jump(aim.bottom < py - 60);
            const bool top = !ground && std::abs(Num(y_vel(p))) < 0.6;
            const bool lined = level || (above && top && aim.bottom > py - 30 - 2 && aim.top < py - 22);
            if (charge >= 22 && lined && facingIt && bow_attack(p) == 0) {
                // Let go: the shot.
                go(toward);
                step();
                return;
            }
            if (!facingIt && toward == 0) toward = side;
            go(toward);
            keys.push_back(&key_attack2);
            step();
            return;
        }
        // In reach: up to her blow's length of it, facing it, and the chain struck (a press
        // every few frames keeps the next stage buffered).
        if (t.gap > 0 && Num(dmg(foe)) > 0) {
            const bool boss = std::find(bosses.begin(), bosses.end(), foe) != bosses.end();
            if (t.rollsOut && boss && near < t.gap && WallAt(p, -side, 24) && !shot &&
                ground && roll(p) <= 10 && attack(p) < 15 && enemy_hurt(p) == 0 &&
                jumpFrame == 0) {
                go(side);
                keys.push_back(&key_action1);
            } else {
                StrikeFromTheGap(t.gap, p, near, side, facingIt, keys);
            }
            step();
            return;
        }
        int32_t toward = 0;
        if (near > 14)
            toward = side;
        else if (near < 4 && !WallAt(p, -side, 24))
            toward = -side;
        else if (!facingIt && attack(p) == 0)
            toward = side;
        go(toward);
        if (toward == 0 || near <= 20) {
            if (clock % 6 < 3) keys.push_back(&key_attack);
        }
        step();
    }

    // One frame of the boss's own plan (Tactic::plan): a roll, her way to its place, her
    // chain struck there, or the bow drawn and let go charged facing the boss.
    template <class Go>
    void FollowThePlan(const Tactic& t, CInstance* p, CInstance* foe, bool ground,
                       std::vector<const Var*>& keys, const Go& go) {
        const Tactic::Plan plan =
            t.plan([this](int32_t object) { return h.Instances(object); }, p, foe);
        const double px = x(p).Real();
        const double fx = (bbox_left(foe).Real() + bbox_right(foe).Real()) / 2;
        const int32_t toFoe = fx >= px ? 1 : -1;
        const bool facingIt = (facing(p).Real() > 0) == (toFoe > 0);
        const int32_t toward = std::abs(plan.to - px) < 2 ? 0 : plan.to > px ? 1 : -1;
        if (std::getenv("QF_FIGHT_TRACE") && clock % 10 == 0)
            std::printf("  plan: to %.0f clear %d%s%s%s; her %.0f, boss %.0f; roll %g attack %g "
                        "hurt %g ground %d\n",
                        plan.to, plan.clear, plan.strike ? " strike" : "", plan.roll ? " roll" : "",
                        plan.shoot ? " shoot" : "", px, fx, Num(roll(p)), Num(attack(p)),
                        Num(enemy_hurt(p)), ground ? 1 : 0);
        const bool canRoll = ground && roll(p) <= 10 && attack(p) < 15 && enemy_hurt(p) == 0;
        if (plan.roll && canRoll) {
            go(toward != 0 ? toward : -toFoe);
            // (A fresh press: let go for a frame when it is held.)
            if (!held.count(key_action1(global).Int())) keys.push_back(&key_action1);
            return;
        }
        if (plan.strike) {
            if (!facingIt && attack(p) == 0) go(toFoe);
            if (clock % 6 < 3) keys.push_back(&key_attack);
            return;
        }
        if (plan.shoot) {
            // Let go once charged and facing it; else drawn (turned to it first).
            if (charging >= 22 && facingIt && bow_attack(p) == 0) return;
            if (!facingIt) go(toFoe);
            keys.push_back(&key_attack2);
            return;
        }
        go(toward);
    }

    // A beam the tactic's `ducks` tells of, and nothing else about to meet her (or only the
    // beam): she crouches, once her blow is over (until then she holds still); whether she
    // does.
    bool DuckUnder(const Tactic& t, CInstance* boss, const Seen* danger, bool ground,
                   std::vector<const Var*>& keys) const {
        if (!ground || !t.ducks(boss)) return false;
        if (danger && (danger->boss || danger->box.right - danger->box.left <= 64)) return false;
        if (attack(Player()) == 0) keys.push_back(&key_down);
        return true;
    }
    // Where she would stop, nearer by the slide her speed toward side `side` still carries
    // her (she brakes by 0.15 a frame).
    double Slide(CInstance* p, int32_t side) const {
        const double v = std::max(0.0, Num(herXVel(p)) * side);
        return v * v / (2 * 0.15);
    }
    // While the tactic's `holdsOff` tells of an attack she meets where she stands: the way
    // she walks to keep gap `keep` from the boss, to within 10 pixels more (0: she stands).
    int32_t HoldOff(double keep, CInstance* p, const Box& me, CInstance* boss) const {
        const Box b = BoxOf(boss);
        const int32_t side = (b.left + b.right) / 2 >= x(p).Real() ? 1 : -1;
        const double near = side > 0 ? b.left - me.right : me.left - b.right;
        if (near < keep) return WallAt(p, -side, 24) ? 0 : -side;
        return near - Slide(p, side) > keep + 10 ? side : 0;
    }
    // How far each stage of the chain carries her on, with a foe's drift toward her meanwhile
    // (as measured: the first two some 8 pixels, the third, at twice their speed, four times
    // as far), by the stage it follows (0: none).
    static constexpr double kLunges[] = {10, 10, 34, 0};
    // In reach of a foe she keeps gap `gap` from (`near` away on side `side`): the keys of
    // her walk and her blows. She comes on to where a stage's lunge would leave her the gap
    // and strikes, and once inside it backs off to 10 pixels more.
    void StrikeFromTheGap(double gap, CInstance* p, double near, int32_t side, bool facingIt,
                          std::vector<const Var*>& keys) {
        const double ahead = near - Slide(p, side);
        const int chain = attack(p) > 0 ? std::clamp(attack_chain(p).Int(), 0, 3) : 0;
        if (ahead < gap || (attack(p) == 0 && ahead - kLunges[0] < gap)) backingOff = true;
        if (near >= gap + 10) backingOff = false;
        // (Her back to a wall, she strikes where she stands.)
        const bool cornered = WallAt(p, -side, 24);
        int32_t toward = 0;
        if (backingOff && !cornered)
            toward = -side;
        else if (!backingOff && ahead - kLunges[0] > gap + 10)
            toward = side;
        else if (!facingIt && attack(p) == 0)
            toward = side;
        if (toward < 0) keys.push_back(&key_left);
        if (toward > 0) keys.push_back(&key_right);
        // (The next stage pressed for only near the end of this one: a press stays buffered.)
        if (toward == 0 && attack(p) <= 6 && (cornered || ahead - kLunges[chain] >= gap) &&
            clock % 6 < 3)
            keys.push_back(&key_attack);
    }

    // How near the way to a fight's trigger a foe struck down first is sought out.
    static constexpr double kFoesFirstWithin = 240;
    // The nearest of the room's foes that the tactic has her strike down first (null: none
    // left).
    CInstance* FoeFirst(const Tactic& t, double px) const {
        CInstance* first = nullptr;
        for (int32_t kind : t.foesFirst)
            for (CInstance* o : h.Instances(kind))
                if (!first || std::abs(x(o).Real() - px) < std::abs(x(first).Real() - px))
                    first = o;
        return first;
    }

    // A roll on the tactic's cue: `rollAfter` frames after a sign of the kind `rollCue`
    // first showed, toward the wider side of the room; whether she rolls now.
    bool RollOnCue(const Tactic& t, CInstance* p, bool ground, std::vector<const Var*>& keys) {
        bool due = false;
        for (CInstance* c : h.Instances(t.rollCue)) {
            const int first = cues.emplace(id(c).Real(), clock).first->second;
            due = due || (clock - first >= t.rollAfter && clock - first <= t.rollAfter + 4);
        }
        if (std::getenv("QF_FIGHT_TRACE") && due)
            std::printf("  roll due at %d: ground %d roll %g hurt %g attack %g\n", clock,
                        ground ? 1 : 0, Num(roll(p)), Num(enemy_hurt(p)), Num(attack(p)));
        if (!due || !ground || roll(p) > 0 || enemy_hurt(p) != 0 || attack(p) >= 15) return false;
        // The bow drawn: let go first (a press of the roll would only let the bow go).
        if (charging > 0) return true;
        const double px = x(p).Real(),
                     roomW = game.rooms[static_cast<size_t>(h.RoomIndex())].width;
        keys.push_back(px < roomW / 2 ? &key_right : &key_left);
        keys.push_back(&key_action1);
        return true;
    }

    // Where a shot of the boss is about to burst (the tactic's `blastReach`) and she stands
    // within the reach of its blast: on foot to the nearest place on her floor clear of every
    // such reach (a roll would carry her on past it); whether she is on her way there.
    bool LeaveTheBlasts(const Fight& f, CInstance* p, const Box& me,
                        std::vector<const Var*>& keys) {
        // The places whose sign has gone are kept out of for a while yet.
        std::erase_if(struck, [&](const auto& z) { return z.second < clock; });
        for (CInstance* e : h.Instances())
            if (Zone z; f.tactic.keepOut(e, &z))
                struck.push_back({z, clock + f.tactic.keepOutFor});
        std::vector<Zone> blasts;
        for (const auto& z : struck)
            blasts.push_back(z.first);
        const auto clear = [&](double dx) {
            for (const Zone& b : blasts)
                if (b.left < me.right + dx && b.right > me.left + dx && b.top < me.bottom &&
                    b.bottom > me.top)
                    return false;
            return true;
        };
        if (blasts.empty() || clear(0)) return false;
        const double px = x(p).Real(),
                     roomW = game.rooms[static_cast<size_t>(h.RoomIndex())].width;
        for (double dx = 4; dx < roomW; dx += 4)
            for (int32_t side : {-1, 1}) {
                const double at = px + side * dx;
                if (at < 24 || at > roomW - 24 || !clear(side * dx)) continue;
                keys.push_back(side < 0 ? &key_left : &key_right);
                return true;
            }
        return false;
    }

    // Notes what the defeat gives as soon as it is there (coins are picked up at once), and
    // whether the bosses still owe their reward (a poisoning, which no invulnerability keeps
    // off, takes it away as a hit does).
    void LookForTheReward(const Fight& f) {
        if (f.reward < 0) return;
        for (int32_t boss : f.bosses)
            for (CInstance* b : h.Instances(boss))
                owed = item_drop(b) == 1;
        reward = reward || !h.Instances(f.reward).empty() ||
                 (f.reward == oMoney &&
                  player_money(global).Real() + money_queue(global).Real() > money);
    }

    // Reads the intro through and brings the bosses down: until the defeat sets its flag, or
    // the bosses, once there, are all gone, or the game has gone on to the room it goes to.
    // A fight of her own means is fought on her health, by the keys alone (FightFrame), and
    // reports its frames and the health she ends it with; her health run out in it is kLost
    // (its frames kept in `lostAfter`), and her death is left to play on, unguarded.
    Outcome BringDown(const Fight& f, std::string* why) {
        // A boss with tactics of its own in LateFights.h, on the difficulty of the game under
        // way, is fought there, any other by FightFrame (or the row's own duel).
        const Tactics* late = TacticsFor(f.trigger, event[kDifficulty].Int());
        const bool flagged = f.flagIsTheDefeat && event[f.flag] != 1;
        bool seenBoss = false;
        int fought = 0;
        jumping = stuck = jumpFrame = charging = 0;
        backingOff = false;
        woundAt = -(1 << 20);
        struck.clear();
        cues.clear();
        lastX = -1;
        seen.clear();
        lastHp = player_hp(global).Real();
        guarded = false;
        const bool idle = standStill > 0;
        if (idle) --standStill;
        if (late) BeginOwnFight();
        const auto over = [&](Outcome outcome) {
            if (late) EndOwnFight();
            EXPECT_EQ(sys_debug(global).Real(), 0) << "no debugging in her fight";
            Hold({});
            guarded = outcome != Outcome::kLost;
            FreshOnTheRoad();
            if (outcome == Outcome::kWon)
                std::printf("%s: won in %d frames, her health %g of %g\n", f.name, fought,
                            player_hp(global).Real(), player_maxhp(global).Real());
            return outcome;
        };
        for (int frame = 0; frame < kFramesToWin; ++frame) {
            LookForTheReward(f);
            const size_t bosses = BossCount(f);
            seenBoss = seenBoss || bosses > 0;
            const bool goneOn = f.afterRoom >= 0 && h.RoomIndex() == f.afterRoom;
            if (goneOn || (flagged ? event[f.flag] == 1 : seenBoss && bosses == 0))
                return over(Outcome::kWon);
            if (Down()) {
                lostAfter = fought;
                *why = std::string("the fight with ") + f.name +
                       " was lost: her health ran out after " + std::to_string(fought) +
                       " frames" + BossHealth(f);
                return over(Outcome::kLost);
            }
            if (h.RoomIndex() != f.room || !Player()) {
                *why = std::string("the fight with ") + f.name + " left the room or her";
                return over(Outcome::kFailed);
            }
            Trace(f, "fight", frame);
            if (late && !idle) {
                ++fought;
                OwnFightFrame(*late, f.bosses, frame);
                continue;
            }
            if (TalkFrame(frame)) continue;
            std::vector<CInstance*> there;
            for (int32_t boss : f.bosses)
                for (CInstance* b : h.Instances(boss))
                    there.push_back(b);
            if (there.empty() || cutscene(global) == 1) {
                StepHolding(0, false);
                continue;
            }
            ++fought;
            if (idle)
                StepHolding(0, false);
            else if (f.tactic.duel)
                f.tactic.duel(*this, f, there);
            else
                FightFrame(f, there);
        }
        *why = std::string(f.name) + " is not beaten after " + std::to_string(kFramesToWin) +
               " frames";
        return over(Outcome::kFailed);
    }

    // Whether the defeat has played out: the game gone on to the room it goes to, or the
    // bosses gone, their talk over and, where the arena opens, its gates gone and the scene
    // over.
    bool PlayedOut(const Fight& f) const {
        if (f.afterRoom >= 0) return h.RoomIndex() == f.afterRoom;
        // A boss may stay where it fell (as stone) once its defeat's flag is set.
        const bool fell = f.flagIsTheDefeat && event[f.flag] == 1;
        if ((!fell && BossCount(f) > 0) || dialog(global) != 0) return false;
        if (f.opens)
            return h.Instances(oFogGate).empty() && cutscene(global) == 0 && cam_focus(global) == 0;
        return f.landsBelow == 0 || (Player() && y(Player()).Real() > f.landsBelow);
    }
    // Steps (any talk read through) until `done` holds or `limit` frames have run.
    template <class Done> bool WaitUntil(const Fight& f, Done done, int limit) {
        for (int frame = 0; frame < limit && !done(); ++frame) {
            Trace(f, "after", frame);
            LookForTheReward(f);
            if (!TalkFrame(frame)) StepHolding(0, false);
        }
        return done();
    }

    // Walks up to the first `object` and presses up until `done` holds (a talk it starts is
    // read through); whether it came to hold.
    template <class Done> bool WalkUpAndAsk(int32_t object, Done done) {
        for (int tries = 0; tries < 4 && !done() && !Down(); ++tries) {
            const std::vector<CInstance*> them = h.Instances(object);
            if (them.empty()) return done();
            const double centre = (bbox_left(them[0]).Real() + bbox_right(them[0]).Real()) / 2;
            WalkUntil(centre, [&] {
                CInstance* p = Player();
                return p && grounded(p) != 0 && std::abs(x(p).Real() - centre) < 6;
            });
            if (Down()) break;
            PressUntil(
                key_up(global).Int(), [&] { return done() || dialog(global) != 0; }, 60);
            for (int frame = 0; frame < 2000 && dialog(global) != 0; ++frame)
                TalkFrame(frame);
            Hold({});
        }
        return done();
    }

    // Lets the defeat play out (its talks read through, the one she must ask for asked),
    // takes the reward and checks what the defeat leaves.
    bool Aftermath(const Fight& f, std::string* why) {
        if (f.talker >= 0) {
            WaitUntil(
                f, [&] { return BossCount(f) == 0 && !h.Instances(f.talker).empty(); },
                kFramesAfter);
            WalkUpAndAsk(f.talker, [&] { return f.flag < 0 || event[f.flag] == 1; });
        }
        WaitUntil(
            f, [&] { return PlayedOut(f); }, kFramesAfter);
        // A few frames more: whatever the defeat's last step set off has run.
        WaitUntil(
            f, [] { return false; }, 30);
        std::string missing;
        if (!PlayedOut(f)) missing += "; the defeat has not played out";
        if (f.flag >= 0 && event[f.flag] != 1)
            missing += "; flag " + std::to_string(f.flag) + " is not set";
        if (f.music && audio_is_playing(main, main, (*f.music)(global)) != 1)
            missing += std::string("; its music (") + f.music->Name() + ") is not playing";
        if (f.faded && sys_bgm_target(global) != 0) missing += "; the music is not faded out";
        if (f.reward >= 0 && !reward && (owed || f.reward == oMoney))
            missing += std::string("; no ") + game.objects[static_cast<size_t>(f.reward)].name;
        // An item sparkle is hers when she has taken it.
        if (f.reward >= 0 && f.reward != oMoney && reward &&
            !WalkUpAndAsk(f.reward, [&] { return h.Instances(f.reward).empty(); }))
            missing += std::string("; she could not take the ") +
                       game.objects[static_cast<size_t>(f.reward)].name;
        if (missing.empty()) return true;
        *why = std::string("after ") + f.name + ":" + missing.substr(1);
        return false;
    }

    // The state of the walk on foot in a fight, and what the fight has given; the fighter's
    // jump under way (its frame, whether it is a double one), its frame count and the foes'
    // boxes of the frame before.
    int jumping = 0, stuck = 0, jumpFrame = 0, clock = 0, charging = 0;
    // The fighter's frame at which the boss last showed an attack coming.
    int woundAt = -(1 << 20);
    // The places an attack is about to strike, each with the last frame she keeps out of it.
    std::vector<std::pair<Zone, int>> struck;
    // The frame each cue of a roll (by its id) first showed.
    std::map<double, int> cues;
    double lastHp = 0, jumpedAt = -1;
    std::vector<Seen> before;
    Box lastMe{};
    bool twice = false;
    // Whether she is backing off to her gap from a foe she keeps one from.
    bool backingOff = false;
    std::map<double, Box> seen;
    // The enemy-side objects (`oEnemy` and its children).
    std::vector<int32_t> enemyKinds;
    double lastX = -1;
    bool reward = false, owed = true;
    double money = 0;
    // The frames of the last fight lost.
    int lostAfter = 0;


    // ---- The Arsonist ------------------------------------------------------------------
    // Her own fight with the Arsonist, as a player fights him once she has learnt his ways.
    // Two blows close together make him reel and drop whatever he was about (the whip's box
    // with it), except in the 250 frames after he last reeled; while he reels his touch is
    // harmless and she strikes on. Out of that lock, every attack of his is broken so; in it:
    // - his whip strikes only in its 10th to 12th frames, up to 78 pixels in front of his
    //   place and 26 behind it: close in front of him she rolls through him to his back as it
    //   comes (the roll's first frames pass through it), farther off she walks out of reach;
    // - his pillars rise up to 76 pixels about him at the end of a long charge, his fireballs
    //   burst out of him at the end of a shorter one: before then she is out of their reach,
    //   shooting crouched;
    // - his orbs are thrown from him at her: close in front of him she rolls through him
    //   before they come, so that they fly off the other way; farther off she rolls through
    //   them, and keeps clear of where they stopped (each bursts into a pillar there, and
    //   pulls him to it);
    // - whatever of his is about to meet her she walks away from, or rolls through.
    // His pattern and its count tell her what comes when, as his poses and his charge's
    // length tell a player who has fought him before.
    // She keeps between the fog gates (the sill inside the left one keeps her in anyway).
    static inline const Var arsonistPattern{"pattern"}, arsonistStep{"step"},
        hitsLockTimer{"hits_lock_timer"}, orbFlag{"flag"}, imageIndex{"image_index"},
        bossFreeze{"freeze"}, bossFacing{"facing"};
    struct ArsonistState {
        double boss = -1;
        int bow = 0;
        bool rollKey = false;
        double lastHp = 0;
    } arsonist;

    void ArsonistFrame(const Fight& f, const std::vector<CInstance*>& bosses) {
        CInstance* p = Player();
        CInstance* b = bosses[0];
        ArsonistState& s = arsonist;
        if (id(b).Real() != s.boss)
            s = ArsonistState{id(b).Real(), 0, false, player_hp(global).Real()};
        ++clock;
        const double px = x(p).Real();
        const Box me = BoxOf(p), body = BoxOf(b);
        const double bx = x(b).Real(), cx = (body.left + body.right) / 2;
        const std::vector<Seen> threats = Threats(f);
        if (std::getenv("QF_FIGHT_TRACE") && player_hp(global) < s.lastHp) {
            std::printf("arsonist %d: hurt to %g at %.0f, boss %.0f pattern %g step %g lock %g "
                        "reeling %d by:",
                        clock, player_hp(global).Real(), px, cx, Num(arsonistPattern(b)),
                        Num(arsonistStep(b)), Num(hitsLockTimer(b)),
                        Num(enemy_hurt(b)) > 0 ? 1 : 0);
            for (const Seen& t : before)
                if (Meets(t, lastMe, 12, 0) >= 0)
                    std::printf(" %s", game.objects[static_cast<size_t>(t.object)].name.c_str());
            std::printf("\n");
        }
        s.lastHp = player_hp(global).Real();
        before = threats;
        lastMe = me;
        // The room's own foes first, struck down as on her way in (the assassin its ambush
        // leaves at the fight's start).
        if (CInstance* foe = FoeFirst(f.tactic, px)) {
            StrikeFrame(foe, clock);
            return;
        }
        const bool ground = grounded(p) != 0;
        const bool reeling = Num(enemy_hurt(b)) > 0 || Num(bossFreeze(b)) > 0;
        const bool locked = Num(hitsLockTimer(b)) > 0;
        const int pattern = static_cast<int>(Num(arsonistPattern(b)));
        const double step = Num(arsonistStep(b));
        // The side of his front (-1: the left), and how far in front of his place she stands.
        const int32_t front = Num(bossFacing(b)) > 0 ? -1 : 1;
        const double rel = (px - bx) * front;
        const int32_t toBoss = cx >= px ? 1 : -1;
        const double gap = toBoss > 0 ? body.left - me.right : me.left - body.right;
        const bool facingIt = (facing(p).Real() > 0) == (toBoss > 0);
        const bool canRoll = ground && roll(p) <= 10 && attack(p) < 15 && enemy_hurt(p) == 0;
        // The arena between the gates, and room for a roll (about 110 pixels) on a side.
        const double lo = 24, hi = room_width(p).Real() - 24;
        const auto inside = [&](double at) { return at > lo && at < hi; };
        const auto roomFor = [&](int32_t side, double need) { return inside(px + side * need); };
        // A roll carries her about 110 pixels: one that would take her out under a gate goes
        // the other way.
        constexpr double kRollReach = 116;

        int32_t toward = 0;
        bool rollNow = false, strike = false, bow = false, crouch = false;
        const char* why = "";
        // What is about to meet her: the nearest of his shots and pillars (the whip is timed
        // apart, his body is kept off by her distance).
        const Seen* danger = nullptr;
        int soonest = 1 << 20;
        for (const Seen& t : threats) {
            if (t.boss || t.object == oArsonistWhipAttack) continue;
            const int k = Meets(t, me, 4, 10);
            if (k >= 0 && k < soonest) {
                soonest = k;
                danger = &t;
            }
        }
        // The places on her floor she keeps out of: standing pillars, where a stopped orb will
        // raise one, and, in the lock, where his charge is about to burst.
        std::vector<std::pair<double, double>> zones;
        for (CInstance* o : h.Instances(oArsonistPillar))
            if (Num(dmg(o)) > 0)
                zones.push_back({bbox_left(o).Real() - 10, bbox_right(o).Real() + 10});
        for (CInstance* o : h.Instances(oArsonistProjectile))
            if (Num(orbFlag(o)) == 1) zones.push_back({x(o).Real() - 44, x(o).Real() + 44});
        if (!reeling && pattern == 3 && step >= 5 && step <= 141 && (locked || step >= 100))
            zones.push_back({cx - 94, cx + 94});
        if (!reeling && pattern == 1 && step >= 5 && step <= 101 && (locked || step >= 75))
            zones.push_back({cx - 70, cx + 70});
        for (CInstance* o : h.Instances(oArsonistBall))
            if (Num(dmg(o)) > 0) zones.push_back({x(o).Real() - 30, x(o).Real() + 30});
        const auto zoned = [&](double at) {
            for (const auto& z : zones)
                if (at > z.first && at < z.second) return true;
            return false;
        };
        // The whip under way, and whether she stands in its reach.
        double lash = -1;
        for (CInstance* w : h.Instances(oArsonistWhipAttack))
            lash = imageIndex(w).Real();
        const bool lashing = !reeling && lash >= 0 && lash < 13;
        const bool inLash = lashing && rel > -38 && rel < 90;
        // His volleys about to be thrown, she in front and near.
        const bool volley =
            !reeling && pattern == 6 && step >= 5 && step < 30 && rel > 0 && rel < 110;

        if (danger && soonest <= 4 && canRoll) {
            // Through it when it flies at her or a wall is at her back, else away from it.
            const double dx = (danger->box.left + danger->box.right) / 2;
            const int32_t away = dx > px ? -1 : 1;
            const bool atHer = std::abs(danger->vx) > 1.5 && (danger->vx > 0) == (px > dx);
            toward = atHer || !roomFor(away, 60) ? -away : away;
            rollNow = true;
            why = "roll from";
        } else if (danger && soonest <= 10 && danger->object == oArsonistProjectile &&
                   canRoll && std::abs(danger->vx) > 1.5) {
            // An orb flying at her: through it.
            toward = danger->vx > 0 ? -1 : 1;
            rollNow = true;
            why = "roll through orb";
        } else if (danger) {
            const double dx = (danger->box.left + danger->box.right) / 2;
            const int32_t away = dx > px ? -1 : 1;
            toward = roomFor(away, 24) ? away : 0;
            why = "away from";
        } else if (inLash) {
            const bool breakIt = !locked && lash < 2.5 && gap <= 24;
            if (breakIt) {
                toward = gap > 14 ? toBoss : 0;
                strike = facingIt;
                why = "break the lash";
            } else if (rel > 0 && rel < 64) {
                // Close in front: through him to his back as it comes (away from him when his
                // back is to the gate).
                const int32_t through = -front;
                const int32_t side = roomFor(through, 70) ? through : front;
                if (lash >= 7.8 && canRoll) {
                    toward = side;
                    rollNow = true;
                } else if (!facingIt && attack(p) == 0) {
                    toward = toBoss;
                }
                strike = lash < 3 && facingIt && gap <= 22;
                why = "lash: roll through";
            } else {
                // Out of its reach on foot.
                const int32_t side = rel > 0 ? front : -front;
                toward = roomFor(side, 24) ? side : -side;
                why = "lash: walk out";
            }
        } else if (volley) {
            const bool breakIt = !locked && step < 8 && gap <= 20;
            if (breakIt) {
                strike = facingIt;
                why = "break the volley";
            } else if (canRoll && roomFor(-front, 70)) {
                toward = -front;
                rollNow = step >= 6;
                why = "volley: roll behind him";
            } else {
                toward = roomFor(front, 24) ? front : 0;
                why = "volley: off";
            }
        } else if (zoned(px)) {
            // Out of the places about to burn, the nearest way out that stays in the arena.
            double best = 1e9;
            for (double d = 4; d < 640; d += 4)
                for (int32_t side : {-1, 1})
                    if (best > 1e8 && inside(px + side * d) && !zoned(px + side * d)) {
                        best = d;
                        toward = side;
                    }
            why = "out of the zones";
        } else if (!zones.empty() && (zoned(px + toBoss * 24) || zoned(cx))) {
            // Kept off him: her bow, crouched (her standing shot flies over him), facing him.
            if (!facingIt && s.bow == 0) {
                toward = toBoss;
            } else {
                crouch = true;
                bow = true;
            }
            why = "bow";
        } else {
            // At him: up to his side, within her blow's reach, the chain struck.
            if (gap > 18 || (!facingIt && gap > 8))
                toward = toBoss;
            else if (gap < 2 && !reeling && roomFor(-toBoss, 24))
                toward = -toBoss;
            else if (!facingIt && attack(p) == 0)
                toward = toBoss;
            // (No blow begun that would keep her from rolling when his whip or his volley
            // comes: in the lock, only while he reels or stands idle.)
            const bool busy = !reeling && locked && ((pattern == 5 && step >= 0) ||
                                                     (pattern == 6 && step >= 0 && step < 30));
            strike = gap <= 24 && facingIt && !busy;
            why = "at him";
        }
        // Never out under the gates.
        if (toward != 0 && !rollNow && !inside(px + toward * 12)) toward = 0;
        if (toward != 0 && rollNow && !roomFor(toward, kRollReach)) {
            const double room = toward < 0 ? px - lo : hi - px;
            const double other = toward < 0 ? hi - px : px - lo;
            if (other > room) toward = -toward;
            // No room either way: she stays on her feet.
            if (std::max(room, other) < kRollReach - 30) rollNow = false;
        }

        std::vector<const Var*> keys;
        if (toward < 0) keys.push_back(&key_left);
        if (toward > 0) keys.push_back(&key_right);
        if (crouch && toward == 0) keys.push_back(&key_down);
        // The chain: a press every few frames keeps the next stage asked for.
        if (strike && clock % 6 < 3) keys.push_back(&key_attack);
        // The bow: held for a charged shot (22 frames), then let go.
        if (bow && !rollNow) {
            ++s.bow;
            if (s.bow <= 24) keys.push_back(&key_attack2);
            if (s.bow > 26) s.bow = 0;
        } else {
            s.bow = 0;
        }
        // The roll: pressed afresh.
        if (rollNow && !s.rollKey) keys.push_back(&key_action1);
        s.rollKey = rollNow && !s.rollKey;
        if (std::getenv("QF_FIGHT_TRACE") && clock % 10 == 0)
            std::printf("  A %d: her %.0f hp %g roll %g attack %g; boss %.0f p%d s%g lock %g%s "
                        "lash %.1f rel %.0f gap %.0f zones %zu: %s\n",
                        clock, px, player_hp(global).Real(), Num(roll(p)), Num(attack(p)), cx,
                        pattern, step, Num(hitsLockTimer(b)), reeling ? " reeling" : "", lash,
                        rel, gap, zones.size(), why);
        Hold(keys);
        h.Step();
    }
    friend void ArsonistDuel(BossFightGame& fighter, const Fight& f,
                             const std::vector<CInstance*>& bosses);

  public:
    // The next this many fights fought on her health she stands still in, taking what comes,
    // as a player who has put the pad down: a loss made sure of, to see how the game goes on.
    int standStill = 0;
};

inline void ArsonistDuel(BossFightGame& fighter, const Fight& f,
                         const std::vector<CInstance*>& bosses) {
    fighter.ArsonistFrame(f, bosses);
}

} // namespace walker
