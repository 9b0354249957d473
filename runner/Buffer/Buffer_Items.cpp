// Typed items: conversions between values and item bytes, Write, Read, Peek, Poke, Fill and
// Seek of the standard buffers, and the fast buffer's byte-only forms.
#include "Buffer/Buffer.h"

#include "Base/Common.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The item of one value: up to 8 bytes inline, or a text.
struct ItemBytes {
    uint8_t inlineBytes[8];
    // May point into this same struct, so a copied ItemBytes would still refer to the original.
    // For a text it points into the value's own string, which must stay unchanged while the item
    // is in use.
    const uint8_t* bytes; // inlineBytes or the text
    int32_t length;
};

// Kinds without a number, texts among them, count as 0, so a text written as a numeric item stores
// zero.
double NumberOf(const RValue* value) {
    switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return value->val;
    case VALUE_INT32:
        return value->v32;
    case VALUE_INT64:
        return static_cast<double>(value->v64);
    default:
        return 0.0;
    }
}

// Truncation toward zero; values outside the range (and NaN) give the lowest integer.
int32_t TruncInt32(double d) {
    // Converting an out-of-range double to an integer is undefined in C++, so the range is tested
    // first. Writing the test as a negation also catches NaN, for which every comparison is false.
    // The open lower bound lets -2147483648.5 truncate normally.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

int64_t TruncInt64(double d) {
    // The upper bound is 2 to the power 63 and is excluded, because the largest int64_t has no
    // exact double.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Stores the lowest byte first whatever the byte order of the machine: hex 0102 with count 2 gives
// 02, then 01.
void PutLittle(uint8_t* out, uint64_t bits, int count) {
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

uint64_t GetLittle(const uint8_t* in, int count) {
    uint64_t bits = 0;
    // Starts from the last byte, the most significant one, so each shift makes room for the next
    // lower byte.
    for (int i = count - 1; i >= 0; --i)
        bits = (bits << 8) | in[i];
    return bits;
}

// The bytes a value gives as an item of `type`. Types 7, 0 and unknown numbers fail, as do
// text types without a text, and type 12 unless `payloadItems`.
bool BuildItem(int32_t type, const RValue* value, bool payloadItems, ItemBytes* item) {
    item->bytes = item->inlineBytes;
    // Holds for the fixed-size types; the text types replace it below.
    item->length = Buffer_TypeSize(type);
    double d = NumberOf(value);
    switch (type) {
    case BUFFER_U8:
    case BUFFER_S8:
    case BUFFER_U16:
    case BUFFER_S16:
    case BUFFER_S32:
        // Only the low bytes are kept, so as an 8-bit item 300 stores 44 and -1 stores 255.
        PutLittle(item->inlineBytes, static_cast<uint32_t>(TruncInt32(d)), item->length);
        return true;
    case BUFFER_U32:
        // Goes through 64 bits because values above 2147483647 are valid here: 4294967295 stores
        // four FF bytes, where TruncInt32 would have given INT32_MIN.
        PutLittle(item->inlineBytes, static_cast<uint64_t>(TruncInt64(d)), 4);
        return true;
    case BUFFER_F32: {
        float f = static_cast<float>(d);
        uint32_t bits;
        // memcpy takes over the bit pattern of the float without breaking the aliasing rules.
        std::memcpy(&bits, &f, 4);
        PutLittle(item->inlineBytes, bits, 4);
        return true;
    }
    case BUFFER_F64: {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        PutLittle(item->inlineBytes, bits, 8);
        return true;
    }
    case BUFFER_BOOL:
        // The threshold is 0.5, so 0.5 itself and negative numbers store 0.
        item->inlineBytes[0] = d > 0.5 ? 1 : 0;
        return true;
    case BUFFER_U64:
        // Write passes true for payloadItems, while Poke and Fill pass false, so those two leave
        // the buffer unchanged for this type.
        if (!payloadItems) return false;
        PutLittle(item->inlineBytes, static_cast<uint64_t>(value->v64), 8);
        return true;
    case BUFFER_STRING:
    case BUFFER_TEXT: {
        const char* text = String_GetText(value);
        if (text == nullptr) return false;
        item->bytes = reinterpret_cast<const uint8_t*>(text);
        // The string type includes its terminating zero and the text type does not: "abc" is 4
        // bytes as a string and 3 as a text.
        item->length = static_cast<int32_t>(std::strlen(text)) + (type == BUFFER_STRING ? 1 : 0);
        return true;
    }
    default:
        return false;
    }
}

// The value of a numeric item's bytes; false for types that have no numeric reading.
bool DecodeItem(int32_t type, const uint8_t* bytes, RValue* value) {
    // Read and Peek give a local array of 8 bytes, enough for the largest fixed size. *value is
    // overwritten without a release, so both call SetReal first.
    uint64_t bits = GetLittle(bytes, std::max(Buffer_TypeSize(type), 0));
    double d;
    switch (type) {
    case BUFFER_U8:
    case BUFFER_BOOL:
        d = static_cast<uint8_t>(bits);
        break;
    case BUFFER_S8:
        // The cast to a signed type of the item's own width restores the sign: byte FF reads as -1
        // here and as 255 for the unsigned type.
        d = static_cast<int8_t>(bits);
        break;
    case BUFFER_U16:
        d = static_cast<uint16_t>(bits);
        break;
    case BUFFER_S16:
        d = static_cast<int16_t>(bits);
        break;
    case BUFFER_U32:
        d = static_cast<uint32_t>(bits);
        break;
    case BUFFER_S32:
        d = static_cast<int32_t>(static_cast<uint32_t>(bits));
        break;
    case BUFFER_F32: {
        uint32_t b = static_cast<uint32_t>(bits);
        float f;
        std::memcpy(&f, &b, 4);
        d = f;
        break;
    }
    case BUFFER_F64:
        std::memcpy(&d, &bits, 8);
        break;
    case BUFFER_U64:
        value->v64 = static_cast<int64_t>(bits);
        value->kind = VALUE_REAL;
        return true;
    default:
        return false;
    }
    *value = RValue_Real(d);
    return true;
}

// Releases the old content first, since the caller's value may hold a text.
void SetReal(RValue* value, double d) {
    RValue_Release(*value);
    *value = RValue_Real(d);
}

} // namespace

int32_t Buffer_TypeSize(int32_t type) {
    static const int32_t kSizes[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};
    // The type number is the index into the table, so this bound and the table length must change
    // together. Unknown numbers give 0.
    if (type < 0 || type > BUFFER_TEXT) return 0;
    return kSizes[type];
}

// Moves the position up to the next multiple of the alignment counted from the wrap offset;
// a wrap buffer then brings a position past its end back round.
void IBuffer::AlignPosition() {
    int64_t a = alignment;
    // wrapOffset is how far the start of the data lies into the alignment grid after earlier laps.
    // With size 10, alignment 4 and one lap done it is 2, so position 1 moves to 2, which is byte
    // 12 of the whole run. The mask works only because the alignment is a power of two.
    int64_t p = ((int64_t(position) + wrapOffset + a - 1) & ~(a - 1)) - wrapOffset;
    if (Wraps() && size > 0 && p >= size) {
        int64_t turns = p / size;
        p -= turns * size;
        // With size 10, alignment 4 and wrapOffset 0, position 9 rounds up to 12, which becomes
        // position 2 with wrapOffset 2. Both factors are reduced first to keep the product small.
        wrapOffset = static_cast<int32_t>((wrapOffset + (turns % a) * (size % a)) % a);
    }
    position = static_cast<int32_t>(std::min<int64_t>(p, INT32_MAX));
}

// Grows a grow buffer by doubling until `needed` bytes fit (exactly `needed` from size 0).
static bool GrowToFit(IBuffer* buffer, int64_t needed) {
    if (needed <= buffer->size) return true;
    // Doubling keeps repeated small writes from resizing each time: size 10 with 35 needed goes to
    // 20, then 40. A size of 0 must start at needed, since doubling 0 would never end. The limit
    // is tested on the doubled size.
    int64_t grown = buffer->size > 0 ? buffer->size : needed;
    while (grown < needed)
        grown *= 2;
    if (grown > INT32_MAX - 512) return false;
    buffer->Resize(static_cast<int32_t>(grown));
    return true;
}

// Copies n item bytes at the position, moving it on; a wrap buffer goes round its end.
static void CopyAtPosition(IBuffer* buffer, uint8_t* to, const uint8_t* from, int32_t n,
                           bool writing) {
    // The caller must have checked that the n bytes fit, because there is no bound here.
    if (buffer->kind != BUFFER_WRAP) {
        if (writing)
            std::memcpy(buffer->data + buffer->position, from, static_cast<size_t>(n));
        else
            std::memcpy(to, buffer->data + buffer->position, static_cast<size_t>(n));
        buffer->position += n;
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (writing)
            buffer->data[buffer->position] = from[i];
        else
            to[i] = buffer->data[buffer->position];
        // The test for equality is enough because a wrap position starts below size and moves one
        // byte at a time. The grid offset must be updated at the same moment, or the next
        // AlignPosition would round to the wrong place.
        if (++buffer->position == buffer->size) {
            buffer->position = 0;
            buffer->wrapOffset = (buffer->wrapOffset + buffer->size) % buffer->alignment;
        }
    }
}

// The position is aligned before anything is checked, so it may have moved even when the write
// fails. An item is written whole or not at all: a grow buffer is enlarged, a wrap buffer goes
// round, and other kinds report no room.
int32_t IBuffer::Write(int32_t type, const RValue* value) {
    AlignPosition();
    if (position >= size && !Grows()) return BUFFER_NO_ROOM;
    // Single bytes skip BuildItem, and a grow buffer is enlarged only when the position has
    // reached its end.
    if (type == BUFFER_U8 || type == BUFFER_S8) {
        if (position >= size && !GrowToFit(this, int64_t(position) + 1)) return BUFFER_NO_ROOM;
        data[position++] = static_cast<uint8_t>(TruncInt32(NumberOf(value)));
    } else {
        ItemBytes item;
        if (!BuildItem(type, value, true, &item)) return BUFFER_BAD_TYPE;
        if (int64_t(position) + item.length > size) {
            if (Grows()) {
                if (!GrowToFit(this, int64_t(position) + item.length)) return BUFFER_NO_ROOM;
            } else if (!Wraps()) {
                return BUFFER_NO_ROOM;
            }
        }
        CopyAtPosition(this, nullptr, item.bytes, item.length, true);
    }
    used = std::min(std::max(position, used), size);
    return BUFFER_OK;
}

int32_t IBuffer::Read(int32_t type, RValue* value) {
    // The old content is released and the value made a real first, so the failure paths below can
    // set val directly.
    SetReal(value, 0.0);
    AlignPosition();
    if (position >= size) {
        value->val = kBufferReadOutside;
        return BUFFER_BAD_TYPE;
    }
    if (type == BUFFER_STRING || type == BUFFER_TEXT) {
        int32_t end = position;
        // A text ends at a zero byte or at used, whichever comes first, and is not continued round
        // the end of a wrap buffer. With "Hi" and its zero at position 4, end is 6 and the
        // position becomes 7.
        while (end < used && data[end] != 0)
            ++end;
        std::string text(reinterpret_cast<const char*>(data) + position,
                         static_cast<size_t>(std::max(end - position, 0)));
        String_MakeValue(value, text.c_str());
        position += static_cast<int32_t>(text.size()) + 1;
        return BUFFER_OK;
    }
    int32_t itemSize = Buffer_TypeSize(type);
    if (int64_t(position) + itemSize > size && !Wraps()) {
        value->val = kBufferReadOutside;
        return BUFFER_BAD_TYPE;
    }
    uint8_t bytes[8];
    // The position moves on by the item size before the type is decoded, so a type with a size but
    // no numeric reading still advances it.
    CopyAtPosition(this, bytes, nullptr, itemSize, false);
    return DecodeItem(type, bytes, value) ? BUFFER_OK : BUFFER_BAD_TYPE;
}

// Base 0 counts from the start, 1 from the current position and 2 backwards from the end, so base
// 2 with offset 3 in 10 bytes gives 7. Bases 0 and 2 treat a negative offset as 0. Base 0 has no
// upper limit; the next read or write deals with a position past the end.
int32_t IBuffer::Seek(int32_t base, int32_t offset) {
    int32_t o = std::max(offset, 0);
    switch (base) {
    case 0:
        position = o;
        wrapOffset = 0;
        break;
    case 1: {
        int64_t p = int64_t(position) + offset;
        if (Wraps() && size > 0) {
            int64_t a = alignment;
            while (p < 0) {
                // Whole turns at once: each turn back shifts the grid by -size.
                int64_t turns = (-p + size - 1) / size;
                // With size 10, alignment 4, position 2 and offset -5, p is -3, so one turn gives
                // 7 and adds 4 - 2 = 2 to wrapOffset. Going forward over the end again adds 2
                // more, which brings the grid back to 0.
                p += turns * size;
                wrapOffset = static_cast<int32_t>((wrapOffset + (turns % a) * (a - size % a)) % a);
            }
            if (p >= size) {
                int64_t turns = p / size;
                p -= turns * size;
                wrapOffset = static_cast<int32_t>((wrapOffset + (turns % a) * (size % a)) % a);
            }
        } else if (p < 0) {
            p = 0;
        }
        position = static_cast<int32_t>(std::min<int64_t>(p, INT32_MAX));
        break;
    }
    case 2:
        wrapOffset = 0;
        position = size - std::min(size, o);
        break;
    // An unknown base moves nothing and just returns the current position.
    default:
        break;
    }
    return position;
}

// Reads at an absolute offset without alignment and without moving the position. The value stays 0
// when the offset or the type cannot be read.
void IBuffer::Peek(int32_t offset, int32_t type, RValue* value) {
    SetReal(value, 0.0);
    if (offset < 0 || size <= 0) return;
    int32_t itemSize = Buffer_TypeSize(type);
    if (Wraps())
        offset %= size;
    else if (int64_t(offset) > int64_t(size) - itemSize)
        return;
    if (type == BUFFER_F16 || type == BUFFER_STRING || type == BUFFER_U64 || type == BUFFER_TEXT)
        return;
    uint8_t bytes[8];
    // The modulo matters only for a wrap buffer, where an item may straddle the end; elsewhere the
    // range was checked above.
    for (int32_t i = 0; i < itemSize; ++i)
        bytes[i] = data[(offset + i) % size];
    DecodeItem(type, bytes, value);
}

// Writes at an absolute offset, leaving the position alone. Outside a wrap buffer, an item that
// does not fit entirely is dropped, so no partial item is stored.
void IBuffer::Poke(int32_t offset, int32_t type, const RValue* value) {
    if (offset < 0 || size <= 0) return;
    ItemBytes item;
    if (!BuildItem(type, value, false, &item)) return;
    if (Wraps())
        offset %= size;
    else if (int64_t(offset) > int64_t(size) - item.length)
        return;
    // An item that crosses the end of a wrap buffer gives an end past size, so the whole buffer
    // becomes used.
    used = static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(int64_t(offset) + item.length, used), size));
    for (int32_t i = 0; i < item.length; ++i)
        data[(int64_t(offset) + i) % size] = item.bytes[i];
}

// count is in bytes, not items, and a negative one means the buffer size. With a positive stride
// items start every stride bytes; otherwise they start at multiples of the alignment. Gaps are
// zeroed when pad is true and keep their old bytes when it is false, but count as used either way.
void IBuffer::Fill(int32_t offset, int32_t count, int32_t type, const RValue* value, int32_t stride,
                   bool pad) {
    if (size <= 0) return;
    ItemBytes item;
    if (!BuildItem(type, value, false, &item)) return;
    if (count < 0) count = size;
    if (Wraps()) {
        offset %= size;
        if (offset < 0) offset += size;
    } else {
        if (offset < 0 || offset >= size) return;
        count = std::min(count, size - offset);
    }
    int32_t itemLength = stride > 0 ? std::min(item.length, stride) : item.length;
    // An empty text has no bytes; without this exit the loop could place it forever without moving
    // p.
    if (itemLength <= 0) return;

    // p runs over the range as absolute offsets (past the end in a wrap buffer); bytes land
    // at p modulo size.
    const int64_t end = int64_t(offset) + count;
    int64_t p = offset;
    auto put = [&](uint8_t byte) { data[p++ % size] = byte; };
    auto note = [&] {
        used = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(p, used), size));
    };
    // Stride mode places its first item right at the offset, aligned or not. In alignment mode
    // with alignment 4, a one-byte item, offset 2 and count 10, the fill skips 2 and 3, then puts
    // items at 4 and 8 with gaps after each.
    bool itemNext = stride > 0 || offset % alignment == 0;
    while (p < end) {
        // Only whole items are placed. A 4-byte item with alignment 1 and count 10 goes to 0 and
        // 4, and the last 2 bytes are treated as a gap.
        if (itemNext && p + itemLength <= end) {
            int64_t itemStart = p;
            for (int32_t i = 0; i < itemLength; ++i)
                put(item.bytes[i]);
            note();
            if (stride > 0) {
                // The gap up to the next item start.
                int64_t gapEnd = std::min(itemStart + stride, end);
                // With stride 4 and a 2-byte item, bytes 0 and 1 are the item and 2 and 3 the gap.
                // The gap is cut at end, so nothing outside the range is touched.
                while (p < gapEnd)
                    pad ? put(0) : void(++p);
                note();
                itemNext = true;
            } else {
                // An item whose length is a multiple of the alignment is followed directly by the
                // next one.
                itemNext = p % alignment == 0;
            }
            continue;
        }
        if (itemNext) {
            // Less than one item left: the rest is a gap.
            while (p < end)
                pad ? put(0) : void(++p);
            note();
            break;
        }
        // Alignment mode: the gap up to the next multiple of the alignment.
        int64_t gapEnd = std::min((p + alignment - 1) / alignment * alignment, end);
        while (p < gapEnd)
            pad ? put(0) : void(++p);
        note();
        itemNext = true;
    }
}

int32_t IBuffer::WriteString(const char* text) {
    // A null text is still written, as a single byte of value 4 and the terminator, so something
    // is stored for it.
    String_AssignValue(&scratch, text != nullptr ? text : "\x04");
    int32_t status = Write(BUFFER_STRING, &scratch);
    RValue_Release(scratch);
    // Resetting the scratch after its release keeps it valid for the next call and for the
    // destructor, which releases it again.
    scratch = RValue_Real(0.0);
    return status;
}

char* IBuffer::ReadString() {
    Read(BUFFER_STRING, &scratch);
    // The text is duplicated before the scratch that holds it is released. A failed read leaves a
    // real in the scratch, so the result is null; otherwise the caller owns the copy.
    char* copy =
        scratch.Kind() == VALUE_STRING ? String_Duplicate(String_GetText(&scratch)) : nullptr;
    RValue_Release(scratch);
    scratch = RValue_Real(0.0);
    return copy;
}

// Takes one type only and has no alignment, growth or wrapping; used is not updated either. The
// type is checked before the position, so a wrong type is reported even at the end of the data.
int32_t Buffer_Fast::Write(int32_t type, const RValue* value) {
    if (type != BUFFER_U8) return BUFFER_FAST_TYPE;
    if (position < 0 || position >= size) return BUFFER_NO_ROOM;
    data[position++] = static_cast<uint8_t>(TruncInt32(NumberOf(value)));
    return BUFFER_OK;
}

int32_t Buffer_Fast::Read(int32_t type, RValue* value) {
    SetReal(value, 0.0);
    if (type != BUFFER_U8) return BUFFER_FAST_TYPE;
    // Past the end the value stays 0, unlike IBuffer::Read, which stores kBufferReadOutside.
    if (position < 0 || position >= size) return BUFFER_NO_ROOM;
    value->val = data[position++];
    return BUFFER_OK;
}

void Buffer_Fast::Peek(int32_t offset, int32_t type, RValue* value) {
    SetReal(value, 0.0);
    // Another type or an offset outside the data simply leaves the value at 0.
    if (type == BUFFER_U8 && offset >= 0 && offset < size) value->val = data[offset];
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, const RValue* value) {
    // Anything but a byte inside the data is ignored without a status. The number is cut to its
    // low 8 bits, as in Write.
    if (type == BUFFER_U8 && offset >= 0 && offset < size)
        data[offset] = static_cast<uint8_t>(TruncInt32(NumberOf(value)));
}
