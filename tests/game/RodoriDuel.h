// The heroine's duel with Rodori: what she has learnt of its moves and of her own, and the
// way she picks through them. She reads the boss by what shows on screen (its pose and how
// long the pose has run, the charge rings gathering at its feet, its motion, the faint
// images of its bolts, the wave and the curse clouds of its landing, the arena's press);
// from that she foresees, for each way she might go over the next frames (a walk to a spot,
// rolls at chosen frames, a blow now), where its body, its sword, its bolts and its wave
// would meet her, and goes the way that meets none, her blows landing where none would.
// Everything here is numbers: the fight's own frame (LateFighter::RodoriFrame) reads the
// game into them and presses the keys.
#pragma once

#include "vtl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace walker::rodori {

// ---- Its moves, as she has learnt them ------------------------------------------------
// Each move has its own count of frames from the first frame it shows (`since` 0).
enum class Move {
    kStands,   // idle at the fight's start, before its first slam
    kSlams,    // the slam that calls its bolts
    kWindsUp,  // idle, charge rings gathering at its feet: a dash to come
    kDashes,   // the dash, 15 pixels a frame for five frames
    kHalts,    // stopped after a dash (or waiting after its last), about to slash or dash
    kSlashes,  // the ground slash
    kAirSlash, // the hop at her with the air slash (once buffed, after each ground slash)
    kRecovers, // idle after a move, before its backflip
    kFlips,    // the backflip pose, held until its next move shows
    kCrouches, // crouched for its leap, then in the air until it lands
    kLands,    // the plunge of its landing, with its wave
    kReels,    // hurt
    kRises,    // idle after its hurt, before it chooses
    kBuffs,    // taking its buff
    kChooses,  // idle, its next move not yet shown (after a hurt or its buff)
};

// The frames of its moves, from each move's first frame. After its slam it winds up a dash;
// the rings show at the windup's frames 1 and 10 (it turns to her at each) and the dash goes
// from frame 24. Six frames after a dash stops it slashes when she is in its reach (or it
// has no dash left and has waited once), else dashes again or waits. Its slash cuts from
// frame 13 to 47 and lunges 2 a frame from 14 to 25; the air slash cuts through its 26
// frames. Four frames after a move ends it turns to her with its backflip, whose pose it
// holds until its next move shows, 9 frames on or a multiple of 5 after that. Crouched, it
// leaps at frame 22 and plunges at 50; the wave stands for five frames from its landing.
constexpr int kFirstSlamAt = 54, kSlamFor = 4, kRingAt = 1, kLastRingAt = 10, kDashAt = 24,
              kDashFor = 5, kHaltDecides = 6, kCutFrom = 13, kCutTo = 47, kLungeFrom = 14,
              kLungeTo = 25, kAirCutFor = 26, kAirFallsAt = 19, kFlipAfter = 4, kNextMoveAt = 9,
              kNextMoveEvery = 5, kLeapAt = 22, kPlungeAt = 50, kWaveFor = 5, kLandingFor = 4,
              kReelFor = 74, kRiseFor = 15, kBuffFor = 10;
// Its speeds: the dash, the slash's lunge, the air slash's and the leap's hops, its fall.
constexpr double kDashSpeed = 15, kLungeSpeed = 2, kAirHop = 3.5, kAirRise = 2.75, kLeapHop = 3,
                 kLeapRise = 4, kPlunge = 10, kGravity = 0.15, kFallLimit = 5.5;
// Its body's box about its place (32 x 32); its sword's, 16 to 112 pixels in front of its
// place and 32 above and below it; the wave's, 64 to either side of where it lands and up
// to 112 above its place there.
constexpr double kBodyHalf = 16, kCutNear = 16, kCutFar = 112, kCutHalfHeight = 32, kWaveHalf = 64,
                 kWaveAbove = 112;
// What each strikes for (before her defence): its touch, its slash, its air slash, a bolt,
// the wave; each more once it has buffed.
constexpr double kTouch = 2, kTouchBuffed = 4, kCut = 12, kCutBuffed = 14, kAirCut = 15,
                 kAirCutBuffed = 18, kBolt = 12, kBoltBuffed = 15;

// The curse clouds its landing raises: 20 clouds scattered up to 64 pixels to either side
// of it (16 wide), rising through her height for some 50 frames.
constexpr double kCloudsHalf = 64 + 12;
constexpr int kCloudsFor = 50;

// Rodori as foreseen at one frame, on one branch of what it may do.
struct Body {
    Move move = Move::kStands;
    int since = 0;
    double x = 0, y = 0, vx = 0, vy = 0;
    // 1: it faces left (its front toward smaller x); -1: right.
    int facing = 1;
    bool grounded = true;
    // Dashes it may still make after the one it is winding up or in before it must slash,
    // and whether it is in the wait after its last (it slashes when the wait ends).
    int dashesLeft = 0;
    bool forced = false;
    bool buffed = false;
    // Below two thirds of its health and not yet buffed: it buffs at its next backflip.
    bool buffsNext = false;
    // In its choice: which of its four ways this branch takes (0: not yet branched); on a
    // branch where it holds its backflip's pose past the frame of its next move, whether it
    // holds it on (no later choice foreseen).
    int choice = 0;
    bool holds = false;
    // Where its last landing raised curse clouds, and for how many frames more they rise
    // through her height there.
    double cloudsX = 0;
    int cloudsLeft = 0;
    // On this branch: what struck her and at which frame of the forecast (-1: nothing yet);
    // the frames she stood in curse clouds.
    double struck = 0, strikerX = 0;
    int struckAt = -1;
    int clouded = 0;
    int Front() const { return -facing; }
};

// The arena: its floor (Rodori's place when it stands), the sides it keeps within.
struct Arena {
    double floorY = 208, left = 32, right = 288;
};

// A box in room pixels, edges included.
struct Box {
    double left, top, right, bottom;
    bool Meets(const Box& o) const {
        return left <= o.right && right >= o.left && top <= o.bottom && bottom >= o.top;
    }
};

// How near its middle she may stand before she cannot tell which way it will turn, and how
// near the edge of its reach before she cannot tell whether it will find her in it: both
// ways are then foreseen.
constexpr double kTurnDoubt = 4, kReachDoubt = 5;

// Branches of what it may do, grown as it makes its choices.
using Branches = std::vector<Body>;
constexpr size_t kMostBranches = 12;

inline void Begin(Body& b, Move move, int since = 0) {
    b.move = move;
    b.since = since;
}

// The ways it would turn to her where she stands at `herX` (two when she is too near its
// middle to tell).
inline int TurnsTo(const Body& b, double herX) {
    return herX < b.x ? 1 : -1;
}
inline bool TurnInDoubt(const Body& b, double herX) {
    return std::abs(herX - b.x) < kTurnDoubt;
}

// Whether she (her middle at `herX`, her box 7 to her left and 6 to her right) stands in the
// reach it tests before it slashes, 16 to 112 pixels in front of its place: 1 yes, 0 no, -1
// too near an edge to tell.
inline int InReach(const Body& b, double herX) {
    const double nearEdge = b.x + b.Front() * kCutNear, farEdge = b.x + b.Front() * kCutFar;
    const double lo = std::min(nearEdge, farEdge), hi = std::max(nearEdge, farEdge);
    const double l = herX - 7, r = herX + 6;
    const double inside = std::min(r - lo, hi - l);
    if (std::abs(inside) < kReachDoubt) return -1;
    return inside > 0 ? 1 : 0;
}

// Its turn to her, branched when she is too near its middle to tell.
inline void Turn(Branches& all, size_t i, double herX) {
    Body& b = all[i];
    b.facing = TurnsTo(b, herX);
    if (TurnInDoubt(b, herX) && all.size() < kMostBranches) {
        Body other = all[i];
        other.facing = -other.facing;
        all.push_back(other);
    }
}

// What it does after its dash stops (or its wait ends), for her at `herX`.
inline void Halt(Branches& all, size_t i, double herX) {
    const int reach = all[i].forced ? 1 : InReach(all[i], herX);
    if (reach < 0 && all.size() < kMostBranches) {
        // Both ways: the copy as though she stood out of its reach.
        Body out = all[i];
        if (out.dashesLeft > 0) {
            --out.dashesLeft;
            Begin(out, Move::kWindsUp, -1);
        } else {
            out.forced = true;
            Begin(out, Move::kHalts, -1);
        }
        all.push_back(out);
    }
    Body& b = all[i];
    if (reach != 0) {
        b.facing = TurnsTo(b, herX);
        Begin(b, Move::kSlashes);
    } else if (b.dashesLeft > 0) {
        --b.dashesLeft;
        Begin(b, Move::kWindsUp, -1);
    } else {
        b.forced = true;
        Begin(b, Move::kHalts, -1);
    }
}

// The choice it makes after a hurt or its buff, each of its four ways a branch: a backflip
// (4 frames on), a slam or a leap (5 on), or an approach (6 on): a slash when she is in its
// reach, else a dash with none after it.
inline void TakeChoice(Body& c, double herX) {
    if (c.choice == 1 && c.since == kFlipAfter) {
        c.facing = TurnsTo(c, herX);
        Begin(c, Move::kFlips);
    } else if (c.choice == 2 && c.since == kFlipAfter + 1) {
        Begin(c, Move::kSlams);
    } else if (c.choice == 3 && c.since == kFlipAfter + 1) {
        c.facing = TurnsTo(c, herX);
        Begin(c, Move::kCrouches);
    } else if (c.choice == 4 && c.since == kFlipAfter + 2) {
        if (InReach(c, herX) != 0) {
            c.facing = TurnsTo(c, herX);
            Begin(c, Move::kSlashes);
        } else {
            c.dashesLeft = 0;
            c.forced = false;
            Begin(c, Move::kWindsUp, -1);
        }
    }
}
inline void Choose(Branches& all, size_t i, double herX) {
    const size_t first = all.size();
    if (all[i].choice == 0) {
        for (int c = 2; c <= 4 && all.size() < kMostBranches; ++c) {
            Body other = all[i];
            other.choice = c;
            all.push_back(other);
        }
        all[i].choice = 1;
    }
    TakeChoice(all[i], herX);
    for (size_t j = first; j < all.size(); ++j)
        TakeChoice(all[j], herX);
}

// One frame of what it decides, for branch `i`, she standing at `herX` (new branches are
// added at the end of `all`, decided already).
inline void Decide(Branches& all, size_t i, double herX) {
    Body& b = all[i];
    ++b.since;
    if (b.cloudsLeft > 0) --b.cloudsLeft;
    switch (b.move) {
    case Move::kStands:
        if (b.since >= kFirstSlamAt) Begin(b, Move::kSlams);
        break;
    case Move::kSlams:
        if (b.since >= kSlamFor) {
            b.dashesLeft = 1;
            b.forced = false;
            Begin(b, Move::kWindsUp);
        }
        break;
    case Move::kWindsUp:
        if (b.since == kRingAt || b.since == kLastRingAt) Turn(all, i, herX);
        if (all[i].since == kDashAt)
            for (size_t j = i; j < all.size(); ++j)
                if (j == i || (all[j].move == Move::kWindsUp && all[j].since == kDashAt))
                    Begin(all[j], Move::kDashes);
        break;
    case Move::kDashes:
        if (b.since >= kDashFor) Begin(b, Move::kHalts);
        break;
    case Move::kHalts:
        if (b.since == kHaltDecides) Halt(all, i, herX);
        break;
    case Move::kSlashes:
        if (b.since >= kCutTo) {
            if (b.buffed) {
                Turn(all, i, herX);
                for (size_t j = i; j < all.size(); ++j)
                    if (j == i || (all[j].move == Move::kSlashes && all[j].since == kCutTo)) {
                        Body& a = all[j];
                        Begin(a, Move::kAirSlash);
                        a.vx = a.Front() * kAirHop;
                        a.vy = -kAirRise;
                        a.grounded = false;
                    }
            } else {
                Begin(b, Move::kRecovers);
            }
        }
        break;
    case Move::kAirSlash:
        if (b.since >= kAirCutFor) Begin(b, Move::kRecovers);
        break;
    case Move::kRecovers:
        if (b.since == kFlipAfter) {
            b.facing = TurnsTo(b, herX);
            Begin(b, Move::kFlips);
        }
        break;
    case Move::kFlips:
        // Its next move: the buff when due, else a slam, a leap or the pose held on, each a
        // branch at the first frame a move may show (a later one is seen coming as it comes).
        if (!b.holds && b.since >= kNextMoveAt && (b.since - kNextMoveAt) % kNextMoveEvery == 0) {
            if (b.buffsNext) {
                Begin(b, Move::kBuffs);
            } else {
                if (all.size() + 2 <= kMostBranches) {
                    Body slam = b, held = b;
                    Begin(slam, Move::kSlams);
                    held.holds = true;
                    all.push_back(slam);
                    all.push_back(held);
                }
                Body& leap = all[i];
                leap.facing = TurnsTo(leap, herX);
                Begin(leap, Move::kCrouches);
            }
        }
        break;
    case Move::kCrouches:
        if (b.since == kLeapAt) {
            b.vx = b.Front() * kLeapHop;
            b.vy = -kLeapRise;
            b.grounded = false;
        }
        if (b.since == kPlungeAt) b.vy = kPlunge;
        if (b.since > kLeapAt && b.grounded) {
            Begin(b, Move::kLands);
            b.cloudsX = b.x;
            b.cloudsLeft = kCloudsFor;
        }
        break;
    case Move::kLands:
        if (b.since >= kLandingFor) Begin(b, Move::kRecovers);
        break;
    case Move::kReels:
        if (b.since >= kReelFor) Begin(b, Move::kRises);
        break;
    case Move::kRises:
        if (b.since >= kRiseFor) Begin(b, Move::kChooses);
        break;
    case Move::kBuffs:
        if (b.since >= kBuffFor) {
            b.buffed = true;
            b.buffsNext = false;
            Begin(b, Move::kChooses);
        }
        break;
    case Move::kChooses:
        Choose(all, i, herX);
        break;
    }
}

// One frame of its motion, as decided.
inline void Carry(Body& b, const Arena& arena) {
    if (b.move == Move::kDashes && b.since < kDashFor) b.x += b.Front() * kDashSpeed;
    if (b.move == Move::kSlashes && b.since >= kLungeFrom && b.since <= kLungeTo)
        b.x += b.Front() * kLungeSpeed;
    const bool flies = (b.move == Move::kAirSlash || b.move == Move::kCrouches) && !b.grounded;
    if (flies) {
        if (b.move == Move::kAirSlash && b.since == kAirFallsAt) b.vy = kPlunge;
        b.x += b.vx;
        b.y += b.vy;
        b.vy = b.vy < kFallLimit ? std::min(kFallLimit, b.vy + kGravity)
                                 : std::max(kFallLimit, b.vy - kGravity);
        if (b.y >= arena.floorY && b.vy > 0) {
            b.y = arena.floorY;
            b.vx = b.vy = 0;
            b.grounded = true;
        }
    }
    b.x = std::clamp(b.x, arena.left, arena.right);
}

// Its body's box, and whether it hurts at a touch (not while it reels).
inline Box BodyBox(const Body& b) {
    return {b.x - kBodyHalf, b.y - kBodyHalf, b.x + kBodyHalf - 1, b.y + kBodyHalf - 1};
}
// Its sword's box in front of it.
inline Box CutBox(const Body& b) {
    const double nearEdge = b.x + b.Front() * kCutNear, farEdge = b.x + b.Front() * kCutFar;
    return {std::min(nearEdge, farEdge), b.y - kCutHalfHeight, std::max(nearEdge, farEdge) - 1,
            b.y + kCutHalfHeight - 1};
}

// What of it strikes her box `her` at this frame, and for how much (0: nothing).
inline double Strikes(const Body& b, const Box& her) {
    double worst = 0;
    if (b.move != Move::kReels && BodyBox(b).Meets(her)) worst = b.buffed ? kTouchBuffed : kTouch;
    const bool cuts = (b.move == Move::kSlashes && b.since >= kCutFrom && b.since <= kCutTo) ||
                      (b.move == Move::kAirSlash && b.since <= kAirCutFor);
    if (cuts && CutBox(b).Meets(her)) {
        const bool air = b.move == Move::kAirSlash;
        worst = std::max(worst, air ? (b.buffed ? kAirCutBuffed : kAirCut)
                                    : (b.buffed ? kCutBuffed : kCut));
    }
    if (b.move == Move::kLands && b.since <= kWaveFor) {
        const Box wave{b.x - kWaveHalf, b.y - kWaveAbove, b.x + kWaveHalf - 1, b.y + kBodyHalf - 1};
        if (wave.Meets(her)) worst = std::max(worst, b.buffed ? kBoltBuffed : kBolt);
    }
    return worst;
}

// ---- Her moves -------------------------------------------------------------------------
// Her box about her place (her feet at her y): 7 to her left, 6 to her right, 29 up; kept a
// little wider in the forecast, for what she cannot foresee to the pixel.
constexpr double kHerLeft = 7, kHerRight = 6, kHerHeight = 29, kHerSlack = 2;
// A roll: 3.75 a frame, slowing by 0.075 each frame; its count runs down from 47 and it
// lets every blow pass while the count is above 20 (its first 26 frames); at 15 it ends (her
// bow's readiness stops it) and the next may begin the frame after. Her walk: up to 2 a
// frame, 0.2 faster each frame, braking by 0.15. A blow lasts 22 frames (the chain's second
// 25, its third 38), and lets a roll begin only once fewer than 15 are left.
constexpr double kRollSpeed = 3.75, kRollSlows = 0.075, kRun = 2, kRunGains = 0.2, kBrakes = 0.15,
                 kBlowLunge = 1;
constexpr int kRollFor = 47, kRollShieldsAbove = 20, kRollEndsAt = 15, kSwingFor = 22,
              kSwingLocks = 15;
// Frames from one roll's start to the first at which the next may begin.
constexpr int kRollAgain = kRollFor - kRollEndsAt + 1;
constexpr std::array<int, 3> kChainFor{22, 25, 38};

struct Her {
    double x = 0, v = 0, y = 224;
    // Her roll's count of frames left (as the game counts it) and speed.
    int roll = 0;
    double rollV = 0;
    // Frames left of her blow, the stage of her chain it is (1 to 3), and the frames she
    // blinks unhurt after a hit.
    int attack = 0, chain = 0;
    double unhurt = 0;
    int hurt = 0;
    bool grounded = true;
    // The way she faces: 1 right, -1 left.
    int facing = 1;
};

// One way she may go: a walk to `to` (she stays there), a blow pressed at its first frame,
// and rolls begun at given frames the given ways (1 right, -1 left).
struct Plan {
    double to = 0;
    bool swing = false;
    int rolls = 0;
    std::array<int, 3> rollAt{}, rollWay{};
    int FirstRoll() const { return rolls > 0 ? rollAt[0] : -1; }
};

inline double Approach(double v, double to, double by) {
    return v < to ? std::min(to, v + by) : std::max(to, v - by);
}
inline bool CanRoll(const Her& h) {
    return h.grounded && h.roll == 0 && h.attack < kSwingLocks && h.hurt == 0;
}
// Her box, a little wide.
inline Box HerBox(const Her& h) {
    return {h.x - kHerLeft - kHerSlack, h.y - kHerHeight - 1, h.x + kHerRight + kHerSlack, h.y};
}
// Whether nothing can hurt her this frame (in her roll's first frames, or blinking).
inline bool Shielded(const Her& h) {
    return h.roll > kRollShieldsAbove || h.unhurt > 0;
}

// One frame of her on plan `p` at its frame `k`, her floor from `lo` to `hi`.
inline void Step(Her& h, const Plan& p, int k, double lo, double hi) {
    int way = 0;
    for (int r = 0; r < p.rolls; ++r)
        if (p.rollAt[r] == k) way = p.rollWay[r];
    // (Her roll ended last frame: the next only from the frame after.)
    const bool ended = h.roll > 0 && h.roll <= kRollEndsAt;
    if (ended) {
        h.roll = 0;
        h.v = h.rollV;
    }
    if (way != 0 && !ended && CanRoll(h)) {
        h.roll = kRollFor;
        h.rollV = way * kRollSpeed;
        h.facing = way;
        h.attack = 0;
    }
    if (k == 0 && p.swing && h.roll == 0) {
        // A blow now, or the next of her chain when the one running ends.
        if (h.attack == 0) {
            h.attack = kSwingFor;
            h.chain = 1;
            h.v = h.facing * kBlowLunge;
        } else if (h.chain < 3) {
            h.chain = -(h.chain + 1);
        }
    }
    if (h.roll > kRollEndsAt) {
        h.rollV = Approach(h.rollV, 0, kRollSlows);
        h.x += h.rollV;
        h.v = h.rollV;
        --h.roll;
    } else if (h.attack > 0) {
        h.v = Approach(h.v, 0, kBrakes);
        h.x += h.v;
        // (A chained blow, pressed, begins as the one running ends.)
        if (--h.attack == 0 && h.chain < 0) {
            h.chain = -h.chain;
            h.attack = kChainFor[static_cast<size_t>(h.chain - 1)];
        }
    } else {
        const double off = p.to - h.x;
        const bool brake =
            std::abs(off) <= h.v * h.v / (2 * kBrakes) + 1 || (h.v != 0 && (h.v > 0) != (off > 0));
        h.v = brake ? Approach(h.v, 0, kBrakes) : Approach(h.v, off > 0 ? kRun : -kRun, kRunGains);
        h.x += h.v;
        if (h.v != 0) h.facing = h.v > 0 ? 1 : -1;
    }
    h.x = std::clamp(h.x, lo, hi);
    if (h.unhurt > 0) --h.unhurt;
    if (h.hurt > 0) --h.hurt;
}

// ---- What she foresees --------------------------------------------------------------------
// A danger that does not hang on what Rodori does next: a bolt's column from its strike, the
// wave standing now, the arena's press, a curse cloud (`cloud`: no hit, but the frames she
// stands in it count toward her curse). It moves `vy` a frame (the clouds rise).
struct Hazard {
    Box box;
    int from, to;
    double damage;
    bool cloud = false;
    double vy = 0;
};

// The arena's press: a block hanging over the floor until she comes into the sight it sweeps
// below it (its lines fan from its left corner to its right side, so at her height they
// cover from 3 to 8 pixels right of its middle), then falling at 4 a frame, gathering to
// 5.5, until it rests on the floor, where it hurts at a touch until struck down.
struct Press {
    double x, y, vy = 0;
    bool hangs = false;
    double restY, damage;
    // Its box about its place (it turns as it hangs and falls, and its box with it).
    double left = 8, top = 8, right = 8, bottom = 8;
};
constexpr double kPressHalf = 8, kPressSeesFrom = 3, kPressDrops = 4;

struct World {
    Arena arena;
    // Her floor between the walls (her x from `lo` to `hi`).
    double lo = 23, hi = 297;
    std::vector<Hazard> hazards;
    std::vector<Press> presses;
};

// One frame of a press, she standing in `her`.
inline void Step(Press& p, const Box& her) {
    if (p.hangs && her.right >= p.x + kPressSeesFrom && her.left <= p.x + kPressHalf) {
        p.hangs = false;
        p.vy = kPressDrops;
    }
    if (p.hangs || p.y >= p.restY) return;
    p.y = std::min(p.restY, p.y + p.vy);
    p.vy = std::min(kFallLimit, p.vy + kGravity);
}
inline Box PressBox(const Press& p) {
    return {p.x - p.left, p.y - p.top, p.x + p.right, p.y + p.bottom};
}

// What a way of hers comes to: the worst hit any branch of what Rodori may do deals her
// (0: none), the frame of it, and the frames she would stand in curse clouds on that worst
// branch.
struct Outcome {
    double damage = 0;
    int struckAt = 1 << 20;
    int clouded = 0;
    double strikerX = 0;
    // Frames she would stand within reach of a wall where its body, come up against the
    // wall (it keeps 32 pixels from the room's sides), would stand on her.
    int cornered = 0;
    // Frames, of the first kCloseFor, she would stand close enough beside it to strike it.
    int close = 0;
};
// Frames she looks ahead, and how much a frame in curse clouds weighs against a hit (some
// fifteen frames there curse her, and cursed she loses her defence for a long while).
constexpr int kHorizon = 80, kCloseFor = 40;
constexpr double kCloudWeight = 0.5, kCornerWeight = 0.02, kPinned = 34;
// How near beside its body she stands close enough to strike it (her blow reaches 31 pixels
// in front of her place).
constexpr double kCloseFrom = kBodyHalf + kHerLeft + 2, kCloseTo = kBodyHalf + 28;
inline double Cost(const Outcome& o) {
    return o.damage + o.clouded * kCloudWeight + o.cornered * kCornerWeight;
}

// One frame of every branch of what it may do, she standing at `herX`.
inline void Foresee(Branches& all, double herX, const Arena& arena) {
    all.reserve(kMostBranches);
    const size_t n = all.size();
    for (size_t i = 0; i < n; ++i)
        Decide(all, i, herX);
    for (Body& b : all)
        Carry(b, arena);
}

// Runs her way `p` from `start` against Rodori read as `now` and the world's dangers.
inline Outcome Foresee(const Her& start, const Plan& p, const Body& now, const World& w,
                       int horizon = kHorizon) {
    Her her = start;
    std::array<Press, 4> presses{};
    const size_t pressCount = std::min(w.presses.size(), presses.size());
    std::copy_n(w.presses.begin(), pressCount, presses.begin());
    Branches all{now};
    all.reserve(kMostBranches);
    int cornered = 0, close = 0;
    all[0].struck = 0;
    all[0].struckAt = -1;
    all[0].clouded = 0;
    for (int k = 0; k < horizon; ++k) {
        Step(her, p, k, w.lo, w.hi);
        Foresee(all, her.x, w.arena);
        const Box box = HerBox(her);
        const bool shielded = Shielded(her);
        if (her.x < w.lo + kPinned || her.x > w.hi - kPinned) ++cornered;
        const double apart = std::abs(her.x - all[0].x);
        if (k < kCloseFor && apart >= kCloseFrom && apart <= kCloseTo &&
            all[0].move != Move::kBuffs)
            ++close;
        // What stands in the world there this frame.
        double hazard = 0, hazardX = 0;
        int clouds = 0;
        for (size_t i = 0; i < pressCount; ++i) {
            Step(presses[i], box);
            if (PressBox(presses[i]).Meets(box) && presses[i].damage > hazard) {
                hazard = presses[i].damage;
                hazardX = presses[i].x;
            }
        }
        for (const Hazard& z : w.hazards) {
            if (k < z.from || k > z.to) continue;
            Box at = z.box;
            at.top += z.vy * k;
            at.bottom += z.vy * k;
            if (!at.Meets(box)) continue;
            if (z.cloud) {
                clouds = 1;
            } else if (z.damage > hazard) {
                hazard = z.damage;
                hazardX = (z.box.left + z.box.right) / 2;
            }
        }
        for (Body& b : all) {
            if (b.cloudsLeft > 0 && std::abs(her.x - b.cloudsX) < kCloudsHalf) clouds = 1;
            b.clouded += clouds;
            if (b.struckAt >= 0 || shielded) continue;
            const double d = Strikes(b, box);
            if (std::max(d, hazard) > 0) {
                b.struck = std::max(d, hazard);
                b.struckAt = k;
                b.strikerX = d >= hazard ? b.x : hazardX;
            }
        }
    }
    Outcome worst;
    bool any = false;
    for (const Body& b : all) {
        const Outcome o{b.struck,  b.struckAt < 0 ? 1 << 20 : b.struckAt,
                        b.clouded, b.strikerX,
                        cornered,  close};
        if (!any || Cost(o) > Cost(worst) ||
            (Cost(o) == Cost(worst) && o.struckAt < worst.struckAt))
            worst = o;
        any = true;
    }
    return worst;
}

// The first frame of plan `p` at which she could begin another roll, after `after`: once
// her roll running (or the plan's last before) has let her, and her blow.
inline int EarliestRoll(const Her& h, const Plan& p, int after) {
    const int rolling = h.roll > 0 ? std::max(1, h.roll - kRollEndsAt + 1) : 0;
    int at = std::max({rolling, h.attack - (kSwingLocks - 1), after});
    if (p.swing && h.attack == 0) at = std::max(at, kSwingFor - (kSwingLocks - 1));
    for (int r = 0; r < p.rolls; ++r)
        at = std::max(at, p.rollAt[r] + kRollAgain);
    return at;
}

// The better of two outcomes: the lesser cost; then the later hit.
inline bool Better(const Outcome& a, const Outcome& b) {
    if (Cost(a) != Cost(b)) return Cost(a) < Cost(b);
    return a.struckAt > b.struckAt;
}

// The best way on from plan `p` she finds: where it is struck, a roll begun in time for it
// (the latest first, through the striker first), and again for what strikes after, up to
// `depth` rolls more; `budget` counts the forecasts she may still run.
inline Outcome Mend(const Her& her, Plan& p, const Body& now, const World& w, int depth,
                    int& budget) {
    Outcome best = Foresee(her, p, now, w);
    --budget;
    if (best.damage == 0 || depth == 0 || budget <= 0 || p.rolls >= 3) return best;
    const int hit = best.struckAt;
    const int earliest = EarliestRoll(her, p, p.rolls > 0 ? p.rollAt[p.rolls - 1] : 0);
    Plan bestPlan = p;
    const int through = best.strikerX > her.x ? 1 : -1;
    for (int k = hit; k >= std::max(earliest, hit - (kRollFor - kRollShieldsAbove - 1)); k -= 3) {
        for (int way : {through, -through}) {
            if (budget <= 0) break;
            Plan q = p;
            q.rollAt[static_cast<size_t>(q.rolls)] = k;
            q.rollWay[static_cast<size_t>(q.rolls)] = way;
            ++q.rolls;
            const Outcome o = Mend(her, q, now, w, depth - 1, budget);
            if (Better(o, best)) {
                best = o;
                bestPlan = q;
                if (Cost(o) == 0) {
                    p = bestPlan;
                    return best;
                }
            }
        }
    }
    p = bestPlan;
    return best;
}

// ---- Her choice ----------------------------------------------------------------------------
// What she does this frame: walk (-1, 0, 1), roll now (the way of `toward`), press a blow.
struct Choice {
    int toward = 0;
    bool roll = false, swing = false;
    Plan plan;
    Outcome outcome;
};

// The key her walk to `to` holds this frame (0: none, she brakes or stands), as Step has it.
inline int WalkKey(const Her& h, double to) {
    const double off = to - h.x;
    if (std::abs(off) <= h.v * h.v / (2 * kBrakes) + 1) return 0;
    return off > 0 ? 1 : -1;
}

// Forecasts she may run in a frame, and what a roll begun now weighs against a place lower
// on her list of spots (it leaves her none for what comes next).
// (A frame cornered weighs as much as one frame close enough to strike it, and as a place
// on her list.)
constexpr int kBudget = 160;
constexpr double kRollNowWeighs = 2.5, kSoftWeighs = 1 / kCornerWeight, kPlaceWeighs = 1,
                 kCloseWeighs = 1;

// The way she took last frame, one frame on: its rolls a frame nearer (the one begun then
// gone), its spot and the place that spot had on her list.
inline Plan OneFrameOn(const Plan& p) {
    Plan q = p;
    q.swing = false;
    q.rolls = 0;
    for (int r = 0; r < p.rolls; ++r)
        if (p.rollAt[static_cast<size_t>(r)] > 0) {
            q.rollAt[static_cast<size_t>(q.rolls)] = p.rollAt[static_cast<size_t>(r)] - 1;
            q.rollWay[static_cast<size_t>(q.rolls)] = p.rollWay[static_cast<size_t>(r)];
            ++q.rolls;
        }
    return q;
}

// Her way this frame: the way she took last frame (`last`, one frame on, its spot `lastRank`
// on her list), and for each spot of `spots` (the ones she would rather be at first) the
// best way there she finds (Mend); the way of least cost, the spot higher on the list, no
// roll spent now. Then a blow, when `strike` allows one and a blow pressed now (she stands
// meanwhile) finds a way on that costs no more. The spot's place on her list goes into
// `rank`.
inline Choice Pick(const Her& her, const Body& now, const World& w,
                   const std::vector<double>& spots, bool strike, const Plan* last = nullptr,
                   double lastRank = 0, double* rank = nullptr) {
    int budget = kBudget;
    Choice best;
    double bestScore = 1e18, bestRank = 0;
    const auto consider = [&](Plan p, double place, int depth) {
        const Outcome o = Mend(her, p, now, w, depth, budget);
        const double score = o.damage * 1000 + (Cost(o) - o.damage) * kSoftWeighs +
                             place * kPlaceWeighs - o.close * kCloseWeighs +
                             (p.FirstRoll() == 0 ? kRollNowWeighs : 0);
        if (score < bestScore) {
            bestScore = score;
            bestRank = place;
            best.plan = p;
            best.outcome = o;
        }
    };
    if (last) consider(OneFrameOn(*last), lastRank, 1);
    for (size_t i = 0; i < spots.size() && budget > 0; ++i) {
        Plan p;
        p.to = spots[i];
        consider(p, static_cast<double>(i), 2);
    }
    if (strike && budget > 0) {
        Plan p;
        p.to = her.x;
        p.swing = true;
        int swingBudget = std::max(budget, kBudget / 4);
        const Outcome o = Mend(her, p, now, w, 2, swingBudget);
        if (Cost(o) <= Cost(best.outcome) && o.damage == 0) {
            best.plan = p;
            best.outcome = o;
            best.swing = true;
        }
    }
    if (best.plan.FirstRoll() == 0) {
        best.roll = true;
        best.toward = best.plan.rollWay[0];
    } else if (!best.swing) {
        best.toward = WalkKey(her, best.plan.to);
    }
    if (rank) *rank = bestRank;
    return best;
}

// ---- Reading it -------------------------------------------------------------------------------
// Its poses as she tells them apart.
enum class Pose {
    kIdle,
    kSlam,
    kDash,
    kAttack,
    kAttackAir,
    kPreJump,
    kJump,
    kPlunge,
    kHurt,
    kBackflip,
    kBuff,
    kOther
};

// One frame of what she sees of it.
struct Sight {
    Pose pose = Pose::kOther;
    double x = 0, y = 0;
    int facing = 1;
    bool grounded = true;
    // A charge ring newly come at its feet.
    bool ring = false;
    // Its health under two thirds of it (its health bar shows it).
    bool belowTwoThirds = false;
};

// What she sees of it this frame (`foe`): its pose, place, facing (its drawn figure's
// mirror), whether it stands on the floor, a charge ring newly gathering at its feet (of
// `rings`, those not in `seen`, which notes them), its health bar under two thirds.
inline Sight SightOf(CInstance* foe, const std::vector<CInstance*>& rings,
                     std::set<int32_t>& seen) {
    static const vtl::Var sprite_index{"sprite_index"}, image_xscale{"image_xscale"},
        grounded{"grounded"}, hp{"hp"}, maxhp{"maxhp"}, x{"x"}, y{"y"}, id{"id"},
        bbox_top{"bbox_top"}, bbox_bottom{"bbox_bottom"};
    static const std::pair<int32_t, Pose> kPoses[] = {{sRodoriIdle, Pose::kIdle},
                                                      {sRodoriSlam, Pose::kSlam},
                                                      {sRodoriDash, Pose::kDash},
                                                      {sRodoriAttack, Pose::kAttack},
                                                      {sRodoriAttackAir, Pose::kAttackAir},
                                                      {sRodoriPreJump, Pose::kPreJump},
                                                      {sRodoriJump, Pose::kJump},
                                                      {sRodoriPlunge, Pose::kPlunge},
                                                      {sRodoriHurt1, Pose::kHurt},
                                                      {sRodoriBackflip, Pose::kBackflip},
                                                      {sRodoriBuff, Pose::kBuff}};
    Sight s;
    const int32_t pose = sprite_index(foe).Int();
    for (const auto& [sprite, shown] : kPoses)
        if (sprite == pose) s.pose = shown;
    s.x = x(foe).Real();
    s.y = y(foe).Real();
    s.facing = image_xscale(foe).Real() > 0 ? 1 : -1;
    s.grounded = grounded(foe) != 0;
    const double mid = (bbox_top(foe).Real() + bbox_bottom(foe).Real()) / 2;
    for (CInstance* ring : rings) {
        const int32_t key = id(ring).Int();
        if (seen.count(key) || std::abs(y(ring).Real() - mid) > 12 ||
            std::abs(x(ring).Real() - s.x) > 24)
            continue;
        seen.insert(key);
        s.ring = true;
    }
    s.belowTwoThirds = hp(foe).Real() < maxhp(foe).Real() / 1.5;
    return s;
}

// What it is doing, read from its poses as they come: each pose's frames since it showed,
// the pose before it, the rings of the idle running, the dashes since its last slam.
class Reader {
  public:
    Body Read(const Sight& s, int frame) {
        if (first < 0) first = frame;
        if (s.pose != pose) {
            before = pose;
            pose = s.pose;
            from = frame;
            rings = 0;
            if (pose == Pose::kSlam) {
                fromSlam = true;
                dashes = 0;
            }
            if (pose == Pose::kDash) ++dashes;
            if (pose == Pose::kHurt) fromSlam = false;
            if (pose == Pose::kPreJump) crouched = frame;
            if (before == Pose::kBuff) buffed = true;
        }
        if (s.ring && pose == Pose::kIdle && rings++ == 0) ringFrom = frame;
        const int since = frame - from;
        Body b;
        b.x = s.x;
        b.y = s.y;
        b.facing = s.facing;
        b.grounded = s.grounded;
        b.buffed = buffed;
        b.buffsNext = s.belowTwoThirds && !buffed;
        // The poses each of which is one move, counted from the pose's first frame.
        static constexpr std::pair<Pose, Move> kOneMove[] = {
            {Pose::kSlam, Move::kSlams},       {Pose::kAttack, Move::kSlashes},
            {Pose::kPreJump, Move::kCrouches}, {Pose::kPlunge, Move::kLands},
            {Pose::kHurt, Move::kReels},       {Pose::kBackflip, Move::kFlips},
            {Pose::kBuff, Move::kBuffs}};
        for (const auto& [shown, move] : kOneMove)
            if (pose == shown) Begin(b, move, since);
        switch (pose) {
        case Pose::kDash:
            b.dashesLeft = fromSlam && dashes == 1 ? 1 : 0;
            if (since < kDashFor)
                Begin(b, Move::kDashes, since);
            else
                Begin(b, Move::kHalts, since - kDashFor);
            break;
        case Pose::kAttackAir:
            Begin(b, Move::kAirSlash, since);
            Flight(b, since, kAirHop, -kAirRise, kAirFallsAt);
            break;
        case Pose::kJump: {
            const int c =
                crouched >= 0 && frame - crouched >= kLeapAt ? frame - crouched : kLeapAt + since;
            Begin(b, Move::kCrouches, c);
            Flight(b, c - kLeapAt, kLeapHop, -kLeapRise, kPlungeAt - kLeapAt);
            break;
        }
        case Pose::kIdle:
            ReadIdle(b, since, frame);
            break;
        case Pose::kOther:
            Begin(b, Move::kStands, frame - first);
            break;
        default:
            break;
        }
        return b;
    }
    bool Buffed() const { return buffed; }

  private:
    // Its motion in a hop begun `since` frames ago at `hop` forward and `rise` up, plunging
    // at `plungeAt` (the speeds it will move at next frame).
    static void Flight(Body& b, int since, double hop, double rise, int plungeAt) {
        if (b.grounded && since > 0) return;
        b.vx = b.Front() * hop;
        b.vy = since < plungeAt ? rise + kGravity * (since + 1)
                                : std::max(kFallLimit, kPlunge - kGravity * (since - plungeAt + 1));
    }
    // Idle: by the pose before it, and the rings since.
    void ReadIdle(Body& b, int since, int frame) {
        if (rings > 0) {
            b.dashesLeft = before == Pose::kSlam ? 1 : 0;
            Begin(b, Move::kWindsUp, frame - ringFrom + kRingAt);
            return;
        }
        switch (before) {
        case Pose::kSlam:
            b.dashesLeft = 1;
            Begin(b, Move::kWindsUp, since);
            break;
        case Pose::kDash:
            if (fromSlam && dashes == 1) {
                Begin(b, Move::kWindsUp, since - 1);
            } else {
                b.forced = true;
                Begin(b, Move::kHalts, since - 1);
            }
            break;
        case Pose::kAttack:
        case Pose::kAttackAir:
        case Pose::kPlunge:
            Begin(b, Move::kRecovers, since);
            break;
        case Pose::kHurt:
            if (since < kRiseFor)
                Begin(b, Move::kRises, since);
            else
                Choosing(b, since - kRiseFor);
            break;
        case Pose::kOther:
            Begin(b, Move::kStands, frame - first);
            break;
        default:
            Choosing(b, since);
            break;
        }
    }
    // In its choice `since` frames: every way still open, or, past them all without a pose
    // shown, the approach that found her out of its reach (a dash with none after it).
    static void Choosing(Body& b, int since) {
        if (since <= kFlipAfter + 2) {
            Begin(b, Move::kChooses, since);
        } else {
            b.dashesLeft = 0;
            Begin(b, Move::kWindsUp, since - (kFlipAfter + 3));
        }
    }

    Pose pose = Pose::kOther, before = Pose::kOther;
    int from = 0, first = -1, crouched = -1, ringFrom = 0, rings = 0, dashes = 0;
    bool fromSlam = false, buffed = false;
};

} // namespace walker::rodori
