// Eri in the city and in the forest: which of the two stands by the story flags, her poses,
// her turn to the player, the city Eri's palette, and the forest trade of the owl badge for
// her ring played through the dialogue.
#include "DialogueGame.h"
#include "ScriptRecorder.h"
#include "QueuedEntries.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var image_speed("image_speed"), my_shader("my_shader"), current_pal("current_pal"),
    type("type"), item_owl_badge("item_owl_badge"), item_eri("item_eri"),
    world_gravity("world_gravity"), world_gravity_max("world_gravity_max");

const char* const kForestKeys[] = {"eri03_dia01", "eri03_dia02", "eri03_dia03", "eri03_dia04",
                                   "eri03_dia05", "eri03_dia06", "eri03_dia07", "eri03_dia08",
                                   "eri03_dia09"};

class EriTalkers : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        WatchScript("eri_4", vtl_Script_eri_4);
        WatchScript("eri_5", vtl_Script_eri_5);
        palettes = true;
        for (const char* key : kForestKeys) Sentences()[key] = key;
        const Hook before = worldSetup;
        worldSetup = [this, before](CInstance* self, CInstance* other) {
            before(self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, eri_palettes);
            Call(vtl_Script_pal_swap_add_palette, self, other, dudo_palettes); // the player's decoy
            for (int32_t flag = 0; flag < 256; ++flag) event[flag] = 0;
            for (const auto& [flag, value] : flags) event[flag] = value;
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
            Call(vtl_Script_loadInventory, self, other);
            if (badge) Call(vtl_Script_inventoryGive, self, other, item_owl_badge(global));
        };
        PlaceAt(oSolid, 0, 300, 40, 1);
    }

    // Starts over for the next case of a table: a fresh game with the flags of the case.
    void Again() {
        h.Shutdown();
        room = qfpack::Room();
        isDown.clear();
        SetUp();
    }

    bool Owns(const Var& item) {
        return static_cast<bool>(Call(vtl_Script_inventoryHasItem, player, player, item(global)));
    }

    // One talk: up pressed beside her.
    void Talk() { Press({kUp}); }

    // The texts of the lines and questions the conversation queued, in order.
    std::vector<std::string> QueuedLines() {
        std::vector<std::string> lines;
        for (const std::string& entry : queued::Entries(game, manager)) {
            if (entry.rfind("line \"", 0) != 0 && entry.rfind("question \"", 0) != 0) continue;
            const size_t open = entry.find('"') + 1;
            lines.push_back(entry.substr(open, entry.find('"', open) - open));
        }
        return lines;
    }

    // Plays the running conversation to its end: confirm on every line, and on the question
    // (once it shows whole) `answer`: confirm takes the first, cancel the second. Ends when
    // no conversation runs and the player's decoy has handed back.
    void PlayThrough(int32_t answer) {
        for (int i = 0; i < 2000; ++i) {
            if (i > 2 && dialog(global) == 0 && h.Instances(oPlayerDecoy).empty()) return;
            bool asking = false;
            for (CInstance* entry : h.Instances(oDialog)) {
                if (question(entry) == 1 && active(entry) == 1 &&
                    text_display(entry).Get() == text(entry).Get())
                    asking = true;
            }
            if (i % 2 == 0) Tap(asking ? answer : kConfirm);
            else Idle();
        }
        ADD_FAILURE() << "the conversation did not end";
    }

    std::vector<std::pair<int32_t, double>> flags;
    bool badge = false;
};

// At room start the city Eri stands while flag 86 or 116 is set, unless she has been talked
// to (131 = 1) and a third crest fragment is held (95 > 2); the forest Eri stands once 95 is
// 3 or more and 131 is not 0. Each row makes both, as a room start does.
TEST_F(EriTalkers, WhichEriStandsFollowsTheStoryFlags) {
    Start();
    struct Case {
        double f86, f116, f95, f131;
        bool city, forest;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false, false},
        {1, 0, 0, 0, true, false},
        {0, 1, 0, 0, true, false},
        {1, 1, 0, 0, true, false},
        // A third fragment before the talk in the city: she stays in the city.
        {1, 0, 3, 0, true, false},
        // Talked to, but only two fragments.
        {1, 0, 2, 1, true, false},
        // Talked to with the third fragment: she has moved to the forest.
        {1, 0, 3, 1, false, true},
        {0, 1, 5, 1, false, true},
        // The forest needs neither city flag.
        {0, 0, 3, 1, false, true},
        // The city test asks for 131 equal to 1, the forest test for 131 other than 0.
        {1, 0, 3, 2, true, true},
        {0, 0, 2.5, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "86=" << c.f86 << " 116=" << c.f116 << " 95="
                                          << c.f95 << " 131=" << c.f131);
        event[86] = c.f86;
        event[116] = c.f116;
        event[95] = c.f95;
        event[131] = c.f131;
        const Value city = instance_create(manager, manager, 160, 136, oEri2NPC);
        const Value forest = instance_create(manager, manager, 480, 152, oEri3NPC);
        Idle();
        EXPECT_EQ(Exists(city), c.city);
        EXPECT_EQ(Exists(forest), c.forest);
        // instance_destroy ends the instance that calls it.
        for (const Value& made : {city, forest})
            if (CInstance* instance = h.Find(made.Int())) instance_destroy(instance, instance);
        Idle();
    }
}

// The flags are read at room start only: setting 131 by talking leaves the city Eri in place.
TEST_F(EriTalkers, TheCityEriStaysUntilTheRoomStartsAgain) {
    flags = {{86, 1}, {95, 3}};
    Place(oEri2NPC, 160, 136);
    Place(oEri3NPC, 480, 152);
    Start();
    EXPECT_EQ(h.Instances(oEri2NPC).size(), 1u);
    EXPECT_TRUE(h.Instances(oEri3NPC).empty());
    event[131] = 1;
    Idle(3);
    EXPECT_EQ(h.Instances(oEri2NPC).size(), 1u);
}

// Both Eris play each pose at its speed and end it by the same table: the shock, the hand on
// the hip and the sad pose hold a frame; coming out of the shock or off the hip returns to
// idle at frame 0; idle and walking loop. Coming out of the shock keeps the speed it had.
TEST_F(EriTalkers, BothErisPlayAndEndHerPosesAlike) {
    flags = {{86, 1}, {95, 3}, {131, 2}};
    Place(oEri2NPC, 160, 136);
    Place(oEri3NPC, 480, 152);
    Start();
    struct Case {
        const char* name;
        int32_t sprite;
        double speed; // after a step that began at speed 0.7
        int32_t endSprite;
        double endFrame; // after the animation end from frame 2.5
    };
    const Case cases[] = {
        {"idle", sEriIdle, 0.1, sEriIdle, 2.5},
        {"walk", sEriWalk, 0.15, sEriWalk, 2.5},
        {"to shock", sEriToShock, 0.2, sEriToShock, 4},
        {"from shock", sEriFromShock, 0.7, sEriIdle, 0},
        {"hand on hip", sEriHandOnHip, 0.2, sEriHandOnHip, 5},
        {"hand off hip", sEriHandOffHip, 0.3, sEriIdle, 0},
        {"sad", sEriSad, 0.15, sEriSad, 3},
        {"not hers", sDudoIdle, 0.7, sDudoIdle, 2.5},
    };
    for (int32_t object : {oEri2NPC, oEri3NPC}) {
        CInstance* eri = h.Instances(object).at(0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(object == oEri2NPC ? "city: " : "forest: ") + c.name);
            sprite_index(eri) = c.sprite;
            image_speed(eri) = 0.7;
            Idle();
            EXPECT_FLOAT_EQ(image_speed(eri).Real(), c.speed);
            sprite_index(eri) = c.sprite;
            image_index(eri) = 2.5;
            event_perform(eri, eri, 7, 7);
            EXPECT_EQ(sprite_index(eri).Int(), c.endSprite);
            EXPECT_DOUBLE_EQ(image_index(eri).Real(), c.endFrame);
        }
    }
}

// She turns to the player every step: right when the player stands further right, left when
// the player is further left or exactly at her x.
TEST_F(EriTalkers, SheTurnsToThePlayerAndLeftWhenLevel) {
    flags = {{116, 1}, {95, 3}, {131, 2}};
    Place(oEri2NPC, 200, 280);
    Place(oEri3NPC, 260, 280);
    StartWithPlayer(100, 300);
    for (int32_t object : {oEri2NPC, oEri3NPC}) {
        CInstance* eri = h.Instances(object).at(0);
        const double at = x(eri).Real();
        for (const auto& [dx, scale] : {std::pair{1.0, 1.0}, {0.0, -1.0}, {-1.0, -1.0}, {40.0, 1.0}}) {
            SCOPED_TRACE(::testing::Message() << "player at her x + " << dx);
            x(player) = at + dx;
            Idle();
            EXPECT_EQ(image_xscale(eri).Real(), scale);
        }
    }
}

// The city Eri is drawn in her palette and takes the room's lighting as its row; the forest
// Eri has no palette.
TEST_F(EriTalkers, TheCityEriFollowsTheLighting) {
    flags = {{86, 1}, {95, 3}, {131, 2}};
    Place(oEri2NPC, 160, 136);
    Place(oEri3NPC, 480, 152);
    Start();
    CInstance* city = h.Instances(oEri2NPC).at(0);
    CInstance* forest = h.Instances(oEri3NPC).at(0);
    EXPECT_EQ(my_shader(city).Real(), 3);
    EXPECT_EQ(current_pal(city).Real(), 0);
    EXPECT_FALSE(my_shader(forest).Get().IsReal());
    const Value lighting = instance_create(manager, manager, 0, 0, oLightingController);
    type(lighting) = 1;
    Idle();
    EXPECT_EQ(current_pal(city).Real(), 1);
    EXPECT_FALSE(current_pal(forest).Get().IsReal());
}

// Up beside either Eri starts her own conversation with her as the speaker, in the step of
// the press only.
TEST_F(EriTalkers, UpBesideHerStartsHerConversation) {
    for (int32_t object : {oEri2NPC, oEri3NPC}) {
        SCOPED_TRACE(object == oEri2NPC ? "city" : "forest");
        Again();
        flags = object == oEri2NPC ? decltype(flags){{86, 1}} : decltype(flags){{95, 3}, {131, 1}};
        Place(object, 210, 280);
        StartWithPlayer(200, 300);
        CInstance* eri = h.Instances(object).at(0);
        Idle(2);
        EXPECT_EQ(dialog(global).Real(), 0);
        ScriptCalls().clear();
        Talk();
        const std::vector<ScriptCall> calls = CallsOf(object == oEri2NPC ? "eri_4" : "eri_5");
        ASSERT_FALSE(calls.empty());
        for (const ScriptCall& call : calls) EXPECT_EQ(call.self, id(eri).Real());
        EXPECT_EQ(dialog(global).Real(), 1);
        EXPECT_EQ(talking(eri).Real(), 0);
    }
}

// The forest trade: taking it gives the ring for the badge, sets flag 132 and leaves the next
// talk a single line; declining changes nothing and the next talk asks again; without the
// badge she never asks.
TEST_F(EriTalkers, TheForestTradeIsMadeOnceAndOnlyWithTheBadge) {
    struct Case {
        const char* name;
        bool badge;
        int32_t answer;
        bool traded;
    };
    const Case cases[] = {
        {"accepted", true, kConfirm, true},
        {"declined", true, kCancel, false},
        {"without the badge", false, kConfirm, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Again();
        flags = {{95, 3}, {131, 1}};
        badge = c.badge;
        Place(oEri3NPC, 210, 280);
        StartWithPlayer(200, 300);
        CInstance* eri = h.Instances(oEri3NPC).at(0);
        Idle(2);

        Talk();
        const std::vector<std::string> first = QueuedLines();
        const bool asked = std::find(first.begin(), first.end(), "eri03_dia04") != first.end();
        EXPECT_EQ(asked, c.badge);
        PlayThrough(c.answer);
        EXPECT_EQ(event[132].Real(), c.traded ? 1 : 0);
        EXPECT_EQ(Owns(item_owl_badge), c.badge && !c.traded);
        EXPECT_EQ(Owns(item_eri), c.traded);
        EXPECT_EQ(visible(player).Real(), 1);
        EXPECT_EQ(sprite_index(eri).Int(), sEriIdle);

        Idle(2);
        Talk();
        const std::vector<std::string> again = QueuedLines();
        if (c.traded) {
            EXPECT_EQ(again, std::vector<std::string>{"eri03_dia08"});
        } else {
            EXPECT_EQ(std::find(again.begin(), again.end(), "eri03_dia04") != again.end(), c.badge);
        }
        PlayThrough(kConfirm);
    }
}

} // namespace
