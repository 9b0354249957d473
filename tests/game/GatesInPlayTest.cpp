// The gates where the rooms place them, in play: each stands on the ground across its passage
// with a wall over it, so the heroine who walks (and jumps) at it from the side the way there
// leads in does not get past while it is closed; once what opens it is done as a player does
// it (its switch or lever struck, its plate stepped on, the bomber's bombs or the barrel's
// blast let loose, in its room or the next) she walks on through. Where what opens it is a
// whole fight or an item from far away, its flag stands in for it (the row says which).
#include "WalkerGame.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var map_tiles_discovered("map_tiles_discovered"), map_tiles_total("map_tiles_total"),
    area_name("area_name"), area1_name("area1_name"), area9_name("area9_name");

class GatesInPlay : public walker::UnhurtOnTheRoad {
  protected:
    void SetUp() override {
        WalkerGame::SetUp();
        Start();
    }

    // Puts her back standing on the ground at x `at_x` of zone row `row` (the first ground
    // below `below` when given).
    void Place(double at_x, int32_t row, double below = -1) {
        Stand(at_x, std::max(below, row * walker::kZoneHeight + 8.0));
    }

    // Stands her on the middle of the room's `object` (a plate), on the ground of its row,
    // until flag `flag` is set; whether it was.
    bool StandOn(int32_t object, int32_t flag) {
        CInstance* o = h.Instances(object).at(0);
        const double middle =
            std::floor((walker::bbox_left(o).Real() + walker::bbox_right(o).Real() + 1) / 2);
        Place(middle, static_cast<int32_t>(walker::bbox_bottom(o).Real()) / walker::kZoneHeight);
        for (int frame = 0; frame < 60 && event[flag] != 1; ++frame)
            StepHolding(0, false);
        return event[flag] == 1;
    }

    // How she gets past what stops her: not at all, by jumping a step a tile high, or by
    // jumping whatever it is, with the jump in the air at the top of the first (a player's
    // highest reach).
    enum class Jumps { kNone, kSteps, kAll };
    // Walks at x `target` for `frames` frames, jumping as `jumps` says; the farthest x she
    // came to on the way (toward the target).
    double WalkAt(double target, int frames, Jumps jumps) {
        CInstance* p = Player();
        const double from = x(p).Real();
        const int32_t toward = target < from ? -1 : 1;
        double farthest = from, lastX = -1;
        int stuck = 0, jumping = 0;
        const int32_t room = h.RoomIndex();
        walked = 0;
        endedByUntil = false;
        for (int frame = 0; frame < frames && h.RoomIndex() == room; ++frame) {
            if (until && until()) {
                endedByUntil = true;
                break;
            }
            walked = frame;
            if (TalkFrame(frame)) continue;
            p = Player();
            if (!p) break;
            const double px = x(p).Real();
            // QF_GATE_TRACE=1 prints every frame of the walk, to see where she sticks.
            if (std::getenv("QF_GATE_TRACE"))
                std::printf("frame %d: (%.1f, %.1f) grounded %g\n", frame, px, y(p).Real(),
                            walker::grounded(p).Real());
            farthest = toward < 0 ? std::min(farthest, px) : std::max(farthest, px);
            stuck = walker::grounded(p) != 0 && std::abs(px - lastX) < 0.01 ? stuck + 1 : 0;
            lastX = px;
            const bool step = !place_meeting(p, p, px + 2 * toward, y(p) - 17, oSolid);
            if (stuck > 2 && jumping == 0 &&
                (jumps == Jumps::kAll || (jumps == Jumps::kSteps && step)))
                jumping = jumps == Jumps::kAll ? walker::kDoubleJump : walker::kTopOfTheRise;
            // The jump held to the top of its rise, let go for a frame and pressed again there.
            StepHolding(toward,
                        jumping > 1 && !(jumps == Jumps::kAll &&
                                         jumping == walker::kDoubleJump - walker::kTopOfTheRise));
            if (jumping > 0) --jumping;
        }
        Hold({});
        // Out of the room by its edge: past everything in it.
        if (h.RoomIndex() != room) return toward < 0 ? -1e6 : 1e6;
        return farthest;
    }
    // Ends a walk at a gate once it holds, when set.
    std::function<bool()> until;
    // The frames the last walk lasted.
    int walked = 0;
    // Whether the last walk ended because `until` came to hold (a gate that something of the
    // room's own opens while she walks at it, at a time of its own).
    bool endedByUntil = false;
    // Climbs up the ladder she stands at for `frames` frames; where she stalls, and `round`
    // says so, jumps off it to one side and then the other to get round what stops her, and
    // takes the ladder again. The highest her feet came to (out of the room by its top: above
    // everything in it).
    double ClimbAt(int frames, bool round) {
        CInstance* p = Player();
        double highest = y(p).Real(), lastY = -1;
        int stalled = 0, jumping = 0, side = -1;
        const int32_t room = h.RoomIndex();
        for (int frame = 0; frame < frames && h.RoomIndex() == room; ++frame) {
            if (TalkFrame(frame)) continue;
            p = Player();
            if (!p) break;
            const double py = y(p).Real();
            highest = std::min(highest, py);
            if (std::getenv("QF_GATE_TRACE"))
                std::printf("climb %d: (%.1f, %.1f) on the ladder %g\n", frame, x(p).Real(), py,
                            walker::useladder(p).Real());
            stalled = std::abs(py - lastY) < 0.01 ? stalled + 1 : 0;
            lastY = py;
            if (round && stalled > 30 && jumping == 0) {
                jumping = 40;
                side = -side;
            }
            if (jumping > 0) {
                StepHolding(side, jumping > 20);
                --jumping;
                continue;
            }
            Hold({&walker::key_up});
            h.Step();
        }
        Hold({});
        return h.RoomIndex() != room ? -1e6 : highest;
    }
};

// Each gate: the room, where she comes in (x and zone row) and toward which side she walks at
// it (-1 left, 1 right, 0 up the ladder she comes in at), what opens it, and whether she
// jumps at it too while it is closed: every gate has a wall over it, and she jumps at it with
// her highest reach; only the paint door, which never opens, has none. The paint block door
// opens by its three switches struck, below it in the room. A door across a ladder
// stops her climbing, jumping off the ladder to get round it included; she is past it once
// her feet are above its bottom. A shortcut is opened from behind, in play: a door by the
// plate beside it, the garden wall by its lever struck, the buried town's wall by the green
// bomber's bombs, the cinder blocks by the barrel beside them, struck. The metal paint door and
// the castle gate open by their levers in the next room, and the buried town's wall seen from
// the town by the bomber in the room on its other side: she strikes or waits there and comes
// back by the exit between the two. The paint door never opens
// (`opens` false): it has no wall over it, and she jumps over it. The winter junction's column
// stands while the room counts as the forest (`arrive` makes it so before she comes in) and
// goes when she walks into the strip beside the barrier that turns the room to winter. The
// buried town's wall beside the green bomber is walked at while he throws at her, until a bomb
// breaks it (`closedUntil`); the walk at any other closed gate lasts two seconds at least.
struct Gate {
    int32_t gate, room;
    double at_x;
    int32_t row, toward;
    std::function<void()> open;
    bool walled = true;
    bool opens = true;
    // Where the way she is kept from begins, when the gate's own box does not say (0: it
    // does): the far lip of the pit a bridge spans, the ledge a rising platform reaches; and
    // whether she jumps whatever stops her on the opened way too (up onto the bridge or the
    // platform, and from it on).
    double far = 0;
    bool climbs = false;
    std::function<void()> arrive = {};
    // When it holds, the walk at the closed gate is over (it has been opened meanwhile).
    std::function<bool()> closedUntil = {};
};
constexpr int32_t kUpTheLadder = 0;

TEST_F(GatesInPlay, AClosedGateStopsTheHeroineAndAnOpenedOneLetsHerThrough) {
    const auto flags = [](std::vector<int32_t> set) {
        return [set] {
            for (int32_t f : set)
                event[f] = 1;
        };
    };
    const auto pressed = [&](int32_t plate, int32_t flag) {
        return [=, this] { EXPECT_TRUE(StandOn(plate, flag)) << "the plate"; };
    };
    // Its switch or lever in the room, walked up to from the left and struck.
    const auto struck = [&](int32_t opener, int32_t flag) {
        return [=, this] {
            CInstance* o = h.Instances(opener).at(0);
            Place(walker::bbox_left(o).Real() - 24,
                  static_cast<int32_t>(walker::bbox_bottom(o).Real()) / walker::kZoneHeight);
            EXPECT_TRUE(WalkUpAndStrike(o, flag)) << "the opener";
        };
    };
    // Each of the room's openers, walked up to and struck in turn.
    const auto allStruck = [&](std::vector<std::pair<int32_t, int32_t>> openers) {
        return [=] {
            for (const auto& [opener, flag] : openers)
                struck(opener, flag)();
        };
    };
    // The room's `object` (a barrel) struck from where she stands until flag `flag` is set.
    const auto struckFromHere = [&](int32_t object, int32_t flag) {
        return [=, this] {
            EXPECT_TRUE(WalkUpAndStrike(h.Instances(object).at(0), flag)) << "struck";
        };
    };
    // Into the strip beside the winter junction's barrier, which turns the room to winter.
    const auto intoTheStrip = [&] {
        ASSERT_NE(area1_name(global).Get().Text(), area9_name(global).Get().Text());
        CInstance* barrier = h.Instances(oHellBarrier).at(0);
        Place(x(barrier).Real() - 16, 0);
        for (int frame = 0;
             frame < 10 && area_name(global).Get().Text() != area9_name(global).Get().Text();
             ++frame)
            StepHolding(0, false);
        EXPECT_EQ(area_name(global).Get().Text(), area9_name(global).Get().Text());
    };
    // The buried town's wall in the room of the green bomber: she waits at it, walking into
    // it, while the bomber walks up to her and throws at her until a bomb meets the wall.
    const auto bombed = [&] {
        for (int frame = 0; frame < 3600 && event[84] != 1; ++frame)
            StepHolding(1, false);
        EXPECT_EQ(event[84], 1) << "the bomber's bombs broke the wall";
    };
    // Out of the room she is in by its edge on side `toward` (-1 left, 1 right): the game's
    // own exit takes her into room `into`.
    const auto outTo = [&](int32_t toward, int32_t into) {
        WalkAt(toward * 1e6, 1500, Jumps::kSteps);
        for (int frame = 0; frame < 120 && h.RoomIndex() != into; ++frame)
            StepHolding(0, false);
        EXPECT_EQ(h.RoomIndex(), into) << "she did not come through the exit";
    };
    // What opens the gate done in the room next to it (`done`, begun at x `at_x` of zone row
    // `row` there), and back into the gate's room by the exit between them on side `back`.
    const auto nextDoor = [&](int32_t room, double at_x, int32_t row, std::function<void()> done,
                              int32_t back, int32_t into) {
        return [=, this] {
            BeginAt(room, at_x, row * walker::kZoneHeight + 8);
            done();
            outTo(back, into);
        };
    };
    // clang-format off
    const std::vector<Gate> gates = {
        {ArabellaWall1, rmForest11, 400, 0, 1, struck(Switch1, 11)},
        {oPinaBlockDoor, rmPaint15, 200, 0, -1,
         allStruck({{Switch7, 165}, {Switch8, 166}, {Switch9, 167}})},
        // The four crest fragments lie in rooms all over the world.
        {oFogGate2, rmCity03B, 128, 0, -1, [] { event[95] = 4; }},
        // The church key is the florist's, handed over when she is talked to in her own
        // part of the city, far from the church.
        {oChurchLockedDoor, rmChurch06, 448, 0, 1, flags({38})},
        // The choir girl here takes the soft velvet, which is found in another part of the
        // church, several rooms away.
        {oChoirLockedDoor, rmChurch04B, 160, 0, 1, flags({152})},
        // The garden key lies in a room at the far end of the cells.
        {oFloristLockedDoor, rmCity17, 160, 1, 1, flags({112})},
        {oGardenLockedDoor, rmCells21, 160, 1, 1, flags({112})},
        // The cinder key lies in the blocks' room at the end of the exile, not next door.
        {oCinderLockedDoor, rmExile13, 200, 0, -1, flags({155})},
        // The house opens once the knight has fallen: a whole fight, in another part of the
        // city.
        {oZovizHouseLockedDoor, rmCity07, 160, 0, -1, flags({77})},
        // Lever3 stands in the room beyond the door's, which she comes back from by its left
        // exit.
        {oPinaMetalDoor, rmPaint28, 536, 0, kUpTheLadder,
         nextDoor(rmPaint29, 160, 0, struck(Lever3, 137), -1, rmPaint28)},
        {oCastleShortcutdoor, rmCastle12, 200, 1, kUpTheLadder, struckFromHere(oLever5, 139)},
        // The whole world map explored.
        {oDevLockedDoor, rmChurch15, 160, 0, 1,
         [] {
             if (map_tiles_total(global) <= 0) map_tiles_total(global) = 100;
             map_tiles_discovered(global) = map_tiles_total(global);
         }},
        {oPinaShortcutDoor1, rmPaint08, 200, 0, 1, pressed(oPlatePinaShorcut1, 163)},
        {oPinaShortcutDoor2, rmPaint11, 480, 0, 1, pressed(oPlatePinaShorcut2, 164)},
        {ZovizCityShortcutDoor, rmCity03, 160, 1, 1, pressed(PressurePlate2, 18)},
        {oGardenWall, rmGarden08, 296, 0, -1, struck(Lever2, 136)},
        // The same wall seen from the other side: the green bomber's bombs break it in the
        // room to the left, and she comes back through it and the exit beyond.
        {oBuriedTownShortcut, rmCells06, 120, 0, -1,
         nextDoor(rmCells17, 200, 1, bombed, 1, rmCells06)},
        // Walked at while the bomber throws at her: the walk ends when a bomb breaks the wall.
        {oBuriedTownShortcut, rmCells17, 200, 1, 1, bombed, true, true, 0, false, {},
         [] { return event[84] == 1; }},
        {oCinderShortcut, rmExile19B, 560, 0, -1, struckFromHere(oExplosiveBarrel, 154)},
        {oCieleDoor2, rmWinterForest01, 160, 0, -1, intoTheStrip, true, true, 0, false,
         [&] {
             area_name(global) = area1_name(global);
             // Out of the strip from the first step in the room on.
             if (CInstance* p = Player()) x(p) = 160;
         }},
        {oPinaDoor, rmPaint04, 200, 0, 1, [] {}, false, false},
        {ArabellaBridge1, rmForest05B, 100, 0, 1, struck(Switch2, 17), true, true, 384, true},
        // Lever4 stands in the room beyond the gate, which she comes back from by its left
        // exit.
        {oCastleGate, rmCourtyard, 1300, 0, 1,
         nextDoor(rmCastle07, 160, 0, struck(Lever4, 138), -1, rmCourtyard), true, true, 1552},
        // The knight's defeat: a whole fight, which has tests of its own. Shut, she walks at
        // the wall with the room's fight trigger left as the room makes it.
        {KnightWall, rmCity14, 100, 0, 1, flags({77}), true, true, 272, true},
    };
    // clang-format on
    for (const Gate& g : gates) {
        SCOPED_TRACE(game.objects[static_cast<size_t>(g.gate)].name + " in " +
                     game.rooms[static_cast<size_t>(g.room)].name);
        // Down from the top of the row to the first ground.
        BeginAt(g.room, g.at_x, g.row * walker::kZoneHeight + 8, g.arrive);
        const std::vector<CInstance*> placed = h.Instances(g.gate);
        ASSERT_FALSE(placed.empty());
        if (g.toward == kUpTheLadder) {
            const double bottom = walker::bbox_bottom(placed[0]).Real();
            Place(g.at_x, g.row, bottom + 1);
            const double closed = ClimbAt(900, true);
            EXPECT_GT(closed, bottom) << "closed, her feet came up to y " << closed;
            g.open();
            Place(g.at_x, g.row, bottom + 1);
            const double opened = ClimbAt(1500, false);
            EXPECT_LT(opened, bottom) << "opened, her feet came up to y " << opened;
            continue;
        }
        // The far side of the gate: she is past it once her middle is beyond it.
        const double beyond = g.far != 0     ? g.far + g.toward
                              : g.toward > 0 ? walker::bbox_right(placed[0]).Real() + 1
                                             : walker::bbox_left(placed[0]).Real() - 1;
        const double target = g.toward > 0 ? 1e6 : -1e6;
        until = g.closedUntil;
        const double closed = WalkAt(target, 600, g.walled ? Jumps::kAll : Jumps::kNone);
        until = {};
        // (A gate the room opens by itself while she walks at it, the bomber's wall, holds her
        // for as long as it stands.)
        if (!endedByUntil) {
            EXPECT_GE(walked, 120) << "the closed gate was walked at only " << walked << " frames";
        }
        EXPECT_TRUE(g.toward > 0 ? closed < beyond : closed > beyond)
            << "closed, she came to x " << closed << ", the gate's far side at " << beyond;
        // Fallen into the pit a shut bridge spans, or come to the foot of the ledge, she walks
        // back out the way she came.
        if (g.far != 0) {
            EXPECT_TRUE(WalkUntil(g.at_x,
                                  [&] {
                                      CInstance* p = Player();
                                      return p && walker::grounded(p) != 0 &&
                                             std::abs(x(p).Real() - g.at_x) < 4;
                                  }))
                << "she never came back to x " << g.at_x;
        }
        g.open();
        Place(g.at_x, g.row);
        const double opened =
            WalkAt(target, 1500, g.opens && !g.climbs ? Jumps::kSteps : Jumps::kAll);
        EXPECT_TRUE(g.toward > 0 ? opened > beyond : opened < beyond)
            << "opened, she came to x " << opened << ", the gate's far side at " << beyond;
    }
}

// The forest wall its switch opened is made again, shut, whenever she comes back into its room,
// and opens again by itself: its flag holds, so its counter climbs from its start as on the
// first opening, and it sinks from the 111th step of the room on, down to its open place by the
// 421st. Back from the room beyond (rmForest11B) she waits at it and then walks on through.
TEST_F(GatesInPlay, TheForestWallOpensAgainEachTimeSheComesBackIntoItsRoom) {
    constexpr double kShut = 176, kOpen = 176 + 32;
    BeginAt(rmForest11, 400, 8);
    CInstance* opener = h.Instances(Switch1).at(0);
    Place(walker::bbox_left(opener).Real() - 24, 0);
    ASSERT_TRUE(WalkUpAndStrike(opener, 11)) << "the switch";
    // Through the opened wall, out by the right exit and back in from the room beyond it.
    for (int32_t into : {rmForest11B, rmForest11}) {
        const int32_t toward = into == rmForest11B ? 1 : -1;
        WalkAt(toward * 1e6, 1500, Jumps::kSteps);
        for (int frame = 0; frame < 120 && h.RoomIndex() != into; ++frame)
            StepHolding(0, false);
        ASSERT_EQ(h.RoomIndex(), into) << "she did not come through the exit";
    }
    ASSERT_EQ(event[11], 1);
    CInstance* wall = h.Instances(ArabellaWall1).at(0);
    EXPECT_EQ(y(wall).Real(), kShut) << "made again where the room places it";
    const double beyond = walker::bbox_left(wall).Real() - 1;
    // Held at it until it has sunk (the last of its 32 pixels in the 421st step), then through.
    int frames = 0;
    until = [&] {
        ++frames;
        CInstance* p = Player();
        return h.RoomIndex() != rmForest11 || (p && x(p).Real() < beyond);
    };
    WalkAt(-1e6, 900, Jumps::kSteps);
    until = {};
    EXPECT_TRUE(endedByUntil) << "she never got past the wall";
    EXPECT_GE(frames, 400) << "the wall let her by before it had sunk";
    EXPECT_EQ(y(wall).Real(), kOpen);
}

} // namespace
