/*
 * Saves buffer ranges to files and loads files into buffers through queued requests. Each save or
 * load call makes an entry in g_group; PostPending hands the entries to a new request, at once
 * when no group is open, else when the group ends. The request's poll function then does all its
 * files in one call and marks it finished, and AsyncSaveLoad_Process builds the map that reports
 * the outcome. A save copies its bytes when it is called, while a load notes the buffer's number
 * and serial and looks the buffer up again when the file is read. Saves and loads can't share a
 * group.
 */
#include "Buffer/Buffer_Async.h"

#include "Base/Common.h"
#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Bounds the folder paths only; file names are joined on in a std::string.
constexpr size_t kPathSize = 2048;

// The open group and the entries waiting to be posted (newest first; at most one of the
// two lists is non-empty). The options are kept but have no effect on this platform.
struct GroupState {
    char* name = nullptr; // null while no group is open
    BufferGroupEntry* saves = nullptr;
    BufferGroupEntry* loads = nullptr;
    // The options outlast a group: neither posting nor ending one resets them.
    char* subtitle = nullptr;
    char* slotTitle = nullptr;
    bool showDialog = false;
    int32_t savePadIndex = 0;
    int32_t saveSlotSize = 0;
};
GroupState g_group;

void FreeEntries(BufferGroupEntry* entry) {
    while (entry != nullptr) {
        // Read before the entry that holds it is freed.
        BufferGroupEntry* next = entry->next;
        MemoryManager::Free(entry->fileName);
        MemoryManager::Free(entry->bytes);
        MemoryManager::Free(entry);
        entry = next;
    }
}

BufferGroupEntry* NewEntry(const char* fileName) {
    auto* entry = static_cast<BufferGroupEntry*>(
        MemoryManager::Alloc(sizeof(BufferGroupEntry), __FILE__, __LINE__, true));
    entry->fileName = String_Duplicate(fileName != nullptr ? fileName : "");
    // Stays -1 for a save, which carries its own bytes and needs no buffer later.
    entry->bufferNumber = -1;
    return entry;
}

// The list reversed: pending lists are kept newest first, requests do them oldest first.
BufferGroupEntry* Reversed(BufferGroupEntry* entry) {
    // Relinks the entries in place: 3, 2, 1 becomes 1, 2, 3, with nothing allocated.
    BufferGroupEntry* reversed = nullptr;
    while (entry != nullptr) {
        BufferGroupEntry* next = entry->next;
        entry->next = reversed;
        reversed = entry;
        entry = next;
    }
    return reversed;
}

// Posts what is pending under `name` and empties both lists.
int32_t PostPending(const char* name) {
    // One list decides the direction because the save and load calls refuse to fill both; with
    // both empty this would post a save of nothing, which F_BUFFER_Async_Group_End rules out
    // beforehand.
    bool save = g_group.loads == nullptr;
    BufferGroupEntry* entries = Reversed(save ? g_group.saves : g_group.loads);
    // The request now owns the entries and frees them in its destructor, so no pointer to them may
    // stay here.
    g_group.saves = nullptr;
    g_group.loads = nullptr;
    return AsyncSaveLoad_Post(save, entries, name);
}

// A copy of `count` bytes (negative: the rest) of a buffer's data from `offset`, clamped to
// the data; size -1 when the buffer does not exist.
void CopySaveBytes(BufferGroupEntry* entry, int32_t number, int32_t offset, int32_t count) {
    IBuffer* buffer = GetIBuffer(number);
    if (buffer == nullptr) {
        // Not an error at the call: the entry is queued all the same and DoSaves turns the -1 into
        // status 0.
        entry->size = -1;
        return;
    }
    // With 100 bytes of data, offset 90 and count 50 save 10 bytes; offset 150 becomes 100 and
    // saves none.
    offset = std::clamp(offset, 0, buffer->size);
    int32_t left = buffer->size - offset;
    count = count < 0 ? left : std::min(count, left);
    // At least one byte is allocated, so an empty range still has a block; its size stays 0, which
    // DoSaves writes as an empty file rather than counting as a failure.
    entry->bytes = static_cast<uint8_t*>(
        MemoryManager::Alloc(static_cast<size_t>(std::max(count, 1)), __FILE__, __LINE__, true));
    if (count > 0) std::memcpy(entry->bytes, buffer->data + offset, static_cast<size_t>(count));
    entry->size = count;
}

// A file's bytes for a load: from the save area when the game wrote it there, else through
// the read path.
uint8_t* ReadForLoad(const std::string& name, int32_t* length) {
    if (LoadSave_SaveFileExists(name.c_str())) return LoadSave_ReadSaveFile(name.c_str(), length);
    return LoadSave_ReadFile(name.c_str(), length);
}

void DoSaves(ASYNC_SAVE_LOAD_REQ_CONTEXT* request) {
    char folder[kPathSize];
    LoadSave_GetSavePath(folder, sizeof(folder), request->groupName);
    for (BufferGroupEntry* e = request->entries; e != nullptr; e = e->next) {
        std::string path = std::string(folder) + "/" + e->fileName;
        // One failure marks the whole request, but the remaining files are still written.
        if (e->size < 0 || !LoadSave_WriteFile(path.c_str(), e->bytes, e->size))
            request->status = 0;
    }
}

void DoLoads(ASYNC_SAVE_LOAD_REQ_CONTEXT* request) {
    for (BufferGroupEntry* e = request->entries; e != nullptr; e = e->next) {
        int32_t length = 0;
        // The group's folder is tried first, then the bare name: "default/a.dat" before "a.dat"
        // for a load made outside a group.
        uint8_t* bytes = ReadForLoad(std::string(request->groupName) + "/" + e->fileName, &length);
        if (bytes == nullptr) bytes = ReadForLoad(e->fileName, &length);
        // The buffer must still be the one that was queued.
        IBuffer* buffer = GetIBuffer(e->bufferNumber);
        if (bytes == nullptr || buffer == nullptr || buffer->serial != e->bufferSerial) {
            request->status = 0;
        } else {
            // Growing is allowed whatever the buffer's kind, so a long file can enlarge even a
            // fixed buffer. A negative size copies the whole file.
            Buffer_CopyData(buffer, bytes, length, 0, e->size, e->offset, true, false, false);
        }
        MemoryManager::Free(bytes);
    }
}

// The group name serves as a single folder level in the paths of DoSaves and DoLoads, hence no
// slash of either kind.
bool HasGroupNameBreak(const char* name) {
    return std::strpbrk(name, " \t\r\n\\/") != nullptr;
}

void SetOptionText(char** slot, const char* text) {
    MemoryManager::Free(*slot);
    *slot = String_Duplicate(text);
}

} // namespace

// Takes over the entries: they and their saved bytes live until the request is destroyed.
ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(BufferGroupEntry* entries_,
                                                         const char* groupName_, bool save_)
    : HTTP_REQ_CONTEXT(nullptr, 0, AsyncSaveLoad_Process, nullptr, nullptr, true),
      entries(entries_), groupName(String_Duplicate(groupName_ != nullptr ? groupName_ : "")),
      save(save_) {
    poll = AsyncSaveLoad_Poll;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::~ASYNC_SAVE_LOAD_REQ_CONTEXT() {
    FreeEntries(entries);
    MemoryManager::Free(groupName);
}

int32_t AsyncSaveLoad_Post(bool save, BufferGroupEntry* entries, const char* groupName) {
    // Requests go to the tail, so that they run in the order they were made.
    auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT(entries, groupName, save);
    // The same id goes into the result map, which is how the game matches an outcome to its call.
    return request->id;
}

void AsyncSaveLoad_Poll(HTTP_REQ_CONTEXT* base) {
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    // A second poll must not repeat the work: it would write the files again or overwrite what the
    // game has since changed in the buffers.
    if (request->state.load() == REQUEST_FINISHED) return;
    if (request->save)
        DoSaves(request);
    else
        DoLoads(request);
    // Stored last, so that whoever sees the finished state finds the status and the buffers
    // complete.
    request->state.store(REQUEST_FINISHED);
}

int32_t AsyncSaveLoad_Process(HTTP_REQ_CONTEXT* base, void* payload, int32_t* mapIndex) {
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    int32_t map = Async_MapCreate();
    Async_MapAddReal(map, "id", request->id);
    // One status covers all files of the request; the map does not tell which of them failed.
    Async_MapAddReal(map, "status", request->status);
    Async_MapAddReal(map, "error", request->error);
    *mapIndex = map;
    return ASYNC_SAVE_LOAD;
}

void F_BUFFER_Async_Group_Begin(RValue& result, CInstance* self, CInstance* other, int argc,
                                RValue* args) {
    if (argc < 1) return;
    const char* name = Arg_GetString(args, 0);
    // Groups do not nest, and the open one stays as it was after this error.
    if (g_group.name != nullptr) {
        Runtime_Error("only one buffer group at a time");
        return;
    }
    if (name == nullptr) name = "";
    if (HasGroupNameBreak(name)) {
        Runtime_Error("Group name should not contain whitespace or slash characters.");
        return;
    }
    g_group.name = String_Duplicate(name);
}

void F_BUFFER_Save_Async(RValue& result, CInstance* self, CInstance* other, int argc,
                         RValue* args) {
    result = RValue_Real(-1);
    if (argc < 4) return;
    int32_t number = Arg_GetInt32(args, 0);
    const char* fileName = Arg_GetString(args, 1);
    int32_t offset = Arg_GetInt32(args, 2);
    int32_t count = Arg_GetInt32(args, 3);
    // Tested before the entry is made, so a refused call leaves nothing to free.
    if (g_group.loads != nullptr) {
        Runtime_Error("mixing async save and loads in the same group");
        return;
    }
    BufferGroupEntry* entry = NewEntry(fileName);
    // The bytes are taken now, so the game may change or delete the buffer right after the call.
    CopySaveBytes(entry, number, offset, count);
    entry->next = g_group.saves;
    g_group.saves = entry;
    // Inside a group the result stays -1; the id comes from F_BUFFER_Async_Group_End.
    if (g_group.name == nullptr) result.val = PostPending("default");
}

void F_BUFFER_Load_Async(RValue& result, CInstance* self, CInstance* other, int argc,
                         RValue* args) {
    result = RValue_Real(-1);
    if (argc < 4) return;
    int32_t number = Arg_GetInt32(args, 0);
    const char* fileName = Arg_GetString(args, 1);
    int32_t offset = Arg_GetInt32(args, 2);
    int32_t count = Arg_GetInt32(args, 3);
    if (g_group.saves != nullptr) {
        Runtime_Error("mixing async save and loads in the same group");
        return;
    }
    BufferGroupEntry* entry = NewEntry(fileName);
    IBuffer* buffer = GetIBuffer(number);
    // A missing buffer is no error here; the load is queued and the buffer is looked up again in
    // DoLoads.
    entry->bufferSerial = buffer != nullptr ? buffer->serial : 0;
    entry->bufferNumber = number;
    entry->size = count;
    // Here the offset is where the bytes go in the buffer, not a place in the file, which is read
    // from its start.
    entry->offset = offset;
    entry->next = g_group.loads;
    g_group.loads = entry;
    if (g_group.name == nullptr) result.val = PostPending("default");
}

void F_BUFFER_Async_Group_Option(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args) {
    result = RValue_Real(0);
    if (argc < 2 || args[0].Kind() != VALUE_STRING) return;
    const char* option = String_GetText(&args[0]);
    if (option == nullptr) option = "";
    if (std::strcmp(option, "subtitle") == 0) {
        SetOptionText(&g_group.subtitle, Arg_GetString(args, 1));
        result.val = 1;
    } else if (std::strcmp(option, "slottitle") == 0) {
        SetOptionText(&g_group.slotTitle, Arg_GetString(args, 1));
        result.val = 1;
    } else if (std::strcmp(option, "showdialog") == 0) {
        g_group.showDialog = Arg_GetInt32(args, 1) > 0;
        result.val = 1;
    } else if (std::strcmp(option, "savepadindex") == 0) {
        g_group.savePadIndex = Arg_GetInt32(args, 1);
    } else if (std::strcmp(option, "saveslotsize") == 0) {
        g_group.saveSlotSize = Arg_GetInt32(args, 1);
    } else if (std::strcmp(option, "temprloc") == 0) {
        // The folder is taken only as the save-area rules map it, so it never widens what
        // can be written to.
        char folder[kPathSize];
        LoadSave_GetSavePath(folder, sizeof(folder), Arg_GetString(args, 1));
        if (folder[0] != '\0') PathAllowList_Add(&SaveAllowList, folder, true);
    } else {
        // An unknown option is only logged, and the result stays 0.
        Console_Main->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
    }
}

void F_BUFFER_Async_Group_End(RValue& result, CInstance* self, CInstance* other, int argc,
                              RValue* args) {
    result = RValue_Real(-1);
    if (g_group.name == nullptr) {
        Runtime_Error("no matching buffer_group_begin");
        return;
    }
    // An empty group is closed before the error is raised, so that a later begin is not refused.
    if (g_group.loads == nullptr && g_group.saves == nullptr) {
        MemoryManager::Free(g_group.name);
        g_group.name = nullptr;
        Runtime_Error("no content in group to save");
        return;
    }
    // Posted before the name is freed, since the request's constructor still reads it.
    result.val = PostPending(g_group.name);
    MemoryManager::Free(g_group.name);
    // Null marks the group as closed: later saves and loads post at once again.
    g_group.name = nullptr;
}
