/*
 * Keeps the legacy sounds as two parallel lists, records and names, and turns a record into a
 * device slot when it is loaded. Sound_Init fills the lists from the game data and Wave_Init then
 * attaches the audio bytes, so they must run in that order; Sound_Add and Sound_Replace take their
 * bytes from a file instead. Sound_Load stores the slot number in the record, and the play, stop
 * and volume calls work on that number. Names with a music ending bypass the slots and go to the
 * single music player, whose current name is remembered here.
 */
#include "Sound/Sound_Main.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Sound/Audio_Main.h"
#include "Sound/Sound_Hardware.h"
#include "Support/Support_File.h"
#include "Support/Support_Stream.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Nine 32-bit fields: the last one read, the audio index, starts at 32.
constexpr uint32_t kSoundMainEntrySize = 36;
const char kSoundUndefined[] = "<undefined>";

// Owns its records. A null marks a deleted or absent sound, so the other indices never shift.
// g_names has the same length and order, and code that has checked an index against one list uses
// it on the other.
std::vector<CSound*> g_sounds;
std::vector<char*> g_names;
// The file name of the sound that started the current music (empty: none).
std::string g_musicSound;

void FreeSoundText(char*& text) {
    MemoryManager::Free(text);
    text = nullptr;
}

// CSound has no destructor, so the reset must come first to release its texts and its loaded file.
void DeleteSound(CSound*& sound) {
    if (sound == nullptr) return;
    Sound_Reset(sound);
    delete sound;
    sound = nullptr;
}

// Case matters: "a.mp3" ends with ".mp3", "a.MP3" does not. The length test keeps the pointer from
// starting before the name.
bool EndsWith(const char* name, const char* tail) {
    const size_t n = std::strlen(name), t = std::strlen(tail);
    return n >= t && std::strcmp(name + n - t, tail) == 0;
}

// The record at `index` or null.
CSound* At(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(g_sounds.size())) return nullptr;
    return g_sounds[static_cast<size_t>(index)];
}

// The reset comes first because it would overwrite the fields set below. When the file is missing
// the record stays in its reset state with kind -1, which Sound_Load loads nothing for.
bool Sound_LoadFile(CSound* sound, const char* file, int32_t kind, bool preload) {
    Sound_Reset(sound);
    if (file == nullptr || !(LoadSave_SaveFileExists(file) || LoadSave_FileExists(file)))
        return false;
    sound->extension = File_GetExtension(file);
    sound->fileName = File_GetName(file);
    sound->loadedFile = new CStream();
    sound->loadedFile->LoadFile(file, 0);
    sound->kind = kind;
    sound->preload = preload;
    if (preload) Sound_Load(sound);
    return true;
}

} // namespace

int32_t Sound_Number() {
    return static_cast<int32_t>(g_sounds.size());
}

bool Sound_Exists(int32_t index) {
    return At(index) != nullptr;
}

const char* Sound_GetName(int32_t index) {
    if (At(index) == nullptr || g_names[static_cast<size_t>(index)] == nullptr) return kSoundUndefined;
    return g_names[static_cast<size_t>(index)];
}

// Deleted sounds have a null name and are passed over.
int32_t Sound_Find(const char* name) {
    if (name == nullptr) return -1;
    for (size_t i = 0; i < g_names.size(); ++i)
        if (g_names[i] != nullptr && std::strcmp(g_names[i], name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

CSound* Sound_Data(int32_t index) {
    return At(index);
}

// Call this before any sound is loaded: emptying the slot table does not touch the device ids held
// in the records.
void Sound_StartSystem() {
    delete Sound_Hardware;
    Sound_Hardware = new SoundHardware();
    Sound_Hardware->Init();
    SoundSlots_Clear();
    Audio_Init(Sound_Hardware);
}

void Sound_EndSystem() {
    if (Sound_Hardware == nullptr) return;
    Sound_Hardware->Quit();
    delete Sound_Hardware;
    // The null makes the play, stop and volume calls below return early after the end of a run.
    Sound_Hardware = nullptr;
}

bool Sound_Init(const uint8_t* body, uint32_t size, const uint8_t*) {
    Console_Main->Output("Sound_Init()\n");
    GameDataList list;
    if (!GameData_ReadList(body, size, &list)) return false;
    // Runs only after the list has been read, so an unreadable list leaves the present sounds in
    // place.
    Sound_ClearAll();
    g_sounds.assign(list.count, nullptr);
    g_names.assign(list.count, nullptr);
    for (uint32_t i = 0; i < list.count; ++i) {
        const uint32_t offset = GameData_ListEntry(list, i);
        // A zero offset leaves a null record, and later sounds keep their own index.
        if (offset == 0) continue;
        const uint8_t* entry = GameData_At(offset, kSoundMainEntrySize);
        if (entry == nullptr || !GameData_TextValid(GameData_U32(entry)) ||
            !GameData_TextValid(GameData_U32(entry + 8)) ||
            !GameData_TextValid(GameData_U32(entry + 12)))
            return false;
        auto* sound = new CSound();
        sound->kind = GameData_S32(entry + 4);
        // The texts are copied because Sound_Reset frees them; the game data's own text must not
        // be freed.
        sound->extension = String_Duplicate(GameData_Text(GameData_U32(entry + 8)));
        sound->fileName = String_Duplicate(GameData_Text(GameData_U32(entry + 12)));
        sound->effects = GameData_S32(entry + 16);
        sound->volume = GameData_F32(entry + 20);
        sound->pan = GameData_F32(entry + 24);
        sound->preload = GameData_S32(entry + 28) != 0;
        sound->audioIndex = GameData_S32(entry + 32);
        g_sounds[i] = sound;
        g_names[i] = String_Duplicate(GameData_Text(GameData_U32(entry)));
    }
    return true;
}

// Works on the records Sound_Init made. A single bad entry is reported and skipped; only an
// unreadable list gives false.
bool Wave_Init(const uint8_t* body, uint32_t size, const uint8_t*) {
    Console_Main->Output("Wave_Init()\n");
    GameDataList list;
    if (!GameData_ReadList(body, size, &list)) return false;
    for (CSound* sound : g_sounds) {
        if (sound == nullptr) continue;
        sound->data = nullptr;
        if (sound->audioIndex < 0 || static_cast<uint32_t>(sound->audioIndex) >= list.count)
            continue;
        const uint32_t offset = GameData_ListEntry(list, static_cast<uint32_t>(sound->audioIndex));
        if (offset == 0) continue;
        // The length word and the bytes it counts must lie inside the game data.
        const uint8_t* word = GameData_At(offset, 4);
        // With an entry at 1000 and a length of 500, bytes 1004 to 1503 must exist. Sound_Load
        // relies on this check and trusts the length.
        if (word == nullptr || GameData_At(offset + 4, GameData_U32(word)) == nullptr) {
            Console_Main->Output("Wave_Init: entry %d lies outside the data\n", sound->audioIndex);
            continue;
        }
        // Points at the length word inside the game data, with the sound's bytes 4 further on. The
        // record does not own it.
        sound->data = word;
    }
    return true;
}

// Sounds not marked here are loaded when Sound_GetHardwareId first asks for them.
bool Sound_Prepare() {
    for (CSound* sound : g_sounds)
        if (sound != nullptr && sound->preload) Sound_Load(sound);
    return true;
}

bool Sound_PrepareGame() {
    // Must come before the preloads: it makes the device they load into and empties the slot table
    // they fill.
    Sound_StartSystem();
    Sound_Prepare();
    Audio_PrepareSounds();
    return true;
}

// The list grows before the file is tried. With 5 sounds, a failed add returns -1 but still uses
// up index 5, so the next one returns 6.
int32_t Sound_Add(const char* file, int32_t kind, bool preload) {
    g_sounds.push_back(nullptr);
    g_names.push_back(String_Duplicate(file));
    auto* sound = new CSound();
    g_sounds.back() = sound;
    if (!Sound_LoadFile(sound, file, kind, preload)) return -1;
    return static_cast<int32_t>(g_sounds.size()) - 1;
}

bool Sound_Replace(int32_t index, const char* file, int32_t kind, bool preload) {
    // Only the range is checked, so a deleted sound's null slot can be filled again. The name list
    // is not changed.
    if (index < 0 || index >= static_cast<int32_t>(g_sounds.size())) return false;
    CSound*& slot = g_sounds[static_cast<size_t>(index)];
    DeleteSound(slot);
    slot = new CSound();
    return Sound_LoadFile(slot, file, kind, preload);
}

bool Sound_Delete(int32_t index) {
    if (At(index) == nullptr) return false;
    DeleteSound(g_sounds[static_cast<size_t>(index)]);
    FreeSoundText(g_names[static_cast<size_t>(index)]);
    return true;
}

void Sound_ClearAll() {
    for (CSound*& sound : g_sounds) DeleteSound(sound);
    for (char*& name : g_names) FreeSoundText(name);
    g_sounds.clear();
    g_names.clear();
}

// The result can still be -1, for instance while audio is disabled or for a record in its reset
// state.
int32_t Sound_GetHardwareId(CSound* sound) {
    if (sound == nullptr) return -1;
    if (sound->deviceId < 0) Sound_Load(sound);
    return sound->deviceId;
}

void Sound_Load(CSound* sound) {
    if (sound == nullptr || Audio_Disabled()) return;
    const int32_t kind = sound->kind;
    // An MP3 of a kind other than 0 gets a slot without a device sound, since it is streamed as
    // music; its record's volume is not applied here.
    if (kind != 0 && sound->extension != nullptr &&
        std::strncmp(sound->extension, ".mp3", 4) == 0) {
        sound->deviceId = SoundSlots_Add(kind);
        return;
    }
    if (kind >= 0 && kind <= 2) {
        // Bytes from the game data take precedence over a loaded file. The length is copied out
        // with memcpy, which needs no alignment.
        if (sound->data != nullptr) {
            int32_t length = 0;
            std::memcpy(&length, sound->data, 4);
            sound->deviceId = SoundSlots_LoadData(sound->data + 4, length, kind);
        } else if (sound->loadedFile != nullptr) {
            const int32_t id = SoundSlots_Add(kind);
            if (Sound_Hardware != nullptr)
                Sound_Slots[static_cast<size_t>(id)].sound = Sound_Hardware->Load(
                    sound->loadedFile->GetBuffer(),
                    static_cast<int32_t>(sound->loadedFile->GetSize()));
            sound->deviceId = id;
        }
    } else if (kind == 3) {
        sound->deviceId = SoundSlots_Add(kind);
    }
    // Applied at once, without a fade. For a slot kept as kind 1 this changes the music volume,
    // not that of a device sound.
    if (sound->deviceId >= 0) Sound_SetVolume(sound->deviceId, static_cast<float>(sound->volume), 0);
}

void Sound_Discard(CSound* sound) {
    if (sound != nullptr) sound->deviceId = -1;
}

// Needs a valid record. It frees the texts, lets go of the loaded file and restores the defaults,
// but leaves `data` and `audioIndex` as they were.
void Sound_Reset(CSound* sound) {
    FreeSoundText(sound->extension);
    FreeSoundText(sound->fileName);
    sound->volume = 1.0;
    sound->effects = 0;
    sound->pan = 0.0;
    sound->preload = true;
    if (sound->loadedFile != nullptr) sound->loadedFile->Delete();
    sound->loadedFile = nullptr;
    sound->deviceId = -1;
    sound->kind = -1;
}

// The ending of the name decides before the id does, so a music name never reaches a slot. The
// name is remembered so that the stop and query calls can tell whether they mean the current
// music.
void Sound_PlayNamed(const char* name, int32_t id, bool loop) {
    if (Sound_Hardware == nullptr) return;
    if (name != nullptr && EndsWith(name, ".mp3")) {
        Sound_Hardware->PlayMP3(name, loop);
        g_musicSound = name;
    } else if (name != nullptr && (EndsWith(name, ".mid") || EndsWith(name, ".midi"))) {
        Sound_Hardware->PlayMIDI(name, loop);
        g_musicSound = name;
    } else if (SoundSlots_Valid(id)) {
        Sound_Hardware->Play(SoundSlots_Sound(id), loop);
    }
}

void Sound_StopNamed(const char* name, int32_t id) {
    if (Sound_Hardware == nullptr) return;
    // Only the name that started the current music stops it; an older music name falls through to
    // its slot.
    if (name != nullptr && !g_musicSound.empty() && g_musicSound == name) {
        Sound_Hardware->StopMusic();
        g_musicSound.clear();
    } else if (SoundSlots_Valid(id)) {
        Sound_Hardware->Stop(SoundSlots_Sound(id));
    }
}

bool Sound_IsPlayingNamed(const char* name, int32_t id) {
    if (Sound_Hardware == nullptr) return false;
    if (name != nullptr && !g_musicSound.empty() && g_musicSound == name)
        return Sound_Hardware->PlayingMP3();
    if (SoundSlots_Valid(id)) return Sound_Hardware->Playing(SoundSlots_Sound(id));
    return false;
}

void Sound_StopAll() {
    if (Sound_Hardware == nullptr) return;
    for (SoundSlot& slot : Sound_Slots) Sound_Hardware->Stop(slot.sound);
    Sound_Hardware->StopMusic();
}

void Sound_SetVolume(int32_t id, float volume, int32_t ms) {
    if (Sound_Hardware == nullptr || !SoundSlots_Valid(id)) return;
    // Kind 3 needs no test of its own, because a slot keeps it as 1.
    if (Sound_Slots[static_cast<size_t>(id)].kind == 1) Sound_Hardware->SetMusicVolume(volume, ms);
    else Sound_Hardware->SetVolume(SoundSlots_Sound(id), volume, ms);
}
