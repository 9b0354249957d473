// The one-off boxes that characters show over themselves outside the conversation queue
// (dialogLocal and its variants), each noted once, when a look first finds it.
#pragma once

#include "kit/KitGameFixture.h"

#include <set>
#include <string>
#include <vector>

struct LocalBox {
    double id;
    std::string text;
    double diffX, diffY; // where it stands from its speaker
    double timer;        // its countdown as first seen
    double speaker;
};

class LocalBoxWatch {
  public:
    // The local boxes that exist now and were not seen by an earlier look.
    std::vector<LocalBox> Look(RunnerHarness& h) {
        std::vector<LocalBox> found;
        for (CInstance* box : h.Instances(oDialog)) {
            if (V::dlocal(box).Real() != 1) continue;
            const double which = V::id(box).Real();
            if (!seen.insert(which).second) continue;
            const vtl::Value words = V::text(box).Get();
            found.push_back({which, words.IsString() ? words.Text() : "?", V::diff_x(box).Real(),
                             V::diff_y(box).Real(), V::timer(box).Real(), V::target(box).Real()});
        }
        return found;
    }

  private:
    struct V {
        static inline const vtl::Var dlocal{"dlocal"}, id{"id"}, text{"text"}, diff_x{"diff_x"},
            diff_y{"diff_y"}, timer{"timer"}, target{"target"};
    };
    std::set<double> seen;
};
