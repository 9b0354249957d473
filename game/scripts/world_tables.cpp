// Start-up tables that live for the whole run: the player's action-state numbers, the
// room-exit table (emptied again at every room end by the controller) and the music streams.
#include "vtl.h"

using namespace vtl;

namespace {

// Built at namespace scope, these handles join the variable link table before the game loads and
// get their ids at load. The scripts below write them only with `(global)`, so an instance
// variable of the same name stays untouched.
const Var dest("dest"), dest_x("dest_x"), dest_y("dest_y"), exit_count("exit_count"),
    ds_exit_db("ds_exit_db");

// The exit table: one row per exit a room registers, six columns each.
constexpr int32_t kExitColumns = 6;
// Passed as the grid's height, with the columns as its width, so a cell is addressed column first:
// the third field of the second exit is (2, 1). Valid rows are 0 to 7.
constexpr int32_t kExitRows = 8;

// A Var can't be copied, so rows are built in place in the table and the loop must take them by
// reference.
struct ActionState {
    // In `state.global(global)` the first name is this member and the argument is the kit's global
    // scope.
    Var global;
    int32_t value;
};

// The player's action states, set in this order.
const ActionState kActionStates[] = {
    {Var("ACT_IDLE"), 0},        {Var("ACT_MOVING"), 1},       {Var("ACT_BRAKING"), 2},
    {Var("ACT_JUMPING"), 3},     {Var("ACT_FALLING"), 4},      {Var("ACT_LANDING"), 5},
    {Var("ACT_ATTACKING1"), 6},  {Var("ACT_ATTACKING2"), 7},   {Var("ACT_ATTACKING3"), 8},
    {Var("ACT_TURN"), 9},        {Var("ACT_SOFTLANDING"), 10}, {Var("ACT_HARDLANDING"), 11},
    {Var("ACT_CROUCHING"), 12},  {Var("ACT_RISING"), 13},      {Var("ACT_ATTACKINGAIR"), 14},
    {Var("ACT_HURT"), 15},
};

struct MusicStream {
    Var global;
    // Path handed to `audio_create_stream`; the Value made for that call holds its own copy of the
    // text.
    const char* file;
};

// The music, opened in this order. bgmSunken and bgmSunken2 are two streams of one file.
const MusicStream kMusic[] = {
    {Var("bgmTitle"), "music/title.oggx"},
    {Var("bgmFileSelect"), "music/title2.oggx"},
    {Var("bgmEnding"), "music/ending.oggx"},
    {Var("bgmArsonist"), "music/cinder.oggx"},
    {Var("bgmChurch"), "music/church.oggx"},
    {Var("bgmBoss"), "music/boss.oggx"},
    {Var("bgmBoss2"), "music/boss2.oggx"},
    {Var("bgmBoss3"), "music/boss3.oggx"},
    {Var("bgmBoss4"), "music/boss4.oggx"},
    {Var("bgmBoss5"), "music/boss5.oggx"},
    {Var("bgmBoss6"), "music/boss6.oggx"},
    {Var("bgmBoss7"), "music/boss7.oggx"},
    {Var("bgmNothing"), "music/xxxx.oggx"},
    {Var("bgmForest"), "music/forest_ambiance.oggx"},
    {Var("bgmForest2"), "music/forest_ambiance2.oggx"},
    {Var("bgmCity"), "music/city_ambiance.oggx"},
    {Var("bgmGarden"), "music/garden.oggx"},
    {Var("bgmSunken"), "music/mausoleum_ambiance.oggx"},
    {Var("bgmSunken2"), "music/mausoleum_ambiance.oggx"},
    {Var("bgmPinacotheca"), "music/pinacotheca.oggx"},
    {Var("bgmPinacotheca2"), "music/pinacotheca2.oggx"},
    {Var("bgmCastle1"), "music/castle1.oggx"},
    {Var("bgmCastle2"), "music/castle2.oggx"},
    {Var("bgmCastle3"), "music/castle3.oggx"},
    {Var("bgmWinter"), "music/winter.oggx"},
    {Var("bgmMusicbox"), "music/pellowmusicbox.oggx"},
};

} // namespace

// Stores each state's number as a real in its global, so ACT_TURN reads as 9. It has to run before
// any code compares against these globals.
RValue* vtl_Script_loadEnums(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (const ActionState& state : kActionStates)
        state.global(global) = state.value;
    return s.Return();
}

// Resets the exit globals, then builds the grid. Each call makes a new grid and overwrites the
// handle in `ds_exit_db`, so it belongs at start-up, once.
RValue* vtl_Script_loadRooms(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    dest(global) = -4;
    dest_x(global) = 0;
    dest_y(global) = 0;
    exit_count(global) = 0;
    ds_exit_db(global) = ds_grid_create(self, other, kExitColumns, kExitRows);
    // A new grid's cells hold 0, which could pass for real data; filling all 48 with -1 keeps
    // unused cells distinct. It needs the handle stored just above.
    ds_grid_clear(self, other, ds_exit_db(global), -1);
    show_debug_message(self, other, "DS Exit created");
    return s.Return();
}

// Opens one stream per row and keeps the returned handle in that row's global, which must be set
// before music is played through it. Rows naming the same file still get separate handles.
RValue* vtl_Script_loadSounds(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    show_debug_message(self, other, "Loading audio streams");
    for (const MusicStream& music : kMusic)
        music.global(global) = audio_create_stream(self, other, music.file);
    return s.Return();
}
