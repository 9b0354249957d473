#include "SoundRecorder.h"

#include "vtl.h"

std::vector<double>& SoundsPlayed() {
    static std::vector<double> played;
    return played;
}

RValue* vtl_Script_playSound(CInstance*, CInstance*, RValue* result, int argc, RValue** argv) {
    vtl::Script s(__func__, result, argc, argv);
    SoundsPlayed().push_back(s.Arg(0).Real());
    return s.Return();
}
