// Room exits: the table a room's creation code fills, the arrival point in the destination
// room, the exits that stay closed, the lock-out after a room change, the report of a
// missing destination, the full table, the warp and the older one-call exit. The controller
// drives the exits each step, as in the game.
#include "RoomChangeGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

// Drives room exits by filling the exit table through setExit, placing the player at a border and
// running steps, then reads back the room, the player and the shared globals. The table ds_exit_db
// and its row counter exit_count are global, while scripts called directly leave their results
// (zone_x, zone_y, leaving, xx, yy) on main, the instance they run as. Cells are 320 x 240, so the
// test room has two columns and two rows. Cases in one test share a single running game, so each
// loop must undo what the case before left behind.
const Var ds_exit_db("ds_exit_db"), exit_count("exit_count"), dest("dest"), dest_x("dest_x"),
    dest_y("dest_y"), trans_x("trans_x"), trans_y("trans_y"), trans_to("trans_to"),
    leaving("leaving"), zone_x("zone_x"), zone_y("zone_y"), dest_dir("dest_dir"),
    warping("warping"), xx("xx"), yy("yy"), warp_room("warp_room"), cam_focus("cam_focus");

// Two rooms of the game to arrive in (640 x 240 and 320 x 240).
constexpr int32_t kRoomA = rmCastle05, kRoomB = rmCastle01;
// No room has this index.
constexpr double kNowhere = 9999;

// One setExit call; a side of "" is given as the number `code`.
struct ExitRow {
    double column, row;
    const char* side;
    // Read only when side is empty: 0 is left, 1 right, 2 up and 3 down, the same codes canExit
    // and checkRoom take.
    double code;
    double to_column, to_row, to_room;
};

class RoomExits : public RoomChangeGame {
  protected:
    void Register(const ExitRow& r) {
        const Value side = r.side[0] != '\0' ? Value(r.side) : Value(r.code);
        Call(vtl_Script_setExit, main, main, r.column, r.row, side, r.to_column, r.to_row,
             r.to_room);
    }
    // Each exit is one row of the grid. Column 2 holds the side code and column 5 the destination
    // room, so the first index picks the field and the second the exit.
    Value Cell(int32_t column, int32_t row) const {
        return ds_grid_get(main, main, ds_exit_db(global), column, row);
    }
};

// The arrival point is the destination cell's origin plus the player's offset in the old cell,
// with the crossed axis replaced by an inset. Leaving left at (0, 100) for cell (3, 1) gives x = 3
// * 320 + 320 - 8 = 1272 and y = 240 + 100 = 340. The point is not limited to the destination's
// size: room A is only 640 wide. Going up from x 400 in column 1 to column 2 gives 640 + 80 = 720.
TEST_F(RoomExits, ThePlayerArrivesAtTheSamePlaceOfTheDestinationCell) {
    struct Case {
        const char* name;
        std::vector<ExitRow> rows;
        double at_x, at_y, cat;
        int32_t room;
        double then_x, then_y, x_vel, y_vel; // the speeds before were 5 and 2
    };
    // clang-format off
    const Case cases[] = {
        {"left: the height in the cell is kept, 8 pixels from the right border",
         {{0, 0, "left", 0, 3, 1, kRoomA}}, 0, 100, 0, kRoomA, 1272, 340, 5, 2},
        {"right, from beyond the room's edge: 8 pixels from the left border",
         {{1, 0, "right", 0, 0, 1, kRoomA}}, 650, 50, 0, kRoomA, 8, 290, 5, 2},
        {"up: 2 pixels below the bottom threshold, keeps rising, stops sideways",
         {{1, 0, "up", 0, 2, 1, kRoomA}}, 400, 10, 0, kRoomA, 720, 494, 0, -3},
        {"up in cat form", {{1, 0, "up", 0, 2, 1, kRoomA}}, 400, 5, 1, kRoomA, 720, 486, 0, -3},
        {"down from the last row: 2 pixels past the top threshold",
         {{0, 1, "down", 0, 1, 0, kRoomA}}, 100, 500, 0, kRoomA, 420, 18, 0, 2},
        {"down in cat form", {{0, 1, "down", 0, 1, 0, kRoomA}}, 100, 490, 1, kRoomA, 420, 10, 0, 2},
        {"two rows for one cell and side: the first registered",
         {{0, 0, "left", 0, 3, 1, kRoomA}, {0, 0, "left", 0, 0, 0, kRoomB}}, 0, 100, 0, kRoomA,
         1272, 340, 5, 2},
        {"a side given as its code", {{0, 0, "", 0, 1, 0, kRoomB}}, -4, 100, 0, kRoomB, 632, 100, 5, 2},
        {"the second cell row of the room", {{0, 1, "left", 0, 0, 0, kRoomB}}, 0, 470, 0, kRoomB,
         312, 230, 5, 2},
    };
    // clang-format on
    Start();
    MakePlayer(320, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ExitRow& r : c.rows)
            Register(r);
        x(Player()) = c.at_x;
        y(Player()) = c.at_y;
        cat(Player()) = c.cat;
        // Set again for every case, since a vertical exit changes the speeds: up leaves 0 and -3,
        // down leaves 0 and 2, while sideways exits keep both.
        x_vel(Player()) = 5;
        y_vel(Player()) = 2;
        Step();
        ASSERT_EQ(h.RoomIndex(), c.room);
        ASSERT_EQ(h.Instances(oPlayer).size(), 1u);
        EXPECT_EQ(x(Player()).Real(), c.then_x);
        EXPECT_EQ(y(Player()).Real(), c.then_y);
        EXPECT_EQ(x_vel(Player()).Real(), c.x_vel);
        EXPECT_EQ(y_vel(Player()).Real(), c.y_vel);
        // The player takes the point again after the room change.
        EXPECT_EQ(transition(global).Real(), 1);
        EXPECT_EQ(trans_to(global).Real(), 1);
        EXPECT_EQ(trans_x(global).Real(), c.then_x);
        EXPECT_EQ(trans_y(global).Real(), c.then_y);
        // The old room's exits went with it.
        EXPECT_EQ(exit_count(global).Real(), 0);
        // The flag is still 1 after the arrival, so it is cleared by hand to keep one case's
        // arrival point out of the next.
        trans_to(global) = 0;
        BackToTestRoom();
    }
}

TEST_F(RoomExits, AnExitIsTakenOnlyFromItsCellOverItsSideAndOutsideConversations) {
    struct Case {
        const char* name;
        ExitRow row;
        double dialog;
    };
    // The player is at the left border of cell (0, 0); none of these exits takes it.
    // clang-format off
    const Case cases[] = {
        {"a conversation is open", {0, 0, "left", 0, 0, 0, kRoomA}, 1},
        {"another side", {0, 0, "right", 0, 0, 0, kRoomA}, 0},
        {"another cell", {0, 1, "left", 0, 0, 0, kRoomA}, 0},
        {"a destination of -1", {0, 0, "left", 0, 0, 0, -1}, 0},
        {"a side word not known (case counts)", {0, 0, "Left", 0, 0, 0, kRoomA}, 0},
        {"a side code not known", {0, 0, "", 4, 0, 0, kRoomA}, 0},
    };
    // clang-format on
    Start();
    MakePlayer(0, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter alone decides where the next row goes, but both are reset so that no exit of
        // an earlier case remains. Clearing to -1 matches the destination that counts as no exit.
        ds_grid_clear(main, main, ds_exit_db(global), -1);
        exit_count(global) = 0;
        Register(c.row);
        // Two pixels outside the left border, so the step has to react: with no open exit the
        // player ends at x 1.
        x(Player()) = -2;
        dialog(global) = c.dialog;
        Step();
        EXPECT_EQ(h.RoomIndex(), kTestRoom);
        EXPECT_EQ(x(Player()).Real(), 1) << "pushed back inside";
        EXPECT_EQ(transition(global).Real(), 0);
        // Asked again directly, with the dialog value of the case still set, so the refusal comes
        // from canExit itself and not only from the step around it.
        EXPECT_EQ(Call(vtl_Script_canExit, main, main, 0).Real(), 0);
    }
    // The same exit is taken once the conversation is over.
    ds_grid_clear(main, main, ds_exit_db(global), -1);
    exit_count(global) = 0;
    Register({0, 0, "left", 0, 0, 0, kRoomA});
    // The player stands at x 1 here, pushed back by the last case. canExit still answers 1, so it
    // looks at the cell and the side and leaves the border contact to its caller.
    EXPECT_EQ(Call(vtl_Script_canExit, main, main, 0).Real(), 1);
    dialog(global) = 0;
    x(Player()) = -2;
    Step();
    EXPECT_EQ(h.RoomIndex(), kRoomA);
}

// The cell is the position divided by 320 and 240, rounded down and held to 0..1 on both axes. So
// 319.5 is still column 0, 320 is column 1, and 2000 / 320 = 6 is brought back to 1.
TEST_F(RoomExits, ThePlayersCellIsKeptInsideTheRoom) {
    struct Case {
        double at_x, at_y, column, row;
    };
    // clang-format off
    const Case cases[] = {
        {-50, -50, 0, 0}, {319.5, 239.5, 0, 0}, {320, 240, 1, 1}, {2000, 100, 1, 0},
        {100, 5000, 0, 1}, {639, 479, 1, 1},
    };
    // clang-format on
    Start();
    MakePlayer(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at_x) + ", " + std::to_string(c.at_y));
        x(Player()) = c.at_x;
        y(Player()) = c.at_y;
        // Called for its side effect: it writes the cell it worked out to zone_x and zone_y of the
        // calling instance. The table is empty, so the answer does not matter here.
        Call(vtl_Script_canExit, main, main, 1);
        EXPECT_EQ(zone_x(main).Real(), c.column);
        EXPECT_EQ(zone_y(main).Real(), c.row);
    }
    // A player several cells beyond the right edge finds the last column's exit.
    Register({1, 0, "right", 0, 0, 0, kRoomA});
    x(Player()) = 2000;
    y(Player()) = 100;
    EXPECT_EQ(Call(vtl_Script_canExit, main, main, 1).Real(), 1);
}

TEST_F(RoomExits, AfterARoomChangeExitsOpenOnTheFifthStepInTheNewRoom) {
    // The destination room registers its own exit, as a room's creation code does.
    RoomCode(kRoomA, [](CInstance* self, CInstance* other) {
        // Runs when the room is entered and must find an empty table, or its row would not be row
        // 0 as the checks below expect.
        Call(vtl_Script_setExit, self, other, 0, 0, "left", 0, 0, kRoomB);
    });
    Start();
    MakePlayer(700, 100);
    Register({1, 0, "right", 0, 0, 0, kRoomA});
    Step();
    ASSERT_EQ(h.RoomIndex(), kRoomA);
    EXPECT_EQ(exit_count(global).Real(), 1) << "only the new room's exit";
    EXPECT_EQ(Cell(2, 0).Real(), 0);
    EXPECT_EQ(Cell(5, 0).Real(), kRoomB);
    // The player stands on the new room's exit border at once.
    x(Player()) = -2;
    int left_in = 0;
    // Steps 1 to 4 must neither change the room nor push the player back from -2; step 5 takes the
    // exit. The bound of 8 ends the loop if the exit never opens, which leaves left_in at 0.
    for (int step = 1; step <= 8 && left_in == 0; ++step) {
        Step();
        if (h.RoomIndex() == kRoomB)
            left_in = step;
        else
            EXPECT_EQ(x(Player()).Real(), -2) << "untouched while exits are closed";
    }
    EXPECT_EQ(left_in, 5);
    // Room B is one cell wide, so arriving through its right side gives 320 - 8 = 312.
    EXPECT_EQ(x(Player()).Real(), 312);
}

TEST_F(RoomExits, AMissingDestinationIsReportedOnEveryStepAndNoRoomChangeStarts) {
    Start();
    MakePlayer(-1, 100);
    Register({0, 0, "left", 0, 0, 0, kNowhere});
    const std::string report =
        "The specified room id '9999' is not a valid destination.#Please report this to devs: " +
        std::to_string(kTestRoom) + ", 0";
    Step();
    EXPECT_EQ(Count(report), 1u);
    EXPECT_EQ(h.RoomIndex(), kTestRoom);
    EXPECT_EQ(transition(global).Real(), 0);
    EXPECT_EQ(trans_to(global).Real(), 0);
    EXPECT_EQ(leaving(main).Real(), 1);
    // At x 0 the player still touches the border, so the exit is tried again in the next step.
    // That is why two more steps bring the count of reports from 1 to 3.
    EXPECT_EQ(x(Player()).Real(), 0) << "held at the border";
    Step(2);
    EXPECT_EQ(Count(report), 3u);
    EXPECT_EQ(h.RoomIndex(), kTestRoom);
}

TEST_F(RoomExits, ANinthExitOfOneRoomIsLeftOut) {
    Start();
    // Walks the four cells twice, (0, 0), (1, 0), (0, 1), (1, 1), so rows repeating a cell and
    // side each take a place of their own and the table fills at 8.
    for (int32_t i = 0; i < 8; ++i)
        Register(
            {static_cast<double>(i % 2), static_cast<double>(i / 2 % 2), "right", 0, 0, 0, kRoomA});
    ASSERT_EQ(exit_count(global).Real(), 8);
    // The search below starts from this length, so only text written by the ninth call can satisfy
    // it.
    const size_t said_before = h.DebugText().size();
    Register({0, 0, "left", 0, 0, 0, kRoomB});
    EXPECT_EQ(exit_count(global).Real(), 8);
    // All eight sides must still be 1, right; the refused exit would have written 0, left, over
    // one of them.
    for (int32_t row = 0; row < 8; ++row)
        EXPECT_EQ(Cell(2, row).Real(), 1) << row;
    EXPECT_NE(h.DebugText().find("rmExitTest", said_before), std::string::npos)
        << "the room is named";
    // The left-out exit cannot be taken.
    MakePlayer(-2, 100);
    Step();
    EXPECT_EQ(h.RoomIndex(), kTestRoom);
    EXPECT_EQ(x(Player()).Real(), 1);
    // A count beyond the table reads no row past it.
    exit_count(global) = 12;
    const size_t printed = Printed().size();
    EXPECT_EQ(Call(vtl_Script_canExit, main, main, 0).Real(), 0);
    EXPECT_EQ(Printed().size(), printed);
}

TEST_F(RoomExits, AWarpSendsThePlayerAndReleasesTheCamera) {
    Start();
    // Without a player nothing moves.
    cam_focus(global) = 1;
    // The target is stored on the caller and the camera let go even with no player; only the room
    // change depends on one.
    Call(vtl_Script_warpTo, main, main, kRoomA, 100, 150);
    Step();
    EXPECT_EQ(h.RoomIndex(), kTestRoom);
    EXPECT_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(warp_room(main).Real(), kRoomA);
    EXPECT_EQ(xx(main).Real(), 100);
    EXPECT_EQ(yy(main).Real(), 150);

    MakePlayer(300, 300);
    cam_focus(global) = 1;
    Call(vtl_Script_warpTo, main, main, kRoomA, 200, 120);
    Step();
    EXPECT_EQ(h.RoomIndex(), kRoomA);
    EXPECT_EQ(cam_focus(global).Real(), 0);
    // With a player present the target is also handed to the player's own xx and yy, and warping
    // is still set after the arrival step.
    EXPECT_EQ(xx(Player()).Real(), 200);
    EXPECT_EQ(yy(Player()).Real(), 120);
    EXPECT_EQ(warping(Player()).Real(), 1);
}

// checkRoom looks up the exit and moves the player in the same call, before the room changes. All
// sides use an inset of 8: up into cell (0, 0) from (400, 250) gives x = 400 - 320 = 80 and y =
// 240 - 8 = 232. Unlike the stepped exits it leaves x_vel alone and trans_to at 0.
TEST_F(RoomExits, TheOlderOneCallExitUsesFixedInsetsAndNoHandOver) {
    struct Case {
        const char* name;
        ExitRow row;
        double at_x, at_y, side, lockout;
        double then_x, then_y, x_vel;
        bool changes;
    };
    // clang-format off
    const Case cases[] = {
        {"left, with the arrival height shown", {0, 0, "left", 0, 1, 1, kRoomA}, 0, 100, 0, 0,
         632, 340, 5, true},
        {"up: 8 pixels above the cell's bottom", {1, 1, "up", 0, 0, 0, kRoomA}, 400, 250, 2, 0,
         80, 232, 5, true},
        {"down: 8 pixels below the cell's top", {1, 1, "down", 0, 1, 0, kRoomA}, 400, 470, 3, 0,
         400, 8, 5, true},
        {"locked out: found but not taken", {0, 0, "right", 0, 1, 0, kRoomA}, 100, 100, 1, 2, 328,
         100, 5, false},
    };
    // clang-format on
    Start();
    MakePlayer(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Register(c.row);
        x(Player()) = c.at_x;
        y(Player()) = c.at_y;
        x_vel(Player()) = 5;
        // A value above 0 blocks the change but not the lookup: leaving, dest_x and dest_y are
        // still written, while transition stays 0.
        transition_step(main) = c.lockout;
        Call(vtl_Script_checkRoom, main, main, c.side);
        EXPECT_EQ(leaving(main).Real(), 1);
        EXPECT_EQ(dest_x(global).Real(), c.then_x);
        EXPECT_EQ(dest_y(global).Real(), c.then_y);
        EXPECT_EQ(x_vel(Player()).Real(), c.x_vel);
        EXPECT_EQ(trans_to(global).Real(), 0);
        EXPECT_EQ(transition(global).Real(), c.changes ? 1 : 0);
        if (c.changes) {
            EXPECT_EQ(x(Player()).Real(), c.then_x);
            EXPECT_EQ(y(Player()).Real(), c.then_y);
        }
        // Lifting the lock before the step shows that the refused exit was dropped and not merely
        // delayed.
        transition_step(main) = 0;
        Step();
        EXPECT_EQ(h.RoomIndex(), c.changes ? kRoomA : kTestRoom);
        if (c.changes) BackToTestRoom();
        // A case that stays in the test room keeps its row, so the table is emptied here whether
        // or not the room changed.
        ds_grid_clear(main, main, ds_exit_db(global), -1);
        exit_count(global) = 0;
    }
    // Only the first case arrives at height 340, so this line of text comes from its left exit.
    EXPECT_NE(h.MainText().find("Dest y: 340"), std::string::npos);
}

} // namespace
