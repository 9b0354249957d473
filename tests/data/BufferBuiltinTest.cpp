#include "Buffer/Buffer.h"
#include "Buffer/Buffer_Graphics.h"
#include "Platform/MemoryManager.h"

#include "BuiltinCall.h"
#include "ErrorLog.h"
#include "SaveAreaFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// RValue_Real fills in the whole value first; the kind and the payload are then replaced.
RValue Int32Value(int32_t v) {
    RValue value = RValue_Real(0);
    value.kind = VALUE_INT32;
    value.v32 = v;
    return value;
}

// The number stays in val as 1 or 0 and just the kind changes, so a function that refuses the
// value does so for its kind.
RValue BoolValue(bool v) {
    RValue value = RValue_Real(v ? 1 : 0);
    value.kind = VALUE_BOOL;
    return value;
}

// A refused creation gives -1 here, since the built-in reports failure through its result.
int32_t NewBuffer(int size, int kind, int alignment = 1) {
    CallResult r = CALL("buffer_create", size, kind, alignment);
    return static_cast<int32_t>(r.Real());
}

TEST(BufferBuiltins, RegisteredInOrderWithTheirCounts) {
    RegisterBufferBuiltinsOnce();
    const struct {
        const char* name;
        int argCount;
    } expected[] = {
        {"buffer_create", 3},
        {"buffer_delete", 1},
        {"buffer_write", 3},
        {"buffer_read", 2},
        {"buffer_poke", 4},
        {"buffer_peek", 3},
        {"buffer_seek", 3},
        {"buffer_save", 2},
        {"buffer_save_ext", 4},
        {"buffer_load", 1},
        {"buffer_load_ext", 3},
        {"buffer_load_partial", 5},
        {"buffer_save_async", 4},
        {"buffer_load_async", 4},
        {"buffer_async_group_begin", 1},
        {"buffer_async_group_end", 0},
        {"buffer_async_group_option", 2},
        {"buffer_copy", 5},
        {"buffer_fill", 5},
        {"buffer_get_size", 1},
        {"buffer_tell", 1},
        {"buffer_resize", 2},
        {"buffer_md5", 3},
        {"buffer_sha1", 3},
        {"buffer_base64_encode", 3},
        {"buffer_base64_decode", 1},
        {"buffer_base64_decode_ext", 3},
        {"buffer_sizeof", 1},
        {"buffer_get_address", 1},
        {"buffer_get_surface", 5},
        {"buffer_set_surface", 5},
        {"buffer_create_from_vertex_buffer", 3},
        {"buffer_create_from_vertex_buffer_ext", 5},
        {"buffer_copy_from_vertex_buffer", 5},
    };
    int first = -1;
    // Functions get consecutive ids when they are registered, so the entry at position i must have
    // the id of buffer_create plus i. An added or moved registration breaks the comparison from
    // that point on.
    ASSERT_TRUE(Function_Find("buffer_create", &first));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // The starting value is not a possible count, so a lookup that leaves it untouched fails
        // the comparison.
        int argCount = -9;
        bool flag = true;
        Function_GetInfo(first + static_cast<int>(i), &name, &routine, &argCount, &flag);
        EXPECT_STREQ(name, expected[i].name);
        EXPECT_EQ(argCount, expected[i].argCount) << expected[i].name;
        EXPECT_NE(routine, nullptr);
    }
}

TEST(BufferBuiltins, CreateChecksItsArguments) {
    const struct {
        std::vector<double> args;
        const char* message;
    } cases[] = {
        {{0, 0, 1}, "buffer_create: Illegal size"},
        {{-4, 1, 1}, "buffer_create: Illegal size"},
        {{16, 0, 2000}, "buffer_create: Illegal alignment size"},
        {{16, 0, 0}, "buffer_create: Illegal alignment size"},
        {{16, 0}, "buffer_create: Illegal argument count"},
    };
    // Each case has a log of its own, so a message from an earlier case cannot satisfy a later
    // one.
    for (const auto& c : cases) {
        ErrorLog log;
        RValue result = RValue_Undefined();
        std::vector<RValue> args;
        for (double d : c.args)
            args.push_back(RValue_Real(d));
        int id = -1;
        RegisterBufferBuiltinsOnce();
        Function_Find("buffer_create", &id);
        const char* name;
        TRoutine routine;
        int count;
        bool flag;
        Function_GetInfo(id, &name, &routine, &count, &flag);
        // The routine is called directly because the number of arguments comes from the table at
        // run time; one case passes two where three are needed.
        routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        EXPECT_EQ(result.val, -1) << c.message;
        EXPECT_TRUE(log.Has(c.message)) << c.message;
    }
    ErrorLog log;
    // A size must be a real. A bool is refused even though it carries the number 1.
    CallResult typed = CALL("buffer_create", Arg::Raw(BoolValue(true)), 0, 1);
    EXPECT_EQ(typed.Real(), -1);
    EXPECT_TRUE(log.Has("buffer_create: Illegal argument type"));

    int32_t b = NewBuffer(16, BUFFER_GROW, 1024);
    ASSERT_NE(GetIBuffer(b), nullptr);
    EXPECT_EQ(GetIBuffer(b)->alignment, 1); // 1024 is allowed here and becomes 1
    Buffer_Delete(b);
}

TEST(BufferBuiltins, WriteChecksTheValueKind) {
    int32_t b = NewBuffer(16, BUFFER_GROW);
    {
        ErrorLog log;
        // Even a 32-bit integer value is refused for a 32-bit buffer type: the check looks at the
        // kind of the value, not at whether it would fit.
        CallResult r = CALL("buffer_write", b, BUFFER_S32, Arg::Raw(Int32Value(3)));
        EXPECT_EQ(r.Real(), -1);
        EXPECT_TRUE(log.Has("Wrong vtl type for buffer type"));
    }
    {
        ErrorLog log;
        CallResult r = CALL("buffer_write", b, BUFFER_U8, "text");
        EXPECT_EQ(r.Real(), -1);
        CallResult r2 = CALL("buffer_write", b, BUFFER_STRING, 5.0);
        EXPECT_EQ(r2.Real(), -1);
        // Neither refused write may move the position, or the bytes checked below would start
        // later.
        EXPECT_EQ(GetIBuffer(b)->position, 0);
        EXPECT_TRUE(log.Has("Wrong vtl type for buffer type"));
    }
    {
        ErrorLog log;
        // A bool passes as a number and is written as the byte 1.
        CallResult asBool = CALL("buffer_write", b, BUFFER_U8, Arg::Raw(BoolValue(true)));
        EXPECT_EQ(asBool.Real(), 0);
        CallResult text = CALL("buffer_write", b, BUFFER_STRING, "hi");
        EXPECT_EQ(text.Real(), 0);
        CallResult raw = CALL("buffer_write", b, BUFFER_TEXT, "yo");
        EXPECT_EQ(raw.Real(), 0);
        CallResult realAsText = CALL("buffer_write", b, BUFFER_TEXT, 5.0); // passes, Write refuses
        EXPECT_EQ(realAsText.Real(), BUFFER_BAD_TYPE);
        EXPECT_EQ(log.Text(), "");
        // The six bytes are 1 for the bool, "hi" with its terminator, and "yo" without one:
        // BUFFER_STRING writes the zero and BUFFER_TEXT does not.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(b)->data), 6),
                  std::string("\x01hi\0yo", 6));
    }
    {
        ErrorLog log;
        CallResult badIndex = CALL("buffer_write", 999, BUFFER_U8, 1.0);
        EXPECT_EQ(badIndex.Real(), -1);
        EXPECT_TRUE(log.Has("Illegal Buffer Index"));
        // The buffer exists, but its index arrives as an integer value, so the type of the
        // argument is refused before the index matters.
        CallResult badArg = CALL("buffer_write", Arg::Raw(Int32Value(b)), BUFFER_U8, 1.0);
        EXPECT_EQ(badArg.Real(), -1);
        EXPECT_TRUE(log.Has("Illegal argument type"));
        CallResult badCount = CALL("buffer_write", b, BUFFER_U8);
        EXPECT_TRUE(log.Has("Illegal argument count"));
    }
    Buffer_Delete(b);
}

TEST(BufferBuiltins, ReadOutsideTheBuffer) {
    int32_t fixed = NewBuffer(8, BUFFER_FIXED);
    int32_t fast = NewBuffer(8, BUFFER_FAST);
    {
        ErrorLog log;
        CallResult seek = CALL("buffer_seek", fixed, 0, 6);
        EXPECT_EQ(seek.Real(), 6);
        // Four bytes from position 6 would end at 10, past the 8 bytes of the buffer. The read
        // gives 0 and logs an error.
        CallResult r = CALL("buffer_read", fixed, BUFFER_U32);
        EXPECT_EQ(r.Real(), 0);
        EXPECT_TRUE(log.Has("Attempting to read from outside the buffer, returning 0"));
    }
    {
        ErrorLog log;
        // A fast buffer gives 0 as well, both past its end and for a type it does not support, but
        // it logs nothing.
        CallResult seek = CALL("buffer_seek", fast, 0, 8);
        CallResult r = CALL("buffer_read", fast, BUFFER_U8);
        EXPECT_EQ(r.value.Kind(), VALUE_REAL);
        EXPECT_EQ(r.Real(), 0);
        CallResult wrongType = CALL("buffer_read", fast, BUFFER_U32);
        EXPECT_EQ(wrongType.Real(), 0);
        EXPECT_EQ(log.Text(), "");
    }
    {
        CallResult start = CALL("buffer_seek", fixed, 0, 0);
        CallResult w = CALL("buffer_write", fixed, BUFFER_STRING, "ok");
        EXPECT_EQ(w.Real(), 0);
        CallResult seek = CALL("buffer_seek", fixed, 0, 0);
        CallResult r = CALL("buffer_read", fixed, BUFFER_STRING);
        EXPECT_EQ(r.Text(), "ok");
        CallResult tell = CALL("buffer_tell", fixed);
        // "ok" and its terminator take 3 bytes, and reading the string moves past the terminator
        // too.
        EXPECT_EQ(tell.Real(), 3);
    }
    Buffer_Delete(fixed);
    Buffer_Delete(fast);
}

TEST(BufferBuiltins, DeleteLeavesBuffersInUse) {
    ErrorLog log;
    // Deleting an index that holds no buffer does nothing and logs nothing.
    CallResult none = CALL("buffer_delete", 4321);
    EXPECT_EQ(log.Text(), "");
    int32_t b = NewBuffer(4, BUFFER_FIXED);
    // A use count above zero marks the buffer as needed elsewhere. The refusal must leave it in
    // the table, and once the count is back at 0 the same call succeeds.
    GetIBuffer(b)->useCount = 1;
    CallResult refused = CALL("buffer_delete", b);
    EXPECT_TRUE(log.Has("Cannot delete buffer, it's in use"));
    ASSERT_NE(GetIBuffer(b), nullptr);
    GetIBuffer(b)->useCount = 0;
    CallResult deleted = CALL("buffer_delete", b);
    EXPECT_EQ(GetIBuffer(b), nullptr);
}

TEST(BufferBuiltins, SmallQueries) {
    int32_t b = NewBuffer(10, BUFFER_FIXED, 4);
    {
        CallResult size = CALL("buffer_get_size", b);
        EXPECT_EQ(size.Real(), 10);
        CallResult sizeOf = CALL("buffer_sizeof", BUFFER_F64);
        EXPECT_EQ(sizeOf.Real(), 8);
        CallResult address = CALL("buffer_get_address", b);
        EXPECT_EQ(address.value.Kind(), VALUE_PTR);
        EXPECT_EQ(address.value.ptr, GetIBuffer(b)->data);
        // The offset is used as given: although the alignment is 4, the value goes to bytes 1 and
        // 2, low byte first.
        CallResult poke = CALL("buffer_poke", b, 1, BUFFER_U16, 0x0201);
        CallResult peek = CALL("buffer_peek", b, 1, BUFFER_U16);
        EXPECT_EQ(peek.Real(), 0x0201);
        // Filling does follow the alignment. Of the 6 bytes from offset 4, only 4 and 8 get the
        // value, and the gaps keep their zeros.
        CallResult fill = CALL("buffer_fill", b, 4, BUFFER_U8, 7, 6);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(b)->data), 10),
                  std::string("\0\x01\x02\0\x07\0\0\0\x07\0", 10));
        // Resizing also shrinks: the size drops from 10 to 3 even though the buffer is of the
        // fixed kind.
        CallResult resize = CALL("buffer_resize", b, 3);
        EXPECT_EQ(resize.Real(), 0);
        EXPECT_EQ(GetIBuffer(b)->size, 3);
    }
    ErrorLog log;
    // On failure the result is still a pointer, a null one, so the caller can rely on the kind but
    // must check the address.
    CallResult address = CALL("buffer_get_address", 999);
    EXPECT_EQ(address.value.Kind(), VALUE_PTR);
    EXPECT_EQ(address.value.ptr, nullptr);
    EXPECT_TRUE(log.Has("buffer_get_address: Illegal Buffer Index"));
    CallResult address2 = CALL("buffer_get_address", "x");
    EXPECT_TRUE(log.Has("buffer_get_address: Illegal argument type"));
    // Text cannot be poked, because a poke overwrites a value of fixed size in place.
    CallResult pokeText = CALL("buffer_poke", b, 0, BUFFER_STRING, "no");
    EXPECT_TRUE(log.Has("Illegal argument type"));
    Buffer_Delete(b);
}

TEST(BufferBuiltins, CopyRefusesOneBufferTwice) {
    int32_t a = NewBuffer(4, BUFFER_FIXED);
    int32_t b = NewBuffer(4, BUFFER_FIXED);
    std::memcpy(GetIBuffer(a)->data, "abcd", 4);
    {
        ErrorLog log;
        // Source and destination are the same buffer, which is refused before any byte moves, so
        // "abcd" has to survive.
        CallResult same = CALL("buffer_copy", a, 0, 4, a, 1);
        EXPECT_TRUE(log.Has("Source and Destination buffers can't be the same"));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(a)->data), 4), "abcd");
        CallResult missing = CALL("buffer_copy", a, 0, 4, 999, 1);
        EXPECT_TRUE(log.Has("Illegal Source Buffer Index"));
    }
    // Two bytes from offset 1, "bc", land at offset 2 of the other buffer and fill it exactly to
    // its end.
    CallResult copy = CALL("buffer_copy", a, 1, 2, b, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(b)->data), 4),
              std::string("\0\0bc", 4));
    Buffer_Delete(a);
    Buffer_Delete(b);
}

TEST(BufferBuiltins, DigestsAndBase64) {
    int32_t b = NewBuffer(3, BUFFER_FIXED);
    std::memcpy(GetIBuffer(b)->data, "abc", 3);
    {
        // A size of -1 covers everything from the offset on, so it gives the same range as the
        // explicit 3 used for SHA-1.
        CallResult md5 = CALL("buffer_md5", b, 0, -1);
        EXPECT_EQ(md5.Text(), "900150983cd24fb0d6963f7d28e17f72");
        CallResult sha1 = CALL("buffer_sha1", b, 0, 3);
        EXPECT_EQ(sha1.Text(), "a9993e364706816aba3e25717850c26c9cd0d89d");
        CallResult text = CALL("buffer_base64_encode", b, 0, -1);
        EXPECT_EQ(text.Text(), "YWJj");
        // With no bytes left, both digests return empty text and not the digest of empty input.
        CallResult resize = CALL("buffer_resize", b, 0);
        CallResult empty = CALL("buffer_md5", b, 0, -1);
        EXPECT_EQ(empty.Text(), "");
        CallResult emptySha = CALL("buffer_sha1", b, 0, -1);
        EXPECT_EQ(emptySha.Text(), "");
    }
    {
        // "QUJD" decodes to the 3 bytes "ABC", but the buffer made for it is 7 bytes long, so its
        // size is not the length of the decoded data.
        CallResult decoded = CALL("buffer_base64_decode", "QUJD");
        int32_t d = static_cast<int32_t>(decoded.Real());
        ASSERT_NE(GetIBuffer(d), nullptr);
        EXPECT_EQ(GetIBuffer(d)->size, 7);
        // "eHk=" decodes to "xy". Written at offset 5 it ends at byte 7, exactly the end of the
        // buffer, and the bytes before it stay.
        CallResult ext = CALL("buffer_base64_decode_ext", d, "eHk=", 5);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(d)->data), 7),
                  std::string("ABC\0\0xy", 7));
        Buffer_Delete(d);
    }
    {
        ErrorLog log;
        RValue noText;
        // The value has the string kind but no text, so it passes as text and fails only when it
        // is decoded.
        String_MakeValue(&noText, nullptr);
        int32_t freeSlot = Buffer_FindFreeSlot();
        CallResult decoded = CALL("buffer_base64_decode", Arg::Raw(noText));
        EXPECT_EQ(decoded.Real(), -1);
        EXPECT_TRUE(log.Has("Cannot load buffer file"));
        // The same free slot before and after shows that the failed call left no buffer in the
        // table.
        EXPECT_EQ(Buffer_FindFreeSlot(), freeSlot);
    }
    Buffer_Delete(b);
}

class BufferFileBuiltins : public SaveAreaFixture {};

TEST_F(BufferFileBuiltins, SaveAndLoadThroughTheSaveArea) {
    int32_t b = NewBuffer(6, BUFFER_FIXED);
    std::memcpy(GetIBuffer(b)->data, "abcdef", 6);
    {
        CallResult whole = CALL("buffer_save", b, "all.bin");
        EXPECT_EQ(whole.Real(), 0);
        // The backslash is treated as a folder separator and the folder is created. Offset 2 and
        // size 3 save "cde".
        CallResult part = CALL("buffer_save_ext", b, "sub\\part.bin", 2, 3);
    }
    EXPECT_EQ(ReadFileText(save + "/all.bin"), "abcdef");
    EXPECT_EQ(ReadFileText(save + "/sub/part.bin"), "cde");

    CallResult loaded = CALL("buffer_load", "all.bin");
    int32_t l = static_cast<int32_t>(loaded.Real());
    ASSERT_NE(GetIBuffer(l), nullptr);
    // A buffer made by loading is of the growing kind and exactly as long as the file.
    EXPECT_EQ(GetIBuffer(l)->kind, BUFFER_GROW);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(l)->data), GetIBuffer(l)->size),
              "abcdef");

    // Reads look in the save area first, then in the program folder.
    WriteFile(root + "/prog/all.bin", "program");
    WriteFile(root + "/prog/only.bin", "XY");
    {
        // The two bytes go to offset 4, so the first four keep their old content.
        CallResult ext = CALL("buffer_load_ext", b, "only.bin", 4);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(b)->data), 6), "abcdXY");
        // Bytes 1 and 2 of the saved "abcdef" are "bc", and they replace the first two bytes. Had
        // the program's copy been read, they would be "ro".
        CallResult partial = CALL("buffer_load_partial", b, "all.bin", 1, 2, 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(b)->data), 6), "bccdXY");
    }
    Buffer_Delete(l);
    Buffer_Delete(b);
}

TEST_F(BufferFileBuiltins, MissingFileMakesNoBuffer) {
    ErrorLog log;
    int32_t freeSlot = Buffer_FindFreeSlot();
    CallResult loaded = CALL("buffer_load", "missing.bin");
    EXPECT_EQ(loaded.Real(), -1);
    EXPECT_TRUE(log.Has("Cannot load buffer file"));
    // The slot is free again or was never taken, so a failed load does not use up a place in the
    // table.
    EXPECT_EQ(Buffer_FindFreeSlot(), freeSlot);
    WriteFile(root + "/prog/http:/x", "no");
    CallResult url = CALL("buffer_load", "http://x");
    EXPECT_EQ(url.Real(), -1);
}

TEST_F(BufferFileBuiltins, SaveOutsideTheSaveAreaIsRefused) {
    int32_t b = NewBuffer(2, BUFFER_FIXED);
    // The refusal is read from the captured program output here, where other tests use the error
    // log.
    CaptureOutput out;
    std::string target = root + "/escaped.bin";
    CallResult r = CALL("buffer_save", b, "../escaped.bin");
    EXPECT_FALSE(std::filesystem::exists(target));
    // The message names the resolved path, not the one passed in, so the ".." has already been
    // worked out when the check is made.
    EXPECT_NE(out.Text().find("Error! not allowing save with filename '" + target + "'"),
              std::string::npos);
    Buffer_Delete(b);
}

// A 2 x 2 surface 7 whose pixels are 1, 2, 3, 4; writes land in `written`.
std::vector<uint32_t> g_written;
// The entries are, in order, whether the surface exists, its width, its height, reading its pixels
// and writing them.
const BufferSurfaceService kSurface = {
    [](int32_t s) { return s == 7; },
    [](int32_t) { return 2; },
    [](int32_t) { return 2; },
    [](int32_t) {
        // Each read hands over a new block from MemoryManager, 2 x 2 pixels of 4 bytes, which is
        // 16 bytes.
        auto* p = static_cast<uint32_t*>(MemoryManager::Alloc(16, __FILE__, __LINE__, false));
        for (uint32_t i = 0; i < 4; ++i)
            p[i] = i + 1;
        return p;
    },
    [](int32_t, const uint32_t* p) { g_written.assign(p, p + 4); },
};

TEST(BufferBuiltins, SurfaceTransfers) {
    int32_t b = NewBuffer(24, BUFFER_FIXED);
    {
        // Without a service no surface exists, so even surface 7 is reported as missing. A bad
        // buffer index and a wrong argument count have messages of their own.
        ErrorLog log;
        CallResult get = CALL("buffer_get_surface", b, 7, 0, 0, 0);
        EXPECT_EQ(get.Real(), -1);
        EXPECT_TRUE(log.Has("Error in buffer_get_surface(): surface does not exist"));
        CallResult set = CALL("buffer_set_surface", b, 7, 0, 0, 0);
        EXPECT_TRUE(log.Has("Error in buffer_set_surface(): surface does not exist"));
        CallResult bad = CALL("buffer_get_surface", 999, 7, 0, 0, 0);
        EXPECT_TRUE(log.Has("Error in buffer_get_surface(): Illegal Buffer Index"));
        CallResult count = CALL("buffer_set_surface", b, 7, 0, 0);
        EXPECT_TRUE(log.Has("Error in buffer_set_surface(): Illegal argument count"));
    }
    Buffer_SetSurfaceService(&kSurface);
    {
        // Rows at offset 2 with 4 bytes of modulo between them.
        CallResult get = CALL("buffer_get_surface", b, 7, 0, 2, 4);
        // The result is -1 even when the copy succeeds, so only the bytes show whether it worked.
        EXPECT_EQ(get.Real(), -1);
        const uint8_t* d = GetIBuffer(b)->data;
        uint32_t p[4];
        std::memcpy(&p[0], d + 2, 8);
        // A row is 8 bytes and the modulo adds 4, so the second row starts at 2 + 12 = 14 and ends
        // at 22, within the 24 bytes.
        std::memcpy(&p[2], d + 2 + 12, 8);
        EXPECT_EQ(p[0], 1u);
        EXPECT_EQ(p[1], 2u);
        EXPECT_EQ(p[2], 3u);
        EXPECT_EQ(p[3], 4u);
        // Rows that would not fit: nothing happens.
        std::memset(GetIBuffer(b)->data, 0, 24);
        // With offset 8 and modulo 8, the second row would start at 24, where the buffer ends. The
        // first row would fit, yet it is not written either.
        CallResult tooFar = CALL("buffer_get_surface", b, 7, 0, 8, 8);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(b)->data), 24),
                  std::string(24, '\0'));

        for (uint32_t i = 0; i < 4; ++i) {
            uint32_t v = 10 + i;
            std::memcpy(GetIBuffer(b)->data + 4 + 4 * i, &v, 4);
        }
        CallResult set = CALL("buffer_set_surface", b, 7, 0, 4, 0);
        EXPECT_EQ(g_written, (std::vector<uint32_t>{10, 11, 12, 13}));
        g_written.clear();
        // The pixels need 16 bytes, and 9 + 16 = 25 is one more than the buffer has, so the
        // surface is not written at all.
        CallResult setTooFar = CALL("buffer_set_surface", b, 7, 0, 9, 0);
        EXPECT_TRUE(g_written.empty());
    }
    // The service is a process-wide pointer, and other tests expect that no surface exists.
    Buffer_SetSurfaceService(nullptr);
    Buffer_Delete(b);
}

// Vertex buffer 3: four 3-byte vertices "abc" "def" "ghi" "jkl"; 4 is frozen; 5 is empty.
const uint8_t kVertices[] = "abcdefghijkl";
// The view holds, in order, the frozen mark, the number of vertices, the bytes per vertex and the
// data. Returning false for other indices means that the vertex buffer does not exist.
const BufferVertexService kVertexService = {[](int32_t index, BufferVertexView* view) {
    if (index < 3 || index > 5) return false;
    *view = BufferVertexView{index == 4, index == 5 ? 0 : 4, 3, kVertices};
    return true;
}};

TEST(BufferBuiltins, VertexBufferCopies) {
    {
        ErrorLog log;
        // Index 3 is valid for the service above, but the service is not installed yet, so the
        // buffer is reported as missing.
        CallResult none = CALL("buffer_create_from_vertex_buffer", 3, BUFFER_FIXED, 1);
        EXPECT_EQ(none.Real(), -1);
        EXPECT_TRUE(
            log.Has("buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."));
    }
    Buffer_SetVertexService(&kVertexService);
    // The argument order differs: the create functions take the vertex buffer, kind and alignment,
    // then start and count, while the copy takes the vertex buffer, start, count, destination and
    // offset. With 4 vertices, a start of 4 is the first one out of range.
    const struct {
        const char* name;
        std::vector<double> args;
        const char* message;
    } failures[] = {
        {"buffer_create_from_vertex_buffer",
         {4, 0, 1},
         "buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer."},
        {"buffer_create_from_vertex_buffer",
         {5, 0, 1},
         "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer."},
        {"buffer_create_from_vertex_buffer",
         {3, 0, 0},
         "buffer_create_from_vertex_buffer: Illegal alignment size"},
        {"buffer_create_from_vertex_buffer",
         {3, 0},
         "buffer_create_from_vertex_buffer: Illegal argument count"},
        {"buffer_create_from_vertex_buffer_ext",
         {3, 0, 1, 0, 0},
         "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."},
        {"buffer_create_from_vertex_buffer_ext",
         {3, 0, 1, 4, 1},
         "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
        {"buffer_create_from_vertex_buffer_ext",
         {9, 0, 1, 0, 1},
         "buffer_create_from_vertex_buffer_ext: Specified vertex buffer doesn't exist."},
        {"buffer_copy_from_vertex_buffer",
         {9, 0, 1, 0, 0},
         "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"},
        {"buffer_copy_from_vertex_buffer",
         {4, 0, 1, 0, 0},
         "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer."},
        {"buffer_copy_from_vertex_buffer",
         {5, 0, 1, 0, 0},
         "buffer_copy_from_vertex_buffer: Can't copy from empty vertex buffer."},
        {"buffer_copy_from_vertex_buffer",
         {3, 0, 0, 0, 0},
         "buffer_copy_from_vertex_buffer: Specified number of verts invalid."},
        {"buffer_copy_from_vertex_buffer",
         {3, -1, 1, 0, 0},
         "buffer_copy_from_vertex_buffer: Specified start vertex out of range."},
        {"buffer_copy_from_vertex_buffer",
         {3, 0, 1, 999, 0},
         "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"},
    };
    for (const auto& f : failures) {
        ErrorLog log;
        RegisterBufferBuiltinsOnce();
        int id = -1;
        Function_Find(f.name, &id);
        const char* name;
        TRoutine routine;
        int count;
        bool flag;
        Function_GetInfo(id, &name, &routine, &count, &flag);
        std::vector<RValue> args;
        for (double d : f.args)
            args.push_back(RValue_Real(d));
        RValue result = RValue_Real(42);
        // The argument counts differ from case to case, so the routine is called directly. The
        // message alone is compared, not the result.
        routine(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        EXPECT_TRUE(log.Has(f.message)) << f.message << "\n" << log.Text();
    }

    CallResult all = CALL("buffer_create_from_vertex_buffer", 3, BUFFER_GROW, 1);
    int32_t a = static_cast<int32_t>(all.Real());
    ASSERT_NE(GetIBuffer(a), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(a)->data), GetIBuffer(a)->size),
              "abcdefghijkl");
    // Starting at vertex 2 leaves 2 of the 4 vertices, so a count of 9 is cut to 2, which gives 6
    // bytes.
    CallResult some = CALL("buffer_create_from_vertex_buffer_ext", 3, BUFFER_FIXED, 1, 2, 9);
    int32_t s = static_cast<int32_t>(some.Real());
    ASSERT_NE(GetIBuffer(s), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(s)->data), GetIBuffer(s)->size),
              "ghijkl"); // the count is clipped to the vertices left

    int32_t grow = NewBuffer(1, BUFFER_GROW);
    // Vertices 1 and 2 are the 6 bytes "defghi". At offset 2 they end at 8, so the buffer grows
    // from 1 byte to 8 and the bytes before them are zero.
    CallResult copy = CALL("buffer_copy_from_vertex_buffer", 3, 1, 2, grow, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(grow)->data), GetIBuffer(grow)->size),
              std::string("\0\0defghi", 8));
    // The service is removed again so that later tests find no vertex buffers.
    Buffer_SetVertexService(nullptr);
    Buffer_Delete(a);
    Buffer_Delete(s);
    Buffer_Delete(grow);
}

} // namespace
