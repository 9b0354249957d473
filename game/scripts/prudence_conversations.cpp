// Prudence's talk: the first one (until flag 150) has a line only a heroine in cat form
// hears and meows twice (her user event 0); a later one meows once and says one line. A line
// about the tea is said while the tea has not been had (flag 96). Her lines stand 16 pixels
// below her origin.
#include "conversation.h"

using namespace vtl;

namespace {

const Var cat("cat");

constexpr int32_t kMetFlag = 150, kTeaFlag = 96;

bool HeroineIsCat(CInstance* self, CInstance* other) {
    return instance_exists(self, other, oPlayer) && cat(oPlayer) == 1;
}

} // namespace

// prudence_1(): Prudence's talk; the heroine always hops to the left.
RValue* vtl_Script_prudence_1(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(16));
    if (!c.Asked()) return s.Return();
    c.Run(playerHopLeft).Voice(sndDialogVoiceGirl2).Wait(75);
    const Value meow = c.Id();
    if (event[kMetFlag] == 0) {
        if (HeroineIsCat(self, other)) c.Line("prudence_dia01").Wait(25);
        c.Run(fireEvent, meow, 0).Line("prudence_dia02").Wait(25).Line("prudence_dia03").Wait(25);
        c.Run(fireEvent, meow, 0).Line("prudence_dia04").Wait(25);
        if (event[kTeaFlag] == 0) c.Line("prudence_dia06").Wait(25);
        c.Run(setEvent, kMetFlag, 1);
    } else {
        c.Run(fireEvent, meow, 0);
        if (event[kTeaFlag] == 0) c.Line("prudence_dia06").Wait(25);
        else c.Line("prudence_dia05").Wait(25);
    }
    c.Begin();
    return s.Return();
}
