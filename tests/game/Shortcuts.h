// The shortcuts: doors and walls across one way of a loop. The heroine first comes to each
// from its front, where nothing opens it, and opens it later from behind: the plate that lies
// beside a door on its far side, the lever of the garden wall, the courtyard gate's lever in
// the castle room beyond it (struck as she comes into that room, so she comes back through
// the gate's exit with the bar down); the buried town's wall, one passage with a wall at each
// end, breaks only in a bomb's blast or at a bomb's touch (the green bomber beside the cells'
// end breaks it as she waits there); the cinder blocks, between the exile's dead end and its
// one exit, break in the blast of the barrel beside them on the exit's side, which she strikes
// as she comes in. While one is shut, the exit
// it stands before is no way on out of its room, and the way in through that exit is a way
// only to it where she cannot open it from there: the exit graph and the walkers plan around
// it.
#pragma once

#include "RoomCodeGame.h"

#include <cstddef>
#include <cstdint>

namespace shortcut {

using namespace vtl;

// Each shortcut: the room it stands in, the object, the progress flag that opens it (1), the
// exit of its room that it stands before (side 0 left, 1 right, as the exit rows have it, and
// the zone), and whether coming into the room through that exit opens it on the way (the
// door's plate lies on that side).
struct Shortcut {
    int32_t room, object, flag, side, zone_x, zone_y;
    bool opensFromBehind;
};
inline constexpr Shortcut kShortcuts[] = {
    {rmPaint08, oPinaShortcutDoor1, 163, 1, 0, 0, true},
    {rmPaint11, oPinaShortcutDoor2, 164, 1, 1, 0, true},
    {rmCity03, ZovizCityShortcutDoor, 18, 1, 0, 1, true},
    {rmGarden08, oGardenWall, 136, 1, 0, 0, false},
    {rmCells06, oBuriedTownShortcut, 84, 0, 0, 0, false},
    {rmCells17, oBuriedTownShortcut, 84, 1, 0, 1, false},
    {rmCourtyard, oCastleGate, 138, 1, 4, 0, true},
    {rmExile19B, oCinderShortcut, 154, 1, 1, 0, true},
};

// The gates across a ladder, in the same form: the hatch over the ladder of the gallery's
// exit up, shut both ways while closed, and the castle shortcut door on its room's ladder
// between the rows, which stands before no exit (side -1) and parts the rows instead: while
// it is shut, what stands in the other row than hers is out of her reach.
inline constexpr Shortcut kLadderGates[] = {
    {rmPaint28, oPinaMetalDoor, 137, 2, 1, 0, false},
    {rmCastle12, oCastleShortcutdoor, 139, -1, 0, 0, false},
};

// The blocks that stand or go with the area a room counts as (its look, chosen as the heroine
// comes in and turned by the barrier beside its strip): the room, the object, the exit it shuts
// (side, zone) and the global holding the name of the area the room counts as while it is
// open. The winter junction's column shuts the way into the winter forest while the room counts
// as the forest.
inline const Var area_name("area_name"), area9_name("area9_name");
struct AreaGate {
    int32_t room, object, side, zone_x, zone_y;
    const Var* openIn;
};
inline const AreaGate kAreaGates[] = {
    {rmWinterForest01, oCieleDoor2, 0, 0, 0, &area9_name},
};

// Whether the way from room `from` by exit row `e` runs into one of `gates` that `open`
// (called with each) does not count as open: out through the exit it stands before, or in
// through that exit where coming in does not open it.
template <class Exit, class Open, size_t N>
bool ShutBy(const Shortcut (&gates)[N], int32_t from, const Exit& e, Open open) {
    for (const Shortcut& s : gates) {
        if (open(s) || s.side < 0) continue;
        if (from == s.room && e.side == s.side && e.x == s.zone_x && e.y == s.zone_y) return true;
        if (!s.opensFromBehind && e.room == s.room && e.side == (s.side ^ 1) &&
            e.to_x == s.zone_x && e.to_y == s.zone_y)
            return true;
    }
    return false;
}
// The ways through a locked door into a part of a room that no other way of the room
// reaches, in the same form (no flag: they count as shut whatever is set): the house behind
// the city's locked door, the upper row of rmCity07, is entered only through the door from
// the street's upper row, and leads nowhere else. The walkers, who go room to room, take the
// room's other ways; the door has its own tests.
inline constexpr Shortcut kSealed[] = {
    {rmCity07, oZovizHouseLockedDoor, -1, 0, 0, 0, false},
};
// The same over the shortcuts and the sealed ways.
template <class Exit, class Open> bool Shut(int32_t from, const Exit& e, Open open) {
    return ShutBy(kShortcuts, from, e, open) ||
           ShutBy(kSealed, from, e, [](const Shortcut&) { return false; });
}

} // namespace shortcut
