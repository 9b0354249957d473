/*
 * Owns the program's audio device and plays short sounds and music on it. A loaded sound is one
 * buffer shared by four sources, which are used in turn so that plays can overlap. Sounds are
 * reached through a table of slots whose index is the sound's id, while music goes through the MP3
 * calls. Volume changes are stored as a step and a frame count, and Tick, called regularly,
 * carries them out. Init must come first, and Quit takes everything down while the device is still
 * open.
 */
#include "Sound/Sound_Hardware.h"

#include "Code/Code_Console.h"
#include "Linux/Linux_CommandLine.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_MCI.h"

#include <cstring>

SoundHardware* Sound_Hardware = nullptr;
audio::Backend Audio_Backend = audio::Backend::Auto;
std::vector<SoundSlot> Sound_Slots;
std::string Sound_MusicFile;
float Sound_MusicVolume = 1.0f;
float Sound_MusicFadeStep = 0.0f;
int32_t Sound_MusicFadeFrames = 0;

namespace {

// The only owner of the device; pointers handed out by Audio_Device are invalid after Quit.
std::unique_ptr<audio::Device> g_device;
// Makes Quit act once per Init; a second Quit returns at once.
bool g_initialised = false;

// The device when the legacy device may act (audio enabled, device open).
audio::Device* Live() {
    return Audio_Disabled() ? nullptr : g_device.get();
}

// Prints the library's and the loader's pending errors after a device call.
void CheckErrors() {
    audio::Device* device = g_device.get();
    if (device == nullptr) return;
    // Each error is taken once, so a check after every group of calls ties it to those calls.
    if (int32_t error = device->TakeError(); error != 0)
        Console_Main->Output("AL Error : %08x(%d)\n", static_cast<unsigned>(error), error);
    if (int32_t error = device->TakeUtilityError(); error != 0)
        Console_Main->Output("ALUT Error : %s\n", device->UtilityErrorText(error));
}

// Accepts null. The sources let go of the buffer before it is deleted, because OpenAL refuses to
// delete a buffer in use. Without a device only the record is freed.
void FreeDeviceSound(DeviceSound* sound) {
    audio::Device* device = g_device.get();
    if (sound != nullptr && device != nullptr) {
        for (audio::SourceId s : sound->sources) device->SetInt(s, audio::SourceInt::Buffer, 0);
        device->DeleteSources(4, sound->sources);
        device->DeleteBuffers(1, &sound->buffer);
    }
    delete sound;
}

} // namespace

audio::Device* Audio_Device() {
    // Unlike Live, this does not look at the option that disables audio.
    return g_device.get();
}

bool Audio_Disabled() {
    return Runner_Options.noAudio;
}

void SoundHardware::Init() {
    if (Audio_Disabled()) return;
    g_initialised = true;
    Sound_MusicFile.clear();
    // A device that is already open is kept, so a repeated Init only clears the music name.
    if (g_device == nullptr) {
        std::string reason;
        g_device = audio::OpenDevice(&reason, Audio_Backend);
        if (!reason.empty())
            Console_Main->Output("Audio device: %s; sounds are silent\n", reason.c_str());
    }
    CheckErrors();
}

void SoundHardware::Quit() {
    if (Audio_Disabled() || !g_initialised) return;
    g_initialised = false;
    // The music plays on the audio device: it stops, and its interface goes, first.
    MP3_Stop();
    MCI_Close();
    // Sounds and their sources are released from here on, while the device still exists; closing
    // it earlier would leave FreeDeviceSound nothing to delete them with.
    Audio_Shutdown();
    SoundSlots_Clear();
    if (g_device != nullptr) g_device->Close();
    g_device.reset();
}

DeviceSound* SoundHardware::Load(const void* bytes, int32_t size) {
    audio::Device* device = Live();
    if (device == nullptr) return nullptr;
    audio::BufferId buffer = device->BufferFromFileImage(bytes, size);
    // The loader's error is taken first, then the library's; either one gives null, and so does
    // buffer 0 without an error.
    if (int32_t error = device->TakeUtilityError(); error != 0) {
        Console_Main->Output("ALUT error on load %08x(%d) : %s\n", static_cast<unsigned>(error),
                             error, device->UtilityErrorText(error));
        return nullptr;
    }
    if (int32_t error = device->TakeError(); error != 0 || buffer == 0) {
        Console_Main->Output("AL error on load %08x(%d)\n", static_cast<unsigned>(error), error);
        return nullptr;
    }
    auto* sound = new DeviceSound();
    sound->buffer = buffer;
    device->GenSources(4, sound->sources);
    CheckErrors();
    for (audio::SourceId s : sound->sources)
        device->SetInt(s, audio::SourceInt::Buffer, static_cast<int32_t>(buffer));
    CheckErrors();
    return sound;
}

void SoundHardware::Play(DeviceSound* sound, bool loop) {
    audio::Device* device = Live();
    if (sound == nullptr || device == nullptr) return;
    const audio::SourceId source = sound->sources[sound->next];
    // Moves round 0, 1, 2, 3 and back to 0, so a fifth play takes the first source again even if
    // it is still sounding.
    sound->next = (sound->next + 1) % 4;
    device->SetFloat(source, audio::SourceFloat::Gain, sound->gain * masterVolume);
    device->SetInt(source, audio::SourceInt::Looping, loop ? 1 : 0);
    device->Play(source);
    CheckErrors();
}

void SoundHardware::Stop(DeviceSound* sound) {
    audio::Device* device = Live();
    if (sound == nullptr || device == nullptr) return;
    // Stops all four sources, so every overlapping play of the sound ends.
    for (audio::SourceId s : sound->sources) device->Stop(s);
    CheckErrors();
}

bool SoundHardware::Playing(DeviceSound* sound) {
    audio::Device* device = Live();
    if (sound == nullptr || device == nullptr) return false;
    for (audio::SourceId s : sound->sources)
        if (device->State(s) == audio::SourceState::Playing) return true;
    return false;
}

// Sources already playing keep their gain; the new value is used by the next Play or the next fade
// step of a sound.
void SoundHardware::SetMasterVolume(float volume) {
    if (Live() != nullptr) masterVolume = volume;
}

void SoundHardware::SetVolume(DeviceSound* sound, float volume, int32_t ms) {
    if (sound == nullptr || Live() == nullptr) return;
    const int32_t frames = Audio_FadeFrames(ms);
    // The change is spread evenly: from gain 1 to 0 over 10 frames the step is -0.1. A new call
    // replaces a running fade and starts from the gain reached so far.
    sound->fadeStep = (volume - sound->gain) / static_cast<float>(frames);
    sound->fadeFrames = frames;
}

void SoundHardware::SetMusicVolume(float volume, int32_t ms) {
    if (Live() == nullptr) return;
    const int32_t frames = Audio_FadeFrames(ms);
    Sound_MusicFadeStep = (volume - Sound_MusicVolume) / static_cast<float>(frames);
    Sound_MusicFadeFrames = frames;
}

void SoundHardware::PlayMP3(const char* file, bool loop) {
    if (Live() == nullptr || file == nullptr) return;
    // Only one piece of music plays at a time, so the current one is stopped before the new name
    // is stored.
    if (!Sound_MusicFile.empty()) StopMusic();
    Sound_MusicFile = file;
    MP3_Play(file, loop);
}

void SoundHardware::PlayMIDI(const char* file, bool loop) {
    if (Live() == nullptr || file == nullptr) return;
    std::string name = file;
    const size_t dot = name.rfind('.');
    // Plays an MP3 of the same name instead: "song.mid" becomes "song.mp3", and a name without a
    // dot just gets the ending.
    name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".mp3";
    PlayMP3(name.c_str(), loop);
}

void SoundHardware::StopMusic() {
    if (Live() == nullptr) return;
    Sound_MusicFile.clear();
    MP3_Stop();
}

bool SoundHardware::PlayingMP3() {
    return Live() != nullptr && MP3_IsPlaying();
}

// Moves every fade on by one frame, so a fade's real length depends on how often this is called.
void SoundHardware::Tick() {
    audio::Device* device = Live();
    if (device == nullptr) return;
    Audio_CheckError("SoundHardware::Tick");
    for (SoundSlot& slot : Sound_Slots) {
        DeviceSound* sound = slot.sound;
        if (!slot.used || sound == nullptr || sound->fadeFrames <= 0) continue;
        sound->gain += sound->fadeStep;
        // Keeps the gain within 0 to 1 whatever volume was asked for.
        if (sound->gain < 0.0f) sound->gain = 0.0f;
        if (sound->gain > 1.0f) sound->gain = 1.0f;
        --sound->fadeFrames;
        for (audio::SourceId s : sound->sources)
            if (device->State(s) == audio::SourceState::Playing)
                device->SetFloat(s, audio::SourceFloat::Gain, sound->gain * masterVolume);
    }
    if (Sound_MusicFadeFrames > 0) {
        --Sound_MusicFadeFrames;
        Sound_MusicVolume += Sound_MusicFadeStep;
        MP3_SetVolume(Sound_MusicVolume);
    }
}

int32_t SoundSlots_Add(int32_t kind) {
    size_t i = 0;
    while (i < Sound_Slots.size() && Sound_Slots[i].used) ++i;
    // The table grows only when no slot is free. Growing can move the slots, so references into
    // the table must not be kept across an addition.
    if (i == Sound_Slots.size()) Sound_Slots.emplace_back();
    SoundSlot& slot = Sound_Slots[i];
    slot.used = true;
    // Kind 3 is stored as 1, so later readers of the slot see one kind for both.
    slot.kind = kind == 3 ? 1 : kind;
    slot.sound = nullptr;
    return static_cast<int32_t>(i);
}

int32_t SoundSlots_LoadData(const uint8_t* bytes, int32_t size, int32_t kind) {
    const int32_t id = SoundSlots_Add(kind);
    // Kinds 1 and 3 get a slot but no device sound. A failed load also leaves the sound null, and
    // the id is still valid.
    if (kind != 1 && kind != 3 && Sound_Hardware != nullptr)
        Sound_Slots[static_cast<size_t>(id)].sound = Sound_Hardware->Load(bytes, size);
    return id;
}

bool SoundSlots_Valid(int32_t id) {
    return id >= 0 && id < static_cast<int32_t>(Sound_Slots.size()) &&
           Sound_Slots[static_cast<size_t>(id)].used;
}

DeviceSound* SoundSlots_Sound(int32_t id) {
    // Null means either an invalid id or a slot without a device sound; Play, Stop and Playing
    // accept it.
    return SoundSlots_Valid(id) ? Sound_Slots[static_cast<size_t>(id)].sound : nullptr;
}

// Must run while the device is open, so the sources and buffers can be deleted. All ids given out
// before become invalid.
void SoundSlots_Clear() {
    for (SoundSlot& slot : Sound_Slots) FreeDeviceSound(slot.sound);
    Sound_Slots.clear();
}
