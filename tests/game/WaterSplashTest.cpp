// The water splashes: the sound of a splash's first step, which depends on who made it and
// on the players there are, and the delayed splash the player's movement leaves behind.
#include "EffectGame.h"

using namespace vtl;

namespace {

const Var parent("parent"), step("step"), visible("visible");

// Who the splash names as its maker.
enum class Maker { Other, Coin, Destroyed, PlayerObject, PlayerLater };

// soundsPerSplash is the total over all players for one splash. The test makes two splashes, so
// the row with 2 players and 2 sounds expects 4 sounds in all, 2 for each player.
struct SplashCase {
    const char* what;
    Maker maker;
    int32_t players;
    size_t soundsPerSplash;
};

class SplashSound : public EffectGame, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashSound, OnlyTheFirstStepOfASplashMaySoundOncePerPlayer) {
    const SplashCase& c = GetParam();
    const int32_t plain = AddObject("oSplashMakerTest", nullptr);
    // A coin only names the splash's maker here: it does not fly off.
    std::erase_if(game.objects[oMoney].events,
                  [](const qfpack::Event& e) { return e.type == 3; });
    for (int32_t i = 0; i < c.players; ++i)
        Place(oPlayer, 50 + 20 * i, 100);
    std::vector<double> splashes;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        Value maker = id(self);
        if (c.maker == Maker::Coin) maker = instance_create(self, other, 10, 10, oMoney);
        if (c.maker == Maker::Destroyed) {
            maker = instance_create(self, other, 10, 10, plain);
            // Inside the loop self is the maker, so the call destroys that instance and not the
            // one running this code. maker still holds the old id, and the splash is given an id
            // with no instance behind it.
            for (With w(self, other, maker); w.Next();)
                instance_destroy(self, other);
        }
        // Here the maker is an object index and not an instance id. With one player the splash
        // sounds; with none at its first step it stays silent.
        if (c.maker == Maker::PlayerObject || c.maker == Maker::PlayerLater) maker = oPlayer;
        for (int32_t object : {oFxSplash, oFxSplashAlt}) {
            const Value splash = instance_create(self, other, 100, 120, object);
            // The parent is written after instance_create has returned, so the splash's Create has
            // already run without it. The sound can depend on the maker no earlier than the first
            // step.
            parent(splash) = maker;
            splashes.push_back(splash.Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_TRUE(SoundsPlayed().empty());
    // In the frame of its making a splash has not counted a step yet, though its alpha already
    // stands at 0.95.
    for (double splash : splashes) {
        EXPECT_DOUBLE_EQ(step(static_cast<int32_t>(splash)).Real(), 0);
        EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(static_cast<int32_t>(splash)).Real()),
                        0.95f);
    }
    h.Step();
    // The count covers both splash objects. With no players the loop below has no turns, so its
    // division by c.players never divides by zero.
    EXPECT_EQ(Played(sndWater), 2 * c.soundsPerSplash);
    // Each sound belongs to a player, each player hears each splash.
    for (CInstance* player : Of(oPlayer))
        EXPECT_EQ(std::count(SoundPlayers().begin(), SoundPlayers().end(), id(player).Real()),
                  static_cast<long>(2 * c.soundsPerSplash / static_cast<size_t>(c.players)));
    // This player comes after the splashes' first step. The count in afterFirst is 0 here and must
    // still be 0 ten steps later: a missed sound is not made up.
    if (c.maker == Maker::PlayerLater)
        MakeIn(Stage::Step, [](CInstance* self, CInstance* other) {
            instance_create(self, other, 50, 100, oPlayer);
        });
    const size_t afterFirst = SoundsPlayed().size();
    h.Step(10);
    EXPECT_EQ(SoundsPlayed().size(), afterFirst);
    EXPECT_EQ(SoundsPlayed().size(), Played(sndWater));
    for (double splash : splashes) {
        CInstance* found = h.Find(static_cast<int32_t>(splash));
        ASSERT_NE(found, nullptr);
        // One step in the frame that may sound, plus the ten since, makes 11.
        EXPECT_DOUBLE_EQ(step(found).Real(), 11);
        EXPECT_DOUBLE_EQ(x(found).Real(), 100);
        EXPECT_DOUBLE_EQ(y(found).Real(), 120);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Makers, SplashSound,
    ::testing::Values(SplashCase{"another instance that still exists", Maker::Other, 1, 1},
                      SplashCase{"two players: once for each", Maker::Other, 2, 2},
                      SplashCase{"no player to hear it", Maker::Other, 0, 0},
                      SplashCase{"a coin falling into water", Maker::Coin, 1, 0},
                      SplashCase{"a maker destroyed before the first step", Maker::Destroyed, 1, 0},
                      SplashCase{"the player object", Maker::PlayerObject, 1, 1},
                      SplashCase{"the player object while the player arrives a step late",
                                 Maker::PlayerLater, 0, 0}),
    [](const ::testing::TestParamInfo<SplashCase>& info) {
        // Test names take letters, digits and underscores, so the wording in what, with its spaces
        // and colons, can't serve; the index gives Case0 to Case6.
        return "Case" + std::to_string(info.index);
    });

using SplashDelay = EffectGame;

TEST_F(SplashDelay, TwentyStepsLaterItTurnsIntoASplashOfThePlayer) {
    Place(oPlayer, 300, 100);
    double delay = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        delay = instance_create(self, other, 70, 80, oFxSplashDelay).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    // Nineteen more steps after the one that made it change nothing; the twentieth, below the
    // loop, makes the splash.
    for (int32_t steps = 1; steps < 20; ++steps) {
        h.Step();
        ASSERT_TRUE(Exists(delay)) << "step " << steps;
        ASSERT_EQ(Count(oFxSplash), 0u) << "step " << steps;
    }
    h.Step();
    EXPECT_FALSE(Exists(delay));
    const std::vector<CInstance*> splashes = Of(oFxSplash);
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_DOUBLE_EQ(parent(splashes[0]).Real(), 0);
    EXPECT_DOUBLE_EQ(x(splashes[0]).Real(), 70);
    EXPECT_DOUBLE_EQ(y(splashes[0]).Real(), 80);
    // Made in the alarm stage, it takes its first step in the same frame and sounds.
    EXPECT_DOUBLE_EQ(step(splashes[0]).Real(), 1);
    EXPECT_EQ(Played(sndWater), 1u);
    h.Step(5);
    EXPECT_EQ(Count(oFxSplash), 1u);
    EXPECT_EQ(Played(sndWater), 1u);
}

TEST_F(SplashDelay, WithoutAPlayerItWaitsUnseenAndMakesNothing) {
    double delay = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        delay = instance_create(self, other, 70, 80, oFxSplashDelay).Real();
    });
    ASSERT_TRUE(Start());
    // 200 steps are ten times the delay, so a late splash would show up as well.
    h.Step(200);
    EXPECT_TRUE(Exists(delay));
    EXPECT_DOUBLE_EQ(visible(static_cast<int32_t>(delay)).Real(), 0);
    EXPECT_EQ(Count(oFxSplash), 0u);
    EXPECT_TRUE(SoundsPlayed().empty());
    for (size_t draws : drawn)
        EXPECT_EQ(draws, 0u);
}

} // namespace
