/*
 * Plays sounds on a pool of device sources. Voice i of Audio_Voices is tied to source i of
 * g_sources for its whole life, and the same index names its Ogg channel. A play looks up the
 * sound, takes a voice through Audio_ChooseVoice, sets up the source and hands over to
 * Audio_StartVoice; Audio_Tick then advances fades, carries out deferred stops and sends the
 * gains. An id from kAudioVoiceBase up means a single voice, one below it a sound and its voices.
 * Audio_Init has to create the sources before anything can play.
 */
#include "Sound/Audio_Main.h"

#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Base/Common.h"
#include "Sound/Audio_BufferSound.h"
#include "Sound/Audio_Emitter.h"
#include "Sound/Audio_Group.h"
#include "Debug/Debug_Overlay.h"
#include "Debug/Debug_Profiler.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/Sound_Hardware.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

bool Audio_NewSystem = false;
int32_t Audio_SourceCount = 0;
std::vector<AudioVoice*> Audio_Voices;
uint32_t Audio_DefaultListenerMask = 1;

namespace {

using audio::SourceFloat;
using audio::SourceInt;
using audio::SourceState;
using audio::SourceVector;

constexpr int32_t kOggThreads = 4;
constexpr size_t kAudioMainPathSize = 4096;
constexpr float kMinimumPitch = 0.0039f;
constexpr float kMaximumPitch = 256.0f;

SoundHardware* g_hardware = nullptr;
// Entry i belongs to Audio_Voices[i]; there are Audio_SourceCount entries while the pool exists.
std::vector<audio::SourceId> g_sources;
// Not reset when the channel count changes, so an id from before the change does not match a later
// voice.
int32_t g_nextVoiceId = kAudioVoiceBase + 1;

// The device when the engine may act: audio enabled, the new system on, a device open.
audio::Device* Engine() {
    if (Audio_Disabled() || !Audio_NewSystem) return nullptr;
    return Audio_Device();
}

// Uses the device unchecked, so the caller must know that one is open.
SourceState StateOf(const AudioVoice* v) {
    return Audio_Device()->State(Audio_Source(v->sourceIndex));
}

// A pending library error printed with `format` (one %d: the error code).
void ReportPending(const char* format) {
    if (audio::Device* device = Audio_Device()) {
        int32_t error = device->TakeError();
        if (error != 0) Console_Main->Output(format, error);
    }
}

// A sound that no longer exists counts as gain 1, which leaves the voice's own gain in force.
float SoundGainOf(int32_t soundId) {
    AudioResource* r = Audio_GetResource(soundId);
    return r != nullptr ? r->gain : 1.0f;
}

// The sound decides while it exists; once it is gone, the flag the voice got at its start still
// tells how to stop it.
bool SoundIsOgg(const AudioVoice* v) {
    AudioResource* r = Audio_GetResource(v->soundId);
    return r != nullptr ? Audio_IsOgg(r) : v->ogg;
}

// A sound's gain is read by the sync-group threads while they mix: it is stored whole.
void StoreSoundGain(AudioResource* r, float gain) {
    std::atomic_ref<float>(r->gain).store(gain, std::memory_order_relaxed);
}

float Clamp01(float g) {
    return g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g);
}

// Shared first steps of the plays: the record and a voice, or the play's result in *out.
AudioVoice* TakeVoice(int32_t soundId, float priority, int32_t notLoaded, AudioResource** r,
                      int32_t* out) {
    *r = Audio_GetResource(soundId);
    if (*r == nullptr) {
        Console_Main->Output("Error: no sound exists for soundid %d\n", soundId);
        *out = 0;
        return nullptr;
    }
    // The answer differs by caller: Audio_PlaySimpleSound passes -1 for a group that is not
    // loaded, Audio_PlaySoundAt passes 0.
    if (!AudioGroup_IsLoaded((*r)->group)) {
        Console_Main->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId),
                             (*r)->group);
        *out = notLoaded;
        return nullptr;
    }
    AudioVoice* v = Audio_ChooseVoice(soundId, priority);
    if (v == nullptr) *out = -1;
    return v;
}

// Every voice of a voice id, or of a sound id (every voice of the list that has it).
template <typename Fn> void ForIdVoices(int32_t id, Fn fn) {
    // fn receives null when the voice id finds nothing, so it must accept null. The loop for a
    // sound id passes inactive voices too.
    if (id >= kAudioVoiceBase) {
        fn(Audio_FindVoice(id));
        return;
    }
    for (AudioVoice* v : Audio_Voices)
        if (v->soundId == id) fn(v);
}

void DeleteSourcePool() {
    audio::Device* device = Audio_Device();
    if (device != nullptr && !g_sources.empty()) {
        // Buffers are detached first, since OpenAL will not delete a buffer that is still attached
        // to a source.
        for (audio::SourceId s : g_sources) device->SetInt(s, SourceInt::Buffer, 0);
        device->DeleteSources(static_cast<int32_t>(g_sources.size()), g_sources.data());
    }
    g_sources.clear();
}

void DeleteVoices() {
    for (AudioVoice* v : Audio_Voices) delete v;
    Audio_Voices.clear();
}

} // namespace

int32_t Audio_NextVoiceId() {
    return g_nextVoiceId++;
}

// Answers 0 for an index outside the pool, so that no other voice's source is touched.
audio::SourceId Audio_Source(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(g_sources.size())) return 0;
    return g_sources[static_cast<size_t>(index)];
}

void Audio_CheckError(const char* label) {
    audio::Device* device = Audio_Device();
    if (device == nullptr) return;
    int32_t error = device->TakeError();
    if (error == 0) return;
    if (label != nullptr) Console_Main->Output("OpenAL error: %d (%s)\n", error, label);
    else Console_Main->Output("OpenAL error: %d\n", error);
}

// Makes neither sources nor listener while Audio_NewSystem is false, so that flag has to be set
// before the call. The listener starts at the origin, facing +z with +y up.
void Audio_Init(SoundHardware* hardware) {
    g_hardware = hardware;
    if (Audio_Disabled()) {
        Audio_NewSystem = false;
        return;
    }
    audio::Device* device = Engine();
    if (device == nullptr) return;
    Audio_CreateListener();
    Audio_CreateSources(kAudioDefaultSources);
    device->SetDistanceModel(audio::DistanceModel::Inverse);
    device->SetListenerVector(audio::ListenerVector::Position, 0, 0, 0);
    device->SetListenerOrientation(0, 0, 1, 0, 1, 0);
    Audio_CheckError("Audio_Init");
}

void Audio_CreateSources(int32_t count) {
    audio::Device* device = Audio_Device();
    if (device == nullptr) return;
    Audio_SourceCount = count;
    g_sources.assign(static_cast<size_t>(count), 0);
    if (!device->GenSources(count, g_sources.data()))
        Console_Main->Output("Error creating audio sources %d\n", device->TakeError());
    // One Ogg channel for each source, because the COggAudio calls on a voice are addressed by its
    // sourceIndex.
    COggAudio::Init(kOggThreads, count);
    Audio_CheckError("Audio_CreateSources");
}

// Tries in order: a queue's own voice, the first reusable voice in the list, a new voice while
// sources are left, and last the voice with the lowest priority below the asked one. The voice
// comes back with fields of its previous play still in it, which the caller has to set anew.
AudioVoice* Audio_ChooseVoice(int32_t soundId, float priority) {
    audio::Device* device = Audio_Device();
    if (Audio_Disabled() || device == nullptr) return nullptr;
    AudioResource* r = Audio_GetResource(soundId);
    const bool ogg = r != nullptr && Audio_IsOgg(r);
    if (r != nullptr && r->isPlayQueue) {
        if (AudioVoice* v = Audio_FindQueueVoice(soundId)) return v;
    }
    for (size_t i = 0; i < Audio_Voices.size(); ++i) {
        AudioVoice* v = Audio_Voices[i];
        const audio::SourceId source = g_sources[i];
        // Buffers still queued mean that a queue is using this source, so it is passed over even
        // when its voice is inactive.
        if (Audio_IsQueueId(v->soundId) && device->GetInt(source, SourceInt::BuffersQueued) > 0)
            continue;
        if (!v->active) return v;
        if (!v->ogg) {
            SourceState state = device->State(source);
            // The tick does not look for plain sounds that ran out. Such a voice is still marked
            // active and is released here, when a play needs it.
            if (state == SourceState::Stopped || state == SourceState::Initial) {
                Audio_ReleaseVoice(v);
                return v;
            }
            continue;
        }
        // A stopped stream may still be winding down, so only another Ogg sound takes over its
        // voice, and not before the countdown is back at 0.
        if (v->finished && ogg && v->stopCountdown == 0) {
            if (v->emitter != nullptr) AudioEmitter_RemoveVoice(v);
            return v;
        }
    }
    // The new voice's sourceIndex equals its position in the list, which is what pairs it with its
    // source.
    if (static_cast<int32_t>(Audio_Voices.size()) < Audio_SourceCount) {
        auto* v = new AudioVoice();
        v->listenerMask = Audio_DefaultListenerMask;
        v->sourceIndex = static_cast<int32_t>(Audio_Voices.size());
        Audio_Voices.push_back(v);
        return v;
    }
    // Only a strictly lower priority loses its voice. Asking with 10 against voices of 5, 3 and 10
    // moves the candidate from the 5 to the 3 and ignores the 10; against 10s alone the answer is
    // null. An Ogg voice is taken only for another Ogg sound, since an immediate stop leaves its
    // channel to end later.
    float lowest = priority;
    AudioVoice* candidate = nullptr;
    for (AudioVoice* v : Audio_Voices) {
        if (v->priority < lowest && (!v->ogg || ogg)) {
            candidate = v;
            lowest = v->priority;
        }
    }
    if (candidate != nullptr) Audio_StopVoice(candidate, true);
    return candidate;
}

// There are three ways to start: a play queue just plays what its source holds, an Ogg sound goes
// to its stream channel, and another sound needs a buffer. When none of them works, the voice's
// flags stay as they were and the answer is false.
bool Audio_StartVoice(AudioResource* r, AudioVoice* v) {
    audio::Device* device = Audio_Device();
    if (device == nullptr) return false;
    const audio::SourceId source = Audio_Source(v->sourceIndex);
    bool started = false;
    if (r->isPlayQueue) {
        device->Play(source);
        started = true;
    } else if (Audio_IsOgg(r)) {
        // The path is looked up at the first play and kept on the sound. While the file is missing
        // it stays null, so the next play looks again.
        if (r->streamed && r->streamPath == nullptr) {
            char path[kAudioMainPathSize] = {};
            LoadSave_GetReadPath(path, sizeof(path), r->fileName);
            if (path[0] != '\0' && LoadSave_FileExists(r->fileName))
                r->streamPath = String_Duplicate(path);
        }
        started = COggAudio::PlaySound(v->sourceIndex, r, v->looping, r->startPosition, -1) != -1;
    } else if (r->buffer > 0) {
        device->SetInt(source, SourceInt::Buffer, r->buffer);
        if (device->TakeError() != 0) Console_Main->Output("Error setting sample buffer\n");
        device->SetInt(source, SourceInt::Looping, v->looping ? 1 : 0);
        // The offset is in seconds and is set before Play, so that the sound begins there instead
        // of jumping after its first samples.
        if (r->startPosition > 0.0f) {
            device->SetFloat(source, SourceFloat::SecOffset, r->startPosition);
            Audio_CheckError("set track position offset failed");
        }
        device->Play(source);
        started = true;
    }
    if (started) {
        v->finished = false;
        v->ogg = Audio_IsOgg(r);
        v->active = true;
    }
    return started;
}

int32_t Audio_PlaySimpleSound(int32_t soundId, float priority, int32_t loop) {
    audio::Device* device = Engine();
    if (device == nullptr) return 0;
    AudioResource* r = nullptr;
    int32_t out = 0;
    AudioVoice* v = TakeVoice(soundId, priority, -1, &r, &out);
    if (v == nullptr) return out;
    const audio::SourceId source = Audio_Source(v->sourceIndex);
    // A queue gets its own voice back from Audio_ChooseVoice, so one that is already playing is
    // met here and refused.
    if (Audio_IsQueueId(soundId) && device->State(source) == SourceState::Playing) return -1;
    // Takes an older error off the device, so that the report after the start concerns this play.
    ReportPending("Error before playing sample %d\n");
    v->voiceId = g_nextVoiceId++;
    v->soundId = soundId;
    // Wipes what the voice's previous sound left behind: its gain and a fade that may not have run
    // out.
    v->gain = 1.0f;
    v->fadeFrames = 0;
    v->listenerMask = Audio_DefaultListenerMask;
    v->looping = loop > 0;
    v->priority = priority;
    device->SetFloat(source, SourceFloat::MaxDistance, 100000.0f);
    device->SetFloat(source, SourceFloat::Gain, r->gain);
    device->SetFloat(source, SourceFloat::Pitch, r->pitch);
    // Relative to the listener and at position zero, the sound sits on the listener, so distance
    // and movement do not change it.
    device->SetInt(source, SourceInt::Relative, 1);
    device->SetVector(source, SourceVector::Position, 0, 0, 0);
    device->SetVector(source, SourceVector::Velocity, 0, 0, 0);
    Audio_StartVoice(r, v);
    ReportPending("Error playing simple sound %d\n");
    return v->voiceId;
}

// The falloff values go to this voice's source alone. The sound stays at the given place, because
// no emitter is linked here that could move it.
int32_t Audio_PlaySoundAt(int32_t soundId, float x, float y, float z, float reference,
                          float maximum, float factor, int32_t loop, float priority) {
    audio::Device* device = Engine();
    if (device == nullptr) return 0;
    AudioResource* r = nullptr;
    int32_t out = 0;
    AudioVoice* v = TakeVoice(soundId, priority, 0, &r, &out);
    if (v == nullptr) return out;
    const audio::SourceId source = Audio_Source(v->sourceIndex);
    v->voiceId = g_nextVoiceId++;
    v->soundId = soundId;
    v->looping = loop > 0;
    v->priority = priority;
    v->gain = 1.0f;
    v->fadeFrames = 0;
    if (device->TakeError() != 0) Console_Main->Output("Error prior to playing sample\n");
    device->SetInt(source, SourceInt::Relative, 0);
    device->SetFloat(source, SourceFloat::Gain, r->gain);
    device->SetFloat(source, SourceFloat::Pitch, r->pitch);
    if (device->TakeError() != 0) Console_Main->Output("Error setting sample buffer\n");
    device->SetFloat(source, SourceFloat::MaxDistance, maximum);
    if (device->TakeError() != 0) Console_Main->Output("Error playing sample\n");
    device->SetFloat(source, SourceFloat::ReferenceDistance, reference);
    device->SetFloat(source, SourceFloat::RolloffFactor, factor);
    device->SetVector(source, SourceVector::Position, x, y, z);
    device->SetVector(source, SourceVector::Velocity, 0, 0, 0);
    if (device->TakeError() != 0) Console_Main->Output("Error updating sample position\n");
    Audio_StartVoice(r, v);
    return v->voiceId;
}

// A deferred stop silences the source now and leaves the rest to Audio_Tick: the next tick turns
// countdown 1 into 2 and calls back with immediately set. A plain voice is released by that call.
// An Ogg voice stays active and finished, and its countdown returns to 0 one tick later.
void Audio_StopVoice(AudioVoice* v, bool immediately) {
    audio::Device* device = Audio_Device();
    if (v == nullptr || device == nullptr) return;
    // An inactive queue voice goes on, since its source may still hold queued buffers to be given
    // back.
    if (!v->active && !Audio_IsQueueId(v->soundId)) return;
    const audio::SourceId source = Audio_Source(v->sourceIndex);
    if (immediately) {
        v->finished = true;
        if (SoundIsOgg(v)) {
            // The stream thread ends the channel on its own time (the voice stays active
            // until then): silent from now on.
            device->SetFloat(source, SourceFloat::Gain, 0.0f);
            COggAudio::StopSound(v->sourceIndex);
            return;
        }
        device->Stop(source);
        if (int32_t error = device->TakeError(); error != 0)
            Console_Main->Output("Error stopping sound %d error code %d\n", v->soundId, error);
        Audio_ReleaseVoice(v);
        return;
    }
    // A second request must not put a running countdown back to 1.
    if (v->stopCountdown != 0) return;
    v->stopCountdown = 1;
    v->gain = 0.0f;
    // While the voice is stopping, Audio_ChooseVoice weighs it by this priority instead of the one
    // it was played with.
    v->priority = kAudioStoppingPriority;
    device->SetFloat(source, SourceFloat::Gain, 0.0f);
}

// The source must be stopped or never started, because OpenAL refuses to change the buffer of one
// that plays or is paused. Queued buffers are taken off first, since setting buffer 0 empties the
// whole queue.
void Audio_ReleaseVoice(AudioVoice* v) {
    v->active = false;
    v->stopCountdown = 0;
    v->finished = false;
    if (v->emitter != nullptr) AudioEmitter_RemoveVoice(v);
    Audio_UnqueueProcessed(v, v->soundId, true);
    if (audio::Device* device = Audio_Device())
        device->SetInt(Audio_Source(v->sourceIndex), SourceInt::Buffer, 0);
}

void Audio_StopSound(int32_t id) {
    if (Engine() == nullptr) return;
    if (id >= kAudioVoiceBase) {
        if (AudioVoice* v = Audio_FindVoice(id)) Audio_StopVoice(v, false);
        return;
    }
    // A finished Ogg voice can still be active; stopping it again would begin a new countdown, so
    // it is left out.
    for (AudioVoice* v : Audio_Voices)
        if (v->soundId == id && !v->finished) Audio_StopVoice(v, false);
}

void Audio_StopAll(bool immediately) {
    if (Engine() == nullptr) return;
    for (AudioVoice* v : Audio_Voices) Audio_StopVoice(v, immediately);
}

void Audio_PauseVoice(AudioVoice* v) {
    if (v == nullptr || !v->active || Audio_GetResource(v->soundId) == nullptr) return;
    if (v->ogg) {
        COggAudio::PauseSound(v->sourceIndex);
        return;
    }
    audio::Device* device = Audio_Device();
    if (StateOf(v) != SourceState::Playing) return;
    device->Pause(Audio_Source(v->sourceIndex));
    if (int32_t error = device->TakeError(); error != 0)
        Console_Main->Output("Error pausing sound %d error code %d\n", v->soundId, error);
}

void Audio_ResumeVoice(AudioVoice* v) {
    if (v == nullptr || !v->active || Audio_GetResource(v->soundId) == nullptr) return;
    if (v->ogg) {
        COggAudio::ResumeSound(v->sourceIndex);
        return;
    }
    audio::Device* device = Audio_Device();
    // OpenAL starts a playing source over from the beginning when it is told to play, so only a
    // paused one gets the call.
    if (StateOf(v) != SourceState::Paused) return;
    device->Play(Audio_Source(v->sourceIndex));
    if (int32_t error = device->TakeError(); error != 0)
        Console_Main->Output("Error resuming sound %d error code %d\n", v->soundId, error);
}

void Audio_PauseSound(int32_t id) {
    if (Engine() != nullptr) ForIdVoices(id, Audio_PauseVoice);
}

void Audio_ResumeSound(int32_t id) {
    if (Engine() != nullptr) ForIdVoices(id, Audio_ResumeVoice);
}

void Audio_PauseAll() {
    if (Engine() == nullptr) return;
    for (AudioVoice* v : Audio_Voices)
        if (v->active) Audio_PauseVoice(v);
}

void Audio_ResumeAll() {
    if (Engine() == nullptr) return;
    for (AudioVoice* v : Audio_Voices)
        if (v->active) Audio_ResumeVoice(v);
}

// Turns milliseconds into ticks with whole-number division and answers at least 1, so callers can
// divide by the result. At room speed 60 a tick counts as 1000 / 60 = 16 ms, and a fade of 1000 ms
// takes 1000 / 16 = 62 ticks. At speed 2000 the tick would come out as 0 and is raised to 1.
int32_t Audio_FadeFrames(int32_t ms) {
    int32_t speed = Run_Room != nullptr ? Run_Room->speed : 30;
    if (speed < 1) speed = 1;
    int32_t frameTime = 1000 / speed;
    if (frameTime < 1) frameTime = 1;
    int32_t frames = ms / frameTime;
    return frames < 1 ? 1 : frames;
}

// The gain sent is the product of voice, sound and emitter: 0.5 * 0.8 * 0.5 gives 0.2. A voice in
// its stop countdown is skipped, because sending a gain would make it audible again.
void Audio_UpdateVoiceGain(AudioVoice* v) {
    audio::Device* device = Audio_Device();
    if (device == nullptr || !v->active || v->stopCountdown != 0 || v->sourceIndex < 0) return;
    float gain = v->gain * SoundGainOf(v->soundId);
    if (v->emitter != nullptr) gain *= AudioEmitter_GetGain(v->emitter);
    device->SetFloat(Audio_Source(v->sourceIndex), SourceFloat::Gain, gain);
}

void Audio_UpdateSoundGain(int32_t soundId) {
    for (AudioVoice* v : Audio_Voices)
        if (v->soundId == soundId) Audio_UpdateVoiceGain(v);
}

void Audio_SetVoiceGain(AudioVoice* v, float gain, int32_t ms) {
    if (v == nullptr) return;
    // Only the step and the tick count are stored; Audio_Tick does the moving. From 1.0 to 0.4
    // over 30 ticks the step is -0.02.
    if (ms != 0) {
        const int32_t frames = Audio_FadeFrames(ms);
        v->fadeStep = (gain - v->gain) / static_cast<float>(frames);
        v->fadeFrames = frames;
        return;
    }
    // An equal gain is still carried through while a fade runs, because it has to cancel that
    // fade.
    if (gain == v->gain && v->fadeFrames <= 0) return;
    v->gain = gain;
    v->fadeFrames = 0;
    Audio_UpdateVoiceGain(v);
}

void Audio_SetGain(int32_t id, float gain, int32_t ms) {
    if (Engine() == nullptr) return;
    if (id >= kAudioVoiceBase) {
        Audio_SetVoiceGain(Audio_FindVoice(id), gain, ms);
        return;
    }
    AudioResource* r = Audio_GetResource(id);
    if (r == nullptr) return;
    if (ms != 0) {
        const int32_t frames = Audio_FadeFrames(ms);
        r->fadeStep = (gain - r->gain) / static_cast<float>(frames);
        r->fadeFrames = frames;
    } else if (gain != r->gain || r->fadeFrames > 0) {
        StoreSoundGain(r, gain);
        r->fadeFrames = 0;
        // With no fade the change reaches the sound's voices at once; during a fade the tick sends
        // the gains.
        Audio_UpdateSoundGain(id);
    }
}

// During a fade this is the gain reached so far, not the target.
double Audio_GetGain(int32_t id) {
    if (Engine() == nullptr) return 0.0;
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = Audio_FindVoice(id);
        return v != nullptr ? v->gain : 0.0;
    }
    AudioResource* r = Audio_GetResource(id);
    return r != nullptr ? r->gain : 0.0;
}

void Audio_SetPitch(int32_t id, float pitch) {
    audio::Device* device = Engine();
    if (device == nullptr) return;
    // The limits hold for voices and sounds alike: 0 becomes 0.0039 and 300 becomes 256.
    if (pitch < kMinimumPitch) pitch = kMinimumPitch;
    if (pitch > kMaximumPitch) pitch = kMaximumPitch;
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = Audio_FindVoice(id);
        if (v == nullptr) return;
        v->pitch = pitch;
        device->SetFloat(Audio_Source(v->sourceIndex), SourceFloat::Pitch, pitch);
        return;
    }
    AudioResource* r = Audio_GetResource(id);
    if (r == nullptr) return;
    r->pitch = pitch;
    // Each voice gets the sound's pitch times its emitter's, which replaces on the source a pitch
    // set earlier for that voice.
    for (AudioVoice* v : Audio_Voices) {
        if (v->soundId != id || !v->active || v->stopCountdown != 0) continue;
        float p = pitch;
        if (v->emitter != nullptr) p *= AudioEmitter_GetPitch(v->emitter);
        device->SetFloat(Audio_Source(v->sourceIndex), SourceFloat::Pitch, p);
    }
}

double Audio_GetPitch(int32_t id) {
    if (Engine() == nullptr) return 1.0;
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = Audio_FindVoice(id);
        return v != nullptr ? v->pitch : 1.0;
    }
    AudioResource* r = Audio_GetResource(id);
    return r != nullptr ? r->pitch : 1.0;
}

// Stopping and finished voices are not found, so an id goes dead as soon as its stop is asked for,
// although the voice itself may need some ticks to end.
AudioVoice* Audio_FindVoice(int32_t voiceId) {
    for (AudioVoice* v : Audio_Voices)
        if (v->active && v->voiceId == voiceId && v->stopCountdown == 0 && !v->finished) return v;
    return nullptr;
}

// Looks for the queue's id in soundId and, unlike Audio_FindVoice, does not ask whether the voice
// is active.
AudioVoice* Audio_FindQueueVoice(int32_t queueId) {
    for (AudioVoice* v : Audio_Voices)
        if (v->stopCountdown == 0 && v->soundId == queueId) return v;
    return nullptr;
}

// An active Ogg voice is live without a look at its source. A plain one must be playing or paused,
// so a sound that ran out is not live even though its active flag is still set.
bool Audio_VoiceIsLive(AudioVoice* v) {
    if (v == nullptr || !v->active || Audio_Device() == nullptr) return false;
    if (v->ogg && SoundIsOgg(v)) return true;
    SourceState state = StateOf(v);
    return state == SourceState::Playing || state == SourceState::Paused;
}

bool Audio_VoiceIsPaused(AudioVoice* v) {
    if (v == nullptr || !v->active || Audio_Device() == nullptr) return false;
    return StateOf(v) == SourceState::Paused;
}

// A paused sound still counts as playing, since Audio_VoiceIsLive accepts both states.
bool Audio_IsPlaying(int32_t id) {
    if (Engine() == nullptr) return false;
    if (id >= kAudioVoiceBase) return Audio_VoiceIsLive(Audio_FindVoice(id));
    // A voice that was stopped (stopping, or finished while its stream ends) plays no more.
    for (AudioVoice* v : Audio_Voices)
        if (v->soundId == id && v->stopCountdown == 0 && !v->finished && Audio_VoiceIsLive(v))
            return true;
    return false;
}

bool Audio_IsPaused(int32_t id) {
    if (Engine() == nullptr) return false;
    if (id >= kAudioVoiceBase) return Audio_VoiceIsPaused(Audio_FindVoice(id));
    for (AudioVoice* v : Audio_Voices)
        if (v->soundId == id && Audio_VoiceIsPaused(v)) return true;
    return false;
}

// Sound ids are looked up in Audio_Assets alone, and this works with the new system off as well.
bool Audio_Exists(int32_t id) {
    if (Audio_Disabled()) return false;
    if (id >= kAudioVoiceBase) return Audio_VoiceIsLive(Audio_FindVoice(id));
    return id >= 0 && id < static_cast<int32_t>(Audio_Assets.size()) &&
           Audio_Assets[static_cast<size_t>(id)] != nullptr;
}

// Whatever plays is cut off, because sources and voices are rebuilt together. The Ogg side is shut
// down before the sources it plays on are deleted, and the emitters drop their voice pointers
// before the voices are freed.
void Audio_SetChannelCount(int32_t count) {
    if (Engine() == nullptr) return;
    if (count < 2) count = 2;
    if (count == Audio_SourceCount) return;
    Console_Main->Output("Audio setting channel count to %d\n", count);
    Audio_StopAll(true);
    COggAudio::Shutdown();
    DeleteSourcePool();
    Audio_ClearEmitterVoices();
    DeleteVoices();
    Audio_CreateSources(count);
}

// The order matters: the Ogg side shuts down before the group files it may be reading are freed,
// and the groups go before Audio_ClearResources, since their lists point at sound records.
// Resources and voices are dropped even when the engine is off.
void Audio_Shutdown() {
    if (Engine() != nullptr) {
        Audio_StopAll(true);
        COggAudio::Shutdown();
        AudioGroupTable::Destroy();
        Audio_DestroyEmitters();
        Audio_CloseRecorders();
        DeleteSourcePool();
    }
    Audio_ClearResources();
    DeleteVoices();
    Audio_SourceCount = 0;
}

void Audio_Tick() {
    audio::Device* device = Engine();
    if (device == nullptr) return;
    AudioGroupTable::Poll();
    Audio_UploadListener();
    Audio_CheckError("Audio_Tick Start");
    COggAudio::ReleaseFinished();
    // Sound fades advance before the voice loop, which then sends the new gains within the same
    // tick.
    for (auto* list : {&Audio_Assets, &Audio_BufferSounds, &Audio_Queues, &Audio_Streams}) {
        for (AudioResource* r : *list) {
            if (r == nullptr || r->fadeFrames <= 0) continue;
            // Adding a rounded step many times can overshoot a little, so the result is held
            // within 0 .. 1.
            StoreSoundGain(r, Clamp01(r->gain + r->fadeStep));
            --r->fadeFrames;
        }
    }
    for (AudioVoice* v : Audio_Voices) {
        if (!v->active) continue;
        if (v->stopCountdown != 0) {
            // The 2 is written before the stop because releasing a plain voice resets the
            // countdown to 0. An Ogg voice keeps the 2, and the next tick clears it.
            if (v->stopCountdown == 1) {
                v->stopCountdown = 2;
                Audio_StopVoice(v, true);
            } else {
                v->stopCountdown = 0;
            }
            continue;
        }
        if (v->finished) continue; // silent until its stream ends
        if (v->fadeFrames > 0) {
            v->gain = Clamp01(v->gain + v->fadeStep);
            --v->fadeFrames;
        }
        if (v->sourceIndex >= 0) {
            float gain = v->gain * SoundGainOf(v->soundId);
            if (v->emitter != nullptr) gain *= AudioEmitter_GetGain(v->emitter);
            device->SetFloat(Audio_Source(v->sourceIndex), SourceFloat::Gain, gain);
        }
    }
    // Comes after the stops above, so an emitter does not position a voice that was released in
    // this tick.
    Audio_UpdateEmitters();
    Audio_TickRecorders();
    for (size_t i = 0; i < Audio_Queues.size(); ++i) {
        if (Audio_Queues[i] == nullptr) continue;
        const int32_t id = kAudioQueueBase + static_cast<int32_t>(i);
        if (AudioVoice* v = Audio_FindQueueVoice(id)) Audio_UnqueueProcessed(v, id, false);
    }
    Audio_CheckError("Audio_Tick End");
}

void SoundTick() {
    if (Audio_Disabled()) return;
    // The flag is remembered so that a profiler switched on during the tick gets no End without
    // its Begin.
    const bool profiled = Profiler_Active;
    if (profiled) Profiler::Begin(kProfileStage, kStageSoundTick);
    if (Sound_Hardware != nullptr) Sound_Hardware->Tick();
    Audio_Tick();
    if (profiled && Profiler_Active) Profiler::End();
}

// Collects the overlay as data and draws nothing itself. Each playing source takes one row: six
// figures, then one bar for each queued buffer.
std::vector<DebugOverlayItem> Audio_DebugLayout() {
    std::vector<DebugOverlayItem> items;
    audio::Device* device = Engine();
    if (device == nullptr) return items;
    const float line = DebugOverlay_LineHeight;
    // Each column is as wide as its widest expected value plus 10 pixels: source and
    // buffer counts three characters, the buffer and the scaled gain five, the offset eight.
    auto column = [](const char* widest) {
        return static_cast<float>(DebugOverlay_TextWidth(widest, 64) + 10);
    };
    const float widths[6] = {column("MMM"), column("MMMMM"), column("MMM"),
                             column("MMM"),  column("MMMMM"), column("MMMMMMMM")};
    auto text = [&items](float x, float y, uint32_t colour, std::string s) {
        DebugOverlayItem item;
        item.x = x;
        item.y = y;
        item.colour = colour;
        item.text = std::move(s);
        items.push_back(std::move(item));
    };
    auto rect = [&items](float x, float y, float w, float h, uint32_t colour) {
        DebugOverlayItem item;
        item.rect = true;
        item.x = x;
        item.y = y;
        item.width = w;
        item.height = h;
        item.colour = colour;
        items.push_back(std::move(item));
    };
    float y = 100;
    for (int32_t i = 0; i < static_cast<int32_t>(g_sources.size()); ++i) {
        const audio::SourceId source = g_sources[static_cast<size_t>(i)];
        if (device->State(source) != SourceState::Playing) continue;
        const int32_t buffer = device->GetInt(source, SourceInt::Buffer);
        const int32_t processed = device->GetInt(source, SourceInt::BuffersProcessed);
        const int32_t queued = device->GetInt(source, SourceInt::BuffersQueued);
        const int32_t offset = device->GetInt(source, SourceInt::SampleOffset);
        const float gain = device->GetFloat(source, SourceFloat::Gain);
        char cell[6][32];
        std::snprintf(cell[0], sizeof(cell[0]), "%d", static_cast<int32_t>(source));
        std::snprintf(cell[1], sizeof(cell[1]), "%d", buffer);
        std::snprintf(cell[2], sizeof(cell[2]), "%d", processed);
        std::snprintf(cell[3], sizeof(cell[3]), "%d", queued);
        // Scaled so that the gain prints as a whole number: 0.5 shows as 32768.
        std::snprintf(cell[4], sizeof(cell[4]), "%d", static_cast<int32_t>(gain * 65536.0f));
        std::snprintf(cell[5], sizeof(cell[5]), "%08x", static_cast<uint32_t>(offset));
        float x = 10;
        for (int32_t c = 0; c < 6; ++c) {
            text(x, y, 0xFFFFFFFFu, cell[c]);
            x += widths[c];
        }
        const float barHeight = line > 2 ? line - 2 : line;
        for (int32_t b = 0; b < queued; ++b) {
            // Bars are 100 wide with a gap of 5, so the third one starts at x + 210.
            const float bx = x + 105.0f * static_cast<float>(b);
            rect(bx, y, 100, barHeight, 0xFFFFFFFFu);
            text(bx + 2, y, 0xFF000000u, std::to_string(b));
        }
        if (queued > 0 && buffer > 0 && device->IsBuffer(static_cast<audio::BufferId>(buffer))) {
            const audio::BufferInfo info = device->GetBufferInfo(static_cast<audio::BufferId>(buffer));
            if (info.size > 0) {
                // Turns the sample offset into bytes and then into a place along a 100-pixel bar.
                // Offset 11025 in a 16-bit stereo buffer of 176400 bytes gives 11025 * 100 * 2 * 2
                // / 176400 = 25. The 64-bit product keeps large offsets from overflowing, and the
                // size test above prevents a division by zero.
                const int64_t mark = int64_t{offset} * 100 * (info.bits / 8) * info.channels / info.size;
                rect(x + static_cast<float>(mark), y, 1, barHeight, 0xFFFF0000u);
            }
        }
        y += line;
    }
    return items;
}

void Audio_DebugDraw() {
    DebugOverlay_DrawItems(Audio_DebugLayout());
}
