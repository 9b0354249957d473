// The shrines along the way: at each, the heroine comes in through an exit on foot, walks up
// to the shrine, prays and saves; the program started again from another folder continues
// the slot at the shrine.
#include "FinalFight.h"

#include <gtest/gtest.h>

#include <string>

using namespace walker;

namespace {

// Each room with a shrine, and the room beside it whose exit she takes in: one that brings
// her onto the floor the shrine stands on.
struct ShrineRoom {
    int32_t room, from;
};
const ShrineRoom kShrineRooms[] = {
    {rmForest05, rmForest05B}, {rmForest11B, rmForest11}, {rmForest16, rmForest14},
    {rmCity02, rmCity01},      {rmCity11, rmCity12},      {rmChurch03, rmChurch02},
    {rmChurch08, rmChurch07},  {rmChurch15, rmChurch14},  {rmCells05B, rmCells07},
    {rmCells06, rmCells02},    {rmCells19, rmCells18},    {rmGarden02, rmGarden03},
    {rmGarden04B, rmGarden04}, {rmGarden05, rmGarden01},  {rmExile03, rmExile05},
    {rmExile18, rmExile17},    {rmExile23, rmExile21},    {rmPaint01, rmPaint02},
    {rmPaint08, rmPaint06},    {rmCourtyard, rmPaint14},  {rmCastle01, rmCastle24},
    {rmCastle11B, rmCastle11}, {rmCastle12, rmCastle09},
};

// How far from the room's edge she starts her walk to the exit, in pixels.
constexpr double kRunUp = 40;

} // namespace

class SavesAlongTheRoute : public FinalFightGame {};

TEST_F(SavesAlongTheRoute, APrayerAtEachShrineSavesAndTheSlotContinuesThere) {
    SaveArea saves;
    saves.StartFrom("first");
    Start();
    int run = 0;
    for (const ShrineRoom& s : kShrineRooms) {
        SCOPED_TRACE(game.rooms[static_cast<size_t>(s.room)].name);
        if (run > 0) {
            Hold({});
            held.clear();
            h.Shutdown();
            saves.StartFrom("first");
            Start();
        }
        ++run;
        // In the room beside, on the floor a little before the exit into the shrine's room.
        Enter(s.from);
        const std::optional<ExitRow> in = ExitTo(s.room);
        ASSERT_TRUE(in && (in->side == kLeft || in->side == kRight)) << "a side exit into the room";
        const ExitRow way = *in;
        const double atX =
            way.side == kLeft ? way.x * kZoneWidth + kRunUp : (way.x + 1) * kZoneWidth - kRunUp;
        ASSERT_NO_FATAL_FAILURE(BeginAt(s.from, atX, way.y * kZoneHeight + kFloor, [] {
            EarlierFightsWon();
            event[kSlot] = 1;
        }));
        std::string why;
        ASSERT_TRUE(Take(way, &why)) << why;
        const Resume at = SaveAtTheShrine(saves);
        if (!at.saved) continue;
        ASSERT_NO_FATAL_FAILURE(ContinueAt(saves, at, "second"));
    }
}
