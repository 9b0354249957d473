// Emitters and the listener on the null back end: emitter slots and their reuse, voices
// that follow their emitter, the gain product, falloff values and models, and the
// listener's maps and master gain.
#include "audio/AudioTestSupport.h"

#include "Base/Common.h"
#include "Sound/Audio_Emitter.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Hardware.h"
#include "Support/Support_DSMap.h"
#include "support/CaptureOutput.h"

#include <string>

namespace {

// Each test drives the engine through its Audio_ calls and then reads back what arrived at the
// null device. SourceOfVoice leads from a voice id to the device source behind it, whose state the
// tests query, and Listener and MapReal do the same for the listener and its maps.
class EmitterTest : public NullAudioTest {
  protected:
    // An id with no voice gives 0, so look the source up while the voice is known to exist and
    // keep the result.
    audio::SourceId SourceOfVoice(int32_t voiceId) {
        AudioVoice* v = Audio_FindVoice(voiceId);
        return v != nullptr ? Audio_Source(v->sourceIndex) : 0;
    }
    // The result is a copy taken at the time of the call, so a test asks again after each change.
    static audio::NullListener Listener() {
        audio::NullListener l;
        audio::NullDeviceListener(Audio_Device(), &l);
        return l;
    }
    // The value of `key` in map `handle`: its real, or its text in *text.
    static double MapReal(int32_t handle, const char* key, std::string* text = nullptr) {
        CDS_Map* map = DS_GetMap(handle);
        // A missing map and a missing key both give -12345, a value no test expects, so neither
        // can pass for a real 0.
        if (map == nullptr) return -12345;
        RValue k;
        String_MakeValue(&k, key);
        CDS_MapEntry* entry = map->Find(&k);
        // Released before the result is checked, so the early return for a missing key does not
        // leak it.
        RValue_Release(k);
        if (entry == nullptr) return -12345;
        if (text != nullptr) {
            const char* t = String_GetText(&entry->value);
            *text = t != nullptr ? t : "";
        }
        return entry->value.val;
    }
};

TEST_F(EmitterTest, AFreedEmitterIsTakenAgainAsItWasLeftAndTheTableGrowsByEight) {
    const int32_t first = Audio_CreateEmitter();
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(Audio_EmitterExists(first));
    Audio_SetEmitterPosition(first, 10, 20, 30);
    Audio_SetEmitterFalloff(first, 50, 500, 2);
    Audio_FreeEmitter(first);
    EXPECT_FALSE(Audio_EmitterExists(first));
    // Neither the free nor the new create resets the position, so code that takes a reused slot
    // has to set every value it depends on.
    EXPECT_EQ(Audio_CreateEmitter(), first);
    double x, y, z;
    Audio_GetEmitterPosition(first, &x, &y, &z);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(z, 30);

    // Slot 0 is in use again, so these seven creates take 1 to 7 and fill the first eight slots.
    for (int32_t i = 1; i < 8; ++i) EXPECT_EQ(Audio_CreateEmitter(), i);
    EXPECT_EQ(Audio_CreateEmitter(), 8) << "the ninth grows the table";
    // The table now runs from 0 to 15, so index 9 is in range and only its inactive state makes
    // this false.
    EXPECT_FALSE(Audio_EmitterExists(9)) << "a slot of the new eight not yet made";
    EXPECT_EQ(Audio_CreateEmitter(), 9);
}

TEST_F(EmitterTest, OutOfRangeIndicesAreIgnoredAndReadAsNeutralValues) {
    const int32_t e = Audio_CreateEmitter();
    Audio_SetEmitterGain(e, -1.0f);
    // NaN compares false with everything, so a check for values below zero alone would not catch
    // it.
    Audio_SetEmitterPitch(e, std::nanf(""));
    EXPECT_EQ(Audio_GetEmitterGain(e), 1.0) << "a negative gain is ignored";
    EXPECT_EQ(Audio_GetEmitterPitch(e), 1.0) << "a NaN pitch is ignored";
    // One create leaves a table of eight, so -1 is just below the valid range and 8 just above it.
    for (int32_t bad : {-1, 8, 1000}) {
        Audio_SetEmitterGain(bad, 0.5f);
        Audio_SetEmitterPosition(bad, 1, 2, 3);
        // Starting from 9 shows that the getter writes zeros for a bad index and does not leave
        // its outputs untouched.
        double x = 9, y = 9, z = 9;
        Audio_GetEmitterVelocity(bad, &x, &y, &z);
        EXPECT_EQ(x + y + z, 0.0) << bad;
        EXPECT_EQ(Audio_GetEmitterGain(bad), 0.0) << bad;
        EXPECT_EQ(Audio_GetEmitterPitch(bad), 1.0) << bad;
        EXPECT_EQ(Audio_GetEmitterListenerMask(bad), 1u) << bad;
        EXPECT_FALSE(Audio_EmitterExists(bad)) << bad;
    }
    // 6 sets bits 1 and 2 but not bit 0, so it cannot be confused with the 1 read for a bad index.
    Audio_SetEmitterListenerMask(e, 6);
    EXPECT_EQ(Audio_GetEmitterListenerMask(e), 6u);
}

TEST_F(EmitterTest, AVoiceFollowsItsEmitterAndPlaysAtTheGainProduct) {
    const int32_t sound = AddTone("snd_hum");
    Audio_SetGain(sound, 0.8f, 0);
    const int32_t e = Audio_CreateEmitter();
    Audio_SetEmitterPosition(e, 5, 6, 7);
    Audio_SetEmitterPitch(e, 2.0f);
    const int32_t voice = Audio_PlaySound(e, sound, 1, 1.0f);
    // A play that fails returns -1 or 0, so this check must come before the id is used to find a
    // source.
    ASSERT_GE(voice, kAudioVoiceBase);
    const audio::SourceId source = SourceOfVoice(voice);
    audio::Device* device = Audio_Device();
    EXPECT_FLOAT_EQ(device->GetFloat(source, audio::SourceFloat::Gain), 0.8f);
    EXPECT_FLOAT_EQ(device->GetFloat(source, audio::SourceFloat::Pitch), 2.0f);
    // A source that is not relative has its position in the world, not as an offset from the
    // listener, which is what emitter coordinates need.
    EXPECT_EQ(device->GetInt(source, audio::SourceInt::Relative), 0);
    EXPECT_EQ(Stats(source).position[0], 5);

    // Position and gain changes wait on the emitter until the next Audio_Tick, while the falloff
    // and pitch set further down reach the playing source at once.
    Audio_SetEmitterPosition(e, 100, 200, 300);
    Audio_SetEmitterVelocity(e, 1, 2, 3);
    Audio_SetEmitterGain(e, 0.5f);
    EXPECT_EQ(Stats(source).position[0], 5) << "positions are sent once a frame";
    EXPECT_FLOAT_EQ(device->GetFloat(source, audio::SourceFloat::Gain), 0.8f);
    Audio_Tick();
    const audio::NullSourceStats stats = Stats(source);
    EXPECT_EQ(stats.position[0], 100);
    EXPECT_EQ(stats.position[2], 300);
    EXPECT_EQ(stats.velocity[1], 2);
    // The sound's gain times the emitter's: 0.8 * 0.5 = 0.4. Before the change it was 0.8 * 1.0.
    EXPECT_FLOAT_EQ(device->GetFloat(source, audio::SourceFloat::Gain), 0.4f);

    Audio_SetEmitterFalloff(e, 25, 250, 3);
    EXPECT_FLOAT_EQ(device->GetFloat(source, audio::SourceFloat::ReferenceDistance), 25);
    EXPECT_FLOAT_EQ(device->GetFloat(source, audio::SourceFloat::MaxDistance), 250);
    EXPECT_FLOAT_EQ(device->GetFloat(source, audio::SourceFloat::RolloffFactor), 3);
    Audio_SetEmitterPitch(e, 0.5f);
    EXPECT_FLOAT_EQ(device->GetFloat(source, audio::SourceFloat::Pitch), 0.5f);

    // Freeing the emitter stops its voice (deferred) and makes it inactive.
    Audio_FreeEmitter(e);
    EXPECT_FALSE(Audio_EmitterExists(e));
    // The emitter is inactive straight away, but its voice is given two frames to finish stopping.
    Audio_Tick();
    Audio_Tick();
    EXPECT_FALSE(Audio_IsPlaying(voice));
}

TEST_F(EmitterTest, AVoiceThatEndedLeavesItsEmitter) {
    // The sound has 100 frames, so advancing the device by 1000 takes it well past its end.
    const int32_t sound = AddAsset("snd_tick", ToneWav(22050, 1, 16, 100));
    const int32_t e = Audio_CreateEmitter();
    const int32_t voice = Audio_PlaySound(e, sound, 0, 1.0f);
    AudioVoice* v = Audio_FindVoice(voice);
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->emitter, nullptr);
    audio::AdvanceNullDevice(Audio_Device(), 1000);
    // Moved after the sound has ended but before the tick that notices it. That tick has to detach
    // the voice without sending it the new position, so the source still reads 0 at the end.
    Audio_SetEmitterPosition(e, 9, 9, 9);
    Audio_Tick();
    EXPECT_EQ(v->emitter, nullptr);
    EXPECT_FALSE(v->active);
    EXPECT_EQ(Stats(Audio_Source(v->sourceIndex)).position[0], 0) << "its source is left alone";
}

TEST_F(EmitterTest, PlaysThatCannotStartSayWhy) {
    const int32_t sound = AddTone("snd_hum");
    const int32_t e = Audio_CreateEmitter();
    struct Case {
        int32_t emitter, sound, result;
        const char* message;
    };
    // Emitter 7 lies inside the table of eight but was never created, and -1 lies outside it; both
    // are refused with -1. An unknown sound on a good emitter gives 0 instead.
    const Case cases[] = {
        {7, sound, -1, "Audio_PlaySound Attempting to play sound on inactive emitter 7\n"},
        {-1, sound, -1, "Audio_PlaySound Attempting to play sound on inactive emitter -1\n"},
        {e, 4321, 0, "Error: no sound exists for soundid 4321\n"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps an earlier message from satisfying the search.
        CaptureOutput out;
        EXPECT_EQ(Audio_PlaySound(c.emitter, c.sound, 0, 1.0f), c.result) << c.message;
        EXPECT_NE(out.Text().find(c.message), std::string::npos) << out.Text();
    }
}

TEST_F(EmitterTest, FalloffModelsByNumberAndAnUnknownOneKeepsThePrevious) {
    EXPECT_EQ(Listener().model, audio::DistanceModel::Inverse) << "the engine's start";
    // The position in this array is the number passed to Audio_SetFalloffModel, so 3 is Linear;
    // reordering it would change what the test demands.
    const audio::DistanceModel models[] = {
        audio::DistanceModel::None,           audio::DistanceModel::Inverse,
        audio::DistanceModel::InverseClamped, audio::DistanceModel::Linear,
        audio::DistanceModel::LinearClamped,  audio::DistanceModel::Exponent,
        audio::DistanceModel::ExponentClamped};
    for (int32_t n = 0; n < 7; ++n) {
        Audio_SetFalloffModel(n);
        EXPECT_EQ(Listener().model, models[n]) << n;
    }
    // Linear is neither the starting model nor the last one set by the loop, so the check below
    // tells a kept model from a reset one.
    Audio_SetFalloffModel(3);
    for (int32_t bad : {7, -1}) {
        CaptureOutput out;
        Audio_SetFalloffModel(bad);
        EXPECT_EQ(out.Text(), "Attempting to set audio falloff to unknown model\n");
        EXPECT_EQ(Listener().model, audio::DistanceModel::Linear);
    }
    // The model acts without the new system too.
    Audio_NewSystem = false;
    Audio_SetFalloffModel(0);
    // The flag is global, so it is put back before anything else runs, teardown included.
    Audio_NewSystem = true;
    EXPECT_EQ(Listener().model, audio::DistanceModel::None);
}

TEST_F(EmitterTest, TheListenerIsIndexZeroOnly) {
    Audio_SetListenerPosition(0, 1, 2, 3);
    Audio_SetListenerVelocity(0, 4, 5, 6);
    // The first three numbers are the look direction and the last three the up vector, so the -1
    // lands in orientation[2] and lookat_z, and the 1 in orientation[4] and up_y.
    Audio_SetListenerOrientation(0, 0, 0, -1, 0, 1, 0);
    // Sent after the calls for index 0, so it would overwrite their position if the index were not
    // checked.
    Audio_SetListenerPosition(1, 99, 99, 99);
    Audio_Tick();
    const audio::NullListener l = Listener();
    EXPECT_EQ(l.position[0], 1);
    EXPECT_EQ(l.position[2], 3);
    EXPECT_EQ(l.velocity[1], 5);
    EXPECT_EQ(l.orientation[2], -1);
    EXPECT_EQ(l.orientation[4], 1);

    const int32_t data = Audio_GetListenerData(0);
    ASSERT_GE(data, 0);
    EXPECT_EQ(MapReal(data, "x"), 1);
    EXPECT_EQ(MapReal(data, "vz"), 6);
    EXPECT_EQ(MapReal(data, "lookat_z"), -1);
    EXPECT_EQ(MapReal(data, "up_y"), 1);
    const int32_t info = Audio_GetListenerInfo(0);
    std::string name;
    MapReal(info, "name", &name);
    EXPECT_EQ(name, "default");
    EXPECT_EQ(MapReal(info, "mask"), 1);
    EXPECT_EQ(MapReal(info, "index"), 0);
    // The maps are left to the caller to destroy, which happens here after the last read.
    DS_MapDestroy(data);
    DS_MapDestroy(info);
    EXPECT_EQ(Audio_GetListenerData(1), -1);
    EXPECT_EQ(Audio_GetListenerInfo(1), -1);

    // A negative master gain becomes 0, unlike a negative emitter gain, which is ignored and
    // leaves the old value.
    Audio_SetMasterGain(0, -1.0f);
    EXPECT_EQ(Audio_GetMasterGain(0), 0.0);
    EXPECT_EQ(Listener().gain, 0.0f);
    Audio_SetMasterGain(0, 0.25f);
    Audio_SetMasterGain(1, 0.75f);
    EXPECT_EQ(Audio_GetMasterGain(0), 0.25);
    EXPECT_EQ(Audio_GetMasterGain(1), 0.0);
}

} // namespace
