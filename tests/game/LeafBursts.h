// The leaf bursts of createLeafsEffect, read back from the leaves it made: nine oFxLeaf at
// the burst's origin, each spinning against the burst's direction. Read them in the frame the
// burst was made, before the leaves' tweens move them.
#pragma once

#include "support/RunnerHarness.h"
#include "vtl.h"

#include <cmath>
#include <vector>

struct LeafBurst {
    double dir, x, y;
    bool operator==(const LeafBurst&) const = default;
};

struct LeafBurstVars {
    static inline const vtl::Var x{"x"}, y{"y"}, angleSpeed{"angleSpeed"};
};

inline constexpr size_t kLeavesPerBurst = 9;

// The bursts among the active leaves, in the order of their first leaf; a leaf that shares
// its burst's origin and direction counts toward it.
inline std::vector<LeafBurst> LeafBursts(const RunnerHarness& h) {
    std::vector<LeafBurst> kinds;
    std::vector<size_t> leaves;
    for (CInstance* leaf : h.Instances(oFxLeaf)) {
        const double spin = LeafBurstVars::angleSpeed(leaf).Real();
        const LeafBurst burst{spin < 0   ? 1.0
                              : spin > 0 ? -1.0
                                         : 0.0,
                              LeafBurstVars::x(leaf).Real(), LeafBurstVars::y(leaf).Real()};
        size_t k = 0;
        while (k < kinds.size() && !(kinds[k] == burst))
            ++k;
        if (k == kinds.size()) {
            kinds.push_back(burst);
            leaves.push_back(0);
        }
        ++leaves[k];
    }
    std::vector<LeafBurst> bursts;
    for (size_t k = 0; k < kinds.size(); ++k)
        for (size_t n = 0; n < leaves[k] / kLeavesPerBurst; ++n)
            bursts.push_back(kinds[k]);
    return bursts;
}
