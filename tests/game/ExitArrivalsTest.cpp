// Every exit of the world taken in each way a player comes through it, and the heroine free
// where she arrives: she comes to rest, jumps, and walks both ways. Each crossing starts with
// the heroine put on the ground (or at the ladder) a little way before the exit, in a room
// just entered; from there on only held keys move her, and the room changes only when she
// crosses the room's edge where the exit is. In the rooms where she may be the cat, who
// cannot climb, every exit is taken as the cat too. Also every ladder between two floors of a
// room, stepped onto from above and grabbed from below with the heroine anywhere over its
// width. The every-exit test runs area by area, each area a test suite of its own, so that
// the areas run side by side.
#include "WalkerGame.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

using namespace walker;

namespace {

const Var x_vel("x_vel"), y_vel("y_vel"), trans_to("trans_to"), land("land"), cutscene("cutscene");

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

// The ways the cat comes through each side, where she may be the cat: she takes no ladder, so
// out of the top only jumping, up the platforms beside the exit's ladder, and out of the
// bottom only dropping through the floor.
const std::vector<Way> kCatWaysBySide[] = {{Way::Walking, Way::Jumping, Way::Falling},
                                           {Way::Walking, Way::Jumping, Way::Falling},
                                           {Way::Jumping},
                                           {Way::Falling}};
// Where a scene first leaves the heroine the cat, and the room of the cat sphere, where she
// can turn back: she may be the cat in every room reached from the first along the exits
// before the second.
constexpr int32_t kCatScene = rmGarden04, kSphereRoom = rmGarden03;

// How far from the room's edge a crossing starts, in pixels, and how near it may start at
// most (moved off a jump pad).
constexpr double kRunUp = 40, kNearestStart = 24;
// How far the heroine's feet rise in a jump from the ground, about.
constexpr double kJumpRise = 40;
// Where a crossing up the top starts on its ladder: her feet's height in the room, in pixels.
constexpr double kClimbFrom = 64;
// Frames a crossing, a coming to rest and one move may take at most.
constexpr int kCrossFrames = 600, kRestFrames = 600, kMoveFrames = 24;
// Frames an open locked door takes at most to give way: its delay and a little more.
constexpr int kDoorFrames = 90;
// How far a move must carry the heroine, and a jump lift her, in pixels.
constexpr double kMoved = 4, kLifted = 8;
// The progress flags of the fights whose arenas hold a way shut until they are won (the walks
// and the playthrough win each fight; these crossings stand in each room alone): 14 Duva
// beaten (the forest arena on the way to the city), 61 Rodori beaten (the church arena before
// the room beyond it), 76 the Deva intro played (its controller sets it: the city arena's way
// on), 77 the knight beaten (the city wall), 100 Silk beaten (her castle arena, on the way
// west), 102 Zidivu and Verazuva beaten (their fight closes the paint room they stand in), 116
// the mosquito's fight in the cells begun (its trigger sets it; its arena is closed only while
// it runs), 158 the Arsonist beaten (his arena's way on to the last exile room). Set as won
// here, where the arenas stand in the way of the ground's crossings.
constexpr int32_t kOpenedWays[] = {14, 61, 76, 77, 100, 102, 116, 158};
// The flags the locked doors and the crest gate write when they open (the church, florist,
// cinder, choir, garden and developers' doors, and the crest gate): open from the start here,
// where the gates stand in the way of the ground's crossings.
constexpr int32_t kOpenedDoors[] = {68, 127, 156, 152, 113, 151, 179};
// The progress flag of Eri's scene in the first cells room, played.
constexpr int32_t kEriCellsSceneSeen = 79;

} // namespace

class ExitArrivals : public UnhurtOnTheRoad {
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

    // Whether a scene holds the heroine: a pickup's, say, from the spin that replaces her to
    // the notice that pauses the game (her instance put away) until it is acknowledged.
    bool SceneHolds() const {
        return cutscene(global) == 1 || !h.Instances(oGameFreezeMSG).empty();
    }
    // One frame with `keys` held; the heroine kept unhurt, any talk read through, any scene
    // let play out (its notice acknowledged with confirm every fourth frame, as in a talk).
    void Frame(const std::vector<const Var*>& keys, int frame) {
        if (TalkFrame(frame)) return;
        if (SceneHolds()) {
            Hold({});
            if (frame % 4 == 0) h.KeyDown(key_confirm(global).Int());
            h.Step();
            if (frame % 4 == 0) h.KeyUp(key_confirm(global).Int());
            return;
        }
        Hold(keys);
        h.Step();
    }
    // Plays out the scene that holds the heroine, if any; whether it ended in time.
    bool PlayOutScene() {
        for (int frame = 0; frame < kRestFrames; ++frame) {
            if (!SceneHolds()) return true;
            Frame({}, frame);
        }
        return !SceneHolds();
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

    // The first ground under x from `from` down to `to`, found with her own mask: a solid, or
    // the top of a one-way platform under her feet (another platform her body passes
    // through, one of a stack a jump apart, does not matter); -1 when there is none.
    double GroundBelow(double at, double from, double to) const {
        CInstance* p = Player();
        const double left = at + (bbox_left(p).Real() - x(p).Real());
        const double right = at + (bbox_right(p).Real() - x(p).Real());
        const std::vector<CInstance*> platforms = h.Instances(oPlatform);
        for (double feet = from; feet <= to; ++feet) {
            if (place_meeting(p, p, at, feet, oSolid)) continue;
            if (place_meeting(p, p, at, feet + 1, oSolid)) return feet;
            for (CInstance* pl : platforms)
                if (bbox_top(pl).Real() == feet && bbox_left(pl).Real() <= right &&
                    bbox_right(pl).Real() >= left)
                    return feet;
        }
        return -1;
    }

    // Whether the ground found at (at, feet) is a one-way platform, not a solid.
    bool OnPlatform(double at, double feet) const {
        CInstance* p = Player();
        return feet >= 0 && place_meeting(p, p, at, feet + 1, oPlatform) &&
               !place_meeting(p, p, at, feet + 1, oSolid);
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
    // The heroine stood at (at_x, at_y), still, off any ladder, in the room entered; her
    // form, the cat or her own, is the one asked (from her next step on).
    void StandAt(double at_x, double at_y, bool asCat = false) {
        CInstance* p = Player();
        event[kCatForm] = asCat ? 1 : 0;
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

    // Puts the heroine before exit `e` of `from` and takes it the way asked, as the cat when
    // `asCat`; true when she comes into the exit's room the way asked.
    bool Cross(int32_t from, const ExitRow& e, Way way, bool asCat, std::string* why) {
        // A room whose blocks stand with its look comes in looking the way that opens the exit.
        for (const shortcut::AreaGate& g : shortcut::kAreaGates)
            if (g.room == from && g.side == e.side && g.zone_x == e.x && g.zone_y == e.y)
                shortcut::area_name(global) = (*g.openIn)(global);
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
            // The cat goes up the platforms beside the ladder: from the ground under them.
            if (asCat && e.side == kUp) {
                const std::optional<Box> way = CatWayBeside(*l);
                if (!way) {
                    *why = "no way up for the cat beside the exit's ladder";
                    return false;
                }
                at = std::ceil((way->left + way->right) / 2);
            }
            // Dropping through the floor: beside the ladder, on the platform over the exit,
            // toward the zone's middle, or on the other side where ground raised under a
            // block stands there instead.
            if (way == Way::Falling) {
                const double inward = ladderX - e.x * kZoneWidth > 160 ? -1 : 1;
                at = -1;
                for (double beside : {inward, -inward}) {
                    const double there = ladderX + beside * 48;
                    if (OnPlatform(there, GroundAt(there, e.y, 0))) {
                        at = there;
                        break;
                    }
                }
                if (at < 0) {
                    *why = "no platform over the exit beside its ladder";
                    return false;
                }
            }
        }
        double ground = GroundAt(at, e.y, 0);
        // Not on a jump pad, which would launch her before she sets off: past it, toward the
        // edge.
        while (side && ground >= 0 && place_meeting(Player(), Player(), at, ground, oJumpPad) &&
               (toward < 0 ? at > kNearestStart : at < width - 1 - kNearestStart)) {
            at += toward;
            ground = GroundAt(at, e.y, 0);
        }
        // A locked door across the run-up opens a moment after the room begins (its flag is
        // set): the ground is looked for again until it has.
        for (int frame = 0; side && ground < 0 && frame < kDoorFrames; ++frame) {
            h.Step();
            ground = GroundAt(at, e.y, 0);
        }
        if (ground < 0) {
            *why = "no ground at x " + std::to_string(at);
            return false;
        }
        // A doorway at the edge whose top lies lower than a jump rises (a gate's opening, the
        // wall over it standing): no one crosses it rising, the jump is taken through it on
        // foot or falling.
        const double edge = toward < 0 ? 8 : width - 9;
        const bool lowDoorway = side && place_meeting(Player(), Player(), edge,
                                                      GroundAt(edge, e.y, 0) - kJumpRise, oSolid);
        StandAt(at, ground, asCat);
        h.Step();
        if (e.side == kUp && !asCat) {
            // Up the exit's ladder: grabbed at its foot, and on it a little way below the
            // room's top (the long climb between is the same for every ladder, and the ladder
            // test takes the grab from every spot over its width).
            for (int frame = 0; frame < 8 && Player() && !Look().climbing; ++frame)
                Frame({&key_up}, frame);
            if (!Player() || !Look().climbing) {
                *why = "she does not take the exit's ladder";
                return false;
            }
            y(Player()) = kClimbFrom;
        }
        int stuck = 0, jumping = 0, phase = 0;
        bool again = false;
        double lastX = -1;
        Seen before = Look();
        for (int frame = 0; frame < kCrossFrames; ++frame) {
            if (h.RoomIndex() != from) {
                // The cat's jump out of the top is held on (let go, it would be cut short).
                Hold(asCat && e.side == kUp ? std::vector<const Var*>{&key_jump}
                                            : std::vector<const Var*>{});
                main = h.Instances(oMain).at(0);
                if (h.RoomIndex() != e.room) {
                    *why = "came into " + game.rooms[static_cast<size_t>(h.RoomIndex())].name;
                    return false;
                }
                // How she crossed: on the ladder, rising or falling, or on foot.
                const bool rising = !before.climbing && !before.grounded && before.y_vel < 0;
                const bool falling = !before.climbing && !before.grounded && before.y_vel > 0;
                // (Walking up to a side, she may have jumped a step or stepped down one.)
                const bool ok = way == Way::Jumping   ? rising || lowDoorway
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
            if (SceneHolds()) {
                Frame({}, frame);
                continue;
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
                    // again, from the step. The cat, stopped by a step short of the edge on
                    // the way in, jumps from there: quicker, she would be carried over the
                    // edge by a jump over the step while still rising.
                    if (phase == 0 && (left <= 20 || (asCat && stuck > 2 && left <= kRunUp)))
                        phase = 1;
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
            } else if (e.side == kUp && asCat) {
                // Jump after jump up the platforms, kept over their middle, out of the top.
                const double off = at - before.x;
                if (std::abs(off) > 4) keys.push_back(off > 0 ? &key_right : &key_left);
                if (before.grounded && jumping == 0) jumping = 28;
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
    // jumps, and walks both ways; why not in `why`. Each check stops as soon as it has
    // passed: the jump once it has lifted her far enough, a walk once it has carried her far
    // enough.
    bool FreeToMove(int32_t side, std::string* why) {
        const int32_t room = h.RoomIndex();
        // Gone on through an exit (or the heroine gone) counts as free: she moved.
        const auto left = [&] { return h.RoomIndex() != room || (!Player() && !SceneHolds()); };
        // A scene she set off on the way plays out first; one that never ends holds her.
        const auto held = [&] {
            if (PlayOutScene()) return false;
            *why = "a scene holds her";
            return true;
        };
        // To rest: off the ladder she came on (up it or down it, the way she came) and on the
        // ground, and no scene holding her (one she set off by landing plays out).
        // Come up from below, she holds up to take the ladder (rising, she grabs it once she
        // stops rising) until she has climbed off its top.
        int frame = 0;
        bool offTop = false, jumpHeld = JumpHeld();
        for (; frame < kRestFrames; ++frame) {
            if (SceneHolds()) {
                Frame({}, frame);
                continue;
            }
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
            // Come up jumping out of the room below, she holds the jump on while she rises.
            jumpHeld = jumpHeld && !s.grounded && s.y_vel < 0;
            if (jumpHeld) keys.push_back(&key_jump);
            if (side == kDown && s.climbing) keys.push_back(&key_down);
            Frame(keys, frame);
        }
        if (frame == kRestFrames) {
            *why = "never comes to rest, at (" + std::to_string(Look().x) + ", " +
                   std::to_string(Look().y) + ")";
            return false;
        }
        // A jump, up to the height asked, and down again.
        const double y0 = Look().y;
        double top = y0;
        for (frame = 0; frame < 16 && y0 - top < kLifted; ++frame) {
            Frame({&key_jump}, frame);
            if (held()) return false;
            if (left()) return true;
            top = std::min(top, Look().y);
        }
        if (y0 - top < kLifted) {
            *why = "the jump lifts her " + std::to_string(y0 - top) + " pixels at (" +
                   std::to_string(Look().x) + ", " + std::to_string(y0) + ")";
            return false;
        }
        for (frame = 0; frame < kRestFrames && !left() && (SceneHolds() || !Look().grounded);
             ++frame)
            Frame({}, frame);
        // Both ways, away from the side she came in over first; a step in the way jumped.
        const int32_t away = side == kRight ? -1 : 1;
        for (int32_t toward : {away, -away}) {
            if (held()) return false;
            if (left()) return true;
            const double x0 = Look().x;
            double lastX = x0;
            int stuck = 0, jumping = 0;
            bool moved = false;
            for (frame = 0; frame < kMoveFrames && !moved; ++frame) {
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
                if (held()) return false;
                if (left()) return true;
                moved = (Look().x - x0) * toward >= kMoved;
            }
            if (!moved) {
                *why = std::string("she does not walk ") + (toward < 0 ? "left" : "right") +
                       " from (" + std::to_string(x0) + ", " + std::to_string(Look().y) + ")";
                return false;
            }
        }
        return true;
    }

    // A game begun in the first forest room, with the ways the exits close opened (the fights'
    // ways, the locked doors and the crest gate written as won or unlocked; the openers'
    // gates and the shortcuts opened by hand) and Eri's scene in the first cells room seen
    // (until it has played, it holds the heroine above that room): these tests are about the
    // rooms' ground.
    void Begin() {
        BeginAt(rmForest01, 320, kFloor);
        for (int32_t flag : kOpenedWays)
            event[flag] = 1;
        for (int32_t flag : kOpenedDoors)
            event[flag] = 1;
        event[kEriCellsSceneSeen] = 1;
        // Nor the scene that makes her the cat: the crossings choose her form themselves.
        event[kCatSceneSeen] = 1;
        StrikeTheOpeners();
    }
    // Each switch, lever, plate and barrel that opens a gate or a shortcut, done by hand in
    // its room: she is put down on its row over it (or, held up above it, beside it on its
    // left and walks up to it) and strikes it (on a plate, standing is enough); at the green
    // bomber's wall she walks into the wall from his side until one of his bombs breaks it.
    void StrikeTheOpeners() {
        for (const Opener& o : kOpeners) {
            if (event[o.flag] == 1) continue;
            const std::string name = game.objects[static_cast<size_t>(o.object)].name + " in " +
                                     game.rooms[static_cast<size_t>(o.room)].name;
            EnterRoom(o.room);
            const std::vector<CInstance*> placed = h.Instances(o.object);
            ASSERT_FALSE(placed.empty()) << name;
            CInstance* opener = placed[0];
            const int32_t row = static_cast<int32_t>(bbox_bottom(opener).Real()) / kZoneHeight;
            const double left = bbox_left(opener).Real(), right = bbox_right(opener).Real();
            if (o.object == oBuriedTownShortcut) {
                Stand(left - 24, row * kZoneHeight + 8.0);
                for (int frame = 0; frame < 3600 && event[o.flag] != 1; ++frame)
                    StepHolding(1, false);
            } else {
                Stand(std::floor((left + right + 1) / 2), row * kZoneHeight + 8.0);
                WalkUpAndStrike(opener, o.flag);
                // Held up over it (a ledge above a lever), she walks up to it from the left.
                if (event[o.flag] != 1) {
                    Stand(left - 24, row * kZoneHeight + 8.0);
                    WalkUpAndStrike(opener, o.flag);
                }
            }
            ASSERT_EQ(event[o.flag], 1) << name << " did not open";
        }
    }

    // The rooms where she may be the cat: from where the scene leaves her so, along the
    // exits, up to the room where she can turn back, that one left out.
    static std::set<int32_t>
    CatRooms(const std::vector<std::pair<int32_t, std::vector<ExitRow>>>& world) {
        std::map<int32_t, const std::vector<ExitRow>*> rows;
        for (const auto& [room, exits] : world)
            rows[room] = &exits;
        std::set<int32_t> rooms = {kCatScene};
        std::vector<int32_t> open = {kCatScene};
        while (!open.empty()) {
            const int32_t at = open.back();
            open.pop_back();
            if (!rows.count(at)) continue;
            for (const ExitRow& e : *rows[at])
                if (e.room != kSphereRoom && e.room >= 0 && rooms.insert(e.room).second)
                    open.push_back(e.room);
        }
        return rooms;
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

namespace {

// The areas the every-exit test takes one at a time, each a suite of its own: an area's name
// and the rooms in it, by what their names start with (up to the room's number).
struct Area {
    const char* name;
    std::vector<std::string> rooms;
};
const Area kAreas[] = {
    {"Forest", {"rmForest", "rmWinterForest"}},
    {"City", {"rmCity"}},
    {"Church", {"rmChurch"}},
    {"Cells", {"rmCells"}},
    {"Garden", {"rmGarden"}},
    {"Exile", {"rmExile"}},
    {"Paint", {"rmPaint"}},
    {"Castle", {"rmCastle", "rmCourtyard"}},
};

// How many crossings each area's exits make: every exit taken each way a player comes
// through it, and as the cat too where she may be the cat.
const std::map<std::string, int> kCrossings = {
    {"Forest", 223}, {"City", 184},  {"Church", 160}, {"Cells", 156},
    {"Garden", 160}, {"Exile", 145}, {"Paint", 184},  {"Castle", 227},
};

// The area a room belongs to; nullptr when none does.
const Area* AreaOf(const std::string& room) {
    const std::string word = room.substr(0, room.find_first_of("0123456789"));
    for (const Area& area : kAreas)
        if (std::find(area.rooms.begin(), area.rooms.end(), word) != area.rooms.end()) return &area;
    return nullptr;
}

} // namespace

class EveryExit : public ExitArrivals, public testing::WithParamInterface<const char*> {};

// Every exit of the area's rooms, taken each way a player comes through it; the areas
// together hold every room the exits reach.
TEST_P(EveryExit, TakenWalkingJumpingAndFallingLeavesTheHeroineFreeToMove) {
    Start();
    Begin();
    // QF_EXIT_ROOM=NAME takes only the exits of that room, to follow one with QF_WALK_TRACE.
    const char* only = std::getenv("QF_EXIT_ROOM");
    std::vector<std::string> failures, outside;
    int crossings = 0;
    const std::vector<std::pair<int32_t, std::vector<ExitRow>>> world = World();
    const std::set<int32_t> catRooms = CatRooms(world);
    for (const auto& [room, rows] : world) {
        const std::string& name = game.rooms[static_cast<size_t>(room)].name;
        const Area* area = AreaOf(name);
        if (!area) outside.push_back(name);
        if (!area || std::string(area->name) != GetParam() || (only && name != only)) continue;
        for (size_t i = 0; i < rows.size(); ++i) {
            const ExitRow& e = rows[i];
            if (Shadowed(rows, i) || e.room < 0 || e.room >= waitRoom) continue;
            // Herself everywhere; the cat too where she may be the cat.
            for (const bool asCat : {false, true}) {
                if (asCat && !catRooms.count(room)) continue;
                for (Way way : (asCat ? kCatWaysBySide : kWaysBySide)[e.side]) {
                    const std::string crossing = name + " exit " + std::to_string(i) + " to " +
                                                 game.rooms[static_cast<size_t>(e.room)].name +
                                                 ", " + kWayNames[static_cast<int>(way)] +
                                                 (asCat ? " as the cat" : "") + ": ";
                    ++crossings;
                    std::string why;
                    if (!Cross(room, e, way, asCat, &why) || !FreeToMove(e.side, &why))
                        failures.push_back(crossing + why);
                    if (!Player()) Begin();
                }
            }
        }
    }
    EXPECT_TRUE(outside.empty()) << "rooms in no area: " << testing::PrintToString(outside);
    if (!only) {
        EXPECT_EQ(crossings, kCrossings.at(GetParam()));
    }
    std::string all;
    for (const std::string& f : failures)
        all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << crossings << ":\n" << all;
    RecordProperty("crossings", crossings);
}

INSTANTIATE_TEST_SUITE_P(Forest, EveryExit, testing::Values("Forest"));
INSTANTIATE_TEST_SUITE_P(City, EveryExit, testing::Values("City"));
INSTANTIATE_TEST_SUITE_P(Church, EveryExit, testing::Values("Church"));
INSTANTIATE_TEST_SUITE_P(Cells, EveryExit, testing::Values("Cells"));
INSTANTIATE_TEST_SUITE_P(Garden, EveryExit, testing::Values("Garden"));
INSTANTIATE_TEST_SUITE_P(Exile, EveryExit, testing::Values("Exile"));
INSTANTIATE_TEST_SUITE_P(Paint, EveryExit, testing::Values("Paint"));
INSTANTIATE_TEST_SUITE_P(Castle, EveryExit, testing::Values("Castle"));

// Every ladder that begins inside the room begins at a floor, and every one that ends inside
// it stands on the ground (its foot on it, or in it a tile deep at most): an end in the air
// fails. A ladder that leads down from a floor is stepped onto from it, and one that ends on
// a floor is grabbed from it, with the heroine standing anywhere over the ladder's width on
// the ground of that end (where a step beside it is under her, she stands on other ground).
TEST_F(ExitArrivals, EveryLadderIsTakenFromAboveAndBelowAnywhereOverItsWidth) {
    Start();
    Begin();
    std::vector<std::string> failures;
    int tries = 0;
    for (const auto& [room, rows] : World()) {
        EnterRoom(room);
        const double height = game.rooms[static_cast<size_t>(room)].height;
        const std::string name = game.rooms[static_cast<size_t>(room)].name;
        // Ladders of one column that meet or overlap are one ladder (a door that makes its
        // own ladder over the room's).
        std::vector<Box> ladders = Ladders();
        std::sort(ladders.begin(), ladders.end(), [](const Box& a, const Box& b) {
            return a.left != b.left ? a.left < b.left : a.top < b.top;
        });
        std::vector<Box> merged;
        for (const Box& l : ladders) {
            if (!merged.empty() && merged.back().left == l.left && merged.back().right == l.right &&
                l.top <= merged.back().bottom + 1)
                merged.back().bottom = std::max(merged.back().bottom, l.bottom);
            else
                merged.push_back(l);
        }
        for (const Box& l : merged) {
            const std::string ladder = name + ": the ladder at x " + std::to_string(l.left);
            const double middle = std::floor((l.left + l.right + 1) / 2);
            // The ground at each end, under its middle: a floor at its head (a little under
            // it, where it comes up through a platform) and the ground its foot stands on or
            // in; -1 where the end lies outside the room.
            const auto headAt = [&](double at) { return GroundBelow(at, l.top - 4, l.top + 24); };
            const auto footAt = [&](double at) {
                return GroundBelow(at, l.bottom + 1 - 16, l.bottom + 1);
            };
            double head = -1, foot = -1;
            if (l.top >= 0) {
                head = headAt(middle);
                if (head < 0) failures.push_back(ladder + " begins at no floor");
            }
            if (l.bottom + 1 < height) {
                foot = footAt(middle);
                if (foot < 0) failures.push_back(ladder + " stands on no ground");
            }
            std::vector<double> spots = {middle};
            for (double at = l.left; at <= l.right + 1; at += 3)
                spots.push_back(at);
            for (double at : spots) {
                // From above, standing on the floor the ladder goes down through.
                if (head >= 0 && headAt(at) == head) {
                    ++tries;
                    StandAt(at, head);
                    h.Step();
                    bool on = false;
                    for (int frame = 0; frame < 8 && !on; ++frame) {
                        Frame(frame % 2 == 0 ? std::vector<const Var*>{}
                                             : std::vector<const Var*>{&key_down},
                              frame);
                        on = Player() && Look().climbing;
                    }
                    if (!on)
                        failures.push_back(ladder + ": down onto it from x " + std::to_string(at));
                }
                // From below, standing on the ground the ladder stands on.
                if (foot >= 0 && footAt(at) == foot) {
                    ++tries;
                    StandAt(at, foot);
                    h.Step();
                    bool on = false;
                    for (int frame = 0; frame < 4 && !on; ++frame) {
                        Frame({&key_up}, frame);
                        on = Player() && Look().climbing;
                    }
                    if (!on) failures.push_back(ladder + ": up it from x " + std::to_string(at));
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
