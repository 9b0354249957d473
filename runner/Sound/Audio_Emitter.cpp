/*
 * Keeps the 3-D sound emitters and the single listener, and carries their settings to the sources
 * of the voices that play on them. Most setters only store a value: Audio_UpdateEmitters later
 * sends position and velocity to the playing voices, and Audio_UploadListener sends the
 * listener's. Falloff, pitch and master gain go to the device at once. Audio_PlaySound joins a
 * voice to an emitter and copies the emitter's settings to its source before starting it. Emitter
 * and voice point at each other, so both links must be cut together.
 */
#include "Sound/Audio_Emitter.h"

#include "Code/Code_Console.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Hardware.h"
#include "Support/Support_DSMap.h"

#include <cmath>

namespace {

using audio::SourceFloat;
using audio::SourceInt;
using audio::SourceVector;

// Slots added when the emitter table is full. They start as null and get an emitter only when
// Audio_CreateEmitter reaches them.
constexpr size_t kEmitterGrowth = 8;

// The listener as last set by the game. Audio_CreateListener overwrites the position and both
// orientation vectors, so of these defaults only velocity and gain remain in effect after it.
struct AudioListener {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    float atX = 0, atY = 0, atZ = -1.0f;
    float upX = 0, upY = 0, upZ = 1.0f;
    float gain = 1.0f;
};

// Owned emitters by index. A freed emitter stays here as inactive, so a slot is null only if it
// was never used.
std::vector<AudioEmitter*> g_emitters;
AudioListener* g_listener = nullptr;

// The device when the engine may act: audio enabled, the new system on, a device open.
audio::Device* EmitterEngine() {
    if (Audio_Disabled() || !Audio_NewSystem) return nullptr;
    return Audio_Device();
}

// Also gives freed emitters; a caller that needs a live one must test active itself, as
// Audio_PlaySound does.
AudioEmitter* EmitterAt(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(g_emitters.size())) return nullptr;
    return g_emitters[static_cast<size_t>(index)];
}

// The emitter of an index for the setters and getters: the engine on and the slot made.
AudioEmitter* Settable(int32_t index) {
    return EmitterEngine() != nullptr ? EmitterAt(index) : nullptr;
}

// A voice that plays and may be changed: active, no stop pending, with a source.
bool EmitterVoiceChangeable(const AudioVoice* v) {
    return v != nullptr && v->active && v->stopCountdown == 0 && v->sourceIndex >= 0;
}

// NaN needs its own test, because comparing it with 0 is false and would let it through.
bool EmitterRefuses(float value) {
    return std::isnan(value) || value < 0.0f;
}

// Indexed by the game's model number, 0 to 6, so the order must not change.
const audio::DistanceModel kFalloffModels[] = {
    audio::DistanceModel::None,           audio::DistanceModel::Inverse,
    audio::DistanceModel::InverseClamped, audio::DistanceModel::Linear,
    audio::DistanceModel::LinearClamped,  audio::DistanceModel::Exponent,
    audio::DistanceModel::ExponentClamped,
};

} // namespace

// Links both ways and hands the voice the emitter's listener mask as it is now. A slot that is
// empty or holds an inactive voice is used again before the list grows.
void AudioEmitter::AddVoice(AudioVoice* v) {
    v->emitter = this;
    v->listenerMask = listenerMask;
    for (AudioVoice*& slot : voices) {
        if (slot == nullptr || !slot->active) {
            slot = v;
            return;
        }
    }
    voices.push_back(v);
}

// Slots are emptied, not erased, so a loop running over the list stays valid and AddVoice can fill
// the gap.
void AudioEmitter::RemoveVoice(AudioVoice* v) {
    for (AudioVoice*& slot : voices)
        if (slot == v) slot = nullptr;
    v->emitter = nullptr;
}

// Without an emitter the answer is 1, which changes nothing when multiplied into a voice's gain;
// the pitch below works the same way.
float AudioEmitter_GetGain(const AudioEmitter* emitter) {
    return emitter != nullptr ? emitter->gain : 1.0f;
}

float AudioEmitter_GetPitch(const AudioEmitter* emitter) {
    return emitter != nullptr ? emitter->pitch : 1.0f;
}

void AudioEmitter_RemoveVoice(AudioVoice* voice) {
    if (voice->emitter != nullptr) voice->emitter->RemoveVoice(voice);
}

// Cuts every link between voices and emitters but keeps the emitters with their settings. No
// source is touched, so this stops no sound.
void Audio_ClearEmitterVoices() {
    for (AudioEmitter* e : g_emitters) {
        if (e == nullptr) continue;
        for (AudioVoice*& v : e->voices) {
            if (v != nullptr) v->emitter = nullptr;
            v = nullptr;
        }
    }
}

// The links go first, or voices would be left pointing at deleted emitters.
void Audio_DestroyEmitters() {
    Audio_ClearEmitterVoices();
    for (AudioEmitter* e : g_emitters) delete e;
    g_emitters.clear();
    delete g_listener;
    g_listener = nullptr;
}

// A repeated call keeps the object and only resets position and orientation: looking along +z with
// +y up.
void Audio_CreateListener() {
    if (g_listener == nullptr) g_listener = new AudioListener();
    g_listener->x = g_listener->y = g_listener->z = 0.0f;
    g_listener->atX = 0.0f, g_listener->atY = 0.0f, g_listener->atZ = 1.0f;
    g_listener->upX = 0.0f, g_listener->upY = 1.0f, g_listener->upZ = 0.0f;
}

// The error is taken after each step so that the message names the step that failed. The gain is
// not sent here, as Audio_SetMasterGain sends it directly.
void Audio_UploadListener() {
    audio::Device* device = Audio_Device();
    if (g_listener == nullptr || device == nullptr) return;
    const AudioListener& l = *g_listener;
    device->SetListenerVector(audio::ListenerVector::Position, l.x, l.y, l.z);
    if (int32_t e = device->TakeError(); e != 0)
        Console_Main->Output("Error setting listener position %d\n", e);
    device->SetListenerVector(audio::ListenerVector::Velocity, l.vx, l.vy, l.vz);
    if (int32_t e = device->TakeError(); e != 0)
        Console_Main->Output("Error setting listener velocity %d\n", e);
    device->SetListenerOrientation(l.atX, l.atY, l.atZ, l.upX, l.upY, l.upZ);
    if (int32_t e = device->TakeError(); e != 0)
        Console_Main->Output("Error setting listener orientation %d\n", e);
}

// Moves the playing voices to where their emitter is now and drops the ended ones from the list.
// Falloff, gain and pitch are not part of this pass.
void Audio_UpdateEmitters() {
    audio::Device* device = Audio_Device();
    if (device == nullptr) return;
    for (AudioEmitter* e : g_emitters) {
        if (e == nullptr || !e->active) continue;
        for (AudioVoice*& v : e->voices) {
            if (v == nullptr) continue;
            if (v->active && Audio_VoiceIsLive(v)) {
                const audio::SourceId source = Audio_Source(v->sourceIndex);
                device->SetVector(source, SourceVector::Position, e->x, e->y, e->z);
                device->SetVector(source, SourceVector::Velocity, e->vx, e->vy, e->vz);
                if (device->TakeError() != 0) Console_Main->Output("Error updating emitter\n");
                continue;
            }
            // The voice ended: it leaves the list without its source being touched.
            v->active = false;
            v->stopCountdown = 0;
            v->finished = false;
            v->emitter = nullptr;
            v = nullptr;
        }
    }
}

// Gives the first slot that is null or freed. Only a newly made emitter gets the default listener
// mask; a reused one keeps its stored values. Starting from an empty table, the first call grows
// it to 8 and gives 0, the next seven fill slots 1 to 7, and the ninth grows it to 16.
int32_t Audio_CreateEmitter() {
    if (EmitterEngine() == nullptr) return -1;
    for (size_t i = 0; i < g_emitters.size(); ++i) {
        if (g_emitters[i] == nullptr) {
            g_emitters[i] = new AudioEmitter();
            g_emitters[i]->listenerMask = Audio_DefaultListenerMask;
        }
        if (!g_emitters[i]->active) {
            g_emitters[i]->active = true;
            return static_cast<int32_t>(i);
        }
    }
    const size_t index = g_emitters.size();
    g_emitters.resize(index + kEmitterGrowth, nullptr);
    auto* e = new AudioEmitter();
    e->listenerMask = Audio_DefaultListenerMask;
    e->active = true;
    g_emitters[index] = e;
    return static_cast<int32_t>(index);
}

// Marks the emitter inactive without deleting it, which leaves the slot to Audio_CreateEmitter.
// Voices that already have a stop pending are left to finish it.
void Audio_FreeEmitter(int32_t index) {
    AudioEmitter* e = Settable(index);
    if (e == nullptr) return;
    for (AudioVoice* v : e->voices)
        if (EmitterVoiceChangeable(v)) Audio_StopSound(v->voiceId);
    e->active = false;
}

// Reads the table directly instead of through Settable, so the answer doesn't depend on an open
// device.
bool Audio_EmitterExists(int32_t index) {
    if (Audio_Disabled()) return false;
    AudioEmitter* e = EmitterAt(index);
    return e != nullptr && e->active;
}

// Stored only. Playing voices move at the next Audio_UpdateEmitters, and new ones read it in
// Audio_PlaySound.
void Audio_SetEmitterPosition(int32_t index, float x, float y, float z) {
    if (AudioEmitter* e = Settable(index)) e->x = x, e->y = y, e->z = z;
}

void Audio_SetEmitterVelocity(int32_t index, float x, float y, float z) {
    if (AudioEmitter* e = Settable(index)) e->vx = x, e->vy = y, e->vz = z;
}

// Sent to the live voices here because Audio_UpdateEmitters doesn't send falloff. Settable has
// already required a device, so it isn't tested again.
void Audio_SetEmitterFalloff(int32_t index, float reference, float maximum, float factor) {
    AudioEmitter* e = Settable(index);
    if (e == nullptr) return;
    e->reference = reference;
    e->maximum = maximum;
    e->factor = factor;
    audio::Device* device = Audio_Device();
    for (AudioVoice* v : e->voices) {
        if (v == nullptr || !Audio_VoiceIsLive(v)) continue;
        const audio::SourceId source = Audio_Source(v->sourceIndex);
        device->SetFloat(source, SourceFloat::MaxDistance, maximum);
        device->SetFloat(source, SourceFloat::ReferenceDistance, reference);
        device->SetFloat(source, SourceFloat::RolloffFactor, factor);
        if (device->TakeError() != 0) Console_Main->Output("Error updating emitter\n");
    }
}

// A negative or NaN gain is ignored and the old one stays. The value is only stored here; no
// source is changed.
void Audio_SetEmitterGain(int32_t index, float gain) {
    AudioEmitter* e = Settable(index);
    if (e != nullptr && !EmitterRefuses(gain)) e->gain = gain;
}

void Audio_SetEmitterPitch(int32_t index, float pitch) {
    AudioEmitter* e = Settable(index);
    if (e == nullptr || EmitterRefuses(pitch)) return;
    e->pitch = pitch;
    audio::Device* device = Audio_Device();
    for (AudioVoice* v : e->voices) {
        if (!EmitterVoiceChangeable(v)) continue;
        // The source takes the product of both pitches: an emitter at 2.0 playing a sound at 0.5
        // gives 1.0. A voice whose sound no longer exists keeps its pitch.
        if (AudioResource* r = Audio_GetResource(v->soundId))
            device->SetFloat(Audio_Source(v->sourceIndex), SourceFloat::Pitch, pitch * r->pitch);
    }
}

// Gives 0 when the engine is off or the slot was never made, unlike the pitch below, which then
// gives 1.
double Audio_GetEmitterGain(int32_t index) {
    AudioEmitter* e = Settable(index);
    return e != nullptr ? e->gain : 0.0;
}

double Audio_GetEmitterPitch(int32_t index) {
    AudioEmitter* e = Settable(index);
    return e != nullptr ? e->pitch : 1.0;
}

// All three results are written in every case, as zeros without an emitter, so the pointers must
// not be null.
void Audio_GetEmitterPosition(int32_t index, double* x, double* y, double* z) {
    AudioEmitter* e = Settable(index);
    *x = e != nullptr ? e->x : 0.0;
    *y = e != nullptr ? e->y : 0.0;
    *z = e != nullptr ? e->z : 0.0;
}

void Audio_GetEmitterVelocity(int32_t index, double* x, double* y, double* z) {
    AudioEmitter* e = Settable(index);
    *x = e != nullptr ? e->vx : 0.0;
    *y = e != nullptr ? e->vy : 0.0;
    *z = e != nullptr ? e->vz : 0.0;
}

uint32_t Audio_GetEmitterListenerMask(int32_t index) {
    AudioEmitter* e = Settable(index);
    return e != nullptr ? e->listenerMask : 1u;
}

// Reaches only voices added later, since AddVoice copies the mask when a voice joins.
void Audio_SetEmitterListenerMask(int32_t index, uint32_t mask) {
    if (AudioEmitter* e = Settable(index)) e->listenerMask = mask;
}

// Gives the voice id, or one of two failure values: 0 when the engine is off, the sound doesn't
// exist or its group isn't loaded, and -1 when the emitter isn't active or no voice can be had.
// Everything is checked before a voice is chosen, so a refused call takes none.
int32_t Audio_PlaySound(int32_t index, int32_t soundId, int32_t loop, float priority) {
    audio::Device* device = EmitterEngine();
    if (device == nullptr) return 0;
    // Clears an error left by earlier work, so that later messages concern this call.
    if (int32_t error = device->TakeError(); error != 0)
        Console_Main->Output("Error prior to playing sample 2 %d\n", error);
    AudioEmitter* e = EmitterAt(index);
    if (e == nullptr || !e->active) {
        Console_Main->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n",
                             index);
        return -1;
    }
    AudioResource* r = Audio_GetResource(soundId);
    if (r == nullptr) {
        Console_Main->Output("Error: no sound exists for soundid %d\n", soundId);
        return 0;
    }
    if (!AudioGroup_IsLoaded(r->group)) {
        Console_Main->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), r->group);
        return 0;
    }
    AudioVoice* v = Audio_ChooseVoice(soundId, priority);
    if (v == nullptr) return -1;
    v->voiceId = Audio_NextVoiceId();
    v->soundId = soundId;
    v->looping = loop > 0;
    v->priority = priority;
    v->gain = 1.0f;
    v->fadeFrames = 0;
    e->AddVoice(v);
    if (int32_t error = device->TakeError(); error != 0)
        Console_Main->Output("Error prior to playing sample %d\n", error);
    const audio::SourceId source = Audio_Source(v->sourceIndex);
    // A source may have served a play queue, which sets it relative to the listener; here the
    // position is one in the world.
    device->SetInt(source, SourceInt::Relative, 0);
    device->SetFloat(source, SourceFloat::MaxDistance, e->maximum);
    // Sound and emitter gain multiply: 0.5 and 0.8 give 0.4.
    device->SetFloat(source, SourceFloat::Gain, r->gain * e->gain);
    device->SetFloat(source, SourceFloat::Pitch, e->pitch * r->pitch);
    device->SetFloat(source, SourceFloat::ReferenceDistance, e->reference);
    device->SetFloat(source, SourceFloat::RolloffFactor, e->factor);
    device->SetVector(source, SourceVector::Position, e->x, e->y, e->z);
    device->SetVector(source, SourceVector::Velocity, e->vx, e->vy, e->vz);
    // Started last, so that the first samples already play at the right place, gain and pitch.
    Audio_StartVoice(r, v);
    if (int32_t error = device->TakeError(); error != 0)
        Console_Main->Output("Error playing sample %d\n", error);
    return v->voiceId;
}

// The model belongs to the device, so it applies to all emitters at once. It isn't stored here:
// without an open device the call has no effect.
void Audio_SetFalloffModel(int32_t model) {
    if (Audio_Disabled()) return;
    if (model < 0 || model >= static_cast<int32_t>(std::size(kFalloffModels))) {
        Console_Main->Output("Attempting to set audio falloff to unknown model\n");
        return;
    }
    if (audio::Device* device = Audio_Device()) device->SetDistanceModel(kFalloffModels[model]);
}

// Index 0 is the only listener; other indexes are ignored. The device gets the new position with
// the next Audio_UploadListener.
void Audio_SetListenerPosition(int32_t listener, float x, float y, float z) {
    if (EmitterEngine() != nullptr && listener == 0 && g_listener != nullptr)
        g_listener->x = x, g_listener->y = y, g_listener->z = z;
}

void Audio_SetListenerVelocity(int32_t listener, float x, float y, float z) {
    if (EmitterEngine() != nullptr && listener == 0 && g_listener != nullptr)
        g_listener->vx = x, g_listener->vy = y, g_listener->vz = z;
}

void Audio_SetListenerOrientation(int32_t listener, float atX, float atY, float atZ, float upX,
                                  float upY, float upZ) {
    if (EmitterEngine() == nullptr || listener != 0 || g_listener == nullptr) return;
    AudioListener& l = *g_listener;
    l.atX = atX, l.atY = atY, l.atZ = atZ;
    l.upX = upX, l.upY = upY, l.upZ = upZ;
}

void Audio_SetMasterGain(int32_t listener, float gain) {
    audio::Device* device = EmitterEngine();
    if (device == nullptr || listener != 0 || g_listener == nullptr) return;
    // A negative gain becomes silence rather than being refused: -0.5 is stored and sent as 0.
    g_listener->gain = gain < 0.0f ? 0.0f : gain;
    device->SetListenerGain(g_listener->gain);
}

double Audio_GetMasterGain(int32_t listener) {
    if (EmitterEngine() == nullptr || listener != 0 || g_listener == nullptr) return 0.0;
    return g_listener->gain;
}

// Reports the stored values, which may be newer than what the device has until the next
// Audio_UploadListener.
int32_t Audio_GetListenerData(int32_t listener) {
    if (EmitterEngine() == nullptr || listener != 0 || g_listener == nullptr) return -1;
    const AudioListener& l = *g_listener;
    const DS_MapItem items[] = {
        {"x", l.x, nullptr},          {"y", l.y, nullptr},          {"z", l.z, nullptr},
        {"vx", l.vx, nullptr},        {"vy", l.vy, nullptr},        {"vz", l.vz, nullptr},
        {"lookat_x", l.atX, nullptr}, {"lookat_y", l.atY, nullptr}, {"lookat_z", l.atZ, nullptr},
        {"up_x", l.upX, nullptr},     {"up_y", l.upY, nullptr},     {"up_z", l.upZ, nullptr},
    };
    return DS_MapCreateFilled(static_cast<int32_t>(std::size(items)), items);
}

// A fixed description that reads nothing from the listener object, so it works before
// Audio_CreateListener has run.
int32_t Audio_GetListenerInfo(int32_t listener) {
    if (EmitterEngine() == nullptr || listener != 0) return -1;
    const DS_MapItem items[] = {
        {"name", 0, "default"}, {"mask", 1, nullptr}, {"index", 0, nullptr}};
    return DS_MapCreateFilled(static_cast<int32_t>(std::size(items)), items);
}
