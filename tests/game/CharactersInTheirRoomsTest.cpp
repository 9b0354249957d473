// The story's characters where the rooms place them, met in play: the heroine comes into the
// room through its exit on held keys, goes up to the character and does what a player does
// there (asks with up and reads the talk through, answering a question with its first answer,
// or simply comes near), and the character does its part: the talk it gives, the flag it
// sets, the scene it plays, the item it trades, the tune it plays.
#include "FinalFight.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace walker;

namespace {

const Var bgmCity("bgmCity"), bgmMusicbox("bgmMusicbox"), item_shroom("item_shroom"),
    item_selfpoison("item_selfpoison");

// How she meets the character: asks it (up pressed before it) and reads the talk through,
// comes near it (its scene starts by itself), or presses up before it with nothing to read.
enum class Meet { kAsk, kComeNear, kPressUp };

} // namespace

class CharactersInTheirRooms : public FinalFightGame, public virtual UnhurtOnTheRoad {
  protected:
    struct Character {
        const char* name;
        int32_t from, room, who;
        std::function<void()> before; // the story so far: flags, items (none: a new game)
        Meet meet;
        const char* firstLine; // the first line of its talk (null: not checked)
        std::function<void()> after;
    };

    // In room `from`, a little before its exit into `to`, and through it on held keys.
    void ComeIn(int32_t from, int32_t to, const std::function<void()>& before) {
        ASSERT_NO_FATAL_FAILURE(BeginAt(from, kZoneWidth / 2, kFloor, before));
        const std::optional<ExitRow> in = ExitTo(to);
        ASSERT_TRUE(in.has_value()) << "no exit into the room";
        const double left = in->x * kZoneWidth, top = in->y * kZoneHeight;
        const double at = in->side == kLeft    ? left + 40
                          : in->side == kRight ? left + kZoneWidth - 40
                                               : left + kZoneWidth / 2;
        Stand(at, top + kFloor);
        std::string why;
        ASSERT_TRUE(Take(*ExitTo(to), &why)) << why;
    }

    // Reads whatever talk or scene runs until she is back and free to move; whether she is.
    bool ReadToTheEnd(int limit) {
        return FramesUntil(
            key_confirm(global).Int(),
            [&] {
                return dialog(global) == 0 && cutscene(global) == 0 &&
                       h.Instances(oPlayerDecoy).empty() && Player() &&
                       visible(Player()) == 1;
            },
            limit);
    }
};

TEST_F(CharactersInTheirRooms, EachDoesItsPartWhenMet) {
    const std::vector<Character> characters = {
        // Rova's first meeting, before the Arsonist's arena: the long talk, after which she
        // is known.
        {"Rova met", rmExile19, rmExile20, rova_npc_1, {}, Meet::kAsk, "rova01_dia01",
         [] { EXPECT_EQ(event[10].Real(), 1) << "she is met"; }},
        // In the arena once the Arsonist is beaten (and the paint area not yet entered): her
        // question, agreed to.
        {"Rova after the fight", rmExile23, rmExile21, rova_npc_2, [] { event[158] = 1; },
         Meet::kAsk, "rova02_dia01",
         [] { EXPECT_EQ(event[85].Real(), 1) << "agreed"; }},
        // Dying in the courtyard: buried, her grave light and her reward where she lay.
        {"Rova dying", rmPaint14, rmCourtyard, rova_npc_3, [] { event[102] = 1; }, Meet::kAsk,
         "rova03_dia02",
         [this] {
             EXPECT_EQ(event[104].Real(), 1) << "she has died";
             EXPECT_EQ(event[188].Real(), 1) << "she was buried";
             EXPECT_EQ(h.Instances(oRovaBurialLight).size(), 1u);
             EXPECT_EQ(h.Instances(ct_sparkle21).size(), 1u) << "her reward";
         }},
        // The imp, come to with the mushroom from the room beside: the trade.
        {"the imp", rmCells05B, rmCells05, oImpNPC,
         [this] { Call(vtl_Script_inventoryGive, main, main, item_shroom(global)); }, Meet::kAsk,
         "impnpc_dia03",
         [this] {
             EXPECT_EQ(event[80].Real(), 1) << "the trade is made";
             EXPECT_TRUE(Owns(item_selfpoison));
             EXPECT_FALSE(Owns(item_shroom));
         }},
        // The lamp bearer in the first city room: her scene starts as the heroine comes near,
        // and ends with the city's music.
        {"the lamp bearer", rmCity02, rmCity01, oParamolNPC, {}, Meet::kComeNear,
         "paramol_dia01",
         [this] {
             EXPECT_EQ(event[37].Real(), 1) << "she is met";
             EXPECT_EQ(cam_focus(global).Real(), 0) << "the camera is free again";
             EXPECT_TRUE(Plays(bgmCity));
         }},
        // The music box in the castle: its tune, once.
        {"the music box", rmCastle11, rmCastle11B, oMusicbox, {}, Meet::kPressUp, nullptr,
         [this] { EXPECT_TRUE(Plays(bgmMusicbox)); }},
    };
    Start();
    for (const Character& c : characters) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(ComeIn(c.from, c.room, c.before));
        CInstance* who = One(c.who);
        ASSERT_NE(who, nullptr) << "not in its room";
        shown.clear();
        switch (c.meet) {
        case Meet::kAsk:
            ASSERT_TRUE(WalkUpTo(who)) << "she never comes up to it";
            ASSERT_TRUE(AskUp([&] { return dialog(global) != 0; })) << "asked, it says nothing";
            break;
        case Meet::kComeNear:
            ASSERT_TRUE(WalkUntil(x(who).Real(), [&] { return cutscene(global) == 1; }))
                << "its scene never starts";
            break;
        case Meet::kPressUp:
            ASSERT_TRUE(WalkUpTo(who)) << "she never comes up to it";
            Press(key_up(global).Int());
            break;
        }
        EXPECT_TRUE(ReadToTheEnd(4000)) << "she is not free again";
        if (c.firstLine) {
            ASSERT_FALSE(shown.empty()) << "nothing was said";
            EXPECT_EQ(shown.front(), Sentence(c.firstLine));
        }
        c.after();
    }
}
