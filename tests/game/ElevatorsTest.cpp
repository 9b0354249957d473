// The elevators: the move to the player's side five steps after creation, the plates that
// are renewed while nobody rides and pressed by a grounded player on their strip, the trip
// (walls beside the floor, the travel sound every 15 steps, the rider carried, the arrival's
// shake and flag), the forest gear, and the church cabin with its five-step delay that a
// rider leaving the cabin cancels.
#include "BareObjects.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var dir("dir"), flag("flag"), grounded("grounded"), parent("parent"),
    image_angle("image_angle"), oli1("oli1"), sys_screen_shake("sys_screen_shake"),
    screenshake_settings("screenshake_settings");

class Elevators : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        PlainPlayer(16);
        MakeBare(game, oFxMagicElevator);
        room.height = 1200;
        // Shakes on, none running; nothing calms a shake in a room without the controller,
        // so the strength stays for the test to read.
        worldSetup = [](CInstance*, CInstance*) {
            NewGameFlags({});
            screenshake_settings(global) = 1;
            sys_screen_shake(global) = 0;
        };
        SoundsPlayed().clear();
    }
    // A grounded player at (px, py), the next placed instance.
    void PlacePlayer(int32_t px, int32_t py) {
        PlaceAt(oPlayer, px, py, 1, 1, [](CInstance* self, CInstance*) { grounded(self) = 1; });
    }
    // Moves the player (placed as instance `player`) to (px, py).
    void MovePlayer(int32_t player, double px, double py) {
        x(h.Find(player)) = px;
        y(h.Find(player)) = py;
    }
    // The plain blocks of the game (the shaft walls), not the elevators under them.
    std::vector<CInstance*> Walls() const { return h.Instances(oSolid); }
    CInstance* One(int32_t object) const {
        const std::vector<CInstance*> found = h.Instances(object);
        return found.size() == 1 ? found[0] : nullptr;
    }
    static bool Played(int32_t sound) {
        return std::find(SoundsPlayed().begin(), SoundsPlayed().end(), sound) !=
               SoundsPlayed().end();
    }
    static double Shake() { return sys_screen_shake(global).Real(); }
    // Runs a trip of `frames` steps, noting the steps that played the travel sound and
    // checking the walls and the riding plate each step (the elevator is instance 100002).
    std::vector<int32_t> Trip(int32_t frames, int32_t plate, double sign) {
        std::vector<int32_t> sounds;
        for (int32_t k = 1; k <= frames; ++k) {
            SoundsPlayed().clear();
            h.Step();
            if (Played(sndElevator)) sounds.push_back(k);
            if (k < frames) {
                EXPECT_EQ(Walls().size(), 2u) << "trip step " << k;
                CInstance* p = One(plate);
                if (p) {
                    EXPECT_EQ(y(p).Real(), y(h.Find(100002)).Real() + (sign < 0 ? -16 : -14));
                }
            }
        }
        return sounds;
    }
    // 1, 16, 31, ... up to `frames`.
    static std::vector<int32_t> EveryFifteen(int32_t frames) {
        std::vector<int32_t> out;
        for (int32_t k = 1; k <= frames; k += 15)
            out.push_back(k);
        return out;
    }
};

TEST_F(Elevators, FiveStepsAfterCreationEachMovesToTheStopOnThePlayersSide) {
    struct Case {
        int32_t elevator, plate;
        int32_t px, py;  // placed
        int32_t player;  // the player's y; -1 none
        double expected; // y after the fifth step
    };
    const Case cases[] = {
        {oCastleElevator, oCastleElevatorPlate, 192, 992, 144, 144},
        {oCastleElevator, oCastleElevatorPlate, 192, 992, 100, 144},
        {oCastleElevator, oCastleElevatorPlate, 192, 992, 145, 992},
        {oCastleElevator, oCastleElevatorPlate, 192, 992, -1, 992},
        {oGardenElevator, oGardenElevatorPlate, 96, 112, 500, 1024},
        {oGardenElevator, oGardenElevatorPlate, 96, 112, 112, 112},
        {ElevatorTest, ElevatorTestPlate, 144, 160, 300, 384},
        {ChurchElevator, ChurchElevatorPlate, 112, 416, 100, 320},
        {ChurchElevator, ChurchElevatorPlate, 112, 416, 80, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elevator) + " player " + std::to_string(c.player));
        StartOver();
        PlaceAt(c.elevator, c.px, c.py);
        if (c.player >= 0) PlacePlayer(500, c.player);
        ASSERT_TRUE(Boot());
        h.Step(4);
        EXPECT_EQ(y(h.Find(100002)).Real(), c.py);
        h.Step();
        EXPECT_EQ(y(h.Find(100002)).Real(), c.expected);
        EXPECT_EQ(x(h.Find(100002)).Real(), c.px);
        // The plate left at the old stop gives way to one at the new.
        const bool church = c.elevator == ChurchElevator;
        CInstance* plate = One(c.plate);
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(y(plate).Real(), c.expected + (church ? 79 : -17));
        EXPECT_EQ(flag(plate).Real(), 0);
        h.Step(200);
        EXPECT_EQ(y(h.Find(100002)).Real(), c.expected) << "and rests there";
    }
}

TEST_F(Elevators, TheCastlePlateStartsATripUpOneStepAfterThePress) {
    PlaceAt(oCastleElevator, 192, 992);
    PlacePlayer(400, 976);
    ASSERT_TRUE(Boot());
    h.Step(6);
    // Onto the floor, over the plate's strip (x 219 to 228 on row 991).
    MovePlayer(100003, 220, 976);
    SoundsPlayed().clear();
    h.Step();
    CInstance* plate = One(oCastleElevatorPlate);
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(Played(sndPressurePlate));
    EXPECT_EQ(flag(plate).Real(), 1);
    EXPECT_EQ(y(plate).Real(), 976) << "sunk a pixel";
    CInstance* glow = One(oFxMagicElevator);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(parent(glow).Real(), oCastleElevator);
    EXPECT_TRUE(Walls().empty());
    EXPECT_EQ(dir(h.Find(100002)).Real(), 0);

    h.Step();
    CInstance* lift = h.Find(100002);
    EXPECT_TRUE(Played(sndElevator)) << "the travel sound from the trip's first step";
    EXPECT_EQ(dir(lift).Real(), -1);
    EXPECT_EQ(y(lift).Real(), 991);
    EXPECT_EQ(y(h.Find(100003)).Real(), 975) << "the rider goes with it";
    ASSERT_EQ(Walls().size(), 2u);
    std::vector<double> wallXs;
    for (CInstance* wall : Walls()) {
        wallXs.push_back(x(wall).Real());
        EXPECT_EQ(y(wall).Real(), 991 + 32);
        EXPECT_EQ(image_yscale(wall).Real(), -200);
    }
    std::sort(wallXs.begin(), wallXs.end());
    EXPECT_EQ(wallXs, (std::vector<double>{176, 256}));

    // Trip step 1 was the step above; the other 847 follow.
    EXPECT_EQ(Shake(), 0);
    std::vector<int32_t> sounds = Trip(847, oCastleElevatorPlate, -1);
    for (int32_t& k : sounds)
        k += 1;
    sounds.insert(sounds.begin(), 1);
    EXPECT_EQ(sounds, EveryFifteen(848));
    EXPECT_EQ(y(lift).Real(), 144);
    EXPECT_EQ(y(h.Find(100003)).Real(), 128);
    EXPECT_EQ(dir(lift).Real(), 0);
    EXPECT_TRUE(Walls().empty()) << "gone in the arrival step";
    EXPECT_EQ(Shake(), 5);
    EXPECT_EQ(event[108].Real(), 144);

    // Silent at rest; the pressed plate stays under the rider until it steps off.
    SoundsPlayed().clear();
    h.Step(60);
    EXPECT_FALSE(Played(sndElevator));
    ASSERT_NE(One(oCastleElevatorPlate), nullptr);
    EXPECT_EQ(flag(One(oCastleElevatorPlate)).Real(), 1);
    MovePlayer(100003, 400, 128);
    h.Step();
    ASSERT_NE(One(oCastleElevatorPlate), nullptr);
    EXPECT_EQ(flag(One(oCastleElevatorPlate)).Real(), 0);
    EXPECT_EQ(x(One(oCastleElevatorPlate)).Real(), 216);
    EXPECT_EQ(y(One(oCastleElevatorPlate)).Real(), 127);
}

TEST_F(Elevators, OnlyAGroundedPlayerOnTheStripPressesAndThePressAlwaysStartsTheTrip) {
    PlaceAt(oCastleElevator, 192, 992);
    PlacePlayer(400, 976);
    ASSERT_TRUE(Boot());
    h.Step(6);
    MovePlayer(100003, 196, 976); // on the floor, left of the strip
    SoundsPlayed().clear();
    h.Step(10);
    EXPECT_FALSE(Played(sndPressurePlate));
    MovePlayer(100003, 220, 976);
    grounded(h.Find(100003)) = 0; // in the air over the strip
    h.Step(10);
    EXPECT_FALSE(Played(sndPressurePlate));
    grounded(h.Find(100003)) = 1;
    h.Step();
    EXPECT_TRUE(Played(sndPressurePlate));
    // Off the floor before the plate's alarm: the elevator travels empty.
    MovePlayer(100003, 400, 976);
    h.Step();
    EXPECT_EQ(dir(h.Find(100002)).Real(), -1);
    EXPECT_EQ(y(h.Find(100002)).Real(), 991);
    EXPECT_EQ(y(h.Find(100003)).Real(), 976);
    EXPECT_EQ(Walls().size(), 2u);
    h.Step(846);
    EXPECT_EQ(Shake(), 0);
    h.Step();
    EXPECT_EQ(y(h.Find(100002)).Real(), 144);
    EXPECT_EQ(Shake(), 5);
    EXPECT_EQ(event[108].Real(), 144);
}

TEST_F(Elevators, TheForestElevatorGoesDownWithItsGearTurning) {
    PlaceAt(ElevatorTest, 144, 160);
    PlacePlayer(400, 100);
    ASSERT_TRUE(Boot());
    CInstance* gear = One(oElevatorGear);
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(x(gear).Real(), 144 + 44);
    h.Step(6);
    EXPECT_EQ(image_angle(gear).Real(), 0) << "still at rest";
    EXPECT_EQ(y(gear).Real(), 160 + 16);
    // Over the strip: x 163 to 172 on row 159.
    MovePlayer(100003, 160, 144);
    h.Step(2);
    CInstance* lift = h.Find(100002);
    EXPECT_EQ(dir(lift).Real(), 1);
    EXPECT_EQ(y(lift).Real(), 161);
    ASSERT_EQ(Walls().size(), 2u);
    std::vector<double> wallXs;
    for (CInstance* wall : Walls()) {
        wallXs.push_back(x(wall).Real());
        EXPECT_EQ(y(wall).Real(), 161);
        EXPECT_EQ(image_yscale(wall).Real(), -105);
    }
    std::sort(wallXs.begin(), wallXs.end());
    EXPECT_EQ(wallXs, (std::vector<double>{128, 192}));
    EXPECT_EQ(image_angle(gear).Real(), 2);
    EXPECT_EQ(y(gear).Real(), 161 + 16);
    const std::vector<int32_t> sounds = Trip(223, ElevatorTestPlate, 1);
    EXPECT_EQ(sounds.size(), 14u) << "trip steps 16 to 211";
    EXPECT_EQ(y(lift).Real(), 384);
    EXPECT_EQ(y(h.Find(100003)).Real(), 368);
    EXPECT_EQ(event[12].Real(), 384);
    // The gear steps after the elevator: in the arrival step it already rests.
    EXPECT_EQ(image_angle(gear).Real(), 2 * 223);
    h.Step(20);
    EXPECT_EQ(image_angle(gear).Real(), 2 * 223);
    EXPECT_EQ(y(gear).Real(), 384 + 16);
    EXPECT_EQ(x(gear).Real(), 144 + 44);
}

class ChurchElevators : public Elevators {
  protected:
    // The cabin at (112, 416) and the player below it, which brings it to 320; then the
    // player stands on the cabin floor (row 415) over the plate's strip (x 155 to 164).
    void Ride() {
        PlaceAt(ChurchElevator, 112, 416);
        PlacePlayer(400, 500);
        ASSERT_TRUE(Boot());
        h.Step(6);
        MovePlayer(100003, 150, 400);
        SoundsPlayed().clear();
        h.Step();
        ASSERT_TRUE(Played(sndPressurePlate));
    }
    CInstance* Cabin() const { return h.Find(100002); }
};

TEST_F(ChurchElevators, WithoutAPlayerTheCabinStaysPlacedAndHasNoPlate) {
    PlaceAt(ChurchElevator, 112, 416);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(h.Instances(ChurchElevatorBars).size(), 1u);
    EXPECT_EQ(h.Instances(ChurchElevatorBack).size(), 1u);
    EXPECT_EQ(mask_index(Cabin()).Real(), sChurchElevatorMask);
    h.Step(60);
    EXPECT_EQ(y(Cabin()).Real(), 416);
    EXPECT_TRUE(h.Instances(ChurchElevatorPlate).empty());
}

TEST_F(ChurchElevators, TheTripStartsFiveStepsAfterThePressWithTheWallOnTheRight) {
    Ride();
    h.Step(3);
    EXPECT_EQ(y(Cabin()).Real(), 320);
    EXPECT_TRUE(Walls().empty());
    h.Step();
    EXPECT_EQ(y(Cabin()).Real(), 320) << "four steps after the press";
    h.Step();
    EXPECT_EQ(dir(Cabin()).Real(), -1);
    EXPECT_EQ(y(Cabin()).Real(), 319);
    EXPECT_EQ(y(h.Find(100003)).Real(), 399) << "the rider goes with it";
    ASSERT_EQ(Walls().size(), 1u);
    CInstance* wall = Walls()[0];
    EXPECT_EQ(id(wall).Real(), oli1(Cabin()).Real());
    EXPECT_EQ(x(wall).Real(), 112 + 96);
    EXPECT_EQ(y(wall).Real(), 319);
    EXPECT_EQ(image_yscale(wall).Real(), 99);
    // The back wall follows; the grille widens to full width during the trip.
    h.Step(40);
    EXPECT_EQ(y(One(ChurchElevatorBack)).Real(), y(Cabin()).Real() + 1) << "a step behind";
    EXPECT_NEAR(image_xscale(One(ChurchElevatorBars)).Real(), 1, 1e-5);
    EXPECT_EQ(Shake(), 0);
    h.Step(199);
    EXPECT_EQ(y(Cabin()).Real(), 80);
    EXPECT_EQ(y(h.Find(100003)).Real(), 160);
    EXPECT_TRUE(Walls().empty());
    EXPECT_EQ(Shake(), 5);
    EXPECT_EQ(event[62].Real(), 80);
    h.Step(60);
    EXPECT_NEAR(image_xscale(One(ChurchElevatorBars)).Real(), 0.2, 1e-5)
        << "narrowed again after the arrival";
}

TEST_F(ChurchElevators, LeavingTheCabinWithinFourStepsOfThePressCancelsTheTrip) {
    struct Case {
        int32_t stepsOnBoard; // after the press
        bool travels;
    };
    for (const Case c : {Case{0, false}, Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.stepsOnBoard);
        StartOver();
        Ride();
        h.Step(c.stepsOnBoard);
        MovePlayer(100003, 400, 400);
        h.Step(20);
        EXPECT_EQ(y(Cabin()).Real(), c.travels ? 320 - 20 + c.stepsOnBoard - 4 : 320);
        if (!c.travels) {
            ASSERT_NE(One(ChurchElevatorPlate), nullptr);
            EXPECT_EQ(flag(One(ChurchElevatorPlate)).Real(), 0) << "a fresh plate";
        }
    }
}

TEST_F(ChurchElevators, TheCabinShowsItsMaskOnlyInDebugMode) {
    for (const double mode : {0.0, 1.0}) {
        SCOPED_TRACE(mode);
        StartOver();
        debug = mode;
        PlaceAt(ChurchElevator, 112, 416);
        ASSERT_TRUE(Boot());
        WatchBuiltins({"draw_sprite"});
        h.Step();
        std::vector<double> drawn;
        for (const BuiltinCall& c : CallsTo("draw_sprite"))
            drawn.push_back(c.args[0]);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), sChurchElevator), 1);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), sChurchElevatorMask), mode == 1 ? 1 : 0);
    }
}

} // namespace
