/*
 * Implements a growable byte stream whose reads and writes share one position, plus the byte
 * permutation and zlib inflation that work on it. The typed reads check the bytes left, and the
 * typed writes go through Write, which grows an owned buffer by way of Reserve. A stream may
 * instead be a view of another stream's buffer, which it neither frees nor grows.
 * ZDecompressStream combines these: it takes a view of one block, inflates it chunk by chunk and
 * writes the output to a new stream.
 */
#include "Support/Support_Stream.h"

#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

constexpr uInt kInflateChunk = 16384;

// Keeps the low 32 bits as a signed number: 2^32 + 5 gives 5, and 2^31 gives a negative value,
// which is why several callers raise a size to at least 0.
int32_t Low32(int64_t v) {
    return static_cast<int32_t>(v);
}

// Letters have bit 64 set and their low four bits run from 1 to 6 in either case, so 'F' (0x46)
// gives 6 + 9 = 15. The result means something only for characters that pass IsHexDigit.
int HexValue(char c) {
    return (c & 64) != 0 ? (c & 15) + 9 : (c & 15);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Widening before the multiplication keeps the product from wrapping at 32 bits where size_t is
// wider.
voidpf Stream_ZAlloc(voidpf, uInt items, uInt size) {
    return MemoryManager::Alloc(static_cast<size_t>(items) * size, __FILE__, __LINE__, true);
}

void Stream_ZFree(voidpf, voidpf address) {
    MemoryManager::Free(address);
}

} // namespace

CStream::CStream(int32_t size) {
    if (size > 0) {
        m_buffer = static_cast<uint8_t*>(MemoryManager::Alloc(size, __FILE__, __LINE__, true));
        m_capacity = size;
        m_size = size;
    }
}

CStream::~CStream() {
    Free();
}

// Only the capacity changes here. The caller sets m_size afterwards, because the old size tells
// which bytes are kept and where zero filling starts.
void CStream::Reserve(int32_t needed) {
    int32_t size = std::max(Low32(m_size), 0);
    if (needed > m_capacity) {
        m_buffer = static_cast<uint8_t*>(
            MemoryManager::ReAlloc(m_buffer, static_cast<size_t>(needed), __FILE__, __LINE__));
        m_capacity = needed;
    }
    if (needed > size) std::memset(m_buffer + size, 0, static_cast<size_t>(needed - size));
}

int64_t CStream::Seek(int64_t offset, int32_t base) {
    int32_t o = Low32(offset);
    switch (base) {
    case 0:
        m_position = o;
        break;
    case 1:
        // The sum is made in unsigned arithmetic, where overflow wraps instead of being undefined.
        // The result may lie outside the buffer; reads and writes test the position themselves.
        m_position = static_cast<int32_t>(static_cast<uint32_t>(Low32(m_position)) +
                                          static_cast<uint32_t>(o));
        break;
    case 2:
        m_position =
            static_cast<int32_t>(static_cast<uint32_t>(Low32(m_size)) + static_cast<uint32_t>(o));
        break;
    default:
        break;
    }
    return m_position;
}

int32_t CStream::Read(void* memory, int32_t n) {
    int32_t position = Low32(m_position);
    int32_t size = Low32(m_size);
    // Once these tests pass, 0 <= position < size holds, so the subtraction below cannot overflow
    // and the count is at least 1.
    if (memory == nullptr || n <= 0 || position < 0 || position >= size) return 0;
    int32_t count = std::min(n, size - position);
    std::memcpy(memory, m_buffer + position, static_cast<size_t>(count));
    m_position = position + count;
    return count;
}

int32_t CStream::ReadInteger() {
    int32_t position = Low32(m_position);
    if (position < 0 || position >= Low32(m_size) || Low32(m_size) - position < 4) return 0;
    const uint8_t* p = m_buffer + position;
    m_position = position + 4;
    // Assembling the value from single bytes makes it independent of the host's byte order and of
    // alignment: bytes 01 02 00 00 give 1 + 512 = 513.
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}

double CStream::ReadReal() {
    int32_t position = Low32(m_position);
    if (position < 0 || position >= Low32(m_size) || Low32(m_size) - position < 8) return 0;
    uint64_t bits = 0;
    // Runs from the last byte to the first, so the byte at position + 7 ends up in the top eight
    // bits.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | m_buffer[position + i];
    m_position = position + 8;
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

int32_t CStream::ReadString(char** text) {
    *text = nullptr;
    int32_t position = Low32(m_position);
    if (position < 0 || Low32(m_size) - position < 4) return 0;
    int32_t n = ReadInteger();
    // The length has been consumed by now, so an empty text still moves the position by 4.
    if (n <= 0) return 0;
    // A length past the end of the stream (damaged data) gets only what is there.
    int32_t available = Low32(m_size) - Low32(m_position);
    int32_t textSize = std::min(n, available);
    *text = static_cast<char*>(
        MemoryManager::Alloc(static_cast<size_t>(textSize) + 1, __FILE__, __LINE__, true));
    // Read adds no terminator; the extra byte of the zero-filled allocation serves as one.
    return Read(*text, textSize);
}

int32_t CStream::Write(const void* memory, int32_t n) {
    int32_t position = Low32(m_position);
    if (memory == nullptr || n <= 0 || position < 0) return 0;
    int32_t size = std::max(Low32(m_size), 0);
    if (size - position < n) {
        // A view can be overwritten within its size, which changes the source's bytes, but it
        // never grows.
        if (m_doesNotOwn) return 0;
        // Doubling keeps repeated small writes cheap. Three WriteInteger calls on an empty stream
        // give sizes 4, 8 and 16, with 12 bytes written. The sum is 64-bit, so a size too large
        // for int32_t is refused with the stream unchanged.
        int64_t grown = std::max<int64_t>(2 * int64_t(size), int64_t(position) + n);
        if (grown > INT32_MAX) return 0;
        Reserve(static_cast<int32_t>(grown));
        m_size = grown;
    }
    std::memcpy(m_buffer + position, memory, static_cast<size_t>(n));
    m_position = position + n;
    return n;
}

void CStream::WriteInteger(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Write(bytes, 4);
}

void CStream::WriteReal(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    Write(bytes, 8);
}

void CStream::WriteString(const char* text) {
    int32_t length = text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
    WriteInteger(length);
    // For a null or empty text the length is 0, and Write returns without reading the pointer.
    Write(text, length);
}

int32_t CStream::ToHex(char** text) {
    static const char kDigits[] = "0123456789ABCDEF";
    *text = nullptr;
    // Counting up to the position leaves out the zero padding that growth adds. The size limits
    // it, since a position may be set past the end.
    int32_t count = std::min(Low32(m_position), std::max(Low32(m_size), 0));
    if (count <= 0) return 0;
    char* out = static_cast<char*>(
        MemoryManager::Alloc(static_cast<size_t>(count) * 2 + 1, __FILE__, __LINE__, false));
    for (int32_t i = 0; i < count; ++i) {
        out[i * 2] = kDigits[m_buffer[i] >> 4];
        out[i * 2 + 1] = kDigits[m_buffer[i] & 15];
    }
    out[count * 2] = '\0';
    *text = out;
    return count;
}

void CStream::FromHex(const char* text) {
    if (text == nullptr || *text == '\0') return;
    size_t length = std::strlen(text);
    int32_t count = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        if (IsHexDigit(text[i]) && IsHexDigit(text[i + 1])) ++count;
    if (m_doesNotOwn) {
        // A view never grows: the stream takes a buffer of its own.
        m_buffer = nullptr;
        m_capacity = 0;
        m_size = 0;
        m_doesNotOwn = false;
    }
    // A buffer that is large enough is reused, and the size then drops to the new count. The text
    // "4a6F" gives the two bytes 0x4A and 0x6F.
    if (count > m_capacity) Reserve(count);
    for (int32_t k = 0; k < count; ++k)
        m_buffer[k] = static_cast<uint8_t>(HexValue(text[2 * k]) * 16 + HexValue(text[2 * k + 1]));
    m_size = count;
    m_position = 0;
}

// Clearing the view flag lets the stream grow a buffer of its own later. The position stays as it
// was.
void CStream::Free() {
    if (!m_doesNotOwn) MemoryManager::Free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_size = 0;
    m_doesNotOwn = false;
}

// The stream must come from new, and no pointer to it may be used afterwards.
void CStream::Delete() {
    Free();
    delete this;
}

void CStream::LoadFile(const char* name, int32_t skip) {
    Free();
    uint8_t* bytes = nullptr;
    int32_t length = 0;
    if (LoadSave_SaveFileExists(name))
        bytes = LoadSave_ReadSaveFile(name, &length);
    else if (LoadSave_FileExists(name))
        bytes = LoadSave_ReadFile(name, &length);
    if (bytes == nullptr) return;
    if (skip < 0) skip = 0;
    // A 10-byte file with a skip of 4 keeps 6 bytes; a skip at or past the end keeps none, and no
    // buffer is allocated.
    int32_t kept = length > skip ? length - skip : 0;
    if (kept > 0) {
        Reserve(kept);
        std::memcpy(m_buffer, bytes + skip, static_cast<size_t>(kept));
    }
    m_size = kept;
    MemoryManager::Free(bytes);
}

int32_t CStream::CopyFrom(CStream* source, int32_t count, bool view) {
    int32_t sourceSize = std::max(Low32(source->m_size), 0);
    int32_t sourcePosition = Low32(source->m_position);
    int32_t available =
        sourcePosition >= 0 && sourcePosition < sourceSize ? sourceSize - sourcePosition : 0;
    if (view) {
        // A view covers at most the bytes the source has after its position.
        Free();
        m_doesNotOwn = true;
        int32_t taken = std::clamp(count, 0, available);
        // This is a bare pointer into the source's buffer, so the source must neither free nor
        // reallocate that buffer while the view is in use.
        m_buffer = taken > 0 ? source->m_buffer + sourcePosition : nullptr;
        m_size = taken;
        // The position is left at the end, as after a copy, so a caller must set it to 0 before
        // reading the view.
        m_position = taken;
        if (count != 0) source->m_position = sourcePosition + count;
        return taken;
    }
    int32_t written;
    if (count != 0) {
        written = Write(source->m_buffer + (available > 0 ? sourcePosition : 0),
                        std::min(count, available));
        source->m_position = sourcePosition + count;
    } else {
        written = Write(source->m_buffer, sourceSize);
        source->m_position = sourceSize;
    }
    return written;
}

void Scramble_BuildTable(int32_t seed, uint8_t table[256], uint8_t inverse[256]) {
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
    uint32_t x = static_cast<uint32_t>(seed);
    // Shuffles from the top down, so a slot is final once its turn has passed. With seed 0 the
    // first x is 2531011, x >> 16 is 38 and j is 38, so table[255] becomes 38 for good and
    // inverse[38] is 255. Changing the constants or the order gives another permutation, and data
    // scrambled with the old one no longer decodes.
    for (int i = 255; i > 0; --i) {
        x = x * 214013u + 2531011u;
        int j = static_cast<int>((x >> 16) % static_cast<uint32_t>(i + 1));
        std::swap(table[i], table[j]);
    }
    for (int i = 0; i < 256; ++i)
        inverse[table[i]] = static_cast<uint8_t>(i);
}

void CStream::Descramble(int32_t seed, int32_t start, int32_t count) {
    uint8_t table[256];
    uint8_t inverse[256];
    Scramble_BuildTable(seed, table, inverse);
    int32_t size = std::max(Low32(m_size), 0);
    if (start < 0) start = 0;
    if (start >= size) return;
    // The 64-bit sum keeps a large count from overflowing before it is cut to the size. The bytes
    // are replaced in place, so on a view the source's bytes change too.
    int32_t end =
        count <= 0 ? size : static_cast<int32_t>(std::min<int64_t>(int64_t(start) + count, size));
    for (int32_t i = start; i < end; ++i)
        m_buffer[i] = inverse[m_buffer[i]];
}

int Stream_Inflate(CStream* source, CStream* destination) {
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    zs.zalloc = Stream_ZAlloc;
    zs.zfree = Stream_ZFree;
    int result = inflateInit(&zs);
    if (result != Z_OK) return result;

    uint8_t input[kInflateChunk];
    uint8_t output[kInflateChunk];
    result = Z_DATA_ERROR; // input that runs out before the stream's end
    bool done = false;
    while (!done) {
        int32_t got = source->Read(input, static_cast<int32_t>(kInflateChunk));
        if (got <= 0) break;
        zs.next_in = input;
        zs.avail_in = static_cast<uInt>(got);
        // Repeats while the output buffer comes back full, since more output may be pending for
        // the same input. If nothing was pending, inflate reports Z_BUF_ERROR with no output,
        // which is not treated as an error and ends this loop.
        do {
            zs.next_out = output;
            zs.avail_out = kInflateChunk;
            int status = inflate(&zs, Z_NO_FLUSH);
            if (status == Z_NEED_DICT) status = Z_DATA_ERROR;
            if (status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
                result = status == Z_STREAM_ERROR ? Z_DATA_ERROR : status;
                done = true;
                break;
            }
            // Output is written before the end test because the call that returns Z_STREAM_END can
            // also deliver the last bytes.
            int32_t produced = static_cast<int32_t>(kInflateChunk - zs.avail_out);
            if (produced > 0 && destination->Write(output, produced) != produced) {
                result = -1;
                done = true;
                break;
            }
            if (status == Z_STREAM_END) {
                result = Z_OK;
                done = true;
                break;
            }
        } while (zs.avail_out == 0);
    }
    inflateEnd(&zs);
    return result;
}

CStream* ZDecompressStream(CStream* source) {
    int32_t length = source->ReadInteger();
    auto* view = new CStream(0);
    // The view confines inflation to this block and moves the source past it, whether or not
    // inflation succeeds.
    view->CopyFrom(source, length, true);
    view->SetPosition(0);
    Console_Main->Output("ZDecompressStream %d\n", length);
    auto* result = new CStream(0);
    if (Stream_Inflate(view, result) != Z_OK) {
        view->Delete();
        result->Delete();
        return nullptr;
    }
    Console_Main->Output("Done ZDecompressStream\n");
    view->Delete();
    // The size is that of the grown buffer: 40000 inflated bytes arrive as 16384, 16384 and 7232,
    // and the size goes 16384, 32768, 65536. Resetting the position drops the only record of the
    // true length.
    result->SetPosition(0);
    return result;
}
