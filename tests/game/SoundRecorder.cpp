/*
 * Puts recording wrappers in place of the two audio play built-ins; they note the sound and its
 * caller in two parallel lists and then run the real play. WrapPlays saves each original routine
 * in g_plays and RecordPlay<K> calls it from there, so g_plays and kRecording must keep the same
 * order.
 */
#include "SoundRecorder.h"

#include "Code/Code_Function.h"
#include "Sound/Audio_Resource.h"
#include "support/RunnerHarness.h"
#include "vtl.h"

namespace {

const vtl::Var id("id");

struct Wrapped {
    const char* name;
    TRoutine original;
};
Wrapped g_plays[] = {{"audio_play_sound", nullptr}, {"audio_play_sound_at", nullptr}};

// Both plays take the sound first.
template <int K>
void RecordPlay(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (argc > 0 && args[0].Kind() == VALUE_REAL && args[0].val >= 0 &&
        args[0].val < kAudioBufferSoundBase) {
        SoundsPlayed().push_back(args[0].val);
        // -1 stands for a play without a caller, so both lists stay equally long.
        SoundPlayers().push_back(self != nullptr ? id(self).Real() : -1);
    }
    g_plays[K].original(result, self, other, argc, args);
}
constexpr TRoutine kRecording[] = {RecordPlay<0>, RecordPlay<1>};

void WrapPlays() {
    for (int k = 0; k < 2; ++k) {
        int index = -1;
        if (!Function_Find(g_plays[k].name, &index)) continue;
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = 0;
        bool flag = false;
        Function_GetInfo(index, &name, &routine, &argCount, &flag);
        // When the wrapper is already installed, the saved original stays: saving the wrapper
        // itself would make RecordPlay call itself without end.
        if (routine != kRecording[k]) g_plays[k].original = routine;
        Function_Replace(g_plays[k].name, kRecording[k]);
    }
}

const bool kWrapped = Harness_AddRegisteredHook(WrapPlays);
// A test sees the sounds of its own games only.
const bool kClearsEachTest = Harness_AddNewTestHook([] {
    SoundsPlayed().clear();
    SoundPlayers().clear();
});

} // namespace

std::vector<double>& SoundsPlayed() {
    static std::vector<double> played;
    return played;
}

std::vector<double>& SoundPlayers() {
    static std::vector<double> players;
    return players;
}
