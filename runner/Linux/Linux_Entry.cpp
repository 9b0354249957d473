#include "Linux/Linux_CommandLine.h"
#include "Linux/Linux_KeepDriverModules.h"
#include "Linux/Linux_Main.h"
#include "Runner/Runner_LoadGame.h"

namespace {

// The game's descriptor; a game file named on the command line (or "game.qfd" beside the
// program) is played instead of the embedded game data.
void FillProgramGameInfo(CompiledGameInfo* info) {
    FillCompiledGameInfo(info);
    if (!Runner_Options.gameFile.empty()) {
        info->data = nullptr;
        info->size = 0;
    }
}

} // namespace

int main(int argc, char** argv) {
    Runner_SetGameInfoFiller(FillProgramGameInfo);
    return Runner_Main(argc, argv);
}
