// The Queen's pattern pickers: a roll names her next pattern. Her first form rolls one of
// its four first-phase patterns; once the form is in its second phase every roll, whoever
// asks, comes from the eight-way table of that phase, where the mega bomb comes three times
// in eight and the dive into a side wall never. The second form's picker is a plain four-way
// roll. Without a player nothing is rolled and `pattern` stays.
#include "boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var phase("phase");

// Rows: the roll, then the pattern it names.
constexpr boss::PickRow kQueenFirstPhase[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
constexpr boss::PickRow kQueenSecondPhase[] = {{1, 1}, {2, 6}, {3, 3}, {4, 4},
                                               {5, 5}, {6, 6}, {7, 3}, {8, 6}};
constexpr boss::PickRow kQueenSecondForm[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};

bool QueenPlayerHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

void QueenPickSecondPhase(CInstance* self, CInstance* other) {
    if (QueenPlayerHere(self, other)) boss::Pick(self, 8, kQueenSecondPhase);
}

} // namespace

// queen1_rng(): the first form's picker; in the form's second phase, the second phase's.
RValue* vtl_Script_queen1_rng(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!instance_exists(self, other, oQueenBoss1)) return s.Return();
    if (phase(oQueenBoss1) == 2) {
        QueenPickSecondPhase(self, other);
        return s.Return();
    }
    if (QueenPlayerHere(self, other)) boss::Pick(self, 4, kQueenFirstPhase);
    return s.Return();
}

// queen2_rng(): the picker of the first form's second phase.
RValue* vtl_Script_queen2_rng(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueenPickSecondPhase(self, other);
    return s.Return();
}

// queen3_rng(): a four-way roll for the second form (its patterns follow a fixed cycle and
// do not ask for it).
RValue* vtl_Script_queen3_rng(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (QueenPlayerHere(self, other)) boss::Pick(self, 4, kQueenSecondForm);
    return s.Return();
}
