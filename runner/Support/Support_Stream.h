// CStream: a growable block of bytes with a position, read and written as little-endian
// 32-bit integers, 64-bit reals and length-prefixed texts, and turned into and out of
// upper-case hexadecimal text. The data-structure text forms are built on it; resource data
// is inflated from zlib blocks with ZDecompressStream.
//
// Sizes and positions are kept as 64-bit fields but computed with their low 32 bits. Size
// is the buffer's length, not the amount written: after a write that grew the buffer the
// bytes between the position and the size are zeros. Nothing ever reads or writes outside
// the buffer: reads at, past or before its ends give 0 or fewer bytes.
#pragma once

#include <cstdint>

class CStream {
  public:
    // A zero-filled, owned buffer of `size` bytes (none for 0 or less); position 0.
    explicit CStream(int32_t size = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    uint8_t* GetBuffer() const { return m_buffer; }
    int64_t GetPosition() const { return m_position; }
    int64_t GetSize() const { return m_size; }
    void SetPosition(int64_t position) { m_position = static_cast<int32_t>(position); }

    // Base 0 sets the position to offset, 1 adds offset, 2 sets it to size + offset; other
    // bases change nothing. No clamping. Returns the position.
    int64_t Seek(int64_t offset, int32_t base);

    // Copies min(n, size - position) bytes to memory and advances; 0 for null memory or
    // n <= 0. ReadBlock is the same operation.
    int32_t Read(void* memory, int32_t n);
    int32_t ReadBlock(void* memory, int32_t n) { return Read(memory, n); }
    // The value at the position, advancing by 4 / 8; 0 without moving when fewer than 4 / 8
    // bytes are left.
    int32_t ReadInteger();
    double ReadReal();
    // A u32 length n, then n bytes as a new tracked text of n + 1 bytes (null for n = 0 or
    // when the length cannot be read); the text holds fewer bytes when the stream ends.
    // Returns the text bytes read.
    int32_t ReadString(char** text);

    // Copies n bytes at the position, growing an owned buffer to max(2 * size, position + n)
    // when they do not fit; returns n, or 0 for null memory, n <= 0, or no room in a buffer
    // this stream does not own.
    int32_t Write(const void* memory, int32_t n);
    void WriteInteger(int32_t value);
    void WriteReal(double value);
    // A u32 length (0 for null) and the text's bytes without a terminator.
    void WriteString(const char* text);

    // The bytes before the position as upper-case hexadecimal in a new tracked text (null when
    // the position is 0 or less); returns the number of bytes (the position, or 0).
    int32_t ToHex(char** text);
    // Replaces the content with the bytes of a hexadecimal text (either case): as many bytes
    // as there are well-formed digit pairs at even offsets; an odd last digit is ignored.
    // Position 0. An empty or null text changes nothing.
    void FromHex(const char* text);

    // Frees an owned buffer; size 0. Delete frees the buffer, then the stream itself.
    void Free();
    void Delete();

    // Replaces the content with the file's bytes after the first `skip`: from the save area
    // when the game wrote it there, else through the read path; a missing file leaves the
    // stream empty. The position is not changed.
    void LoadFile(const char* name, int32_t skip);

    // Takes `count` bytes from source's position: as a view of the source's buffer when
    // `view` (the view never frees or grows it, and covers at most the bytes the source has
    // after its position; a view of count 0 is empty) or as a copy. A copy of count 0 takes
    // the whole source from its start. The source's position advances by the count (by its
    // size for a whole copy). Returns the bytes taken.
    int32_t CopyFrom(CStream* source, int32_t count, bool view);

    // Replaces each byte from `start` for `count` bytes (to the end for count <= 0) by its
    // position in the permutation of Scramble_BuildTable(seed).
    void Descramble(int32_t seed, int32_t start, int32_t count);

  private:
    // Makes room for `needed` bytes (zero-filled), keeping the bytes below the size.
    void Reserve(int32_t needed);

    bool m_doesNotOwn = false;
    int64_t m_size = 0;
    int64_t m_position = 0;
    uint8_t* m_buffer = nullptr;
    int32_t m_capacity = 0; // bytes allocated in an owned buffer
};

// Inflates the zlib block at source's position: a u32 length n, then n compressed bytes.
// Prints "ZDecompressStream %d" and "Done ZDecompressStream"; the source's position ends past
// the block. A new stream at position 0, or null when inflating fails.
CStream* ZDecompressStream(CStream* source);
// Inflates source from its position to its end into destination. 0 when the zlib stream
// ended; Z_MEM_ERROR or Z_DATA_ERROR (also for a dictionary request or input that ends
// early); -1 for a short write.
int Stream_Inflate(CStream* source, CStream* destination);

// The permutation of the 256 byte values that a seed gives, and its inverse
// (inverse[table[b]] == b). Scrambling replaces b by table[b]; Descramble undoes it.
void Scramble_BuildTable(int32_t seed, uint8_t table[256], uint8_t inverse[256]);
