// The characters who only talk (a city dweller, the developer room's character and three
// guests) and the mimic who talks: their palettes, turning, lamp, cat-form rule, and the
// mimic's opening when the player comes near.
#include "StandingTalkerGame.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace vtl;

namespace {

class CameoTalkers : public StandingTalkerGame {
  protected:
    void SetUp() override {
        StandingTalkerGame::SetUp();
        for (const char* key : {"citynpc01_dia01", "dev_dia01", "dev_dia04", "dev_dia06",
                                "dev_dia09", "dev_dia11"})
            Sentences()[key] = key;
    }
};

// The five in one room, 100 pixels apart in the order of kCameos.
constexpr int32_t kCameos[] = {oCityNPC_2, oDevRoomNPC, oOlvaneNPC, oWUXELNPC, oTrevikNPC};

class CameoRoom : public CameoTalkers {
  protected:
    // Boots the five and the player at (px, py); each character by its object.
    void MeetAll(int32_t px = 600, int32_t py = 100) {
        for (size_t i = 0; i < std::size(kCameos); ++i)
            Place(kCameos[i], 100 + 100 * static_cast<int32_t>(i), kY);
        StartWithPlayer(px, py);
        for (int32_t object : kCameos) {
            ASSERT_EQ(h.Instances(object).size(), 1u);
            npcs[object] = h.Instances(object)[0];
        }
    }
    std::map<int32_t, CInstance*> npcs;
};

// The palette row each step: one guest follows the lighting controller's mode, one takes
// row 5 while a controller exists whatever its mode, the lamp bearer follows the mode too;
// the city dweller and the developer room's character have no palette row at all.
TEST_F(CameoRoom, EachPaletteRuleChoosesItsRow) {
    MakeBare(game, oLightingController);
    MeetAll();
    struct Case {
        const char* name;
        double lights; // the controller's mode; below 0: none made yet
        double city, dev, olvane, scarf, lamp; // below 0: none
    };
    const Case cases[] = {
        {"no controller", -1, -1, -1, 0, 0, 0},
        {"mode 0", 0, -1, -1, 0, 5, 0},
        {"mode 2", 2, -1, -1, 2, 5, 2},
        {"mode 5", 5, -1, -1, 5, 5, 5},
        {"mode 1", 1, -1, -1, 1, 5, 1},
    };
    Value lights = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lights >= 0) {
            if (lights < 0) lights = instance_create(manager, manager, 0, 0, oLightingController);
            type(lights) = c.lights;
        }
        Idle();
        const double rows[] = {c.city, c.dev, c.olvane, c.scarf, c.lamp};
        for (size_t i = 0; i < std::size(kCameos); ++i) {
            SCOPED_TRACE(game.objects[static_cast<size_t>(kCameos[i])].name);
            const Value row = current_pal(npcs[kCameos[i]]).Get();
            if (rows[i] < 0) {
                EXPECT_FALSE(row.IsReal()) << "no palette row at all";
            } else {
                ASSERT_TRUE(row.IsReal());
                EXPECT_EQ(row.Real(), rows[i]);
            }
        }
    }
}

// Each draws through its own palette (row 0 included, with shader 3) or plainly, then shows
// its sign.
TEST_F(CameoRoom, EachDrawsThroughItsPalette) {
    WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
    WatchScript("TalkSignDraw", vtl_Script_TalkSignDraw);
    MeetAll();
    ScriptCalls().clear();
    Idle();
    const double palettes[] = {-1, -1, dudo_palettes, cat_palettes, paramol_palettes};
    for (size_t i = 0; i < std::size(kCameos); ++i) {
        SCOPED_TRACE(game.objects[static_cast<size_t>(kCameos[i])].name);
        const double self = id(npcs[kCameos[i]]).Real();
        std::vector<std::vector<double>> set;
        for (const ScriptCall& call : CallsOf("pal_swap_set"))
            if (call.self == self) set.push_back(call.args);
        if (palettes[i] < 0) {
            EXPECT_TRUE(set.empty());
        } else {
            EXPECT_EQ(set, (std::vector<std::vector<double>>{{3, palettes[i], 0, 1}}));
        }
        size_t signs = 0;
        for (const ScriptCall& call : CallsOf("TalkSignDraw")) signs += call.self == self;
        EXPECT_EQ(signs, 1u);
    }
}

// The lamp bearer's lamp is made 10 pixels ahead of and 31 below it and stays there, also
// when a talk turns the bearer the other way.
TEST_F(CameoTalkers, TheLampStaysWhereItWasMade) {
    CInstance* npc = Meet(oTrevikNPC);
    ASSERT_NE(npc, nullptr);
    CInstance* lamp = h.Find(sonny(npc).Int());
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(h.Instances(oLampSmall).size(), 1u);
    EXPECT_EQ(x(lamp).Real(), kX + 10);
    EXPECT_EQ(y(lamp).Real(), kY + 31);
    facing(npc) = -1;
    ASSERT_TRUE(AskToTalk(npc));
    EXPECT_EQ(image_xscale(npc).Real(), -1) << "the talk took its facing";
    PlayOut();
    Idle(5);
    EXPECT_EQ(x(lamp).Real(), kX + 10);
    EXPECT_EQ(y(lamp).Real(), kY + 31);
}

// A talk turns a cat-form player back only for the city dweller; the developer room's
// character and the guests talk to the cat as it is. Each talk starts its own conversation.
TEST_F(CameoRoom, OnlyTheCityDwellerTurnsACatBack) {
    WatchScript("transformBackToHuman", vtl_Script_transformBackToHuman);
    form = 1;
    MeetAll();
    cat(player) = 1;
    struct Case {
        int32_t object;
        const char* firstLine;
        bool turnsBack;
    };
    // The city dweller last: the cat stays a cat for the others.
    const Case cases[] = {{oDevRoomNPC, "dev_dia01", false},
                          {oWUXELNPC, "dev_dia06", false},
                          {oOlvaneNPC, "dev_dia09", false},
                          {oTrevikNPC, "dev_dia11", false},
                          {oCityNPC_2, "citynpc01_dia01", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        ScriptCalls().clear();
        SoundsPlayed().clear();
        ASSERT_TRUE(AskToTalk(npcs[c.object]));
        const std::vector<std::string> words = QueuedWords();
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words[0], c.firstLine);
        EXPECT_EQ(CallsOf("transformBackToHuman").size(), c.turnsBack ? 1u : 0u);
        EXPECT_EQ(Played(sndBellflower), c.turnsBack ? 1u : 0u);
        EXPECT_EQ(cat(player).Real(), 1);
        PlayOut();
    }
}

// Only the city dweller turns to the player (left when level); the others keep facing 1.
TEST_F(CameoTalkers, TheCityDwellerTurnsToThePlayer) {
    // All five on one column, the player above it.
    for (size_t i = 0; i < std::size(kCameos); ++i)
        Place(kCameos[i], kX, 100 + 60 * static_cast<int32_t>(i));
    StartWithPlayer(kX, 20);
    struct Case {
        double px, city;
    };
    const Case cases[] = {{kX + 30, 1}, {kX - 30, -1}, {kX, -1}, {kX + 0.5, 1}, {kX - 0.5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        x(player) = c.px;
        Idle();
        for (int32_t object : kCameos)
            EXPECT_EQ(image_xscale(h.Instances(object).at(0)).Real(), object == oCityNPC_2 ? c.city : 1)
                << game.objects[static_cast<size_t>(object)].name;
    }
}

// ---- The mimic ----

class Mimic : public CameoTalkers {
  protected:
    // The mimic at (kX, kY); the player far off.
    CInstance* MeetMimic() {
        CInstance* npc = Meet(oQUORVNPC, kX + 200, kY);
        SoundsPlayed().clear();
        return npc;
    }
};

// Within 40 pixels it starts opening at once, sounds one step later (once), and at the end
// of the opening it is open with its fixed mask, also after the player walked away.
TEST_F(Mimic, ItOpensWhenThePlayerComesNearAndStaysOpen) {
    CInstance* npc = MeetMimic();
    ASSERT_NE(npc, nullptr);
    Idle(3);
    EXPECT_EQ(sprite_index(npc).Real(), sMimic);
    EXPECT_EQ(flag(npc).Real(), 0);
    x(player) = kX + 39;
    Idle();
    EXPECT_EQ(sprite_index(npc).Real(), sMimicAppear);
    EXPECT_FLOAT_EQ(image_speed(npc).Real(), 0.2);
    EXPECT_EQ(step(npc).Real(), 1);
    EXPECT_EQ(Played(sndMimicOpen), 0u) << "not in the opening step";
    Idle();
    EXPECT_EQ(Played(sndMimicOpen), 1u) << "one step later";
    x(player) = kX + 300; // walks away
    Idle(25);
    EXPECT_EQ(sprite_index(npc).Real(), sMimicAppear) << "still opening";
    Idle(15);
    EXPECT_EQ(sprite_index(npc).Real(), sMimicIdle);
    EXPECT_EQ(mask_index(npc).Real(), sMimicMask2);
    EXPECT_FLOAT_EQ(image_speed(npc).Real(), 0.2);
    x(player) = kX + 10; // near again: nothing starts over
    Idle(60);
    EXPECT_EQ(sprite_index(npc).Real(), sMimicIdle);
    EXPECT_EQ(Played(sndMimicOpen), 1u);
}

// It opens below 40 pixels only, measured as a straight distance: one mimic per case around
// the player.
TEST_F(Mimic, ItOpensOnlyWithinFortyPixels) {
    struct Case {
        double dx, dy;
        bool opens;
    };
    const Case cases[] = {{39.9, 0, true}, {40, 0, false}, {-39, 0, true},
                          {24, 32, false}, {24, 31.9, true}, {0, -39.5, true}, {-40, 0, false}};
    constexpr double kPx = 300, kPy = 200;
    std::vector<double> made;
    const int32_t player_x = static_cast<int32_t>(kPx), player_y = static_cast<int32_t>(kPy);
    StartWithPlayer(player_x + 250, player_y);
    for (const Case& c : cases)
        made.push_back(instance_create(manager, manager, kPx - c.dx, kPy - c.dy, oQUORVNPC).Real());
    Idle();
    x(player) = kPx;
    y(player) = kPy;
    Idle();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].dx) + ", " + std::to_string(cases[i].dy));
        CInstance* npc = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(sprite_index(npc).Real(), cases[i].opens ? sMimicAppear : sMimic);
        EXPECT_EQ(flag(npc).Real(), cases[i].opens ? 1 : 0);
    }
}

// It faces right while the player is on its left, left when level or on its right.
TEST_F(Mimic, ItFacesAwayFromTheUsualSide) {
    CInstance* npc = MeetMimic();
    ASSERT_NE(npc, nullptr);
    struct Case {
        double px, scale;
    };
    const Case cases[] = {{kX - 100, 1}, {kX, -1}, {kX + 100, -1}, {kX - 0.5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        x(player) = c.px;
        y(player) = kY - 200;
        Idle();
        EXPECT_EQ(image_xscale(npc).Real(), c.scale);
    }
}

// A talk while it is still closed starts its conversation all the same; it does not open.
TEST_F(Mimic, ATalkWhileClosedStillRunsItsConversation) {
    CInstance* npc = MeetMimic();
    ASSERT_NE(npc, nullptr);
    // Inside the talk box but more than 40 pixels off.
    // Inside the talk box (its top edge 29 above the player) but 60 pixels off.
    x(player) = kX;
    y(player) = kY + 60;
    Press({kUp});
    EXPECT_EQ(dialog(global).Real(), 1);
    const std::vector<std::string> words = QueuedWords();
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], "dev_dia04");
    EXPECT_EQ(sprite_index(npc).Real(), sMimic);
    EXPECT_EQ(flag(npc).Real(), 0);
}

} // namespace
