// The city's townspeople: the crying woman's one line after 100 steps of the player near
// her, her sobbing loop, and who turns to the player and who talks.
#include "DialogueGame.h"
#include "LocalBoxes.h"
#include "ScriptRecorder.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var grounded("grounded"), roll("roll"), step("step"), image_speed("image_speed"),
    image_xscale("image_xscale"), ftGame("ftGame");

constexpr int32_t kWomanX = 200, kWomanY = 300;

class CityCharacters : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        WatchScript("city_npc_3", vtl_Script_city_npc_3);
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            ftGame(global) = ftDialogue2;
        };
        for (const char* key : {"citynpc01_dia02", "citynpc01_dia03", "citynpc01_dia04"})
            Sentences()[key] = key;
    }
    CInstance* One(int32_t object) const { return h.Instances(object).at(0); }

    LocalBoxWatch watch;
};

// Her line comes in exactly the 100th step the player spends nearer than 100, whatever
// steps away lie between; it shows once, to her lower right, counting down 400.
TEST_F(CityCharacters, TheCryingWomanSpeaksOnceInTheHundredthNearStep) {
    Place(oCityNPC_3, kWomanX, kWomanY);
    StartWithPlayer(kWomanX + 99, kWomanY);
    CInstance* woman = One(oCityNPC_3);
    EXPECT_FLOAT_EQ(image_speed(woman).Real(), 0.15);
    const double first = step(woman).Real(); // the start-up step already counted
    ASSERT_EQ(first, 1);
    const auto away = [&](int steps) {
        x(player) = kWomanX + 100; // exactly 100 is not near
        for (int i = 0; i < steps; ++i) {
            Idle();
            ASSERT_TRUE(watch.Look(h).empty());
        }
        x(player) = kWomanX - 60;
        y(player) = kWomanY + 60;
    };
    for (int i = 0; i < 60; ++i) Idle();
    EXPECT_EQ(step(woman).Real(), 61);
    away(50);
    EXPECT_EQ(step(woman).Real(), 61) << "away the count waits";
    for (int i = 0; i < 38; ++i) Idle();
    EXPECT_EQ(step(woman).Real(), 99);
    EXPECT_TRUE(watch.Look(h).empty());
    Idle();
    const std::vector<LocalBox> shown = watch.Look(h);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "citynpc01_dia04");
    EXPECT_EQ(shown[0].diffX, 16);
    EXPECT_EQ(shown[0].diffY, 48);
    EXPECT_EQ(shown[0].timer, 400);
    EXPECT_EQ(shown[0].speaker, id(woman).Real());
    for (int i = 0; i < 700; ++i) {
        Idle();
        ASSERT_TRUE(watch.Look(h).empty()) << "never again in this visit";
    }
    EXPECT_EQ(step(woman).Real(), 800) << "the count goes on";
}

// No player, no count.
TEST_F(CityCharacters, TheCryingWomanCountsNothingWithoutAPlayer) {
    Place(oCityNPC_3, kWomanX, kWomanY);
    Start();
    Idle(150);
    EXPECT_EQ(step(One(oCityNPC_3)).Real(), 0);
    EXPECT_TRUE(watch.Look(h).empty());
}

// At frame 4 (ceil of image_index) a draw of irandom(10) giving 1 starts her sobbing over;
// any other draw or frame lets the animation run on. (The cases that draw nothing come last:
// their queued value stays queued.)
TEST_F(CityCharacters, TheCryingWomansSobbingRestartsAtFrameFourOnAOneInEleven) {
    Place(oCityNPC_3, kWomanX, kWomanY);
    StartWithPlayer(600, 400);
    CInstance* woman = One(oCityNPC_3);
    struct Case {
        double frame;
        double draw; // what irandom(10) gives, when it is drawn
        bool restarts;
    };
    const Case cases[] = {
        {3.5, 1, true}, {3.01, 1, true}, {3.5, 0, false}, {3.5, 10, false}, {4.2, 1, false},
        {2.5, 1, false}, // ceil 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame) + " " + std::to_string(c.draw));
        image_index(woman) = c.frame;
        h.QueueRandom({c.draw});
        Idle();
        if (c.restarts) {
            EXPECT_LT(image_index(woman).Real(), 1);
        } else {
            EXPECT_GT(image_index(woman).Real(), c.frame);
        }
    }
}

// The girl and the figure turn to the player (left at an equal x); the crying woman does not.
TEST_F(CityCharacters, TheGirlAndTheFigureTurnToThePlayer) {
    Place(oCityNPC_5, 100, kWomanY);
    Place(oCityNPC_4, 300, kWomanY);
    Place(oCityNPC_3, 500, kWomanY);
    StartWithPlayer(20, 100);
    struct Who {
        int32_t object;
        bool turns;
        double speed;
    };
    const Who people[] = {{oCityNPC_5, true, 0.075}, {oCityNPC_4, true, 0}, {oCityNPC_3, false, 0.15}};
    for (const Who& who : people) {
        SCOPED_TRACE(who.object);
        CInstance* person = One(who.object);
        EXPECT_FLOAT_EQ(image_speed(person).Real(), who.speed);
        const double at = x(person).Real();
        const struct {
            double playerX, facing;
        } sides[] = {{at + 1, 1}, {at, -1}, {at - 1, -1}, {at + 1, 1}};
        for (const auto& side : sides) {
            x(player) = side.playerX;
            Idle();
            EXPECT_EQ(image_xscale(person).Real(), who.turns ? side.facing : 1) << side.playerX;
        }
    }
}

// Up at the girl starts her talk; up at the woman or the figure starts nothing, and neither
// shows a sign.
TEST_F(CityCharacters, OnlyTheGirlAnswersATalkRequest) {
    struct Case {
        int32_t object;
        bool talks;
        bool sign;
    };
    const Case cases[] = {{oCityNPC_5, true, true}, {oCityNPC_3, false, false}, {oCityNPC_4, false, false}};
    Place(oCityNPC_5, 100, kWomanY);
    Place(oCityNPC_3, 276, kWomanY); // origin at her top left: her middle is at 300
    Place(oCityNPC_4, 500, kWomanY);
    StartWithPlayer(600, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* person = One(c.object);
        const double middle = c.object == oCityNPC_3 ? x(person).Real() + 24 : x(person).Real();
        x(player) = middle;
        y(player) = kWomanY + 20;
        grounded(player) = 1;
        roll(player) = 0;
        Idle(3);
        EXPECT_EQ(h.Instances(oTalkSign).size(), c.sign ? 1u : 0u);
        grounded(player) = 0;
        Press({kUp});
        EXPECT_EQ(dialog(global).Real(), c.talks ? 1 : 0);
        if (c.talks) {
            bool first = false;
            for (CInstance* entry : h.Instances(oDialog)) {
                const Value words = text(entry).Get();
                if (words.IsString() && std::string(words.Text()) == "citynpc01_dia02") first = true;
            }
            EXPECT_TRUE(first);
            EXPECT_EQ(CallsOf("city_npc_3").back().self, id(person).Real());
        }
        Call(vtl_Script_dialogTerminate, manager, manager);
        for (CInstance* sign : h.Instances(oTalkSign)) instance_destroy(sign, sign);
        x(player) = 600;
        y(player) = 100;
        Idle(2);
    }
}

} // namespace
