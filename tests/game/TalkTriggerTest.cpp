// The talk trigger every character inherits: `talking` is 1 only in the step in which the
// player, inside the character's box, presses up outside conversations and cutscenes and
// not rolling.
#include "BareObjects.h"
#include "DialogueGame.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace vtl;

namespace {

const Var human("human"), facing("facing"), roll("roll");

class TalkTrigger : public DialogueGame {
  protected:
    // A character of the test: its create and step run the parent's first, as the game's
    // characters do; its step notes `talking` after the parent's.
    void AddTalker() {
        const int32_t sprite = AddSprite("sTalkerTest", 16, 32, 8, 32);
        talker = AddObject(
            "oTalkerTest", [](CInstance* self, CInstance* other) { event_inherited(self, other); },
            [this](CInstance* self, CInstance* other) {
                event_inherited(self, other);
                heard.push_back(talking(self).Real());
            },
            sprite);
        game.objects[talker].parent = oDialogNPC;
        Place(talker, 200, 300);
    }
    // One step with these keys; the value of `talking` the character saw in it.
    double Heard(const std::vector<int32_t>& keys) {
        heard.clear();
        Keys(keys);
        return heard.empty() ? -1 : heard.back();
    }

    int32_t talker = -1;
    std::vector<double> heard;
};

TEST_F(TalkTrigger, OnlyThePressOfUpBesideTheCharacterStartsATalk) {
    AddTalker();
    StartWithPlayer(210, 300);
    CInstance* npc = h.Instances(talker).at(0);
    EXPECT_EQ(human(npc).Real(), 1);
    EXPECT_EQ(talking(npc).Real(), 0);
    facing(npc) = -1;

    EXPECT_EQ(Heard({kUp}), 1);
    EXPECT_EQ(talking(npc).Real(), 0) << "the end step lowers it";
    EXPECT_EQ(image_xscale(npc).Real(), -1);
    EXPECT_EQ(Heard({kUp}), 0) << "up held";
    EXPECT_EQ(Heard({}), 0);

    struct Case {
        const char* name;
        std::function<void()> before, after;
    };
    const Case cases[] = {
        {"rolling", [&] { roll(player) = 1; }, [&] { roll(player) = 0; }},
        {"in a conversation", [&] { dialog(global) = 1; }, [&] { dialog(global) = 0; }},
        {"in a cutscene", [&] { cutscene(global) = 1; }, [&] { cutscene(global) = 0; }},
        {"out of the box", [&] { x(player) = 240; }, [&] { x(player) = 210; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        EXPECT_EQ(Heard({kUp}), 0);
        EXPECT_EQ(Heard({}), 0);
        c.after();
    }
    EXPECT_EQ(Heard({kUp}), 1) << "and again once all is clear";
}

// A character that needs the human form turns a cat back before the talk; one that does
// not leaves the cat be.
// The way back starts with the bell and the sphere that later turns the player; the sphere
// is bare here, so the player stays a cat for every talk.
TEST_F(TalkTrigger, AHumanOnlyCharacterTurnsTheCatBackFirst) {
    AddTalker();
    for (int32_t fx : {healfx2boss, chargefx1, healfx2, oCatSphereFx1})
        MakeBare(game, fx);
    form = 1;
    StartWithPlayer(190, 310);
    CInstance* npc = h.Instances(talker).at(0);
    for (double needsHuman : {1.0, 0.0}) {
        SCOPED_TRACE(needsHuman);
        const size_t spheres = h.Instances(oCatSphereFx1).size();
        SoundsPlayed().clear();
        human(npc) = needsHuman;
        EXPECT_EQ(Heard({kUp}), 1);
        const bool turned = needsHuman == 1;
        EXPECT_EQ(h.Instances(oCatSphereFx1).size(), spheres + (turned ? 1 : 0));
        EXPECT_EQ(std::count(SoundsPlayed().begin(), SoundsPlayed().end(), static_cast<double>(sndBellflower)),
                  turned ? 1 : 0);
        Heard({});
    }
}

} // namespace
