// What the heroine foresees of Rodori in her duel (RodoriDuel.h) against what Rodori does in
// its arena, the player stand-in standing at one place: read each frame from what shows, one
// of the branches foreseen one frame on is what is read the frame after, through every move
// of its fight (the frames of a blow struck at it aside: a hurt is hers to cause, not to
// foresee).
#include "RodoriDuel.h"
#include "RodoriGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using walker::rodori::Body;
using walker::rodori::Move;

// Where the stand-in stands (pixels right of Rodori's place), the blows struck at Rodori (at
// which frame, for how much), and the moves it must make meanwhile beside the dashes,
// slashes and backflips every fight has.
struct Stand {
    const char* name;
    double at;
    std::map<int, double> blows;
    std::set<Move> moves;
};

void PrintTo(const Stand& s, std::ostream* os) {
    *os << s.name;
}

bool SameFrame(const Body& a, const Body& b) {
    return a.move == b.move && a.since == b.since && a.facing == b.facing &&
           std::abs(a.x - b.x) <= 1.5 && std::abs(a.y - b.y) <= 1.5;
}

std::string Describe(const Body& b) {
    std::ostringstream out;
    out << "move " << static_cast<int>(b.move) << " since " << b.since << " at (" << b.x << ", "
        << b.y << ") facing " << b.facing;
    return out.str();
}

} // namespace

class RodoriForesight : public RodoriGame, public testing::WithParamInterface<Stand> {};

TEST_P(RodoriForesight, EachFrameIsAmongTheBranchesForeseenTheFrameBefore) {
    const Stand& stand = GetParam();
    const double at = kBossX + stand.at;
    Place(oPlayer, static_cast<int32_t>(at), static_cast<int32_t>(kFloorTop));
    Place(oRodoriBoss, static_cast<int32_t>(kBossX), static_cast<int32_t>(kFloorTop) - 16);
    ASSERT_TRUE(StartAt());
    walker::rodori::Reader reader;
    std::set<int32_t> rings;
    walker::rodori::Arena arena;
    arena.floorY = kFloorTop - walker::rodori::kBodyHalf;
    arena.right = room_width(Boss()).Real() - arena.left;
    walker::rodori::Branches foreseen;
    Move was = Move::kStands;
    std::set<Move> seen;
    int missed = 0;
    std::string firstMissed;
    constexpr int kFrames = 1500;
    for (int frame = 0; frame < kFrames && Boss(); ++frame) {
        const auto blow = stand.blows.find(frame);
        if (blow != stand.blows.end()) Strike(Boss(), blow->second);
        const Body now = reader.Read(walker::rodori::SightOf(Boss(), Of(chargefx1), rings), frame);
        seen.insert(now.move);
        // (Its first slam comes a while after it appears, which she cannot see.)
        bool met = foreseen.empty() || was == Move::kStands;
        for (const Body& b : foreseen)
            met = met || SameFrame(b, now);
        if (!met && missed++ == 0) {
            firstMissed =
                "frame " + std::to_string(frame) + ": read " + Describe(now) + "; foreseen:";
            for (const Body& b : foreseen)
                firstMissed += " [" + Describe(b) + "]";
        }
        was = now.move;
        foreseen = {now};
        if (blow == stand.blows.end())
            walker::rodori::Foresee(foreseen, at, arena);
        else
            foreseen.clear();
        h.Step();
    }
    EXPECT_EQ(missed, 0) << firstMissed;
    std::set<Move> wanted = stand.moves;
    wanted.insert({Move::kSlams, Move::kWindsUp, Move::kDashes, Move::kHalts, Move::kSlashes,
                   Move::kRecovers, Move::kFlips});
    for (Move m : wanted)
        EXPECT_TRUE(seen.count(m)) << "never seen: move " << static_cast<int>(m);
}

// Beyond the reach of two dashes, it dashes twice and slashes after a wait; one dash short of
// her, it slashes at once; standing where it dashes, it goes through her and dashes back.
// Struck below two thirds of its health it takes its buff at its next backflip, and its ground
// slashes chain into air slashes; two blows together make it reel, after which it chooses.
INSTANTIATE_TEST_SUITE_P(Stands, RodoriForesight,
                         testing::Values(Stand{"BeyondTwoDashes", 280, {}, {}},
                                         Stand{"OneDashShort", 150, {}, {}},
                                         Stand{"WhereItDashes", 40, {}, {}},
                                         Stand{"StruckDownToItsBuffThenTwice",
                                               150,
                                               {{60, 50}, {900, 1}, {905, 1}},
                                               {Move::kBuffs, Move::kAirSlash, Move::kReels,
                                                Move::kRises, Move::kChooses}}),
                         [](const testing::TestParamInfo<Stand>& info) {
                             return std::string(info.param.name);
                         });
