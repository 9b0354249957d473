// Buffer ranges leaving and entering the buffer: files, Base64 text, digests and surfaces.
#include "Buffer/Buffer.h"
#include "Buffer/Buffer_Graphics.h"

#include "Base/Common.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_Digest.h"

#include <algorithm>
#include <cstring>

namespace {

// Null until a service is installed. The surface transfers use the pointer without their own null
// test because Buffer_SurfaceExists has made it first.
const BufferSurfaceService* g_surfaces = nullptr;
const BufferVertexService* g_vertices = nullptr;

void SetText(RValue* out, const char* text) {
    String_AssignValue(out, text);
}

// Feeds a range to `feed` in chunks: a wrap buffer's range runs round the end as often as
// the count needs; other buffers clamp it to the data. False for a buffer of size 0.
template <typename Feed>
bool FeedRange(const IBuffer* b, int32_t offset, int32_t count, Feed feed) {
    // Leaves before the modulo and the clamp, both of which need a size above 0.
    if (b->size <= 0) return false;
    if (count < 0) count = b->size;
    if (b->kind == BUFFER_WRAP) {
        offset %= b->size;
        if (offset < 0) offset += b->size;
    } else {
        offset = std::clamp(offset, 0, b->size - 1);
        count = std::min(count, b->size - offset);
    }
    while (count > 0) {
        // For a wrap buffer of 10 bytes, offset 7 and count 15 feed chunks of 3, 10 and 2. In
        // other kinds the clamped count fits the first chunk, so the loop runs at most once.
        int32_t chunk = std::min(count, b->size - offset);
        feed(b->data + offset, static_cast<uint32_t>(chunk));
        count -= chunk;
        offset = 0;
    }
    return true;
}

} // namespace

void Buffer_SetSurfaceService(const BufferSurfaceService* service) {
    g_surfaces = service;
}
void Buffer_SetVertexService(const BufferVertexService* service) {
    g_vertices = service;
}

bool Buffer_SurfaceExists(int32_t surface) {
    return g_surfaces != nullptr && g_surfaces->exists(surface);
}

bool Buffer_GetVertexBuffer(int32_t index, BufferVertexView* view) {
    return g_vertices != nullptr && g_vertices->get(index, view);
}

// Writes a copy made by CopyRange, so the range is clamped at the end of the data even for a wrap
// buffer. The result is that of the file write.
bool IBuffer::Save(const char* file, int32_t offset, int32_t count) {
    int32_t length = 0;
    uint8_t* bytes = CopyRange(offset, count, &length);
    bool written = LoadSave_WriteFile(file, bytes, length);
    MemoryManager::Free(bytes);
    return written;
}

bool IBuffer::Load(const char* file, int32_t srcOffset, int32_t count, int32_t destOffset) {
    // Web addresses are refused here, before any file lookup.
    if (file == nullptr) return false;
    if (std::strncmp(file, "http://", 7) == 0 || std::strncmp(file, "https://", 8) == 0)
        return false;
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    // The save area is tried first, so a saved file hides another file of the same name.
    if (LoadSave_SaveFileExists(file))
        bytes = LoadSave_ReadSaveFile(file, &length);
    else if (LoadSave_FileExists(file))
        bytes = LoadSave_ReadFile(file, &length);
    if (bytes == nullptr) return false;
    // The whole file is in memory by now; srcOffset and count pick the part of it that is copied.
    // A grow buffer or one of size 0 is enlarged to hold it.
    CopyIn(bytes, length, srcOffset, count, destOffset);
    MemoryManager::Free(bytes);
    return true;
}

void IBuffer::Base64Encode(RValue* out, int32_t offset, int32_t count) {
    int32_t length = 0;
    uint8_t* bytes = CopyRange(offset, count, &length);
    // Base64 turns each started group of 3 bytes into 4 characters, and the text needs a
    // terminator. For 4 bytes that is 8 + 1 = 9, and the formula gives 16 / 3 + 4 = 9.
    size_t textSize = static_cast<size_t>(length) * 4 / 3 + 4;
    auto* text = static_cast<char*>(MemoryManager::Alloc(textSize, __FILE__, __LINE__, true));
    Base64_Encode(bytes, static_cast<size_t>(length), text);
    SetText(out, text);
    MemoryManager::Free(text);
    MemoryManager::Free(bytes);
}

bool IBuffer::Base64Decode(const char* text, int32_t destOffset, int32_t count) {
    if (text == nullptr) return false;
    size_t length = std::strlen(text);
    size_t blockSize = length * 3 / 4 + 4;
    // The block size is passed on as int32_t below, so a text too long for that is refused before
    // anything is allocated.
    if (blockSize > static_cast<size_t>(INT32_MAX - 512)) return false;
    auto* decoded =
        static_cast<uint8_t*>(MemoryManager::Alloc(blockSize, __FILE__, __LINE__, true));
    Base64_Decode(text, blockSize, decoded, false);
    CopyIn(decoded, static_cast<int32_t>(blockSize), 0, count, destOffset);
    MemoryManager::Free(decoded);
    return true;
}

void IBuffer::MD5(RValue* out, int32_t offset, int32_t count) {
    MD5Context context;
    MD5_Init(&context);
    // A buffer of size 0 leaves *out untouched. A count of 0 on a buffer with data still gives a
    // result, the digest of no bytes.
    if (!FeedRange(this, offset, count,
                   [&](const uint8_t* bytes, uint32_t n) { MD5_Update(&context, bytes, n); }))
        return;
    MD5_Final(&context);
    // 16 digest bytes make 32 hex digits, plus the terminator.
    char hex[33];
    MD5_Hex(&context, hex);
    SetText(out, hex);
}

void IBuffer::SHA1(RValue* out, int32_t offset, int32_t count) {
    SHA1Context context;
    SHA1_Reset(&context);
    if (!FeedRange(this, offset, count,
                   [&](const uint8_t* bytes, uint32_t n) { SHA1_Input(&context, bytes, n); }))
        return;
    SHA1_Result(&context);
    // 20 digest bytes make 40 hex digits, plus the terminator.
    char hex[41];
    SHA1_Hex(&context, hex);
    SetText(out, hex);
}

// Copies rows from the surface with modulo bytes skipped between them. The target must already be
// large enough, since the buffer is not resized here.
void IBuffer::GetSurface(int32_t surface, int32_t mode, int32_t offset, int32_t modulo) {
    if (!Buffer_SurfaceExists(surface) || offset < 0 || modulo < 0) return;
    int64_t width = g_surfaces->width(surface);
    int64_t height = g_surfaces->height(surface);
    if (width <= 0 || height <= 0) return;
    int64_t rowBytes = width * 4;
    // The last row needs no gap after it. For 2 x 3 pixels with modulo 4, a row is 8 bytes, so the
    // range is 2 * 12 + 8 = 32 bytes. The sum is done in 64 bits so that large surfaces cannot
    // overflow it.
    if (offset + (height - 1) * (rowBytes + modulo) + rowBytes > size) return;
    uint32_t* pixels = g_surfaces->readPixels(surface);
    if (pixels == nullptr) return;
    for (int64_t r = 0; r < height; ++r)
        std::memcpy(data + offset + r * (rowBytes + modulo),
                    reinterpret_cast<const uint8_t*>(pixels) + r * rowBytes,
                    static_cast<size_t>(rowBytes));
    // readPixels hands over a new block, so it must be freed here.
    MemoryManager::Free(pixels);
}

void IBuffer::SetSurface(int32_t surface, int32_t offset, int32_t modulo) {
    if (!Buffer_SurfaceExists(surface) || offset < 0) return;
    int64_t width = g_surfaces->width(surface);
    int64_t height = g_surfaces->height(surface);
    if (width <= 0 || height <= 0 || size < offset + width * height * 4) return;
    // The pixels are taken row after row with no gap; the modulo is not used.
    auto* pixels = static_cast<uint32_t*>(
        MemoryManager::Alloc(static_cast<size_t>(width * height * 4), __FILE__, __LINE__, false));
    // offset need not be a multiple of 4, so data + offset cannot simply be passed on as a
    // uint32_t pointer; the pixels go through a block of their own.
    std::memcpy(pixels, data + offset, static_cast<size_t>(width * height * 4));
    g_surfaces->writePixels(surface, pixels);
    MemoryManager::Free(pixels);
}
