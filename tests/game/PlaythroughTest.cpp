// The game played the way a player plays it: a new game from the file list, the intro, then
// room to room through the exits on foot, with held keys only (the heroine is never moved
// and no room is changed by the test), up to each fight, and the fight fought. The heroine
// is kept unhurt; no progress flag is written.
#include "WalkerGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace walker;

namespace {

const Var hp("hp"), player_money("player_money"), money_queue("money_queue"), facing("facing"),
    attack("attack");

// The way from the first forest room to the giant monkey's room, room by room.
const int32_t kToTheGiantMonkey[] = {rmForest02, rmForest02C, rmForest03, rmForest04, rmForest05B,
                                     rmForest05, rmForest06,  rmForest07, rmForest08, rmForest09,
                                     rmForest10, rmForest10C, rmForest10B};
// Frames the fight with the giant monkey may take at most.
constexpr int kFightFrames = 6000;

} // namespace

class Playthrough : public WalkerGame {
  protected:
    // Takes the exits to each room of `way` in turn.
    template <size_t N> void Walk(const int32_t (&way)[N]) {
        for (int32_t next : way) {
            const std::optional<ExitRow> e = ExitTo(next);
            ASSERT_TRUE(e.has_value()) << "no exit from " << room_get_name(h.RoomIndex()).Text()
                                       << " to " << room_get_name(next).Text();
            std::string why;
            ASSERT_TRUE(Take(*e, &why)) << room_get_name(h.RoomIndex()).Text() << ": " << why;
        }
    }

    // Fights `foe` on foot with the heroine's own strikes: walks up to it, turns to it,
    // jumps and strikes, until it is gone; whether it is.
    bool FightUntilGone(int32_t foe, int limit) {
        double lastX = -1;
        int stuck = 0, jumping = 0;
        for (int frame = 0; frame < limit; ++frame) {
            if (h.Instances(foe).empty()) return true;
            CInstance* p = Player();
            if (!p) {
                ADD_FAILURE() << "the heroine is gone";
                return false;
            }
            player_invul(global) = 30;
            player_hp(global) = player_maxhp(global);
            CInstance* it = h.Instances(foe)[0];
            const double off = x(it).Real() - x(p).Real();
            std::vector<const Var*> keys;
            // Close in to striking range, turned toward it.
            if (std::abs(off) > 40)
                keys.push_back(off > 0 ? &key_right : &key_left);
            else if ((off > 0) != (facing(p).Real() > 0) && frame % 8 == 0)
                keys.push_back(off > 0 ? &key_right : &key_left);
            stuck = !keys.empty() && grounded(p) != 0 && std::abs(x(p).Real() - lastX) < 0.01
                        ? stuck + 1
                        : 0;
            if (stuck > 2 && jumping == 0) jumping = 16;
            lastX = x(p).Real();
            if (jumping > 0) {
                if (jumping > 1) keys.push_back(&key_jump);
                --jumping;
            }
            // Near: jump and strike at the top of the jump, where the big ones are widest.
            if (std::abs(off) <= 64 && jumping == 0) {
                const int beat = frame % 40;
                if (beat < 12) keys.push_back(&key_jump);
                if (beat >= 6 && beat < 20 && beat % 2 == 0) keys.push_back(&key_attack);
            }
            // QF_WALK_TRACE=1 prints every frame of the fight.
            if (std::getenv("QF_WALK_TRACE"))
                std::printf(
                    "fight frame %d: heroine (%.1f, %.1f) facing %g, foe (%.1f, %.1f) hp "
                    "%g, keys %zu, attack %g, damage boxes %zu, foe box %g..%g, box %g..%g\n",
                    frame, x(p).Real(), y(p).Real(), facing(p).Real(), x(it).Real(), y(it).Real(),
                    hp(it).Real(), keys.size(), attack(p).Real(), h.Instances(oPlayerDamage).size(),
                    bbox_left(it).Real(), bbox_right(it).Real(),
                    h.Instances(oPlayerDamage).empty()
                        ? 0.0
                        : bbox_left(h.Instances(oPlayerDamage)[0]).Real(),
                    h.Instances(oPlayerDamage).empty()
                        ? 0.0
                        : bbox_right(h.Instances(oPlayerDamage)[0]).Real());
            Hold(keys);
            h.Step();
        }
        return h.Instances(foe).empty();
    }
};

// From a new game to the forest's giant monkey, on foot through thirteen rooms, and the
// monkey fought until it falls (it has no debug hit: the heroine's own strikes bring it
// down): it is gone, and the money it drops is the heroine's.
TEST_F(Playthrough, ANewGameWalksToTheGiantMonkeyAndBeatsIt) {
    SaveArea saves;
    Start();
    PlayTheIntro(1);
    Walk(kToTheGiantMonkey);
    ASSERT_EQ(h.RoomIndex(), rmForest10B);
    ASSERT_EQ(h.Instances(oBossMonkey).size(), 1u) << "the giant monkey waits in its room";
    const double money = player_money(global).Real() + money_queue(global).Real();
    ASSERT_TRUE(FightUntilGone(oBossMonkey, kFightFrames)) << "the giant monkey falls";
    Hold({});
    // Its drop is picked up where it fell, when she walks there; the money counts in.
    h.Step(600);
    EXPECT_GT(player_money(global).Real() + money_queue(global).Real(), money)
        << "the monkey's money is the heroine's";
}
