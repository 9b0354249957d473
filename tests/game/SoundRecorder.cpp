#include "SoundRecorder.h"

#include "vtl.h"

namespace {

const vtl::Var id("id");

} // namespace

std::vector<double>& SoundsPlayed() {
    static std::vector<double> played;
    return played;
}

std::vector<double>& SoundPlayers() {
    static std::vector<double> players;
    return players;
}

RValue* vtl_Script_playSound(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    vtl::Script s(__func__, result, argc, argv);
    SoundsPlayed().push_back(s.Arg(0).Real());
    SoundPlayers().push_back(self != nullptr ? id(self).Real() : -1);
    return s.Return();
}
