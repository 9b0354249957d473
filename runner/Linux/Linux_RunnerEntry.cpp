// The general runner program: the runner alone, without a game of its own. Its descriptor
// carries no game data and no code table, so the runner reads the game-data file named by
// -game (or "game.qfd" beside the program) and runs the file's own byte code.
#include "Linux/Linux_KeepDriverModules.h"
#include "Linux/Linux_Main.h"
#include "Runner/Runner_LoadGame.h"

void FillCompiledGameInfo(CompiledGameInfo* info) {
    *info = CompiledGameInfo{};
}

int main(int argc, char** argv) {
    Runner_SetGameInfoFiller(FillCompiledGameInfo);
    return Runner_Main(argc, argv);
}
