// The vertex batcher on the recording device: which requests share a draw call, the
// three memory methods, buffer growth, pooling and reuse, and device-buffer failures.
#include "RenderFixture.h"

#include "Graphics/Graphics_Texture.h"
#include "Linux/Linux_CommandLine.h"
#include "support/ChildProcess.h"

#include <algorithm>

namespace {

// Two texture records, made with the device of each test.
TextureRecord* kTextureA = nullptr;
// SetUp fills both pointers and TearDown nulls them, so they are valid inside a test body and
// nowhere else.
TextureRecord* kTextureB = nullptr;

// Each test starts with an initialised renderer, two live textures and no batch open. Results are
// read from the recording device's log and from the fields of Batch; a test notes Log().size()
// first and looks at the lines after it, so set-up traffic does not count.
class BatchTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        StartUp();
        kTextureA = TextureRecord_Create(4, 4, 0, false, kTextureFormatARGB);
        kTextureB = TextureRecord_Create(4, 4, 0, false, kTextureFormatARGB);
        Start_Frame();
        GraphicsFlush();
    }
    // The flush comes before the frees because an open batch still refers to its texture. The base
    // class goes last, after the textures.
    void TearDown() override {
        GraphicsFlush();
        TextureRecord_Free(kTextureA);
        TextureRecord_Free(kTextureB);
        kTextureA = kTextureB = nullptr;
        RenderTest::TearDown();
    }
    // A quad as two triangles of 24-byte vertices with `texture`.
    void Quad(TextureRecord* texture) {
        // Six vertices of 24 bytes are 144 bytes, or 36 floats, just what the loop writes. A
        // failed ASSERT here leaves Quad, not the test that called it.
        auto* v = static_cast<float*>(Graphics_AllocVerts(kPrimTriangleList, texture, 24, 6));
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < 6 * 6; ++i)
            v[i] = static_cast<float>(i);
    }
    size_t Draws(size_t from) { return CountSince(from, "Draw"); }
    // Walks the list from Batch.first. The shared buffer is in this list too, not just the pooled
    // ones.
    int32_t ListLength() {
        int32_t n = 0;
        for (BatchBuffer* b = Batch.first; b != nullptr; b = b->next)
            ++n;
        return n;
    }
};

TEST_F(BatchTest, RequestsShareADrawCallUntilSomethingDiffers) {
    struct Case {
        const char* name;
        void (*between)();
        size_t draws;
    } cases[] = {
        {"nothing", [] {}, 1},
        {"a blend change", [] { RenderState_SetBlendMode(1); }, 2},
        {"the blend in effect", [] { RenderState_SetBlendMode(0); }, 1},
        {"a change and its undoing",
         [] {
             // The setters alone do not close the batch; what counts is the state in effect when
             // the next vertices are requested. Mode 3 is gone again by then, so both quads go out
             // in one draw.
             RenderState_SetBlendMode(3);
             RenderState_SetBlendMode(0);
         },
         1},
        {"a sampler change", [] { Texture_SetRepeat(true); }, 2},
    };
    for (const Case& c : cases) {
        RenderState_SetBlendMode(0);
        Texture_SetRepeat(false);
        GraphicsFlush();
        size_t from = Log().size();
        int32_t calls = Batch.drawCalls;
        Quad(kTextureA);
        c.between();
        Quad(kTextureA);
        GraphicsFlush();
        EXPECT_EQ(Draws(from), c.draws) << c.name;
        EXPECT_EQ(Batch.drawCalls - calls, static_cast<int32_t>(c.draws)) << c.name;
    }
    size_t from = Log().size();
    Quad(kTextureA);
    Quad(kTextureA);
    GraphicsFlush();
    std::vector<std::string> lines = Since(from);
    // Stops the test on another count, since the lines below are read by index. Two quads are 12
    // vertices, and 12 / 3 gives the 4 triangles of the last line.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("Lock 1 ", 0), 0u);
    EXPECT_EQ(lines[1], "SetTexture 0 " + std::to_string(kTextureA->texture));
    EXPECT_EQ(lines[2], "Unlock 1");
    EXPECT_EQ(lines[3], "FVF 0x142");
    EXPECT_EQ(lines[5], "DrawPrimitive 4 0 4"); // one buffer, both quads
}

TEST_F(BatchTest, TextureTypeAndFormatChangesAndStripsBreakTheBatch) {
    size_t from = Log().size();
    Quad(kTextureA);
    Quad(kTextureB);
    // Having no texture differs from having B, yet two such requests in a row share a draw: A, B
    // and none make three.
    Quad(nullptr);
    Quad(nullptr);
    GraphicsFlush();
    EXPECT_EQ(Draws(from), 3u);

    from = Log().size();
    Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 3);
    Graphics_AllocVerts(kPrimTriangleList, nullptr, 24, 3);
    Graphics_AllocVerts(kPrimLineList, nullptr, 24, 2);
    Graphics_AllocVerts(kPrimLineList, nullptr, 24, 2);
    GraphicsFlush();
    EXPECT_EQ(Draws(from), 3u);
    EXPECT_EQ(LastLine("DrawPrimitive"), "DrawPrimitive 2 0 2");

    // Even like requests stay apart here. Run together, a strip would gain primitives linking the
    // two shapes, and a fan would hang the second shape on the first's centre.
    for (int32_t type : {kPrimTriangleStrip, kPrimTriangleFan, kPrimLineStrip}) {
        from = Log().size();
        Graphics_AllocVerts(type, kTextureA, 24, 4);
        Graphics_AllocVerts(type, kTextureA, 24, 4);
        GraphicsFlush();
        EXPECT_EQ(Draws(from), 2u) << type;
    }
}

TEST_F(BatchTest, TheSharedBufferAppendsRewindsAndGrows) {
    size_t from = Log().size();
    Quad(nullptr);
    GraphicsFlush();
    Quad(kTextureA);
    GraphicsFlush();
    // Byte-addressed: the second batch starts after the first's 144 bytes. Each batch's
    // texture (none, then A) is bound before it is drawn.
    std::string textureA = std::to_string(kTextureA->texture);
    // A lock line gives buffer, offset, size and flags. The lock takes all the room left, 294912 -
    // 144 = 294768 bytes, and appending carries flag 2 where a fresh start carries 1, discard.
    EXPECT_EQ(Since(from),
              (std::vector<std::string>{
                  "CreateVertexBuffer 1 294912 1 2", "Lock 1 0 294912 1", "SetTexture 0 0",
                  "Unlock 1", "FVF 0x142", "StreamSource 1 0 24", "DrawPrimitive 4 0 2",
                  "Lock 1 144 294768 2", "SetTexture 0 " + textureA, "Unlock 1", "FVF 0x142",
                  "StreamSource 1 144 24", "DrawPrimitive 4 0 2"}));
    // Too little room at the end: rewound and locked with discard.
    Graphics_AllocVerts(kPrimPointList, nullptr, 16, (294912 - 288) / 16 - 1);
    GraphicsFlush();
    // The point batch took (294912 - 288) / 16 - 1 = 18413 vertices and left 16 bytes. Two more
    // need 32, so they cannot follow it. The request itself makes the lock, which is why the log
    // shows it before the flush.
    Graphics_AllocVerts(kPrimPointList, nullptr, 16, 2);
    EXPECT_EQ(LastLine("Lock"), "Lock 1 0 294912 1");
    GraphicsFlush();

    // 16,384 vertices of 36 bytes do not fit: the capacity doubles and the buffer is made
    // again.
    from = Log().size();
    // 16384 * 36 is 589824, exactly twice the old capacity, so a request that fills the buffer to
    // its last byte is accepted.
    Graphics_AllocVerts(kPrimTriangleList, nullptr, 36, 16384);
    EXPECT_EQ(Batch.sharedCapacity, 589824);
    EXPECT_EQ(Since(from)[0], "ReleaseVertexBuffer 1");
    EXPECT_EQ(Since(from)[1], "CreateVertexBuffer 2 589824 1 2");
    EXPECT_EQ(ListLength(), 1);
    GraphicsFlush();
    EXPECT_EQ(LastLine("FVF"), "FVF 0x152");
    // 16384 / 3 is 5461 with one vertex over, which is left out of the draw.
    EXPECT_EQ(LastLine("DrawPrimitive"), "DrawPrimitive 4 0 5461");
}

TEST_F(BatchTest, VerticesHandedOutFollowEachOtherAndCanBeGivenBack) {
    auto* a = static_cast<uint8_t*>(Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 3));
    auto* b = static_cast<uint8_t*>(Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 6));
    EXPECT_EQ(b - a, 48);
    // Gives back the last three of b's six, so the next request starts at vertex 3 + 6 - 3 = 6,
    // which is byte 96. The batch ends with 9 vertices, three triangles.
    Batch_ReturnVertices(3);
    auto* c = static_cast<uint8_t*>(Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 3));
    EXPECT_EQ(c - a, 96);
    GraphicsFlush();
    EXPECT_EQ(LastLine("DrawPrimitive"), "DrawPrimitive 4 0 3");

    // One vertex of a triangle list makes no primitive: nothing is drawn.
    size_t from = Log().size();
    Graphics_AllocVerts(kPrimTriangleList, nullptr, 16, 1);
    GraphicsFlush();
    EXPECT_EQ(Draws(from), 0u);
    struct Case {
        // Types 1 to 6 give n points, n / 2 lines, n - 1 joined lines, n / 3 triangles, and n - 2
        // for strips and fans. The unknown type 7 gives 0.
        int32_t type, n, primitives;
    } cases[] = {{1, 5, 5}, {2, 5, 2}, {3, 5, 4}, {4, 5, 1}, {5, 5, 3},
                 {6, 5, 3}, {3, 1, 0}, {5, 2, 0}, {7, 9, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(Batch_PrimitiveCount(k.type, k.n), k.primitives);
    EXPECT_EQ(Batch_MaxVertices(), 65536);
    EXPECT_TRUE(Batch_SupportsDeviceBuffers());
}

TEST_F(BatchTest, StridesOfSizesFormatsAndFormatIds) {
    struct Case {
        // The argument may be a size, which is its own stride, or format bits that add up: 0x2
        // gives 12 bytes, 0x40 adds 4, 0x100 adds 8 and 0x10 adds 12. So 0x142 is 12 + 4 + 8 = 24,
        // and 0x152 is 36.
        int32_t format, stride;
    } cases[] = {{16, 16},    {24, 24},  {36, 36},    {0x42, 16}, {0x142, 24},
                 {0x152, 36}, {0x2, 12}, {0x102, 20}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Batch_StrideOf(c.format), c.stride) << c.format;
    EXPECT_EQ(Batch_StrideOf(kVertexFormatIdFlag), 0); // no such format
}

TEST_F(BatchTest, ClientMemoryDrawsFromTheCallersMemoryAndGrows) {
    // The two switches choose the method together: this pair selects client memory, while both off
    // selects pooled buffers.
    Batch_SharedBuffer = false;
    Batch_ClientMemory = true;
    size_t from = Log().size();
    Quad(kTextureA);
    Quad(kTextureA);
    GraphicsFlush();
    EXPECT_EQ(Since(from),
              (std::vector<std::string>{"SetTexture 0 " + std::to_string(kTextureA->texture),
                                        "FVF 0x142", "DrawPrimitiveUP 4 4 24"}));
    EXPECT_EQ(Batch.clientUsed, 0);
    Graphics_AllocVerts(kPrimPointList, nullptr, 36, 16384);
    EXPECT_EQ(Batch.clientCapacity, 589824);
    GraphicsFlush();
    EXPECT_EQ(CountSince(from, "CreateVertexBuffer"), 0u);
}

TEST_F(BatchTest, PooledBuffersRestFourFramesBeforeReuse) {
    Batch_SharedBuffer = false;
    // 20 batches of 1,000 vertices in frame 10: the first buffer takes 16 of them.
    for (int i = 0; i < 20; ++i) {
        // Alternating textures keep the requests from joining. After 16 batches 384 of the first
        // buffer's 16384 vertices are left, too few for another 1000, so the last four go to a
        // second buffer.
        Graphics_AllocVerts(kPrimPointList, (i & 1) ? kTextureA : kTextureB, 24, 1000);
    }
    GraphicsFlush();
    EXPECT_EQ(ListLength(), 2);
    EXPECT_EQ(Batch.first->capacity, 16384);
    EXPECT_EQ(Batch.first->used, 16000);
    EXPECT_EQ(Batch.last->used, 4000);
    EXPECT_EQ(Batch.first->format, kFormatXyzColourTex);
    // The first two buffers were last used in frame 10. In frame 14 the gap is 4 and they still
    // rest; in frame 15 it is 5 and the first is taken. The list grows 3, 4, 5, 6, then stays at
    // 6.
    for (int frame = 11; frame <= 15; ++frame) {
        End_Frame(false);
        Start_Frame();
        EXPECT_EQ(Batch.frameNumber, static_cast<uint64_t>(frame));
        Graphics_AllocVerts(kPrimPointList, nullptr, 24, 1000);
        GraphicsFlush();
        // Frames 11 to 14 make a new buffer each; frame 15 takes the first one again.
        EXPECT_EQ(ListLength(), frame < 15 ? frame - 8 : 6) << frame;
    }
    EXPECT_EQ(Batch.first->used, 1000);
    // Still 10 although frame 15 has just drawn from this buffer: neither the request nor the
    // flush touches the field.
    EXPECT_EQ(Batch.first->lastUseFrame, 10u);
    // A pooled buffer is locked with discard at its first lock in a frame.
    EXPECT_EQ(LastLine("Lock"), "Lock 1 0 393216 1");
}

TEST_F(BatchTest, OneBatchPerBufferAndTheSmallerPoolAfterTheFirstFrame) {
    // With this on, batches do not share a buffer's contents: the second quad starts at offset 0
    // instead of 144, and in the pool one quad marks its buffer as full.
    GraphicsDevice.oneBatchPerBuffer = true;
    Quad(nullptr);
    GraphicsFlush();
    Quad(nullptr);
    GraphicsFlush();
    EXPECT_EQ(LastLine("StreamSource"), "StreamSource 1 0 24"); // rewound, not appended
    Batch_SharedBuffer = false;
    Quad(nullptr);
    GraphicsFlush();
    EXPECT_EQ(Batch.last->used, Batch.last->capacity);
    End_Frame(false);
    EXPECT_EQ(Batch.minPooledSize, 4096);
}

TEST_F(BatchTest, TheMethodComesFromTheOptionsAndTheCommandLine) {
    struct Case {
        const char* commandLine;
        // Here -1 leaves the switches as they are, 1 picks the pool and 2 client memory. The
        // command line wins over this value, and -novb wins over -multivb.
        int32_t optionsFile;
        bool shared, client;
    } cases[] = {
        {"runner", -1, true, false},      {"runner", 1, false, false},
        {"runner", 2, false, true},       {"runner -multivb", 0, false, false},
        {"runner -novb", 1, false, true}, {"runner -multivb -novb", 0, false, true},
    };
    for (const Case& c : cases) {
        Batch_SharedBuffer = true;
        Batch_ClientMemory = false;
        Runner_ParseCommandLine(c.commandLine);
        Batch_ApplyOptions(c.optionsFile);
        EXPECT_EQ(Batch_SharedBuffer, c.shared) << c.commandLine << c.optionsFile;
        EXPECT_EQ(Batch_ClientMemory, c.client) << c.commandLine << c.optionsFile;
    }
    Runner_ParseCommandLine("runner -novb");
    Batch_SharedBuffer = true;
    Graphics_RenderInit();
    EXPECT_TRUE(Batch_ClientMemory);
}

TEST_F(BatchTest, EndOfFrameRewindsVertexBuffersAndFreeAllEmptiesTheList) {
    Batch_SharedBuffer = false;
    Quad(nullptr);
    End_Frame(false); // flushes, then the end-of-frame step
    EXPECT_EQ(Batch.first->used, 0);
    EXPECT_EQ(Batch.first->flags & (kBatchLocked | kBatchUsedThisFrame), 0u);
    EXPECT_EQ(Batch.current, nullptr);
    Start_Frame();
    Batch_SharedBuffer = true;
    Quad(nullptr);
    GraphicsFlush();
    size_t from = Log().size();
    Batch_FreeAll();
    // One pooled buffer from the first quad and the shared one from the second.
    EXPECT_EQ(CountSince(from, "ReleaseVertexBuffer"), 2u);
    EXPECT_EQ(Batch.first, nullptr);
    EXPECT_EQ(Batch.shared, nullptr);
    Quad(nullptr); // starts over
    GraphicsFlush();
    EXPECT_EQ(ListLength(), 1);
}

TEST_F(BatchTest, ForgettingATextureDrawsItsOpenBatch) {
    Quad(kTextureA);
    size_t from = Log().size();
    // B is not in the open batch, so nothing is drawn. Forgetting A forces the flush, and the
    // primitive type of -1 afterwards marks that no batch is open.
    Batch_ForgetTexture(kTextureB);
    EXPECT_EQ(Draws(from), 0u);
    Batch_ForgetTexture(kTextureA);
    EXPECT_EQ(Draws(from), 1u);
    EXPECT_EQ(Batch.primitiveType, -1);
}

TEST_F(BatchTest, DeviceBuffersAreFilledAndDrawnWhole) {
    BatchBuffer buffer{};
    ASSERT_TRUE(BatchBuffer_Create(&buffer, 16, 10, 0)); // a size names its format
    EXPECT_EQ(buffer.capacity, 10);
    EXPECT_EQ(buffer.stride, 16);
    EXPECT_EQ(buffer.flags, 0u);
    EXPECT_EQ(LastLine("CreateVertexBuffer"),
              "CreateVertexBuffer 1 160 2 1"); // write-only, managed
    uint8_t data[200];
    for (int i = 0; i < 200; ++i)
        data[i] = static_cast<uint8_t>(i);
    // 200 bytes are offered to a buffer of 10 * 16 = 160. The data counts upwards, so reading 159
    // from byte 159 further down shows that the copy reached the buffer's end.
    BatchBuffer_Fill(&buffer, data, 200);
    EXPECT_EQ(LastLine("Lock"), "Lock 1 0 0 0");
    // Left open on purpose: drawing from a device buffer has to flush the batcher first, or the
    // two would be drawn in the wrong order.
    Quad(nullptr);
    size_t from = Log().size();
    BatchBuffer_DrawDevice(kPrimTriangleStrip, 10, kTextureA, &buffer);
    std::vector<std::string> lines = Since(from);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "FVF 0x42");
    EXPECT_EQ(lines[lines.size() - 2], "StreamSource 1 0 16");
    EXPECT_EQ(lines.back(), "DrawPrimitive 5 0 8");
    EXPECT_EQ(Draws(from), 2u); // the open quad first

    uint8_t* p = BatchBuffer_Lock(&buffer);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[159], 159); // only the capacity was copied
    from = Log().size();
    BatchBuffer_Fill(&buffer, data, 10); // locked: nothing
    EXPECT_EQ(Since(from).size(), 0u);
    BatchBuffer_Unlock(&buffer);
    BatchBuffer_Release(&buffer);
    EXPECT_EQ(LastLine("ReleaseVertexBuffer"), "ReleaseVertexBuffer 1");
    // The zeroed handle is what makes the lock inside the next fill fail, and that is reported as
    // an ordinary error, not a fatal one.
    EXPECT_EQ(buffer.deviceBuffer, 0u);
    BatchBuffer_Fill(&buffer, data, 10); // the lock fails now
    EXPECT_NE(LastError().find("\nError: Could not update vertex buffer\n"), std::string::npos);
}

TEST_F(BatchTest, AVertexBufferTheDeviceRefusesIsAFatalReport) {
    // This limit lets 24 * 40 = 960 bytes through and refuses 36 * 4096 = 147456.
    Graphics_GetDevice()->MutableCaps()->maxVertexBufferBytes = 1000;
    BatchBuffer small{};
    ASSERT_TRUE(BatchBuffer_Create(&small, 24, 40, kBatchCreateDynamic));
    EXPECT_EQ(small.flags, kBatchDynamic);
    EXPECT_EQ(Batch.buffersCreated, 1);
    EXPECT_EQ(Batch.bytesCreated, 960);
    BatchBuffer_Release(&small);

    BatchBuffer big{};
    EXPECT_FALSE(BatchBuffer_Create(&big, 36, 4096, kBatchCreateDynamic));
    EXPECT_EQ(LastLine("CreateVertexBuffer"), "CreateVertexBuffer failed 147456 2 0");
    EXPECT_NE(LastError().find("\nFatal Error: Can not create vertex buffer of size 147456 "
                               "bytes\n1 vertex buffers allocated with total size of 0 KB\n"),
              std::string::npos);
    EXPECT_TRUE(Error_Abort);
    // The count takes in the refused buffer, and releasing the small one did not lower it. The
    // report was written before the increment, so it says 1.
    EXPECT_EQ(Batch.buffersCreated, 2);

    // The batcher then hands out memory that is never drawn, and tries again next time.
    ClearErrors();
    size_t from = Log().size();
    void* v = Graphics_AllocVerts(kPrimTriangleList, nullptr, 24, 6);
    ASSERT_NE(v, nullptr);
    std::memset(v, 0xAB, 6 * 24);
    GraphicsFlush();
    EXPECT_EQ(Draws(from), 0u);
    EXPECT_TRUE(Error_Abort);
}

TEST_F(BatchTest, WithoutADeviceNothingIsMadeOrDrawn) {
    GR_D3D_Shutdown();
    // Callers get writable memory even now, here 300 * 36 = 10800 bytes, so drawing code can fill
    // it without asking whether a device exists.
    void* v = Graphics_AllocVerts(kPrimTriangleList, kTextureA, 36, 300);
    ASSERT_NE(v, nullptr);
    std::memset(v, 0, 300 * 36);
    GraphicsFlush();
    EXPECT_EQ(Batch.buffersCreated, 0);
    EXPECT_EQ(Batch.drawCalls, 0);
}

TEST_F(BatchTest, AManualClearDrawsAQuadAndPutsEverythingBack) {
    GraphicsDevice.manualClear = true;
    // State and matrix are moved away from plain values so that a failure to restore them would
    // show below.
    RenderState_SetBlendMode(1);
    RenderState_SetAlphaTest(true);
    WorldMatrix_SetTranslation(3, 4, 0);
    GraphicsFlush();
    float before[3][16];
    for (int32_t i = 0; i < 3; ++i)
        Graphics_GetMatrix(i, before[i]);
    size_t from = Log().size();
    Graphics_Clear(0x8000FF00u, 1.0f, 0, 2); // depth only
    std::vector<std::string> lines = Since(from);
    // A strip of two triangles replaces the device's own clear. As depth alone is asked for,
    // colour writes are off, and depth comparison 8, which passes every time, lets the quad
    // overwrite whatever depth is there.
    EXPECT_EQ(CountSince(from, "Clear"), 0u);
    EXPECT_EQ(CountSince(from, "DrawPrimitive 5 0 2"), 1u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RenderState ColorWriteEnable 0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RenderState ZFunc 8"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Transform Projection 1 0 0 0 0 1 0 0 0 0 1 0 "
                        "0 0 0 1"),
              lines.end()); // no half-pixel shift on the quad
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(before[i], Graphics_Matrices.matrices[i], sizeof before[i]), 0) << i;
    EXPECT_TRUE(GraphicsDevice.halfPixel);
    // The values from before the clear: 2 belongs to blend mode 1, 15 enables all four colour
    // channels, and 4 is the less-or-equal depth test.
    EXPECT_EQ(RenderState_Get(kRSDestBlend), 2u);
    EXPECT_EQ(RenderState_Get(kRSAlphaTestEnable), 1u);
    EXPECT_EQ(RenderState_Get(kRSColourWriteEnable), 15u);
    EXPECT_EQ(RenderState_Get(kRSZFunc), 4u);
}

} // namespace
