// The vertex_format built-ins through the registry: layouts, ids, declarations, the
// builder's refusals with their texts, deletion and slot reuse, byte-order conversion.
#include "RenderFixture.h"

#include "Code/Code_Function.h"
#include "Platform/MemoryManager.h"

namespace {

class VertexFormatTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        Function_FreeAll();
        InitVertexFormatFunctions();
        StartUp();
    }
    void TearDown() override {
        RValue_Release(result);
        Function_FreeAll();
        RenderTest::TearDown();
    }
    // Calls a built-in with real arguments (or the given values) and returns its result.
    double Call(const char* name, std::vector<RValue> values = {}) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<RValue*> pointers;
        for (RValue& v : values)
            pointers.push_back(&v);
        RValue_Release(result);
        Builtin_CallByIndex(nullptr, nullptr, &result, static_cast<int>(values.size()), index,
                            pointers.data());
        for (RValue& v : values)
            RValue_Release(v);
        return result.Kind() == VALUE_REAL ? result.val : -99;
    }
    static std::vector<RValue> Reals(std::initializer_list<double> reals) {
        std::vector<RValue> values;
        for (double r : reals)
            values.push_back(RValue_Real(r));
        return values;
    }
    // Reports since the last ClearErrors: the message line of the newest one.
    static bool Reported(const std::string& text) {
        return LastError().find("\n" + text + "\n") != std::string::npos;
    }
    // The elements of the newest declaration: "offset:type:usage:index ...".
    std::string DeclaredElements() {
        std::string line = LastLine("CreateVertexDeclaration ");
        size_t space = line.find(' ', sizeof("CreateVertexDeclaration"));
        return space == std::string::npos ? "" : line.substr(space + 1);
    }
    int32_t Build(std::initializer_list<const char*> adds) {
        Call("vertex_format_begin");
        for (const char* add : adds)
            Call(add);
        return static_cast<int32_t>(Call("vertex_format_end"));
    }

    RValue result = RValue_Undefined();
};

TEST_F(VertexFormatTest, TheBuiltinsAreRegisteredInOrder) {
    const char* names[] = {
        "vertex_format_begin",        "vertex_format_delete",          "vertex_format_end",
        "vertex_format_add_position", "vertex_format_add_position_3d", "vertex_format_add_colour",
        "vertex_format_add_normal",   "vertex_format_add_textcoord",   "vertex_format_add_custom"};
    const int counts[] = {0, 1, 0, 0, 0, 0, 0, 0, 2};
    ASSERT_EQ(Function_Count(), 9);
    for (int i = 0; i < 9; ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = -5;
        bool flag = true;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        EXPECT_STREQ(name, names[i]);
        EXPECT_EQ(argCount, counts[i]) << names[i];
    }
}

TEST_F(VertexFormatTest, AFinishedFormatHasOffsetsStrideMaskIdAndDeclaration) {
    EXPECT_EQ(Call("vertex_format_begin"), -1);
    EXPECT_EQ(Call("vertex_format_add_position_3d"), -1);
    Call("vertex_format_add_colour");
    Call("vertex_format_add_textcoord");
    int32_t id = static_cast<int32_t>(Call("vertex_format_end"));
    EXPECT_EQ(id, 0x1000000);
    VertexFormat* f = VertexFormat_Get(id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->id, id);
    ASSERT_EQ(f->elementCount, 3);
    EXPECT_EQ(f->elements[0].offset, 0);
    EXPECT_EQ(f->elements[1].offset, 12);
    EXPECT_EQ(f->elements[2].offset, 16);
    EXPECT_EQ(f->elements[1].type, kVertexTypeColour);
    EXPECT_EQ(f->elements[2].usage, kVertexUsageTexCoord);
    EXPECT_EQ(f->stride, 24);
    EXPECT_EQ(f->mask, 7u);
    EXPECT_NE(f->declaration, 0u);
    // offset:type:usage:index, in the device's numbering.
    EXPECT_EQ(DeclaredElements(), "0:2:0:0 12:4:10:0 16:1:5:0");
    EXPECT_EQ(Batch_StrideOf(id), 24);

    // The batcher draws in the format through its declaration.
    Start_Frame();
    Graphics_AllocVerts(kPrimTriangleList, nullptr, id, 3);
    GraphicsFlush();
    EXPECT_EQ(LastLine("VertexDeclaration"), "VertexDeclaration " + std::to_string(f->declaration));
    EXPECT_EQ(LastLine("StreamSource").substr(LastLine("StreamSource").size() - 3), " 24");
}

TEST_F(VertexFormatTest, UsageIndicesCountEarlierElementsOfTheSameUsageNumber) {
    Call("vertex_format_begin");
    Call("vertex_format_add_position");
    Call("vertex_format_add_textcoord");
    Call("vertex_format_add_textcoord");
    Call("vertex_format_add_custom", Reals({4, 5}));
    Call("vertex_format_add_custom", Reals({1, 6}));
    Call("vertex_format_add_custom", Reals({6, 14}));
    Call("vertex_format_add_normal");
    int32_t id = static_cast<int32_t>(Call("vertex_format_end"));
    VertexFormat* f = VertexFormat_Get(id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stride, 8 + 8 + 8 + 16 + 4 + 4 + 12);
    EXPECT_EQ(f->mask, 127u);
    EXPECT_EQ(DeclaredElements(), "0:1:0:0 8:1:5:0 16:1:5:1 24:3:1:0 40:0:1:0 44:5:13:0 48:2:3:0");
}

TEST_F(VertexFormatTest, TheBuilderRefusesWithItsTexts) {
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* text;
    };
    // Without a format under construction.
    std::vector<Case> idle = {
        {"vertex_format_end",
         {},
         "vertex_format_end(): Can't end format, you haven't started one yet."},
        {"vertex_format_add_position",
         {},
         "vertex_format_add_position(): haven't started a new format."},
        {"vertex_format_add_position_3d",
         {},
         "vertex_format_add_position_3d(): haven't started a new format."},
        {"vertex_format_add_normal",
         {},
         "vertex_format_add_normal(): haven't started a new format."},
        {"vertex_format_add_colour",
         {},
         "vertex_format_add_colour(): haven't started a new format."},
        {"vertex_format_add_textcoord",
         {},
         "vertex_format_add_textcoord(): haven't started a new format."},
        {"vertex_format_add_custom", Reals({1, 1}),
         "vertex_format_add_custom(): haven't started a new format."},
        {"vertex_format_begin", Reals({1}), "vertex_format_begin(): Illegal argument count"},
        {"vertex_format_end", Reals({1}), "vertex_format_end(): Illegal argument count"},
        {"vertex_format_add_custom", Reals({1}),
         "vertex_format_add_custom(): Illegal argument count"},
    };
    for (Case& c : idle) {
        ClearErrors();
        EXPECT_EQ(Call(c.name, std::move(c.args)), -1) << c.name;
        EXPECT_TRUE(Reported(c.text)) << c.text << "\n" << LastError();
        EXPECT_FALSE(Error_Abort);
    }
    Call("vertex_format_begin");
    std::vector<Case> building = {
        {"vertex_format_begin",
         {},
         "vertex_format_begin(): Can't start a new format, still creating another one."},
        {"vertex_format_add_position", Reals({1}),
         "vertex_format_add_position(): Illegal argument count"},
        {"vertex_format_add_position_3d", Reals({1}),
         "vertex_format_add_position_3d(): Illegal argument count"},
        {"vertex_format_add_normal", Reals({1}),
         "vertex_format_add_normal(): Illegal argument count"},
        {"vertex_format_add_colour", Reals({1}),
         "vertex_format_add_colour(): Illegal argument count"},
        {"vertex_format_add_textcoord", Reals({1}),
         "vertex_format_add_textcoord(): Illegal argument count"},
        {"vertex_format_add_custom", Reals({0, 1}), "vertex_format_add_custom(): illegal types"},
        {"vertex_format_add_custom", Reals({7, 1}), "vertex_format_add_custom(): illegal types"},
        {"vertex_format_add_custom", Reals({1, 0}), "vertex_format_add_custom(): illegal usage"},
        {"vertex_format_add_custom", Reals({6.9, 15}), "vertex_format_add_custom(): illegal usage"},
    };
    for (Case& c : building) {
        ClearErrors();
        Call(c.name, std::move(c.args));
        EXPECT_TRUE(Reported(c.text)) << c.text << "\n" << LastError();
    }
    // The first format is still under construction, with no element added.
    int32_t id = static_cast<int32_t>(Call("vertex_format_end"));
    ASSERT_NE(VertexFormat_Get(id), nullptr);
    EXPECT_EQ(VertexFormat_Get(id)->elementCount, 0);
    EXPECT_EQ(VertexFormat_Get(id)->stride, 0); // finished with only the end marker
    EXPECT_EQ(LastLine("CreateVertexDeclaration"),
              "CreateVertexDeclaration " + std::to_string(VertexFormat_Get(id)->declaration));
}

TEST_F(VertexFormatTest, ACustomElementOfTheWrongKindIsReportedAndStillRead) {
    Call("vertex_format_begin");
    std::vector<RValue> args(2);
    String_MakeValue(&args[0], "3");
    args[1] = RValue_Real(2);
    Call("vertex_format_add_custom", std::move(args));
    // The string reads as 0: reported as an illegal type after the kind report.
    EXPECT_TRUE(Reported("vertex_format_add_custom(): illegal types"));
    EXPECT_TRUE(Error_Occurred);
    std::vector<RValue> ints(2);
    ints[0].v32 = 3;
    ints[0].flags = 0;
    ints[0].kind = VALUE_INT32;
    ints[1] = RValue_Real(3);
    ClearErrors();
    Call("vertex_format_add_custom", std::move(ints));
    EXPECT_TRUE(Reported("vertex_format_add_custom(): incorrect formats."));
    int32_t id = static_cast<int32_t>(Call("vertex_format_end"));
    ASSERT_EQ(VertexFormat_Get(id)->elementCount, 1);
    EXPECT_EQ(VertexFormat_Get(id)->elements[0].type, 3);
}

TEST_F(VertexFormatTest, AFormatTakesAtMost32Elements) {
    Call("vertex_format_begin");
    for (int i = 0; i < 32; ++i)
        Call("vertex_format_add_custom", Reals({1, 12}));
    ClearErrors();
    Call("vertex_format_add_colour");
    EXPECT_TRUE(Reported("vertex_format_add_colour(): Too many elements"));
    ClearErrors();
    Call("vertex_format_add_custom", Reals({1, 12}));
    EXPECT_TRUE(Reported("vertex_format_add_custom(): Too many elements"));
    int32_t id = static_cast<int32_t>(Call("vertex_format_end"));
    const VertexFormat* f = VertexFormat_Get(id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->elementCount, 32);
    EXPECT_EQ(f->mask, 0xFFFFFFFFu);
    EXPECT_EQ(f->elements[31].bit, 0x80000000u);
    EXPECT_EQ(f->stride, 128);
}

TEST_F(VertexFormatTest, DeletionSkipsEmptySlotsAndFreedSlotsAreReused) {
    int32_t a = Build({"vertex_format_add_position"});
    int32_t b = Build({"vertex_format_add_position_3d"});
    int32_t c = Build({"vertex_format_add_colour"});
    EXPECT_EQ(b, 0x1000001);
    EXPECT_EQ(c, 0x1000002);
    uint32_t declaration = VertexFormat_Get(a)->declaration;
    EXPECT_EQ(Call("vertex_format_delete", Reals({static_cast<double>(a)})), -1);
    EXPECT_EQ(LastLine("ReleaseVertexDeclaration"),
              "ReleaseVertexDeclaration " + std::to_string(declaration));
    EXPECT_EQ(VertexFormat_Get(a), nullptr);
    Call("vertex_format_delete", Reals({static_cast<double>(c) + 0.7}));
    EXPECT_EQ(VertexFormat_Get(c), nullptr);
    ASSERT_NE(VertexFormat_Get(b), nullptr);
    size_t from = Log().size();
    Call("vertex_format_delete", Reals({12345}));
    Call("vertex_format_delete", Reals({static_cast<double>(a)}));
    EXPECT_EQ(Since(from).size(), 0u);
    EXPECT_EQ(Build({"vertex_format_add_normal"}), a);
    EXPECT_EQ(Build({"vertex_format_add_normal"}), c);
    EXPECT_EQ(Build({"vertex_format_add_normal"}), 0x1000003);

    // Lookups of ids that name no slot.
    EXPECT_EQ(VertexFormat_Get(5), nullptr);
    EXPECT_EQ(VertexFormat_Get(0x1000000 + 4), nullptr);
    EXPECT_EQ(VertexFormat_Get(-1), nullptr);
    VertexFormat_Reset();
    EXPECT_EQ(VertexFormat_Get(a), nullptr);
    EXPECT_EQ(Build({"vertex_format_add_normal"}), 0x1000000);
}

TEST_F(VertexFormatTest, DeletingWithBadArgumentsIsFatal) {
    struct Case {
        std::vector<RValue> args;
        const char* text;
    };
    std::vector<Case> cases;
    cases.push_back({{}, "vertex_delete_buffer: Illegal argument count"});
    cases.push_back({Reals({1, 2}), "vertex_delete_buffer: Illegal argument count"});
    std::vector<RValue> text(1);
    String_MakeValue(&text[0], "0");
    cases.push_back({std::move(text), "vertex_delete_buffer: Illegal argument type"});
    for (Case& c : cases) {
        ClearErrors();
        Call("vertex_format_delete", std::move(c.args));
        EXPECT_TRUE(Reported(c.text)) << c.text;
        EXPECT_NE(LastError().find("FATAL ERROR"), std::string::npos);
        EXPECT_TRUE(Error_Abort);
    }
}

TEST(VertexFormatBytes, ByteOrderIsReversedPerFourByteUnit) {
    VertexFormat f{};
    VertexFormat_AddElement(&f, kVertexTypeFloat2, 1, 1);
    VertexFormat_AddElement(&f, kVertexTypeColour, 2, 2);
    ASSERT_EQ(f.stride, 12);
    auto fill = [](uint8_t* data, int n) {
        for (int i = 0; i < n; ++i)
            data[i] = static_cast<uint8_t>(i);
    };
    uint8_t data[40];
    fill(data, 40);
    VertexFormat_SwapByteOrder(&f, data, 2, 4, -1, false);
    EXPECT_EQ(data[4], 7);
    EXPECT_EQ(data[7], 4);
    EXPECT_EQ(data[12], 15); // the colour word
    EXPECT_EQ(data[27], 24); // the second vertex's last unit
    EXPECT_EQ(data[28], 28); // past the two vertices

    // An area of 30 bytes from offset 4 holds two whole vertices, not three.
    fill(data, 40);
    VertexFormat_SwapByteOrder(&f, data, 3, 4, 30, false);
    EXPECT_EQ(data[27], 24);
    EXPECT_EQ(data[28], 28);

    // Wrapping: 2 vertices from offset 20 in a 24-byte area run round to the start.
    fill(data, 40);
    VertexFormat_SwapByteOrder(&f, data, 5, 20, 24, true);
    EXPECT_EQ(data[20], 23);
    EXPECT_EQ(data[0], 3); // the second unit of the first vertex, wrapped
    EXPECT_EQ(data[4], 7);
    EXPECT_EQ(data[16], 19); // the second vertex's last unit
    EXPECT_EQ(data[24], 24); // outside the area

    fill(data, 40);
    VertexFormat_SwapByteOrder(&f, data, 1, 0, -1, true); // wrap without an area: nothing
    VertexFormat_SwapByteOrder(&f, nullptr, 1, 0, -1, false);
    EXPECT_EQ(data[0], 0);
    MemoryManager::Free(f.elements);
}

} // namespace
