// IBuffer: the runner's byte buffer. A block of bytes with a size, an alignment, a kind
// (fixed, grow, wrap, fast, vertex), a read/write position and a used size, read and written
// as typed items. Buffers the game can name live in BufferTable; a buffer's number is its
// slot there.
//
// Every offset is counted from `data`. Nothing is ever read or written outside the data:
// offsets are clamped, wrapped or refused. All multi-byte items are little-endian.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// Buffer kinds.
enum : int32_t {
    BUFFER_FIXED = 0,   // writes that do not fit fail; reads past the end fail
    BUFFER_GROW = 1,    // writes enlarge the buffer
    BUFFER_WRAP = 2,    // positions and ranges wrap round to the start
    BUFFER_FAST = 3,    // unsigned bytes only (Buffer_Fast)
    BUFFER_VBUFFER = 4, // as fixed
};

// Item types: the number the game passes, its size in bytes and its conversion.
enum : int32_t {
    BUFFER_U8 = 1,      // 1 byte, 0..255
    BUFFER_S8 = 2,      // 1 byte, -128..127
    BUFFER_U16 = 3,     // 2 bytes
    BUFFER_S16 = 4,     // 2 bytes
    BUFFER_U32 = 5,     // 4 bytes; written from a 64-bit truncation (-1 is 0xFFFFFFFF)
    BUFFER_S32 = 6,     // 4 bytes; out of range writes 0x80000000
    BUFFER_F16 = 7,     // 2 bytes, not supported
    BUFFER_F32 = 8,     // 4 bytes
    BUFFER_F64 = 9,     // 8 bytes
    BUFFER_BOOL = 10,   // 1 byte: 1 when the value is above 0.5
    BUFFER_STRING = 11, // the text and a NUL
    BUFFER_U64 = 12,    // the value's 8 payload bytes as they are
    BUFFER_TEXT = 13,   // the text without a NUL
};

// Status of Write and Read.
enum : int32_t {
    BUFFER_OK = 0,
    BUFFER_BAD_TYPE = -1,  // type not supported, or a text type without text
    BUFFER_NO_ROOM = -2,   // no room / past the end
    BUFFER_FAST_TYPE = -4, // a fast buffer given another type than 1
};

// The value a Read past the end leaves.
constexpr double kBufferReadOutside = -3.0;

class IBuffer {
  public:
    // No block, size 0, alignment 1, a grow buffer (buffer_load and the Base64 decode start
    // from this).
    IBuffer();
    // A zero-filled block of size + alignment bytes; `alignment` becomes the smallest power
    // of two at least (alignment AND 511) and at least 1; used = size.
    IBuffer(int32_t size, int32_t kind, int32_t alignment);
    // Wraps existing memory without copying; the destructor frees it when `owns`.
    IBuffer(void* memory, int32_t size, int32_t kind, int32_t alignment, bool owns);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // One item at the aligned position; returns a status (BUFFER_OK ...).
    virtual int32_t Write(int32_t type, const RValue* value);
    // One item at the aligned position into *value (released first); a read past the end
    // leaves kBufferReadOutside and returns BUFFER_BAD_TYPE.
    virtual int32_t Read(int32_t type, RValue* value);
    // Base 0 from the start, 1 relative, 2 back from the end; returns the position.
    virtual int32_t Seek(int32_t base, int32_t offset);
    // One item at an absolute offset, without alignment; the position does not move.
    virtual void Peek(int32_t offset, int32_t type, RValue* value);
    virtual void Poke(int32_t offset, int32_t type, const RValue* value);
    // The range as the whole file at the save path of `file`; true when written.
    virtual bool Save(const char* file, int32_t offset, int32_t count);
    // Bytes of a file (save area first, then the read path) copied in at destOffset; false
    // for a missing file or a URL.
    virtual bool Load(const char* file, int32_t srcOffset, int32_t count, int32_t destOffset);
    // The range as Base64 text in *out.
    virtual void Base64Encode(RValue* out, int32_t offset, int32_t count);
    // Decodes text into a zeroed block of (3 * length) / 4 + 4 bytes and copies it in at
    // destOffset (count -1: the whole block); false for null text.
    virtual bool Base64Decode(const char* text, int32_t destOffset, int32_t count);
    // Digest text of the range in *out: 32 / 40 lower-case hexadecimal digits; nothing for a
    // buffer of size 0.
    virtual void MD5(RValue* out, int32_t offset, int32_t count);
    virtual void SHA1(RValue* out, int32_t offset, int32_t count);
    // New size, keeping min(old, new) bytes and zeroing the rest; negative sizes are ignored.
    virtual void Resize(int32_t newSize);
    // Copies a range of this buffer into another (Buffer_CopyData).
    virtual void Copy(int32_t srcOffset, int32_t count, IBuffer* dest, int32_t destOffset);
    // Repeats an item over a range: aligned items with zeroed gaps (stride <= 0), or one
    // item every `stride` bytes cut to the stride. The position does not move.
    virtual void Fill(int32_t offset, int32_t count, int32_t type, const RValue* value,
                      int32_t stride, bool pad);
    // Surface pixels into the buffer, row r at offset + r * (width * 4 + modulo).
    virtual void GetSurface(int32_t surface, int32_t mode, int32_t offset, int32_t modulo);
    // width * height pixels from offset into the surface.
    virtual void SetSurface(int32_t surface, int32_t offset, int32_t modulo);

    uint8_t* GetData() const { return data; }

    // Raw bytes at the position without alignment; return the bytes moved.
    int32_t WriteBytes(const void* memory, int32_t itemSize, int32_t itemCount);
    int32_t ReadBytes(void* memory, int32_t itemSize, int32_t itemCount);
    // A type 11 item through the scratch value; null text is written as the text "\x04".
    int32_t WriteString(const char* text);
    // A new tracked copy of a type 11 item's text, or null when it is not a text.
    char* ReadString();
    // A new tracked block holding a clamped copy of a range; its length in *length.
    uint8_t* CopyRange(int32_t offset, int32_t count, int32_t* length);
    // Buffer_CopyData into this buffer (growable when a grow buffer or of size 0, wrapping
    // when a wrap buffer); false for null memory.
    bool CopyIn(const void* memory, int32_t length, int32_t srcOffset, int32_t count,
                int32_t destOffset);

    // Fields, in order.
    uint8_t* block;     // the allocation (owned when `owns`)
    int32_t blockSize;  // bytes allocated: size + alignment
    uint8_t* data;      // first address in block that is a multiple of the alignment
    int32_t size;       // bytes of data
    int32_t alignment;  // power of two, 1..512
    int32_t kind;       // BUFFER_FIXED ...
    int32_t position;   // read/write position of Write, Read, WriteBytes and ReadBytes
    int32_t used;       // end of what was written, at most size
    int32_t wrapOffset; // shift of the alignment grid after a wrap, 0..alignment - 1
    int32_t useCount;   // holders that forbid deletion
    RValue scratch;     // passes texts through Write and Read
    bool owns;          // the destructor frees the block
    uint32_t serial;    // unique per buffer made: tells a buffer from a later one in its slot

  protected:
    void AlignPosition();
    bool Wraps() const { return kind == BUFFER_WRAP; }
    bool Grows() const { return kind == BUFFER_GROW; }
};

class Buffer_Standard : public IBuffer {
  public:
    using IBuffer::IBuffer;
    ~Buffer_Standard() override;
};

// Unsigned bytes only, no alignment; `used` is not kept up to date.
class Buffer_Fast : public IBuffer {
  public:
    using IBuffer::IBuffer;
    int32_t Write(int32_t type, const RValue* value) override;
    int32_t Read(int32_t type, RValue* value) override;
    void Peek(int32_t offset, int32_t type, RValue* value) override;
    void Poke(int32_t offset, int32_t type, const RValue* value) override;
};

// Item size of a type (0 for 0, texts and unknown numbers).
int32_t Buffer_TypeSize(int32_t type);

// The buffer table: buffers the game names by number.
struct BufferTableSlots {
    IBuffer** slots; // owned buffers, null = free
    int32_t count;   // number of slots
};
extern BufferTableSlots BufferTable;

// The first free slot; the table doubles (32 slots at first) when none is free.
int32_t Buffer_FindFreeSlot();
// A new buffer in a slot; an unknown kind is the fatal run-time error "Unknown buffer type,
// should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer"
// (-1 when the error returns).
int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment);
// The buffer of a number; null when out of range or free.
IBuffer* GetIBuffer(int32_t number);
// Deletes the buffer of a number and frees its slot; numbers out of range do nothing.
void Buffer_Delete(int32_t number);
// A fixed buffer with alignment 1 over existing memory, in a new slot.
int32_t Buffer_Wrap(void* memory, int32_t size, bool owns);

// Copies count bytes (count < 0: all) of source from srcOffset into dest at destOffset:
// growing dest when `growable`, wrapping round dest's end when `destWraps` and round the
// source's when `srcWraps`. Returns the offset in dest after the copy, or -1 when nothing
// can be copied. dest's position never changes; its `used` follows what was written.
int32_t Buffer_CopyData(IBuffer* dest, const void* source, int32_t srcLength, int32_t srcOffset,
                        int32_t count, int32_t destOffset, bool growable, bool destWraps,
                        bool srcWraps);
// The same rules between two plain memory blocks (no growing).
int32_t Buffer_CopyOut(void* dest, int32_t destLength, const void* source, int32_t srcLength,
                       int32_t srcOffset, int32_t count, int32_t destOffset, bool destWraps,
                       bool srcWraps);
