// The necklace's red aura: the player's figure drawn again in red, added and a little larger;
// the after-image it leaves every ten steps (of the place it held the frame before); what it
// does without a player; and its end during an ending.
#include "BareObjects.h"
#include "EffectGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var rdmvalue("rdmvalue"), step("step"), mytarget("mytarget"), sprite("sprite"),
    frame("frame"), angle("angle"), xscale("xscale"), yscale("yscale"), depthh("depthh"),
    clr("clr");

constexpr double kReddish = 181 + 74 * 256 + 74 * 65536;
constexpr double kRed = 255;

class NecklaceAura : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        MakeBare(game, ending01_NPC);
    }
    // The after-images the aura `aura` left, in the order they were made.
    std::vector<CInstance*> AfterImagesOf(double aura) const {
        std::vector<CInstance*> found;
        for (CInstance* trail : Of(oTrailFx_BmAdd))
            if (mytarget(trail).Real() == aura) found.push_back(trail);
        std::sort(found.begin(), found.end(),
                  [](CInstance* a, CInstance* b) { return id(a).Real() < id(b).Real(); });
        return found;
    }
    // Makes the aura in the next begin step as the player makes it, 40 pixels above the player
    // (or at (50, 60) without one).
    void MakeAura(double* aura) {
        MakeIn(Stage::BeginStep, [this, aura](CInstance* self, CInstance* other) {
            const bool player = !Of(oPlayer).empty();
            *aura = instance_create(self, other, player ? x(oPlayer).Real() : 50,
                                    player ? y(oPlayer).Real() - 40 : 60, oNecklaceBuffBoss)
                        .Real();
        });
    }
};

// Its first step leaves an after-image of the still empty aura at its creation point, then
// takes the player's place, figure and animation; it is drawn red, added, half strong, with
// `rdmvalue` added to the signed width (narrower facing left) and to the height. It follows the
// player and leaves an after-image every ten steps, showing the frame before.
TEST_F(NecklaceAura, TheAuraCopiesThePlayerAndLeavesAnAfterImageEveryTenSteps) {
    Place(oPlayer, 100, 150);
    double aura = -1;
    MakeAura(&aura);
    ASSERT_TRUE(Start());
    CInstance* player = Of(oPlayer).at(0);
    sprite_index(player) = sprite104;
    image_index(player) = 0;
    image_speed(player) = 0.25;
    facing(player) = -1;
    h.QueueRandom({0.04});
    h.Step();
    CInstance* fx = h.Find(static_cast<int32_t>(aura));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(step(fx).Real(), 1);
    EXPECT_EQ(x(fx).Real(), 100);
    EXPECT_EQ(y(fx).Real(), 150);
    EXPECT_EQ(sprite_index(fx).Real(), sprite104);
    EXPECT_EQ(image_speed(fx).Real(), 0.25);
    EXPECT_EQ(facing(fx).Real(), -1);
    std::vector<CInstance*> trails = AfterImagesOf(aura);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(x(trails[0]).Real(), 100);
    EXPECT_EQ(y(trails[0]).Real(), 110);
    EXPECT_EQ(sprite(trails[0]).Real(), sNothing);
    EXPECT_EQ(frame(trails[0]).Real(), 0);
    EXPECT_EQ(angle(trails[0]).Real(), 0);
    EXPECT_EQ(xscale(trails[0]).Real(), 1);
    EXPECT_EQ(yscale(trails[0]).Real(), 1);
    EXPECT_EQ(depthh(trails[0]).Real(), 1);
    EXPECT_EQ(clr(trails[0]).Real(), kReddish);
    // Drawn in its creation frame, after its first step.
    const std::vector<DrawCall> calls = CallsIn(aura, 1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, std::vector<double>{1});
    EXPECT_EQ(calls[1].blend, 1);
    EXPECT_EQ(calls[2].args, std::vector<double>{0});
    const std::vector<double> args = calls[1].args;
    ASSERT_EQ(args.size(), 9u);
    EXPECT_EQ(args[0], sprite104);
    EXPECT_EQ(args[2], 100);
    EXPECT_EQ(args[3], 150);
    EXPECT_NEAR(args[4], -0.96, 1e-7);
    EXPECT_NEAR(args[5], 1.04, 1e-7);
    EXPECT_EQ(args[6], 0);
    EXPECT_EQ(args[7], kRed);
    EXPECT_EQ(args[8], 0.5);

    // The player walks right, a pixel a step; after-images at the aura's steps 11 and 21 show
    // where it stood in steps 10 and 20.
    facing(player) = 1;
    for (int32_t n = 2; n <= 21; ++n) {
        x(player) = x(player).Real() + 1;
        h.Step();
        EXPECT_EQ(x(fx).Real(), x(player).Real()) << "step " << n;
        EXPECT_EQ(AfterImagesOf(aura).size(), static_cast<size_t>(1 + (n - 1) / 10))
            << "step " << n;
    }
    trails = AfterImagesOf(aura);
    ASSERT_EQ(trails.size(), 3u);
    EXPECT_EQ(x(trails[1]).Real(), 109);
    EXPECT_EQ(sprite(trails[1]).Real(), sprite104);
    EXPECT_EQ(xscale(trails[1]).Real(), 1);
    EXPECT_EQ(x(trails[2]).Real(), 119);
    const std::vector<DrawCall> sprites = SpritesOf(aura);
    EXPECT_NEAR(sprites.back().args[4], 1 + rdmvalue(fx).Real(), 1e-7);
    EXPECT_GE(rdmvalue(fx).Real(), 0);
    EXPECT_LT(rdmvalue(fx).Real(), 0.05);
}

// With no player the aura stays where it was made, still drawn and still leaving after-images.
TEST_F(NecklaceAura, WithoutAPlayerTheAuraStaysDrawnAndLeavesAfterImages) {
    double aura = -1;
    MakeAura(&aura);
    ASSERT_TRUE(Start());
    h.Step(12);
    CInstance* fx = h.Find(static_cast<int32_t>(aura));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(x(fx).Real(), 50);
    EXPECT_EQ(y(fx).Real(), 60);
    EXPECT_EQ(SpritesOf(aura).size(), 12u);
    EXPECT_EQ(AfterImagesOf(aura).size(), 2u);
}

// During an ending (or the staff roll) the player's glows remove themselves in their first
// step, which still runs whole: the aura still leaves its first after-image and the red burst
// still releases its motes and sparks. The miniboss's healing glow does not ask.
TEST_F(NecklaceAura, DuringAnEndingThePlayersGlowsGoInTheirFirstStep) {
    Place(oPlayer, 100, 150);
    Place(ending01_NPC, 0, 0);
    double aura = -1;
    MakeAura(&aura);
    MakeIn(Stage::Step, [](CInstance* self, CInstance* other) {
        for (const int32_t spawner : {BuffFxBoss, BuffFxBoss2, BuffFxBoss3, EroHealFxBoss})
            instance_create(self, other, 100, 110, spawner);
    });
    ASSERT_TRUE(Start());
    facing(Of(oPlayer).at(0)) = 1;
    h.Step();
    EXPECT_FALSE(Exists(aura));
    EXPECT_EQ(AfterImagesOf(aura).size(), 1u);
    h.Step();
    EXPECT_EQ(Count(BuffFxBoss), 0u);
    EXPECT_EQ(Count(BuffFxBoss2), 0u);
    EXPECT_EQ(Count(BuffFxBoss3), 0u);
    EXPECT_EQ(Count(BuffFx3), 4u);
    EXPECT_EQ(Count(BuffFx4), 10u);
    EXPECT_EQ(Count(EroHealFxBoss), 1u);
}

} // namespace
