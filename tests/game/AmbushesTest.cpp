// The ambushes: each fires once when the player walks into its zone, and creates and prepares
// its enemies at once or on its schedule; two are gone when the player starts on their
// right; the garden one wakes the statues below it; the crate shakes, bursts and releases a
// dog, or releases it at once when broken. The created enemies are inert markers here.
#include "BuiltinRecorder.h"
#include "DrawRecorder.h"
#include "FoeRoomGame.h"

#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var triggered("triggered"), step("step"), depth("depth"), mask_index("mask_index"),
    alert("alert"), fov_distance("fov_distance"), flag("flag"), alarm("alarm"),
    sys_debug("sys_debug");

class Ambushes : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oCatPheasant, oMiniRuzoz, oImp, oMonkey, oStatueEnemy, oShadowAssassinTrigger,
               oEnemyDog, oZovizProp4, chargefx1, chargefxring});
    }
    CInstance* Player() { return players.at(0); }
    void MovePlayer(double px, double py) {
        x(Player()) = px;
        y(Player()) = py;
    }
    int Live(int32_t object) { return instance_number(Player(), Player(), object).Int(); }
};

// Fired by the player in its zone, the waves come at counted frames 61, 71 and 81, two Mini
// Ruzoz each above the room; leaving and coming back does nothing more.
TEST_F(Ambushes, PinaAmbushDropsThreeWavesOnce) {
    Place(oPlayer, 300, 216);
    Place(PinaAmbush, 560, 208);
    ASSERT_TRUE(StartAt());
    CInstance* ambush = Of(PinaAmbush).at(0);
    h.Step(3);
    EXPECT_DOUBLE_EQ(triggered(ambush).Real(), 0);
    MovePlayer(570, 216);
    h.Step(); // fires: step 1
    EXPECT_DOUBLE_EQ(triggered(ambush).Real(), 1);
    EXPECT_DOUBLE_EQ(step(ambush).Real(), 1);
    MovePlayer(300, 216);
    h.Step(59);
    EXPECT_EQ(Count(oMiniRuzoz), 0u);
    h.QueueRandom({10, 20}); // the first wave's spread, left then right
    h.Step();
    const std::vector<CInstance*> first = Of(oMiniRuzoz);
    ASSERT_EQ(first.size(), 2u) << "at step 61";
    EXPECT_DOUBLE_EQ(x(first[0]).Real(), 416 + 10);
    EXPECT_DOUBLE_EQ(x(first[1]).Real(), 688 + 20);
    const struct {
        int frames;
        size_t total;
    } waves[] = {{9, 2}, {1, 4}, {9, 4}, {1, 6}, {100, 6}};
    for (const auto& wave : waves) {
        h.Step(wave.frames);
        EXPECT_EQ(Count(oMiniRuzoz), wave.total) << "at step " << step(ambush).Real();
    }
    MovePlayer(570, 216);
    h.Step(100);
    const std::vector<CInstance*> made = Of(oMiniRuzoz);
    ASSERT_EQ(made.size(), 6u);
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        const double left = i % 2 == 0 ? 416 : 688;
        EXPECT_DOUBLE_EQ(y(made[i]).Real(), -16);
        EXPECT_GE(x(made[i]).Real(), left);
        EXPECT_LT(x(made[i]).Real(), left + 64);
    }
}

// Its zone is 32 pixels wide though debug mode outlines 80; two imps leap out of the ground.
TEST_F(Ambushes, FrozenForestAmbushFiresOnlyInItsNarrowZone) {
    Place(oPlayer, 240, 296); // inside the outline, outside the zone
    Place(FrozenForestAmbush, 176, 288);
    ASSERT_TRUE(StartAt());
    sys_debug(global) = 1;
    WatchBuiltins({"draw_rectangle"});
    h.Step(3);
    EXPECT_EQ(Count(oImp), 0u);
    size_t outlined = 0;
    for (const BuiltinCall& call : CallsTo("draw_rectangle"))
        outlined += call.args == std::vector<double>{176, 224, 256, 304, 1} ? 1 : 0;
    EXPECT_EQ(outlined, 3u) << "one outline a frame";
    MovePlayer(190, 296);
    h.Step();
    const std::vector<CInstance*> imps = Of(oImp);
    ASSERT_EQ(imps.size(), 2u);
    const double xs[] = {176 - 24, 176 + 64};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(x(imps[i]).Real(), xs[i]);
        EXPECT_DOUBLE_EQ(y(imps[i]).Real(), 288 + 16);
        EXPECT_DOUBLE_EQ(step(imps[i]).Real(), -100);
        EXPECT_DOUBLE_EQ(depth(imps[i]).Real(), 2);
        EXPECT_DOUBLE_EQ(y_vel(imps[i]).Real(), -3);
    }
    h.Step(5);
    EXPECT_EQ(Count(oImp), 2u);
}

// The two cell ambushes each release one cat, at room coordinates, once.
TEST_F(Ambushes, TheCellAmbushesReleaseOneCatEach) {
    Place(oPlayer, 300, 300);
    Place(CellsAmbush, 48, 128);
    Place(CellsAmbush2, 528, 80);
    ASSERT_TRUE(StartAt());
    h.Step();
    EXPECT_EQ(Count(oCatPheasant), 0u);
    struct Case {
        double px, py, cx, cy;
    };
    const Case cases[] = {{100, 140, 240, 112}, {540, 90, 592, 48}};
    size_t made = 0;
    for (const Case& c : cases) {
        MovePlayer(c.px, c.py);
        h.Step(3);
        ++made;
        const std::vector<CInstance*> cats = Of(oCatPheasant);
        ASSERT_EQ(cats.size(), made);
        EXPECT_DOUBLE_EQ(x(cats.back()).Real(), c.cx);
        EXPECT_DOUBLE_EQ(y(cats.back()).Real(), c.cy);
    }
}

// Two imps without a mask; 14 frames after firing the survivors get theirs.
TEST_F(Ambushes, ForestAmbush1GivesItsImpsTheirMasksLate) {
    Place(oPlayer, 250, 150);
    Place(ForestAmbush1, 240, 160);
    ASSERT_TRUE(StartAt());
    h.Step();
    const std::vector<CInstance*> imps = Of(oImp);
    ASSERT_EQ(imps.size(), 2u);
    EXPECT_DOUBLE_EQ(x(imps[0]).Real(), 192);
    EXPECT_DOUBLE_EQ(y(imps[0]).Real(), 112);
    EXPECT_DOUBLE_EQ(x(imps[1]).Real(), 368);
    EXPECT_DOUBLE_EQ(y(imps[1]).Real(), 96);
    for (CInstance* imp : imps) {
        EXPECT_DOUBLE_EQ(step(imp).Real(), -100);
        EXPECT_DOUBLE_EQ(mask_index(imp).Real(), sNothing);
    }
    instance_destroy(imps[0], imps[0]);
    h.Step(13); // step 14
    CInstance* survivor = Of(oImp).at(0);
    EXPECT_DOUBLE_EQ(mask_index(survivor).Real(), sNothing);
    h.Step();
    EXPECT_DOUBLE_EQ(mask_index(survivor).Real(), sImpMask);
}

// With the player on their right at creation both are gone before their first step; from
// the left, the church ambush shows two assassins the step after it fires.
TEST_F(Ambushes, TheForestAndChurchAmbushesAreArmedOnlyFromTheLeft) {
    Place(oPlayer, 300, 176);
    Place(ForestAmbush2, 288, 208);
    Place(ChurchAmbush01, 320, 176);
    ASSERT_TRUE(StartAt());
    EXPECT_EQ(Live(ForestAmbush2), 0);
    ASSERT_EQ(Live(ChurchAmbush01), 1);
    CInstance* church = Of(ChurchAmbush01).at(0);
    h.Step(2);
    EXPECT_EQ(Count(oShadowAssassinTrigger), 0u);
    MovePlayer(340, 176);
    h.Step();
    EXPECT_EQ(Count(oShadowAssassinTrigger), 0u) << "they come the step after firing";
    h.Step();
    const std::vector<CInstance*> assassins = Of(oShadowAssassinTrigger);
    ASSERT_EQ(assassins.size(), 2u);
    EXPECT_DOUBLE_EQ(x(assassins[0]).Real(), 320 + 128);
    EXPECT_DOUBLE_EQ(step(assassins[0]).Real(), 80);
    EXPECT_DOUBLE_EQ(x(assassins[1]).Real(), 320 - 16);
    for (CInstance* s : assassins) {
        EXPECT_DOUBLE_EQ(y(s).Real(), 176);
        EXPECT_DOUBLE_EQ(flag(s).Real(), 1);
    }
    // The second pair waits for a count a visit never reaches.
    step(church) = 6200000 - 1;
    h.Step();
    EXPECT_EQ(Count(oShadowAssassinTrigger), 4u);
}

TEST_F(Ambushes, ForestAmbush2SendsTwoAlertedMonkeysAndALateImp) {
    Place(oPlayer, 100, 200);
    Place(ForestAmbush2, 288, 208);
    ASSERT_TRUE(StartAt());
    MovePlayer(300, 200);
    h.Step(2);
    const std::vector<CInstance*> monkeys = Of(oMonkey);
    ASSERT_EQ(monkeys.size(), 2u);
    EXPECT_DOUBLE_EQ(x(monkeys[0]).Real(), 288 - 212);
    EXPECT_DOUBLE_EQ(facing(monkeys[0]).Real(), 1);
    EXPECT_DOUBLE_EQ(x(monkeys[1]).Real(), 288 + 196);
    for (CInstance* m : monkeys) {
        EXPECT_DOUBLE_EQ(y(m).Real(), 224);
        EXPECT_DOUBLE_EQ(alert(m).Real(), 1);
        EXPECT_DOUBLE_EQ(fov_distance(m).Real(), 1000);
    }
    const std::vector<CInstance*> imps = Of(oImp);
    ASSERT_EQ(imps.size(), 1u);
    EXPECT_DOUBLE_EQ(x(imps[0]).Real(), 288 + 196);
    EXPECT_DOUBLE_EQ(y(imps[0]).Real(), 208);
    EXPECT_DOUBLE_EQ(step(imps[0]).Real(), -150);
    // Without a player nothing runs.
    instance_destroy(Player(), Player());
    h.Step(3);
    EXPECT_DOUBLE_EQ(step(Of(ForestAmbush2).at(0)).Real(), 2);
}

// The garden ambush meets the player with its own (scaled) mask and wakes the statues lower
// in the room; one at its height stays asleep.
TEST_F(Ambushes, GardenAmbushWakesTheStatuesBelowIt) {
    Place(oPlayer, 100, 300);
    Place(GardenAmbush, 144, 128);
    room.instances.back().xscale = 15;
    for (const int32_t sy : {200, 128})
        PlaceWith(oStatueEnemy, 300, sy, [](CInstance* self, CInstance*) { alert(self) = 0; });
    ASSERT_TRUE(StartAt());
    h.Step();
    MovePlayer(370, 140); // at the right end of its 240-pixel zone
    h.Step();
    for (CInstance* s : Of(oStatueEnemy)) {
        const bool below = y(s).Real() == 200;
        SCOPED_TRACE(below);
        EXPECT_DOUBLE_EQ(alert(s).Real(), below ? 1 : 0);
    }
    for (int32_t fx : {chargefx1, chargefxring}) {
        const std::vector<CInstance*> made = Of(fx);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_DOUBLE_EQ(x(made[0]).Real(), 300 - 8);
        EXPECT_DOUBLE_EQ(y(made[0]).Real(), 200 - 32);
    }
}

class AmbushCrate : public Ambushes {
  protected:
    void SetUp() override {
        Ambushes::SetUp();
        PlacePalettes("oCratePalettes", {cragprops_palettes});
        Solid(0, 224, 40, 1);
        Place(oPlayer, 500, 220);
        Place(city_ambush1, 272, 208);
    }
};

// Reached by the player it shakes for 60 frames with a knock every 5 and then bursts: the
// dog 59 frames after the firing step, at y 224, with 0 to 3 splinters.
TEST_F(AmbushCrate, ReachedItShakesThenBurstsWithADog) {
    ASSERT_TRUE(StartAt());
    CInstance* crate = Of(city_ambush1).at(0);
    h.Step(3);
    EXPECT_EQ(Played(sndBoxshake), 0u);
    EXPECT_DOUBLE_EQ(freeze(crate).Real(), 0);
    MovePlayer(320, 220);
    h.Step();
    EXPECT_DOUBLE_EQ(step(crate).Real(), 1);
    EXPECT_DOUBLE_EQ(freeze(crate).Real(), 30);
    MovePlayer(500, 220); // fired: the shaking goes on without the player
    h.Step(58);
    EXPECT_EQ(Count(oEnemyDog), 0u);
    EXPECT_EQ(Played(sndBoxshake), 12u);
    h.Step();
    EXPECT_EQ(Live(city_ambush1), 0);
    const std::vector<CInstance*> dogs = Of(oEnemyDog);
    ASSERT_EQ(dogs.size(), 1u);
    EXPECT_DOUBLE_EQ(x(dogs[0]).Real(), 272);
    EXPECT_DOUBLE_EQ(y(dogs[0]).Real(), 224);
    EXPECT_DOUBLE_EQ(facing(dogs[0]).Real(), 1);
    EXPECT_DOUBLE_EQ(alarm(dogs[0])[0].Real(), 1);
    EXPECT_LE(Count(oZovizProp4), 3u);
    for (CInstance* p : Of(oZovizProp4)) {
        EXPECT_DOUBLE_EQ(x(p).Real(), 272);
        EXPECT_DOUBLE_EQ(y(p).Real(), 208);
    }
    EXPECT_EQ(Played(sndBoxshake), 12u);
    h.Step(5);
    EXPECT_EQ(Count(oEnemyDog), 1u) << "released once";
}

// Broken by two hits before the player reaches it, it releases the dog at once and never
// shakes.
TEST_F(AmbushCrate, BrokenEarlyItReleasesAtOnceWithoutShaking) {
    ASSERT_TRUE(StartAt());
    CInstance* crate = Of(city_ambush1).at(0);
    Strike(crate);
    h.Step(20);
    Strike(crate);
    const int broke = StepUntil([&] { return Count(oEnemyDog) > 0; }, 30);
    ASSERT_GT(broke, 0);
    EXPECT_LE(Count(oZovizProp4), 3u);
    EXPECT_EQ(Played(sndBoxshake), 0u);
    EXPECT_EQ(Live(city_ambush1), 0);
}

// Broken in the very step its shaking ends (its hit points gone as its count reaches 60),
// it goes once and releases its contents once.
TEST_F(AmbushCrate, BrokenAsItBurstsItReleasesOnce) {
    ASSERT_TRUE(StartAt());
    CInstance* crate = Of(city_ambush1).at(0);
    MovePlayer(320, 220);
    h.Step(59);
    ASSERT_DOUBLE_EQ(step(crate).Real(), 59);
    ASSERT_EQ(Count(oEnemyDog), 0u);
    hp(crate) = 0;
    h.Step();
    EXPECT_EQ(Live(city_ambush1), 0);
    EXPECT_EQ(Count(oEnemyDog), 1u);
    EXPECT_LE(Count(oZovizProp4), 3u);
}

// Still, it is drawn where it stands; shaking, it trembles by a pixel at most, up and left.
TEST_F(AmbushCrate, ItTremblesOnlyWhileShaking) {
    ASSERT_TRUE(StartAt());
    const double crate = id(Of(city_ambush1).at(0)).Real();
    const auto offsets = [crate] {
        std::vector<std::pair<double, double>> seen;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == crate)
                seen.emplace_back(call.args[2] - 272, call.args[3] - 208);
        return seen;
    };
    RecordDraws();
    h.Step(5);
    const auto still = offsets();
    ASSERT_EQ(still.size(), 5u);
    for (const auto& [dx, dy] : still) {
        EXPECT_DOUBLE_EQ(dx, 0);
        EXPECT_DOUBLE_EQ(dy, 0);
    }
    MovePlayer(320, 220);
    RecordDraws();
    h.Step(30);
    const auto shaking = offsets();
    ASSERT_EQ(shaking.size(), 30u);
    bool moved = false;
    for (const auto& [dx, dy] : shaking) {
        EXPECT_TRUE(dx == 0 || dx == -1) << dx;
        EXPECT_TRUE(dy == 0 || dy == -1) << dy;
        moved = moved || dx != 0 || dy != 0;
    }
    EXPECT_TRUE(moved);
}

} // namespace
