// Instance utilities: creating at a point or at the player, destroying every instance of a
// target, the player's own look back, and user events fired on every instance of a target.
#include "kit/KitGameFixture.h"

#include <algorithm>
#include <string>

using namespace vtl;

namespace {

// Applied to an instance, these read or write that instance's own variables. sPlayerIdle is such a
// variable too: the player's create code below stores a sprite in it.
const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_speed("image_speed"),
    image_index("image_index"), visible("visible"), sPlayerIdle("sPlayerIdle"), a("a"), b("b"),
    bb("bb");

// SetUp registers the objects and their create code, a test places what it needs, and Boot then
// creates the instances. The create code records pointers and ids in the members below, which is
// how the tests reach the live instances.
class InstanceScripts : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        // The player starts hidden, with sHitAir as its idle sprite, so the look-back test can see
        // both being applied.
        h.AddCode(game, "vtl_Object_oPlayer_Create_0", [this](CInstance* self, CInstance*) {
            player = self;
            sPlayerIdle(self) = sHitAir;
            visible(self) = 0;
        });
        caller =
            AddObject("oCallerTest", [this](CInstance* self, CInstance*) { callerSelf = self; });
        // Runs for each new instance, whether placed in the room or made by a script, so made_ids
        // lists them in creation order. The null check matters because some tests place no player.
        made = AddObject("oMadeTest", [this](CInstance* self, CInstance*) {
            made_ids.push_back(id(self).Real());
            if (moveThePlayer && player != nullptr) x(player) += 10;
        });
        Place(caller, 0, 0);
    }
    // Adds a destroy event and user event 3 to `object` that log what ran them.
    void AddEvents(int32_t object) {
        // The tests call this before Boot, so the events are part of the object by the time its
        // instances exist.
        const int destroyed =
            h.AddCode(game, "oMadeTest_Destroy", [this](CInstance* self, CInstance*) {
                h.Write("destroy " + std::to_string(id(self).Int()));
            });
        const int user3 =
            h.AddCode(game, "oMadeTest_User3", [this](CInstance* self, CInstance* other) {
                // Logs the instance that ran the event and, at the end, the one that fired it, so
                // a test can check both sides.
                h.Write("user3 " + std::to_string(id(self).Int()) + " bb " +
                        std::to_string(bb(self).Int()) + " by " + std::to_string(id(other).Int()));
            });
        // Each entry is event type, subtype and code index. User events are numbered from subtype
        // 10 of type 7, so user event 3 is subtype 13.
        game.objects[static_cast<size_t>(object)].events.push_back({1, 0, destroyed});
        game.objects[static_cast<size_t>(object)].events.push_back({7, 13, user3});
    }

    int32_t caller = -1, made = -1;
    // Null until Boot has run the create code, so scripts can be called with it only after that.
    CInstance* callerSelf = nullptr;
    CInstance* player = nullptr;
    std::vector<double> made_ids;
    bool moveThePlayer = false;
};

TEST_F(InstanceScripts, CreateAtAPointOrAtThePlayer) {
    Place(oPlayer, 120, 80);
    ASSERT_TRUE(Boot());
    ASSERT_NE(callerSelf, nullptr);
    const Value result = Call(vtl_Script_instanceCreate, callerSelf, callerSelf, 30, 40, made);
    EXPECT_TRUE(result.IsUndefined()); // the new id is not handed back
    Call(vtl_Script_instanceCreatePlayerPosition, callerSelf, callerSelf, made);
    const std::vector<CInstance*> instances = h.Instances(made);
    ASSERT_EQ(instances.size(), 2u);
    // Positions are sorted before comparing, so the test does not depend on the order in which the
    // instances are listed: 30 comes before 120.
    std::vector<std::pair<double, double>> at;
    for (CInstance* instance : instances)
        at.emplace_back(x(instance).Real(), y(instance).Real());
    std::sort(at.begin(), at.end());
    EXPECT_EQ(at, (std::vector<std::pair<double, double>>{{30, 40}, {120, 80}}));
}

TEST_F(InstanceScripts, RepeatedCreationTruncatesTheCount) {
    struct Case {
        double count;
        size_t made;
    };
    // 2.7 makes two instances where rounding would make three, 0.5 makes none, and a negative
    // count makes none as well.
    const Case cases[] = {{2.7, 2}, {3, 3}, {0.5, 0}, {0, 0}, {-1, 0}};
    Place(oPlayer, 120, 80);
    ASSERT_TRUE(Boot());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Instances of earlier cases stay alive, so the test counts create events since this point
        // and not the living instances.
        made_ids.clear();
        Call(vtl_Script_instanceCreatePlayerPositionRepeat, callerSelf, callerSelf, made, c.count);
        EXPECT_EQ(made_ids.size(), c.made);
    }
}

TEST_F(InstanceScripts, EachRepeatedInstanceGoesWhereThePlayerIsAtItsOwnCreation) {
    Place(oPlayer, 120, 80);
    moveThePlayer = true; // each new instance moves the player 10 pixels right
    ASSERT_TRUE(Boot());
    Call(vtl_Script_instanceCreatePlayerPositionRepeat, callerSelf, callerSelf, made, 3);
    std::vector<double> xs;
    for (CInstance* instance : h.Instances(made))
        xs.push_back(x(instance).Real());
    std::sort(xs.begin(), xs.end());
    // The first instance lands on 120 and its create code moves the player to 130, where the
    // second lands, and so on to 140. Reading the player's position once before the loop would put
    // all three on 120.
    EXPECT_EQ(xs, (std::vector<double>{120, 130, 140}));
}

TEST_F(InstanceScripts, DestroyingEveryInstanceOfATarget) {
    AddEvents(made);
    // Registered but not placed, so it is a valid target with no instances.
    const int32_t nobody = AddObject("oNobodyTest", nullptr);
    Place(made, 10, 10);
    Place(made, 20, 10);
    Place(made, 30, 10);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(made_ids.size(), 3u);
    // One by id, then the rest by object; a target without instances does nothing.
    Call(vtl_Script_DestroyInstance, callerSelf, callerSelf, made_ids[1]);
    // Checked before any step: the destroy event has run by the time the script returns, and for
    // the one given id only.
    EXPECT_EQ(h.Log(), (std::vector<std::string>{"destroy " +
                                                 std::to_string(static_cast<int>(made_ids[1]))}));
    Call(vtl_Script_instanceDestroy, callerSelf, callerSelf, made);
    Call(vtl_Script_instanceDestroy, callerSelf, callerSelf, nobody);
    Call(vtl_Script_DestroyInstance, callerSelf, callerSelf, nobody);
    h.Step();
    // One line from the single destroy and two from the call by object. The instance destroyed
    // first does not run its event again, and the empty target adds nothing.
    EXPECT_EQ(h.Log().size(), 3u);
    EXPECT_TRUE(h.Instances(made).empty());
    EXPECT_EQ(h.Instances(caller).size(), 1u);
}

TEST_F(InstanceScripts, ThePlayerGetsItsOwnLookBack) {
    Place(oPlayer, 120, 80);
    ASSERT_TRUE(Boot());
    ASSERT_NE(player, nullptr);
    // A frame other than 0, so that the reset to the first frame can be seen.
    image_index(player) = 2;
    Call(vtl_Script_setPlayerDefaultInstance, callerSelf, callerSelf);
    EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
    EXPECT_DOUBLE_EQ(sprite_index(player).Real(), sHitAir);
    // Compared with a tolerance because 0.1 has no exact binary form.
    EXPECT_NEAR(image_speed(player).Real(), 0.1, 1e-6);
    EXPECT_DOUBLE_EQ(image_index(player).Real(), 0);
}

TEST_F(InstanceScripts, FireEventRunsTheNumberedUserEventOnEveryInstance) {
    AddEvents(made);
    const int32_t nobody = AddObject("oNobodyTest", nullptr);
    Place(made, 10, 10);
    Place(made, 20, 10);
    ASSERT_TRUE(Boot());
    Call(vtl_Script_fireEvent, callerSelf, callerSelf, made, 3);
    EXPECT_DOUBLE_EQ(a(callerSelf).Real(), made);
    EXPECT_DOUBLE_EQ(b(callerSelf).Real(), 3);
    const std::string by = " bb 3 by " + std::to_string(id(callerSelf).Int());
    std::vector<std::string> expected;
    // Builds one line per living instance, so a missed instance, a second run or a wrong caller
    // makes the lists differ.
    for (CInstance* instance : h.Instances(made)) {
        EXPECT_DOUBLE_EQ(bb(instance).Real(), 3);
        expected.push_back("user3 " + std::to_string(id(instance).Int()) + by);
    }
    // A copy, sorted like the expected lines, since the order in which instances run the event is
    // not part of the test.
    std::vector<std::string> log = h.Log();
    std::sort(log.begin(), log.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(log, expected);
    // No instances: only the caller's a and b change.
    h.Log().clear();
    Call(vtl_Script_fireEvent, callerSelf, callerSelf, nobody, 5);
    EXPECT_DOUBLE_EQ(a(callerSelf).Real(), nobody);
    EXPECT_DOUBLE_EQ(b(callerSelf).Real(), 5);
    EXPECT_TRUE(h.Log().empty());
    // Still 3 from the first call: firing at an object without instances must not reach those of
    // another object.
    for (CInstance* instance : h.Instances(made))
        EXPECT_DOUBLE_EQ(bb(instance).Real(), 3);
}

} // namespace
