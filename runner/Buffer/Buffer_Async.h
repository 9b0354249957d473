// Asynchronous buffer saves and loads: buffer contents are queued to be written to files, or
// files to be read into buffers, as requests that the pump performs on the main thread the
// next time it runs; the game then gets event 72 with {"id", "status", "error"}. Files can be
// gathered into one request (a group) between buffer_async_group_begin and
// buffer_async_group_end; the group's name is the folder that holds them inside the save
// area. Every path goes through the save-area rules.
//
// Requests run in the order they were posted, and the files of a group in the order they
// were added, so a later save of the same file wins.
#pragma once

#include "Code/Code_Function.h"
#include "Networking/Async_Request.h"

#include <cstdint>

// One file of a request.
struct BufferGroupEntry {
    BufferGroupEntry* next;
    uint32_t bufferSerial; // loads: the serial of the buffer to load into
    int32_t bufferNumber;  // loads: its number when queued
    char* fileName;        // owned
    uint8_t* bytes;        // saves: copy of the range taken when queued (owned)
    int32_t size;          // saves: bytes to write (-1: the buffer was missing); loads: count
    int32_t offset;        // loads: destination offset
};

class ASYNC_SAVE_LOAD_REQ_CONTEXT : public HTTP_REQ_CONTEXT {
  public:
    // Takes over `entries` (in the order they are to be done) and copies the group name.
    ASYNC_SAVE_LOAD_REQ_CONTEXT(BufferGroupEntry* entries, const char* groupName, bool save);
    ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override;

    BufferGroupEntry* entries;
    char* groupName;
    bool save;
    int32_t status = 1; // 0 once a file failed
    int32_t error = 0;
};

// Posts the entries as a request under the group's name; returns its id.
int32_t AsyncSaveLoad_Post(bool save, BufferGroupEntry* entries, const char* groupName);
// Does the whole work of a request at once and marks it finished.
void AsyncSaveLoad_Poll(HTTP_REQ_CONTEXT* request);
// The result map {"id", "status", "error"}; returns event kind 72.
int32_t AsyncSaveLoad_Process(HTTP_REQ_CONTEXT* request, void* payload, int32_t* mapIndex);

// The built-ins.
void F_BUFFER_Save_Async(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BUFFER_Load_Async(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BUFFER_Async_Group_Begin(RValue& result, CInstance* self, CInstance* other, int argc,
                                RValue* args);
void F_BUFFER_Async_Group_End(RValue& result, CInstance* self, CInstance* other, int argc,
                              RValue* args);
void F_BUFFER_Async_Group_Option(RValue& result, CInstance* self, CInstance* other, int argc,
                                 RValue* args);
