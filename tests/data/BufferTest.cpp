/*
 * Pins down how the buffers behave, using GoogleTest: item encoding, alignment, growth, wrapping,
 * seeking, range operations, digests and the table of numbered slots. Most tests make a buffer
 * with MakeBuffer, or declare a bare IBuffer to start from size 0, then act on it and compare its
 * raw bytes together with size, used and position. Put and Get work at the current position and
 * advance it, so a test seeks back before reading its own writes, while Peek, Poke, Fill and Copy
 * take explicit offsets. The slot test works on the global BufferTable, so it measures against the
 * current count and deletes the slots it made.
 */
#include "Buffer/Buffer.h"

#include "BufferTestSupport.h"
#include "Platform/MemoryManager.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the high digit of each byte first and keeps memory order, so a little-endian 0x1234 shows
// as "3412". The loop variable is unsigned because a signed byte of 0x80 or more would give a
// negative index into kDigits.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

TEST(Buffer, NewBufferIsZeroedAndFullyUsed) {
    auto b = MakeBuffer(24, BUFFER_FIXED, 8);
    EXPECT_EQ(DataOf(*b), std::string(24, '\0'));
    EXPECT_EQ(b->used, 24);
    EXPECT_EQ(b->position, 0);
    // The block is larger than the data by the alignment, which leaves room to move data up to a
    // multiple of 8 wherever the block starts.
    EXPECT_EQ(b->blockSize, 24 + 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b->data) % 8, 0u);

    // A bare IBuffer owns no memory, and later tests use it as the size 0 starting point.
    IBuffer empty;
    EXPECT_EQ(empty.size, 0);
    EXPECT_EQ(empty.kind, BUFFER_GROW);
    EXPECT_EQ(empty.alignment, 1);
    EXPECT_EQ(empty.used, 0);
    EXPECT_EQ(empty.GetData(), nullptr);
}

TEST(Buffer, AlignmentIsAPowerOfTwoBelow1024) {
    // Requests round up to a power of two: 5 gives 8 and 300 gives 512. The edges do not follow
    // that rule: 0 gives 1, 511 still gives 512, 512 itself and the larger values fall back to 1,
    // and -1 gives 512.
    const struct {
        int32_t requested;
        int32_t alignment;
    } cases[] = {{0, 1},     {1, 1},   {2, 2},   {3, 4},    {5, 8},    {300, 512},
                 {511, 512}, {512, 1}, {513, 1}, {1024, 1}, {1025, 1}, {-1, 512}};
    for (const auto& c : cases) {
        auto b = MakeBuffer(4, BUFFER_FIXED, c.requested);
        EXPECT_EQ(b->alignment, c.alignment) << c.requested;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b->data) % c.alignment, 0u) << c.requested;
    }
}

TEST(Buffer, EveryItemTypeWritesAndReadsBack) {
    // Narrow integers drop the fraction and then keep the low bits: 300.9 becomes 300, and 300 -
    // 256 = 44. S32 values out of range in either direction read back as -2147483648. A bool is
    // set only above 0.5. U64 stores the bits of a double, so 5 appears as the bytes of 5.0 and
    // not as an integer.
    const struct {
        int32_t type;
        double written;
        double readBack;
        const char* hex; // bytes stored, little-endian
    } cases[] = {
        {BUFFER_U8, 200, 200, "C8"},
        {BUFFER_U8, 300.9, 44, "2C"},
        {BUFFER_U8, -1, 255, "FF"},
        {BUFFER_S8, -2, -2, "FE"},
        {BUFFER_S8, 200, -56, "C8"},
        {BUFFER_U16, 65535, 65535, "FFFF"},
        {BUFFER_U16, 0x1234, 0x1234, "3412"},
        {BUFFER_S16, -32768, -32768, "0080"},
        {BUFFER_S16, -1.9, -1, "FFFF"},
        {BUFFER_U32, -1, 4294967295.0, "FFFFFFFF"},
        {BUFFER_U32, 4294967295.0, 4294967295.0, "FFFFFFFF"},
        {BUFFER_S32, -123456, -123456, "C01DFEFF"},
        {BUFFER_S32, 3e9, -2147483648.0, "00000080"},
        {BUFFER_S32, -3e9, -2147483648.0, "00000080"},
        {BUFFER_F32, 1.5, 1.5, "0000C03F"},
        {BUFFER_F32, 0.1, static_cast<double>(0.1f), "CDCCCC3D"},
        {BUFFER_F64, -2.5, -2.5, "00000000000004C0"},
        {BUFFER_BOOL, 0.6, 1, "01"},
        {BUFFER_BOOL, 0.5, 0, "00"},
        {BUFFER_U64, 5, 5, "0000000000001440"},
    };
    for (const auto& c : cases) {
        auto b = MakeBuffer(0, BUFFER_GROW);
        ASSERT_EQ(Put(*b, c.type, c.written), BUFFER_OK) << c.type << " " << c.written;
        EXPECT_EQ(Hex(DataOf(*b).substr(0, Buffer_TypeSize(c.type))), c.hex)
            << c.type << " " << c.written;
        EXPECT_EQ(b->position, Buffer_TypeSize(c.type));
        b->Seek(0, 0);
        int32_t status = -9;
        EXPECT_EQ(Get(*b, c.type, &status), c.readBack) << c.type << " " << c.written;
        EXPECT_EQ(status, BUFFER_OK);
        OutValue peeked;
        b->Peek(0, c.type, &peeked.value);
        // U64 has no peek form, so Peek yields 0 where Get returned the stored value.
        EXPECT_EQ(peeked.value.val, c.type == BUFFER_U64 ? 0.0 : c.readBack) << c.type;
    }
}

TEST(Buffer, TypeSizes) {
    // Indexed by type number, so the array and the loop bound of 14 must change together. A size
    // of 0 stands for a number without a fixed item size, and a number outside the table, such as
    // -1, gives 0 too.
    const int32_t expected[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0, 0};
    for (int32_t type = 0; type <= 14; ++type)
        EXPECT_EQ(Buffer_TypeSize(type), expected[type]);
    EXPECT_EQ(Buffer_TypeSize(-1), 0);
}

TEST(Buffer, TextItems) {
    auto b = MakeBuffer(0, BUFFER_GROW);
    TextValue ab("ab");
    // BUFFER_STRING writes a closing zero byte and BUFFER_TEXT does not, so the position goes to 2
    // + 1 = 3 and then to 3 + 2 = 5.
    ASSERT_EQ(b->Write(BUFFER_STRING, &ab.value), BUFFER_OK);
    EXPECT_EQ(b->position, 3);
    ASSERT_EQ(b->Write(BUFFER_TEXT, &ab.value), BUFFER_OK);
    EXPECT_EQ(b->position, 5);
    // The explicit length is needed because the literal holds a zero byte; without it the string
    // would end after the first "ab".
    EXPECT_EQ(DataOf(*b).substr(0, 5), std::string("ab\0ab", 5));

    // A value that is not text is refused for both text types before anything is written, so the
    // position stays at 5.
    RValue number = RValue_Real(1);
    EXPECT_EQ(b->Write(BUFFER_STRING, &number), BUFFER_BAD_TYPE);
    EXPECT_EQ(b->Write(BUFFER_TEXT, &number), BUFFER_BAD_TYPE);
    EXPECT_EQ(b->position, 5);

    b->Seek(0, 0);
    OutValue first;
    ASSERT_EQ(b->Read(BUFFER_TEXT, &first.value), BUFFER_OK);
    EXPECT_EQ(first.Text(), "ab");
    EXPECT_EQ(b->position, 3); // the zero byte is skipped
    OutValue second;
    ASSERT_EQ(b->Read(BUFFER_STRING, &second.value), BUFFER_OK);
    // No zero byte after the second text before used (5): the text runs to used.
    EXPECT_EQ(b->size, 6);
    // The first write took exactly 3 bytes from size 0; the second needed 5 and doubled 3 to 6.
    // Only used tells where the written data ends.
    EXPECT_EQ(b->used, 5);
    EXPECT_EQ(second.Text(), "ab");
    // The step over a closing zero is taken even when there is none, so the position ends one past
    // used.
    EXPECT_EQ(b->position, 6);

    // A null text is written as the one-character text 4.
    auto c = MakeBuffer(0, BUFFER_GROW);
    EXPECT_EQ(c->WriteString(nullptr), BUFFER_OK);
    EXPECT_EQ(c->WriteString("xy"), BUFFER_OK);
    c->Seek(0, 0);
    // ReadString hands over memory that the caller must release with MemoryManager::Free, so the
    // first result is freed before the pointer is reused.
    char* text = c->ReadString();
    EXPECT_STREQ(text, "\x04");
    MemoryManager::Free(text);
    text = c->ReadString();
    EXPECT_STREQ(text, "xy");
    MemoryManager::Free(text);
    c->Seek(2, 0);
    EXPECT_EQ(c->ReadString(), nullptr); // past the end
}

TEST(Buffer, GrowBufferDoublesUntilTheItemFits) {
    // The first item needs 4 bytes, so 1 doubles to 2 and then 4. Later items need 8, 12, 16 and
    // 20, which takes the size through 8 and 16 to 32, while used counts just the 20 bytes
    // written.
    auto b = MakeBuffer(1, BUFFER_GROW);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Put(*b, BUFFER_S32, i), BUFFER_OK);
    EXPECT_EQ(b->size, 32);
    EXPECT_EQ(b->used, 20);
    b->Seek(0, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Get(*b, BUFFER_S32), i);

    IBuffer fromNothing; // size 0 takes exactly what the item needs
    ASSERT_EQ(Put(fromNothing, BUFFER_U16, 7), BUFFER_OK);
    EXPECT_EQ(fromNothing.size, 2);
    // Once the size is not 0 doubling applies again: 3 bytes are needed, so 2 becomes 4.
    ASSERT_EQ(Put(fromNothing, BUFFER_U8, 7), BUFFER_OK);
    EXPECT_EQ(fromNothing.size, 4);
}

TEST(Buffer, FixedBufferRefusesWhatDoesNotFit) {
    auto b = MakeBuffer(6, BUFFER_FIXED);
    ASSERT_EQ(Put(*b, BUFFER_S32, 1), BUFFER_OK);
    // Bytes 4 to 7 would be needed but the buffer ends at 6. A refused write leaves the position
    // alone, so the smaller U16 below still fits in bytes 4 and 5.
    EXPECT_EQ(Put(*b, BUFFER_S32, 2), BUFFER_NO_ROOM);
    EXPECT_EQ(b->position, 4);
    EXPECT_EQ(Put(*b, BUFFER_U16, 3), BUFFER_OK);
    EXPECT_EQ(Put(*b, BUFFER_U8, 4), BUFFER_NO_ROOM); // at the end
    auto v = MakeBuffer(2, BUFFER_VBUFFER);
    EXPECT_EQ(Put(*v, BUFFER_S32, 1), BUFFER_NO_ROOM);
}

TEST(Buffer, ReadingPastTheEnd) {
    auto b = MakeBuffer(10, BUFFER_FIXED);
    b->Seek(0, 8);
    int32_t status = 0;
    // A read that runs past the end returns -3 with a bad type status, and the position does not
    // move: 8 + 4 is more than 10.
    EXPECT_EQ(Get(*b, BUFFER_U32, &status), -3);
    EXPECT_EQ(status, BUFFER_BAD_TYPE);
    EXPECT_EQ(b->position, 8);
    b->Seek(0, 10);
    EXPECT_EQ(Get(*b, BUFFER_U8, &status), -3);
    OutValue text;
    EXPECT_EQ(b->Read(BUFFER_STRING, &text.value), BUFFER_BAD_TYPE);
    EXPECT_EQ(text.value.val, -3);

    // Aligned past the end.
    auto a = MakeBuffer(10, BUFFER_FIXED, 4);
    a->Seek(0, 9);
    // Position 9 is first rounded up to 12, which is past the 10 bytes. The read fails, but the
    // rounded position is kept, unlike in the unaligned case above.
    EXPECT_EQ(Get(*a, BUFFER_U8, &status), -3);
    EXPECT_EQ(a->position, 12);
}

TEST(Buffer, UnsupportedTypes) {
    auto b = MakeBuffer(8, BUFFER_FIXED);
    // The cast keeps the list to one element type, which a braced list in a range-based for needs.
    for (int32_t type : {0, int32_t(BUFFER_F16), 14, -3}) {
        EXPECT_EQ(Put(*b, type, 1), BUFFER_BAD_TYPE) << type;
        EXPECT_EQ(b->position, 0);
    }
    EXPECT_EQ(DataOf(*b), std::string(8, '\0'));
    int32_t status = 0;
    EXPECT_EQ(Get(*b, BUFFER_F16, &status), 0);
    EXPECT_EQ(status, BUFFER_BAD_TYPE);
    // F16 has a size of 2 although it cannot be converted, so a failed read still steps over it,
    // whereas a failed write stays where it was.
    EXPECT_EQ(b->position, 2);
}

TEST(Buffer, AlignmentPadsBetweenItems) {
    auto b = MakeBuffer(16, BUFFER_FIXED, 4);
    ASSERT_EQ(Put(*b, BUFFER_U8, 1), BUFFER_OK);
    ASSERT_EQ(Put(*b, BUFFER_S32, 2), BUFFER_OK);
    ASSERT_EQ(Put(*b, BUFFER_U16, 3), BUFFER_OK);
    ASSERT_EQ(Put(*b, BUFFER_U8, 4), BUFFER_OK);
    // Each item starts at the next multiple of 4: offsets 0, 4, 8 and 12. The gaps show the zeros
    // of a new buffer. Reading applies the same rounding, so the same sequence of types finds the
    // same offsets.
    EXPECT_EQ(Hex(DataOf(*b)), "01000000020000000300000004000000");
    b->Seek(0, 0);
    EXPECT_EQ(Get(*b, BUFFER_U8), 1);
    EXPECT_EQ(Get(*b, BUFFER_S32), 2);
    EXPECT_EQ(Get(*b, BUFFER_U16), 3);
    EXPECT_EQ(Get(*b, BUFFER_U8), 4);
}

TEST(Buffer, WrapBufferGoesRoundItsEnd) {
    auto b = MakeBuffer(10, BUFFER_WRAP, 4);
    b->Seek(0, 8);
    // The four bytes land at 8, 9, 0 and 1. Since 10 is not a multiple of 4, the turn shifts the
    // alignment grid: the aligned offset 12 now lies at byte 2, and wrapOffset records that shift.
    ASSERT_EQ(Put(*b, BUFFER_U32, 0x04030201), BUFFER_OK);
    EXPECT_EQ(b->position, 2);
    EXPECT_EQ(b->wrapOffset, 2);
    EXPECT_EQ(Hex(DataOf(*b)), "03040000000000000102");
    // The next item aligns to 2 (a multiple of 4 counted from the wrap offset), not 4.
    ASSERT_EQ(Put(*b, BUFFER_U32, 0x08070605), BUFFER_OK);
    EXPECT_EQ(Hex(DataOf(*b)), "03040506070800000102");
    EXPECT_EQ(b->position, 6);

    // Reading goes round the same way.
    b->Seek(0, 8);
    // Seeking from the start has also cleared wrapOffset. Were it still 2, position 8 would align
    // to 10 and this read would begin at byte 0.
    EXPECT_EQ(Get(*b, BUFFER_U32), 0x04030201);
    EXPECT_EQ(b->wrapOffset, 2);
    EXPECT_EQ(Get(*b, BUFFER_U32), 0x08070605);

    // Bytes land at the end, then the next one wraps at alignment time.
    auto w = MakeBuffer(3, BUFFER_WRAP);
    for (int i = 1; i <= 4; ++i)
        ASSERT_EQ(Put(*w, BUFFER_U8, i), BUFFER_OK);
    // After three bytes the position rests at the end, and the fourth goes to offset 0 and
    // replaces the 1. Used stays at the size because a wrap buffer does not grow.
    EXPECT_EQ(Hex(DataOf(*w)), "040203");
    EXPECT_EQ(w->used, 3);
    // An item longer than the whole buffer wraps more than once.
    ASSERT_EQ(Put(*w, BUFFER_F64, 0), BUFFER_OK);
    EXPECT_EQ(w->position, (1 + 8) % 3);
}

TEST(Buffer, Seek) {
    auto b = MakeBuffer(10, BUFFER_FIXED);
    // Origin 0 counts from the start, 1 from the current position and 2 backwards from the end, so
    // 10 - 3 = 7. Origin 2 is held between 0 and the size. The other two stop at 0 below, and an
    // unknown origin such as 9 leaves the position as it is.
    EXPECT_EQ(b->Seek(2, 3), 7);
    EXPECT_EQ(b->Seek(2, -5), 10);
    EXPECT_EQ(b->Seek(2, 50), 0);
    EXPECT_EQ(b->Seek(0, -4), 0);
    EXPECT_EQ(b->Seek(0, 25), 25); // no upper limit
    EXPECT_EQ(b->Seek(1, -30), 0);
    EXPECT_EQ(b->Seek(1, 6), 6);
    EXPECT_EQ(b->Seek(9, 1), 6);

    auto w = MakeBuffer(10, BUFFER_WRAP, 4);
    // Moving 3 back from 0 goes round to 7, and the turn changes the alignment shift to 2.
    EXPECT_EQ(w->Seek(1, -3), 7);
    EXPECT_EQ(w->wrapOffset, (0 + 4 - 10 % 4) % 4);
    EXPECT_EQ(w->Seek(1, 5), 2);
    EXPECT_EQ(w->wrapOffset, 0);
    EXPECT_EQ(w->Seek(1, 25), 7); // two whole turns and a bit
    // 2 + 25 = 27 is two turns of 10 plus 7. Each turn shifts the grid by 2, so two of them cancel
    // out modulo 4.
    EXPECT_EQ(w->wrapOffset, (2 * 10) % 4);
    EXPECT_EQ(w->Seek(0, 3), 3);
    EXPECT_EQ(w->wrapOffset, 0);
}

TEST(Buffer, PeekAndPokeLeaveThePosition) {
    auto b = MakeBuffer(8, BUFFER_FIXED, 4);
    b->Seek(0, 1);
    RValue v = RValue_Real(0x1234);
    b->Poke(1, BUFFER_U16, &v); // no alignment
    EXPECT_EQ(Hex(DataOf(*b)), "0034120000000000");
    OutValue out;
    b->Peek(1, BUFFER_U16, &out.value);
    EXPECT_EQ(out.value.val, 0x1234);
    EXPECT_EQ(b->position, 1);

    // Items that do not fit, and negative offsets, do nothing.
    b->Poke(6, BUFFER_S32, &v);
    b->Poke(-1, BUFFER_U8, &v);
    b->Poke(8, BUFFER_U8, &v);
    EXPECT_EQ(Hex(DataOf(*b)), "0034120000000000");
    // Four bytes from offset 5 pass the end at 8. The value held 0x1234 before, so the 0 shows
    // that a failed peek overwrites the result.
    b->Peek(5, BUFFER_S32, &out.value);
    EXPECT_EQ(out.value.val, 0);
    b->Peek(-1, BUFFER_U8, &out.value);
    EXPECT_EQ(out.value.val, 0);
    // Types without a poke / peek form.
    RValue payload = RValue_Real(5);
    b->Poke(0, BUFFER_U64, &payload);
    b->Poke(0, BUFFER_F16, &payload);
    EXPECT_EQ(Hex(DataOf(*b)), "0034120000000000");

    TextValue text("hi");
    b->Poke(4, BUFFER_STRING, &text.value);
    EXPECT_EQ(DataOf(*b).substr(4, 3), std::string("hi\0", 3));
    // Text can be poked, with its closing zero, but not peeked: the result is the number 0.
    b->Peek(4, BUFFER_STRING, &out.value);
    EXPECT_EQ(out.value.Kind(), VALUE_REAL);
    EXPECT_EQ(out.value.val, 0);

    // Poke raises used; wrap buffers poke round the end.
    IBuffer g;
    g.Resize(8);
    // Resize gives memory without counting it as used, unlike the buffers from MakeBuffer. The
    // poke then raises used to 3 + 4 = 7.
    EXPECT_EQ(g.used, 0);
    g.Poke(3, BUFFER_S32, &v);
    EXPECT_EQ(g.used, 7);
    auto w = MakeBuffer(4, BUFFER_WRAP);
    RValue big = RValue_Real(0x04030201);
    w->Poke(6, BUFFER_S32, &big); // offset 6 is 2
    EXPECT_EQ(Hex(DataOf(*w)), "03040102");
    // 14 modulo 4 is 2 again, so this reads back the item poked at offset 6.
    w->Peek(14, BUFFER_S32, &out.value);
    EXPECT_EQ(out.value.val, 0x04030201);
}

TEST(Buffer, FillInAlignmentMode) {
    auto b = MakeBuffer(12, BUFFER_FIXED, 4);
    RValue v = RValue_Real(0xABCD);
    // Presetting to FF makes bytes the fill cleared differ from bytes it left alone.
    std::memset(b->data, 0xFF, 12);
    // A stride of -1 places items by the buffer's alignment, here at 0, 4 and 8. The last argument
    // decides whether the gaps between them are zeroed.
    b->Fill(0, 12, BUFFER_U16, &v, -1, true);
    EXPECT_EQ(Hex(DataOf(*b)), "CDAB0000CDAB0000CDAB0000");
    std::memset(b->data, 0xFF, 12);
    // A count of -1 runs to the end of the buffer, and the gaps keep their FF.
    b->Fill(0, -1, BUFFER_U16, &v, -1, false);
    EXPECT_EQ(Hex(DataOf(*b)), "CDABFFFFCDABFFFFCDABFFFF");
    std::memset(b->data, 0xFF, 12);
    b->Fill(2, 10, BUFFER_U16, &v, -1, true); // an unaligned start opens with a gap
    EXPECT_EQ(Hex(DataOf(*b)), "FFFF0000CDAB0000CDAB0000");
    std::memset(b->data, 0xFF, 12);
    b->Fill(0, 3, BUFFER_S32, &v, -1, true); // never a whole item: the fill ends
    // Three bytes cannot hold a 4-byte item, so the range is zeroed and nothing outside it
    // changes.
    EXPECT_EQ(Hex(DataOf(*b)), "000000FFFFFFFFFFFFFFFFFF");
    b->Fill(0, 12, BUFFER_F16, &v, -1, true); // unsupported type: nothing
    b->Fill(12, 4, BUFFER_U8, &v, -1, true);  // offset past the end: nothing
    EXPECT_EQ(Hex(DataOf(*b)), "000000FFFFFFFFFFFFFFFFFF");
    EXPECT_EQ(b->position, 0);
}

TEST(Buffer, FillWithStride) {
    auto b = MakeBuffer(10, BUFFER_FIXED);
    RValue v = RValue_Real(0x04030201);
    b->Fill(0, 10, BUFFER_S32, &v, 3, true); // items cut to 3 bytes
    // Items start at 0, 3 and 6. The single byte left at 9 cannot hold another, so it is zeroed.
    EXPECT_EQ(Hex(DataOf(*b)), "01020301020301020300");
    // A stride longer than the item leaves a gap: 4 bytes, 2 zeros, then a second item that ends
    // exactly at 10.
    b->Fill(0, 10, BUFFER_S32, &v, 6, true);
    EXPECT_EQ(Hex(DataOf(*b)), "01020304000001020304");

    TextValue ab("ab");
    auto t = MakeBuffer(7, BUFFER_FIXED);
    std::memset(t->data, '.', 7);
    t->Fill(0, 7, BUFFER_STRING, &ab.value, -1, true);
    // Each text takes 3 bytes with its zero, so two fill 6, and the seventh byte is cleared
    // instead of starting a third.
    EXPECT_EQ(DataOf(*t), std::string("ab\0ab\0\0", 7));

    // A wrap buffer's range runs round its end.
    auto w = MakeBuffer(8, BUFFER_WRAP);
    RValue aabb = RValue_Real(0xBBAA);
    w->Fill(6, 4, BUFFER_U16, &aabb, -1, true);
    EXPECT_EQ(Hex(DataOf(*w)), "AABB00000000AABB");
}

TEST(Buffer, CopyBetweenBuffers) {
    auto source = MakeBuffer(6, BUFFER_FIXED);
    std::memcpy(source->data, "ABCDEF", 6);

    auto fixed = MakeBuffer(4, BUFFER_FIXED);
    fixed->Seek(0, 1);
    source->Copy(2, 10, fixed.get(), 1); // clipped at both ends
    // From offset 2 the source has 4 bytes left, but the destination has room for 3 after offset
    // 1, so "CDE" arrives.
    EXPECT_EQ(DataOf(*fixed), std::string("\0CDE", 4));
    EXPECT_EQ(fixed->position, 1);

    auto grow = MakeBuffer(2, BUFFER_GROW);
    source->Copy(0, -1, grow.get(), 3);
    // A copy grows the destination to exactly 3 + 6 = 9 bytes, without doubling.
    EXPECT_EQ(grow->size, 9);
    EXPECT_EQ(DataOf(*grow), std::string("\0\0\0ABCDEF", 9));

    IBuffer empty; // a buffer of size 0 grows whatever its kind
    empty.kind = BUFFER_FIXED;
    source->Copy(1, 2, &empty, 0);
    EXPECT_EQ(DataOf(empty), "BC");

    auto wrapSource = MakeBuffer(6, BUFFER_WRAP);
    std::memcpy(wrapSource->data, "ABCDEF", 6);
    auto eight = MakeBuffer(8, BUFFER_FIXED);
    wrapSource->Copy(4, 4, eight.get(), 0);
    EXPECT_EQ(DataOf(*eight).substr(0, 4), "EFAB");
    // Offset -1 in a wrap buffer of 6 is offset 5, so the bytes are F, A and B.
    wrapSource->Copy(-1, 3, eight.get(), 4);
    EXPECT_EQ(DataOf(*eight).substr(4, 3), "FAB");

    auto wrapDest = MakeBuffer(4, BUFFER_WRAP);
    source->Copy(0, 6, wrapDest.get(), 2);
    // Six bytes go into four, starting at 2. A and B are written first and then overwritten by E
    // and F on the second pass.
    EXPECT_EQ(DataOf(*wrapDest), "CDEF");
    // The result is the offset after the last byte written: (3 + 3) modulo 4 = 2. Where nothing
    // can be copied, as in the last checks below, it is -1.
    EXPECT_EQ(Buffer_CopyData(wrapDest.get(), "xyz", 3, 0, -1, 3, false, true, false), 2);
    EXPECT_EQ(DataOf(*wrapDest), "yzEx");

    EXPECT_EQ(Buffer_CopyData(fixed.get(), "ab", 2, 0, 2, 0, false, false, false), 2);
    EXPECT_EQ(Buffer_CopyData(fixed.get(), "ab", 2, 0, 2, 4, false, false, false), -1);
    EXPECT_EQ(Buffer_CopyData(fixed.get(), "ab", 0, 0, 2, 0, false, false, false), -1);
    EXPECT_EQ(Buffer_CopyData(nullptr, "ab", 2, 0, 2, 0, false, false, false), -1);
    EXPECT_EQ(Buffer_CopyData(fixed.get(), nullptr, 2, 0, 2, 0, false, false, false), -1);
}

TEST(Buffer, CopyUpdatesUsed) {
    IBuffer b;
    b.Resize(8);
    ASSERT_EQ(b.used, 0);
    // A fixed kind rules out growth, so used rises just to the end of the copy: 2 + 3 = 5.
    b.kind = BUFFER_FIXED;
    Buffer_CopyData(&b, "abc", 3, 0, -1, 2, false, false, false);
    EXPECT_EQ(b.used, 5);
    EXPECT_EQ(b.position, 0);
}

TEST(Buffer, CopyOutBetweenPlainBlocks) {
    char dest[5] = {'.', '.', '.', '.', '.'};
    EXPECT_EQ(Buffer_CopyOut(dest, 5, "ABCDEF", 6, 1, 3, 1, false, false), 4);
    EXPECT_EQ(std::string(dest, 5), ".BCD.");
    EXPECT_EQ(Buffer_CopyOut(dest, 5, "ABCDEF", 6, 0, 3, 4, true, false), 2);
    // With the wrap flag for the destination set, A goes to offset 4 and B and C to 0 and 1. The C
    // and D from the previous copy survive, and the result is (4 + 3) modulo 5 = 2.
    EXPECT_EQ(std::string(dest, 5), "BCCDA");
    EXPECT_EQ(Buffer_CopyOut(dest, 0, "ABCDEF", 6, 0, 3, 0, false, false), -1);
}

TEST(Buffer, Base64) {
    IBuffer decoded;
    ASSERT_TRUE(decoded.Base64Decode("QUJD", 0, -1));
    EXPECT_EQ(decoded.size, 7);
    EXPECT_EQ(DataOf(decoded), std::string("ABC\0\0\0\0", 7));
    // A failed decode leaves the earlier contents, which the encodes below depend on.
    EXPECT_FALSE(decoded.Base64Decode(nullptr, 0, -1));

    OutValue text;
    decoded.Base64Encode(&text.value, 0, 3);
    EXPECT_EQ(text.Text(), "QUJD");
    decoded.Base64Encode(&text.value, 1, 2);
    EXPECT_EQ(text.Text(), "QkM=");
    decoded.Base64Encode(&text.value, 1, 100); // clamped to the data
    // Six bytes remain from offset 1: "BC" and four zeros, which encode to eight characters
    // without padding.
    EXPECT_EQ(text.Text(), "QkMAAAAA");
    IBuffer empty;
    empty.Base64Encode(&text.value, 0, -1);
    // Encoding a buffer without data replaces the earlier text with an empty one, whereas the
    // digests give no result in that case.
    EXPECT_EQ(text.Text(), "");

    auto fixed = MakeBuffer(4, BUFFER_FIXED);
    ASSERT_TRUE(fixed->Base64Decode("QUJD", 1, 2)); // two bytes at offset 1
    EXPECT_EQ(DataOf(*fixed), std::string("\0AB\0", 4));
}

TEST(Buffer, DigestsOfRanges) {
    auto b = MakeBuffer(3, BUFFER_FIXED);
    std::memcpy(b->data, "abc", 3);
    OutValue md5;
    OutValue sha1;
    b->MD5(&md5.value, 0, -1);
    b->SHA1(&sha1.value, 0, -1);
    EXPECT_EQ(md5.Text(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sha1.Text(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    b->MD5(&md5.value, -5, 100); // clamped to the whole data
    EXPECT_EQ(md5.Text(), "900150983cd24fb0d6963f7d28e17f72");
    b->MD5(&md5.value, 1, 0); // no bytes: the digest of no input
    b->SHA1(&sha1.value, 2, 0);
    EXPECT_EQ(md5.Text(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(sha1.Text(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

    // A wrap range runs round as often as the count asks: "bc" "abc" "a".
    auto w = MakeBuffer(3, BUFFER_WRAP);
    std::memcpy(w->data, "abc", 3);
    auto flat = MakeBuffer(6, BUFFER_FIXED);
    std::memcpy(flat->data, "bcabca", 6);
    OutValue wrapped;
    OutValue expected;
    // Start 4 and start -2 both come to offset 1 in a buffer of 3, so both digests must match the
    // one over the six bytes laid out flat.
    w->MD5(&wrapped.value, 4, 6);
    flat->MD5(&expected.value, 0, -1);
    EXPECT_EQ(wrapped.Text(), expected.Text());
    w->SHA1(&wrapped.value, -2, 6);
    flat->SHA1(&expected.value, 0, -1);
    EXPECT_EQ(wrapped.Text(), expected.Text());

    IBuffer empty; // no result at all
    OutValue none;
    empty.MD5(&none.value, 0, -1);
    empty.SHA1(&none.value, 0, -1);
    EXPECT_EQ(none.value.Kind(), VALUE_REAL);
}

TEST(Buffer, RawBytes) {
    auto fixed = MakeBuffer(4, BUFFER_FIXED);
    fixed->Seek(0, 2);
    // The last two arguments are item size and item count, but the result counts bytes, and a
    // partial transfer is allowed: two of three fit here.
    EXPECT_EQ(fixed->WriteBytes("xyz", 1, 3), 2);
    EXPECT_EQ(DataOf(*fixed), std::string("\0\0xy", 4));
    EXPECT_EQ(fixed->WriteBytes("q", 1, 1), 0); // at the end
    char got[8] = {};
    fixed->Seek(0, 1);
    // Eight bytes are asked for and three remain, so the result need not be a multiple of the item
    // size.
    EXPECT_EQ(fixed->ReadBytes(got, 2, 4), 3);
    EXPECT_EQ(std::string(got, 3), std::string("\0xy", 3));

    auto grow = MakeBuffer(2, BUFFER_GROW);
    grow->Seek(0, 1);
    // Raw writes size the buffer to the need, 1 + 4 = 5, where a typed write would have doubled 2
    // to 8.
    EXPECT_EQ(grow->WriteBytes("abcd", 2, 2), 4);
    EXPECT_EQ(grow->size, 5); // exactly what the bytes need
    EXPECT_EQ(grow->position, 5);

    auto wrap = MakeBuffer(4, BUFFER_WRAP);
    wrap->Seek(0, 3);
    EXPECT_EQ(wrap->WriteBytes("abcdef", 1, 6), 6);
    EXPECT_EQ(DataOf(*wrap), "fcde"); // a, then bcde over it, then f
    EXPECT_EQ(wrap->position, 1);
    // Starting at 1, the read takes c, d and e, goes round to f and reads c again, which leaves
    // the position at 6 modulo 4 = 2.
    EXPECT_EQ(wrap->ReadBytes(got, 1, 5), 5);
    EXPECT_EQ(std::string(got, 5), "cdefc");
    EXPECT_EQ(wrap->position, 2);
    EXPECT_EQ(wrap->WriteBytes("a", 0, 5), 0);
}

TEST(Buffer, Resize) {
    auto b = MakeBuffer(4, BUFFER_FIXED, 8);
    std::memcpy(b->data, "abcd", 4);
    b->Seek(0, 3);
    b->Resize(2);
    EXPECT_EQ(DataOf(*b), "ab");
    // The old position 3 lies beyond the new size of 2, and it goes to 0, not to the new end.
    EXPECT_EQ(b->position, 0);
    EXPECT_EQ(b->used, 2);
    b->Resize(6);
    // Growing keeps the old bytes and zeroes the new ones.
    EXPECT_EQ(DataOf(*b), std::string("ab\0\0\0\0", 6));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b->data) % 8, 0u);
    b->Resize(-1);
    EXPECT_EQ(b->size, 6);
}

TEST(Buffer, FastBufferTakesBytesOnly) {
    auto f = MakeBuffer(2, BUFFER_FAST, 4);
    EXPECT_EQ(Put(*f, BUFFER_S8, 1), BUFFER_FAST_TYPE);
    EXPECT_EQ(Put(*f, BUFFER_U8, 300), BUFFER_OK);
    EXPECT_EQ(Put(*f, BUFFER_U8, 7), BUFFER_OK); // no alignment
    EXPECT_EQ(Put(*f, BUFFER_U8, 8), BUFFER_NO_ROOM);
    EXPECT_EQ(Hex(DataOf(*f)), "2C07");
    f->Seek(0, 0);
    int32_t status = 0;
    // A refused read returns 0 here, not -3, and does not move, since the next read still gets the
    // first byte.
    EXPECT_EQ(Get(*f, BUFFER_U16, &status), 0);
    EXPECT_EQ(status, BUFFER_FAST_TYPE);
    EXPECT_EQ(Get(*f, BUFFER_U8), 44);
    EXPECT_EQ(Get(*f, BUFFER_U8), 7);
    EXPECT_EQ(Get(*f, BUFFER_U8, &status), 0);
    EXPECT_EQ(status, BUFFER_NO_ROOM);

    RValue v = RValue_Real(9);
    f->Poke(1, BUFFER_U8, &v);
    f->Poke(2, BUFFER_U8, &v);
    f->Poke(0, BUFFER_S32, &v);
    // Only the first poke took effect: offset 2 is past the end and S32 is not a byte type.
    EXPECT_EQ(Hex(DataOf(*f)), "2C09");
    OutValue out;
    f->Peek(1, BUFFER_U8, &out.value);
    EXPECT_EQ(out.value.val, 9);
    f->Peek(0, BUFFER_S16, &out.value);
    EXPECT_EQ(out.value.val, 0);
}

TEST(BufferTable, SlotsAreReusedAndDoubled) {
    int32_t a = Buffer_Create(4, BUFFER_FIXED, 1);
    int32_t b = Buffer_Create(4, BUFFER_FAST, 1);
    ASSERT_GE(a, 0);
    ASSERT_NE(dynamic_cast<Buffer_Fast*>(GetIBuffer(b)), nullptr);
    ASSERT_NE(dynamic_cast<Buffer_Standard*>(GetIBuffer(a)), nullptr);
    EXPECT_GE(BufferTable.count, 32);
    Buffer_Delete(a);
    EXPECT_EQ(GetIBuffer(a), nullptr);
    EXPECT_EQ(Buffer_FindFreeSlot(), std::min(a, b));
    int32_t c = Buffer_Create(1, BUFFER_WRAP, 1);
    // A freed number is handed out again, so an index kept after Buffer_Delete can come to name a
    // different buffer.
    EXPECT_EQ(c, a);
    EXPECT_EQ(GetIBuffer(-1), nullptr);
    EXPECT_EQ(GetIBuffer(BufferTable.count), nullptr);
    // Deleting a number outside the table, on either side, is ignored.
    Buffer_Delete(-1);
    Buffer_Delete(BufferTable.count + 5);

    // Filling every slot doubles the table.
    int32_t before = BufferTable.count;
    // One buffer more than the old count cannot fit, with b and c still held as well, yet it fits
    // in twice that count, so exactly one doubling is expected.
    std::vector<int32_t> made;
    for (int32_t i = 0; i <= before; ++i)
        made.push_back(Buffer_Create(1, BUFFER_GROW, 1));
    EXPECT_EQ(BufferTable.count, before * 2);
    for (int32_t n : made)
        Buffer_Delete(n);
    Buffer_Delete(b);
    Buffer_Delete(c);

    // The memory must come from MemoryManager because the true passed to Buffer_Wrap hands over
    // ownership; freeing it here as well would release it twice.
    char* memory = static_cast<char*>(MemoryManager::Alloc(3, __FILE__, __LINE__, true));
    int32_t w = Buffer_Wrap(memory, 3, true);
    IBuffer* wrapped = GetIBuffer(w);
    EXPECT_EQ(wrapped->GetData(), reinterpret_cast<uint8_t*>(memory));
    EXPECT_EQ(wrapped->kind, BUFFER_FIXED);
    EXPECT_EQ(wrapped->alignment, 1);
    Buffer_Delete(w); // frees the memory it owns
}

TEST(BufferTable, UnknownKindIsFatal) {
    // The failure ends the process, so it runs in a child whose exit code and output can be
    // checked without stopping the test run.
    ChildResult child = RunInChild([] { Buffer_Create(8, 5, 1); });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_NE(child.output.find("Unknown buffer type, should be one of buffer_fixed, buffer_grow, "
                                "buffer_wrap, buffer_fast, buffer_vbuffer"),
              std::string::npos);
    ChildResult negative = RunInChild([] { Buffer_Create(8, -1, 1); });
    EXPECT_EQ(negative.exitCode, 1);
}

} // namespace
