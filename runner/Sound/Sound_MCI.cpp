/*
 * Turns the music and CD calls into command strings for one media interface, which is made on
 * first use or put in place by the caller. MP3 calls address the file through the number in
 * g_alias: MP3_Play raises it, the later calls name it, and MP3_Stop or MCI_Close puts it back to
 * 0. CD calls open the device before they ask or order something, and read the answer from one
 * shared reply buffer, so an answer must be used before the next CD command is sent.
 */
#include "Sound/Sound_MCI.h"

#include "Code/Code_Console.h"
#include "IO/IO_Roots.h"
#include "Sound/Sound_Hardware.h"
#include "host/media/media.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr size_t kErrorTextSize = 1024;
constexpr size_t kStatusReplySize = 1024;
// Room for a full position reply: "tt:mm:ss:ff" takes 11 characters and a terminator.
constexpr size_t kCdReplySize = 20;
constexpr size_t kCommandReplySize = 256;

// g_ownMci holds the default interface and frees it; g_mci is the one in use and may point to a
// caller's object, which is not freed here.
std::unique_ptr<media::Interface> g_ownMci;
media::Interface* g_mci = nullptr;
int32_t g_alias = 0;
char g_cdReply[kCdReplySize];
char g_commandReply[kCommandReplySize];

// The audio device is looked up when the interface is made, so after MCI_Close the next command
// binds to whatever device is open by then.
media::Interface* Mci() {
    if (g_mci == nullptr) {
        g_ownMci = media::OpenMpg123Interface(Audio_Device());
        g_mci = g_ownMci.get();
    }
    return g_mci;
}

int32_t Send(const std::string& command, char* reply = nullptr, size_t size = 0) {
    return Mci()->SendString(command.c_str(), reply, size);
}

// The format must hold exactly one %d; text past 511 characters is cut.
std::string Format(const char* format, int32_t a) {
    char text[512];
    std::snprintf(text, sizeof(text), format, a);
    return text;
}

// An MP3 command without a reply; an error prints `message` with `subject` (or without
// one) and the error's text.
void SendMp3(const std::string& command, const char* message, const char* subject) {
    const int32_t error = Send(command);
    if (error == 0) return;
    char text[kErrorTextSize] = {};
    Mci()->ErrorString(error, text, sizeof(text));
    // With a subject the message needs two %s, the subject and the error text; without one it
    // needs a single %s.
    if (subject != nullptr) Console_Main->Output(message, subject, text);
    else Console_Main->Output(message, text);
}

// The CD commands share one 20-byte reply.
const char* Cd(const char* command) {
    // The error code is dropped, so the reply is emptied first: a command that writes nothing then
    // reads as "", which atoi turns into 0 and the comparisons into false, instead of the previous
    // command's answer.
    g_cdReply[0] = '\0';
    Send(command, g_cdReply, sizeof(g_cdReply));
    return g_cdReply;
}

// The caller must have opened the device. The call overwrites the shared reply.
bool CdPresentAfterOpen() {
    Cd("status cdaudio media present");
    return std::strcmp(g_cdReply, "true") == 0;
}

// On an error the text is printed and the reply buffer, zeroed beforehand, is returned, so callers
// compare against whatever was written, normally nothing.
std::string Mp3Mode() {
    char reply[kStatusReplySize] = {};
    const int32_t error = Send(Format("status MediaFile%d mode", g_alias), reply, sizeof(reply));
    if (error != 0) {
        char text[kErrorTextSize] = {};
        Mci()->ErrorString(error, text, sizeof(text));
        Console_Main->Output("error getting mp3 status - %s\n", text);
    }
    return reply;
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

} // namespace

// The caller keeps ownership of the interface it passes and must keep it alive while it is set. A
// default interface made earlier stays allocated but idle; null releases it, and the next command
// makes a new one.
void MCI_SetInterface(media::Interface* mci) {
    g_mci = mci;
    if (mci == nullptr) g_ownMci.reset();
}

// Sends no close command. With the alias back at 0, MP3_Stop and MP3_SetVolume do nothing until
// the next MP3_Play.
void MCI_Close() {
    g_mci = nullptr;
    g_ownMci.reset();
    g_alias = 0;
}

int32_t MP3_AliasNumber() {
    return g_alias;
}

void MP3_Play(const char* file, bool loop) {
    if (file == nullptr) return;
    std::string path = file;
    if (file[0] != '\\' && file[0] != '/') {
        // The folder gets a slash only when it lacks one: "/games/demo" and "a.mp3" give
        // "/games/demo/a.mp3".
        std::string dir = Runner_GetProgramDirectory() != nullptr ? Runner_GetProgramDirectory() : "";
        if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
        path = dir + file;
    }
    // Raised before the open command, because every command below must name the new file.
    ++g_alias;
    const char* p = path.c_str();
    char open[4400];
    // The quotes keep a path with spaces together as one argument.
    std::snprintf(open, sizeof(open), "open \"%s\" type mpegvideo alias MediaFile%d", p, g_alias);
    SendMp3(open, "error opening mp3 file %s - %s\n", p);
    SendMp3(Format("set MediaFile%d time format milliseconds", g_alias),
            "error opening set file time format for %s - %s\n", p);
    SendMp3(Format("set MediaFile%d seek exactly on", g_alias),
            "error opening set file seek exactly for %s - %s\n", p);
    SendMp3(Format(loop ? "play MediaFile%d repeat" : "play MediaFile%d", g_alias),
            "error playing file for %s - %s\n", p);
    // The volume command addresses a single alias, so the music volume has to be sent again for
    // each file opened.
    MP3_SetVolume(Sound_MusicVolume);
}

bool MP3_IsActive() {
    const std::string mode = Mp3Mode();
    return SameIgnoringCase(mode, "playing") || SameIgnoringCase(mode, "paused");
}

bool MP3_IsPlaying() {
    return SameIgnoringCase(Mp3Mode(), "playing");
}

// The alias is tested first so that no status is asked for MediaFile0. A file in a mode other than
// playing or paused is left as it is and keeps its number, so the next play takes the following
// one. The number is cleared last, since all three commands name it.
void MP3_Stop() {
    if (g_alias == 0 || !MP3_IsActive()) return;
    SendMp3(Format("seek MediaFile%d to start", g_alias), "error stopping mp3 file seeking - %s\n",
            nullptr);
    SendMp3(Format("stop MediaFile%d", g_alias), "error stopping mp3 - %s\n", nullptr);
    SendMp3(Format("close MediaFile%d", g_alias), "error closing mp3 - %s\n", nullptr);
    g_alias = 0;
}

void MP3_SetVolume(float volume) {
    if (g_alias == 0) return;
    // For example 0.25 is sent as 250. The value is not clamped or stored here; MP3_Play reads
    // Sound_MusicVolume instead.
    const auto n = static_cast<int32_t>(volume * 1000.0f);
    char command[128];
    std::snprintf(command, sizeof(command), "setaudio MediaFile%d volume to %d", g_alias, n);
    const int32_t error = Send(command);
    if (error == 0) return;
    char text[kErrorTextSize] = {};
    Mci()->ErrorString(error, text, sizeof(text));
    Console_Main->Output("error setting mp3 volume to %g(%d) - %s\n", static_cast<double>(volume), n,
                         text);
}

// Also serves the actions below as their opening step.
bool CD_Present() {
    Cd("open cdaudio");
    return CdPresentAfterOpen();
}

void CD_Init() {
    Cd("close cdaudio");
    Cd("open cdaudio");
}

int32_t CD_Number() {
    Cd("open cdaudio");
    if (!CdPresentAfterOpen()) return 0;
    return std::atoi(Cd("status cdaudio number of tracks"));
}

bool CD_Playing() {
    Cd("open cdaudio");
    if (!CdPresentAfterOpen()) return false;
    return std::strcmp(Cd("status cdaudio mode"), "playing") == 0;
}

// A stopped disc counts as paused too. Both comparisons read the reply of one status command.
bool CD_Paused() {
    Cd("open cdaudio");
    if (!CdPresentAfterOpen()) return false;
    Cd("status cdaudio mode");
    return std::strcmp(g_cdReply, "paused") == 0 || std::strcmp(g_cdReply, "stopped") == 0;
}

// The track is the first two characters of a tmsf position: "07:01:30:00" gives 7.
int32_t CD_Track() {
    Cd("open cdaudio");
    Cd("set cdaudio time format tmsf wait");
    if (!CdPresentAfterOpen()) return 0;
    const char* reply = Cd("status cdaudio position");
    const char track[3] = {reply[0], reply[0] != '\0' ? reply[1] : '\0', '\0'};
    return std::atoi(track);
}

// Switches to milliseconds for the query and back to tmsf afterwards, with or without a disc.
int32_t CD_Length() {
    Cd("open cdaudio");
    Cd("set cdaudio time format ms wait");
    int32_t length = 0;
    if (CdPresentAfterOpen()) length = std::atoi(Cd("status cdaudio length wait"));
    Cd("set cdaudio time format tmsf wait");
    return length;
}

int32_t CD_TrackLength(int32_t track) {
    Cd("open cdaudio");
    // Tested before the time format changes, so this return has nothing to restore. Without a disc
    // CD_Number is 0 and every track is refused.
    if (track <= 0 || track > CD_Number()) return 0;
    Cd("set cdaudio time format milliseconds wait");
    int32_t length = 0;
    if (CdPresentAfterOpen()) {
        char command[64];
        std::snprintf(command, sizeof(command), "status cdaudio length track %d", track);
        length = std::atoi(Cd(command));
    }
    Cd("set cdaudio time format tmsf wait");
    return length;
}

int32_t CD_Position() {
    Cd("open cdaudio");
    Cd("set cdaudio time format milliseconds wait");
    int32_t position = 0;
    if (CdPresentAfterOpen()) position = std::atoi(Cd("status cdaudio position"));
    Cd("set cdaudio time format tmsf wait");
    return position;
}

int32_t CD_TrackPosition() {
    Cd("open cdaudio");
    Cd("set cdaudio time format tmsf wait");
    if (!CdPresentAfterOpen()) return 0;
    const std::string reply = Cd("status cdaudio position");
    // tt:mm:ss:ff
    const int32_t minutes = reply.size() >= 5 ? std::atoi(reply.substr(3, 2).c_str()) : 0;
    // The length tests matter because substr throws when its start lies past the end; a short
    // reply counts as 0 instead.
    const int32_t seconds = reply.size() >= 8 ? std::atoi(reply.substr(6, 2).c_str()) : 0;
    // "03:02:15:40" gives 2 minutes and 15 seconds, so 135000; the frames are dropped.
    return (minutes * 60 + seconds) * 1000;
}

void CD_Play(int32_t first, int32_t last) {
    if (!CD_Present()) return;
    Cd("set cdaudio time format tmsf wait");
    if (last < first) return;
    if (first <= 0) first = 1;
    char command[64];
    // `last` is inclusive, while the device stops at the start of the track named after "to":
    // tracks 2 to 4 of 10 are sent as "from 2 to 5". When `last` is the final track or beyond
    // there is no following track, so the end is left out.
    if (last < CD_Number()) std::snprintf(command, sizeof(command), "play cdaudio from %d to %d", first, last + 1);
    else std::snprintf(command, sizeof(command), "play cdaudio from %d", first);
    Cd(command);
}

void CD_Stop() {
    if (CD_Present()) Cd("stop cdaudio");
}

void CD_Pause() {
    if (CD_Present()) Cd("pause cdaudio");
}

void CD_Resume() {
    // A play command without a start goes on from the current position.
    if (CD_Present()) Cd("play cdaudio");
}

void CD_SetPosition(int32_t ms) {
    if (!CD_Present()) return;
    Cd("set cdaudio time format milliseconds wait");
    char command[64];
    // A playing disc goes on playing from the new place, any other only seeks. CD_Playing sends
    // commands of its own but leaves the time format alone, so `ms` is still taken as
    // milliseconds.
    std::snprintf(command, sizeof(command), CD_Playing() ? "play cdaudio from %d" : "seek cdaudio to %d", ms);
    Cd(command);
    Cd("set cdaudio time format tmsf");
}

void CD_SetTrackPosition(int32_t ms) {
    if (!CD_Present()) return;
    const int32_t track = CD_Track();
    if (track <= 0) return;
    char where[64];
    // Track 3 and 135000 ms give "3:2:15"; the part below a second is dropped.
    std::snprintf(where, sizeof(where), "%d:%d:%d", track, ms / 60000, (ms % 60000) / 1000);
    Cd("set cdaudio time format tmsf wait");
    const std::string command = std::string(CD_Playing() ? "play cdaudio from " : "seek cdaudio to ") + where;
    Cd(command.c_str());
    Cd("set cdaudio time format tmsf");
}

void CD_OpenDoor() {
    Cd("open cdaudio");
    Cd("set cdaudio door open");
}

void CD_CloseDoor() {
    Cd("open cdaudio");
    Cd("set cdaudio door closed");
}

const char* MCI_Command(const char* command) {
    std::memset(g_commandReply, 0, sizeof(g_commandReply));
    // One byte less than the buffer is offered, so the zeroed last byte ends the text even when
    // the reply fills the rest. The error code is dropped.
    Mci()->SendString(command != nullptr ? command : "", g_commandReply, kCommandReplySize - 1);
    return g_commandReply;
}
