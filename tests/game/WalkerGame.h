// A walker for the game's own rooms: a scripted player that presses the keys a person would
// (held through the harness, never moved by hand) to take the exits of a room, and the
// program's own way into a new game, and to walk up to a switch or lever and strike it.
// Shared by the world walk, the arrivals at every exit, the openers in play and the
// playthrough.
#pragma once

#include "RoomCodeGame.h"
#include "ScriptRecorder.h"
#include "Shortcuts.h"
#include "host/gfx/recording_log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace walker {

using namespace vtl;

constexpr int32_t kZoneWidth = 320, kZoneHeight = 240, kFloor = 224;
// The progress flag of the heroine's form: 1 while she is the cat; and the flag of the scene
// that first makes her the cat (in rmGarden04), set once it has played.
constexpr int32_t kCatForm = 118, kCatSceneSeen = 117;
// The progress flag of the difficulty chosen at a new game (1 the easiest).
constexpr int32_t kDifficulty = 99;
// How much lower than the floor the platform of an exit down lies.
constexpr int32_t kPit = 8;
constexpr int32_t kLeft = 0, kRight = 1, kUp = 2, kDown = 3;
// Frames one exit may take at most: the longest ladder climbs at 0.65 pixels a frame.
constexpr int kFramesPerExit = 4000;
// A way given up when her walk toward it keeps her for this many frames within a box this
// wide and high (her jumps on the spot included; frames she waits or rides do not count).
constexpr int kFramesOnASpot = 1200;
constexpr double kSpotWidth = 8, kSpotHeight = 80;
// Frames the walk up to an opener may take at most.
constexpr int kFramesToWalk = 1500;
// Where she stands to strike an opener: this far out from its near edge, and at most this far
// (her first swing's box reaches 31 pixels forward of her x; her body, 7 pixels).
constexpr double kStrikeGap = 10, kStrikeReach = 24;
// Frames a jump over a step is held; frames a jump is held to the top of its rise, and a
// jump with the jump in the air there (held to the top of the rise, let go for a frame,
// pressed again).
constexpr int kJump = 16, kTopOfTheRise = 24, kDoubleJump = 42;
// The switches and levers of the passages the world walk goes through, each with the progress
// flag it sets: the forest wall and bridge, the gallery's metal door, the courtyard's gate,
// the castle shortcut, the three switches of the paint block door, the garden wall's lever,
// the plates of the three shortcut doors, the barrel whose blast breaks the cinder blocks
// (struck, it explodes) and the buried town's wall beside the green bomber (she walks at it
// until the bomber's bombs break it). The walk strikes each in the room it stands in
// (standing on a plate is enough), unless a shut shortcut stands between her and it.
struct Opener {
    int32_t room, object, flag;
};
inline constexpr Opener kOpeners[] = {
    {rmForest11, Switch1, 11},
    {rmForest05B, Switch2, 17},
    {rmPaint29, Lever3, 137},
    {rmCastle07, Lever4, 138},
    {rmCastle12, oLever5, 139},
    {rmPaint15, Switch7, 165},
    {rmPaint15, Switch8, 166},
    {rmPaint15, Switch9, 167},
    {rmGarden08, Lever2, 136},
    {rmPaint08, oPlatePinaShorcut1, 163},
    {rmPaint11, oPlatePinaShorcut2, 164},
    {rmCity03, PressurePlate2, 18},
    {rmExile19B, oExplosiveBarrel, 154},
    {rmCells17, oBuriedTownShortcut, 84},
};

// The keys of the locked ways the world walk goes through, each with the progress flag its
// taking sets and the flag that must be set before it can be taken (-1 none): the church key
// of Cotillard's first talk, the garden key and the cinder key of their item sparkles, the
// soft velvet and the choir's talk that takes it (she asks for it only from one who carries
// it), and the four crest fragments of the crest gate. She asks a character or a sparkle (up
// pressed beside it) and reads its talk through, answering its question with the first
// answer; she touches a fragment.
enum class Taken { kAsked, kTouched };
struct Key {
    int32_t room, object, flag;
    Taken how;
    int32_t after = -1;
};
inline constexpr Key kKeys[] = {
    {rmChurch17, oCotillardNPC, 38, Taken::kAsked},
    {rmCells13, ct_sparkle11, 112, Taken::kAsked},
    {rmExile19B, ct_sparkle16, 155, Taken::kAsked},
    {rmChurch08C, ct_sparkle10, 87, Taken::kAsked},
    {rmChurch04B, oChoir_npc, 152, Taken::kAsked, 87},
    {rmChurch09B, CrestFrag01, 90, Taken::kTouched},
    {rmCells19, CrestFrag02, 91, Taken::kTouched},
    {rmWinterForest05, CrestFrag03, 92, Taken::kTouched},
    {rmExile23, CrestFrag04, 93, Taken::kTouched},
};

inline const Var player_hp("player_hp"), player_maxhp("player_maxhp"), player_invul("player_invul"),
    game_timer_on("game_timer_on"), cat("cat"), visible("visible"), grounded("grounded"),
    useladder("useladder"), usingladder("usingladder"), dialog("dialog"), key_left("key_left"),
    key_right("key_right"), key_up("key_up"), key_down("key_down"), key_jump("key_jump"),
    key_attack("key_attack"), key_attack2("key_attack2"), key_action1("key_action1"),
    key_action2("key_action2"), key_confirm("key_confirm"), bbox_left("bbox_left"),
    bbox_right("bbox_right"), bbox_top("bbox_top"), bbox_bottom("bbox_bottom"), x("x"), y("y"),
    id("id"), working_directory("working_directory"), current_menu("current_menu"),
    current_submenu("current_submenu"), submenu_select("submenu_select"),
    menu_select("menu_select"), alpha7("alpha7");

// A save area of the test's own (XDG_DATA_HOME) while it lives, and the folder the program
// is started from, one of the area's subfolders; both put back at its end.
class SaveArea {
  public:
    SaveArea() : started(std::filesystem::current_path()) {
        const char* before = std::getenv("XDG_DATA_HOME");
        had = before != nullptr;
        if (had) kept = before;
        setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    }
    ~SaveArea() {
        std::filesystem::current_path(started);
        if (had)
            setenv("XDG_DATA_HOME", kept.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    SaveArea(const SaveArea&) = delete;
    SaveArea& operator=(const SaveArea&) = delete;
    // Makes the area's subfolder `name` (made when missing) the current folder.
    std::filesystem::path StartFrom(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(dir.Path()) / name;
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        return folder;
    }
    // The file `name` wherever the game keeps it in the area; empty when there is none.
    std::filesystem::path Find(const std::string& name) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
            if (entry.path().filename() == name) return entry.path();
        return {};
    }

  private:
    TempDir dir;
    std::filesystem::path started;
    std::string kept;
    bool had = false;
};

// The rows of the game-over panel: Restart (back to the last save of the slot) and Title
// (back to the title screen). Frames her death may take up to the panel (a fall out of the
// room 60, else 260), and the frames a panel's choice may take to bring the game where it
// leads.
constexpr int32_t kRestartRow = 0, kTitleRow = 1;
constexpr int kFramesToThePanel = 600, kFramesAfterThePanel = 600;

class WalkerGame : public RoomCodeGame {
  protected:
    // The game as the program ships it: every event and room of it, and its own room order
    // (rmInit hands over to the menu).
    void SetUp() override {
        playerFrame = true;
        shippedRooms = true;
        RoomCodeGame::SetUp();
        // The walks step tens of thousands of frames and read no device line.
        gfx::Recording_KeepLog(false);
    }

    // Where a test that checks one room in isolation begins (the rest walk in from a new game
    // or a continued save): a new game begun by the game's own start of one (newGame, in slot
    // 1: the progress flags, the inventory, the heroine and her health as a new game has
    // them; a game already under way is stopped first, as the game stops one on its way back
    // to the title), in room `index` in place of the intro, with the world's state then
    // changed by `set` (progress flags, items) before the room starts, so that what its
    // instances read when they are made is that state. The heroine stands on the ground at x
    // `at_x` (see Stand). Steps until the room has started.
    void BeginAt(int32_t index, double at_x, double at_y, const std::function<void()>& set = {}) {
        SetsTheGameUp("a game begun in a room of the test's choice");
        // The controller of the room now (a room change makes the carried instances anew).
        main = h.Instances(oMain).at(0);
        if (sys_ingame(global) == 1) Call(vtl_Script_gameStop, main, main);
        Call(vtl_Script_newGame, main, main, 1);
        if (set) set();
        GoTo(index, at_x, at_y);
    }
    // Room `index` in the game under way (one begun by the program's own way in,
    // PlayTheIntro: its difficulty, health and items), the heroine standing as BeginAt has her.
    void GoTo(int32_t index, double at_x, double at_y) {
        SetsTheGameUp("a room changed by the test");
        room_goto(main, main, index);
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), index);
        main = h.Instances(oMain).at(0);
        ASSERT_NE(Player(), nullptr);
        Stand(at_x, at_y);
    }
    // Puts the heroine standing still, in her own form with nothing in use, on the first ground
    // at or below `at_y` at x `at_x` (a solid, or a one-way platform she is not inside), or at
    // `at_y` when there is none down to the foot of its zone row. Set again after each of the
    // room's first steps, which may put her where an exit left her before.
    void Stand(double at_x, double at_y) {
        SetsTheGameUp("the heroine moved by the test");
        const double rowEnd = (std::floor(at_y / kZoneHeight) + 1) * kZoneHeight;
        for (int again = 0; again < 3; ++again) {
            CInstance* p = Player();
            double feet = at_y;
            while (feet < rowEnd && !OnGround(p, at_x, feet))
                feet += 1;
            x(p) = at_x;
            y(p) = feet < rowEnd ? feet : at_y;
            grounded(p) = 1;
            cat(p) = 0;
            item(p) = 0;
            h.Step(1);
        }
    }
    // Whether the heroine `p` would stand on the ground at (at_x, at_y), inside nothing.
    static bool OnGround(CInstance* p, double at_x, double at_y) {
        if (place_meeting(p, p, at_x, at_y, oSolid)) return false;
        return static_cast<bool>(place_meeting(p, p, at_x, at_y + 1, oSolid)) ||
               (place_meeting(p, p, at_x, at_y + 1, oPlatform) &&
                !place_meeting(p, p, at_x, at_y, oPlatform));
    }

    CInstance* Player() const {
        const std::vector<CInstance*> players = h.Instances(oPlayer);
        return players.empty() ? nullptr : players[0];
    }

    // Whether a shut shortcut of the room (`thing` itself aside) may stand between the heroine
    // and `thing`: she is in its zone row on its other side, or, when `thing` is in that row
    // too, anywhere but on its side there (the ladders from other rows may lead down in front
    // of the shortcut).
    bool BeyondAShortcut(CInstance* thing) const {
        CInstance* p = Player();
        if (!p || !thing) return false;
        const double px = x(p).Real();
        const double tx = (bbox_left(thing).Real() + bbox_right(thing).Real()) / 2;
        const int32_t row = static_cast<int32_t>(std::floor((y(p).Real() - 1) / kZoneHeight));
        const int32_t thingRow = static_cast<int32_t>(bbox_bottom(thing).Real()) / kZoneHeight;
        for (const shortcut::Shortcut& s : shortcut::kShortcuts) {
            if (s.room != h.RoomIndex() || event[s.flag] == 1) continue;
            for (CInstance* g : h.Instances(s.object)) {
                if (g == thing) continue;
                const double left = bbox_left(g).Real();
                const int32_t gateRow = static_cast<int32_t>(bbox_bottom(g).Real()) / kZoneHeight;
                if (row == gateRow ? (px < left) != (tx < left) : thingRow == gateRow) return true;
            }
        }
        return false;
    }
    // Whether a gate across a ladder of the room, still shut, parts the heroine from `thing`:
    // its feet stand in another zone row than hers.
    bool BeyondALadderGate(CInstance* thing) const {
        CInstance* p = Player();
        if (!p || !thing) return false;
        const auto rowOf = [](double feet) {
            return static_cast<int32_t>(std::floor((feet - 1) / kZoneHeight));
        };
        if (rowOf(bbox_bottom(thing).Real()) == rowOf(y(p).Real())) return false;
        for (const shortcut::Shortcut& g : shortcut::kLadderGates)
            if (g.room == h.RoomIndex() && event[g.flag] != 1 && !h.Instances(g.object).empty())
                return true;
        return false;
    }
    // Whether the way out of room `from` by exit `e` runs into a shortcut still shut.
    static bool ShutNow(int32_t from, const ExitRow& e) {
        return shortcut::Shut(from, e,
                              [](const shortcut::Shortcut& s) { return event[s.flag] == 1; });
    }

    struct Box {
        double left, top, right, bottom;
    };
    std::vector<Box> Ladders() const {
        std::vector<Box> ladders;
        for (CInstance* l : h.Instances(oLadder))
            ladders.push_back({bbox_left(l).Real(), bbox_top(l).Real(), bbox_right(l).Real(),
                               bbox_bottom(l).Real()});
        return ladders;
    }

    // The cat's way up beside `ladder` (a cat cannot climb): the platforms stacked on one
    // side of it, a tile or more clear of it, between its head and its foot, the side whose
    // stack reaches highest; their box, or none.
    std::optional<Box> CatWayBeside(const Box& ladder) const {
        std::optional<Box> sides[2];
        for (CInstance* pl : h.Instances(oPlatform)) {
            const Box b{bbox_left(pl).Real(), bbox_top(pl).Real(), bbox_right(pl).Real(),
                        bbox_bottom(pl).Real()};
            const bool left = b.left >= ladder.left - 4 * 16 && b.right < ladder.left - 16;
            const bool right = b.left > ladder.right + 16 && b.right <= ladder.right + 4 * 16;
            if ((!left && !right) || b.top <= std::max(0.0, ladder.top) || b.top >= ladder.bottom)
                continue;
            std::optional<Box>& way = sides[right ? 1 : 0];
            way = !way ? b
                       : Box{std::min(way->left, b.left), std::min(way->top, b.top),
                             std::max(way->right, b.right), std::max(way->bottom, b.bottom)};
        }
        if (sides[0] && sides[1]) return sides[0]->top <= sides[1]->top ? sides[0] : sides[1];
        return sides[0] ? sides[0] : sides[1];
    }

    // One frame of the road. A walk on her own health (the playthrough) writes nothing: it
    // notes what the road takes of her health, room by room (`roadLossIn`), for the report at
    // each shrine. A fixture that sets rooms up by hand may take the road's frames over
    // (RoadFrameOfTheFixture); this class and the walks it serves write nothing in them.
    void OnTheRoad() {
        if (!guarded) return;
        if (RoadFrameOfTheFixture()) return;
        const double now = NumberIn(player_hp(global));
        if (healthSeen >= 0 && now < healthSeen) {
            roadLossIn[h.RoomIndex()] += healthSeen - now;
            if (std::getenv("QF_ROAD_TRACE")) TraceTheHit(healthSeen - now, "-");
        }
        healthSeen = now;
    }
    // Whether her health has run out: her death plays, and the game-over panel follows. The
    // walks hold no key then (Hold) and stop. An empty bar alone is not yet her death: the
    // heroine's own step ends her when it finds her health gone, and a hit that empties it
    // lands before that step, where the regeneration she wears at the easiest difficulty may
    // give a point back first (every 600 steps), so that she lives on.
    bool Down() const { return player_dead(global) == 1; }
    static inline const Var player_dead{"player_dead"};
    // The frames after a hit in which the game leaves her unhurt, and the progress flag of the
    // damage factor of the difficulty.
    static constexpr int kUnhurtAfterAHit = 110;
    // A roll protects her while its counter (47 at its start) is above this.
    static constexpr double kRollProtects = 20;
    static constexpr int32_t kDamageFactor = 110;
    // The road's measure, while a walk kept unhurt is `measuring`: what the road's hits would
    // have dealt her, changing nothing. Every touch of an attacker calls the game's playerHit
    // (which her hurt timer turns away); such a touch by an attacker that is not itself reeling
    // and deals damage would have taken its damage (less a defence buff's share, halved by the
    // worn double defence) times the difficulty's factor (flag 110), rounded down, had she not
    // been kept unhurt, and would have left her unhurt for the game's 110 frames after a hit
    // (twice that in the double defence: `spared`), in which further touches count nothing; nor
    // do touches in a roll's first frames, which playerHit turns away (but a spike ball's). The
    // damage is added to `roadDamage` and to the attacker's figure in `roadDamageBy`.
    void Measure() {
        WatchScript("playerHit", vtl_Script_playerHit);
        std::vector<ScriptCall>& calls = ScriptCalls();
        if (readCalls > calls.size()) readCalls = 0;
        if (spared > 0) --spared;
        CInstance* p = Player();
        for (; readCalls < calls.size(); ++readCalls) {
            const ScriptCall& call = calls[readCalls];
            if (call.script != "playerHit" || spared > 0 || !p) continue;
            CInstance* attacker = nullptr;
            for (CInstance* i : h.Instances())
                if (id(i).Real() == call.self) attacker = i;
            if (!attacker || attacker_hurt(attacker) != 0 || !(attacker_dmg(attacker) > 0))
                continue;
            // A roll's first frames pass through everything but the spike balls.
            const int32_t what = object_index(attacker).Int();
            if (foe_roll(p) > kRollProtects && what != oSpikeBall && what != oMovingSpikeBall &&
                what != oSpinningSpikePoleChild)
                continue;
            // As the game's playerHurt has it: the defence buff's share off, the worn double
            // defence halving what is left (and doubling the time unhurt after it).
            double d = attacker_dmg(attacker).Real();
            if (defense_buff_timer(global) > 0) d -= d * defense_buff(global).Real();
            const bool doubled =
                Call(vtl_Script_isEquipped, main, main, item_double_def(global)).Real() > 0.5;
            if (doubled) d -= std::floor(d * 0.5);
            const double took = std::floor(std::max(d, 0.0) * event[kDamageFactor].Real());
            if (took <= 0) continue;
            spared = kUnhurtAfterAHit * (doubled ? 2 : 1);
            if (std::getenv("QF_ROAD_TRACE"))
                TraceTheHit(took, game.objects[static_cast<size_t>(what)].name.c_str());
            roadDamage += took;
            roadDamageBy[object_index(attacker).Int()] += took;
        }
        calls.clear();
        readCalls = 0;
    }
    static inline const Var object_index{"object_index"}, attacker_dmg{"dmg"},
        attacker_hurt{"hurt"}, defense_buff{"defense_buff"},
        defense_buff_timer{"defense_buff_timer"}, item_double_def{"item_double_def"};
    // A number the game holds, 0 while it holds none.
    static double NumberIn(const Value& v) {
        return v.IsReal() && v.Real() != 12345678.9 ? v.Real() : 0;
    }
    // How near the edge of a chain's spike ball she stops to wait for it (from a ledge too,
    // before she walks off it), how far above her head it must be, rising, for her to go
    // under it, how high it rises from the floor (a quarter pixel a frame), and how far
    // short of the top of that rise it must still be (the frames she needs to pass under).
    static constexpr double kBallWait = 28, kBallClear = 8, kBallRise = 90, kBallRiseLeft = 8;
    // Whether a chain's spike ball just ahead of her (`toward` -1 or 1) bars her way now: it
    // lies on the floor, hangs at the top of its rise about to drop, or is still too low;
    // she goes under it only while it rises clear above her head with enough of its rise
    // left (it rises for 360 frames, the last 200 of them above a heroine's head on the
    // floor, and drops only from the top). Once under it she goes on.
    bool BallAhead(CInstance* p, int32_t toward) const {
        const double left = bbox_left(p).Real(), right = bbox_right(p).Real();
        const double top = bbox_top(p).Real(), feet = bbox_bottom(p).Real();
        for (CInstance* b : h.Instances(oSpikeBall)) {
            const double bl = bbox_left(b).Real(), br = bbox_right(b).Real();
            // Of her row: it falls to her floor, or to the floor below the ledge she walks
            // off.
            if (bbox_bottom(b).Real() < feet - kZoneHeight ||
                bbox_top(b).Real() > feet + kZoneHeight / 2)
                continue;
            const double gap = toward > 0 ? bl - right : left - br;
            if (gap < 0 || gap > kBallWait) continue;
            const double floor = std::floor((feet - 1) / kZoneHeight) * kZoneHeight + kFloor;
            const bool clear = NumberIn(ball_y_vel(b)) < 0 &&
                               bbox_bottom(b).Real() < top - kBallClear &&
                               bbox_bottom(b).Real() > floor - kBallRise + kBallRiseLeft;
            if (!clear) return true;
        }
        return false;
    }
    // How near a jump pad ahead she jumps it, how far on from it (the pad's throw carries
    // her that far) a hazard makes her jump it, how far above her head a crusher's spikes
    // must stand for her jump (it lifts her some 39 pixels) to pass under them, and the
    // frames from the wait before the pad to the end of the jump, for which they must stand
    // so high.
    static constexpr double kPadJump = 10, kPadThrow = 160, kUnderACrusher = 42;
    static constexpr int kPadFlight = 64;
    // How far before such a pad she stops to wait (a walk slides on a little when let go).
    static constexpr double kPadWait = 28;
    enum class Pad { kNone, kJump, kWait };
    // What a jump pad just ahead of her (`toward` -1 or 1) asks, when it would throw her up
    // into a chain's spike ball or a crusher's spikes standing over it or a little way on:
    // she jumps it, or, under a crusher that comes down too far for the jump, waits.
    Pad PadUnderAHazard(CInstance* p, int32_t toward) const {
        const double left = bbox_left(p).Real(), right = bbox_right(p).Real();
        const double top = bbox_top(p).Real(), feet = bbox_bottom(p).Real();
        Pad asks = Pad::kNone;
        for (CInstance* pad : h.Instances(oJumpPad)) {
            const double pl = bbox_left(pad).Real(), pr = bbox_right(pad).Real();
            if (bbox_bottom(pad).Real() < feet - 8 || bbox_top(pad).Real() > feet + 8) continue;
            const double gap = toward > 0 ? pl - right : left - pr;
            if (gap < 0 || gap > kPadWait) continue;
            const double from = toward > 0 ? pl - 16 : pl - kPadThrow;
            const double to = toward > 0 ? pr + kPadThrow : pr + 16;
            const auto over = [&](CInstance* hz) {
                return bbox_right(hz).Real() >= from && bbox_left(hz).Real() <= to &&
                       bbox_bottom(hz).Real() <= feet &&
                       bbox_bottom(hz).Real() > feet - kZoneHeight;
            };
            const bool near = gap <= kPadJump;
            for (CInstance* b : h.Instances(oSpikeBall))
                if (over(b) && near && asks == Pad::kNone) asks = Pad::kJump;
            // A crusher's spikes hang under its block: the lowest they come down while she
            // goes over the pad.
            for (CInstance* c : h.Instances(oChurchSpikePlat))
                if (over(c)) {
                    const double down = FarthestFromRest(c, kPadFlight) - FarthestFromRest(c, 0);
                    const double lowest = bbox_bottom(c).Real() + kCrusherSpikes +
                                          (properties(c) == Value("up") ? -down : down);
                    if (lowest > top - kUnderACrusher) return Pad::kWait;
                    if (near) asks = Pad::kJump;
                }
        }
        return asks;
    }
    static constexpr double kCrusherSpikes = 8;
    static inline const Var ball_y_vel{"y_vel"}, properties{"properties"};
    // How far crusher `c` goes from its rest at most over the next `frames` frames (its
    // place in its cycle now, with 0): a pixel every `freq` frames of its travel out, a rest
    // there, the way back, a rest where it was placed.
    static double FarthestFromRest(CInstance* c, int frames) {
        static const Var cycle("step"), freq("freq"), mtime("mtime"), mpause("mpause");
        const double t = mtime(c).Real(), rest = mpause(c).Real(), f = freq(c).Real();
        const int length = static_cast<int>(2 * (t + rest));
        double farthest = 0;
        for (int i = 0; i <= frames; ++i) {
            const double at = (static_cast<int>(cycle(c).Real()) + i) % length;
            const double out = at < t              ? at / f
                               : at <= t + rest    ? t / f
                               : at < 2 * t + rest ? (2 * t + rest - at) / f
                                                   : 0;
            farthest = std::max(farthest, std::ceil(out));
        }
        return farthest;
    }

    // The crushers that rise out of her floor (rmChurch07's two, side by side): the strip of
    // spikes on top of each stands over the floor's way at every point of their cycle, a
    // stretch of 96 pixels with a step up of 16 in its middle (the right one stands on raised
    // ground). A roll, which a spike cannot hit, cannot take the step, and once they rise
    // they stand higher than her double jump, so she leaps the stretch while they rest low:
    // from a run, the jump held to the top of its rise and on a little way down, then the
    // double jump (kLeap). She takes off this far before the near edge of the spikes:
    // rightward, over the low strip first, and leftward, her feet above the raised strip
    // before she comes over it. Each is the middle of the span of take-offs that clears the
    // stretch (24 pixels wide rightward, 20 leftward).
    static constexpr double kLeapRightward = 24, kLeapLeftward = 34;
    // How far before the take-off she stops to wait for the crushers (a run slides on some 13
    // pixels when let go, which past the take-off still leaves her short of the spikes), and
    // the run-up she needs to come to the take-off at full speed (some 11 pixels from a
    // stand; more when she has to turn round first), and how far she backs away for one.
    static constexpr double kLeapWait = 48, kLeapSlide = 16, kLeapRunUp = 24, kLeapBack = 40;
    // When she may set off from there, and take off: while the crushers stay within this
    // many pixels of their rest over the frames of the run-up and the leap (some 20 and 70;
    // the crushers above come down as these rise).
    static constexpr double kSetOffLow = 12, kLeapLow = 14;
    static constexpr int kSetOffFrames = 90, kLeapFrames = 70;
    // The frames of the leap: the jump held for kLeapDouble - 1 frames, let go for one, and
    // pressed again for the double jump until the leap's end.
    static constexpr int kLeap = 50, kLeapDouble = 30;
    enum class Leap { kNone, kRun, kWait, kBack, kGo };
    // What the rising crushers ahead of her (`toward` -1 or 1) ask: nothing (none near
    // ahead), run on to the take-off (with no jump on the way, not even where she turns
    // round and seems stuck), wait short of them for their rest, back away from them for a
    // run-up (`backing` holds while she does), or leap now (she is at the take-off at full
    // speed, in time).
    Leap LeapTheCrushers(CInstance* p, int32_t toward, bool& backing) const {
        static const Var ystart("ystart"), x_vel("x_vel"), speed_run("speed_run");
        const double feet = y(p).Real();
        double left = 1e9, right = -1e9;
        CInstance* timer = nullptr;
        for (CInstance* c : h.Instances(oChurchSpikePlat)) {
            // Rising first, out of her floor: its rest lies within a tile of her feet.
            if (properties(c) != Value("up") || std::abs(ystart(c).Real() - feet) > 16) continue;
            left = std::min(left, bbox_left(c).Real());
            right = std::max(right, bbox_right(c).Real() + 1);
            timer = c;
        }
        if (!timer) return Leap::kNone;
        const double takeOff = toward > 0 ? left - kLeapRightward : right + kLeapLeftward;
        const double before = toward * (takeOff - x(p).Real());
        if (backing && before > -kLeapSlide && before < kLeapBack) return Leap::kBack;
        backing = false;
        if (before < -kLeapSlide || before > kLeapWait + 2 * kLeapSlide) return Leap::kNone;
        if (before > kLeapWait) return Leap::kRun;
        const bool atSpeed = toward * x_vel(p).Real() >= speed_run(p).Real() - 0.01;
        if (before <= 0) {
            if (atSpeed && before > -2 && FarthestFromRest(timer, kLeapFrames) <= kLeapLow)
                return Leap::kGo;
            backing = true;
            return Leap::kBack;
        }
        if (FarthestFromRest(timer, kSetOffFrames) > kSetOffLow) return Leap::kWait;
        if (atSpeed || before >= kLeapRunUp) return Leap::kRun;
        backing = true;
        return Leap::kBack;
    }

    // The skeletons that carry a sword, the Guard and the Patrol. One slashes in the frame she
    // comes into the box in front of it (8 pixels behind its feet to 48 ahead, 32 high), and
    // the slash reaches 48 pixels ahead and 78 up from that frame on: her blows, which reach
    // some 31 pixels, cannot strike it first from outside that box. But a blow staggers it
    // (an arrow does not), and a staggered skeleton neither slashes nor hurts at a touch; nor
    // does one whose slash is over, until it may slash again (a Guard 100 frames after its
    // slash began, a Patrol 100 frames after its slash ended). So a wary player keeps out of
    // its reach and shoots it down from afar (10 hit points), walking back out of reach
    // whenever it comes near, and strikes it, blow after blow, while it reels or rests after
    // a slash; and waits, out of reach, for a Guard that has seen her from a ledge over her
    // floor to come down to it (a Patrol keeps to its ledges). Where she cannot walk back (a
    // wall, the room's end, another skeleton behind her) she stands and shoots until it is
    // about to come within its slash's reach, and then rolls through it to its back.
    //
    // How far ahead of her she deals with one; how near she lets it come before she walks
    // back, and how far back she goes before she shoots again; how far over her floor a
    // Guard's ledge may be; how near she must be for her blows; and the frames she goes on
    // with one that neither comes nor loses health (out of her shots' way) before she leaves
    // it be.
    static constexpr double kSkeletonSight = 230, kSkeletonKeepOff = 96, kSkeletonShootFrom = 150,
                            kSkeletonLedge = 100, kSkeletonBlow = 30;
    // How much farther than that she must be to let an arrow go: she stands still for 15
    // frames after a shot (the skeleton comes 8 pixels nearer meanwhile).
    static constexpr double kSkeletonLastShot = 12;
    // How near she lets it come, with no way back, before she rolls through it: its slash's
    // reach, her half width, and the two frames of her roll before she is in its box.
    static constexpr double kSkeletonRollFrom = 48 + 7 + 8;
    static constexpr int kSkeletonGiveUp = 480;
    static inline const Var foe_hp{"hp"}, foe_alert{"alert"}, foe_hurt{"hurt"},
        foe_freeze{"freeze"}, foe_attack{"attack"}, foe_cooldown{"cooldown"},
        foe_sword{"attack_object"}, her_facing{"facing"}, her_attack{"attack"},
        bow_attack{"bow_attack"}, bow_unblock{"bow_unblock"};
    // The skeletons with a sword of the room that are still to be dealt with.
    std::vector<CInstance*> Skeletons() const {
        std::vector<CInstance*> them;
        for (int32_t kind : {oSkeletonEnemyGuard, oSkeletonEnemyPatrol})
            for (CInstance* s : h.Instances(kind))
                if (foe_hp(s).Real() > 0 && !skeletonsLeft.count(id(s).Real())) them.push_back(s);
        return them;
    }
    // The skeleton with a sword she deals with now, on her way `heading` (-1 or 1, 0 none): one
    // on her floor ahead within sight, or near her behind and after her, or a Guard that has
    // seen her from a ledge ahead over her floor; the nearest, or none.
    CInstance* SkeletonInTheWay(CInstance* p, int32_t heading) const {
        CInstance* nearest = nullptr;
        double best = kSkeletonSight;
        const double px = x(p).Real(), feet = y(p).Real();
        for (CInstance* s : Skeletons()) {
            const double d = std::abs(x(s).Real() - px);
            const bool ahead = heading != 0 && (x(s).Real() > px ? 1 : -1) == heading;
            const bool after = foe_alert(s) >= 1 && d < kSkeletonShootFrom;
            const double over = feet - y(s).Real();
            const bool level = std::abs(over) < 8;
            const bool onALedge = object_index(s).Int() == oSkeletonEnemyGuard &&
                                  foe_alert(s) >= 1 && over >= 8 && over < kSkeletonLedge && ahead;
            if (!((level && (ahead || after)) || onALedge) || d >= best) continue;
            best = d;
            nearest = s;
        }
        return nearest;
    }
    // Whether skeleton `s` can neither slash nor hurt at a touch now and for a while: it reels
    // from a blow, or its slash is over and it rests (the Guard until 100 frames after its
    // slash began, the Patrol for 100 frames after it ended).
    bool SkeletonRests(CInstance* s) const {
        if (NumberIn(foe_hurt(s)) > 0 || NumberIn(foe_freeze(s)) > 0) return true;
        const double sword = NumberIn(foe_sword(s));
        bool swinging = false;
        for (CInstance* a : h.Instances(oSkeletonAttack))
            swinging = swinging || id(a).Real() == sword;
        if (swinging) return false;
        return object_index(s).Int() == oSkeletonEnemyGuard ? NumberIn(foe_attack(s)) > 8
                                                            : NumberIn(foe_cooldown(s)) > 8;
    }
    // A room come into, or a new way through the one she is in: the skeletons there are new to
    // her (a placed one keeps its id from visit to visit).
    void ForgetTheSkeletons() {
        backingOff = false;
        skeletonFaced = -1;
        skeletonFrames = 0;
        skeletonsLeft.clear();
    }
    // One frame of dealing with a skeleton in her way (SkeletonInTheWay), when she stands on
    // the ground: turned to it, she shoots it from where she stands (the bow's key tapped as
    // soon as the bow is ready), walks back from it while it is too near, strikes it while it
    // rests (SkeletonRests), and waits under a Guard's ledge. Whether there was one (the frame
    // is then stepped; her health is kept by the caller, as for every frame of the walk).
    bool SkeletonFrame(int32_t heading) {
        CInstance* p = Player();
        if (!p || grounded(p) == 0 || useladder(p) != 0 || usingladder(p) != 0) return false;
        CInstance* s = SkeletonInTheWay(p, heading);
        if (!s) {
            backingOff = false;
            return false;
        }
        // Given up on when it neither comes down nor loses health for long.
        const double which = id(s).Real(), health = foe_hp(s).Real();
        if (which != skeletonFaced || health != skeletonHealth) {
            skeletonFaced = which;
            skeletonHealth = health;
            skeletonFrames = 0;
        } else if (++skeletonFrames > kSkeletonGiveUp) {
            skeletonsLeft.insert(which);
            return false;
        }
        const double px = x(p).Real(), sx = x(s).Real(), d = std::abs(sx - px);
        const int32_t to = sx > px ? 1 : -1;
        const bool level = std::abs(y(s).Real() - y(p).Real()) < 8;
        const bool turned = (her_facing(p).Real() > 0) == (to > 0);
        const bool rests = level && SkeletonRests(s);
        // Free to walk or shoot (not in a shot's or a blow's pose); too near for one more shot,
        // she walks back at once.
        const bool free = bow_attack(p) < bow_unblock(p) && her_attack(p) == 0;
        if (d < kSkeletonKeepOff || (free && d < kSkeletonKeepOff + kSkeletonLastShot))
            backingOff = true;
        else if (d >= kSkeletonShootFrom)
            backingOff = false;
        // No way back: a wall at her back (held where she stands though free to walk), the
        // room's end, or another skeleton on her floor behind her.
        const double roomWidth = game.rooms[static_cast<size_t>(h.RoomIndex())].width;
        if (backingOff && free)
            backStuck = std::abs(px - backFrom) < 0.01 ? backStuck + 1 : 0;
        else if (!backingOff)
            backStuck = 0;
        backFrom = px;
        bool cornered = (to > 0 ? px < 16 : px > roomWidth - 16) || backStuck > 8;
        for (CInstance* o : Skeletons())
            if (o != s && std::abs(y(o).Real() - y(p).Real()) < 8 && (x(o).Real() - px) * to < 0 &&
                std::abs(x(o).Real() - px) < kSkeletonKeepOff + kSkeletonBlow)
                cornered = true;
        std::vector<const Var*> keys;
        const Var* toIt = to > 0 ? &key_right : &key_left;
        if (rests && d < kSkeletonKeepOff) {
            // At it while it rests: blow after blow (each staggers it anew).
            if (!turned || (d > kSkeletonBlow && her_attack(p) == 0)) keys.push_back(toIt);
            if (turned && d <= kSkeletonBlow + 8 && ++skeletonBeat % 6 == 0)
                keys.push_back(&key_attack);
        } else if (cornered && level && turned && free && d < kSkeletonRollFrom &&
                   foe_roll(p) == 0) {
            // No way back, and it about to come within its slash's reach: through it with a
            // roll, whose first frames its slash cannot touch, to its back (it turns slowly,
            // and she walks back from it there).
            keys.push_back(toIt);
            keys.push_back(&key_action1);
        } else if (backingOff && !cornered) {
            keys.push_back(to > 0 ? &key_left : &key_right);
        } else if (!level) {
            // Under its ledge, out of its reach: it comes down to her.
        } else if (!turned) {
            keys.push_back(toIt);
        } else if (!bowTapped && free && (cornered || d >= kSkeletonKeepOff + kSkeletonLastShot)) {
            keys.push_back(&key_attack2);
        }
        bowTapped = !keys.empty() && keys.back() == &key_attack2;
        // QF_SKELETON_TRACE=1 prints every such frame: the skeleton, and what she does.
        if (std::getenv("QF_SKELETON_TRACE"))
            std::printf("skeleton %g hp %g at (%.0f, %.0f) alert %g rests %d; she at (%.0f, %.0f) "
                        "facing %g bow %g attack %g back %d cornered %d frames %d keys %zu\n",
                        which, health, sx, y(s).Real(), foe_alert(s).Real(), rests ? 1 : 0, px,
                        y(p).Real(), her_facing(p).Real(), bow_attack(p).Real(),
                        her_attack(p).Real(), backingOff ? 1 : 0, cornered ? 1 : 0, skeletonFrames,
                        keys.size());
        Hold(keys);
        h.Step();
        return true;
    }

    // How far the stab of a slug spider reaches ahead of it (its box, from 2 to 31 pixels in
    // front), how far under her feet the top of a spider's body may stand for it to be in her
    // way (on the floor just below a ledge she walks off), and how near she comes before she
    // rolls.
    static constexpr double kSpiderStab = 31, kSpiderBelow = 32, kRollAt = 12;
    // The keys of a frame that takes her past a slug spider in her way, on her floor or on the
    // floor just below a ledge she walks off, or none when no spider is. Its body stops her
    // (it lets only a rolling heroine through) and it stabs whatever comes within its reach
    // ahead of it; a roll's first frames pass through both (a roll carries her some 60
    // pixels in them), so she rolls through the whole of it, body and reach, from just short
    // of it, or on out of it when she comes down inside it.
    std::optional<std::vector<const Var*>> PastASpider(CInstance* p, int32_t toward) const {
        const double left = bbox_left(p).Real(), right = bbox_right(p).Real();
        const double top = bbox_top(p).Real(), feet = bbox_bottom(p).Real();
        for (CInstance* s : h.Instances(oSlugSpider)) {
            // Of her floor, or of the floor just below the ledge she walks off (its body, as
            // high as hers, rises from its feet as far as its reach for the stab).
            if (foe_hp(s) <= 0 || bbox_bottom(s).Real() < top ||
                bbox_top(s).Real() - kSpiderBelow > feet)
                continue;
            // Its body and the reach of its stab ahead of it.
            const double sx = x(s).Real();
            double from = bbox_left(s).Real(), to = bbox_right(s).Real();
            if (foe_facing(s) < 0) from = std::min(from, sx - kSpiderStab);
            if (foe_facing(s) > 0) to = std::max(to, sx + kSpiderStab);
            const double gap = toward > 0 ? from - right : left - to;
            // Come down inside it (off a ledge over it), she rolls on out of it.
            const bool past = toward > 0 ? left > to : right < from;
            if (past || gap > kRollAt) continue;
            std::vector<const Var*> keys{toward > 0 ? &key_right : &key_left};
            if (foe_roll(p) == 0 && grounded(p) != 0) keys.push_back(&key_action1);
            return keys;
        }
        return std::nullopt;
    }
    static inline const Var foe_facing{"facing"}, foe_roll{"roll"};

    // The crushing blocks as she sees them: one hangs where it was placed, spinning, until
    // she comes under it (or, the castle's, in line with it), then falls (or flies) straight
    // on until it strikes something, and rests there, a block that hurts at a touch until it
    // is struck down. Which each does is told by how it moved and turned since the frame
    // before (its spin is drawn; a resting block neither moves nor turns).
    enum class Press { kHangs, kMoves, kRests };
    struct PressSeen {
        CInstance* block;
        Press does;
        double vx, vy;
    };
    static constexpr int32_t kPressKinds[] = {oPress, oStalkerPress, oBigPress};
    // What each block there does now; call once a frame (it notes what it saw).
    std::vector<PressSeen> LookAtThePresses() {
        static const Var image_angle{"image_angle"}, angle{"angle"};
        std::vector<PressSeen> them;
        std::map<double, std::array<double, 3>> now;
        for (int32_t kind : kPressKinds)
            for (CInstance* b : h.Instances(kind)) {
                const double turn =
                    kind == oBigPress ? NumberIn(angle(b)) : NumberIn(image_angle(b));
                const std::array<double, 3> at{x(b).Real(), y(b).Real(), turn};
                now[id(b).Real()] = at;
                const auto was = pressesSeen.find(id(b).Real());
                if (was == pressesSeen.end()) {
                    them.push_back({b, Press::kHangs, 0, 0});
                    continue;
                }
                const double vx = at[0] - was->second[0], vy = at[1] - was->second[1];
                const bool moves = std::abs(vx) > 0.01 || std::abs(vy) > 0.01;
                const bool turns = std::abs(at[2] - was->second[2]) > 0.01;
                them.push_back({b, moves ? Press::kMoves : turns ? Press::kHangs : Press::kRests,
                                vx, vy});
            }
        pressesSeen = std::move(now);
        return them;
    }
    std::map<double, std::array<double, 3>> pressesSeen;

    // The keys of a frame that takes her past a crushing block in her way (`toward` -1 or
    // 1), or none when no block is. One that hangs over the floor just ahead, low enough to
    // come down on her head before she is out from under it (once she is under its right
    // half it falls at 4 a frame; she walks under one higher up), she rolls under, a roll's
    // first frames passing through it; one falling ahead of her she waits for short of its
    // column, or, under it already, gets out from under; one that flies at her along her
    // floor (the castle's) she rolls through; and one come down on her floor in her way, a
    // block that hurts at a touch and stands in it, she strikes down from beside it.
    static constexpr double kPressAhead = 24, kPressStrikeGap = 10;
    static constexpr int kPressWalkUnder = 16;
    std::optional<std::vector<const Var*>> PastAPress(CInstance* p, int32_t toward) {
        const double left = bbox_left(p).Real(), right = bbox_right(p).Real();
        const double top = bbox_top(p).Real(), feet = bbox_bottom(p).Real();
        const Var* way = toward > 0 ? &key_right : &key_left;
        const bool canRoll = foe_roll(p) == 0 && grounded(p) != 0;
        for (const PressSeen& s : LookAtThePresses()) {
            CInstance* b = s.block;
            if (!(foe_dmg(b) > 0) || foe_hp(b) <= 0) continue;
            const double bl = bbox_left(b).Real(), br = bbox_right(b).Real(),
                         bt = bbox_top(b).Real(), bb = bbox_bottom(b).Real();
            // How far ahead of her it is (below 0: over her), and whether it is behind her.
            const double gap = toward > 0 ? bl - right : left - br;
            const bool behind = toward > 0 ? br < left : bl > right;
            if (behind || gap > kPressAhead) continue;
            const bool level = bb > top && bt < feet;
            if (s.does == Press::kRests) {
                if (!level || bb < feet - 8) continue;
                if (foe_facing(p).Real() != toward || gap > kPressStrikeGap)
                    return std::vector<const Var*>{way};
                if (++swing % 8 == 0) return std::vector<const Var*>{&key_attack};
                return std::vector<const Var*>{};
            }
            if (s.does == Press::kMoves && level && s.vx * toward < -0.5 && gap < 16) {
                if (canRoll) return std::vector<const Var*>{way, &key_action1};
                continue;
            }
            if (bb > top || bb < top - kZoneHeight) continue;
            if (s.does == Press::kMoves && s.vy > 0.5) {
                // Under it already: on out from under it; else she waits short of it.
                if (gap < 0) return std::vector<const Var*>{way};
                return std::vector<const Var*>{};
            }
            if (s.does == Press::kHangs && (top - bb) / 4 < kPressWalkUnder && gap <= kRollAt &&
                canRoll)
                return std::vector<const Var*>{way, &key_action1};
        }
        return std::nullopt;
    }
    static inline const Var foe_dmg{"dmg"};

    // How far in front of her x her first swing's box sweeps the ground a foe stands on.
    static constexpr double kBlowReach = 28;
    // The keys of a frame that strikes a small foe within her blow's reach on her floor (a
    // mini Ruzoz, which hops after her and hurts at a touch, and stands in her way: she
    // turns to it and swings, every eighth frame, until it is down), or none when no such
    // foe is near. A hit makes it reel, and a reeling foe's touch hurts no one.
    std::optional<std::vector<const Var*>> StrikeAFoe(CInstance* p) {
        const double px = x(p).Real(), top = bbox_top(p).Real(), feet = bbox_bottom(p).Real();
        // Not beside a slug spider that charges to burst: away from its blast first.
        static const Var charging("flag");
        for (CInstance* s : h.Instances(oSlugSpider))
            if (charging(s) == 1 && std::abs(x(s).Real() - px) < kOutOfTheBlast * 2)
                return std::nullopt;
        for (CInstance* f : h.Instances(oMiniRuzoz)) {
            if (foe_hp(f) <= 0 || bbox_bottom(f).Real() < top || bbox_top(f).Real() > feet)
                continue;
            const double left = bbox_left(f).Real(), right = bbox_right(f).Real();
            const int32_t side = (left + right) / 2 > px ? 1 : -1;
            const double near = side > 0 ? left - px : px - right;
            if (near > kBlowReach || near < -kBlowReach) continue;
            const Var* turn = side > 0 ? &key_right : &key_left;
            if (foe_facing(p).Real() != side) return std::vector<const Var*>{turn};
            if (++swing % 8 == 0) return std::vector<const Var*>{&key_attack};
            return std::vector<const Var*>{};
        }
        return std::nullopt;
    }
    int swing = 0;
    // QF_ROAD_TRACE=1 prints each hit of the road: the room, where she stands, what it took
    // (and by what, when the measure tells), her health and the things within a tile of her.
    void TraceTheHit(double took, const char* by) const {
        CInstance* p = Player();
        std::string near;
        for (CInstance* i : h.Instances()) {
            if (!p || i == p || bbox_right(i) < bbox_left(p) - 16 ||
                bbox_left(i) > bbox_right(p) + 16 || bbox_bottom(i) < bbox_top(p) - 16 ||
                bbox_top(i) > bbox_bottom(p) + 16)
                continue;
            near += " " + game.objects[static_cast<size_t>(object_index(i).Int())].name;
        }
        std::printf("road hit in %s at (%.0f, %.0f): %g by %s, her health %g; near:%s\n",
                    game.rooms[static_cast<size_t>(h.RoomIndex())].name.c_str(),
                    p ? x(p).Real() : -1, p ? y(p).Real() : -1, took, by,
                    NumberIn(player_hp(global)), near.c_str());
    }
    // A fight is over: the time unhurt after a hit of the road is gone by then, and the road's
    // note of her health starts afresh.
    void FreshOnTheRoad() {
        spared = 0;
        ScriptCalls().clear();
        readCalls = 0;
        healthSeen = -1;
    }

    // One frame of the road (OnTheRoad) and, while a talk is open, reads it for one frame
    // (confirm pressed every fourth frame); whether a talk was open.
    bool TalkFrame(int frame) {
        OnTheRoad();
        if (dialog(global) == 0) return false;
        Hold({});
        if (frame % 4 == 0) h.KeyDown(key_confirm(global).Int());
        h.Step();
        if (frame % 4 == 0) h.KeyUp(key_confirm(global).Int());
        return true;
    }

    // Holds exactly the keys given, releasing the others; none once her health has run out
    // (a key held on would reach the game-over panel).
    void Hold(const std::vector<const Var*>& keys) {
        const bool down = Down();
        for (const Var* key : {&key_left, &key_right, &key_up, &key_down, &key_jump, &key_attack,
                               &key_attack2, &key_action1, &key_action2}) {
            bool wanted = false;
            for (const Var* k : keys)
                wanted = wanted || (k == key && !down);
            const int32_t vk = (*key)(global).Int();
            if (wanted && !held.count(vk)) {
                h.KeyDown(vk);
                held.insert(vk);
            } else if (!wanted && held.count(vk)) {
                h.KeyUp(vk);
                held.erase(vk);
            }
        }
    }

    // The summoner's cast, from its start: the step at which it marks where she stands, the
    // last step at which she may still set off up a ladder after the mark, and how far from
    // the ladder's middle the mark must be (half a stream's width and half of hers).
    static constexpr double kMarkStep = 16, kSetOffBy = 44, kMarkClear = 34;
    // Where she waits before a ladder up (its middle at `centre`) beside which a summoner
    // (`oPurpleGirl2`) sends its streams of wisps; none when she may climb now. The summoner
    // marks where she stands every 250 frames and its stream rises from the mark 105 frames
    // later, faster than she climbs: on a ladder longer than 105 frames' climb a mark below
    // her overtakes her. So she waits a little way off the ladder for a mark there, and sets
    // off up the ladder just after it: the next mark comes 250 frames on, near the ladder's
    // top (a climb of up to some 200 pixels), and its stream comes after she is off it.
    std::optional<double> MarkedAwayFrom(double centre) const {
        static const Var targetx("targetx");
        for (CInstance* girl : h.Instances(oPurpleGirl2)) {
            const double at = foe_step(girl).Real();
            if (at >= kMarkStep && at <= kSetOffBy &&
                std::abs(targetx(girl).Real() - centre) > kMarkClear)
                return std::nullopt;
            const double roomWidth = game.rooms[static_cast<size_t>(h.RoomIndex())].width;
            const double left = centre - kMarkClear - 4, right = centre + kMarkClear + 4;
            return left > 16 ? left : std::min(right, roomWidth - 16);
        }
        return std::nullopt;
    }
    static inline const Var foe_step{"step"};

    // How far ahead she looks for a caster's bolt about to meet her, in frames: a roll's
    // first frames pass through it (some 27 of them), the bolt crosses her in some 17.
    static constexpr int kBoltLead = 3;
    // The keys of a frame that rolls her through a caster's bolt (`PurpleGirlAtk`,
    // `RedGirlAtk`) on course to meet her within kBoltLead frames, or none. A bolt flies
    // straight on as it set off, through walls and floors; she is carried `carried` pixels a
    // frame down (up when negative) by what she stands on. Each bolt's box is taken at its
    // largest (it flickers to up to half again its height and width).
    std::optional<std::vector<const Var*>> RollFromABolt(CInstance* p, double carried) const {
        if (foe_roll(p) != 0 || grounded(p) == 0) return std::nullopt;
        if (CInstance* b = BoltMeeting(p, carried, kBoltLead))
            return std::vector<const Var*>{x(b).Real() > x(p).Real() ? &key_left : &key_right,
                                           &key_action1};
        return std::nullopt;
    }
    // The caster's bolt on course to meet her within `frames` frames, carried as above; or
    // null.
    CInstance* BoltMeeting(CInstance* p, double carried, int frames) const {
        static const Var hspeed("hspeed"), vspeed("vspeed");
        const double left = bbox_left(p).Real(), right = bbox_right(p).Real();
        const double top = bbox_top(p).Real(), bottom = bbox_bottom(p).Real();
        for (int32_t kind : {PurpleGirlAtk, RedGirlAtk})
            for (CInstance* b : h.Instances(kind)) {
                const double bx = x(b).Real(), by = y(b).Real();
                const double vx = NumberIn(hspeed(b)), vy = NumberIn(vspeed(b));
                for (int t = 0; t <= frames; ++t) {
                    const double cx = bx + vx * t, cy = by + vy * t, down = carried * t;
                    if (cx + kBoltHalf >= left && cx - kBoltHalf <= right &&
                        cy + kBoltHalf >= top + down && cy - kBoltHalf <= bottom + down)
                        return b;
                }
            }
        return nullptr;
    }
    static constexpr double kBoltHalf = 11;
    // A swing keeps her from a roll for up to this many frames: none begun while a bolt is
    // that near.
    static constexpr int kBoltSwingLead = 30;

    // The keys of one frame of a ride up the castle's elevator from its lower stop, or none
    // when it is no way of hers now. Climbing the ladder beside its shaft she jumps off onto
    // its floor when level with it (`hop` counts that jump's frames down); on the floor she
    // stands on its plate until it sets off; while it travels she keeps to the end of the
    // floor away from the spot the summoner marked with sparks, where a stream of wisps will
    // rise (a stream is some 42 pixels wide, the floor 64), and rolls through a caster's bolt
    // about to meet her (RollFromABolt). At its upper stop the way on to the exit is the
    // floor beside it. Come back down on it (a hit at the top throws her back onto its
    // plate), she finds no plate to stand on until she has left its floor: she hops on the
    // spot, and a fresh plate is there when she lands.
    std::optional<std::vector<const Var*>> RideUp(CInstance* p, int& hop) {
        static const Var dir("dir"), maxy("maxy"), targetx("targetx"), pressed("flag");
        const std::vector<CInstance*> lifts = h.Instances(oCastleElevator);
        if (lifts.empty()) return std::nullopt;
        CInstance* lift = lifts[0];
        const double ex = x(lift).Real(), ey = y(lift).Real(), px = x(p).Real(), py = y(p).Real();
        const bool climbing = useladder(p) != 0 || usingladder(p) != 0;
        const bool over = px >= ex + 4 && px <= ex + 60;
        const auto toward = [&](double to, double slack) {
            std::vector<const Var*> keys;
            if (px < to - slack) keys.push_back(&key_right);
            if (px > to + slack) keys.push_back(&key_left);
            return keys;
        };
        if (hop > 0) {
            --hop;
            std::vector<const Var*> keys = toward(ex + 32, 2);
            if (hop > 1) keys.push_back(&key_jump);
            return keys;
        }
        if (dir(lift) != 0) {
            if (!over || std::abs(py - ey) > 2) return std::nullopt;
            if (std::optional<std::vector<const Var*>> roll = RollFromABolt(p, dir(lift).Real()))
                return roll;
            if (!BoltMeeting(p, dir(lift).Real(), kBoltSwingLead))
                if (std::optional<std::vector<const Var*>> strike = StrikeAFoe(p)) return strike;
            double mark = -1;
            for (CInstance* girl : h.Instances(oPurpleGirl2))
                mark = targetx(girl).Real();
            const double end = mark >= 0 && mark < ex + 32 ? ex + 54 : ex + 10;
            return toward(end, 2);
        }
        if (ey != maxy(lift).Real()) return std::nullopt;
        if (grounded(p) != 0 && over && std::abs(py - ey) < 1) {
            bool fresh = false;
            for (CInstance* plate : h.Instances(oCastleElevatorPlate))
                fresh = fresh || pressed(plate) == 0;
            if (!fresh) {
                hop = kJump;
                return std::vector<const Var*>{};
            }
            return toward(ex + 32, 1);
        }
        // On the ladder beside the shaft, level with the floor: jump off onto it.
        const double side = px < ex ? ex - px : px - (ex + 64);
        if (climbing && side > 0 && side < 24 && py <= ey + 6 && py >= ey - 24) {
            hop = kJump;
            return std::vector<const Var*>{};
        }
        return std::nullopt;
    }

    // Walks the player out of the current room through exit `e`; true when the room that
    // starts is its destination, or, when `stop` is given, as soon as it holds (she is then
    // still in the room, on her way to the exit).
    bool Take(const ExitRow& e, std::string* why, const std::function<bool()>& stop = {}) {
        const int32_t from = h.RoomIndex();
        ForgetTheSkeletons();
        const int32_t rows =
            std::max(1, (static_cast<int32_t>(game.rooms[static_cast<size_t>(from)].height) +
                         kZoneHeight - 1) /
                            kZoneHeight);
        const double roomHeight = game.rooms[static_cast<size_t>(from)].height;
        double lastX = -1, jumpedAt = -1e9;
        int stuck = 0, jumping = 0, leaping = 0;
        int hop = 0;
        // Where her walk has kept her since it last took her somewhere: a way she cannot go
        // (a gate shut across it, a wall too high) keeps her in a small box, pressing on or
        // jumping against it, and no longer than a player would try it.
        Box spot{};
        int spotFrames = -1;
        bool twice = false, backing = false, idling = false;
        // A frame whose keys a step of the way chose (a ride, a wait, a strike, a roll): held
        // and stepped, her standing still not taken for being stuck.
        const auto holdFrame = [&](const std::vector<const Var*>& keys) {
            Hold(keys);
            h.Step();
            lastX = -1;
        };
        for (int frame = 0; frame < kFramesPerExit; ++frame) {
            if (Down()) {
                Hold({});
                *why = "her health ran out in " +
                       game.rooms[static_cast<size_t>(h.RoomIndex())].name;
                return false;
            }
            if (h.RoomIndex() != from) {
                // A jump out of the top (the cat's) is held on in the room above until she
                // lands there: let go, it would be cut short, and she would fall back.
                if (e.side == kUp && jumping > 1)
                    for (int rise = 0; rise < 60 && h.RoomIndex() == e.room && Player() &&
                                       grounded(Player()) == 0;
                         ++rise)
                        h.Step();
                Hold({});
                main = h.Instances(oMain).at(0);
                if (h.RoomIndex() != e.room)
                    *why = "came into " + game.rooms[static_cast<size_t>(h.RoomIndex())].name;
                return h.RoomIndex() == e.room;
            }
            // A bug caught on the way holds the world still behind its message: read on.
            if (ReadOn()) continue;
            CInstance* p = Player();
            if (!p) {
                *why = "the player is gone";
                return false;
            }
            if (stop && stop()) {
                Hold({});
                return true;
            }
            // A conversation holds the exits shut: read it through.
            if (TalkFrame(frame)) continue;
            // Idle in room `idleIn`, from where she first stands some way in from its sides,
            // until her health runs out (to show a leg of the road lost): a hit that throws her
            // about, or a jump pad it throws her onto, does not set her walking again.
            if (h.RoomIndex() == idleIn &&
                (idling || (grounded(p) != 0 && x(p).Real() > kIdleIn &&
                            x(p).Real() < game.rooms[static_cast<size_t>(from)].width - kIdleIn))) {
                idling = true;
                holdFrame({});
                // Her idle frames are no part of the way's.
                if (++idled < kIdleFrames) --frame;
                continue;
            }
            const double px = x(p).Real(), py = y(p).Real();
            const bool climbing = useladder(p) != 0 || usingladder(p) != 0;
            const int32_t row =
                std::clamp(static_cast<int32_t>(std::floor((py - 1) / kZoneHeight)), 0, rows - 1);
            const double floorTop = climbing ? StepOffAt(px, py, row) : row * kZoneHeight + kFloor;

            // Up an elevator's shaft she rides the elevator (RideUp) rather than climb.
            if (e.y <= row && e.side != kDown) {
                if (std::optional<std::vector<const Var*>> ride = RideUp(p, hop)) {
                    holdFrame(*ride);
                    continue;
                }
            }
            // Where to go in this room: a ladder to another row, the exit's ladder, or the
            // room's edge.
            std::optional<Box> ladder;
            int32_t toward = 0; // -1 left, 1 right
            const Var* climb = nullptr;
            // Feet sunk into the row's floor: on a ladder through it, on the way down
            // (to the next row, or out of the bottom by this zone's ladder) or up (come from
            // below, or up another zone's ladder than the exit's).
            const bool leavingDown =
                e.side == kDown && row == e.y && static_cast<int32_t>(px) / kZoneWidth == e.x;
            const bool inFloor = py > floorTop + kPit + 2 && climbing;
            if (inFloor) {
                climb = leavingDown || e.y > row ? &key_down : &key_up;
            } else if (row != e.y) {
                const bool down = e.y > row;
                // The ladder from this row's floor to the next row's (or the other way),
                // the one whose end lies nearest the floor: a row's floor may lie higher
                // than the usual height where the room's code lays one of its own, a
                // ladder may start from raised ground, and one may come down onto the
                // platform of an exit down, half a tile under the floor. A ladder up reaches
                // the row above (a short one to a ledge of this row does not).
                double nearest = 64;
                for (const Box& l : Ladders()) {
                    const double off = down ? floorTop - l.top : floorTop - (l.bottom + 1);
                    const bool joins = off > (down ? -2 : -kPit - 2) && off < nearest &&
                                       (down ? l.bottom > floorTop + kZoneHeight / 2
                                             : l.top < floorTop - kZoneHeight * 3 / 4);
                    if (!joins) continue;
                    ladder = l;
                    nearest = std::max(off, 0.0) + 0.5;
                }
                climb = down ? &key_down : &key_up;
            } else if (e.side == kUp || e.side == kDown) {
                for (const Box& l : Ladders()) {
                    const bool inZone =
                        l.left >= e.x * kZoneWidth && l.left < (e.x + 1) * kZoneWidth;
                    if (inZone && (e.side == kUp ? l.top < 0 : l.bottom >= roomHeight)) ladder = l;
                }
                climb = e.side == kUp ? &key_up : &key_down;
            } else {
                toward = e.side == kLeft ? -1 : 1;
            }
            // The cat takes no ladder up: she jumps up the platforms beside it, platform
            // after platform, out through the floor's opening or the room's top.
            std::optional<Box> catWay;
            if (cat(p) == 1 && ladder && !climbing && climb == &key_up) {
                catWay = CatWayBeside(*ladder);
                if (!catWay) {
                    *why = "no way up for the cat beside the ladder at x " +
                           std::to_string(ladder->left);
                    return false;
                }
            }
            if (catWay) {
                const double off = std::ceil((catWay->left + catWay->right) / 2) - px;
                climb = nullptr;
                if (std::abs(off) > 4) toward = off > 0 ? 1 : -1;
                // A fresh press from the ground, held through the rise.
                if (grounded(p) != 0 && std::abs(off) <= 8 && jumping == 0) jumping = 28;
            } else if (ladder && !climbing) {
                // Line up with the ladder's middle: the whole body over the opening, or
                // the step down onto the ladder finds the floor beside it.
                const double centre = std::ceil((ladder->left + ladder->right) / 2);
                // Up a ladder a summoner's stream of wisps could overtake: from where she
                // waits for its mark first.
                const std::optional<double> wait =
                    wary && climb == &key_up ? MarkedAwayFrom(centre) : std::nullopt;
                const double off = (wait ? *wait : centre) - px;
                if (wait && std::abs(off) <= 2) {
                    climb = nullptr;
                } else if (std::abs(off) > 1) {
                    climb = nullptr;
                    // Far off: run; near: short taps, so as not to overshoot.
                    if (std::abs(off) > 12 || frame % 3 == 0) toward = off > 0 ? 1 : -1;
                } else if (climb == &key_down && frame % 2 == 0) {
                    // The step down onto a ladder is taken on a fresh press.
                    climb = nullptr;
                }
            } else if (!ladder && climb && !climbing && !inFloor) {
                *why = "no ladder leads on from row " + std::to_string(row);
                return false;
            }

            // On her feet on the way: a skeleton with a sword in her way she shoots down from
            // out of its reach (SkeletonFrame).
            if (wary && !climbing && jumping == 0 && leaping == 0) {
                int32_t heading = toward;
                if (heading == 0 && ladder)
                    heading = std::ceil((ladder->left + ladder->right) / 2) > px ? 1 : -1;
                if (SkeletonFrame(heading)) {
                    lastX = -1;
                    continue;
                }
            }
            // On her feet on the way: she waits for a spike ball ahead to rise clear, leaps
            // the crushers that rise out of the floor while they rest (LeapTheCrushers), and
            // jumps a jump pad that would throw her up into a hazard (under a crusher, while it
            // stays high); she strikes down a small foe within reach and rolls past a slug spider.
            if (wary && toward != 0 && !climbing && grounded(p) != 0 && jumping == 0 &&
                leaping == 0) {
                const Leap leap = LeapTheCrushers(p, toward, backing);
                if (BallAhead(p, toward) || leap == Leap::kWait || leap == Leap::kBack) {
                    holdFrame(leap != Leap::kBack ? std::vector<const Var*>{}
                              : toward > 0        ? std::vector<const Var*>{&key_left}
                                                  : std::vector<const Var*>{&key_right});
                    continue;
                }
                if (leap == Leap::kGo) leaping = kLeap;
                if (leap == Leap::kRun) stuck = -1;
                const Pad pad = PadUnderAHazard(p, toward);
                if (pad == Pad::kWait) {
                    holdFrame({});
                    continue;
                }
                if (pad == Pad::kJump) {
                    twice = false;
                    jumping = kJump;
                    jumpedAt = px;
                }
                if (std::optional<std::vector<const Var*>> strike = StrikeAFoe(p)) {
                    holdFrame(*strike);
                    continue;
                }
                if (std::optional<std::vector<const Var*>> past = PastASpider(p, toward)) {
                    holdFrame(*past);
                    continue;
                }
                if (std::optional<std::vector<const Var*>> past = PastAPress(p, toward)) {
                    holdFrame(*past);
                    continue;
                }
            }
            // On a ladder with nowhere to climb (come in on it): down it to the floor, or,
            // at the floor already, jump off it.
            bool jumpOff = false;
            if (climbing && toward != 0 && !ladder && !inFloor) {
                if (py < floorTop - 2) {
                    toward = 0;
                    climb = &key_down;
                } else {
                    jumpOff = frame % 2 == 0;
                }
            }
            // Stuck against a step: jump it; stuck there again after the jump (a wall higher
            // than a jump, up to a ledge), jump it with the jump in the air at the top of the
            // rise.
            if (toward != 0 && grounded(p) != 0 && std::abs(px - lastX) < 0.01)
                ++stuck;
            else
                stuck = 0;
            if ((stuck > 2 || jumpOff) && jumping == 0) {
                twice = !jumpOff && std::abs(px - jumpedAt) < 1;
                jumping = twice ? kDoubleJump : kJump;
                jumpedAt = px;
            }
            lastX = px;
            std::vector<const Var*> keys;
            if (toward < 0) keys.push_back(&key_left);
            if (toward > 0) keys.push_back(&key_right);
            if (climb && toward == 0) keys.push_back(climb);
            if (jumping > 0) {
                // Let go of the jump for one frame before it is pressed again (in the air too).
                if (jumping > 1 && !(twice && jumping == kDoubleJump - kTopOfTheRise))
                    keys.push_back(&key_jump);
                --jumping;
            } else if (leaping > 0) {
                if (leaping != kLeap - kLeapDouble + 1) keys.push_back(&key_jump);
                --leaping;
            }
            // QF_WALK_TRACE=1 prints every frame of the walk, to see where a walker sticks.
            if (std::getenv("QF_WALK_TRACE"))
                std::printf("%s frame %d: (%.1f, %.1f) row %d, climbing %d, grounded %g, "
                            "keys %zu, toward %d, ladder %d\n",
                            game.rooms[static_cast<size_t>(from)].name.c_str(), frame, px, py, row,
                            climbing ? 1 : 0, grounded(p).Real(), keys.size(), toward,
                            ladder ? 1 : 0);
            Hold(keys);
            h.Step();
            if (spotFrames < 0 || std::max(spot.right, px) - std::min(spot.left, px) > kSpotWidth ||
                std::max(spot.bottom, py) - std::min(spot.top, py) > kSpotHeight) {
                spot = {px, py, px, py};
                spotFrames = 0;
            } else {
                spot = {std::min(spot.left, px), std::min(spot.top, py), std::max(spot.right, px),
                        std::max(spot.bottom, py)};
                if (++spotFrames >= kFramesOnASpot) {
                    *why = "stopped at (" + std::to_string(px) + ", " + std::to_string(py) +
                           ") for " + std::to_string(kFramesOnASpot) + " frames";
                    return false;
                }
            }
        }
        CInstance* p = Player();
        *why = "still in the room after " + std::to_string(kFramesPerExit) + " frames, at (" +
               (p ? std::to_string(x(p).Real()) + ", " + std::to_string(y(p).Real()) : "-") + ")";
        return false;
    }

    // One frame holding left or right (`toward` -1 or 1, 0 neither) and, when `jump`, the
    // jump key (and the attack key when `attack`), a frame of the road (OnTheRoad). A message
    // that holds the world still is read on first.
    void StepHolding(int32_t toward, bool jump, bool attack = false) {
        if (ReadOn()) return;
        OnTheRoad();
        std::vector<const Var*> keys;
        if (toward < 0) keys.push_back(&key_left);
        if (toward > 0) keys.push_back(&key_right);
        if (jump) keys.push_back(&key_jump);
        if (attack) keys.push_back(&key_attack);
        Hold(keys);
        h.Step();
    }
    // Walks toward `target` x until `arrived` holds, jumping whatever step stops her; in the
    // air she lets go once she is over `target`, to come down on it. Whether it came to hold.
    template <class Arrived> bool WalkUntil(double target, Arrived arrived) {
        double lastX = -1;
        int stuck = 0, jumping = 0;
        for (int frame = 0; frame < kFramesToWalk; ++frame) {
            if (arrived()) {
                StepHolding(0, false);
                return true;
            }
            CInstance* p = Player();
            if (!p || Down()) return false;
            const double px = x(p).Real();
            // QF_OPENER_TRACE=1 prints every frame of the walk, to see where she sticks.
            if (std::getenv("QF_OPENER_TRACE"))
                std::printf("frame %d: room %d (%.1f, %.1f) grounded %g\n", frame, h.RoomIndex(),
                            px, y(p).Real(), grounded(p).Real());
            stuck = grounded(p) != 0 && std::abs(px - lastX) < 0.01 ? stuck + 1 : 0;
            lastX = px;
            if (stuck > 2 && jumping == 0) jumping = 16;
            const bool over = grounded(p) == 0 && std::abs(px - target) < 3;
            StepHolding(over ? 0 : target < px ? -1 : 1, jumping > 1);
            if (jumping > 0) --jumping;
        }
        return arrived();
    }
    // Where a climber at (px, py) in zone row `row` steps off her ladder: the row's floor, or,
    // on a ladder that comes up through ground raised more than a tile above the floor (a
    // hollow beside it down to the floor's foot), the ladder's top, where that ground is.
    double StepOffAt(double px, double py, int32_t row) const {
        double top = row * kZoneHeight + kFloor;
        for (const Box& l : Ladders())
            if (px >= l.left && px <= l.right + 1 && l.top > row * kZoneHeight &&
                l.top + 16 < top && py > l.top)
                top = l.top;
        return top;
    }
    // Come into the room on a ladder: climbs it to the floor of the row she is in (StepOffAt)
    // and jumps off it there; whether she stands on the ground.
    bool OffTheLadder() {
        const int32_t rows = std::max(
            1, (static_cast<int32_t>(game.rooms[static_cast<size_t>(h.RoomIndex())].height) +
                kZoneHeight - 1) /
                   kZoneHeight);
        for (int frame = 0; frame < kFramesToWalk; ++frame) {
            if (ReadOn()) continue;
            CInstance* p = Player();
            if (!p || Down()) return false;
            const bool climbing = useladder(p) != 0 || usingladder(p) != 0;
            if (!climbing && grounded(p) != 0) return true;
            const double py = y(p).Real();
            const int32_t row =
                std::clamp(static_cast<int32_t>(std::floor((py - 1) / kZoneHeight)), 0, rows - 1);
            const double floorTop = StepOffAt(x(p).Real(), py, row);
            OnTheRoad();
            if (climbing && py > floorTop + kPit + 2)
                Hold({&key_up});
            else if (climbing && py < floorTop - 2)
                Hold({&key_down});
            else if (climbing && frame % 2 == 0)
                Hold({&key_jump});
            else
                Hold({});
            h.Step();
        }
        return false;
    }
    // Walks up to the opener on its own ground and strikes it from there until its flag is
    // set; whether it was. Her swing sweeps forward from her feet to above her head, so she
    // stops just short of it on the side she comes from, turns to it and swings: a switch
    // that stands as a step of the ground, a lever, a barrel are met from beside. What is
    // opened by standing on it (a plate) or by walking at it (a wall that a bomber breaks,
    // once it has) she then walks on to, over its middle.
    // In another zone row than `thing` (the row of the ground under it): up or down the
    // ladders to that row, until she stands on its ground.
    void ToTheRowOf(CInstance* thing) {
        const int32_t rows = std::max(
            1, (static_cast<int32_t>(game.rooms[static_cast<size_t>(h.RoomIndex())].height) +
                kZoneHeight - 1) /
                   kZoneHeight);
        const auto rowOf = [rows](double feet) {
            return std::clamp(static_cast<int32_t>(std::floor((feet - 1) / kZoneHeight)), 0,
                              rows - 1);
        };
        const int32_t row = rowOf(bbox_bottom(thing).Real() + 1);
        if (!Player() || rowOf(y(Player()).Real()) == row) return;
        std::string why;
        Take({0, row, kLeft, 0, 0, -1}, &why, [&] {
            CInstance* p = Player();
            return p && grounded(p) != 0 && useladder(p) == 0 && usingladder(p) == 0 &&
                   rowOf(y(p).Real()) == row;
        });
    }
    // How far from a barrel's middle she stands to shoot it: its blast (the blast's 48-pixel
    // mask at twice its size, about the barrel) reaches 48 pixels, her body 7 more, and a
    // step's margin.
    static constexpr double kOutOfTheBlast = 70;
    // A barrel, which bursts the step after any hit: shot with an arrow (the bow's key
    // pressed and let go) from beyond its blast on her side, `side` (1 right of it), as near
    // the room's edge as that takes her; whether its flag was set.
    bool ShootFromAfar(double centre, int32_t side, int32_t flag) {
        const double roomWidth = game.rooms[static_cast<size_t>(h.RoomIndex())].width;
        const double stand = std::clamp(centre + side * kOutOfTheBlast, 6.0, roomWidth - 6.0);
        // Up to it at a run, then in short taps (a walk slides on when let go), and turned to
        // the barrel with a last tap from the far side of the spot.
        for (int frame = 0; frame < kFramesToWalk; ++frame) {
            CInstance* q = Player();
            if (!q || Down()) return false;
            const double off = stand - x(q).Real();
            if (std::abs(off) <= 3 && grounded(q) != 0 && frame % 6 == 5) break;
            const int32_t toward = std::abs(off) <= 3 ? 0 : off > 0 ? 1 : -1;
            StepHolding(std::abs(off) > 16 || frame % 6 == 0 ? toward : 0, false);
        }
        StepHolding(-side, false);
        for (int frame = 0; frame < 20; ++frame)
            StepHolding(0, false);
        for (int frame = 0; frame < 400 && event[flag] != 1 && !Down(); ++frame) {
            OnTheRoad();
            Hold(frame % 40 < 4 ? std::vector<const Var*>{&key_attack2}
                                : std::vector<const Var*>{});
            h.Step();
        }
        // The blast over before she goes on.
        for (int frame = 0; frame < 60 && !h.Instances(oBombBlast).empty(); ++frame)
            StepHolding(0, false);
        Hold({});
        return event[flag] == 1;
    }
    bool WalkUpAndStrike(CInstance* opener, int32_t flag) {
        if (!opener) return false;
        OffTheLadder();
        ToTheRowOf(opener);
        const double left = bbox_left(opener).Real(), right = bbox_right(opener).Real();
        const double centre = (left + right + 1) / 2;
        // Her side of it, and where on that side her swing still reaches it.
        CInstance* p = Player();
        const int32_t side = p && x(p).Real() > centre ? 1 : -1;
        if (wary && object_index(opener).Int() == oExplosiveBarrel)
            return ShootFromAfar(centre, side, flag);
        const double stand = side < 0 ? left - kStrikeGap : right + kStrikeGap;
        const bool near = WalkUntil(stand, [&] {
            CInstance* q = Player();
            if (!q || grounded(q) == 0) return false;
            const double qx = x(q).Real();
            return side < 0 ? qx >= left - kStrikeReach && qx <= centre
                            : qx <= right + kStrikeReach && qx >= centre;
        });
        EXPECT_TRUE(near) << "she never came up to it";
        if (near) StepHolding(-side, false); // turned to it
        for (int frame = 0; frame < 120 && event[flag] != 1; ++frame)
            StepHolding(0, false, frame % 8 == 0);
        if (event[flag] != 1) {
            WalkUntil(centre, [&] {
                CInstance* q = Player();
                return q && grounded(q) != 0 && x(q).Real() > left + 2 && x(q).Real() < right - 2;
            });
            for (int frame = 0; frame < 120 && event[flag] != 1; ++frame)
                StepHolding(0, false);
        }
        Hold({});
        return event[flag] == 1;
    }

    // While the notice of something found (a fragment touched, a bug caught on the way)
    // holds the world still, one frame of it, confirm pressed every eighth frame; whether it
    // was there.
    bool NoticeFrame(int frame) {
        if (h.Instances(oGameFreezeMSG).empty()) return false;
        Hold({});
        if (frame % 8 == 0) h.KeyDown(key_confirm(global).Int());
        h.Step();
        if (frame % 8 == 0) h.KeyUp(key_confirm(global).Int());
        return true;
    }
    // Reads such a notice through, as a player does, until it is gone; whether one was there.
    bool ReadOn() {
        bool read = false;
        for (int frame = 0; frame < 600 && NoticeFrame(frame); ++frame)
            read = true;
        return read;
    }
    // Walks up to `thing` (jumping up the platforms under it when it stands high) until she
    // touches it or, when `how` asks, stands on the ground within its talk's reach; asks it
    // then, reads whatever talk or pickup scene follows, and returns once flag `flag` is set
    // (whether it was).
    bool WalkUpAndTake(CInstance* thing, int32_t flag, Taken how) {
        if (!thing) return false;
        OffTheLadder();
        const double left = bbox_left(thing).Real(), right = bbox_right(thing).Real();
        const double top = bbox_top(thing).Real(), bottom = bbox_bottom(thing).Real();
        const double centre = std::floor((left + right + 1) / 2);
        const double thingId = id(thing).Real();
        const auto within = [&] {
            CInstance* p = Player();
            if (!p) return false;
            if (how == Taken::kTouched)
                return static_cast<bool>(place_meeting(p, p, x(p), y(p), thingId));
            // A talk is asked from the ground, level with the thing, about its middle.
            return grounded(p) != 0 && std::abs(x(p).Real() - centre) < 12 &&
                   bbox_top(p).Real() < bottom + 8 && bbox_bottom(p).Real() > top - 8;
        };
        double lastX = -1;
        int stuck = 0, jumping = 0;
        for (int frame = 0; frame < kFramesToWalk && event[flag] != 1 && !within() && !Down();
             ++frame) {
            if (TalkFrame(frame) || NoticeFrame(frame)) continue;
            CInstance* p = Player();
            if (!p) return false;
            const double px = x(p).Real(), off = centre - px;
            // High above her feet: up the platforms below it, jump after jump.
            const bool high = bbox_bottom(p).Real() > bottom + 8;
            stuck = grounded(p) != 0 && std::abs(px - lastX) < 0.01 ? stuck + 1 : 0;
            lastX = px;
            if (stuck > 2 && jumping == 0) jumping = 16;
            const int32_t toward = std::abs(off) > 4 ? (off > 0 ? 1 : -1) : 0;
            StepHolding(toward, (high && frame % 16 < 14) || jumping > 1);
            if (jumping > 0) --jumping;
        }
        Hold({});
        for (int frame = 0; frame < 2000 && event[flag] != 1 && !Down(); ++frame) {
            if (TalkFrame(frame) || NoticeFrame(frame)) continue;
            // Asked: up, pressed afresh now and then until the talk opens.
            if (how == Taken::kAsked && frame % 8 == 0) {
                Hold({&key_up});
                h.Step();
                Hold({});
                continue;
            }
            StepHolding(0, false);
        }
        // The talk or pickup scene read to its end, until she is back and free to move (a
        // scene plays her part with a decoy).
        for (int frame = 0; frame < 3000 && !Down(); ++frame) {
            if (TalkFrame(frame) || NoticeFrame(frame)) continue;
            if (Player() && h.Instances(oPlayerDecoy).empty()) break;
            StepHolding(0, false);
        }
        Hold({});
        return event[flag] == 1;
    }

    // Whether an earlier row of the room has the same zone and side: the first row wins, so
    // this one is never taken.
    static bool Shadowed(const std::vector<ExitRow>& rows, size_t i) {
        for (size_t j = 0; j < i; ++j)
            if (rows[j].x == rows[i].x && rows[j].y == rows[i].y && rows[j].side == rows[i].side)
                return true;
        return false;
    }
    // The exit row of the current room that leads to `room`.
    std::optional<ExitRow> ExitTo(int32_t room) const {
        for (const ExitRow& e : Exits())
            if (e.room == room) return e;
        return std::nullopt;
    }
    void Press(int32_t vk) {
        h.KeyDown(vk);
        h.Step();
        h.KeyUp(vk);
        h.Step();
    }
    // Steps until `done` holds or `limit` frames have run, pressing `vk` every fourth frame;
    // whether it holds.
    template <class Done> bool PressUntil(int32_t vk, Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            if (i % 4 == 0) h.KeyDown(vk);
            h.Step();
            if (i % 4 == 0) h.KeyUp(vk);
        }
        return done();
    }
    // The program's first screens, from the menu's room as the program comes to it: the two
    // logos and the title play (`skip`: each is ended by a key as soon as it shows), a key
    // leaves the title, and on the file list the cursor is moved down to slot `slot` and
    // confirm opens it and confirms its one action: the new game of an empty slot, or
    // (`load`) the continue of a slot that holds a save. Returns once the menu's room is left.
    void FromTheFileList(int32_t slot, bool load, bool skip) {
        Hold({});
        ASSERT_EQ(h.RoomIndex(), rmMenu) << "the program starts at its menu";
        const auto menu = [&] { return h.Instances(oMainMenu).at(0); };
        const int32_t confirm = key_confirm(global).Int();
        if (!skip) {
            // The logos go by on their own; the title shows whole.
            for (int frame = 0; frame < 2000 && !(current_menu(menu()) == 0 && alpha7(menu()) == 1);
                 ++frame)
                h.Step();
            ASSERT_EQ(current_menu(menu()).Real(), 0) << "the title shows";
        }
        // A key at each logo, and at the title until it is left.
        ASSERT_TRUE(PressUntil(
            confirm, [&] { return current_menu(menu()) == -99; }, 2000))
            << "the title is left";
        for (int frame = 0; frame < 200 && current_menu(menu()) != 1; ++frame)
            h.Step();
        ASSERT_EQ(current_menu(menu()).Real(), 1) << "the file list opens";
        h.Step(10);
        for (int32_t row = 1; row < slot; ++row)
            Press(key_down(global).Int());
        ASSERT_EQ(menu_select(menu()).Real(), slot);
        Press(confirm);
        ASSERT_EQ(current_submenu(menu()).Real(), load ? 1 : 2)
            << (load ? "the slot holds a save" : "the slot is empty");
        ASSERT_EQ(submenu_select(menu()).Real(), 1);
        h.KeyDown(confirm);
        h.Step();
        h.KeyUp(confirm);
        for (int frame = 0; frame < 10 && h.RoomIndex() == rmMenu; ++frame)
            h.Step();
        ASSERT_NE(h.RoomIndex(), rmMenu) << "the file list's action leaves the menu";
        main = h.Instances(oMain).at(0);
    }
    // The program started again (Start) continuing slot `slot` from its file list, the logos
    // and the title passed by keys; the game then stands where the save was made.
    void ContinueFromTheFileList(int32_t slot) {
        ASSERT_NO_FATAL_FAILURE(FromTheFileList(slot, true, true));
        h.Step(1);
        main = h.Instances(oMain).at(0);
    }

    // The program's own way in: a new game in `slot` from the file list after the logos and
    // the title, through the input and difficulty screens (the easiest difficulty chosen) and
    // the intro, up to the heroine
    // free in the first forest room.
    void PlayTheIntro(int32_t slot) {
        ASSERT_NO_FATAL_FAILURE(FromTheFileList(slot, false, false));
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), rmIntro);
        Press(key_confirm(global).Int()); // keyboard
        h.Step(40);
        // The easiest difficulty the page offers: the cursor starts on the second, one to
        // the left is the first.
        Press(key_left(global).Int());
        Press(key_confirm(global).Int());
        EXPECT_EQ(event[kDifficulty].Real(), 1) << "the easiest difficulty is chosen";
        // The intro plays on its own up to the guide's talk in the first forest room; the
        // talk is read through and the heroine's decoy turns back into her.
        PressUntil(
            key_confirm(global).Int(),
            [&] {
                return h.RoomIndex() == rmForest01 && h.Instances(oIntroCutscene).empty() &&
                       h.Instances(oPlayerDecoy).empty();
            },
            8000);
        ASSERT_EQ(h.RoomIndex(), rmForest01);
        ASSERT_TRUE(h.Instances(oIntroCutscene).empty()) << "the intro is over";
        ASSERT_NE(Player(), nullptr);
        EXPECT_EQ(visible(Player()).Real(), 1);
        main = h.Instances(oMain).at(0);
    }

    // After a lost fight, as a player goes on: her death plays out, the game-over panel
    // comes, the cursor is moved down to `row` (kRestartRow, kTitleRow) and confirm chosen;
    // then the game is let run until it stands where the choice leads: a room of the game
    // under way with the heroine in it (Restart), or the program's menu (Title). Nothing is
    // written meanwhile; the road goes on once she is back. Whether it came
    // there; when not, `why` says what was missing.
    static inline const Var sys_gameover{"sys_gameover"};
    bool ThroughTheGameOver(int32_t row, std::string* why) {
        guarded = false;
        Hold({});
        for (int frame = 0; frame < kFramesToThePanel && sys_gameover(global) != 1; ++frame)
            h.Step();
        if (sys_gameover(global) != 1) {
            *why = "no game-over panel after her death";
            return false;
        }
        // A moment to read the panel.
        h.Step(30);
        for (int32_t down = 0; down < row; ++down)
            Press(key_down(global).Int());
        Press(key_confirm(global).Int());
        const auto there = [&] {
            if (row == kTitleRow) return h.RoomIndex() == rmMenu;
            return sys_gameover(global) == 0 && h.RoomIndex() != rmMenu && Player() != nullptr &&
                   visible(Player()) == 1;
        };
        for (int frame = 0; frame < kFramesAfterThePanel && !there(); ++frame)
            h.Step();
        guarded = true;
        FreshOnTheRoad();
        if (!there()) {
            *why = row == kTitleRow ? "the panel's Title never brings the title"
                                    : "the panel's Restart never brings her back";
            return false;
        }
        if (!h.Instances(oMain).empty()) main = h.Instances(oMain)[0];
        return true;
    }

    // Whether the jump key is held.
    bool JumpHeld() const { return held.count(key_jump(global).Int()) > 0; }

    // The room in which she stands idle on the road until her health runs out, once (Take);
    // -1 none.
    int32_t idleIn = -1;
    int idled = 0;
    static constexpr double kIdleIn = 96;
    static constexpr int kIdleFrames = 20000;
    // Whether she is on the road (OnTheRoad); a fight fought on her own health clears it for
    // its length.
    bool guarded = true;
    // Whether a fixture of its own took this frame of the road over (tests/game/
    // UnhurtOnTheRoad.h); a walk on her own health has none.
    virtual bool RoadFrameOfTheFixture() { return false; }
    // Whether the game is played by keys alone (the playthrough, from its start on): then
    // any routine that writes to the game (SetsTheGameUp) fails the test where it is called.
    bool byKeysOnly = false;
    // Called by each routine that writes to the game to set a test up (`what` it writes).
    void SetsTheGameUp(const char* what) const {
        if (byKeysOnly) ADD_FAILURE() << what << ", in a game played by keys alone";
    }
    // The road's measure (see Measure): its damage, the frames left unhurt after the last hit
    // counted, and the calls read; and its damage by the attacker's object.
    bool measuring = false;
    double roadDamage = 0;
    int spared = 0;
    size_t readCalls = 0;
    std::map<int32_t, double> roadDamageBy;
    // On her own health: her health when the road last looked, -1 after a fight, and what the
    // road has taken of it since the last shrine, by room.
    double healthSeen = -1;
    std::map<int32_t, double> roadLossIn;
    // Whether the walk goes as a wary player goes: she waits for a spike ball ahead to rise
    // clear and times the church's crushers (see Take), rolls past a slug spider in her way
    // (PastASpider), strikes down a mini Ruzoz within her blow's reach (StrikeAFoe) and
    // shoots a barrel she must burst from beyond its blast.
    bool wary = false;
    // The wary walk's dealings with a skeleton (SkeletonFrame): walking back from it, and
    // since which x and for how many frames held there; the bow's key tapped last frame; the
    // beat of her blows; the one she faces, its health and the frames since it last lost
    // some; the ones she left be.
    bool backingOff = false, bowTapped = false;
    double backFrom = -1;
    int backStuck = 0, skeletonBeat = 0;
    double skeletonFaced = -1, skeletonHealth = 0;
    int skeletonFrames = 0;
    std::set<double> skeletonsLeft;

    std::set<int32_t> held;
};

} // namespace walker
