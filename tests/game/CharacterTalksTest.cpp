// The talks of Vuzor, the Imp, Prudence, Mallory and Merlot, and the request that every talk
// on request waits for.
#include "TalkScriptGame.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var item_softvelvet("item_softvelvet"), item_shroom("item_shroom");

class CharacterTalks : public TalkScriptGame {
  protected:
    void Carry(const Var& item, bool carried) {
        Call(vtl_Script_inventoryClear, manager, manager);
        if (carried) Call(vtl_Script_inventoryAdd, manager, manager, item(global), 0);
    }
};

// Every talk on request: not asked (talking 0 or exactly 0.5), nothing is queued, the
// dialogue does not begin and the request stays; asked, it queues once and the request is
// answered, so the next step's call queues nothing more.
TEST_F(CharacterTalks, NoTalkWithoutARequestAndOneWithIt) {
    Open(120);
    const struct {
        const char* name;
        int32_t object;
        ScriptFunction script;
    } talks[] = {
        {"eri_3", oEri1NPC, vtl_Script_eri_3},
        {"eri_4", oEri2NPC, vtl_Script_eri_4},
        {"eri_5", oEri3NPC, vtl_Script_eri_5},
        {"rova_1", rova_npc_1, vtl_Script_rova_1},
        {"rova_22", rova_npc_2, vtl_Script_rova_22},
        {"rova_3", rova_npc_3, vtl_Script_rova_3},
        {"choir_1", oChoir_npc, vtl_Script_choir_1},
        {"impnpc_1", oImpNPC, vtl_Script_impnpc_1},
        {"prudence_1", oPrudenceNPC, vtl_Script_prudence_1},
        {"mallory_1", oMalloryNPC, vtl_Script_mallory_1},
        {"merlot_1", oMerlotNPC, vtl_Script_merlot_1},
        {"hibiscoTea", oTeaNPC, vtl_Script_hibiscoTea},
        {"verazuva_npc", oVerazuvaNPC, vtl_Script_verazuva_npc},
    };
    for (const auto& t : talks) {
        Speaker(t.object);
        if (t.object == rova_npc_2) dating(speaker) = 0; // her count's start value
        for (double talk : {0.0, 0.5}) {
            SCOPED_TRACE(std::string(t.name) + " talking " + std::to_string(talk));
            EXPECT_TRUE(Talk(t.script, talk).empty());
            EXPECT_EQ(talking(speaker).Real(), talk);
            EXPECT_EQ(dialog(global).Real(), 0);
        }
        SCOPED_TRACE(t.name);
        const Entries asked = Talk(t.script, 1);
        EXPECT_FALSE(asked.empty());
        EXPECT_EQ(talking(speaker).Real(), 0);
        EXPECT_EQ(dialog(global).Real(), 1);
        Call(t.script, speaker, speaker);
        EXPECT_EQ(queued::Entries(game, manager), asked) << "queued once";
        Forget();
        instance_destroy(speaker, speaker);
    }
}

// Vuzor's talk: the first talk while flag 61 is 0; later two lines and, with the soft velvet,
// her offer, whose question waits 25 steps before its answer script.
TEST_F(CharacterTalks, VuzorsTalkByHerFlagAndTheSoftVelvet) {
    Open(120);
    Speaker(oChoir_npc);
    const Entries opening = {Run(playerHop), Voice(sndDialogVoiceGirl3), Wait(75)};
    const Entries later = Cat({opening, Said(32, {{"choir_dia05", 15}, {"choir_dia06", 50}})});
    const struct {
        const char* name;
        double flag61;
        bool velvet;
        Entries want;
    } cases[] = {
        {"first talk", 0, true,
         Cat({opening, Said(32, {{"choir_dia01", 15}, {"choir_dia02", 25}, {"choir_dia03", 25},
                                 {"choir_dia04", 0}})})},
        {"later, no velvet", 1, false, later},
        {"later, velvet", 1, true,
         Cat({later, {Run(fireEvent, {Id(), 1})}, Said(32, {{"choir_dia07", 15}, {"choir_dia08", 15}}),
              {Question("choir_dia09", 32), Wait(25), Run(questionChoir, {Id()})}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        event[61] = c.flag61;
        Carry(item_softvelvet, c.velvet);
        EXPECT_EQ(Talk(vtl_Script_choir_1), c.want);
        Forget();
    }
}

// Before her fight: no request and no hop; her change of pose follows her first line at once.
TEST_F(CharacterTalks, VuzorBeforeHerFight) {
    Open(120);
    Speaker(oChoirBossTrigger);
    EXPECT_EQ(Talk(vtl_Script_choir_2, 0),
              (Entries{Voice(sndDialogVoiceGirl3), Wait(140), Line("choir_dia12", 32),
                       Run(fireEvent, {Id(), 1}), Wait(160), Line("choir_dia13", 32), Wait(25),
                       Run(fireEvent, {oChoirBossTrigger, 0})}));
    EXPECT_EQ(dialog(global).Real(), 1);
}

// The Imp: two lines, or with a shroom her greeting and the trade question.
TEST_F(CharacterTalks, TheImpOffersATradeForAShroom) {
    Open(120);
    Speaker(oImpNPC);
    const Entries opening = {Run(playerHop), Voice(sndDialogVoiceGirl3), Wait(75)};
    Carry(item_shroom, false);
    EXPECT_EQ(Talk(vtl_Script_impnpc_1), Cat({opening, Said(16, {{"impnpc_dia01", 25}, {"impnpc_dia02", 25}})}));
    Forget();
    Carry(item_shroom, true);
    EXPECT_EQ(Talk(vtl_Script_impnpc_1),
              Cat({opening, {Run(fireEvent, {oImpNPC, 1}), Line("impnpc_dia03", 16), Wait(25),
                             Question("impnpc_dia04", 16), Wait(25), Run(questionImp, {Id()})}}));
}

// Prudence: the first talk (flag 150 at 0) with the cat-form line and the tea line while the
// tea has not been had (flag 96 at 0); later one line by flag 96. The heroine always hops left.
TEST_F(CharacterTalks, PrudenceByHerFlagTheHeroinesFormAndTheTea) {
    Open(300);
    Speaker(oPrudenceNPC);
    const Entries opening = {Run(playerHopLeft), Voice(sndDialogVoiceGirl2), Wait(75)};
    const auto first = [&](bool asCat, bool tea) {
        Entries out = opening;
        if (asCat) out = Cat({out, Said(16, {{"prudence_dia01", 25}})});
        out = Cat({out, {Run(fireEvent, {Id(), 0})}, Said(16, {{"prudence_dia02", 25}, {"prudence_dia03", 25}}),
                   {Run(fireEvent, {Id(), 0})}, Said(16, {{"prudence_dia04", 25}})});
        if (!tea) out = Cat({out, Said(16, {{"prudence_dia06", 25}})});
        return Cat({out, {Run(setEvent, {150, 1})}});
    };
    const auto later = [&](const char* key) {
        return Cat({opening, {Run(fireEvent, {Id(), 0})}, Said(16, {{key, 25}})});
    };
    const struct {
        const char* name;
        double flag150, flag96, cat;
        Entries want;
        size_t lines;
    } cases[] = {
        {"first, cat, no tea", 0, 0, 1, first(true, false), 5},
        {"first, human, no tea", 0, 0, 0, first(false, false), 4},
        {"first, cat, tea had", 0, 1, 1, first(true, true), 4},
        {"first, human, tea had", 0, 1, 0, first(false, true), 3},
        {"later, no tea", 1, 0, 1, later("prudence_dia06"), 1},
        {"later, tea had", 1, 1, 0, later("prudence_dia05"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        event[150] = c.flag150;
        event[96] = c.flag96;
        cat(player) = c.cat;
        const Entries got = Talk(vtl_Script_prudence_1);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(static_cast<size_t>(std::count_if(got.begin(), got.end(),
                                                    [](const std::string& e) { return e.rfind("line", 0) == 0; })),
                  c.lines);
        Forget();
    }
}

// Without a heroine in the room Prudence's first talk is the human-form one instead of ending
// the game.
TEST_F(CharacterTalks, PrudenceWithoutAHeroine) {
    Open();
    Speaker(oPrudenceNPC);
    const Entries got = Talk(vtl_Script_prudence_1);
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(got[3], Run(fireEvent, {Id(), 0}));
    EXPECT_EQ(got[4], Line("prudence_dia02", 16));
}

// Prudence's first talk played through with a cat-form heroine: she meows twice (her user
// event 0), before her second and her fourth line, and flag 150 is set at the end.
TEST_F(CharacterTalks, PrudenceMeowsTwiceInHerFirstTalk) {
    Character(oPrudenceNPC,
              {{0, [](CInstance* self, CInstance* other) { Call(vtl_Script_playSound, self, other, sndMeow); }}});
    Open(300);
    Speaker(oPrudenceNPC);
    cat(player) = 1;
    Talk(vtl_Script_prudence_1);
    SoundsPlayed().clear();
    Play(kConfirm);
    EXPECT_EQ(Played(), (Entries{"line prudence_dia01", "oPrudenceNPC event 0", "line prudence_dia02",
                                 "line prudence_dia03", "oPrudenceNPC event 0", "line prudence_dia04",
                                 "line prudence_dia06"}));
    EXPECT_EQ(std::count(SoundsPlayed().begin(), SoundsPlayed().end(), static_cast<double>(sndMeow)), 2);
    EXPECT_EQ(event[150].Real(), 1);
}

// Mallory and Merlot: fixed talks, the first line 16 pixels above the others.
TEST_F(CharacterTalks, MalloryAndMerlot) {
    Open(120);
    const struct {
        const char* name;
        int32_t object;
        ScriptFunction script;
        int32_t voice;
        std::vector<const char*> keys;
    } talks[] = {
        {"Mallory", oMalloryNPC, vtl_Script_mallory_1, sndDialogVoiceGirl1,
         {"mallory_dia01", "mallory_dia02", "mallory_dia03", "mallory_dia04", "mallory_dia05"}},
        {"Merlot", oMerlotNPC, vtl_Script_merlot_1, sndDialogVoiceBoy1,
         {"merlot_dia01", "merlot_dia02", "merlot_dia03", "merlot_dia04"}},
    };
    for (const auto& t : talks) {
        SCOPED_TRACE(t.name);
        Speaker(t.object);
        Entries want = {Run(playerHop), Voice(t.voice), Wait(75)};
        for (size_t i = 0; i < t.keys.size(); ++i) {
            want.push_back(Line(t.keys[i], i == 0 ? 32 : 48));
            want.push_back(Wait(25));
        }
        EXPECT_EQ(Talk(t.script), want);
        Forget();
    }
}

} // namespace
