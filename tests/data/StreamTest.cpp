/*
 * Exercises CStream, a byte buffer with a signed position, and what is built on it: hex text,
 * views and copies, zlib blocks, the seeded byte permutation and file loading. Size is the room
 * allocated, which doubling can push past the bytes written, while position tells how far reading
 * or writing has come. Comparisons of content therefore cut off the tail or use streams that have
 * none. Text handed out by ToHex and ReadString belongs to the caller and goes back through
 * MemoryManager::Free.
 */
#include "Support/Support_Stream.h"

#include "IO/IO_Roots.h"
#include "Platform/MemoryManager.h"

#include "support/CaptureOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// Returns all GetSize() bytes whatever the position is, including the zero tail left by growth.
std::string Bytes(const CStream& s) {
    return std::string(reinterpret_cast<const char*>(s.GetBuffer()),
                       static_cast<size_t>(s.GetSize()));
}

// The text covers the bytes before the position, not the whole buffer, so the position has to be
// at the end of the data first.
std::string Hex(CStream& s) {
    char* text = nullptr;
    s.ToHex(&text);
    std::string result = text != nullptr ? text : "<null>";
    MemoryManager::Free(text);
    return result;
}

TEST(Stream, NewStreamIsZeroFilled) {
    CStream s(5);
    EXPECT_EQ(s.GetSize(), 5);
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_EQ(Bytes(s), std::string(5, '\0'));
    CStream empty;
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(Stream, WritesGrowByDoubling) {
    CStream s(0);
    s.WriteInteger(1);
    EXPECT_EQ(s.GetSize(), 4);
    s.WriteInteger(2);
    EXPECT_EQ(s.GetSize(), 8);
    uint8_t byte = 0xAB;
    // The buffer is full at 8 bytes, so one more byte doubles it to 16; the position is 9 and the
    // other 7 bytes stay zero.
    EXPECT_EQ(s.Write(&byte, 1), 1);
    EXPECT_EQ(s.GetSize(), 16);
    EXPECT_EQ(s.GetPosition(), 9);
    EXPECT_EQ(Bytes(s).substr(9), std::string(7, '\0'));
    // A null source or a count of zero writes nothing and leaves the position alone.
    EXPECT_EQ(s.Write(nullptr, 4), 0);
    EXPECT_EQ(s.Write(&byte, 0), 0);
    EXPECT_EQ(s.GetPosition(), 9);
}

TEST(Stream, ValuesRoundTrip) {
    CStream s(0);
    const int32_t ints[] = {0, 1, -1, INT32_MAX, INT32_MIN, 0x12345678};
    const double reals[] = {0.0, -0.0, 1.5, -1e300, std::numeric_limits<double>::infinity()};
    for (int32_t v : ints)
        s.WriteInteger(v);
    for (double v : reals)
        s.WriteReal(v);
    s.WriteString("héllo");
    s.WriteString(nullptr);
    s.WriteString("");
    // Written last, so reading it back also proves that the two strings without text took four
    // bytes each.
    s.WriteReal(std::nan(""));

    // Little-endian on the wire.
    EXPECT_EQ(Bytes(s).substr(4, 4), std::string("\x01\x00\x00\x00", 4));
    // Offset 20 is the sixth integer, 0x12345678, stored with its lowest byte first.
    EXPECT_EQ(Bytes(s).substr(20, 4), std::string("\x78\x56\x34\x12", 4));

    s.SetPosition(0);
    for (int32_t v : ints)
        EXPECT_EQ(s.ReadInteger(), v);
    for (double v : reals) {
        double got = s.ReadReal();
        // Compares bits, because == would accept 0.0 in place of -0.0.
        EXPECT_EQ(std::memcmp(&got, &v, 8), 0) << v;
    }
    char* text = nullptr;
    // The length counts bytes, not characters: é takes two in UTF-8, which makes 6.
    EXPECT_EQ(s.ReadString(&text), 6);
    EXPECT_STREQ(text, "héllo");
    MemoryManager::Free(text);
    int64_t before = s.GetPosition();
    EXPECT_EQ(s.ReadString(&text), 0); // length 0: no text, position moves by 4
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(s.GetPosition(), before + 4);
    EXPECT_EQ(s.ReadString(&text), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(std::isnan(s.ReadReal()));
}

TEST(Stream, ReadsNeverLeaveTheBuffer) {
    CStream s(0);
    s.WriteInteger(42);
    s.WriteString("abcdef");
    // Reads at the end give 0 without moving.
    s.Seek(0, 2);
    EXPECT_EQ(s.ReadInteger(), 0);
    EXPECT_EQ(s.ReadReal(), 0.0);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    // Fewer than 4 or 8 bytes left: 0, position kept.
    s.Seek(-2, 2);
    EXPECT_EQ(s.ReadInteger(), 0);
    EXPECT_EQ(s.ReadReal(), 0.0);
    EXPECT_EQ(s.GetPosition(), s.GetSize() - 2);
    // Before the start.
    s.SetPosition(-8);
    // Seeking below zero is allowed, so it is the reads that must refuse such a position.
    uint8_t bytes[8];
    EXPECT_EQ(s.Read(bytes, 8), 0);
    EXPECT_EQ(s.ReadInteger(), 0);
    // A string whose length runs past the end gets what is there (the buffer grew to 8).
    CStream cut(0);
    cut.WriteInteger(100);
    cut.Write("xyz", 3);
    cut.SetPosition(0);
    char* text = nullptr;
    // The length says 100 but only 8 - 4 = 4 bytes follow: "xyz" and one zero byte left by growth.
    EXPECT_EQ(cut.ReadString(&text), 4);
    EXPECT_STREQ(text, "xyz");
    MemoryManager::Free(text);
    // Read copies what is left.
    s.SetPosition(s.GetSize() - 3);
    EXPECT_EQ(s.Read(bytes, 8), 3);
}

// Base 0 counts from the start, 1 from the current position and 2 from the end: 3, then 3 + 2 = 5,
// then 10 - 4 = 6. The result is the new position and may be negative, as 6 - 20 = -14 shows.
TEST(Stream, SeekBases) {
    CStream s(10);
    EXPECT_EQ(s.Seek(3, 0), 3);
    EXPECT_EQ(s.Seek(2, 1), 5);
    EXPECT_EQ(s.Seek(-4, 2), 6);
    EXPECT_EQ(s.Seek(100, 7), 6);   // unknown base: nothing
    EXPECT_EQ(s.Seek(-20, 1), -14); // no clamping
}

TEST(Stream, HexText) {
    CStream s(0);
    const uint8_t bytes[] = {0x0A, 0xFF};
    s.Write(bytes, 2);
    EXPECT_EQ(Hex(s), "0AFF");
    CStream none(4);
    EXPECT_EQ(Hex(none), "<null>"); // position 0: no text

    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"0aff", std::string("\x0a\xff", 2)},
        {"0AF", std::string("\x0a", 1)}, // the odd digit is ignored
        {"00c3A9", std::string("\x00\xc3\xa9", 3)},
        {"zz41", std::string("C", 1)}, // one good pair, but byte 0 is made of "zz"
    };
    for (const auto& c : cases) {
        CStream t(0);
        // Old content of four bytes, so each case also shows that FromHex replaces it, shrinks the
        // size to fit and goes back to position 0.
        t.WriteInteger(7);
        t.FromHex(c.text);
        EXPECT_EQ(Bytes(t), c.bytes) << c.text;
        EXPECT_EQ(t.GetPosition(), 0) << c.text;
    }
    CStream kept(0);
    kept.WriteInteger(7);
    // Empty text is the exception: the old four bytes stay.
    kept.FromHex("");
    EXPECT_EQ(kept.GetSize(), 4);

    // Upper-case text round trip of every byte value.
    CStream all(0);
    // 256 is a power of two, so doubling leaves no unused tail and the whole buffers can be
    // compared below.
    for (int b = 0; b < 256; ++b) {
        uint8_t v = static_cast<uint8_t>(b);
        all.Write(&v, 1);
    }
    std::string text = Hex(all);
    CStream back(0);
    back.FromHex(text.c_str());
    EXPECT_EQ(Bytes(back), Bytes(all));
    // FromHex left the position at 0, where ToHex would give no text.
    back.Seek(0, 2);
    EXPECT_EQ(Hex(back), text);
}

TEST(Stream, CopyFromAsViewAndCopy) {
    CStream source(0);
    source.Write("0123456789", 10);
    source.SetPosition(2);

    CStream view;
    // A view points into the source's memory instead of owning a copy, so it can be used only
    // while the source keeps that buffer. Both positions move on by 4: the view stands at its end,
    // the source at 2 + 4 = 6.
    EXPECT_EQ(view.CopyFrom(&source, 4, true), 4);
    EXPECT_EQ(view.GetBuffer(), source.GetBuffer() + 2);
    EXPECT_EQ(view.GetSize(), 4);
    EXPECT_EQ(view.GetPosition(), 4);
    EXPECT_EQ(source.GetPosition(), 6);
    view.SetPosition(3);
    // Two bytes at position 3 would need a size of 5; the write is refused whole, not cut to the
    // one byte that fits.
    EXPECT_EQ(view.Write("ab", 2), 0); // a view never grows

    CStream copy;
    EXPECT_EQ(copy.CopyFrom(&source, 100, false), 4); // what is left
    EXPECT_EQ(Bytes(copy), "6789");
    // The source moves by the 100 asked for, not by the 4 copied: 6 + 100 = 106.
    EXPECT_EQ(source.GetPosition(), 106);

    CStream whole;
    // A count of 0 means the whole source from its start, even with the position at 106, far past
    // the end.
    EXPECT_EQ(whole.CopyFrom(&source, 0, false), 10);
    EXPECT_EQ(Bytes(whole), "0123456789");
    EXPECT_EQ(source.GetPosition(), 10);
}

// compressBound gives the worst-case size to allocate; compress then sets size to the bytes really
// used, and the vector is cut to that.
std::vector<uint8_t> Deflate(const std::string& text) {
    uLongf size = compressBound(text.size());
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
    out.resize(size);
    return out;
}

TEST(Stream, DecompressesZlibBlocks) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "line " + std::to_string(i) + "\n"; // > 16 KiB
    std::vector<uint8_t> packed = Deflate(text);

    CStream source(0);
    source.WriteInteger(99);
    source.WriteInteger(static_cast<int32_t>(packed.size()));
    source.Write(packed.data(), static_cast<int32_t>(packed.size()));
    source.WriteInteger(1234);
    // Skips the leading 99, because ZDecompressStream starts at the block's length word. The 1234
    // behind the block shows later where reading stopped.
    source.SetPosition(4);

    CaptureOutput out;
    CStream* result = ZDecompressStream(&source);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(out.Text(),
              "ZDecompressStream " + std::to_string(packed.size()) + "\nDone ZDecompressStream\n");
    EXPECT_EQ(result->GetPosition(), 0);
    // Only the text's own length is compared, as the result may have room left after it.
    EXPECT_EQ(Bytes(*result).substr(0, text.size()), text);
    EXPECT_EQ(source.ReadInteger(), 1234); // the source is past the block
    result->Delete();
}

TEST(Stream, BrokenZlibBlocksGiveNull) {
    std::vector<uint8_t> packed = Deflate("some text to pack, some text to pack");
    CaptureOutput out;
    {
        CStream cut(0); // the block ends before the zlib stream does
        // The four bytes left off are the checksum that ends a zlib stream. The packed text itself
        // is complete, yet without a proper end the result is null.
        cut.WriteInteger(static_cast<int32_t>(packed.size() - 4));
        cut.Write(packed.data(), static_cast<int32_t>(packed.size() - 4));
        cut.SetPosition(0);
        EXPECT_EQ(ZDecompressStream(&cut), nullptr);
    }
    {
        std::vector<uint8_t> bad = packed;
        bad[0] ^= 0xFF; // not a zlib header
        CStream s(0);
        s.WriteInteger(static_cast<int32_t>(bad.size()));
        s.Write(bad.data(), static_cast<int32_t>(bad.size()));
        s.SetPosition(0);
        EXPECT_EQ(ZDecompressStream(&s), nullptr);
        // Stream_Inflate expects the packed bytes themselves, so the length word is skipped here.
        s.SetPosition(4);
        CStream dest;
        EXPECT_EQ(Stream_Inflate(&s, &dest), Z_DATA_ERROR);
    }
    {
        CStream empty(0);
        CStream dest;
        // No input at all is reported as bad data too, not as an empty result.
        EXPECT_EQ(Stream_Inflate(&empty, &dest), Z_DATA_ERROR);
    }
}

TEST(Stream, DescrambleUndoesTheSeedsPermutation) {
    uint8_t table[256];
    uint8_t inverse[256];
    Scramble_BuildTable(1234, table, inverse);
    bool moved = false;
    std::vector<bool> seen(256, false);
    for (int b = 0; b < 256; ++b) {
        // No value may come up twice; with 256 entries that makes the table a permutation, which
        // is what lets an inverse exist.
        EXPECT_FALSE(seen[table[b]]);
        seen[table[b]] = true;
        EXPECT_EQ(inverse[table[b]], b);
        moved = moved || table[b] != b;
    }
    // Guards against a table that maps each byte to itself, which would pass the checks above
    // without scrambling anything.
    EXPECT_TRUE(moved);

    const std::string plain = "function main() { return 42; }";
    CStream s(0);
    s.Write("HEAD", 4);
    for (char c : plain) {
        uint8_t b = table[static_cast<uint8_t>(c)];
        s.Write(&b, 1);
    }
    // The text was put through the forward table, so the same seed must lead back to it. The
    // offset of 4 keeps "HEAD", which was written unscrambled, as it is.
    s.Descramble(1234, 4, 0);
    EXPECT_EQ(Bytes(s).substr(0, 4), "HEAD");
    EXPECT_EQ(Bytes(s).substr(4, plain.size()), plain);
}

TEST(Stream, LoadFilePrefersTheSaveArea) {
    TempDir dir;
    std::string root = fs::canonical(dir.Path()).string();
    fs::create_directories(root + "/prog");
    // Comes before the identity and the save prefix are set up, so that the save area is found
    // under the temporary folder.
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    fs::path oldCwd = fs::current_path();
    fs::current_path(root + "/prog");
    Runner_SetProgramDirectory((root + "/prog").c_str());
    {
        CaptureOutput quiet;
        Runner_SetGameIdentity("StreamGame", false);
        Runner_GetSavePrefix();
    }
    std::ofstream(root + "/prog/a.bin", std::ios::binary) << "programA";
    std::ofstream(root + "/prog/b.bin", std::ios::binary) << "programB";
    fs::create_directories(root + "/data/StreamGame");
    std::ofstream(root + "/data/StreamGame/a.bin", std::ios::binary) << "savedA";

    CStream s(0);
    s.SetPosition(3);
    // a.bin exists in both folders and the saved one wins; b.bin is only in the program folder and
    // is found there. Loading replaces the content but keeps the position at 3.
    s.LoadFile("a.bin", 0);
    EXPECT_EQ(Bytes(s), "savedA");
    EXPECT_EQ(s.GetPosition(), 3);
    s.LoadFile("b.bin", 7);
    // Offset 7 leaves just the last of the 8 bytes of "programB"; an offset of 50 lies past the
    // end and leaves the stream empty.
    EXPECT_EQ(Bytes(s), "B");
    s.LoadFile("b.bin", 50);
    EXPECT_EQ(s.GetSize(), 0);
    s.LoadFile("missing.bin", 0);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetBuffer(), nullptr);

    // Moves out of the temporary folder before dir is destroyed at the end of the test.
    fs::current_path(oldCwd);
    unsetenv("XDG_DATA_HOME");
}

} // namespace
