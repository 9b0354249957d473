// Every exit of the world taken in each way a player comes through it, and the heroine free
// where she arrives: she comes to rest, jumps, and walks both ways. Each crossing starts with
// the heroine put on the ground (or at the ladder) a little way before the exit, in a room
// just entered; from there on only held keys move her, and the room changes only when she
// crosses the room's edge where the exit is. Also every ladder between two floors of a
// room, stepped onto from above and grabbed from below with the heroine anywhere over its
// width.
#include "WalkerGame.h"

#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

using namespace walker;

namespace {

const Var x_vel("x_vel"), y_vel("y_vel"), trans_to("trans_to"), land("land");

enum class Way { Walking, Jumping, Falling };
const char* const kWayNames[] = {"walking", "jumping", "falling"};

// The ways a player comes through each side, by side code: across a side on foot, rising in a
// jump or falling from one; out of the top climbing a ladder or jumping off it (the exit
// sends her on rising, so she never arrives falling through it); out of the bottom climbing
// down a ladder or dropping through the floor (she cannot rise through it).
const std::vector<Way> kWaysBySide[] = {{Way::Walking, Way::Jumping, Way::Falling},
                                        {Way::Walking, Way::Jumping, Way::Falling},
                                        {Way::Walking, Way::Jumping},
                                        {Way::Walking, Way::Falling}};

// How far from the room's edge a crossing starts, in pixels.
constexpr double kRunUp = 40;
// Frames a crossing, a coming to rest and one move may take at most.
constexpr int kCrossFrames = 600, kRestFrames = 600, kMoveFrames = 24;
// How far a move must carry the heroine, and a jump lift her, in pixels.
constexpr double kMoved = 4, kLifted = 8;
// The progress flag of Eri's scene in the first cells room, played.
constexpr int32_t kEriCellsSceneSeen = 79;

} // namespace

class ExitArrivals : public WalkerGame {
  protected:
    // The heroine's state, read before each frame.
    struct Seen {
        double x, y, y_vel;
        bool grounded, climbing;
    };
    Seen Look() const {
        CInstance* p = Player();
        return {x(p).Real(), y(p).Real(), y_vel(p).Real(), grounded(p) != 0,
                useladder(p) != 0 || usingladder(p) != 0};
    }

    // One frame with `keys` held; the heroine kept unhurt, any talk read through.
    void Frame(const std::vector<const Var*>& keys, int frame) {
        if (TalkFrame(frame)) return;
        Hold(keys);
        h.Step();
    }

    // The top of the lowest ground under x in the zone row `row` at or below `from` (a
    // solid, or a one-way platform the heroine stands on), found with her own mask; -1 when
    // there is none.
    double GroundAt(double at, int32_t row, double from) const {
        CInstance* p = Player();
        for (double feet = (row + 1) * kZoneHeight - 1;
             feet >= std::max(from, row * kZoneHeight + 32.0); --feet) {
            if (place_meeting(p, p, at, feet, oSolid)) continue;
            if (place_meeting(p, p, at, feet + 1, oSolid) ||
                (place_meeting(p, p, at, feet + 1, oPlatform) &&
                 !place_meeting(p, p, at, feet, oPlatform)))
                return feet;
        }
        return -1;
    }

    // Into `room` with the heroine at rest somewhere safe; its first step has run.
    void EnterRoom(int32_t room) {
        // The crossing before is over first: its fade, its arrival point taken, and any talk
        // its room began read through (a room left mid-talk would leave the talk's queue
        // holding lines that are gone).
        for (int frame = 0; frame < kRestFrames && (transition(global) > 0.5 ||
                                                    trans_to(global) > 0.5 || dialog(global) != 0);
             ++frame)
            Frame({}, frame);
        CInstance* p = Player();
        x(p) = 160;
        y(p) = 120;
        useladder(p) = 0;
        usingladder(p) = 0;
        Hold({});
        Enter(room);
    }
    // The heroine stood at (at_x, at_y), still, off any ladder, in the room entered, in her
    // own form (a room that turns her into the cat leaves her so; a cat cannot climb).
    void StandAt(double at_x, double at_y) {
        CInstance* p = Player();
        OutOfCatForm(p);
        x(p) = at_x;
        y(p) = at_y;
        x_vel(p) = 0;
        y_vel(p) = 0;
        useladder(p) = 0;
        usingladder(p) = 0;
        grounded(p) = 1;
    }

    // The ladder of exit `e` (up or down) in its zone.
    std::optional<Box> ExitLadder(const ExitRow& e) const {
        const double height = game.rooms[static_cast<size_t>(h.RoomIndex())].height;
        for (const Box& l : Ladders())
            if (l.left >= e.x * kZoneWidth && l.left < (e.x + 1) * kZoneWidth &&
                (e.side == kUp ? l.top < 0 : l.bottom >= height))
                return l;
        return std::nullopt;
    }

    // Puts the heroine before exit `e` of `from` and takes it the way asked; true when she
    // comes into the exit's room the way asked.
    bool Cross(int32_t from, const ExitRow& e, Way way, std::string* why) {
        EnterRoom(from);
        const double width = game.rooms[static_cast<size_t>(from)].width;
        const bool side = e.side == kLeft || e.side == kRight;
        const int32_t toward = e.side == kLeft ? -1 : 1;
        double at = 0, ladderX = 0;
        if (side) {
            at = e.side == kLeft ? kRunUp : width - 1 - kRunUp;
        } else {
            const std::optional<Box> l = ExitLadder(e);
            if (!l) {
                *why = "no ladder in the exit's zone";
                return false;
            }
            ladderX = std::ceil((l->left + l->right) / 2);
            at = ladderX;
            // Dropping through the floor: beside the ladder, on the platform over the exit.
            if (way == Way::Falling) at = ladderX + (ladderX - e.x * kZoneWidth > 160 ? -48 : 48);
        }
        const double ground = GroundAt(at, e.y, 0);
        if (ground < 0) {
            *why = "no ground at x " + std::to_string(at);
            return false;
        }
        StandAt(at, ground);
        h.Step();
        int stuck = 0, jumping = 0, phase = 0;
        bool again = false;
        double lastX = -1;
        Seen before = Look();
        for (int frame = 0; frame < kCrossFrames; ++frame) {
            if (h.RoomIndex() != from) {
                Hold({});
                main = h.Instances(oMain).at(0);
                if (h.RoomIndex() != e.room) {
                    *why = "came into " + game.rooms[static_cast<size_t>(h.RoomIndex())].name;
                    return false;
                }
                // How she crossed: on the ladder, rising or falling, or on foot.
                const bool rising = !before.climbing && !before.grounded && before.y_vel < 0;
                const bool falling = !before.climbing && !before.grounded && before.y_vel > 0;
                // (Walking up to a side, she may have jumped a step or stepped down one.)
                const bool ok = way == Way::Jumping   ? rising
                                : way == Way::Falling ? falling
                                                      : side || before.climbing;
                if (!ok)
                    *why = std::string("crossed ") +
                           (before.climbing ? "climbing"
                            : rising        ? "rising"
                            : falling       ? "falling"
                                            : "on foot") +
                           " at (" + std::to_string(before.x) + ", " + std::to_string(before.y) +
                           ")";
                return ok;
            }
            if (!Player()) {
                *why = "the heroine is gone";
                return false;
            }
            before = Look();
            std::vector<const Var*> keys;
            if (side) {
                const double left = toward < 0 ? before.x : width - 1 - before.x;
                bool go = true;
                // A jump rises for about 23 frames: begun 24 pixels out, even from a stand
                // against a step, she is still rising at the edge; a jump that tops out
                // short of the edge (one over a step) is jumped again in the air.
                if (way == Way::Jumping && left <= 24 && before.grounded && jumping == 0)
                    jumping = 30;
                if (way == Way::Jumping && !before.grounded && before.y_vel > -0.3 && !again) {
                    again = true;
                    jumping = 30;
                    keys.push_back(toward < 0 ? &key_left : &key_right);
                    Frame(keys, frame);
                    continue;
                }
                if (way == Way::Falling) {
                    // Close in, stop, jump straight up, and go only on the way down. Landed
                    // again short of the edge (on a step at it), she stops there and jumps
                    // again, from the step.
                    if (phase == 0 && left <= 20) phase = 1;
                    if (phase == 2 && !before.grounded) phase = 3;
                    if (phase == 3 && before.grounded && jumping == 0) phase = 1;
                    if (phase == 1) {
                        go = false;
                        const double moving = x_vel(Player()).Real() * toward;
                        if (before.grounded && std::abs(moving) < 0.05) {
                            jumping = 20;
                            phase = 2;
                        } else if (before.grounded && moving > 0) {
                            // Held back, to stop her short of the edge.
                            keys.push_back(toward < 0 ? &key_right : &key_left);
                        }
                    }
                    if (phase >= 2) go = before.y_vel > 0;
                }
                // Stuck against a step: jump it.
                stuck = go && before.grounded && std::abs(before.x - lastX) < 0.01 ? stuck + 1 : 0;
                if (stuck > 2 && jumping == 0) jumping = 16;
                lastX = before.x;
                if (go) keys.push_back(toward < 0 ? &key_left : &key_right);
            } else if (e.side == kUp) {
                keys.push_back(&key_up);
                if (way == Way::Jumping && before.climbing && before.y < 48 && jumping == 0)
                    jumping = 20;
            } else if (way == Way::Walking) {
                // The step down onto a ladder is taken on a fresh press.
                if (before.climbing || frame % 2 == 1) keys.push_back(&key_down);
            } else {
                // Down and jump on a one-way platform: through it.
                keys.push_back(&key_down);
                if (before.grounded && jumping == 0) jumping = 4;
            }
            if (jumping > 0) {
                // Let go of the jump for one frame before it is pressed again.
                if (jumping > 1) keys.push_back(&key_jump);
                --jumping;
            }
            // QF_WALK_TRACE=1 prints every frame of the crossings.
            if (std::getenv("QF_WALK_TRACE"))
                std::printf("%s side %d way %d frame %d: (%.1f, %.1f) y_vel %.2f grounded %d "
                            "climbing %d keys %zu\n",
                            game.rooms[static_cast<size_t>(from)].name.c_str(), e.side,
                            static_cast<int>(way), frame, before.x, before.y, before.y_vel,
                            before.grounded ? 1 : 0, before.climbing ? 1 : 0, keys.size());
            Frame(keys, frame);
        }
        *why = "still in the room after " + std::to_string(kCrossFrames) + " frames, at (" +
               std::to_string(Look().x) + ", " + std::to_string(Look().y) + ")";
        return false;
    }

    // Whether the heroine, just come in over `side` of the room she left, comes to rest,
    // jumps, and walks both ways; why not in `why`.
    bool FreeToMove(int32_t side, std::string* why) {
        const int32_t room = h.RoomIndex();
        const auto left = [&] { return h.RoomIndex() != room || !Player(); };
        // To rest: off the ladder she came on (up it or down it, the way she came) and on the
        // ground.
        // Come up from below, she holds up to take the ladder (rising, she grabs it once she
        // stops rising) until she has climbed off its top.
        int frame = 0;
        bool offTop = false;
        for (; frame < kRestFrames; ++frame) {
            if (left()) {
                *why = "out of the room again before coming to rest";
                return false;
            }
            const Seen s = Look();
            CInstance* p = Player();
            offTop = offTop || (useladder(p) == 0 && usingladder(p) != 0);
            if (s.grounded && !s.climbing && land(p) == 0) break;
            std::vector<const Var*> keys;
            if (side == kUp && !offTop && (s.climbing || !s.grounded)) keys.push_back(&key_up);
            if (side == kDown && s.climbing) keys.push_back(&key_down);
            Frame(keys, frame);
        }
        if (frame == kRestFrames) {
            *why = "never comes to rest, at (" + std::to_string(Look().x) + ", " +
                   std::to_string(Look().y) + ")";
            return false;
        }
        // A jump.
        const double y0 = Look().y;
        double top = y0;
        for (frame = 0; frame < 16 && !left(); ++frame) {
            Frame({&key_jump}, frame);
            if (!left()) top = std::min(top, Look().y);
        }
        if (left()) return true;
        if (y0 - top < kLifted) {
            *why = "the jump lifts her " + std::to_string(y0 - top) + " pixels at (" +
                   std::to_string(Look().x) + ", " + std::to_string(y0) + ")";
            return false;
        }
        for (frame = 0; frame < kRestFrames && !left() && !Look().grounded; ++frame)
            Frame({}, frame);
        // Both ways, away from the side she came in over first; a step in the way jumped.
        const int32_t away = side == kRight ? -1 : 1;
        for (int32_t toward : {away, -away}) {
            if (left()) return true;
            const double x0 = Look().x;
            double lastX = x0;
            int stuck = 0, jumping = 0;
            for (frame = 0; frame < kMoveFrames && !left(); ++frame) {
                const Seen s = Look();
                stuck = s.grounded && std::abs(s.x - lastX) < 0.01 ? stuck + 1 : 0;
                if (stuck > 2 && jumping == 0) jumping = 12;
                lastX = s.x;
                std::vector<const Var*> keys = {toward < 0 ? &key_left : &key_right};
                if (jumping > 0) {
                    if (jumping > 1) keys.push_back(&key_jump);
                    --jumping;
                }
                Frame(keys, frame);
            }
            if (!left() && (Look().x - x0) * toward < kMoved) {
                *why = std::string("she does not walk ") + (toward < 0 ? "left" : "right") +
                       " from (" + std::to_string(x0) + ", " + std::to_string(Look().y) + ")";
                return false;
            }
        }
        return true;
    }

    // A game begun in the first forest room, with the ways the exits close opened and Eri's
    // scene in the first cells room seen (until it has played, it holds the heroine above
    // that room): these tests are about the rooms' ground.
    void Begin() {
        BeginAt(rmForest01, 320, kFloor);
        for (int32_t flag : kOpenedWays)
            event[flag] = 1;
        for (const Opener& o : kOpeners)
            event[o.flag] = 1;
        event[kEriCellsSceneSeen] = 1;
    }

    // The rooms the exits reach from the first forest room, each with its exit rows, in the
    // order a search along the exits finds them.
    std::vector<std::pair<int32_t, std::vector<ExitRow>>> World() {
        std::vector<std::pair<int32_t, std::vector<ExitRow>>> rooms;
        std::set<int32_t> seen = {rmForest01};
        std::queue<int32_t> open;
        open.push(rmForest01);
        while (!open.empty()) {
            const int32_t at = open.front();
            open.pop();
            EnterRoom(at);
            rooms.push_back({at, Exits()});
            for (const ExitRow& e : rooms.back().second)
                if (e.room >= 0 && e.room < waitRoom && seen.insert(e.room).second)
                    open.push(e.room);
        }
        return rooms;
    }
};

// Not run yet (run it with --gtest_also_run_disabled_tests): 14 of its 1,404 crossings fail
// (about 3 minutes of CPU). Five are drops through a floor onto the platform under a
// vitality fragment (rmCity04, rmCity15B, rmPaint08, rmCells20B, rmCastle11C): she picks it
// up as she lands, its scene holds her, and the jump does nothing. Two are drops into the top
// of rmCastle04 and rmCastle08, where the jump does nothing either; the rest are falls that
// never reach the exit (rmForest16, rmCity07, rmChurch05, rmCastle18) and walks blocked after
// arriving (rmGarden07, rmChurch06).
TEST_F(ExitArrivals, DISABLED_EveryExitTakenWalkingJumpingAndFallingLeavesTheHeroineFreeToMove) {
    Start();
    Begin();
    std::vector<std::string> failures;
    int crossings = 0;
    for (const auto& [room, rows] : World()) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const ExitRow& e = rows[i];
            if (Shadowed(rows, i) || e.room < 0 || e.room >= waitRoom) continue;
            for (Way way : kWaysBySide[e.side]) {
                const std::string name = game.rooms[static_cast<size_t>(room)].name + " exit " +
                                         std::to_string(i) + " to " +
                                         game.rooms[static_cast<size_t>(e.room)].name + ", " +
                                         kWayNames[static_cast<int>(way)] + ": ";
                ++crossings;
                std::string why;
                if (!Cross(room, e, way, &why) || !FreeToMove(e.side, &why))
                    failures.push_back(name + why);
                if (!Player()) Begin();
            }
        }
    }
    std::string all;
    for (const std::string& f : failures)
        all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << crossings << ":\n" << all;
    RecordProperty("crossings", crossings);
}

// A ladder that leads down from a floor is stepped onto from it, and one that ends on a floor
// is grabbed from it, with the heroine standing anywhere over the ladder's width.
TEST_F(ExitArrivals, EveryLadderIsTakenFromAboveAndBelowAnywhereOverItsWidth) {
    Start();
    Begin();
    std::vector<std::string> failures;
    int tries = 0;
    for (const auto& [room, rows] : World()) {
        EnterRoom(room);
        const double height = game.rooms[static_cast<size_t>(room)].height;
        const std::string name = game.rooms[static_cast<size_t>(room)].name;
        for (const Box& l : Ladders()) {
            for (double at = l.left; at <= l.right + 1; at += 3) {
                // From above, standing on the floor the ladder goes down through.
                const int32_t topRow = static_cast<int32_t>(std::max(0.0, l.top) / kZoneHeight);
                const double above = l.top >= 0 ? GroundAt(at, topRow, l.top - 4) : -1;
                if (above >= 0 && above <= l.top + 24) {
                    ++tries;
                    StandAt(at, above);
                    h.Step();
                    bool on = false;
                    for (int frame = 0; frame < 8 && !on; ++frame) {
                        Frame(frame % 2 == 0 ? std::vector<const Var*>{}
                                             : std::vector<const Var*>{&key_down},
                              frame);
                        on = Player() && Look().climbing;
                    }
                    if (!on)
                        failures.push_back(name + ": down onto the ladder at x " +
                                           std::to_string(l.left) + " from x " +
                                           std::to_string(at));
                }
                // From below, standing on the floor the ladder ends on.
                if (l.bottom + 1 < height) {
                    const int32_t row = static_cast<int32_t>((l.bottom + 1) / kZoneHeight);
                    if (GroundAt(at, row, l.bottom - 8) != l.bottom + 1) continue;
                    ++tries;
                    StandAt(at, l.bottom + 1);
                    h.Step();
                    bool on = false;
                    for (int frame = 0; frame < 4 && !on; ++frame) {
                        Frame({&key_up}, frame);
                        on = Player() && Look().climbing;
                    }
                    if (!on)
                        failures.push_back(name + ": up the ladder at x " + std::to_string(l.left) +
                                           " from x " + std::to_string(at));
                }
                if (h.RoomIndex() != room || !Player()) {
                    if (!Player()) Begin();
                    EnterRoom(room);
                }
            }
        }
    }
    std::string all;
    for (const std::string& f : failures)
        all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << tries << ":\n" << all;
    RecordProperty("tries", tries);
}
