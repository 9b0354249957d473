// The fog gates: the bursts of puffs (one per cell, the first on step 1 and then every ten
// steps), the stuck arrows they sweep away, the puffs they draw, and the crest gate's
// approach (the sealed line at most once per cooling, the crest scene once with all four
// fragments, no gate once opened).
#include "BareObjects.h"
#include "ScriptRecorder.h"
#include "TerrainGame.h"

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var rdm("rdm"), sprite("sprite"), frame("frame"), angle("angle"), xscale("xscale"),
    yscale("yscale"), clr("clr"), depthh("depthh"), text("text"), target("target"), timer("timer");

class FogGates : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        PlainPlayer(16);
        // What the gates make only needs to be there.
        for (const int32_t made :
             {oFogGateFX, oFogGateFX2, oFxProjectile, oTrailFx, oCrestCutscene, oDialog})
            MakeBare(game, made);
        Sentences()["sys_dia42"] = "The fog will not part.";
        Flags({}, 0);
    }
    // The flags as a new game has them, but for `set` and the crest count.
    void Flags(std::vector<int32_t> set, double crests) {
        worldSetup = [set, crests](CInstance*, CInstance*) {
            NewGameFlags(set);
            event[95] = crests;
        };
    }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }
};

TEST_F(FogGates, EachBurstPutsOnePuffInEveryCellOnStepOneAndEveryTenthStepAfter) {
    struct Case {
        int32_t gate, puff;
        float xscale, yscale;
        int32_t columns, rows;
    };
    const Case cases[] = {
        {oFogGate, oFogGateFX, 1, 13, 1, 13},
        {oFogGate2, oFogGateFX2, 2.5f, 1, 3, 1},
        {oFogGate, oFogGateFX, 2, 3, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xscale) + " x " + std::to_string(c.yscale));
        StartOver();
        PlaceAt(c.gate, 64, 32, c.xscale, c.yscale);
        ASSERT_TRUE(Boot());
        h.Step();
        const size_t cells = static_cast<size_t>(c.columns * c.rows);
        const std::vector<CInstance*> puffs = h.Instances(c.puff);
        ASSERT_EQ(puffs.size(), cells);
        const double spread = rdm(h.Find(100002)).Real();
        EXPECT_GE(spread, 0);
        EXPECT_LT(spread, 0.25);
        // Within 8 px of its cell's centre, every cell once.
        std::set<std::pair<int32_t, int32_t>> filled;
        for (CInstance* puff : puffs) {
            EXPECT_EQ(rdm(puff).Real(), spread);
            const double px = x(puff).Real() - 64, py = y(puff).Real() - 32;
            const int32_t i = static_cast<int32_t>(std::floor(px / 16));
            const int32_t j = static_cast<int32_t>(std::floor(py / 16));
            EXPECT_LT(std::abs(px - (16 * i + 8)), 8);
            EXPECT_LT(std::abs(py - (16 * j + 8)), 8);
            filled.insert({i, j});
        }
        EXPECT_EQ(filled.size(), cells);
        EXPECT_EQ(filled.begin()->first, 0);
        EXPECT_EQ(filled.rbegin()->first, c.columns - 1);
        h.Step(9);
        EXPECT_EQ(Count(c.puff), cells) << "nothing before step 11";
        h.Step();
        EXPECT_EQ(Count(c.puff), 2 * cells);
    }
}

TEST_F(FogGates, AStuckArrowInEitherGateGoesAndLeavesARedAfterImage) {
    for (const int32_t gate : {oFogGate, oFogGate2}) {
        SCOPED_TRACE(gate);
        StartOver();
        PlaceAt(gate, 100, 100, 1, 4);
        // An arrow's mask covers x + 6 to x + 10 (mirrored, x - 10 to x - 6): one in the
        // gate, one beside it.
        PlaceAt(oFxProjectile, 110, 120, -1, 1);
        PlaceAt(oFxProjectile, 140, 120);
        ASSERT_TRUE(Boot());
        h.Step();
        const std::vector<CInstance*> arrows = h.Instances(oFxProjectile);
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_EQ(id(arrows[0]).Real(), 100004);
        const std::vector<CInstance*> images = h.Instances(oTrailFx);
        ASSERT_EQ(images.size(), 1u);
        CInstance* image = images[0];
        EXPECT_EQ(x(image).Real(), 110);
        EXPECT_EQ(y(image).Real(), 120);
        EXPECT_EQ(sprite(image).Real(), sSealProjectile);
        EXPECT_EQ(frame(image).Real(), 0);
        EXPECT_EQ(angle(image).Real(), 0);
        EXPECT_EQ(xscale(image).Real(), -1);
        EXPECT_EQ(yscale(image).Real(), 1);
        EXPECT_EQ(clr(image).Real(), 181 + 256 * 74 + 65536 * 74);
        EXPECT_EQ(depthh(image).Real(), -1);
        CInstance* held = h.Find(100002);
        ASSERT_NE(held, nullptr) << "the gate stays";
        EXPECT_EQ(x(held).Real(), 100);
        EXPECT_EQ(y(held).Real(), 100);
        EXPECT_EQ(image_yscale(held).Real(), 4);
    }
}

TEST_F(FogGates, ArenaGatesDrawEveryPuffAtHalfAlphaAndTheCrestGateAtFull) {
    PlaceAt(oFogGate, 0, 100, 1, 2);
    PlaceAt(oFogGate, 600, 100);
    PlaceAt(oFogGate2, 300, 100);
    ASSERT_TRUE(Boot());
    h.Step();
    WatchBuiltins({"draw_sprite_ext", "draw_set_blend_mode"});
    WatchScript("drawFogGateFX", vtl_Script_drawFogGateFX);
    h.Step();
    UnwatchScript(vtl_Script_drawFogGateFX);
    const double spread = rdm(h.Find(100004)).Real();
    // The arena gates draw each puff through the gates' script, run as the puff.
    std::multiset<double> puffs, scripted;
    for (CInstance* puff : h.Instances(oFogGateFX))
        for (int gate = 0; gate < 2; ++gate)
            puffs.insert(id(puff).Real());
    for (const ScriptCall& call : CallsOf("drawFogGateFX"))
        scripted.insert(call.self);
    EXPECT_EQ(scripted, puffs);
    std::vector<BuiltinCall> arena, crest;
    for (const BuiltinCall& c : CallsTo("draw_sprite_ext")) {
        if (c.args[0] == sprite155) arena.push_back(c);
        if (c.args[0] == sWhiteFogWall) crest.push_back(c);
    }
    // Three puffs, each drawn thrice by each of the two arena gates.
    ASSERT_EQ(arena.size(), 18u);
    for (const BuiltinCall& c : arena)
        EXPECT_EQ(c.args[8], 0.5);
    ASSERT_EQ(crest.size(), 3u);
    const double scales[] = {1 - 0.5 * spread, 1 - spread, 1 + spread};
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(crest[n].args[8], 1);
        EXPECT_FLOAT_EQ(static_cast<float>(crest[n].args[4]), static_cast<float>(scales[n]));
    }
    const std::vector<BuiltinCall> blends = CallsTo("draw_set_blend_mode");
    ASSERT_EQ(blends.size(), 6u) << "additive around each gate's puffs";
    EXPECT_EQ(blends[0].args[0], 1);
    EXPECT_EQ(blends[1].args[0], 0);

    // The arena gates go: their puffs are still there, and no longer drawn.
    for (CInstance* gate : h.Instances(oFogGate))
        instance_destroy(gate, gate);
    h.Step();
    WatchBuiltins({"draw_sprite_ext"});
    h.Step();
    EXPECT_EQ(Count(oFogGateFX), 3u);
    for (const BuiltinCall& c : CallsTo("draw_sprite_ext"))
        EXPECT_NE(c.args[0], sprite155);
}

TEST_F(FogGates, AnOpenedCrestGateIsGoneBeforeItsFirstStep) {
    Flags({179}, 4);
    PlaceAt(oFogGate2, 0, 160, 1, 4);
    PlaceAt(oPlayer, 8, 200);
    ASSERT_TRUE(Boot());
    WatchBuiltins({"draw_set_blend_mode"});
    h.Step(20);
    EXPECT_EQ(Count(oFogGate2), 0u);
    EXPECT_EQ(Count(oFogGateFX2), 0u);
    EXPECT_EQ(Count(oCrestCutscene), 0u);
    EXPECT_TRUE(CallsTo("draw_set_blend_mode").empty());
}

TEST_F(FogGates, WithoutAllFragmentsThePlayerHearsTheLineAtMostOncePer180Steps) {
    Flags({}, 3);
    PlaceAt(oFogGate2, 0, 160, 1, 4);
    // The zone is fixed: 16 px left of the gate to 32 px right, 80 px down.
    PlaceAt(oPlayer, 24, 200);
    ASSERT_TRUE(Boot());
    h.Step();
    std::vector<CInstance*> lines = h.Instances(oDialog);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(x(lines[0]).Real(), 96);
    EXPECT_EQ(y(lines[0]).Real(), 160 + 64);
    EXPECT_EQ(std::string(text(lines[0]).Get().Text()), "The fog will not part.");
    EXPECT_EQ(target(lines[0]).Real(), 100002);
    EXPECT_EQ(timer(lines[0]).Real(), 60);
    h.Step(179);
    EXPECT_EQ(Count(oDialog), 1u);
    h.Step();
    EXPECT_EQ(Count(oDialog), 2u) << "again on step 181";
    // Out of the zone, nothing; back in, at once.
    x(h.Find(100003)) = 40;
    h.Step(400);
    EXPECT_EQ(Count(oDialog), 2u);
    x(h.Find(100003)) = -20;
    h.Step();
    EXPECT_EQ(Count(oDialog), 3u);
    EXPECT_EQ(Count(oCrestCutscene), 0u);
}

TEST_F(FogGates, FourFragmentsStartTheCrestSceneOnceAndMoreDoNothing) {
    for (const double crests : {4.0, 5.0}) {
        SCOPED_TRACE(crests);
        StartOver();
        Flags({}, crests);
        PlaceAt(oFogGate2, 0, 160, 1, 4);
        PlaceAt(oPlayer, 8, 200);
        ASSERT_TRUE(Boot());
        h.Step(400);
        const std::vector<CInstance*> scenes = h.Instances(oCrestCutscene);
        ASSERT_EQ(scenes.size(), crests == 4 ? 1u : 0u);
        if (!scenes.empty()) {
            EXPECT_EQ(x(scenes[0]).Real(), 0);
            EXPECT_EQ(y(scenes[0]).Real(), 160);
        }
        EXPECT_EQ(Count(oDialog), 0u);
        EXPECT_EQ(Count(oFogGate2), 1u) << "the scene opens the gate, not the gate itself";
    }
}

} // namespace
