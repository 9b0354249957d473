// The church's characters: the first nun's indulgence for 15 money, played through the real
// dialogue with the player's decoy; the nuns turning to the player and each starting her own
// talk; the unseen attendant who answers at the door without a sign.
#include "DialogueGame.h"
#include "ScriptRecorder.h"

#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var grounded("grounded"), roll("roll"), visible("visible"), image_xscale("image_xscale"),
    ftGame("ftGame");

using Lines = std::vector<std::string>;

constexpr int32_t kAtX = 200, kAtY = 300;

class ChurchCharacters : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        WatchScript("church_npc_1", vtl_Script_church_npc_1);
        WatchScript("church_npc_2", vtl_Script_church_npc_2);
        WatchScript("church_npc_3", vtl_Script_church_npc_3);
        WatchScript("church_npc_4", vtl_Script_church_npc_4);
        WatchScript("personnel_dialogue", vtl_Script_personnel_dialogue);
        palettes = true; // the decoy draws in the player's palettes
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            for (int32_t flag = 0; flag < 256; ++flag) event[flag] = 0;
            Call(vtl_Script_loadInventory, self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, dudo_palettes);
            ftGame(global) = ftDialogue2; // the talk sign's font
        };
        for (int n = 1; n <= 13; ++n) {
            const std::string key = std::string("church_dia") + (n < 10 ? "0" : "") + std::to_string(n);
            Sentences()[key] = key;
        }
    }

    // Starts with `object` at (200, 300) and the player beside it, in the air (no sign).
    CInstance* Meet(int32_t object) {
        Place(object, kAtX, kAtY);
        StartWithPlayer(kAtX, kAtY);
        grounded(player) = 0;
        roll(player) = 0;
        return h.Instances(object).at(0);
    }
    // Up beside the character, then every box closed with `key` until the conversation is
    // over; the texts of the boxes that opened, in order. Empty when none began.
    Lines TalkThrough(int32_t key) {
        Press({kUp});
        Lines opened;
        if (dialog(global) != 1) return opened;
        std::set<double> seen;
        for (int i = 0; i < 3000 && dialog(global) != 0; ++i) {
            if (i % 2 == 0) Tap(key);
            else Idle();
            for (CInstance* entry : h.Instances(oDialog)) {
                if (active(entry).Real() < 1 || hide(entry).Real() != 0) continue;
                if (!seen.insert(id(entry).Real()).second) continue;
                opened.push_back(text(entry).Get().Text());
            }
        }
        EXPECT_EQ(dialog(global).Real(), 0) << "the conversation did not end";
        return opened;
    }
    // Steps until the decoy has handed the player back (at most `limit` steps).
    void UntilDecoyGone(int limit = 300) {
        for (int i = 0; i < limit && !h.Instances(oPlayerDecoy).empty(); ++i) Idle();
    }
};

struct IndulgenceCase {
    const char* name;
    double money;
    int32_t key; // confirm: the first answer, cancel: the second
    const char* answer;
    double left;
};

class Indulgence : public ChurchCharacters,
                   public ::testing::WithParamInterface<IndulgenceCase> {};

// Every answer ends the decoy: the player is back, visible, outside any cutscene. Only the
// first answer with at least 15 money pays, and it pays exactly 15.
TEST_P(Indulgence, TheFirstNunSellsItForFifteenMoneyAndAlwaysEndsTheDecoy) {
    const IndulgenceCase& c = GetParam();
    Meet(oNunNPC_1);
    player_money(global) = c.money;
    const Lines opened = TalkThrough(c.key);
    EXPECT_EQ(opened, (Lines{"church_dia01", "church_dia02", "church_dia03", c.answer}));
    UntilDecoyGone();
    EXPECT_EQ(player_money(global).Real(), c.left);
    EXPECT_TRUE(h.Instances(oPlayerDecoy).empty()) << "the decoy ends";
    EXPECT_EQ(visible(player).Real(), 1) << "the player is shown again";
    EXPECT_EQ(cutscene(global).Real(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Indulgence,
    ::testing::Values(IndulgenceCase{"ExactlyEnough", 15, DialogueGame::kConfirm, "church_dia04", 0},
                      IndulgenceCase{"MoreThanEnough", 40, DialogueGame::kConfirm, "church_dia04", 25},
                      IndulgenceCase{"OneShort", 14, DialogueGame::kConfirm, "church_dia05", 14},
                      IndulgenceCase{"None", 0, DialogueGame::kConfirm, "church_dia05", 0},
                      IndulgenceCase{"DeclinedWithEnough", 15, DialogueGame::kCancel, "church_dia06", 15}),
    [](const ::testing::TestParamInfo<IndulgenceCase>& info) { return std::string(info.param.name); });

// Nothing records a purchase: the next talk makes the whole offer again, and buying again
// pays again.
TEST_F(ChurchCharacters, TalkingToTheFirstNunAgainRepeatsTheOffer) {
    Meet(oNunNPC_1);
    player_money(global) = 30;
    ASSERT_EQ(TalkThrough(kConfirm).size(), 4u);
    UntilDecoyGone();
    Idle(2);
    const Lines again = TalkThrough(kConfirm);
    EXPECT_EQ(again, (Lines{"church_dia01", "church_dia02", "church_dia03", "church_dia04"}));
    UntilDecoyGone();
    EXPECT_EQ(player_money(global).Real(), 0);
    EXPECT_EQ(visible(player).Real(), 1);
}

// The pay event has no floor of its own: only the question guards the price.
TEST_F(ChurchCharacters, ThePayEventTakesFifteenWhateverIsThere) {
    Meet(oNunNPC_1);
    player_money(global) = 5;
    Call(vtl_Script_fireEvent, manager, manager, oNunNPC_1, 0);
    EXPECT_EQ(player_money(global).Real(), -10);
}

// Each nun turns to the player (left when the player stands at her x) and talks her own
// talk; the attendant never turns.
TEST_F(ChurchCharacters, TheNunsTurnToThePlayerAndEachHasHerOwnTalk) {
    Place(oNunNPC_1, 100, kAtY);
    Place(oNunNPC_2, 250, kAtY);
    Place(oNunNPC_3, 400, kAtY);
    Place(oNunNPC_4, 550, kAtY);
    Place(oPersonnelNpc, 700, kAtY);
    StartWithPlayer(20, kAtY);
    grounded(player) = 0;
    struct Nun {
        int32_t object;
        const char* talk;
        bool turns;
    };
    const Nun nuns[] = {{oNunNPC_1, "church_npc_1", true},
                        {oNunNPC_2, "church_npc_2", true},
                        {oNunNPC_3, "church_npc_3", true},
                        {oNunNPC_4, "church_npc_4", true},
                        {oPersonnelNpc, "personnel_dialogue", false}};
    for (const Nun& nun : nuns) {
        CInstance* her = h.Instances(nun.object).at(0);
        SCOPED_TRACE(nun.talk);
        const double at = x(her).Real();
        const struct {
            double playerX, facing;
        } sides[] = {{at + 1, 1}, {at, -1}, {at - 1, -1}, {at + 0.5, 1}};
        for (const auto& side : sides) {
            x(player) = side.playerX;
            ScriptCalls().clear();
            Idle();
            EXPECT_EQ(image_xscale(her).Real(), nun.turns ? side.facing : 1) << side.playerX;
            ASSERT_EQ(CallsOf(nun.talk).size(), 1u) << "her talk is looked at every step";
            EXPECT_EQ(CallsOf(nun.talk)[0].self, id(her).Real());
        }
    }
}

// Up at the unseen attendant starts its one line, though no sign shows where it stands;
// a nun in the same spot shows her sign.
TEST_F(ChurchCharacters, TheUnseenAttendantAnswersWithoutASign) {
    CInstance* attendant = Meet(oPersonnelNpc);
    EXPECT_EQ(visible(attendant).Real(), 0);
    grounded(player) = 1;
    Idle(3);
    EXPECT_TRUE(h.Instances(oTalkSign).empty()) << "no sign for the attendant";
    grounded(player) = 0;
    EXPECT_EQ(TalkThrough(kConfirm), Lines{"church_dia07"});
}

TEST_F(ChurchCharacters, ANunInTheSameSpotShowsHerSign) {
    Meet(oNunNPC_2);
    grounded(player) = 1;
    Idle(3);
    EXPECT_EQ(h.Instances(oTalkSign).size(), 1u);
}

} // namespace
