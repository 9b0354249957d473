// The world walked end to end: a playthrough begins in the first forest room and a scripted
// player, pressing the keys a person would, walks, jumps and climbs through every exit it
// needs until every room the exits reach has been entered. Nobody is teleported: each room
// change is the controller's own, when the player crosses a room edge where an exit is. And a
// new game walked on foot to the first save point, saved there and continued by the program
// started again from another folder.
#include "RoomCodeGame.h"
#include "host/gfx/recording_log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

constexpr int32_t kZoneWidth = 320, kZoneHeight = 240, kFloor = 224;
// The progress flag of the heroine's form: 1 while she is the cat.
constexpr int32_t kCatForm = 118;
// How much lower than the floor the platform of an exit down lies.
constexpr int32_t kPit = 8;
constexpr int32_t kLeft = 0, kRight = 1, kUp = 2, kDown = 3;
// Frames one exit may take at most: the longest ladder climbs at 0.65 pixels a frame.
constexpr int kFramesPerExit = 4000;
// The progress flags of the switches, levers and fights that open passages: the switches of
// the forest wall and bridge, the paint area's doors, the castle shortcut, the courtyard's
// gate, Duva beaten (the forest arena on the way to the city), Rodori beaten (the church
// arena before the room beyond it), the knight beaten (the city wall), the floor of the
// city's boss arena broken, the Arsonist beaten (his arena's way on to the last exile room),
// Silk beaten (her castle arena, on the way west), Zidivu and Verazuva beaten (their fight
// closes the paint room they stand in), and the mosquito's fight in the cells begun (its
// arena is closed only while it runs).
constexpr int32_t kOpenedWays[] = {11,  14,  17,  61,  76,  77,  100, 102,
                                   116, 137, 138, 139, 158, 165, 166, 167};

const Var player_hp("player_hp"), player_maxhp("player_maxhp"), player_invul("player_invul"),
    sys_ingame("sys_ingame"), game_timer_on("game_timer_on"), cat("cat"), visible("visible"),
    grounded("grounded"), useladder("useladder"), usingladder("usingladder"), dialog("dialog"),
    key_left("key_left"), key_right("key_right"), key_up("key_up"), key_down("key_down"),
    key_jump("key_jump"), key_confirm("key_confirm"), bbox_left("bbox_left"),
    bbox_right("bbox_right"), bbox_top("bbox_top"), bbox_bottom("bbox_bottom"), x("x"), y("y"),
    id("id"), working_directory("working_directory");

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

} // namespace

class WorldWalk : public RoomCodeGame {
  protected:
    void SetUp() override {
        playerFrame = true;
        RoomCodeGame::SetUp();
        // The walks step tens of thousands of frames and read no device line.
        gfx::Recording_KeepLog(false);
        // The walker climbs and walks but never rides an elevator: the forest one, whose
        // shaft the room's ladder climbs through, stays at the stop the room places it on
        // (its move to the player's side, its alarm, is left out).
        std::erase_if(game.objects[static_cast<size_t>(ElevatorTest)].events,
                      [](const qfpack::Event& e) { return e.type == 2; });
        // Nor does it collect the bugs it reaches: a catch pauses the game behind its message.
        for (int32_t bug = oTriangleBug1; bug <= oTriangleBug20; ++bug)
            std::erase_if(game.objects[static_cast<size_t>(bug)].events,
                          [](const qfpack::Event& e) { return e.type == 4; });
    }

    // A playthrough begun in `room` with the player made at (at_x, at_y), as a new game
    // begins one; steps until the room has started.
    void BeginAt(int32_t index, double at_x, double at_y) {
        sys_ingame(global) = 1;
        game_timer_on(global) = 1;
        room_goto(main, main, index);
        const Value made = instance_create(main, main, at_x, at_y, oPlayer);
        grounded(made) = 1;
        player_hp(global) = player_maxhp(global);
        Call(vtl_Script_inventoryClear, main, main);
        Call(vtl_Script_resetEvents, main, main);
        Call(vtl_Script_reloadSentences, main, main);
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), index);
        main = h.Instances(oMain).at(0);
    }

    CInstance* Player() const {
        const std::vector<CInstance*> players = h.Instances(oPlayer);
        return players.empty() ? nullptr : players[0];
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

    // Holds exactly the keys given, releasing the others.
    void Hold(std::initializer_list<const Var*> keys) {
        for (const Var* key : {&key_left, &key_right, &key_up, &key_down, &key_jump}) {
            bool wanted = false;
            for (const Var* k : keys)
                wanted = wanted || k == key;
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

    // Walks the player out of the current room through exit `e`; true when the room that
    // starts is its destination.
    bool Take(const ExitRow& e, std::string* why) {
        const int32_t from = h.RoomIndex();
        const int32_t rows =
            std::max(1, (static_cast<int32_t>(game.rooms[static_cast<size_t>(from)].height) +
                         kZoneHeight - 1) /
                            kZoneHeight);
        const double roomHeight = game.rooms[static_cast<size_t>(from)].height;
        double lastX = -1;
        int stuck = 0, jumping = 0;
        for (int frame = 0; frame < kFramesPerExit; ++frame) {
            if (h.RoomIndex() != from) {
                Hold({});
                main = h.Instances(oMain).at(0);
                if (h.RoomIndex() != e.room)
                    *why = "came into " + game.rooms[static_cast<size_t>(h.RoomIndex())].name;
                return h.RoomIndex() == e.room;
            }
            CInstance* p = Player();
            if (!p) {
                *why = "the player is gone";
                return false;
            }
            // A scene that turns the heroine into the cat leaves her so; a cat cannot climb,
            // so the walker turns back at once, as the cat sphere would.
            if (cat(p) == 1) {
                event[kCatForm] = 0;
                Call(vtl_Script_setPlayerAnimations, p, p);
            }
            player_invul(global) = 30;
            player_hp(global) = player_maxhp(global);
            if (dialog(global) != 0) {
                // A conversation holds the exits shut: read it through.
                Hold({});
                if (frame % 4 == 0) h.KeyDown(key_confirm(global).Int());
                h.Step();
                if (frame % 4 == 0) h.KeyUp(key_confirm(global).Int());
                continue;
            }
            const double px = x(p).Real(), py = y(p).Real();
            const bool climbing = useladder(p) != 0 || usingladder(p) != 0;
            const int32_t row =
                std::clamp(static_cast<int32_t>(std::floor((py - 1) / kZoneHeight)), 0, rows - 1);
            const double floorTop = row * kZoneHeight + kFloor;

            // Where to go in this room: a ladder to another row, the exit's ladder, or the
            // room's edge.
            std::optional<Box> ladder;
            int32_t toward = 0; // -1 left, 1 right
            const Var* climb = nullptr;
            // Feet sunk into the row's floor: on a ladder through it, on the way down
            // (to the next row, or out of the bottom) or up (come from below).
            const bool leavingDown = e.side == kDown && row == e.y;
            const bool inFloor = py > floorTop + kPit + 2 && climbing;
            if (inFloor) {
                climb = leavingDown || e.y > row ? &key_down : &key_up;
            } else if (row != e.y) {
                const bool down = e.y > row;
                for (const Box& l : Ladders()) {
                    const bool joins =
                        down ? std::abs(l.top - floorTop) < 2 &&
                                   l.bottom > floorTop + kZoneHeight - 4
                             : std::abs(l.bottom + 1 - floorTop) < 2 && l.top < floorTop - 4;
                    if (joins) ladder = l;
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
            if (ladder && !climbing) {
                // Line up with the ladder's middle: the whole body over the opening, or
                // the step down onto the ladder finds the floor beside it.
                const double centre = std::ceil((ladder->left + ladder->right) / 2);
                const double off = centre - px;
                if (std::abs(off) > 1) {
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
            // Stuck against a step: jump it.
            if (toward != 0 && grounded(p) != 0 && std::abs(px - lastX) < 0.01)
                ++stuck;
            else
                stuck = 0;
            if ((stuck > 2 || jumpOff) && jumping == 0) jumping = 16;
            lastX = px;
            std::vector<const Var*> keys;
            if (toward < 0) keys.push_back(&key_left);
            if (toward > 0) keys.push_back(&key_right);
            if (climb && toward == 0) keys.push_back(climb);
            if (jumping > 0) {
                // Let go of the jump for one frame before it is pressed again.
                if (jumping > 1) keys.push_back(&key_jump);
                --jumping;
            }
            // QF_WALK_TRACE=1 prints every frame of the walk, to see where a walker sticks.
            if (std::getenv("QF_WALK_TRACE"))
                std::printf("%s frame %d: (%.1f, %.1f) row %d, climbing %d, grounded %g, "
                            "keys %zu, toward %d, ladder %d\n",
                            game.rooms[static_cast<size_t>(from)].name.c_str(), frame, px, py, row,
                            climbing ? 1 : 0, grounded(p).Real(), keys.size(), toward,
                            ladder ? 1 : 0);
            if (keys.empty())
                Hold({});
            else if (keys.size() == 1)
                Hold({keys[0]});
            else
                Hold({keys[0], keys[1]});
            h.Step();
        }
        CInstance* p = Player();
        *why = "still in the room after " + std::to_string(kFramesPerExit) + " frames, at (" +
               (p ? std::to_string(x(p).Real()) + ", " + std::to_string(y(p).Real()) : "-") + ")";
        return false;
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
    // The program's own way in: a new game in `slot` from the title, through the input and
    // difficulty screens and the intro, up to the heroine free in the first forest room.
    void PlayTheIntro(int32_t slot) {
        Call(vtl_Script_newGame, main, main, slot);
        h.Step(2);
        ASSERT_EQ(h.RoomIndex(), rmIntro);
        Press(key_confirm(global).Int()); // keyboard
        h.Step(40);
        Press(key_confirm(global).Int()); // the difficulty the cursor starts on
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

    std::set<int32_t> held;
};

// The program's own way in: a new game from the title, through the input and difficulty
// screens and the intro, and then the heroine walks out of the first room into the next.
TEST_F(WorldWalk, ANewGameWalksFromTheFirstRoomIntoTheNext) {
    SaveArea saves;
    Start();
    PlayTheIntro(3);
    const std::optional<ExitRow> next = ExitTo(rmForest02);
    ASSERT_TRUE(next.has_value());
    std::string why;
    EXPECT_TRUE(Take(*next, &why)) << why;
    EXPECT_EQ(h.RoomIndex(), rmForest02);
}

// A new game walked on foot from the first room to the forest's first save point, through
// the rooms between; the prayer saves there, and the program started again from another
// folder finds the slot and continues at the shrine.
TEST_F(WorldWalk, ANewGameWalkedToTheFirstSavePointSavesThereAndContinuesThereStartedElsewhere) {
    SaveArea saves;
    saves.StartFrom("first");
    Start();
    PlayTheIntro(1);
    for (int32_t next :
         {rmForest02, rmForest02C, rmForest03, rmForest04, rmForest05B, rmForest05}) {
        const std::optional<ExitRow> e = ExitTo(next);
        ASSERT_TRUE(e.has_value()) << "no exit to " << room_get_name(next).Text();
        std::string why;
        ASSERT_TRUE(Take(*e, &why)) << why;
    }
    ASSERT_EQ(h.Instances(SavePoint).size(), 1u);
    CInstance* shrine = h.Instances(SavePoint)[0];
    const double middle = std::floor((bbox_left(shrine).Real() + bbox_right(shrine).Real()) / 2);
    // Up to the shrine, on foot, and stand before it.
    double lastX = -1;
    int stuck = 0, jumping = 0;
    for (int frame = 0; frame < 2000 && std::abs(x(Player()).Real() - middle) > 2; ++frame) {
        player_invul(global) = 30;
        const double px = x(Player()).Real(), off = middle - px;
        const Var* toward = off > 0 ? &key_right : &key_left;
        // Far off: run; near: short taps, so as not to overshoot.
        const bool far = std::abs(off) > 12;
        // Stuck against a step: jump it.
        stuck = far && grounded(Player()) != 0 && std::abs(px - lastX) < 0.01 ? stuck + 1 : 0;
        if (stuck > 2 && jumping == 0) jumping = 16;
        lastX = px;
        if (jumping > 1)
            Hold({toward, &key_jump});
        else if (far || frame % 3 == 0)
            Hold({toward});
        else
            Hold({});
        if (jumping > 0) --jumping;
        h.Step();
    }
    Hold({});
    h.Step(10);
    CInstance* heroine = Player();
    ASSERT_GE(x(heroine).Real(), bbox_left(shrine).Real()) << "she comes to the shrine";
    ASSERT_LE(x(heroine).Real(), bbox_right(shrine).Real()) << "she comes to the shrine";
    ASSERT_EQ(grounded(heroine).Real(), 1);
    // The game resumes at the shrine's resume point, 24 along and 48 down from its corner:
    // the ground she stands on.
    const double atX = x(shrine).Real() + 24, atY = y(shrine).Real() + 48;
    EXPECT_EQ(y(heroine).Real(), atY) << "she stands on the shrine's ground";

    // Up at the shrine: the prayer; its first entry saves the game in its slot.
    ASSERT_TRUE(PressUntil(
        key_up(global).Int(), [&] { return !h.Instances(oPray).empty(); }, 200))
        << "the prayer opens";
    const auto saved = [&] {
        const std::filesystem::path slot = saves.Find("slot1.sav");
        return !slot.empty() &&
               ReadFileText(slot.string()).find("\"room\": \"rmForest05\"") != std::string::npos;
    };
    ASSERT_TRUE(PressUntil(key_confirm(global).Int(), saved, 200)) << "the prayer saves";
    const std::string text = ReadFileText(saves.Find("slot1.sav").string());
    for (const std::string& at :
         {"\"save_x\": " + std::to_string(atX), "\"save_y\": " + std::to_string(atY)})
        EXPECT_NE(text.find(at), std::string::npos) << at << " in " << text;

    // The program again, started from another folder: continuing the slot brings the
    // heroine back to the shrine.
    Hold({});
    h.Shutdown();
    const std::filesystem::path second = saves.StartFrom("second");
    Start();
    ASSERT_EQ(std::string(working_directory(main).Get().Text()).rfind(second.string(), 0),
              std::string::npos)
        << "the save area does not follow the folder the program starts from";
    Call(vtl_Script_loadGame, main, main, 1);
    h.Step(2);
    EXPECT_EQ(h.RoomIndex(), rmForest05);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(x(Player()).Real(), atX);
    EXPECT_EQ(y(Player()).Real(), atY);
}

TEST_F(WorldWalk, EveryRoomTheExitsReachIsEnteredOnFoot) {
    Start();
    BeginAt(rmForest01, 320, kFloor);
    // The switches and levers that open the walls and doors across the way have been thrown
    // (no room places them) and the fights that open a way are won.
    for (int32_t flag : kOpenedWays)
        event[flag] = 1;
    // The exit rows of each room entered, read when the walk comes in.
    std::map<int32_t, std::vector<ExitRow>> exits = {{rmForest01, Exits()}};
    std::set<int32_t> entered = {rmForest01};
    std::vector<std::string> failures;
    std::set<std::pair<int32_t, size_t>> failed;
    for (;;) {
        // The nearest room known and not entered yet, by exits that have not failed.
        const int32_t here = h.RoomIndex();
        std::map<int32_t, std::pair<int32_t, size_t>> cameBy;
        std::queue<int32_t> open;
        open.push(here);
        cameBy[here] = {-1, 0};
        int32_t goal = -1;
        while (!open.empty() && goal < 0) {
            const int32_t at = open.front();
            open.pop();
            for (size_t i = 0; i < exits[at].size(); ++i) {
                const int32_t to = exits[at][i].room;
                if (failed.count({at, i}) || cameBy.count(to) || Shadowed(exits[at], i)) continue;
                cameBy[to] = {at, i};
                if (!entered.count(to)) {
                    goal = to;
                    break;
                }
                open.push(to);
            }
        }
        if (goal < 0) break;
        std::vector<std::pair<int32_t, size_t>> route;
        for (int32_t at = goal; cameBy[at].first >= 0; at = cameBy[at].first)
            route.insert(route.begin(), cameBy[at]);
        for (const auto& [at, i] : route) {
            ASSERT_EQ(h.RoomIndex(), at);
            std::string why;
            const ExitRow e = exits[at][i];
            const bool taken = Take(e, &why);
            if (!exits.count(h.RoomIndex())) exits[h.RoomIndex()] = Exits();
            entered.insert(h.RoomIndex());
            if (!taken) {
                failures.push_back(game.rooms[static_cast<size_t>(at)].name + " exit " +
                                   std::to_string(i) + " to " +
                                   game.rooms[static_cast<size_t>(e.room)].name + ": " + why);
                failed.insert({at, i});
                break;
            }
        }
        ASSERT_NE(Player(), nullptr);
    }
    std::set<std::string> missed;
    for (const auto& [at, rows] : exits)
        for (const ExitRow& e : rows)
            if (!entered.count(e.room)) missed.insert(game.rooms[static_cast<size_t>(e.room)].name);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
    RecordProperty("rooms_entered", static_cast<int>(entered.size()));
}

// Things placed above the floor stand on a platform with a stack of one-way platforms below
// it: the walker reaches each by jumping up the stack from the floor under it.
TEST_F(WorldWalk, ThingsPlacedHighAreReachedByJumpingUpThePlatformsBelow) {
    struct Case {
        int32_t room, object;
    };
    const Case cases[] = {
        {rmForest11, oTriangleBug15}, // near the top of the room: eight platforms
        {rmCastle19, oTriangleBug17}, //
        {rmChurch17, oCotCat},        //
        {rmCity03, PressurePlate2},   // in the second row
        {rmForest15, oTriangleBug2},  // on a block: the ground's steps lead up
        {rmForest12F, VitFrag5},      // the fragments hang above the floor
        {rmCells19, CrestFrag02},     //
    };
    Start();
    BeginAt(rmForest01, 320, kFloor);
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        CInstance* p = Player();
        ASSERT_NE(p, nullptr);
        // Into the room, onto the floor of the row below the thing.
        room_goto(main, main, c.room);
        h.Step();
        main = h.Instances(oMain).at(0);
        ASSERT_FALSE(h.Instances(c.object).empty());
        CInstance* thing = h.Instances(c.object)[0];
        const double tx = (bbox_left(thing).Real() + bbox_right(thing).Real()) / 2;
        const double feet = bbox_bottom(thing).Real();
        const int32_t row = static_cast<int32_t>(feet) / kZoneHeight;
        // A clear spot on the floor beside it.
        p = Player();
        const double floorY = row * kZoneHeight + kFloor;
        bool placed = false;
        for (double dx : {-64.0, 64.0, -96.0, 96.0, -128.0, 128.0, -160.0, 160.0}) {
            const double at = tx + dx;
            if (at < 16 || at > game.rooms[static_cast<size_t>(c.room)].width - 16) continue;
            if (place_meeting(p, p, at, floorY, oSolid) ||
                !place_meeting(p, p, at, floorY + 1, oSolid))
                continue;
            x(p) = at;
            y(p) = floorY;
            placed = true;
            break;
        }
        ASSERT_TRUE(placed) << "no clear floor beside the thing";
        bool reached = false;
        for (int frame = 0; frame < 1500 && !reached; ++frame) {
            p = Player();
            player_invul(global) = 30;
            const double off = tx - x(p).Real();
            std::vector<const Var*> keys;
            if (std::abs(off) > 4) keys.push_back(off > 0 ? &key_right : &key_left);
            if (frame % 16 < 14) keys.push_back(&key_jump);
            if (keys.size() == 2)
                Hold({keys[0], keys[1]});
            else if (keys.size() == 1)
                Hold({keys[0]});
            else
                Hold({});
            h.Step();
            // Reached: the player touches it.
            p = Player();
            reached = static_cast<bool>(place_meeting(p, p, x(p), y(p), id(thing).Int()));
        }
        Hold({});
        EXPECT_TRUE(reached) << "the player stands at (" << x(Player()).Real() << ", "
                             << y(Player()).Real() << "), the thing's feet at " << feet;
    }
}
