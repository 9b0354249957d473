// Which rooms make which parallax layer and area particle spawner: every room of the game is
// entered once, its creation code run, and the layers and spawners found there are the ones
// its area (and the few rooms borrowed from another area's look) call for, one of each.
#include "RoomCodeGame.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

bool Starts(const std::string& room, const char* prefix) {
    return room.rfind(prefix, 0) == 0;
}
bool Among(const std::string& room, std::initializer_list<const char*> rooms) {
    for (const char* r : rooms)
        if (room == r) return true;
    return false;
}
bool GardenUnderground(const std::string& room) {
    return Starts(room, "rmGarden04");
}
// The garden above ground, and the credits room that shows it.
bool UpperGarden(const std::string& room) {
    return (Starts(room, "rmGarden") && !GardenUnderground(room)) || room == "rmStaffRoll6";
}

// One object made by room creation code: the rooms whose code makes it, and the rooms where
// something else may make it too (left out of the check).
struct Ambience {
    int32_t object;
    bool (*made)(const std::string& room);
    bool (*elsewhere)(const std::string& room);
};

bool Nowhere(const std::string&) {
    return false;
}
// The barrier of the first winter room swaps the winter motes for the forest's.
bool Barrier(const std::string& room) {
    return room == "rmWinterForest01";
}

const Ambience kAmbience[] = {
    {parallax_ob,
     [](const std::string& r) {
         return (Starts(r, "rmForest") && !Among(r, {"rmForest10", "rmForest12B"})) ||
                Starts(r, "rmWinterForest") || r == "rmStaffRoll1";
     },
     Nowhere},
    {parallax_ob2,
     [](const std::string& r) {
         return (Starts(r, "rmCity") && r != "rmCity14B") ||
                Among(r, {"rmChurch10", "rmChurch11", "rmStaffRoll2", "rmTest2", "rmDev01",
                          "rmDev02"});
     },
     Nowhere},
    {parallax_ob3,
     [](const std::string& r) {
         return (Starts(r, "rmCells") && r != "rmCells08") ||
                Among(r, {"rmCastle04", "rmStaffRoll5"});
     },
     Nowhere},
    {parallax_ob4, UpperGarden, Nowhere},
    {parallax_ob5,
     [](const std::string& r) {
         return Among(r, {"rmCourtyard", "rmCastle10", "rmCastle13", "rmCastle23", "rmStaffRoll7"});
     },
     Nowhere},
    {stage1_particle_boss,
     [](const std::string& r) { return Starts(r, "rmForest") || r == "rmStaffRoll1"; }, Barrier},
    {ice_particle_boss,
     [](const std::string& r) { return Starts(r, "rmWinterForest") && r != "rmWinterForest01"; },
     Barrier},
    {garden_stage_particle_boss, UpperGarden, Nowhere},
    {stage4_particle_boss,
     [](const std::string& r) {
         return Starts(r, "rmCells") || GardenUnderground(r) ||
                Among(r, {"rmCity21", "rmCastle04", "rmStaffRoll5"});
     },
     Nowhere},
    {stage3_particle_boss,
     [](const std::string& r) {
         return Starts(r, "rmExile") ||
                Among(r, {"rmChurch10", "rmChurch11", "rmCourtyard", "rmDev01", "rmDev02"});
     },
     Nowhere},
    {stage2_particle_boss,
     [](const std::string& r) {
         return Among(r,
                      {"rmCity00", "rmCity01", "rmCity02", "rmCity03",  "rmCity03B",   "rmCity03C",
                       "rmCity04", "rmCity05", "rmCity10", "rmCity10B", "rmCity11",    "rmCity12",
                       "rmCity13", "rmCity14", "rmCity15", "rmCity15B", "rmCity16",    "rmCity16B",
                       "rmCity19", "rmCity22", "rmCity23", "rmTest2",   "rmStaffRoll2"});
     },
     Nowhere},
};

} // namespace

class AreaAmbienceRooms : public RoomCodeGame {};

TEST_F(AreaAmbienceRooms, EachRoomMakesTheLayersAndSpawnersOfItsArea) {
    Start();
    for (int32_t index = 0; index < waitRoom; ++index) {
        if (index == rmInit) continue;
        const std::string name = game.rooms[static_cast<size_t>(index)].name;
        SCOPED_TRACE(name);
        Enter(index);
        for (const Ambience& a : kAmbience) {
            if (a.elsewhere(name)) continue;
            EXPECT_EQ(Count(a.object), a.made(name) ? 1u : 0u)
                << game.objects[static_cast<size_t>(a.object)].name;
        }
    }
}
