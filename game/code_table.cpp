// The game's code table, handed to the runner at start-up with the embedded game data.
// Entries are in code-index order: the order of "code" in game/data/game.json.
#include "Runner/Runner_LoadGame.h"

#include <cstdint>

// The game data that qfpack built from game/data/ (cmake/EmbedGameData.cmake).
extern "C" const uint8_t qf_embedded_game_data[];
extern "C" const uint8_t qf_embedded_game_data_end[];

namespace {

// oGame, the controller of the minimal game: nothing to set up yet.
void vtl_Object_oGame_Create_0(CInstance* self, CInstance* other) {
    (void)self;
    (void)other;
}

const CompiledCodeEntry kCodeTable[] = {
    {"vtl_Object_oGame_Create_0", vtl_Object_oGame_Create_0},
};

// Names of variables and built-ins that the game's code binds once (none yet).
VariableLink* const kVariableLinks[] = {nullptr};
BuiltinFunctionSlot* const kBuiltinLinks[] = {nullptr};

constexpr int32_t kGlobalCount = 0;
constexpr int32_t kInstanceCount = 0;

} // namespace

void FillCompiledGameInfo(CompiledGameInfo* info) {
    info->data = qf_embedded_game_data;
    info->size = static_cast<uint32_t>(qf_embedded_game_data_end - qf_embedded_game_data);
    info->globalCount = kGlobalCount;
    info->instanceCount = kInstanceCount;
    info->codeCount = static_cast<int32_t>(sizeof(kCodeTable) / sizeof(kCodeTable[0]));
    info->variableLinks = kVariableLinks;
    info->builtinLinks = kBuiltinLinks;
    info->codeTable = kCodeTable;
}
