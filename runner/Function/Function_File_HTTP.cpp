// http_get, http_get_file, http_post_string and http_request: each checks its URL, starts a
// request through the HTTP client and answers the request's id at once; the answer comes
// later as the "HTTP" asynchronous event whose map carries the same "id".
#include "Function/Function_File_Routines.h"

#include "Base/Common.h"
#include "Buffer/Buffer.h"
#include "IO/IO_LoadSave.h"
#include "Networking/HTTP_Client.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_File.h"

#include <cstring>
#include <string>

namespace {

// The URL argument when it is a text that begins with "http://" or "https://" (case
// counts); null otherwise.
const char* HttpUrl(RValue* args) {
    const char* url = Arg_GetString(args, 0);
    if (url == nullptr) return nullptr;
    if (std::strncmp(url, "http://", 7) != 0 && std::strncmp(url, "https://", 8) != 0)
        return nullptr;
    return url;
}

// The keys every final map shares: id, url, http_status and response_headers.
void AddCommonKeys(HTTP_REQ_CONTEXT* request, int32_t map) {
    Async_MapAddReal(map, "id", request->id);
    Async_MapAddString(map, "url", request->url != nullptr ? request->url : "");
    Async_MapAddReal(map, "http_status", request->status.load());
    Async_MapAddReal(map, "response_headers", request->resultMap);
}

int32_t HttpResult_Text(HTTP_REQ_CONTEXT* request, void*, int32_t* mapIndex) {
    const int32_t received = request->received.load();
    std::string text;
    if (received > 0 && request->receiveBuffer != nullptr) {
        const char* bytes = reinterpret_cast<const char*>(request->receiveBuffer);
        text.assign(bytes, strnlen(bytes, static_cast<size_t>(received)));
    }
    const int32_t map = Async_MapCreate();
    Async_MapAddReal(map, "id", request->id);
    Async_MapAddString(map, "url", request->url != nullptr ? request->url : "");
    Async_MapAddString(map, "result", text.c_str());
    AddCommonKeys(request, map);
    Async_MapAddReal(map, "status", received > 0 ? 0 : -1);
    *mapIndex = map;
    return ASYNC_HTTP;
}

int32_t HttpResult_File(HTTP_REQ_CONTEXT* request, void* payload, int32_t* mapIndex) {
    char* path = static_cast<char*>(payload);
    const bool written = LoadSave_WriteFile(path, request->receiveBuffer,
                                            request->receiveBuffer != nullptr
                                                ? request->received.load()
                                                : 0);
    const int32_t map = Async_MapCreate();
    Async_MapAddReal(map, "id", request->id);
    Async_MapAddString(map, "url", request->url != nullptr ? request->url : "");
    Async_MapAddString(map, "result", path);
    AddCommonKeys(request, map);
    Async_MapAddReal(map, "status", written ? 0 : -1);
    MemoryManager::Free(path);
    request->payload = nullptr;
    *mapIndex = map;
    return ASYNC_HTTP;
}

// The payload is the buffer's number, looked up again when the answer comes (a buffer
// deleted meanwhile gets nothing, and "result" is -1).
int32_t HttpResult_Buffer(HTTP_REQ_CONTEXT* request, void* payload, int32_t* mapIndex) {
    const int32_t number = static_cast<int32_t>(reinterpret_cast<intptr_t>(payload));
    const int32_t received = request->received.load();
    IBuffer* buffer = GetIBuffer(number);
    int32_t position = -1;
    if (buffer != nullptr) {
        position = buffer->position;
        if (received > 0 && request->receiveBuffer != nullptr) {
            const int32_t end = Buffer_CopyData(
                buffer, request->receiveBuffer, received, 0, received, buffer->position,
                buffer->kind == BUFFER_GROW || buffer->size == 0, buffer->kind == BUFFER_WRAP,
                false);
            if (end >= 0) position = buffer->Seek(0, end);
        }
    }
    const int32_t map = Async_MapCreate();
    Async_MapAddReal(map, "id", request->id);
    Async_MapAddString(map, "url", request->url != nullptr ? request->url : "");
    Async_MapAddReal(map, "result", position);
    AddCommonKeys(request, map);
    Async_MapAddReal(map, "contentLength", received);
    Async_MapAddReal(map, "sizeDownloaded", received);
    Async_MapAddReal(map, "status", received > 0 ? 0 : -1);
    *mapIndex = map;
    return ASYNC_HTTP;
}

// The header text of a map: "key: value\r\n" for each entry in the map's order whose key
// and value are texts (other entries add nothing). The value of a "Content-Length" entry
// read as a decimal number goes to *contentLength (-1 when there is none); the entry itself
// is left out of the text, since the transfer states the length of what it really sends.
std::string HTTP_HeadersFromMap(int32_t mapIndex, int32_t* contentLength) {
    *contentLength = -1;
    std::string text;
    CDS_Map* map = DS_GetMap(mapIndex);
    if (map == nullptr) return text;
    for (CDS_MapEntry* e = map->FindFirst(); e != nullptr; e = map->FindNext(&e->key)) {
        if (e->key.Kind() != VALUE_STRING || e->value.Kind() != VALUE_STRING) continue;
        const char* key = String_GetText(&e->key);
        const char* value = String_GetText(&e->value);
        if (key == nullptr || value == nullptr) continue;
        if (std::strcmp(key, "Content-Length") == 0) {
            *contentLength = static_cast<int32_t>(std::strtol(value, nullptr, 10));
            continue;
        }
        text.append(key).append(": ").append(value).append("\r\n");
    }
    return text;
}

} // namespace

FILE_BUILTIN(F_HttpGet) {
    const char* url = HttpUrl(args);
    if (url == nullptr) return File_ResultReal(result, -1);
    const int32_t id = Async_PeekRequestId();
    HTTP_Get(url, 0, HttpResult_Text, nullptr, nullptr);
    File_ResultReal(result, id);
}

FILE_BUILTIN(F_HttpPostString) {
    const char* url = HttpUrl(args);
    const char* body = Arg_GetString(args, 1);
    if (url == nullptr) return File_ResultReal(result, -1);
    const int32_t id = Async_PeekRequestId();
    HTTP_Post(url, body != nullptr ? body : "", HttpResult_Text, nullptr, nullptr);
    File_ResultReal(result, id);
}

// A name the save area refuses answers -1 at once: there is nowhere to write the answer.
FILE_BUILTIN(F_HttpGetFile) {
    const char* url = HttpUrl(args);
    const char* name = Arg_GetString(args, 1);
    if (url == nullptr || name == nullptr) return File_ResultReal(result, -1);
    char path[1024];
    LoadSave_GetSavePath(path, sizeof(path), name);
    if (path[0] == '\0') return File_ResultReal(result, -1);
    Directory_CreateForFile(path);
    const int32_t id = Async_PeekRequestId();
    char* copy = String_Duplicate(path);
    HTTP_Get(url, 0, HttpResult_File, nullptr, copy);
    if (Async_PeekRequestId() == id) MemoryManager::Free(copy); // no request was made
    File_ResultReal(result, id);
}

// http_request(url, method, header map, body): a text body is sent as it is and the answer
// comes as text. A buffer written to (position above 0) is sent from its start, as many
// bytes as the map's "Content-Length" says (at most the buffer's size) or up to its first
// zero byte, and the answer comes as text. A buffer at position 0 sends nothing and
// receives the answer. A fourth argument that is neither sends nothing and the answer
// comes as text.
FILE_BUILTIN(F_HttpRequest) {
    const char* url = HttpUrl(args);
    const char* method = Arg_GetString(args, 1);
    const int32_t headerMap = Arg_GetInt32(args, 2);
    const bool textBody = args[3].Kind() == VALUE_STRING;
    const char* text = textBody ? String_GetText(&args[3]) : nullptr;
    const int32_t bufferNumber = textBody ? -1 : Arg_GetInt32(args, 3);
    int32_t contentLength = -1;
    const std::string headers = HTTP_HeadersFromMap(headerMap, &contentLength);
    if (url == nullptr || method == nullptr || method[0] == '\0')
        return File_ResultReal(result, -1);
    const int32_t id = Async_PeekRequestId();
    IBuffer* buffer = textBody ? nullptr : GetIBuffer(bufferNumber);
    if (buffer == nullptr) {
        HTTP_Request(url, method, headers.c_str(), text != nullptr && text[0] != '\0' ? text : nullptr,
                     HttpResult_Text, nullptr, nullptr, -1);
    } else if (buffer->position != 0) {
        const uint8_t* bytes = buffer->GetData();
        int32_t length = contentLength;
        if (length < 0 || length > buffer->size) {
            const void* zero = std::memchr(bytes, 0, static_cast<size_t>(buffer->size));
            length = zero != nullptr ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) -
                                                            bytes)
                                     : buffer->size;
            if (contentLength > buffer->size) length = buffer->size;
        }
        HTTP_Request(url, method, headers.c_str(), bytes, HttpResult_Text, nullptr, nullptr,
                     length);
    } else {
        HTTP_Request(url, method, headers.c_str(), nullptr, HttpResult_Buffer, nullptr,
                     reinterpret_cast<void*>(static_cast<intptr_t>(bufferNumber)), 0);
    }
    File_ResultReal(result, id);
}
