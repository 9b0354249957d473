// Positional sound: emitters (points with a velocity, falloff values, a gain and a pitch
// that the voices played on them follow every frame) and the one listener (position,
// velocity, orientation and the master gain). Distances are world units; gains and pitches
// are factors. Emitter indices are slots of one table that grows 8 slots at a time; a
// freed emitter stays in its slot, inactive, and is the first taken again.
//
// Every operation does nothing (and answers its neutral value) unless the new system is on
// and audio is enabled; the falloff model needs only audio enabled. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

struct AudioVoice;

struct AudioEmitter {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    bool active = false;
    float reference = 100.0f;  // falloff reference distance
    float maximum = 100000.0f; // falloff maximum distance
    float factor = 1.0f;       // falloff (rolloff) factor
    float gain = 1.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    std::vector<AudioVoice*> voices; // empty slots allowed

    // Links the voice to this emitter (it takes the emitter's mask) into the first slot
    // that is empty or holds an inactive voice, else a new one.
    void AddVoice(AudioVoice* v);
    // Empties the slot holding the voice and unlinks it.
    void RemoveVoice(AudioVoice* v);
};

// The emitter's gain and pitch factors.
float AudioEmitter_GetGain(const AudioEmitter* emitter);
float AudioEmitter_GetPitch(const AudioEmitter* emitter);
// Takes the voice out of its emitter's voice list and unlinks it.
void AudioEmitter_RemoveVoice(AudioVoice* voice);
// Empties every emitter's voice list (the voices are about to be deleted).
void Audio_ClearEmitterVoices();
// Makes the listener record when there is none.
void Audio_CreateListener();
// Sends the listener's position, velocity and orientation when it exists (every frame).
void Audio_UploadListener();
// Positions the live voices of every active emitter; drops the others from its list.
void Audio_UpdateEmitters();
// Deletes every emitter and the listener (the end of the program, or a test).
void Audio_DestroyEmitters();

// Index of the emitter made or taken again; -1 without the new system.
int32_t Audio_CreateEmitter();
// Stops (deferred) the emitter's playing voices; the emitter becomes inactive.
void Audio_FreeEmitter(int32_t emitter);
// In range, made and active.
bool Audio_EmitterExists(int32_t emitter);
void Audio_SetEmitterPosition(int32_t emitter, float x, float y, float z);
void Audio_SetEmitterVelocity(int32_t emitter, float x, float y, float z);
// Negative or NaN gains and pitches are ignored.
void Audio_SetEmitterGain(int32_t emitter, float gain);
void Audio_SetEmitterPitch(int32_t emitter, float pitch);
// Stores the values and sends them at once to the emitter's live voices.
void Audio_SetEmitterFalloff(int32_t emitter, float reference, float maximum, float factor);
// 0 (gain), 1 (pitch, mask) and zeros (vectors) for an index out of range.
double Audio_GetEmitterGain(int32_t emitter);
double Audio_GetEmitterPitch(int32_t emitter);
void Audio_GetEmitterPosition(int32_t emitter, double* x, double* y, double* z);
void Audio_GetEmitterVelocity(int32_t emitter, double* x, double* y, double* z);
uint32_t Audio_GetEmitterListenerMask(int32_t emitter);
void Audio_SetEmitterListenerMask(int32_t emitter, uint32_t mask);
// A play on an emitter: the voice id; 0 for a sound that does not exist or whose group is
// not loaded; -1 for an inactive emitter or when no voice can be had.
int32_t Audio_PlaySound(int32_t emitter, int32_t soundId, int32_t loop, float priority);
// Distance models 0 .. 6 (none, inverse, inverse clamped, linear, linear clamped,
// exponent, exponent clamped); another number prints and keeps the model.
void Audio_SetFalloffModel(int32_t model);

// The listener: only index 0 exists.
void Audio_SetListenerPosition(int32_t listener, float x, float y, float z);
void Audio_SetListenerVelocity(int32_t listener, float x, float y, float z);
void Audio_SetListenerOrientation(int32_t listener, float atX, float atY, float atZ, float upX,
                                  float upY, float upZ);
// A negative gain becomes 0; sent at once.
void Audio_SetMasterGain(int32_t listener, float gain);
double Audio_GetMasterGain(int32_t listener);
// New ds_maps describing the listener (twelve reals) and naming it; -1 for another index.
int32_t Audio_GetListenerData(int32_t listener);
int32_t Audio_GetListenerInfo(int32_t listener);
