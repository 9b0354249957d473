#include "Steam/Steam_Leaderboard.h"

#include "Base/Common.h"
#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Networking/Async_Request.h"
#include "Steam/Steam_Main.h"
#include "Support/Support_DSMap.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kNameBytes = 128;
constexpr int32_t kMaxEntries = 100;
constexpr int32_t kMaxDetails = 64;
constexpr int32_t kMaxDetailBytes = kMaxDetails * 4;

struct LeaderboardEntry {
    SteamHandle handle = 0;
    char name[kNameBytes] = {};
    bool found = false;
    bool createRequested = false;
};

// One held-back upload or download.
struct LeaderboardPost {
    std::string name;
    bool isUpload = false;
    int32_t requestType = 0;
    int32_t score = 0;
    int32_t rangeStart = 0, rangeEnd = 0;
    int32_t requestId = -1; // downloads: the pending request that carries the result
    int32_t postId = 0;     // uploads
    std::vector<int32_t> details;
};

// What a download's pending request receives.
struct LeaderboardResult {
    SteamHandle handle;
    char name[kNameBytes];
    int32_t count;
    SteamLeaderboardEntry entries[kMaxEntries];
    struct {
        int32_t count;
        int32_t values[kMaxDetails];
    } details[kMaxEntries];
};

std::vector<LeaderboardEntry> g_boards;
std::vector<LeaderboardPost> g_posts; // oldest first
int32_t g_nextPostId = 1;

void* Stats() {
    return Steam_Context().userStats();
}

// The board of `name` (compared over at most 128 bytes), or null.
LeaderboardEntry* FindBoard(const char* name) {
    for (LeaderboardEntry& e : g_boards)
        if (std::strncmp(e.name, name, kNameBytes) == 0) return &e;
    return nullptr;
}

LeaderboardEntry* AddBoard(const char* name, bool createRequested) {
    LeaderboardEntry e;
    std::strncpy(e.name, name, kNameBytes - 1);
    e.createRequested = createRequested;
    g_boards.push_back(e);
    return &g_boards.back();
}

void RemoveBoard(const char* name) {
    for (size_t i = 0; i < g_boards.size(); ++i) {
        if (std::strncmp(g_boards[i].name, name, kNameBytes) != 0) continue;
        g_boards[i] = g_boards.back();
        g_boards.pop_back();
        return;
    }
}

HTTP_REQ_CONTEXT* FindRequest(int32_t id) {
    for (HTTP_REQ_CONTEXT* r = Async_PendingHead; r != nullptr; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

void FinishRequest(HTTP_REQ_CONTEXT* request, int32_t status) {
    request->status.store(status);
    request->state.store(REQUEST_FINISHED);
}

const char* BoardName(SteamHandle handle) {
    const char* name = Steam_Api().UserStats_GetLeaderboardName(Stats(), handle);
    return name != nullptr ? name : "";
}

void ArmUpload(SteamCall call, int32_t postId) {
    Steam_ArmOneShot(
        STEAM_CB_LEADERBOARD_SCORE_UPLOADED, call,
        [postId](SteamCallResult*, const void* data, bool ioFailure) {
            const auto* d = static_cast<const SteamLeaderboardScoreUploaded*>(data);
            std::string name = BoardName(d->leaderboard);
            bool success = !ioFailure && d->success != 0;
            bool updated = success && d->scoreChanged != 0;
            if (ioFailure)
                Console_Main->Output("IO Error uploading score %d to \"%s\"\n", d->score,
                                     name.c_str());
            else if (success && updated)
                Console_Main->Output("uploaded score %d to lb %s - score was updated\n", d->score,
                                     name.c_str());
            else if (success)
                Console_Main->Output("uploaded score %d to lb %s - score was not updated\n",
                                     d->score, name.c_str());
            else
                Console_Main->Output("Failed to upload score %d to \"%s\"\n", d->score,
                                     name.c_str());
            const DS_MapItem items[] = {{"event_type", 0, "leaderboard_upload"},
                                        {"lb_name", 0, name.c_str()},
                                        {"success", success ? 1.0 : 0.0, nullptr},
                                        {"updated", updated ? 1.0 : 0.0, nullptr},
                                        {"post_id", static_cast<double>(postId), nullptr},
                                        {"score", static_cast<double>(d->score), nullptr}};
            Async_CreateRequest(DS_MapCreateFilled(6, items), ASYNC_STEAM);
            return false;
        });
}

void ArmDownload(SteamCall call, int32_t requestId) {
    Steam_ArmOneShot(
        STEAM_CB_LEADERBOARD_SCORES_DOWNLOADED, call,
        [requestId](SteamCallResult*, const void* data, bool ioFailure) {
            const auto* d = static_cast<const SteamLeaderboardScoresDownloaded*>(data);
            HTTP_REQ_CONTEXT* request = FindRequest(requestId);
            if (request == nullptr) {
                Console_Main->Output(
                    "ERROR: failed to identify context for leaderboard download result\n");
                return false;
            }
            if (ioFailure) {
                Console_Main->Output("Download leaderboard scores: IO Failure\n");
                FinishRequest(request, -1);
                return false;
            }
            auto* result = reinterpret_cast<LeaderboardResult*>(request->receiveBuffer);
            int32_t count = d->entryCount < kMaxEntries ? d->entryCount : kMaxEntries;
            if (count < 0) count = 0;
            result->handle = d->leaderboard;
            std::memset(result->name, 0, kNameBytes);
            std::strncpy(result->name, BoardName(d->leaderboard), kNameBytes - 1);
            result->count = count;
            Console_Main->Output("got scores for lb:%s %d entries\n", result->name, count);
            for (int32_t i = 0; i < count; ++i) {
                Steam_Api().UserStats_GetDownloadedLeaderboardEntry(
                    Stats(), d->entries, i, &result->entries[i], result->details[i].values,
                    kMaxDetails);
                int32_t n = result->entries[i].details;
                result->details[i].count = n < 0 ? 0 : n > kMaxDetails ? kMaxDetails : n;
            }
            FinishRequest(request, 1);
            return false;
        });
}

void SendUpload(const LeaderboardEntry& board, const LeaderboardPost& post) {
    SteamCall call = Steam_Api().UserStats_UploadLeaderboardScore(
        Stats(), board.handle, 1, post.score, post.details.empty() ? nullptr : post.details.data(),
        static_cast<int32_t>(post.details.size()));
    ArmUpload(call, post.postId);
}

void SendDownload(const LeaderboardEntry& board, const LeaderboardPost& post) {
    SteamCall call = Steam_Api().UserStats_DownloadLeaderboardEntries(
        Stats(), board.handle, post.requestType, post.rangeStart, post.rangeEnd);
    ArmDownload(call, post.requestId);
}

// Sends every held-back post whose board is found, oldest first; the others stay.
void SendPosts() {
    std::vector<LeaderboardPost> waiting;
    std::vector<LeaderboardPost> posts;
    posts.swap(g_posts);
    for (LeaderboardPost& post : posts) {
        const LeaderboardEntry* board = FindBoard(post.name.c_str());
        if (board == nullptr || !board->found) {
            waiting.push_back(std::move(post));
            continue;
        }
        if (post.isUpload) {
            Console_Main->Output("Sending queued LB post: %s, %d \n", BoardName(board->handle),
                                 post.score);
            SendUpload(*board, post);
        } else {
            Console_Main->Output("Sending queued LB get: %s, %d, %d, %d, %d \n",
                                 post.name.c_str(), post.requestId, post.requestType,
                                 post.rangeStart, post.rangeEnd);
            SendDownload(*board, post);
        }
    }
    // Posts made while sending (none today) come after those still waiting.
    waiting.insert(waiting.end(), g_posts.begin(), g_posts.end());
    g_posts.swap(waiting);
}

// Drops every held-back post of `name`; a download ends at once with status -1.
void DropPosts(const char* name) {
    std::vector<LeaderboardPost> kept;
    for (LeaderboardPost& post : g_posts) {
        if (std::strncmp(post.name.c_str(), name, kNameBytes) != 0) {
            kept.push_back(std::move(post));
            continue;
        }
        if (!post.isUpload)
            if (HTTP_REQ_CONTEXT* request = FindRequest(post.requestId))
                FinishRequest(request, -1);
    }
    g_posts.swap(kept);
}

// Sends the find (or find-or-create) call for a board and arms its handler, which retries
// on I/O failure.
void StartFind(const std::string& name, bool create, int32_t sortMethod, int32_t displayType) {
    auto call = [name, create, sortMethod, displayType]() {
        return create ? Steam_Api().UserStats_FindOrCreateLeaderboard(Stats(), name.c_str(),
                                                                      sortMethod, displayType)
                      : Steam_Api().UserStats_FindLeaderboard(Stats(), name.c_str());
    };
    Steam_ArmOneShot(STEAM_CB_LEADERBOARD_FIND_RESULT, call(),
                     [name, call](SteamCallResult* self, const void* data, bool ioFailure) {
                         const auto* d = static_cast<const SteamLeaderboardFindResult*>(data);
                         LeaderboardEntry* board = FindBoard(name.c_str());
                         if (board == nullptr) {
                             Console_Main->Output(
                                 "ERROR: failed to find entry for leaderboard: %s\n",
                                 name.c_str());
                             return false;
                         }
                         if (ioFailure) {
                             Console_Main->Output(
                                 "IO Error finding leaderboard \"%s\" - retrying\n", name.c_str());
                             self->Arm(call());
                             return true;
                         }
                         if (d->found == 0) {
                             Console_Main->Output("Failed to find leaderboard \"%s\"\n",
                                                  name.c_str());
                             DropPosts(name.c_str());
                             RemoveBoard(name.c_str());
                             return false;
                         }
                         Console_Main->Output("found leaderboard: %s\n", name.c_str());
                         board->handle = d->leaderboard;
                         board->found = true;
                         SendPosts();
                         return false;
                     });
}

// The board's handle when found; otherwise starts a find when none is under way.
const LeaderboardEntry* Lookup(const char* name) {
    const LeaderboardEntry* board = FindBoard(name);
    if (board != nullptr) return board->found ? board : nullptr;
    AddBoard(name, false);
    StartFind(name, false, 0, 0);
    return nullptr;
}

// A name as a JSON string body: quotes and backslashes escaped, control characters as
// \u00XX so that the entries text stays valid JSON.
std::string JsonEscaped(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof(code), "\\u%04X", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string EntriesText(const LeaderboardResult& result) {
    std::string text = "{\n\"entries\": [\n";
    void* friends = Steam_Context().friends();
    for (int32_t i = 0; i < result.count; ++i) {
        const SteamLeaderboardEntry& e = result.entries[i];
        const char* persona =
            friends != nullptr ? Steam_Api().Friends_GetFriendPersonaName(friends, e.user) : "";
        std::string line = "{ \"name\":\"" + JsonEscaped(persona != nullptr ? persona : "") +
                           "\" , \"score\":" + std::to_string(e.score) +
                           " , \"rank\":" + std::to_string(e.globalRank);
        int32_t n = result.details[i].count;
        if (n > 0) {
            uint8_t bytes[kMaxDetailBytes];
            for (int32_t k = 0; k < n; ++k) {
                auto v = static_cast<uint32_t>(result.details[i].values[k]);
                for (int b = 0; b < 4; ++b)
                    bytes[k * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
            }
            std::vector<char> base64(static_cast<size_t>(4 * ((n * 4 + 2) / 3) + 1));
            Base64_Encode(bytes, static_cast<size_t>(n) * 4, base64.data());
            line += ", \"data\":\"" + std::string(base64.data()) + "\"";
        }
        line += " }";
        text += line + (i + 1 < result.count ? ",\n" : "\n");
    }
    return text + "]}";
}

// The process routine of a download's request: the "leaderboard_download" map.
int32_t Leaderboard_DownloadResultMap(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex) {
    const auto* result = reinterpret_cast<const LeaderboardResult*>(request->receiveBuffer);
    int32_t map;
    if (request->status.load() < 0 || result == nullptr) {
        const DS_MapItem items[] = {{"event_type", 0, "leaderboard_download"},
                                    {"id", static_cast<double>(request->id), nullptr},
                                    {"status", -1, nullptr},
                                    {"lb_name", 0, nullptr},
                                    {"num_entries", 0, nullptr},
                                    {"entries", 0, nullptr}};
        map = DS_MapCreateFilled(6, items);
    } else {
        std::string entries = EntriesText(*result);
        std::string name(result->name, strnlen(result->name, kNameBytes));
        const DS_MapItem items[] = {{"event_type", 0, "leaderboard_download"},
                                    {"id", static_cast<double>(request->id), nullptr},
                                    {"status", 0, nullptr},
                                    {"lb_name", 0, name.c_str()},
                                    {"num_entries", static_cast<double>(result->count), nullptr},
                                    {"entries", 0, entries.c_str()}};
        map = DS_MapCreateFilled(6, items);
    }
    *mapIndex = map;
    return ASYNC_STEAM;
}

} // namespace

void Leaderboard_CreateTable() {
    g_boards.clear();
    g_boards.reserve(64);
}

void Leaderboard_Release() {
    g_boards.clear();
    g_boards.shrink_to_fit();
    g_posts.clear();
}

int32_t Leaderboard_Create(const char* name, int32_t sortMethod, int32_t displayType) {
    if (!Steam_LoggedOn() || Stats() == nullptr) {
        Console_Main->Output("Create leaderboard failed: must be logged on\n");
        return 0;
    }
    LeaderboardEntry* board = FindBoard(name);
    if (board != nullptr && (board->found || board->createRequested)) return 1;
    if (board != nullptr) board->createRequested = true;
    else AddBoard(name, true);
    StartFind(name, true, sortMethod, displayType);
    return 1;
}

double Leaderboard_Upload(const char* name, int32_t score, int32_t bufferIndex) {
    if (!Steam_LoggedOn() || Stats() == nullptr) {
        Console_Main->Output("Upload score failed: must be logged on\n");
        return -1;
    }
    LeaderboardPost post;
    post.name = name;
    post.isUpload = true;
    post.score = score;
    if (bufferIndex >= 0) {
        IBuffer* buffer = GetIBuffer(bufferIndex);
        if (buffer == nullptr) {
            Console_Main->Output("buffer index %d does not exist - no data will be uploaded\n",
                                 bufferIndex);
        } else if (buffer->position > 0) {
            int32_t length = buffer->position;
            if (length > kMaxDetailBytes) {
                Console_Main->Output("steam_upload_score_buffer: requested upload of %d bytes was "
                                     "truncated to max of 256 bytes\n",
                                     length);
                length = kMaxDetailBytes;
            }
            uint8_t block[kMaxDetailBytes] = {};
            std::memcpy(block, buffer->data, static_cast<size_t>(length));
            post.details.resize(static_cast<size_t>((length + 3) / 4));
            std::memcpy(post.details.data(), block, post.details.size() * 4);
        }
    }
    post.postId = g_nextPostId++;
    if (const LeaderboardEntry* board = Lookup(name)) SendUpload(*board, post);
    else g_posts.push_back(post);
    return post.postId;
}

double Leaderboard_Download(const char* name, int32_t request, int32_t start, int32_t end) {
    if (!Steam_LoggedOn() || Stats() == nullptr) {
        Console_Main->Output("Download scores failed: must be logged on\n");
        return -1;
    }
    auto* pending = new HTTP_REQ_CONTEXT(nullptr, static_cast<int32_t>(sizeof(LeaderboardResult)),
                                         Leaderboard_DownloadResultMap, nullptr, nullptr, false);
    LeaderboardPost post;
    post.name = name;
    post.requestType = request;
    post.rangeStart = start;
    post.rangeEnd = end;
    post.requestId = pending->id;
    if (const LeaderboardEntry* board = Lookup(name)) SendDownload(*board, post);
    else g_posts.push_back(post);
    return pending->id;
}

int32_t Leaderboard_Count() {
    return static_cast<int32_t>(g_boards.size());
}

int32_t Leaderboard_HeldBack() {
    return static_cast<int32_t>(g_posts.size());
}
