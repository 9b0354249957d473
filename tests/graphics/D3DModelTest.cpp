// 3-D models and the graphics recorder: the model file written and read byte for byte,
// the loader's tolerance of line ends and short lines, how strips and fans are flattened,
// and what a model draws, recolours and keeps between draws.
#include "D3DFixture.h"

#include "IO/IO_Roots.h"
#include "Linux/Linux_CommandLine.h"

#include "support/CaptureOutput.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using gfx::Primitive;
using ::testing::HasSubstr;

// The model built-ins over a save area under a temporary $XDG_DATA_HOME, the program
// folder (also the current directory) beside it.
class D3DModelTest : public D3DTest {
  protected:
    // The data folder variable, program folder and game identity are set before the save prefix is
    // asked for, so that the save area lands under the temporary folder. The call's result is
    // dropped, and `quiet` captures what is printed until this method ends. The options start from
    // their defaults, so nothing set by an earlier test counts.
    void SetUp() override {
        D3DTest::SetUp();
        savedOptions = Runner_Options;
        Runner_Options = RunnerOptions{};
        root = fs::canonical(dir.Path()).string();
        fs::create_directories(root + "/prog");
        fs::create_directories(root + "/data");
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        oldCwd = fs::current_path();
        fs::current_path(root + "/prog");
        Runner_SetProgramDirectory((root + "/prog").c_str());
        Runner_SetWorkingDirectory(nullptr);
        Runner_SetGameIdentity("ModelGame", false);
        CaptureOutput quiet;
        Runner_GetSavePrefix();
        save = root + "/data/ModelGame/";
    }
    // The current folder is put back here, while `dir` still exists, because members are destroyed
    // only after TearDown. The base class goes last, mirroring SetUp.
    void TearDown() override {
        fs::current_path(oldCwd);
        unsetenv("XDG_DATA_HOME");
        Runner_Options = savedOptions;
        D3DTest::TearDown();
    }
    // Binary mode and the string's own length keep CR, LF and NUL bytes exactly as given. The
    // temporary stream closes at the end of the statement, so the file is complete before a loader
    // opens it.
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Calls a model built-in with the model index, a string and reals.
    RValue CallWithName(const char* name, double model, const char* text) {
        RValue s = RValue_Undefined();
        String_MakeValue(&s, text);
        RValue r = CallBuiltin(name, {RValue_Real(model), s});
        // CallBuiltin does not release its arguments, so the string made above is released here,
        // once, after the call is done with it.
        RValue_Release(s);
        return r;
    }
    static void Add(const char* name, std::initializer_list<double> reals) {
        CallVoid(name, reals);
    }

    TempDir dir;
    // `save` ends in a slash, so file names are appended to it directly.
    std::string root, save;
    fs::path oldCwd;
    RunnerOptions savedOptions;
};

// One command line: the type, then ten values each as " %10.4f".
std::string Line(int type, std::initializer_list<const char*> values) {
    // The caller passes the numbers as finished text, so the expected file does not go through the
    // float formatting that is being tested. Only the padding is done here.
    std::string s = std::to_string(type);
    int n = 0;
    for (const char* v : values) {
        char field[32];
        std::snprintf(field, sizeof field, " %10s", v);
        s += field;
        ++n;
    }
    // Values not given are written as zero: five blanks and 0.0000 are the same 11 characters that
    // the loop above makes of "0.0000".
    for (; n < 10; ++n)
        s += "     0.0000";
    return s + "\n";
}

// The expected text starts with the format number 100 and the command count 7: begin, two
// vertices, end and three shapes. Each line holds all ten values whatever its command uses, and
// integer values are written with four decimals as well.
TEST_F(D3DModelTest, SavedFileHasTheFixedFormatAndLoadsBackByteForByte) {
    const double m = CallReal("d3d_model_create");
    Add("d3d_model_primitive_begin", {m, 4.6}); // the kind is rounded
    Add("d3d_model_vertex_colour", {m, 1.5, -2.25, 32, 255.4, 0.5});
    Add("d3d_model_vertex_normal_texture_color", {m, 1, 2, 3, 0, 0, -1, 0.5, 1, 65280, 1});
    Add("d3d_model_primitive_end", {m});
    Add("d3d_model_cylinder", {m, 0, 0, 0, 32, 32, 64, 1, 2, 1, 24});
    Add("d3d_model_ellipsoid", {m, -8, -8, -8, 8, 8, 8, 1, 1, 12.5}); // steps 12, halves to even
    Add("d3d_model_floor", {m, 0, 0, 0, 100, 100, 0, 4, 4});
    const std::string expected = "100\n7\n"            //
                                 + Line(0, {"5.0000"}) //
                                 + Line(3, {"1.5000", "-2.2500", "32.0000", "255.0000", "0.5000"}) +
                                 Line(9, {"1.0000", "2.0000", "3.0000", "0.0000", "0.0000",
                                          "-1.0000", "0.5000", "1.0000", "65280.0000", "1.0000"}) +
                                 Line(1, {}) +
                                 Line(11, {"0.0000", "0.0000", "0.0000", "32.0000", "32.0000",
                                           "64.0000", "1.0000", "2.0000", "1.0000", "24.0000"}) +
                                 Line(13, {"-8.0000", "-8.0000", "-8.0000", "8.0000", "8.0000",
                                           "8.0000", "1.0000", "1.0000", "12.0000"}) +
                                 Line(15, {"0.0000", "0.0000", "0.0000", "100.0000", "100.0000",
                                           "0.0000", "4.0000", "4.0000"});
    // 32 is four blanks and 32.0000, 0 five blanks and 0.0000.
    ASSERT_THAT(expected, HasSubstr("    32.0000"));
    // These two checks guard the Line helper itself, as a padding mistake there would otherwise
    // look like a fault of the writer.
    ASSERT_THAT(expected, HasSubstr("\n0     5.0000     0.0000     0.0000"));

    RValue r = CallWithName("d3d_model_save", m, "models/one.txt");
    // Save gives -1 here and also for a name of the wrong kind further down, so the result does
    // not tell success; only the file's contents do.
    EXPECT_EQ(r.val, -1);
    EXPECT_EQ(ReadFileText(save + "models/one.txt"), expected) << "folders made as needed";

    // Loaded into another model and saved again: the same bytes.
    const double other = CallReal("d3d_model_create");
    // A second model is used so that the commands checked below can only have come from the file.
    EXPECT_EQ(CallWithName("d3d_model_load", other, "models/one.txt").val, 1);
    const CModel3D* loaded = Model3D_Get(static_cast<int32_t>(other));
    ASSERT_EQ(loaded->commands.size(), 7u);
    EXPECT_EQ(loaded->commands[4].type, kModelCylinder);
    // Integer values are read through `.i` and the others through `.f`. The index counts from 0,
    // so p[8] is the ninth value on the line.
    EXPECT_EQ(loaded->commands[4].p[8].i, 1) << "closed";
    EXPECT_EQ(loaded->commands[4].p[9].i, 24) << "steps";
    EXPECT_EQ(loaded->commands[2].p[8].i, 65280) << "colour";
    CallWithName("d3d_model_save", other, "again.txt");
    EXPECT_EQ(ReadFileText(save + "again.txt"), expected);
}

// A short line starts from the values of the line before it, or from zeros if it is the first:
// after a line with 1 to 10, "2 -1" yields -1, 2, 3 and so on up to 10. A file with a wrong format
// number, no count or no content still returns 1 and leaves the model empty.
TEST_F(D3DModelTest, LoaderReadsAnyLineEndAndKeepsValuesOfShortLines) {
    const struct {
        const char* what;
        // The case with a NUL passes its length, 9, because a string built from the literal alone
        // would stop at the NUL.
        std::string file;
        double result;
        std::vector<std::vector<float>> commands; // type, then p1..p10
    } cases[] = {
        {"CR LF, CR and blank lines; the last line without a line end",
         "100\r\n\r\n2\r" + std::string("2 1 2 3\n\n") + "14 1 2 3 4 5 6 7 8",
         1,
         {{2, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0}, {14, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0}}},
        {"values missing at the end keep the previous line's",
         "100\n3\n10 1 2 3 4 5 6 7 8 9 10\n2 -1\n1\n",
         1,
         {{10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
          {2, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
          {1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
        {"integer values are truncated",
         "100\n1\n3 0 0 0 255.9 0.5\n",
         1,
         {{3, 0, 0, 0, 255, 0.5f, 0, 0, 0, 0, 0}}},
        {"fewer command lines than announced",
         "100\n5\n1\n",
         1,
         {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {"another format number", "101\n1\n1\n", 1, {}},
        {"a count below 1", "100\n-3\n1\n", 1, {}},
        {"no count line", "100\n", 1, {}},
        {"an empty file", "", 1, {}},
        {"a NUL ends a line",
         std::string("100\0\n1\n1\n", 9),
         1,
         {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
    };
    const double m = CallReal("d3d_model_create");
    for (const auto& c : cases) {
        // One model serves all the cases. This extra vertex shows that a load empties the model
        // even when the file then adds no commands.
        Add("d3d_model_vertex", {m, 9, 9, 9}); // cleared by the load
        // The file goes into the program folder while the save area has none of that name, so each
        // load also covers the fallback to the program folder.
        WriteBytes(root + "/prog/case.txt", c.file);
        EXPECT_EQ(CallWithName("d3d_model_load", m, "case.txt").val, c.result) << c.what;
        const CModel3D* model = Model3D_Get(static_cast<int32_t>(m));
        // This has to stop the test on a mismatch, because the loop below indexes the model's
        // commands by the expected count.
        ASSERT_EQ(model->commands.size(), c.commands.size()) << c.what;
        for (size_t k = 0; k < c.commands.size(); ++k) {
            const ModelCommand& got = model->commands[k];
            EXPECT_EQ(got.type, static_cast<int32_t>(c.commands[k][0])) << c.what;
            for (int i = 0; i < 10; ++i) {
                // Which member holds a value depends on the command type and position, so reading
                // the wrong one would compare a bit pattern. For type 3 the fourth value is an
                // integer, 255.9 becoming 255, while the fifth stays 0.5.
                float value = ModelCommand_IsInteger(got.type, i) ? static_cast<float>(got.p[i].i)
                                                                  : got.p[i].f;
                EXPECT_EQ(value, c.commands[k][1 + i])
                    << c.what << " command " << k << " p" << i + 1;
            }
        }
    }
}

TEST_F(D3DModelTest, LoadFindsSaveAreaFilesFirstAndReportsMissingOnes) {
    const double m = CallReal("d3d_model_create");
    // The two copies differ in their number of commands, one against two, so the size of the model
    // tells which file was read.
    WriteBytes(root + "/prog/both.txt", "100\n1\n1\n");
    WriteBytes(save + "both.txt", "100\n2\n1\n1\n");
    EXPECT_EQ(CallWithName("d3d_model_load", m, "both.txt").val, 1);
    EXPECT_EQ(Model3D_Get(static_cast<int32_t>(m))->commands.size(), 2u);

    CaptureOutput out;
    EXPECT_EQ(CallWithName("d3d_model_load", m, "missing.txt").val, 0);
    EXPECT_THAT(out.Text(), HasSubstr("d3d_model_load - unable to find file missing.txt\n"));

    // Wrong kinds: -1 from load, nothing saved.
    RValue r = CallBuiltin("d3d_model_load", {RValue_Real(m), RValue_Real(3)});
    EXPECT_EQ(r.val, -1);
    r = CallBuiltin("d3d_model_save", {RValue_Real(m), RValue_Real(3)});
    EXPECT_EQ(r.val, -1);
    // An index that names no model does nothing.
    r = CallWithName("d3d_model_load", 57, "both.txt");
    // The result stays undefined as CallBuiltin prepared it, although the file exists. That
    // differs from the 0 of a missing file and the -1 of a wrong kind.
    EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
}

// Each x is the vertex's number, so the lists show which vertices were copied and in what order.
// The reversed triangle 3, 2, 1 keeps the winding of its neighbours. Vertices that complete no
// triangle or line are dropped, and an unknown kind such as 9 is recorded as points.
TEST_F(D3DTest, RecorderFlattensStripsAndFansIntoLists) {
    Vertex3D v[5] = {};
    for (int i = 0; i < 5; ++i)
        v[i].x = static_cast<float>(i);
    const struct {
        int32_t kind, n;
        int list;
        std::vector<float> xs;
    } cases[] = {
        // The middle triangle of a 5-vertex strip is reversed.
        {kPrimTriangleStrip, 5, kRecorderTriangles, {0, 1, 2, 3, 2, 1, 2, 3, 4}},
        {kPrimTriangleFan, 5, kRecorderTriangles, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {kPrimTriangleList, 5, kRecorderTriangles, {0, 1, 2}},
        {kPrimLineStrip, 4, kRecorderLines, {0, 1, 1, 2, 2, 3}},
        {kPrimLineList, 5, kRecorderLines, {0, 1, 2, 3}},
        {kPrimPointList, 3, kRecorderPoints, {0, 1, 2}},
        {9, 2, kRecorderPoints, {0, 1}},
        {kPrimTriangleStrip, 2, kRecorderTriangles, {}},
        {kPrimTriangleFan, 2, kRecorderTriangles, {}},
        {kPrimLineStrip, 1, kRecorderLines, {}},
    };
    for (const auto& c : cases) {
        GraphicsRecorder r;
        GraphicsRecorder_Record(&r, c.kind, v, c.n);
        std::vector<float> xs;
        // All three lists are walked, not just the expected one, so a vertex that lands in a wrong
        // list is noticed.
        for (int l = 0; l < 3; ++l)
            for (int32_t i = 0; i < r.lists[l].count; ++i) {
                EXPECT_EQ(l, c.list) << c.kind;
                xs.push_back(r.lists[l].vertices[i].x);
            }
        EXPECT_EQ(xs, c.xs) << "kind " << c.kind << " n " << c.n;
        GraphicsRecorder_Free(&r);
    }
    // Growth: 0 starts at the first request, then doubles until it fits.
    RecorderList list;
    // The request is for room beyond `count`. With 3 vertices held, 10 more need 13, so the
    // capacity goes 3, 6, 12, 24.
    GraphicsRecorder_Reserve(&list, 3);
    EXPECT_EQ(list.capacity, 3);
    list.count = 3;
    GraphicsRecorder_Reserve(&list, 10);
    EXPECT_EQ(list.capacity, 24);
    // This list belongs to no recorder, so GraphicsRecorder_Free does not cover it and its array
    // is deleted by hand.
    delete[] list.vertices;
}

// `block` has no colours of its own and takes the drawing colour at each draw, while every vertex
// of `painted` carries one. The number of vertex buffers created shows whether a draw rebuilt the
// recording's buffer or reused it.
TEST_F(D3DTest, ModelDrawsRecolourOnlyTheDrawingColourVertices) {
    const double block = CallReal("d3d_model_create");
    CallVoid("d3d_model_block", {block, 0, 0, 0, 1, 1, 1, 1, 1});
    const double painted = CallReal("d3d_model_create");
    CallVoid("d3d_model_primitive_begin", {painted, kPrimTriangleList});
    for (double x : {0, 1, 2})
        CallVoid("d3d_model_vertex_colour", {painted, x, 0, 0, 0x00FF00, 1});
    CallVoid("d3d_model_primitive_end", {painted});

    auto drawOnce = [&](double model, uint32_t colour) {
        Draw_SetColour(colour);
        // The count is taken before the draw and compared only after Only has returned the draw,
        // so a buffer made anywhere in between is included.
        size_t buffersBefore = Count("CreateVertexBuffer");
        CallVoid("d3d_model_draw", {model, 0, 0, 0, -1});
        std::vector<Vertex3D> v = Vertices36(Only(Primitive::TriangleList, 36));
        return std::make_pair(v, Count("CreateVertexBuffer") - buffersBefore);
    };
    // Red, then blue: the second draw recolours and rebuilds its buffer.
    auto [red, made1] = drawOnce(block, 0x0000FF);
    ASSERT_EQ(red.size(), 36u);
    EXPECT_EQ(red[0].colour, 0xFFFF0000u);
    EXPECT_EQ(made1, 1u);
    auto [blue, made2] = drawOnce(block, 0xFF0000);
    ASSERT_EQ(blue.size(), 36u);
    // Every vertex is checked, since a partial recolour would leave some red. The blue byte ends
    // in FE, not FF, because the drawing colour loses its lowest bit.
    for (const Vertex3D& p : blue)
        EXPECT_EQ(p.colour, 0xFF0000FEu);
    EXPECT_EQ(made2, 1u);
    auto [same, made3] = drawOnce(block, 0xFF0000);
    EXPECT_EQ(made3, 0u) << "same colour: the buffer is kept";

    // Explicit colours stay, and nothing is rebuilt.
    auto [green1, madeA] = drawOnce(painted, 0x0000FF);
    auto [green2, madeB] = drawOnce(painted, 0xFF0000);
    ASSERT_EQ(green2.size(), 3u);
    // The explicit green 0x00FF00 comes out with red 01, the mark of a colour given with the
    // vertex, and it is the same under both drawing colours.
    EXPECT_EQ(green1[0].colour, 0xFF01FF00u);
    EXPECT_EQ(green2[0].colour, 0xFF01FF00u);
    EXPECT_EQ(madeA, 1u);
    EXPECT_EQ(madeB, 0u);
    EXPECT_EQ(Model3D_Get(static_cast<int32_t>(painted))->recorders[0]->colour, 1u);
}

// A model is recorded once for each texture it is drawn with, and later draws replay that
// recording. Commands added in between are therefore missing from the recordings already made.
TEST_F(D3DTest, ModelKeepsItsRecordingPerTextureAndDrawsTranslated) {
    const int32_t texture = Texture_CreateEmpty(8, 8, false);
    const double m = CallReal("d3d_model_create");
    CallVoid("d3d_model_primitive_begin", {m, kPrimPointList});
    CallVoid("d3d_model_vertex", {m, 1, 2, 3});
    CallVoid("d3d_model_primitive_end", {m});
    float world[16];
    Graphics_GetMatrix(kMatrixWorld, world);

    CallVoid("d3d_model_draw", {m, 10, 20, 30, -1});
    EXPECT_EQ(Vertices36(Only(Primitive::PointList, 36)).size(), 1u);
    EXPECT_EQ(LastLine("SetTexture"), "SetTexture 0 0") << "untextured";
    float after[16];
    Graphics_GetMatrix(kMatrixWorld, after);
    // The draw moves the model by changing the world matrix, and the bytes must match exactly
    // afterwards, or the offset would carry over into whatever is drawn next.
    EXPECT_EQ(std::memcmp(world, after, sizeof world), 0) << "the world matrix is put back";

    // A command added after the first draw shows only with a texture not drawn before.
    CallVoid("d3d_model_primitive_begin", {m, kPrimPointList});
    CallVoid("d3d_model_vertex", {m, 4, 5, 6});
    CallVoid("d3d_model_primitive_end", {m});
    CallVoid("d3d_model_draw", {m, 0, 0, 0, -1});
    EXPECT_EQ(Vertices36(Only(Primitive::PointList, 36)).size(), 1u) << "the old geometry";
    CallVoid("d3d_model_draw", {m, 0, 0, 0, static_cast<double>(texture)});
    EXPECT_EQ(Vertices36(Only(Primitive::PointList, 36)).size(), 2u) << "the new geometry";
    EXPECT_NE(LastLine("SetTexture"), "SetTexture 0 0");
    // A texture id that names nothing draws untextured, as -1.
    CallVoid("d3d_model_draw", {m, 0, 0, 0, 999});
    EXPECT_EQ(Model3D_Get(static_cast<int32_t>(m))->recorders.back()->texture, nullptr);
    // Two points, not one, show that this draw did not replay the older recording made for -1,
    // although both have no texture.
    EXPECT_EQ(Vertices36(Only(Primitive::PointList, 36)).size(), 2u);

    // Clear drops the recorders; destroy frees the slot for the next model.
    CallVoid("d3d_model_clear", {m});
    EXPECT_TRUE(Model3D_Get(static_cast<int32_t>(m))->recorders.empty());
    CallVoid("d3d_model_destroy", {m});
    EXPECT_EQ(Model3D_Get(static_cast<int32_t>(m)), nullptr);
    // The freed index is handed out again at once, so an index kept after a destroy can come to
    // mean a different model.
    EXPECT_EQ(CallReal("d3d_model_create"), m);
    CallVoid("d3d_model_vertex", {57, 1, 2, 3}); // no such model: nothing happens
}

} // namespace
