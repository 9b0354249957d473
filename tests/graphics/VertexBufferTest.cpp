// Vertex buffers on the recording device: the table, writing vertices element by element
// in any order, growth, colour and byte packing, the builder's refusals, submitting into
// the batch and from a frozen device buffer, buffers made from byte buffers (wrapping
// ones included), and the fast writers of release mode.
#include "ShaderFixture.h"

#include "Buffer/Buffer.h"
#include "Buffer/Buffer_Graphics.h"
#include "Graphics/Graphics_VertexFormat.h"
#include "support/ChildProcess.h"

namespace {

// Fixture for the vertex buffer built-ins, which the tests call by name as a game would. It starts
// a frame on the recording device so that submits can be checked through the device's log and its
// list of draws.
class VertexBufferTest : public ShaderTestBase {
  protected:
    void SetUp() override {
        ShaderTestBase::SetUp();
        // Format and the tests reach the vertex_format built-ins by name, so these have to be
        // registered before a test body runs.
        InitVertexFormatFunctions();
        StartUp();
        Start_Frame();
    }
    void TearDown() override {
        // Some tests turn checked mode off and may stop early on a failed ASSERT, so the global
        // switch is put back here and not at the end of each test.
        Runner_SetCheckedMode(true);
        // Byte buffers sit in a global table. Going over every slot removes those a test made,
        // without the test having to track their ids.
        for (int32_t i = 0; i < BufferTable.count; ++i)
            Buffer_Delete(i);
        ShaderTestBase::TearDown();
    }
    // Builds a format from the named adds. Their order decides the layout, since each element is
    // placed behind the ones added before it.
    int32_t Format(std::initializer_list<const char*> adds) {
        Call("vertex_format_begin");
        for (const char* add : adds)
            Call(add);
        return static_cast<int32_t>(Call("vertex_format_end"));
    }
    // position_3d, colour, textcoord: stride 24.
    int32_t Format24() {
        // The position takes bytes 0 to 11, the colour 12 to 15 and the texture coordinates 16 to
        // 23. The offsets read by the tests rest on this layout.
        return Format({"vertex_format_add_position_3d", "vertex_format_add_colour",
                       "vertex_format_add_textcoord"});
    }
    // A complete vertex of Format24.
    void Vertex24(int32_t buffer, float x, float y, uint32_t colour = 0xFFFFFF, double alpha = 1) {
        // The three writes follow the format's order and fill the vertex completely, so each call
        // adds exactly one to the vertex count when the buffer is being built with Format24.
        CallReals("vertex_position_3d", buffer, x, y, 0);
        CallReals("vertex_colour", buffer, colour, alpha);
        CallReals("vertex_texcoord", buffer, 0, 0);
    }
    // Copies the bytes instead of casting the pointer, which avoids alignment and aliasing
    // trouble. The word is in the machine's byte order, so on a little-endian machine the first
    // byte in memory is the lowest.
    static uint32_t WordAt(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    static float FloatAt(const uint8_t* p) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    // Reports a call made since the last ClearErrors, and that it was fatal.
    bool FatalReport(const std::string& text) {
        // The errors are cleared whatever the outcome. A later check that LastError is empty
        // therefore covers only the calls made after this one.
        bool found = Reported(text) && Error_Abort;
        ClearErrors();
        return found;
    }
};

TEST_F(VertexBufferTest, TheBuiltinsAreRegisteredInOrder) {
    // The function table is emptied first, so that index 0 is the first vertex built-in and the
    // count below is that of this group alone.
    Function_FreeAll();
    InitVertexFunctions();
    const char* names[] = {"vertex_create_buffer",
                           "vertex_create_buffer_ext",
                           "vertex_delete_buffer",
                           "vertex_begin",
                           "vertex_end",
                           "vertex_position",
                           "vertex_position_3d",
                           "vertex_colour",
                           "vertex_argb",
                           "vertex_texcoord",
                           "vertex_normal",
                           "vertex_float1",
                           "vertex_float2",
                           "vertex_float3",
                           "vertex_float4",
                           "vertex_ubyte4",
                           "vertex_submit",
                           "vertex_freeze",
                           "vertex_get_number",
                           "vertex_get_buffer_size",
                           "vertex_create_buffer_from_buffer",
                           "vertex_create_buffer_from_buffer_ext"};
    // Paired with the names by index, so both lists must change together. The counts include the
    // buffer argument: vertex_position takes the buffer, x and y, hence 3.
    const int counts[] = {0, 1, 1, 2, 1, 3, 4, 3, 2, 3, 4, 2, 3, 4, 5, 5, 3, 1, 1, 1, 2, 4};
    ASSERT_EQ(Function_Count(), 22);
    for (int i = 0; i < 22; ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // Starts at a number that is not among the expected counts, so an output left unset would
        // show as a mismatch.
        int argCount = -5;
        bool flag = true;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        EXPECT_STREQ(name, names[i]);
        EXPECT_EQ(argCount, counts[i]) << names[i];
    }
}

TEST_F(VertexBufferTest, ElementsOfAVertexGoWhereTheFormatPutsThemInAnyOrder) {
    int32_t format = Format24();
    int32_t b = static_cast<int32_t>(Call("vertex_create_buffer"));
    EXPECT_EQ(b, 0);
    // The default size in bytes, used when the game gives none.
    EXPECT_EQ(CallReals("vertex_get_buffer_size", b), 32768);
    EXPECT_EQ(CallReals("vertex_begin", b, format), 0);
    // The last element of the format is written first. In checked mode it must land at offset 16,
    // not at the start of the vertex.
    EXPECT_EQ(CallReals("vertex_texcoord", b, 0.25, 0.75), 0);
    CallReals("vertex_position_3d", b, 1, 2, 3);
    EXPECT_EQ(CallReals("vertex_get_number", b), 0) << "half a vertex is not counted";
    CallReals("vertex_colour", b, 0x0000FF, 0.5);
    EXPECT_EQ(CallReals("vertex_get_number", b), 1);
    const VertexBuffer* vb = VertexBuffer_Get(b);
    EXPECT_EQ(vb->length, 24u);
    // The mask notes which elements of the current vertex are written. It returns to 0 when the
    // last one arrives, and the next vertex starts with nothing marked.
    EXPECT_EQ(vb->writtenMask, 0u);
    EXPECT_EQ(FloatAt(vb->data + 0), 1);
    EXPECT_EQ(FloatAt(vb->data + 8), 3);
    // The colour comes in as 0xBBGGRR and is stored as 0xAARRGGBB, so red 0x0000FF moves to the
    // third byte. Alpha 0.5 * 255 = 127.5 is cut to 127, which is 0x7F.
    EXPECT_EQ(WordAt(vb->data + 12), 0x7FFF0000u);
    EXPECT_EQ(FloatAt(vb->data + 16), 0.25f);
    EXPECT_EQ(FloatAt(vb->data + 20), 0.75f);
    EXPECT_EQ(CallReals("vertex_end", b), 0);
    EXPECT_EQ(vb->format, format);
    EXPECT_EQ(vb->building, 0);
    EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(VertexBufferTest, ColourAlphaAndBytePackingInBothVariants) {
    int32_t colourFormat = Format({"vertex_format_add_colour"});
    Call("vertex_format_begin");
    Call("vertex_format_add_custom", {RValue_Real(6), RValue_Real(5)});
    int32_t byteFormat = static_cast<int32_t>(Call("vertex_format_end"));
    struct Case {
        const char* writer;
        std::vector<double> values;
        uint32_t word;
    };
    // Alpha is clamped to 0..1: 2 gives 0xFF and -1 gives 0x00. vertex_argb stores its number
    // unchanged. The bytes of vertex_ubyte4 are cut to whole numbers and keep their low 8 bits:
    // 300 becomes 0x2C, -1 becomes 0xFF, 255.9 becomes 0xFF and 256 becomes 0. The first value
    // goes into the lowest byte.
    const Case cases[] = {
        {"vertex_colour", {0x0000FF, 0.5}, 0x7FFF0000u},
        {"vertex_colour", {0x0000FF, 2}, 0xFFFF0000u},
        {"vertex_colour", {0x0000FF, -1}, 0x00FF0000u},
        {"vertex_colour", {0x336699, 1}, 0xFF996633u},
        {"vertex_argb", {0x80123456}, 0x80123456u},
        {"vertex_ubyte4", {300, 1, 2, 3}, 0x0302012Cu},
        {"vertex_ubyte4", {-1, 255.9, 256, 0}, 0x0000FFFFu},
    };
    // The checked and the fast writers have to store the same word, so the whole table runs once
    // in each mode.
    for (bool checking : {true, false}) {
        Runner_SetCheckedMode(checking);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.writer) + (checking ? " checking" : " fast"));
            int32_t b = static_cast<int32_t>(CallReals("vertex_create_buffer_ext", 16));
            // Each format has a single element, so one write completes a vertex and the count
            // below is 1. Only the byte writer needs the custom element.
            bool bytes = std::string(c.writer) == "vertex_ubyte4";
            CallReals("vertex_begin", b, bytes ? byteFormat : colourFormat);
            std::vector<RValue> args{RValue_Real(b)};
            for (double v : c.values)
                args.push_back(RValue_Real(v));
            Call(c.writer, args);
            EXPECT_EQ(WordAt(VertexBuffer_Get(b)->data), c.word);
            EXPECT_EQ(CallReals("vertex_get_number", b), 1);
            EXPECT_TRUE(LastError().empty()) << LastError();
            CallReals("vertex_delete_buffer", b);
        }
    }
}

TEST_F(VertexBufferTest, TheBuilderRefusesElementsTheVertexCannotTake) {
    int32_t format = Format24();
    int32_t b = static_cast<int32_t>(Call("vertex_create_buffer"));
    CallReals("vertex_begin", b, format);
    CallReals("vertex_colour", b, 0xFFFFFF, 1);
    // The colour's bit is already set in the mask and the vertex is not complete, so this write is
    // refused and the white stored before it stays.
    CallReals("vertex_colour", b, 0x000000, 1);
    EXPECT_TRUE(FatalReport(
        "VERTEX BUILDER: element already written, must write the whole vertex first\n"));
    EXPECT_EQ(WordAt(VertexBuffer_Get(b)->data + 12), 0xFFFFFFFFu) << "nothing was written";
    // The refused write must not reset the vertex: the colour still counts as written and the
    // other two elements are still awaited.
    EXPECT_NE(VertexBuffer_Get(b)->writtenMask, 0u);
    // Refused because of the half-written vertex. The buffer stays in building state, which the
    // writes below depend on.
    CallReals("vertex_end", b);
    EXPECT_TRUE(FatalReport("vertex_end: Must finish writing vertex before end."));
    CallReals("vertex_normal", b, 0, 0, 1);
    EXPECT_TRUE(FatalReport("VERTEX BUILDER: Vertex format does not contain selected type.\n"));
    // The writer looks for a free element by its data type, so two floats fill the texture
    // coordinates. With the position after it the vertex is complete and is counted.
    CallReals("vertex_float2", b, 1, 2); // any usage of type 2: the texture coordinates
    CallReals("vertex_position_3d", b, 0, 0, 0);
    EXPECT_EQ(CallReals("vertex_get_number", b), 1);
    EXPECT_EQ(FloatAt(VertexBuffer_Get(b)->data + 16), 1);
    EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(VertexBufferTest, ArgumentAndStateReportsInTheirOrder) {
    int32_t format = Format24();
    // Created but not begun. The cases that expect the vertex_begin and vertex_end state reports
    // depend on that, so no earlier case may start building this buffer.
    int32_t b = static_cast<int32_t>(Call("vertex_create_buffer"));
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* report;
    };
    // The cases of each built-in go from argument count to argument type, then to the buffer and
    // at last to its state. A call is judged by the first check that fails, so each case passes
    // the checks before the one it is meant for.
    std::vector<Case> cases;
    cases.push_back(
        {"vertex_create_buffer", {RValue_Real(1)}, "vertex_create_buffer: Illegal argument count"});
    cases.push_back(
        {"vertex_create_buffer_ext", {}, "vertex_create_buffer: Illegal argument count"});
    cases.push_back(
        {"vertex_create_buffer_ext", {Text("1")}, "vertex_create_buffer: Illegal argument type"});
    cases.push_back({"vertex_delete_buffer", {}, "vertex_delete_buffer: Illegal argument count"});
    cases.push_back(
        {"vertex_delete_buffer", {Text("0")}, "vertex_delete_buffer: Illegal argument type"});
    cases.push_back({"vertex_delete_buffer",
                     {RValue_Real(7)},
                     "vertex_delete_buffer: Invalid vertex buffer specified"});
    cases.push_back({"vertex_begin", {RValue_Real(b)}, "vertex_begin: Illegal argument count"});
    cases.push_back(
        {"vertex_begin", {RValue_Real(b), Text("f")}, "vertex_begin: Illegal argument type"});
    cases.push_back({"vertex_begin",
                     {RValue_Real(40), RValue_Real(format)},
                     "vertex_begin: Illegal vertex buffer specified."});
    // The buffer is valid and only the format is unknown. The call must leave the buffer unbegun,
    // because a later vertex_position case expects the report about the missing vertex_begin.
    cases.push_back({"vertex_begin",
                     {RValue_Real(b), RValue_Real(5)},
                     "vertex_create_buffer: Illegal vertex format specified"});
    cases.push_back({"vertex_end", {}, "vertex_end: Illegal argument count"});
    cases.push_back({"vertex_end", {Text("0")}, "vertex_end: Illegal argument type"});
    cases.push_back(
        {"vertex_end", {RValue_Real(-1)}, "vertex_end: Illegal vertex buffer specified."});
    cases.push_back(
        {"vertex_position", {RValue_Real(b)}, "VERTEX BUILDER: Illegal argument count"});
    cases.push_back({"vertex_position",
                     {RValue_Real(b), Text("1"), RValue_Real(2)},
                     "VERTEX BUILDER: Illegal argument type"});
    cases.push_back({"vertex_position",
                     {RValue_Real(3), RValue_Real(1), RValue_Real(2)},
                     "VERTEX BUILDER: Illegal vertex buffer specified."});
    cases.push_back({"vertex_position",
                     {RValue_Real(b), RValue_Real(1), RValue_Real(2)},
                     "VERTEX BUILDER: Must use vertex_begin() before writing to buffer"});
    cases.push_back({"vertex_submit", {RValue_Real(b)}, "vertex_submit: Illegal argument count"});
    cases.push_back({"vertex_submit",
                     {RValue_Real(b), RValue_Real(4), Text("t")},
                     "vertex_submit: Illegal argument type"});
    cases.push_back({"vertex_submit",
                     {RValue_Real(9), RValue_Real(4), RValue_Real(-1)},
                     "vertex_submit: Illegal vertex buffer specified."});
    cases.push_back({"vertex_submit",
                     {RValue_Real(b), RValue_Real(4), RValue_Real(-1)},
                     "vertex_submit: Must finish with vertex_end() before submitting."});
    cases.push_back({"vertex_freeze", {}, "vertex_freeze: Illegal argument count"});
    cases.push_back({"vertex_freeze", {Text("0")}, "vertex_freeze: Illegal argument type"});
    cases.push_back(
        {"vertex_freeze", {RValue_Real(9)}, "vertex_freeze: Illegal vertex buffer specified."});
    cases.push_back({"vertex_get_number", {}, "vertex_get_number: Illegal argument count"});
    cases.push_back({"vertex_get_number", {Text("0")}, "vertex_get_number: Illegal argument type"});
    cases.push_back({"vertex_get_number",
                     {RValue_Real(9)},
                     "vertex_get_number: specified vertex buffer doesn't exists"});
    for (Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.report);
        // Clears what earlier calls left, so a matching text can only come from this case.
        ClearErrors();
        Call(c.name, c.args);
        EXPECT_TRUE(FatalReport(c.report)) << LastError();
    }
    // Now the buffer is really begun, which is the one state in which vertex_freeze gives this
    // report.
    CallReals("vertex_begin", b, format);
    CallReals("vertex_freeze", b);
    EXPECT_TRUE(FatalReport("vertex_freeze: must end the vertex builder first"));
}

TEST_F(VertexBufferTest, BuffersGrowByHalfAndOneVertex) {
    int32_t format = Format24();
    int32_t b = static_cast<int32_t>(CallReals("vertex_create_buffer_ext", 10));
    // A request of 10 bytes is raised to the minimum of 256.
    EXPECT_EQ(CallReals("vertex_get_buffer_size", b), 256);
    CallReals("vertex_begin", b, format);
    // Ten vertices of 24 bytes take 240 of the 256 bytes, so nothing grows yet.
    for (int i = 0; i < 10; ++i)
        Vertex24(b, i, i);
    EXPECT_EQ(CallReals("vertex_get_buffer_size", b), 256);
    Vertex24(b, 10, 10); // 264 bytes
    // The eleventh vertex needs 264 bytes. The new size is the old one plus its half plus one
    // stride: 256 + 128 + 24 = 408.
    EXPECT_EQ(CallReals("vertex_get_buffer_size", b), 256 + 128 + 24);
    // The data pointer is fetched again because growing may move the memory. Byte 240 is where the
    // eleventh vertex starts, and its x is 10.
    EXPECT_EQ(FloatAt(VertexBuffer_Get(b)->data + 240), 10);
    EXPECT_EQ(CallReals("vertex_create_buffer_ext", 1000), 1);
    // Above the minimum the requested size is kept exactly.
    EXPECT_EQ(CallReals("vertex_get_buffer_size", 1), 1000);
}

TEST_F(VertexBufferTest, NegativeSizesAndCountsAreRefused) {
    int32_t format = Format24();
    EXPECT_EQ(CallReals("vertex_create_buffer_ext", -1), -1);
    EXPECT_TRUE(FatalReport("vertex_create_buffer: Illegal argument type"));
    // The refusal must not leave a half-made record behind: slot 0 is still empty.
    EXPECT_EQ(VertexBuffer_Get(0), nullptr);
    // The byte buffer and the format are both valid, so the negative vertex count is the only
    // reason for the refusal.
    int32_t bytes = Buffer_Create(64, BUFFER_GROW, 1);
    EXPECT_EQ(CallReals("vertex_create_buffer_from_buffer_ext", bytes, format, 0, -3), -1);
    EXPECT_TRUE(
        FatalReport("vertex_create_buffer_from_buffer_ext: could not create vertex buffer"));
    EXPECT_EQ(VertexBuffer_Get(0), nullptr);
}

TEST_F(VertexBufferTest, DeletedSlotsAreReusedAndTheTableDoubles) {
    EXPECT_EQ(Call("vertex_create_buffer"), 0);
    EXPECT_EQ(Call("vertex_create_buffer"), 1);
    // Returns -1 on success too, so the result does not tell a deletion from a failure; the empty
    // slot checked next does.
    EXPECT_EQ(CallReals("vertex_delete_buffer", 0), -1);
    EXPECT_EQ(VertexBuffer_Get(0), nullptr);
    // The freed slot 0 is taken again before the table moves on to slot 2.
    EXPECT_EQ(Call("vertex_create_buffer"), 0);
    EXPECT_EQ(VertexBuffer_Count(), 32);
    // Fills slots 2 to 31 and then asks for a 33rd buffer. This one gets id 32, which no longer
    // fits in 32 slots, so the table doubles to 64.
    for (int i = 2; i < 33; ++i)
        EXPECT_EQ(CallReals("vertex_create_buffer_ext", 1), i);
    EXPECT_EQ(VertexBuffer_Count(), 64);
    EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(VertexBufferTest, SubmittingCopiesTheVerticesIntoTheBatch) {
    int32_t format = Format24();
    int32_t b = static_cast<int32_t>(Call("vertex_create_buffer"));
    CallReals("vertex_begin", b, format);
    Vertex24(b, 1, 2, 0x0000FF);
    Vertex24(b, 3, 4);
    Vertex24(b, 5, 6);
    CallReals("vertex_end", b);
    // The buffer is finished at this point, so the primitive type alone causes these two reports.
    CallReals("vertex_submit", b, 6, -1);
    EXPECT_TRUE(FatalReport("vertex_submit: Primitive type error."));
    CallReals("vertex_submit", b, 0, -1);
    EXPECT_TRUE(FatalReport("vertex_submit: Primitive type error."));

    size_t from = Log().size();
    EXPECT_EQ(CallReals("vertex_submit", b, kPrimTriangleList, -1), -1);
    // A submit from memory only adds its vertices to the batch. The flush is what makes the device
    // record the draw.
    GraphicsFlush();
    // A reference to the device's own list and not a copy, so its size can be compared again after
    // later draws.
    const std::vector<gfx::RecordedDraw>& draws = *Graphics_GetDevice()->Draws();
    ASSERT_FALSE(draws.empty());
    const gfx::RecordedDraw& draw = draws.back();
    EXPECT_EQ(draw.type, gfx::Primitive::TriangleList);
    EXPECT_EQ(draw.primitives, 1u);
    EXPECT_EQ(draw.stride, 24u);
    // Three vertices of 24 bytes, which make one triangle.
    ASSERT_EQ(draw.vertices.size(), 72u);
    EXPECT_EQ(std::memcmp(draw.vertices.data(), VertexBuffer_Get(b)->data, 72), 0);
    EXPECT_EQ(LastLine("VertexDeclaration"),
              "VertexDeclaration " + std::to_string(VertexFormat_Get(format)->declaration));
    // Texture -1 means none. Either the device was not told of a texture because the state did not
    // change, or the last one set in slot 0 is 0.
    EXPECT_TRUE(LinesSince(from, "SetTexture").empty() ||
                LinesSince(from, "SetTexture").back() == "SetTexture 0 0");

    // Begun again: until it ends, a submit draws what is finished so far (nothing here).
    CallReals("vertex_begin", b, format);
    size_t drawsBefore = draws.size();
    CallReals("vertex_submit", b, kPrimTriangleList, -1);
    GraphicsFlush();
    EXPECT_EQ(draws.size(), drawsBefore);
    EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(VertexBufferTest, AFrozenBufferDrawsFromItsDeviceBuffer) {
    int32_t format = Format24();
    int32_t b = static_cast<int32_t>(Call("vertex_create_buffer"));
    CallReals("vertex_begin", b, format);
    for (int i = 0; i < 4; ++i)
        Vertex24(b, i, i);
    CallReals("vertex_end", b);
    // Copied before the freeze, because freezing releases the memory the pointer leads to. The 96
    // bytes are four vertices of 24, compared later with what the device drew.
    std::vector<uint8_t> written(VertexBuffer_Get(b)->data, VertexBuffer_Get(b)->data + 96);
    size_t from = Log().size();
    EXPECT_EQ(CallReals("vertex_freeze", b), -1);
    const VertexBuffer* vb = VertexBuffer_Get(b);
    EXPECT_TRUE(vb->frozen);
    // After the freeze the vertices live only in the device buffer. The vertex count and the
    // reported size are kept in the record and stay readable.
    EXPECT_EQ(vb->data, nullptr);
    ASSERT_NE(vb->device, nullptr);
    EXPECT_EQ(LinesSince(from, "CreateVertexBuffer").size(), 1u);
    EXPECT_EQ(CallReals("vertex_get_number", b), 4);
    EXPECT_EQ(CallReals("vertex_get_buffer_size", b), 32768);

    // From here on, freezing again, beginning, writing and ending are all refused with the same
    // report as for a buffer that does not exist. Only drawing and the queries still work.
    CallReals("vertex_freeze", b);
    EXPECT_TRUE(FatalReport("vertex_freeze: Illegal vertex buffer specified."));
    CallReals("vertex_begin", b, format);
    EXPECT_TRUE(FatalReport("vertex_begin: Illegal vertex buffer specified."));
    CallReals("vertex_position_3d", b, 0, 0, 0);
    EXPECT_TRUE(FatalReport("VERTEX BUILDER: Illegal vertex buffer specified."));
    CallReals("vertex_end", b);
    EXPECT_TRUE(FatalReport("vertex_end: Illegal vertex buffer specified."));

    // A pending batch is drawn first; the frozen buffer is one draw of its own.
    Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 3);
    // Taken after the pending vertices are allocated, so any change seen later would come from the
    // submit. With no current block -1 stands in on both sides.
    int32_t batchUsed = Batch.current != nullptr ? Batch.current->used : -1;
    from = Log().size();
    CallReals("vertex_submit", b, kPrimTriangleStrip, -1);
    std::vector<std::string> draws = LinesSince(from, "DrawPrimitive ");
    // The first draw is the pending batch, flushed so that the order on screen is kept, and the
    // second is the frozen buffer.
    ASSERT_EQ(draws.size(), 2u);
    // A strip of four vertices makes 4 - 2 = 2 triangles, drawn from the start of the buffer.
    EXPECT_EQ(draws[1], "DrawPrimitive 5 0 2");
    EXPECT_EQ(LastLine("StreamSource"),
              "StreamSource " + std::to_string(vb->device->deviceBuffer) + " 0 24");
    const gfx::RecordedDraw& last = Graphics_GetDevice()->Draws()->back();
    EXPECT_EQ(last.vertices, written);
    EXPECT_EQ(Batch.current != nullptr ? Batch.current->used : -1, batchUsed)
        << "the batch's vertex memory is not touched";
    EXPECT_TRUE(LastError().empty()) << LastError();
}

TEST_F(VertexBufferTest, BuffersMadeFromByteBuffers) {
    int32_t format = Format24();
    // Kept as a double because it is passed to the built-ins as a real and also used in the
    // argument lists further down.
    const double grow = Buffer_Create(100, BUFFER_GROW, 1);
    IBuffer* source = GetIBuffer(static_cast<int32_t>(grow));
    // Each byte holds its own index, so a wrong offset in the copy shows in the value found.
    for (int i = 0; i < 100; ++i)
        source->data[i] = static_cast<uint8_t>(i);
    int32_t b = static_cast<int32_t>(CallReals("vertex_create_buffer_from_buffer", grow, format));
    ASSERT_GE(b, 0);
    const VertexBuffer* vb = VertexBuffer_Get(b);
    // 100 / 24 gives 4 whole vertices. The 4 bytes left over are still copied and counted in the
    // length, which stays 100.
    EXPECT_EQ(CallReals("vertex_get_number", b), 4);
    EXPECT_EQ(vb->length, 100u);
    EXPECT_EQ(vb->capacity, 256u);
    EXPECT_EQ(vb->format, format);
    EXPECT_EQ(vb->data[99], 99);
    // The capacity is raised to 256, and the part behind the copied bytes is zero.
    EXPECT_EQ(vb->data[100], 0);

    // Three vertices of stride 12 at offset 30 of a wrapping buffer of 40 bytes.
    int32_t f12 = Format({"vertex_format_add_position_3d"});
    int32_t wrap = Buffer_Create(40, BUFFER_WRAP, 1);
    for (int i = 0; i < 40; ++i)
        GetIBuffer(wrap)->data[i] = static_cast<uint8_t>(100 + i);
    int32_t w =
        static_cast<int32_t>(CallReals("vertex_create_buffer_from_buffer_ext", wrap, f12, 30, 3));
    const VertexBuffer* wb = VertexBuffer_Get(w);
    ASSERT_NE(wb, nullptr);
    // Here the size is exactly 3 * 12 = 36 bytes; the minimum of 256 is not applied to a buffer
    // made with a given vertex count.
    EXPECT_EQ(wb->capacity, 36u);
    EXPECT_EQ(wb->length, 36u);
    EXPECT_EQ(wb->vertexCount, 3);
    std::vector<uint8_t> expected;
    // The copy takes the 10 bytes from offset 30 to the end and then goes on at offset 0 for the
    // other 26, which makes 36.
    for (int i = 30; i < 40; ++i)
        expected.push_back(static_cast<uint8_t>(100 + i));
    for (int i = 0; i < 26; ++i)
        expected.push_back(static_cast<uint8_t>(100 + i));
    EXPECT_EQ(std::vector<uint8_t>(wb->data, wb->data + 36), expected);

    // A buffer that does not wrap: clamped at its end, the rest zero.
    int32_t cut =
        static_cast<int32_t>(CallReals("vertex_create_buffer_from_buffer_ext", grow, f12, 90, 2));
    const VertexBuffer* cb = VertexBuffer_Get(cut);
    // Two vertices need 24 bytes, but only 10 lie between offset 90 and the end. Bytes 0 to 9
    // therefore hold 90 to 99, and zeros follow.
    EXPECT_EQ(cb->data[0], 90);
    EXPECT_EQ(cb->data[9], 99);
    EXPECT_EQ(cb->data[10], 0);

    // The byte-buffer built-ins read a vertex buffer through the installed view.
    BufferVertexView view{};
    ASSERT_TRUE(Buffer_GetVertexBuffer(w, &view));
    EXPECT_EQ(view.vertexCount, 3);
    EXPECT_EQ(view.vertexSize, 12);
    // The view points at the buffer's own memory and holds no copy, so it must not be used after
    // the buffer has grown, been frozen or been deleted.
    EXPECT_EQ(view.vertices, wb->data);
    EXPECT_FALSE(Buffer_GetVertexBuffer(40, &view));

    struct Case {
        std::vector<double> args;
        const char* report;
    };
    // Each case breaks one thing: an unknown byte buffer, an unknown format, a missing argument.
    // All of them return -1 and are fatal.
    const Case refusals[] = {
        {{99, static_cast<double>(format)},
         "vertex_create_buffer_from_buffer: specified buffer doesn't exists"},
        {{grow, 5}, "vertex_create_buffer_from_buffer: specified vertex format doesn't exist"},
        {{grow}, "vertex_create_buffer_from_buffer: Illegal argument count"},
    };
    for (const Case& c : refusals) {
        std::vector<RValue> args;
        for (double a : c.args)
            args.push_back(RValue_Real(a));
        EXPECT_EQ(Call("vertex_create_buffer_from_buffer", args), -1);
        EXPECT_TRUE(FatalReport(c.report)) << c.report;
    }
    EXPECT_EQ(CallReals("vertex_create_buffer_from_buffer_ext", 99, format, 0, 1), -1);
    EXPECT_TRUE(
        FatalReport("vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists"));
}

TEST_F(VertexBufferTest, ReleaseModeWritersStoreInWriteOrderAndStillCheckTheBuffer) {
    int32_t format = Format24();
    int32_t b = static_cast<int32_t>(CallReals("vertex_create_buffer_ext", 16));
    // Selects the fast writers. They append at the end of the data without looking at the format,
    // so the game itself has to write the elements in the format's order.
    Runner_SetCheckedMode(false);
    CallReals("vertex_begin", b, format);
    CallReals("vertex_texcoord", b, 7, 8); // stored first: the format's order is not consulted
    CallReals("vertex_position_3d", b, 1, 2, 3);
    // Only 20 of the 24 bytes are there (8 + 12), so no vertex is counted until the colour adds
    // the last 4.
    EXPECT_EQ(CallReals("vertex_get_number", b), 0);
    CallReals("vertex_colour", b, 0, 1);
    const VertexBuffer* vb = VertexBuffer_Get(b);
    EXPECT_EQ(CallReals("vertex_get_number", b), 1);
    EXPECT_EQ(vb->length, 24u);
    // The texture coordinates sit at byte 0 and the position follows at byte 8, the reverse of
    // what the checked writers make of the same calls.
    EXPECT_EQ(FloatAt(vb->data), 7);
    EXPECT_EQ(FloatAt(vb->data + 8), 1);
    // Growth past the first 256 bytes.
    for (int i = 0; i < 20; ++i) {
        // These vertices are written in the format's order. Twenty more bring the length to 21 *
        // 24 = 504 bytes, so the 256 bytes have to grow along the way.
        CallReals("vertex_position_3d", b, i, 0, 0);
        CallReals("vertex_colour", b, 0, 1);
        CallReals("vertex_texcoord", b, 0, 0);
    }
    EXPECT_EQ(CallReals("vertex_get_number", b), 21);
    EXPECT_EQ(vb->length, 21u * 24u);
    EXPECT_GE(vb->capacity, vb->length);
    // Byte 480 is the start of the 21st vertex, whose position was written first with i = 19.
    EXPECT_EQ(FloatAt(vb->data + 20 * 24), 19);
    EXPECT_TRUE(LastError().empty()) << LastError();

    // The buffer and the builder are still checked.
    CallReals("vertex_position", 7, 1, 2);
    EXPECT_TRUE(FatalReport("VERTEX BUILDER: Illegal vertex buffer specified."));
    CallReals("vertex_end", b);
    // The buffer still exists but its building has ended, so even the fast writer refuses.
    CallReals("vertex_position_3d", b, 1, 2, 3);
    EXPECT_TRUE(FatalReport("VERTEX BUILDER: Must use vertex_begin() before writing to buffer"));
    // Submit and freeze without reports: a call naming no buffer does nothing.
    CallReals("vertex_submit", 7, 4, -1);
    CallReals("vertex_freeze", 7);
    EXPECT_TRUE(LastError().empty()) << LastError();
    CallReals("vertex_freeze", b);
    // The record is the same one fetched before the growth and the freeze; only what it holds has
    // changed.
    EXPECT_TRUE(vb->frozen);

    Runner_SetCheckedMode(true);
    // With checked mode on again, the same call that was silent before has to report.
    CallReals("vertex_submit", 7, 4, -1);
    EXPECT_TRUE(FatalReport("vertex_submit: Illegal vertex buffer specified."));
}

TEST_F(VertexBufferTest, BufferSizeOfNoBufferEndsTheGame) {
    // This built-in does not return for a bad index but ends the process, so it runs in a child
    // and is judged by exit code and output.
    ChildResult child = RunInChild([&] {
        // Keeps the child from opening an error dialog that nobody could close.
        Error_ShowDialogs = false;
        CallReals("vertex_get_buffer_size", 3);
        std::printf("returned\n");
    });
    EXPECT_NE(child.exitCode, 0);
    EXPECT_NE(child.output.find("Vertex Buffer index is out of range"), std::string::npos)
        << child.output;
    // The line printed after the call must be absent, which shows that the call never came back.
    EXPECT_EQ(child.output.find("returned"), std::string::npos);
}

TEST_F(VertexBufferTest, ReleasingDeviceBuffersKeepsTheRecords) {
    int32_t format = Format24();
    int32_t b = static_cast<int32_t>(Call("vertex_create_buffer"));
    CallReals("vertex_begin", b, format);
    for (int i = 0; i < 3; ++i)
        Vertex24(b, i, i);
    CallReals("vertex_end", b);
    CallReals("vertex_freeze", b);
    // Called while a frozen buffer exists. The record is looked up again below, so this call has
    // to leave the table's contents alone.
    VertexBuffer_Init();
    Graphics_Hooks.vertexBuffersReleaseDevice(); // what graphics shutdown calls
    const VertexBuffer* vb = VertexBuffer_Get(b);
    ASSERT_NE(vb, nullptr);
    // Only the device side is gone. The record, its vertex count and its frozen state remain, so
    // the game's id stays valid.
    EXPECT_EQ(vb->device, nullptr);
    EXPECT_EQ(CallReals("vertex_get_number", b), 3);
    // Submitting makes a device buffer again (its data is gone: it starts empty).
    size_t from = Log().size();
    // The buffer has neither a device buffer nor its data in memory, so the submit creates the
    // first anew and draws from it once, using the vertex count kept in the record.
    CallReals("vertex_submit", b, kPrimTriangleList, -1);
    EXPECT_EQ(LinesSince(from, "CreateVertexBuffer").size(), 1u);
    EXPECT_EQ(LinesSince(from, "DrawPrimitive ").size(), 1u);
}

} // namespace
