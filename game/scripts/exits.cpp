// Room exits. A room is a grid of screen cells of 320 x 240; its creation code registers each
// exit (a border cell, a side, a destination cell and room) as one row of the exit table
// ds_exit_db, which the controller empties at every room end. The controller tests the
// player against the room's borders each step and takes an exit through canExit and
// leaveExit; the player arrives at the same place inside the destination cell, just inside
// its opposite border.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), x_vel("x_vel"), y_vel("y_vel"), cat("cat"), room("room"),
    room_width("room_width"), room_height("room_height"), xx("xx"), yy("yy"), warping("warping"),
    warp_room("warp_room");
const Var zone_x("zone_x"), zone_y("zone_y"), zone_dir("zone_dir"), zone_dx("zone_dx"),
    zone_dy("zone_dy"), zone_dest("zone_dest"), exit_zone_x("exit_zone_x"),
    exit_zone_y("exit_zone_y"), dest_dir("dest_dir"), dest_zone_x("dest_zone_x"),
    dest_zone_y("dest_zone_y"), leaving("leaving"), transition_step("transition_step");
const Var ds_exit_db("ds_exit_db"), exit_count("exit_count"), dest("dest"), dest_x("dest_x"),
    dest_y("dest_y"), transition("transition"), trans_x("trans_x"), trans_y("trans_y"),
    trans_to("trans_to"), dialog("dialog"), cam_focus("cam_focus");

constexpr double kCellWidth = 320, kCellHeight = 240;
// The table holds this many exits; a room never reads or writes past them.
constexpr int32_t kExitRows = 8;
constexpr double kNoRoom = -1;

enum Side { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };
constexpr const char* kSideWords[] = {"left", "right", "up", "down"};

// The vertical margin of the top and bottom borders: a cat is smaller.
Value Margin() {
    return cat(oPlayer) > 0.5 ? 8 : 16;
}

// One cell coordinate of the player, kept inside the room's cells.
Value CellOf(const Value& at, double cell, const Value& extent) {
    Value c = floor(at / cell);
    const Value cells = floor(extent / cell);
    if (c < 0)
        c = 0;
    else if (c >= cells)
        c = cells - 1;
    return c;
}

void PlayerCell(CInstance* self) {
    zone_x(self) = CellOf(x(oPlayer), kCellWidth, room_width(self));
    zone_y(self) = CellOf(y(oPlayer), kCellHeight, room_height(self));
}

// The side code asked for, or -1 for a value that is none of the four.
int32_t SideCode(const Value& side) {
    for (int32_t code = kLeft; code <= kDown; ++code)
        if (side == code) return code;
    return -1;
}

// Loads the rows in registration order into the scratch variables and stops at the first
// one that leaves the player's cell over `side`; false when none does.
bool FindExit(CInstance* self, CInstance* other, const Value& side) {
    const int32_t code = SideCode(side);
    const Value table = ds_exit_db(global);
    for (int32_t row = 0; row < kExitRows && exit_count(global) > row; ++row) {
        exit_zone_x(self) = ds_grid_get(self, other, table, 0, row);
        exit_zone_y(self) = ds_grid_get(self, other, table, 1, row);
        dest_dir(self) = ds_grid_get(self, other, table, 2, row);
        dest_zone_x(self) = ds_grid_get(self, other, table, 3, row);
        dest_zone_y(self) = ds_grid_get(self, other, table, 4, row);
        dest(global) = ds_grid_get(self, other, table, 5, row);
        if (code >= 0 && dest(global) != kNoRoom && exit_zone_x(self) == zone_x(self) &&
            exit_zone_y(self) == zone_y(self) && dest_dir(self) == code)
            return true;
    }
    return false;
}

// The arrival point of the row just found, into dest_x and dest_y. The vertical sides land
// at `up_y` / `down_y` below the destination cell's top.
void Arrival(CInstance* self, int32_t code, const Value& up_y, const Value& down_y) {
    const Value cell_x = dest_zone_x(self) * kCellWidth;
    const Value cell_y = dest_zone_y(self) * kCellHeight;
    switch (code) {
    case kLeft:
        dest_x(global) = cell_x + kCellWidth - 8;
        dest_y(global) = cell_y + mod(y(oPlayer), kCellHeight);
        break;
    case kRight:
        dest_x(global) = cell_x + 8;
        dest_y(global) = cell_y + mod(y(oPlayer), kCellHeight);
        break;
    case kUp:
        dest_x(global) = cell_x + mod(x(oPlayer), kCellWidth);
        dest_y(global) = cell_y + up_y;
        break;
    default:
        dest_x(global) = cell_x + mod(x(oPlayer), kCellWidth);
        dest_y(global) = cell_y + down_y;
        break;
    }
}

// Moves the player to the arrival point; leaving upwards it keeps rising.
void PlacePlayer(int32_t code) {
    x(oPlayer) = dest_x(global);
    y(oPlayer) = dest_y(global);
    if (code == kUp) y_vel(oPlayer) = min(y_vel(oPlayer), -3);
}

} // namespace

// setExit(cell column, cell row, side, destination column, destination row, destination
// room): appends one exit to the table. The side is a word or already a code.
RValue* vtl_Script_setExit(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    zone_x(self) = s.Arg(0);
    zone_y(self) = s.Arg(1);
    zone_dir(self) = s.Arg(2);
    zone_dx(self) = s.Arg(3);
    zone_dy(self) = s.Arg(4);
    zone_dest(self) = s.Arg(5);
    for (int32_t code = kLeft; code <= kDown; ++code)
        if (zone_dir(self) == Value(kSideWords[code])) zone_dir(self) = code;
    const int32_t row = exit_count(global).Int();
    if (row >= kExitRows) {
        show_debug_message(self, other,
                           Value("setExit: the exit table is full, an exit of room ") +
                               room_get_name(room(self)) + " is left out");
        return s.Return();
    }
    const Value table = ds_exit_db(global);
    const Var* columns[] = {&zone_x, &zone_y, &zone_dir, &zone_dx, &zone_dy, &zone_dest};
    for (int32_t column = 0; column < 6; ++column)
        ds_grid_set(self, other, table, column, row, (*columns[column])(self));
    exit_count(global) += 1;
    return s.Return();
}

// canExit(side): 1 when the player's cell has an exit on that side; exits are closed while
// a conversation is open.
RValue* vtl_Script_canExit(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (dialog(global) != 0) return s.Return(0);
    PlayerCell(self);
    return s.Return(FindExit(self, other, s.Arg(0)) ? 1 : 0);
}

// leaveExit(side): takes the exit of the player's cell on that side: the player moves to the
// arrival point, which it takes again after the room change, and the room changes.
RValue* vtl_Script_leaveExit(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    PlayerCell(self);
    leaving(self) = 0;
    if (transition(global) > 0.5 || transition_step(self) != 0) return s.Return();
    const Value side = s.Arg(0);
    if (!FindExit(self, other, side)) return s.Return();
    const int32_t code = SideCode(side);
    leaving(self) = 1;
    const Value margin = Margin();
    Arrival(self, code, kCellHeight + margin - 2, margin + 2);
    if (code == kUp || code == kDown) x_vel(oPlayer) = 0;
    if (!room_exists(dest(global))) {
        show_error(self, other,
                   Value("The specified room id '") + string(dest(global)) +
                       "' is not a valid destination.#Please report this to devs: " +
                       string(room(self)) + ", " + string(dest_dir(self)),
                   false);
        return s.Return();
    }
    transition(global) = 1;
    trans_to(global) = 1;
    trans_x(global) = dest_x(global);
    trans_y(global) = dest_y(global);
    PlacePlayer(code);
    room_goto(self, other, dest(global));
    return s.Return();
}

// warpTo(room, x, y): sends the player to a place of a room without an exit; the player's
// room start puts it there.
RValue* vtl_Script_warpTo(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    cam_focus(global) = 0;
    warp_room(self) = s.Arg(0);
    xx(self) = s.Arg(1);
    yy(self) = s.Arg(2);
    if (!instance_exists(self, other, oPlayer)) return s.Return();
    xx(oPlayer) = xx(self);
    yy(oPlayer) = yy(self);
    warping(oPlayer) = 1;
    room_goto(self, other, warp_room(self));
    return s.Return();
}

// checkRoom(side): the first form of leaveExit, kept for reference: fixed vertical insets,
// no arrival hand-over and no check of the destination.
RValue* vtl_Script_checkRoom(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    PlayerCell(self);
    leaving(self) = 0;
    if (transition(global) > 0.5) return s.Return();
    const Value side = s.Arg(0);
    if (!FindExit(self, other, side)) return s.Return();
    const int32_t code = SideCode(side);
    leaving(self) = 1;
    Arrival(self, code, kCellHeight - 8, 8);
    if (code == kLeft) show_message(self, other, Value("Dest y: ") + string(dest_y(global)));
    if (transition_step(self) <= 0) {
        transition(global) = 1;
        PlacePlayer(code);
        room_goto(self, other, dest(global));
    }
    return s.Return();
}
