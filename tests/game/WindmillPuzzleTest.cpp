// The windmill above the city's leaf wall: Up in front of it gives a doubtful balloon at most
// once every 120 steps; only the leaf storm solves it, dismissing every talk sign, and from
// then on it turns and gives no more hints.
#include "BareObjects.h"
#include "PlayerGame.h"
#include "ScriptRecorder.h"

#include <vector>

using namespace vtl;

namespace {

const Var grounded("grounded"), roll("roll"), bye("bye"), cutscene("cutscene"), dialog("dialog"),
    image_angle("image_angle");

class WindmillPuzzle : public PlayerGame {
  protected:
    void SetUp() override {
        PlayerGame::SetUp();
        // What the windmill makes and dismisses only needs to be there.
        for (const int32_t bare : {oWindmillBalloon, oTalkSign, oLeafStormBoss, oPlayerDamage})
            MakeBare(game, bare);
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            NewGameFlags({});
            cutscene(global) = 0;
            dialog(global) = 0;
        };
        PlaceAt(oWindmillPuzzle, 434, 88);
        PlaceAt(oTalkSign, 100, 100); // another prompt in the room
        WatchScript("TalkSignDraw", vtl_Script_TalkSignDraw);
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_TalkSignDraw);
        PlayerGame::TearDown();
    }
    // Whether the windmill asked for its talk prompt in one more step.
    bool PromptsInAStep() {
        ScriptCalls().clear();
        h.Step();
        return !CallsOf("TalkSignDraw").empty();
    }
    // The player in front of the windmill, on the ground.
    void Stand() {
        x(player) = 434;
        y(player) = 110;
        grounded(player) = 1;
        roll(player) = 0;
    }
    size_t Balloons() const { return h.Instances(oWindmillBalloon).size(); }
    CInstance* Mill() const { return h.Instances(oWindmillPuzzle).at(0); }
};

TEST_F(WindmillPuzzle, UpGivesOneBalloonPerHundredTwentyStepsUntilTheLeafStormSolvesIt) {
    ASSERT_TRUE(BootWithPlayer(600, 110));
    Stand();
    EXPECT_TRUE(PromptsInAStep());
    Stand();
    Press({kUp});
    EXPECT_EQ(Balloons(), 1u);
    const std::vector<CInstance*> made = h.Instances(oWindmillBalloon);
    EXPECT_EQ(x(made[0]).Real(), 450);
    EXPECT_EQ(y(made[0]).Real(), 72);
    EXPECT_FALSE(PromptsInAStep()) << "no prompt while the hint shows";
    for (int n = 0; n < 50; ++n) {
        Stand();
        Press({kUp}); // two steps each: 100 steps
    }
    EXPECT_EQ(Balloons(), 1u) << "within 120 steps of the hint";
    for (int n = 0; n < 10; ++n) {
        Stand();
        Press({kUp});
    }
    EXPECT_EQ(Balloons(), 2u) << "the wait is over";
    // Rolling, or in a cutscene: nothing.
    h.Step(130);
    Stand();
    roll(player) = 1;
    Press({kUp});
    cutscene(global) = 1;
    Stand();
    Press({kUp});
    cutscene(global) = 0;
    EXPECT_EQ(Balloons(), 2u);

    // An ordinary attack does nothing; the leaf storm solves it.
    instance_create(player, player, 434, 88, oPlayerDamage);
    h.Step();
    EXPECT_EQ(event[101].Real(), 0);
    EXPECT_EQ(image_angle(Mill()).Real(), 0);
    instance_create(player, player, 434, 88, oLeafStormBoss);
    h.Step();
    EXPECT_EQ(event[101].Real(), 1);
    for (CInstance* sign : h.Instances(oTalkSign))
        EXPECT_EQ(bye(sign).Real(), 1);
    const double angle = image_angle(Mill()).Real();
    h.Step(10);
    EXPECT_EQ(image_angle(Mill()).Real(), angle + 20) << "two degrees a step";
    Stand();
    Press({kUp});
    EXPECT_EQ(Balloons(), 2u) << "no hint once solved";
    h.Step(130);
    EXPECT_FALSE(PromptsInAStep()) << "no prompt once solved";
}

} // namespace
