// The breakable props: the street clutter that survives weak hits and breaks into pieces,
// the explosive barrel and its chain reaction, the egg clutch that hangs itself from the
// ceiling and leaves a broken clutch, and the three-part animal cage that arrows cannot harm.
// No prop counts as a kill.
#include "DrawRecorder.h"
#include "FoeRoomGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var depth("depth"), image_alpha("image_alpha"), image_yscale("image_yscale"),
    blast_scale("blast_scale"), current_pal("current_pal"), backside("backside"),
    solid_part("solid_part");

class BreakableProps : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        // What the props make is only counted and located here.
        Inert({oFxB, oSmokeCloud, enemy_dead_fx, oTrailFx_BmAdd, oMoney, oFxHit, oFxHit2, oFxLeaf});
        PlacePalettes("oPropPalettes", {cragprops_palettes});
    }
    bool Begin() {
        Place(oPlayer, 620, 100); // the hit handling looks at the player's attack
        if (!StartAt()) return false;
        // Zeroed so that a 0 at the end of a test shows that no break raised it.
        event[73] = 0;
        return true;
    }
    // The id of the n-th instance of an object, in list order (-1 when there is none).
    double IdOf(int32_t object, size_t n = 0) const {
        const std::vector<CInstance*> all = Of(object);
        // The list shifts when an instance goes, so the tests take their ids before the first hit.
        return n < all.size() ? id(all[n]).Real() : -1;
    }
    // Looks the instance up anew at each call and gives null once the prop is gone, which is how
    // the tests recognise a break.
    CInstance* Get(double instance) const { return h.Find(static_cast<int32_t>(instance)); }
    // A hit by an arrow of `damage`.
    void Shoot(CInstance* target, double damage) {
        // Type 3 makes the hit an arrow. It is set back to 0 right after the hit, or every later
        // Strike in the same test would count as an arrow too.
        type(strike) = 3;
        phase(strike) = 0;
        Strike(target, damage);
        type(strike) = 0;
    }
};

TEST_F(BreakableProps, ABarrelBreaksOnAnyHitAndSetsOffABarrelInItsBlastOneFrameLater) {
    // The floor's top is at y 316, so a barrel or street prop placed at y 300 already stands on it
    // and does not fall during the test.
    Solid(0, 316, 40, 1);
    Place(oExplosiveBarrel, 200, 300);
    Place(oExplosiveBarrel, 232, 300); // inside the blast
    Place(oExplosiveBarrel, 400, 300); // out of reach
    ASSERT_TRUE(Begin());
    const double first = IdOf(oExplosiveBarrel, 0), second = IdOf(oExplosiveBarrel, 1),
                 far = IdOf(oExplosiveBarrel, 2);
    EXPECT_DOUBLE_EQ(hp(Get(first)).Real(), 0.1);
    EXPECT_DOUBLE_EQ(dmg(Get(first)).Real(), 0);
    Strike(Get(first), 1);
    h.Step();
    EXPECT_EQ(Get(first), nullptr);
    ASSERT_EQ(Count(oBombBlast), 1u);
    EXPECT_DOUBLE_EQ(blast_scale(Of(oBombBlast)[0]).Real(), 2);
    EXPECT_EQ(Count(oFxB), 60u);
    EXPECT_EQ(Count(oSmokeCloud), 20u);
    for (CInstance* flash : Of(oFxB)) {
        EXPECT_LT(std::abs(x(flash).Real() - 200), 32);
        EXPECT_LT(std::abs(y(flash).Real() - 300), 32);
    }
    // Caught in the blast: broken on its next step, with a blast of its own.
    ASSERT_NE(Get(second), nullptr);
    // The blast takes the health in the step that made it, yet the barrel still exists here. The
    // break follows in the next step, which gives the chain its delay of one frame.
    EXPECT_LE(hp(Get(second)).Real(), 0);
    h.Step();
    EXPECT_EQ(Get(second), nullptr);
    EXPECT_EQ(Count(oBombBlast), 2u);
    // Both barrels' flashes are still alive, so the count is 60 + 60.
    EXPECT_EQ(Count(oFxB), 120u);
    h.Step(10);
    EXPECT_NE(Get(far), nullptr);
    EXPECT_DOUBLE_EQ(hp(Get(far)).Real(), 0.1);
    EXPECT_DOUBLE_EQ(event[73].Real(), 0);
}

TEST_F(BreakableProps, TheBarrelsFlashesAndSmokeTakeTheirTwoDrawsOfYBeforeThoseOfX) {
    Solid(0, 316, 40, 1);
    Place(oExplosiveBarrel, 200, 300);
    ASSERT_TRUE(Begin());
    CInstance* barrel = Of(oExplosiveBarrel).at(0);
    const size_t blasts = Count(oBombBlast);
    // The first flash takes these four: y = 300 + 8 - 2 = 306, then x = 200 + 5 - 1 = 204. Had x
    // been drawn first, the flash would stand at 206, 304.
    h.QueueRandom({8, 2, 5, 1});
    // The destroy event is called directly, so no other code of a game step can take a queued draw
    // before the flashes do.
    vtl_Object_oExplosiveBarrel_Destroy_0(barrel, barrel);
    ASSERT_EQ(Count(oBombBlast), blasts + 1);
    ASSERT_EQ(Count(oFxB), 60u);
    CInstance* flash = Of(oFxB)[0];
    EXPECT_DOUBLE_EQ(x(flash).Real(), 204);
    EXPECT_DOUBLE_EQ(y(flash).Real(), 306);
}

TEST_F(BreakableProps, AZovizPropSurvivesAWeakHitAndBreaksIntoUpToThreePiecesOtherwise) {
    Solid(0, 316, 40, 1);
    Place(oZovizProp1, 100, 300);
    Place(oZovizProp2, 200, 300);
    Place(oZovizProp3, 300, 300);
    ASSERT_TRUE(Begin());
    const double weak = IdOf(oZovizProp1), many = IdOf(oZovizProp2), none = IdOf(oZovizProp3);
    EXPECT_DOUBLE_EQ(hp(Get(weak)).Real(), 2);
    EXPECT_DOUBLE_EQ(money_max(Get(weak)).Real(), 0);

    // Just short of the 2 health: 2 - 1.99 leaves 0.01, and the prop must still stand two steps
    // later.
    Strike(Get(weak), 1.99);
    h.Step(2);
    ASSERT_NE(Get(weak), nullptr);
    EXPECT_NEAR(hp(Get(weak)).Real(), 0.01, 1e-9);
    EXPECT_EQ(Count(oZovizProp4), 0u);

    struct Case {
        const char* what;
        double prop;
        // Truncation makes 3.99 into 3 pieces and 0.5 into 0, the two ends of the range.
        double draw; // of trunc(random(4))
        size_t pieces;
    };
    const Case cases[] = {
        {"three pieces", many, 3.99, 3},
        {"none at all", none, 0.5, 0},
    };
    size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strike(Get(c.prop), 2);
        // Queued after the strike and right before the breaking step, so that the piece count
        // takes it.
        h.QueueRandom({c.draw});
        h.Step();
        EXPECT_EQ(Get(c.prop), nullptr);
        EXPECT_EQ(Count(oZovizProp4), before + c.pieces);
        // Pieces from the earlier case are still in the room, so each case counts only what it
        // added.
        before = Count(oZovizProp4);
    }
    EXPECT_DOUBLE_EQ(event[73].Real(), 0);
    EXPECT_EQ(Count(oMoney), 0u);
}

TEST_F(BreakableProps, PiecesIgnoreEveryHitSpinInTheAirAndAreGoneInTheirFiftyFirstStep) {
    Solid(0, 316, 40, 1);
    Place(oZovizProp4, 200, 300);
    Place(oCagePropFx, 300, 300);
    ASSERT_TRUE(Begin());
    for (int32_t object : {oZovizProp4, oCagePropFx}) {
        CInstance* piece = Of(object).at(0);
        EXPECT_GE(type(piece).Real(), 1);
        EXPECT_LE(type(piece).Real(), object == oZovizProp4 ? 6 : 3);
        // Pieces are thrown upwards at a speed between 2 and 4. The small slack lets exactly -2
        // pass.
        EXPECT_LT(y_vel(piece).Real(), -2 + 1e-9);
        EXPECT_GT(y_vel(piece).Real(), -4);
        // Far more than the 2 health, so a hit that counted at all would show in the next check.
        Strike(piece, 50);
        EXPECT_DOUBLE_EQ(hp(piece).Real(), 2);
    }
    const double zoviz = IdOf(oZovizProp4), cage = IdOf(oCagePropFx);
    h.Step(50);
    ASSERT_NE(Get(zoviz), nullptr);
    ASSERT_NE(Get(cage), nullptr);
    h.Step();
    EXPECT_EQ(Get(zoviz), nullptr);
    EXPECT_EQ(Get(cage), nullptr);
}

TEST_F(BreakableProps, PropsFallToTheFloorAndTakeTheNightPaletteFromTheLighting) {
    Solid(0, 316, 40, 1);
    Place(oZovizProp1, 100, 200); // in the air
    ASSERT_TRUE(Begin());
    const double prop = IdOf(oZovizProp1);
    h.Step(60);
    EXPECT_DOUBLE_EQ(y(Get(prop)).Real(), 300);
    EXPECT_DOUBLE_EQ(current_pal(Get(prop)).Real(), 0);
    EXPECT_DOUBLE_EQ(image_index(Get(prop)).Real(), type(Get(prop)).Real());
    // The controller is made only now, so the check above has already seen palette 0 without any
    // lighting.
    const Value lights = instance_create(Get(prop), Get(prop), 0, 0, oLightingController);
    type(lights) = 1;
    h.Step();
    EXPECT_DOUBLE_EQ(current_pal(Get(prop)).Real(), 1);
}

TEST_F(BreakableProps, AnArrowBreaksABarrelButNeverHarmsACage) {
    Solid(0, 316, 40, 1);
    Place(oExplosiveBarrel, 100, 300);
    Place(oCageProp, 400, 285);
    ASSERT_TRUE(Begin());
    const double barrel = IdOf(oExplosiveBarrel), cage = IdOf(oCageProp);
    SoundsPlayed().clear();
    // The damage of 10 is twice the cage's health of 5, so the cage would break if the arrow
    // counted.
    Shoot(Get(cage), 10);
    EXPECT_DOUBLE_EQ(hp(Get(cage)).Real(), 5);
    EXPECT_EQ(Played(sndNoDamage), 1u);
    Shoot(Get(barrel), 1);
    h.Step();
    EXPECT_EQ(Get(barrel), nullptr);
    EXPECT_NE(Get(cage), nullptr);
}

TEST_F(BreakableProps, AnEggWithNothingBelowHangsUpsideDownBeforeItIsFirstDrawn) {
    Solid(0, 316, 40, 1);
    Place(oPinaEggProp, 100, 100); // nothing below
    Place(oPinaEggProp, 200, 300); // on the floor
    ASSERT_TRUE(Begin());
    const double hanging = IdOf(oPinaEggProp, 0), standing = IdOf(oPinaEggProp, 1);
    // Recording starts before the first step after the start, so a frame drawn upright before the
    // flip would be caught.
    RecordDraws();
    h.Step();
    std::vector<DrawCall> draws;
    for (const DrawCall& call : DrawCalls())
        if (call.self == hanging) draws.push_back(call);
    ASSERT_GE(draws.size(), 3u);
    // The clutch, then two additive glow layers weaker by 0.41 and 0.71.
    const double kinds[] = {0.75, 0.75 - 0.41, 0.75 - 0.71};
    int32_t sprites = 0;
    for (const DrawCall& call : draws) {
        if (call.kind != DrawCall::Kind::Sprite) continue;
        // Keeps the index within the three expected alphas; the check after the loop then demands
        // exactly three sprites.
        ASSERT_LT(sprites, 3);
        // Hanging moves the clutch down 16 pixels, from 100 to 116, as well as flipping it.
        EXPECT_DOUBLE_EQ(call.args[3], 116); // y
        EXPECT_NEAR(call.args[5], -1, 0.31); // flipped, stretched by at most 0.3
        EXPECT_NEAR(call.args[8], kinds[sprites], 1e-6);
        EXPECT_EQ(call.blend, sprites == 0 ? 0 : 1);
        ++sprites;
    }
    EXPECT_EQ(sprites, 3);
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_DOUBLE_EQ(image_yscale(Get(hanging)).Real(), -1);
    EXPECT_DOUBLE_EQ(image_yscale(Get(standing)).Real(), 1);
    // Its floor taken away later, the standing clutch stays as it is.
    for (CInstance* block : Of(oSolid))
        instance_destroy(block, block);
    h.Step(20);
    EXPECT_DOUBLE_EQ(image_yscale(Get(standing)).Real(), 1);
    EXPECT_DOUBLE_EQ(y(Get(standing)).Real(), 300);
    EXPECT_DOUBLE_EQ(y(Get(hanging)).Real(), 116);
}

TEST_F(BreakableProps, AStrongHitBreaksAnEggIntoABrokenClutchWithAtMostOneCoin) {
    // No floor is placed in this test, so both eggs have nothing below them and hang.
    Place(oPinaEggProp, 100, 100);
    Place(oPinaEggProp, 300, 100);
    ASSERT_TRUE(Begin());
    h.Step(); // both now hang from the ceiling
    const double first = IdOf(oPinaEggProp, 0), second = IdOf(oPinaEggProp, 1);
    Strike(Get(first), 1.5);
    h.Step();
    ASSERT_NE(Get(first), nullptr);
    EXPECT_EQ(Count(oPinaEggDead), 0u);

    struct Case {
        const char* what;
        double egg;
        // A draw of 1.5 gives one coin and 0.99 gives none.
        double draw; // of random_range(0, 2)
        size_t coins;
    };
    const Case cases[] = {
        {"one coin", first, 1.5, 1},
        {"no coin", second, 0.99, 0},
    };
    size_t coins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Depth and alpha get unusual values before the break, so the checks below prove that the
        // broken clutch takes them over from the egg.
        depth(Get(c.egg)) = -3;
        image_alpha(Get(c.egg)) = 0.5;
        Strike(Get(c.egg), 2);
        h.QueueRandom({c.draw});
        h.Step();
        EXPECT_EQ(Get(c.egg), nullptr);
        CInstance* broken = Of(oPinaEggDead).back();
        EXPECT_DOUBLE_EQ(sprite_index(broken).Real(), sPinaEggBroken);
        EXPECT_DOUBLE_EQ(depth(broken).Real(), -3);
        EXPECT_DOUBLE_EQ(image_alpha(broken).Real(), 0.5);
        EXPECT_DOUBLE_EQ(image_yscale(broken).Real(), -1);
        EXPECT_EQ(Count(oMoney), coins + c.coins);
        coins = Count(oMoney);
    }
    EXPECT_EQ(Count(oPinaEggDead), 2u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 0);
}

TEST_F(BreakableProps, AMeleeHitShakesBothCageLayersButOnlyTheBodyCountsAndBreaksAllThree) {
    Solid(0, 316, 40, 1);
    Place(oCageProp, 200, 285); // its solid part rests on the floor
    ASSERT_TRUE(Begin());
    const double body = IdOf(oCageProp);
    // The body holds the ids of its other two parts. They are read now, since the body is gone by
    // the final checks.
    const double front = backside(Get(body)).Real(), solid = solid_part(Get(body)).Real();
    ASSERT_NE(Get(front), nullptr);
    ASSERT_NE(Get(solid), nullptr);
    EXPECT_DOUBLE_EQ(can_recv_arrow_dmg(Get(body)).Real(), 0);

    // The strike box laid over the cage for one step.
    SoundsPlayed().clear();
    // The box overlaps the cage for a single step and is then moved far away; left in place, it
    // could hit again in the next step.
    x(strike) = 216;
    y(strike) = 300;
    h.Step();
    x(strike) = 620;
    y(strike) = 20;
    // One hurt sound each from the body and the front layer, while the body's health drops only
    // once, from 5 to 4.
    EXPECT_EQ(Played(sndEHurt), 2u);
    EXPECT_DOUBLE_EQ(hp(Get(body)).Real(), 4);
    EXPECT_DOUBLE_EQ(freeze(Get(body)).Real(), 15);
    EXPECT_DOUBLE_EQ(freeze(Get(front)).Real(), 15);
    // Neither part hops: the solid part holds them.
    h.Step();
    EXPECT_DOUBLE_EQ(y(Get(body)).Real(), 285);
    EXPECT_DOUBLE_EQ(y(Get(front)).Real(), 285);

    Strike(Get(body), 4);
    // The draw of 2.5 truncates to the two pieces counted below.
    h.QueueRandom({2.5});
    h.Step();
    EXPECT_EQ(Get(body), nullptr);
    EXPECT_EQ(Get(front), nullptr);
    EXPECT_EQ(Get(solid), nullptr);
    EXPECT_EQ(Count(oCagePropFx), 2u);
    EXPECT_DOUBLE_EQ(event[73].Real(), 0);
}

TEST_F(BreakableProps, ACagePlacedInTheAirFallsAsOnePiece) {
    Solid(0, 316, 40, 1);
    Place(oCageProp, 200, 100);
    ASSERT_TRUE(Begin());
    const double body = IdOf(oCageProp);
    const double front = backside(Get(body)).Real(), solid = solid_part(Get(body)).Real();
    for (int s = 1; s <= 60; ++s) {
        h.Step();
        SCOPED_TRACE("step " + std::to_string(s));
        // Compared after every step, so a part that lags by one frame during the fall fails even
        // if all three land together.
        ASSERT_DOUBLE_EQ(y(Get(body)).Real(), y(Get(solid)).Real());
        ASSERT_DOUBLE_EQ(y(Get(front)).Real(), y(Get(body)).Real());
    }
    // The mask's bottom row (30) rests on the floor.
    EXPECT_DOUBLE_EQ(y(Get(solid)).Real(), 316 - 31);
    EXPECT_DOUBLE_EQ(x(Get(body)).Real(), 200);
}

TEST_F(BreakableProps, ACageWhoseOtherPartsAreGoneStillBreaksCleanly) {
    Solid(0, 316, 40, 1);
    Place(oCageProp, 200, 285);
    ASSERT_TRUE(Begin());
    CInstance* body = Of(oCageProp).at(0);
    const double id_body = id(body).Real();
    for (CInstance* part : Of(oCagePropB))
        instance_destroy(part, part);
    for (CInstance* part : Of(oCagePropC))
        instance_destroy(part, part);
    // Two steps without the other parts: the body must keep its height although its solid part no
    // longer holds it.
    h.Step(2);
    ASSERT_NE(Get(id_body), nullptr);
    EXPECT_DOUBLE_EQ(y(Get(id_body)).Real(), 285);
    Strike(Get(id_body), 5);
    // A draw of 0 asks for no pieces, so the count below must stay at zero.
    h.QueueRandom({0});
    h.Step();
    EXPECT_EQ(Get(id_body), nullptr);
    EXPECT_EQ(Count(oCagePropFx), 0u);
    // The break must also leave the game running, although the ids the body holds no longer lead
    // to an instance.
    EXPECT_TRUE(h.Running());
}

} // namespace
