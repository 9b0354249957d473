// Shaders on the recording device: the SHDR entries the builder writes read into the list,
// the GLSL pair compiled (or refused, with its console line and the fatal report when set),
// the uniform table and its lookups, pending and current shader, the built-in uniforms,
// the register uploads of every setter, texture stages and texel sizes.
#include "ShaderFixture.h"

#include "Code/Code_Array.h"
#include "Code/Code_ErrorContext.h"
#include "Code/VM_Exec.h"
#include "Graphics/Graphics_Light.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_TextureLink.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Object/Object_Class.h"
#include "Object/Object_ScriptBase.h"
#include "Runner/Runner_LoadGame.h"
#include "Variable/Variable_List.h"

#include <sstream>

namespace {

using namespace shader_sources;

// A fragment stage with uniforms of every shape the setters care about, declared in
// this order: registers 0 (tint), 1 (level), 2..4 (mat3), 5..8 (mat4), 9..10 (pair).
const char* const kShapesFragment = R"(#version 330 core
in vec4 v_colour;
uniform vec4 u_tint;
uniform int u_level;
uniform mat3 u_rot;
uniform mat4 u_mat;
uniform vec2 u_pair[2];
uniform sampler2D u_other;
uniform sampler2D vt_BaseTexture;
out vec4 colour;
void main() { colour = v_colour * u_tint; }
)";

// These tests read the device's text log instead of pixels. The usual pattern is to note
// Log().size(), act, and then look at the lines added since, so that uploads made by earlier steps
// are not counted.
class ShaderTest : public ShaderTestBase {
  protected:
    void SetUp() override {
        ShaderTestBase::SetUp();
        StartUp();
        Start_Frame();
    }
    // shSwap (0), an empty slot (1), shNoFrag (2: no fragment source), shShapes (3),
    // shBroken (4: the fragment stage fails), shKindZero (5: kind 0, shapes).
    void LoadStandard() {
        qfpack::Game game;
        qfpack::Shader empty;
        // An empty slot still takes up an index, so the shaders after it keep their handles:
        // shNoFrag is 2, not 1.
        empty.empty = true;
        qfpack::Shader noFragment = MakeShader("shNoFrag", kVertex, nullptr);
        noFragment.sources[5] = "float4 main() : COLOR { return 1; }"; // HLSL kept, not read
        // The directive stands after a complete fragment stage, so it is the one thing that makes
        // this stage fail. The recording device answers it with the text "error: #error boom".
        std::string broken = std::string(kSwapFragment) + "#error boom\n";
        qfpack::Shader kindZero = MakeShader("shKindZero", kVertex, kShapesFragment);
        // The builder's default kind is 1. The sources equal those of shShapes, so a difference
        // between shaders 3 and 5 comes from the kind alone.
        kindZero.kind = 0;
        game.shaders = {MakeShader("shSwap", kVertex, kSwapFragment),
                        empty,
                        noFragment,
                        MakeShader("shShapes", kVertex, kShapesFragment),
                        MakeShader("shBroken", kVertex, broken.c_str()),
                        kindZero};
        // A failed ASSERT returns from this helper only. The calling test carries on and then
        // fails at its own checks.
        ASSERT_TRUE(LoadShaders(game));
    }
    // Gives the index in the shader's uniform table, not a register. For shShapes, u_tint is index
    // 1 but is uploaded to register 20.
    int32_t Uniform(int32_t shader, const char* name) {
        return static_cast<int32_t>(Call("shader_get_uniform", {RValue_Real(shader), Text(name)}));
    }
    // The uploads of `body` as log lines ("ProgramFloats first count values...").
    std::vector<std::string> Uploads(const std::function<void()>& body) {
        size_t from = Log().size();
        body();
        // Float uploads are listed first and integer uploads after them, whatever their order in
        // the log. A test that mixes the two must expect this grouping.
        std::vector<std::string> lines = LinesSince(from, "ProgramFloats");
        for (const std::string& line : LinesSince(from, "ProgramInts"))
            lines.push_back(line);
        return lines;
    }
};

TEST_F(ShaderTest, TheBuiltinsAreRegisteredInOrder) {
    // The fixture has registered the vertex-buffer built-ins as well. Emptying the table first
    // makes the count of 15 and the indices from 0 belong to the shader group alone.
    Function_FreeAll();
    InitShaderFunctions();
    const char* names[] = {"shader_set",
                           "shader_reset",
                           "shader_get_uniform",
                           "shader_get_sampler_index",
                           "shader_set_uniform_i",
                           "shader_set_uniform_i_array",
                           "shader_set_uniform_f",
                           "shader_set_uniform_f_array",
                           "shader_set_uniform_matrix",
                           "shader_set_uniform_matrix_array",
                           "shader_is_compiled",
                           "shaders_are_supported",
                           "texture_set_stage",
                           "texture_get_texel_width",
                           "texture_get_texel_height"};
    // -1 marks the two setters that take a varying number of values after the uniform.
    const int counts[] = {1, 1, 2, 2, -1, 2, -1, 2, 1, 2, 1, 0, 2, 1, 1};
    ASSERT_EQ(Function_Count(), 15);
    for (int i = 0; i < 15; ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // The starting values of argCount and flag match no expected answer, so an output that
        // Function_GetInfo leaves unwritten fails the checks.
        int argCount = -5;
        bool flag = true;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        EXPECT_STREQ(name, names[i]);
        EXPECT_EQ(argCount, counts[i]) << names[i];
        EXPECT_FALSE(flag);
    }
}

TEST_F(ShaderTest, EntriesAreReadWithTheirFieldsAndEmptySlots) {
    LoadStandard();
    ASSERT_EQ(Shader_Count(), 6);
    // Covers a used slot, the empty slot, the first index past the end (6) and a negative index.
    // The last three all count as not existing.
    EXPECT_TRUE(Shader_Exists(0));
    EXPECT_FALSE(Shader_Exists(1));
    EXPECT_FALSE(Shader_Exists(6));
    EXPECT_FALSE(Shader_Exists(-1));
    EXPECT_EQ(Shader_Get(1), nullptr);
    EXPECT_EQ(Shader_Find("shShapes"), 3);
    // Names are matched with their case, so the lower-case spelling finds nothing and gives -1.
    EXPECT_EQ(Shader_Find("shshapes"), -1);
    EXPECT_EQ(Shader_Find("nothing"), -1);

    const ShaderRecord* r = Shader_Get(2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->index, 2);
    EXPECT_STREQ(r->name, "shNoFrag");
    EXPECT_EQ(r->kind, 1);
    EXPECT_STREQ(r->sources[kShaderSourceGLSLVertex], kVertex);
    // MakeShader turns the missing source into an empty string, and the reader gives that back as
    // a null pointer. This null is what makes the entry an invalid shader.
    EXPECT_EQ(r->sources[kShaderSourceGLSLFragment], nullptr);
    EXPECT_STREQ(r->sources[kShaderSourceHLSL9Fragment], "float4 main() : COLOR { return 1; }");
    ASSERT_EQ(r->attributeCount, 3);
    EXPECT_STREQ(r->attributes[0], "in_Position");
    EXPECT_STREQ(r->attributes[2], "in_TextureCoord");
    EXPECT_EQ(Shader_Get(5)->kind, 0);
}

TEST_F(ShaderTest, AnEntryWithoutAFragmentSourceIsAnInvalidShader) {
    LoadStandard();
    EXPECT_NE(console.text.find("Invalid shader (is it marked as incompatible type for this "
                                "target?) \"shNoFrag\":\n"),
              std::string::npos)
        << console.text;
    const ShaderRecord* r = Shader_Get(2);
    EXPECT_STREQ(r->errorText, "Invalid shader");
    EXPECT_EQ(r->native, nullptr);
    EXPECT_EQ(CallReals("shader_is_compiled", 2), 0);
    EXPECT_EQ(CallReals("shader_is_compiled", 0), 1);
    EXPECT_EQ(CallReals("shader_is_compiled", 1), 0); // an empty slot

    // Setting it is the fatal compilation report; the device is not touched.
    size_t from = Log().size();
    // The refused shader still becomes the current one, but no program reaches the device. Code
    // that uses Shader_Current() therefore has to allow for a null native.
    CallReals("shader_set", 2);
    EXPECT_TRUE(Error_Abort);
    EXPECT_NE(LastError().find("FATAL ERROR in Vertex Shader compilation\n\nShaderName: "
                               "shNoFrag\n\n\nInvalid shader\n"),
              std::string::npos)
        << LastError();
    EXPECT_TRUE(LinesSince(from, "SetProgram").empty());
    EXPECT_EQ(Shader_Current(), Shader_Get(2));
}

TEST_F(ShaderTest, ACompileErrorIsKeptWithItsStage) {
    LoadStandard();
    EXPECT_NE(console.text.find("Error in fragment shader \"shBroken\"\n\n error: #error boom\n"),
              std::string::npos)
        << console.text;
    const ShaderRecord* r = Shader_Get(4);
    // The record keeps the device's message without the leading space and closing line break that
    // the console line has around it. The fatal report prints this text.
    EXPECT_STREQ(r->errorText, "error: #error boom");
    // Stage 1 is the fragment stage, and the fatal report below names it as such. The entry with
    // no fragment source is reported under the vertex stage.
    EXPECT_EQ(r->errorStage, 1);
    EXPECT_EQ(CallReals("shader_is_compiled", 4), 0);
    CallReals("shader_set", 4);
    EXPECT_NE(LastError().find("FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                               "shBroken\n\n\nerror: #error boom\n"),
              std::string::npos)
        << LastError();
    EXPECT_EQ(event_type, 0) << "the event kind is put back after the report";
}

TEST_F(ShaderTest, UniformTableFromTheProgramWithRegistersAndStages) {
    LoadStandard();
    const ShaderNative* native = Shader_Get(3)->native;
    ASSERT_NE(native, nullptr);
    // Eight entries although the fragment's main reads only u_tint: the recording device lists
    // uniforms as declared, where an OpenGL driver may drop those that are not used.
    ASSERT_EQ(native->uniformCount, 8);
    struct Expected {
        const char* name;
        int32_t cls, type, rows, columns, elements, reg, count;
        uint8_t vertex;
    };
    // Registers run on across both stages. vt_Matrices[5] takes 5 x 4 = 20 registers, 0 to 19, so
    // u_tint gets 20, u_level 21, u_rot 22 to 24, u_mat 25 to 28 and u_pair 29 to 30. Samplers are
    // numbered apart from these, from 0.
    const Expected expected[] = {
        {"vt_Matrices", kUniformMatrix, kUniformFloat, 4, 4, 5, 0, 20, 1},
        {"u_tint", kUniformVector, kUniformFloat, 1, 4, 1, 20, 1, 0},
        {"u_level", kUniformScalar, kUniformInt, 1, 1, 1, 21, 1, 0},
        {"u_rot", kUniformMatrix, kUniformFloat, 3, 3, 1, 22, 3, 0},
        {"u_mat", kUniformMatrix, kUniformFloat, 4, 4, 1, 25, 4, 0},
        {"u_pair", kUniformVector, kUniformFloat, 1, 2, 2, 29, 2, 0},
        {"u_other", kUniformSampler, kUniformSamplerType, 1, 1, 1, 0, 1, 0},
        {"vt_BaseTexture", kUniformSampler, kUniformSamplerType, 1, 1, 1, 1, 1, 0},
    };
    for (int i = 0; i < 8; ++i) {
        const ShaderUniform& u = native->uniforms[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(u.name, e.name);
        EXPECT_EQ(u.uniformClass, e.cls);
        EXPECT_EQ(u.type, e.type);
        EXPECT_EQ(u.rows, e.rows);
        EXPECT_EQ(u.columns, e.columns);
        // The size covers a single element: 4 x 4 = 16 for vt_Matrices, whose five matrices show
        // up in elements and registerCount instead.
        EXPECT_EQ(u.size, e.rows * e.columns);
        EXPECT_EQ(u.elements, e.elements);
        EXPECT_EQ(u.registerIndex, e.reg);
        EXPECT_EQ(u.registerCount, e.count);
        EXPECT_EQ(u.vertex, e.vertex);
    }
    const ShaderRecord* r = Shader_Get(3);
    // The sampler's stage is 1 because u_other is declared before it. A built-in uniform the
    // shader does not declare is recorded as -1, as the ambient colour is here.
    EXPECT_EQ(r->baseTextureSampler, 1);
    EXPECT_EQ(r->uniformMatrices, 0);
    EXPECT_EQ(r->uniformAmbientColour, -1);
    // The attribute names reach the device for binding.
    EXPECT_NE(LastLine("CreateProgram").find("@in_Position @in_Colour @in_TextureCoord"),
              std::string::npos);
}

TEST_F(ShaderTest, LookupsPreferTheUnderscoredNameAndAreExact) {
    qfpack::Game game;
    const char* fragment = R"(#version 330 core
uniform vec4 glow;
uniform vec4 _glow;
uniform vec4 Shade;
uniform sampler2D tex;
uniform sampler2D _tex;
out vec4 colour;
void main() { colour = glow + _glow + Shade + texture(tex, vec2(0)) + texture(_tex, vec2(0)); }
)";
    game.shaders = {MakeShader("shNames", kVertex, fragment)};
    ASSERT_TRUE(LoadShaders(game));
    EXPECT_EQ(Uniform(0, "glow"), 2);  // "_glow", though "glow" comes first
    EXPECT_EQ(Uniform(0, "_glow"), 2); // no "__glow": the name itself
    EXPECT_EQ(Uniform(0, "Shade"), 3);
    EXPECT_EQ(Uniform(0, "shade"), -1);
    EXPECT_EQ(Uniform(0, "vt_Matrices"), 0);
    // A sampler lookup gives the texture stage, not the table index: tex has stage 0 and _tex
    // stage 1, while the table entry of _tex comes after the four other uniforms and tex. The
    // underscored name wins here too.
    EXPECT_EQ(Call("shader_get_sampler_index", {RValue_Real(0), Text("tex")}), 1);
    EXPECT_EQ(Call("shader_get_sampler_index", {RValue_Real(0), Text("missing")}), -1);
}

TEST_F(ShaderTest, LookupAndSetArgumentReports) {
    LoadStandard();
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* report;
    };
    // Each case pairs one wrong call with the report it must give. Reported() looks for the text
    // between two line breaks, so it has to match a whole line of the error.
    std::vector<Case> cases;
    cases.push_back(
        {"shader_get_uniform", {RValue_Real(0)}, "shader_get_uniform: Illegal argument count"});
    cases.push_back({"shader_get_uniform", {Text("0"), Text("u")}, "Illegal argument type"});
    cases.push_back({"shader_get_uniform", {RValue_Real(6), Text("u")}, "Illegal shader handle"});
    cases.push_back(
        {"shader_get_sampler_index", {}, "shader_get_sampler_index: Illegal argument count"});
    cases.push_back({"shader_set", {}, "shader_set: Illegal argument count"});
    cases.push_back({"shader_set", {Text("0")}, "Illegal argument type"});
    cases.push_back({"shader_set", {RValue_Real(6)}, "Illegal shader handle"});
    // Only -1 means "no shader" to shader_set, as the next test shows. Other negative handles are
    // refused, and shader_is_compiled refuses -1 as well.
    cases.push_back({"shader_set", {RValue_Real(-2)}, "Illegal shader handle"});
    cases.push_back({"shader_reset", {RValue_Real(0)}, "shader_set: Illegal argument count"});
    cases.push_back({"shader_is_compiled", {}, "shader_set: Illegal argument count"});
    cases.push_back({"shader_is_compiled", {RValue_Real(-1)}, "Illegal shader handle"});
    cases.push_back(
        {"shader_set_uniform_f", {RValue_Real(0)}, "shader_set_uniform_f: Illegal argument count"});
    // Six arguments are the uniform and five values, one more than the four that fit a register.
    cases.push_back({"shader_set_uniform_i",
                     {RValue_Real(0), RValue_Real(1), RValue_Real(2), RValue_Real(3),
                      RValue_Real(4), RValue_Real(5)},
                     "shader_set_uniform_i: Illegal argument count"});
    cases.push_back({"shader_set_uniform_f", {RValue_Real(0), Text("1")}, "Illegal argument type"});
    cases.push_back({"shader_set_uniform_f_array", {RValue_Real(0)}, "Illegal argument type"});
    cases.push_back(
        {"shader_set_uniform_f_array", {RValue_Real(0), Array({})}, "Illegal array count"});
    cases.push_back({"shader_set_uniform_matrix_array",
                     {RValue_Real(0)},
                     "shader_set_uniform_matrix: Illegal argument count"});
    // Fifteen values are one short of a 4 x 4 matrix. More than sixteen are accepted, as the
    // setter test shows with twenty.
    cases.push_back({"shader_set_uniform_matrix_array",
                     {RValue_Real(0), Array(std::vector<double>(15, 1.0))},
                     "Illegal array count"});
    cases.push_back({"shaders_are_supported",
                     {RValue_Real(0)},
                     "shaders_are_supported: Illegal argument count"});
    cases.push_back(
        {"texture_set_stage", {RValue_Real(0)}, "texture_set_stage: Illegal argument count"});
    cases.push_back({"texture_set_stage", {RValue_Real(0), Text("t")}, "Illegal argument type"});
    for (Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.report);
        // Without this, the report left by the case before could satisfy the check, since several
        // cases share the same text.
        ClearErrors();
        double r = Call(c.name, c.args);
        EXPECT_TRUE(Reported(c.report)) << LastError();
        // Call gives -99 for a result that is not a real, so -1 shows that the built-in itself set
        // its result.
        EXPECT_EQ(r, -1);
        EXPECT_FALSE(Error_Abort) << "the report is not fatal";
    }
}

TEST_F(ShaderTest, SettingAndResettingMakesThePendingShaderCurrentOnce) {
    LoadStandard();
    size_t from = Log().size();
    // With no shader current and none asked for, the call leaves the log untouched.
    EXPECT_EQ(CallReals("shader_set", -1), -1); // nothing pending: nothing happens
    EXPECT_TRUE(Since(from).empty());

    CallReals("shader_set", 3);
    EXPECT_EQ(Shader_Current(), Shader_Get(3));
    EXPECT_EQ(BaseTextureStage, 1);
    EXPECT_EQ(LinesSince(from, "SetProgram").size(), 1u);
    // The five matrices went to vt_Matrices: 20 registers from 0.
    std::vector<std::string> floats = LinesSince(from, "ProgramFloats 0 20 ");
    // The trailing space in the prefix matters: it ends the count, so that "20" cannot match a
    // longer number such as 200.
    EXPECT_EQ(floats.size(), 1u);

    from = Log().size();
    CallReals("shader_set", 3); // the current one again: no flush, no upload
    EXPECT_TRUE(Since(from).empty());

    CallReals("shader_set", 0); // a shader without vt_BaseTexture
    EXPECT_EQ(BaseTextureStage, -1);
    CallReals("shader_set", 1); // an empty slot: none
    EXPECT_EQ(Shader_Current(), nullptr);
    // Two values to keep apart: -1 means the current shader has no vt_BaseTexture, so batches bind
    // nothing, while 0 is the stage used when no shader is current.
    EXPECT_EQ(BaseTextureStage, 0);
    EXPECT_EQ(LastLine("SetProgram"), "SetProgram 0");

    CallReals("shader_set", 3);
    from = Log().size();
    EXPECT_EQ(Call("shader_reset"), -1);
    EXPECT_EQ(Shader_Current(), nullptr);
    EXPECT_EQ(LinesSince(from, "SetProgram"), std::vector<std::string>{"SetProgram 0"});
    // The reset was carried out at once, so nothing is left for a later draw to apply.
    EXPECT_FALSE(Shader_ChangePending());
}

TEST_F(ShaderTest, BatchTexturesGoToTheBaseTextureStage) {
    LoadStandard();
    uint8_t pixels[16] = {};
    int32_t texture = Texture_CreateFromData(2, 2, pixels, 16);
    ASSERT_GE(texture, 0);
    // The log shows the device's own texture number, which need not equal the handle that
    // Texture_CreateFromData returned.
    uint32_t device = Texture_GetNative(texture)->texture;
    CallReals("shader_set", 3);
    size_t from = Log().size();
    Texture_Draw(texture, 0, 0);
    GraphicsFlush();
    EXPECT_EQ(LinesSince(from, "SetTexture"),
              std::vector<std::string>{"SetTexture 1 " + std::to_string(device)});
    CallReals("shader_set", 0); // no vt_BaseTexture: batches bind nothing
    from = Log().size();
    Texture_Draw(texture, 0, 0);
    GraphicsFlush();
    EXPECT_TRUE(LinesSince(from, "SetTexture").empty());
    // The batch is still drawn, even though its texture is not bound to a stage.
    EXPECT_EQ(LinesSince(from, "DrawPrimitive").size(), 1u);
    Texture_Free(texture);
}

TEST_F(ShaderTest, SettersWriteTheRegistersTheRulesGive) {
    LoadStandard();
    CallReals("shader_set", 3);
    // The comma list holds table indices, looked up once. The expected lines below use registers:
    // tint 20, level 21, rot 22, mat 25, pair 29.
    const int32_t tint = Uniform(3, "u_tint"), level = Uniform(3, "u_level"),
                  rot = Uniform(3, "u_rot"), mat = Uniform(3, "u_mat"), pair = Uniform(3, "u_pair");
    std::vector<double> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<double> twenty(20);
    for (int i = 0; i < 20; ++i)
        twenty[i] = i + 1;
    struct Case {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> uploads;
    };
    // An expected line holds the first register, the register count and then four values for each
    // register. Places the caller gave no value for are filled with 0: one float on u_tint is sent
    // as 1 0 0 0. Integers are cut towards zero, so 7.9 becomes 7 and -2.5 becomes -2.
    const Case cases[] = {
        {"one float on a float4",
         [&] { CallReals("shader_set_uniform_f", tint, 1); },
         {"ProgramFloats 20 1 1 0 0 0"}},
        {"four floats",
         [&] { CallReals("shader_set_uniform_f", tint, 1, 2, 3, 4.5); },
         {"ProgramFloats 20 1 1 2 3 4.5"}},
        {"integers truncated",
         [&] { CallReals("shader_set_uniform_i", level, 7.9, -2.5); },
         {"ProgramInts 21 1 7 -2 0 0"}},
        {"nine floats on a float3x3 of a kind-1 shader: transposed",
         [&] {
             // The nine values count as three rows: 1 2 3, 4 5 6, 7 8 9. Transposing puts the
             // column 1 4 7 into register 22, followed by a 0 to fill its fourth place.
             Call("shader_set_uniform_f_array", {RValue_Real(rot), Array(nine)});
         },
         {"ProgramFloats 22 3 1 4 7 0 2 5 8 0 3 6 9 0"}},
        {"eight floats on one float4 register: the first four",
         [&] {
             // u_tint owns a single register, so the upload stops there and 5 to 8 are dropped.
             // Writing on would overwrite u_level in register 21.
             Call("shader_set_uniform_f_array",
                  {RValue_Real(tint), Array({1, 2, 3, 4, 5, 6, 7, 8})});
         },
         {"ProgramFloats 20 1 1 2 3 4"}},
        {"three floats on vec2[2]: rows of two",
         [&] {
             // Each vec2 element starts a register of its own, so 1 and 2 go to register 29 and 3
             // goes to register 30. They are not packed together as 1 2 3.
             Call("shader_set_uniform_f_array", {RValue_Real(pair), Array({1, 2, 3})});
         },
         {"ProgramFloats 29 2 1 2 0 0 3 0 0 0"}},
        {"integer array",
         [&] {
             Call("shader_set_uniform_i_array", {RValue_Real(level), Array({3.7})});
         },
         {"ProgramInts 21 1 3 0 0 0"}},
        {"twenty values: one matrix, transposed",
         [&] {
             // u_mat has room for sixteen values, so 17 to 20 are left out. The first register
             // gets the first column of the rows given: 1 5 9 13.
             Call("shader_set_uniform_matrix_array", {RValue_Real(mat), Array(twenty)});
         },
         {"ProgramFloats 25 4 1 5 9 13 2 6 10 14 3 7 11 15 4 8 12 16"}},
        {"a uniform outside the table", [&] { CallReals("shader_set_uniform_f", 99, 1); }, {}},
        {"a negative uniform", [&] { CallReals("shader_set_uniform_f", -1, 1); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearErrors();
        // An empty list is checked as strictly as a filled one: the two uniforms outside the table
        // must upload nothing, and the next check shows that they raise no report either.
        EXPECT_EQ(Uploads(c.call), c.uploads);
        EXPECT_TRUE(LastError().empty()) << LastError();
    }

    // The world matrix, transposed.
    float world[16];
    for (int i = 0; i < 16; ++i)
        world[i] = static_cast<float>(i);
    // Setting the matrix while a shader is current also refreshes vt_Matrices. Doing it before
    // Uploads starts keeps that line out of the result, which then holds the upload to u_mat
    // alone.
    Graphics_SetMatrix(kMatrixWorld, world);
    EXPECT_EQ(Uploads([&] { CallReals("shader_set_uniform_matrix", mat); }),
              std::vector<std::string>{"ProgramFloats 25 4 0 4 8 12 1 5 9 13 2 6 10 14 3 7 11 15"});
}

TEST_F(ShaderTest, SquareBlocksOfAKindZeroShaderStayAsGiven) {
    LoadStandard();
    CallReals("shader_set", 5);
    const int32_t rot = Uniform(5, "u_rot");
    std::vector<double> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // With kind 0 the rows go up in the order given, each filled with a 0: 1 2 3 0, then 4 5 6 0.
    // The same call on shader 3, of kind 1, sends columns.
    EXPECT_EQ(Uploads([&] {
                  Call("shader_set_uniform_f_array", {RValue_Real(rot), Array(nine)});
              }),
              std::vector<std::string>{"ProgramFloats 22 3 1 2 3 0 4 5 6 0 7 8 9 0"});
}

TEST_F(ShaderTest, SettersWithoutACompiledCurrentShaderDoNothing) {
    LoadStandard();
    const double one = 1;
    // Two ways to have nothing to write to: no shader is current here, and further down the
    // current one has no native object. Both give false instead of reading through a null pointer.
    EXPECT_FALSE(Shader_SetUniformFloat(0, 1, &one));
    EXPECT_TRUE(Uploads([&] { CallReals("shader_set_uniform_f", 1, 1); }).empty());
    CallReals("shader_set", 2); // failed to compile: no native object
    ClearErrors();
    EXPECT_FALSE(Shader_SetUniformFloat(0, 1, &one));
}

TEST_F(ShaderTest, UniformSettersApplyAPendingShaderFirst) {
    LoadStandard();
    // Marks the shader as wanted without applying it, so the current one stays null until
    // something needs it. The setter below is what applies it.
    Shader_SetPending(Shader_Get(3));
    EXPECT_EQ(Shader_Current(), nullptr);
    CallReals("shader_set_uniform_f", Uniform(3, "u_tint"), 2);
    EXPECT_EQ(Shader_Current(), Shader_Get(3));
    // Applying the shader uploads its matrices as well. The tint must be the last float line,
    // which shows that the shader was set up before the value was written.
    EXPECT_EQ(LastLine("ProgramFloats"), "ProgramFloats 20 1 2 0 0 0");
}

TEST_F(ShaderTest, MatrixChangesRefreshTheCurrentShadersMatrices) {
    LoadStandard();
    float translate[16];
    Matrix_Identity(translate);
    // Element 12 holds the x translation, in the fourth row. Transposing moves it to the end of
    // the first row, as the check on 1 0 0 5 shows.
    translate[12] = 5;
    size_t from = Log().size();
    Graphics_SetMatrix(kMatrixWorld, translate);
    EXPECT_TRUE(LinesSince(from, "ProgramFloats").empty()) << "no shader is current";
    CallReals("shader_set", 3);
    from = Log().size();
    // The same matrix is set a second time and still causes one upload, so the refresh does not
    // depend on the value having changed.
    Graphics_SetMatrix(kMatrixWorld, translate);
    std::vector<std::string> uploads = LinesSince(from, "ProgramFloats 0 20 ");
    ASSERT_EQ(uploads.size(), 1u);
    // Register 8 is the world matrix's first row after transposing: (1, 0, 0, 5).
    std::istringstream values(uploads[0].substr(std::strlen("ProgramFloats 0 20 ")));
    std::vector<double> v{std::istream_iterator<double>(values), std::istream_iterator<double>()};
    // 20 registers of four values make 80. Register 8 starts at value 8 x 4 = 32, hence the range
    // 32 to 36 below.
    ASSERT_EQ(v.size(), 80u);
    EXPECT_EQ(std::vector<double>(v.begin() + 32, v.begin() + 36),
              (std::vector<double>{1, 0, 0, 5}));
}

TEST_F(ShaderTest, ApplyingFillsTheLightUniforms) {
    qfpack::Game game;
    const char* fragment = R"(#version 330 core
uniform vec4 vt_AmbientColour;
uniform vec4 vt_Lights_Direction[8];
uniform vec4 vt_Lights_Colour[8];
uniform vec4 vt_Lights_PosRange[8];
uniform bool vt_LightingEnabled;
out vec4 colour;
void main() { colour = vt_AmbientColour; }
)";
    game.shaders = {MakeShader("shLit", kVertex, fragment)};
    ASSERT_TRUE(LoadShaders(game));
    // The byte 0x80 is 128, and 128 / 255 = 0.501961, the fourth value expected in register 20.
    Light_Table.ambient = 0x80FF0000u; // blue, top byte 0x80
    Light_Table.direction[1][2] = -1;  // a directional light shining along +z
    Light_Table.direction[1][3] = 1;
    Light_Table.colour[1][0] = Light_Table.colour[1][3] = 1; // red
    Light_Table.enabled[1] = 1;
    // Light 2 is given a position and a colour but is left disabled. Its position must still be
    // uploaded while its colour goes up as 0.
    const float at[4] = {1, 2, 3, 50}; // a point light that is not enabled: colour 0
    std::memcpy(Light_Table.positionRange[2], at, sizeof at);
    Light_Table.colour[2][1] = Light_Table.colour[2][3] = 1;
    RenderState_SetLighting(true);
    std::vector<std::string> uploads = Uploads([&] { CallReals("shader_set", 0); });
    // One upload for each of the matrices, the ambient colour, the three light arrays and the
    // lighting flag. The arrays take eight registers each, from 21, 29 and 37, which leaves 45 for
    // the flag.
    ASSERT_EQ(uploads.size(), 6u);
    EXPECT_EQ(uploads[0].rfind("ProgramFloats 0 20 ", 0), 0u);
    EXPECT_EQ(uploads[1], "ProgramFloats 20 1 0 0 1 0.501961");
    std::string directions = "ProgramFloats 21 8 0 0 0 0 0 0 -1 1";
    // The first four zeros are light 0, which is not set. Light 1 follows with its direction
    // exactly as stored in the table, 0 0 -1 1.
    EXPECT_EQ(uploads[2].rfind(directions, 0), 0u) << uploads[2];
    EXPECT_EQ(uploads[3].rfind("ProgramFloats 29 8 0 0 0 0 1 0 0 1 0 0 0 0 0", 0), 0u)
        << uploads[3];
    EXPECT_EQ(uploads[4].rfind("ProgramFloats 37 8 0 0 0 0 0 0 0 0 1 2 3 50", 0), 0u) << uploads[4];
    EXPECT_EQ(uploads[5], "ProgramInts 45 1 1 0 0 0");
}

TEST_F(ShaderTest, TextureStagesAndTexelSizes) {
    uint8_t pixels[256 * 4 * 4] = {};
    int32_t texture = Texture_CreateFromData(256, 4, pixels, sizeof pixels);
    ASSERT_GE(texture, 0);
    uint32_t device = Texture_GetNative(texture)->texture;
    size_t from = Log().size();
    // Stages 9 and -1 are out of range and must bind nothing, without the call failing.
    EXPECT_EQ(CallReals("texture_set_stage", 9, texture), -1);
    CallReals("texture_set_stage", -1, texture);
    EXPECT_TRUE(LinesSince(from, "SetTexture").empty());
    // A texture of -1 is a valid request that clears the stage: the device is given texture 0.
    CallReals("texture_set_stage", 1, -1);
    CallReals("texture_set_stage", 2, texture);
    EXPECT_EQ(
        LinesSince(from, "SetTexture"),
        (std::vector<std::string>{"SetTexture 1 0", "SetTexture 2 " + std::to_string(device)}));
    // A value that names no texture and no page entry changes nothing.
    from = Log().size();
    CallReals("texture_set_stage", 2, 0x40001234);
    EXPECT_TRUE(LinesSince(from, "SetTexture").empty());

    // The texel size is one over the texture's side: 1 / 256 = 0.00390625 and 1 / 4 = 0.25. A
    // handle that names no texture gives 1.
    EXPECT_EQ(CallReals("texture_get_texel_width", texture), 0.00390625);
    EXPECT_EQ(CallReals("texture_get_texel_height", texture), 0.25);
    EXPECT_EQ(CallReals("texture_get_texel_width", -1), 1);
    EXPECT_EQ(CallReals("texture_get_texel_height", 12345), 1);
    EXPECT_EQ(Call("shaders_are_supported"), 1);
    Texture_Free(texture);
}

} // namespace

namespace {

TEST_F(ShaderTest, AManualClearDrawsWithoutTheShaderAndSetsItAgain) {
    LoadStandard();
    CallReals("shader_set", 3);
    size_t from = Log().size();
    Graphics_ManualClear(0xFF000000u, 1.0f, 1);
    std::vector<std::string> programs = LinesSince(from, "SetProgram");
    // The clear draws a quad, which must not run through the game's shader. The program is
    // therefore switched off before it and the same one is put back after it.
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0], "SetProgram 0");
    EXPECT_EQ(programs[1], "SetProgram " + std::to_string(Shader_Get(3)->native->program));
    // The quad was drawn between the two.
    size_t firstSet = 0, quad = 0, secondSet = 0;
    for (size_t i = from; i < Log().size(); ++i) {
        // An index of 0 stands for "not found yet", which works because the lines of loading and
        // setting the shader come earlier in the log. The first match goes to firstSet and a later
        // one to secondSet.
        if (Log()[i].rfind("SetProgram", 0) == 0) (firstSet == 0 ? firstSet : secondSet) = i;
        if (Log()[i].rfind("DrawPrimitive", 0) == 0) quad = i;
    }
    EXPECT_LT(firstSet, quad);
    EXPECT_LT(quad, secondSet);
    EXPECT_EQ(Shader_Current(), Shader_Get(3));
    EXPECT_EQ(BaseTextureStage, 1);
}

} // namespace

// ---- Through the game-data passes ----

namespace {

// Tests that send a whole game block through the runner's own loading steps. Those steps fill
// globals beyond the shader list, and TearDown has to empty them for the next test.
class ShaderDataPassTest : public ShaderTestBase {
  protected:
    void SetUp() override {
        ShaderTestBase::SetUp();
        StartUp();
        // The header pass registers the built-ins itself, so the ones added by the base fixture
        // are removed first.
        Function_FreeAll();
    }
    void TearDown() override {
        // The pointer may refer to a local variable of the test body, which no longer exists when
        // TearDown runs, so it is dropped before the other cleanup.
        LoadGame_Info = nullptr;
        GameData_Free();
        Object_FreeAll();
        delete Global_Object;
        Global_Object = nullptr;
        VM_ScopeHead = nullptr;
        Variable_GlobalCount = 0;
        Variable_InstanceCount = 0;
        // The base comes last: it frees the shaders and vertex buffers and then shuts down the
        // render fixture beneath them.
        ShaderTestBase::TearDown();
    }
};

TEST_F(ShaderDataPassTest, TheDataPassReadsAndCompilesTheBuildersShaders) {
    qfpack::Game game;
    game.header.name = "Shaders";
    qfpack::Shader empty;
    empty.empty = true;
    game.shaders = {empty,
                    MakeShader("shSwap", shader_sources::kVertex, shader_sources::kSwapFragment)};
    std::vector<uint8_t> block = qfpack::Game_Write(game);
    CompiledGameInfo info{};
    // Set before the header is read, so that the loading steps have a record to work with. The
    // header pass comes before the chunk pass and registers the built-ins called below.
    LoadGame_Info = &info;
    ASSERT_TRUE(LoadGameHeader(block.data(), static_cast<uint32_t>(block.size())));
    ASSERT_TRUE(GameData_ProcessChunks(block.data(), static_cast<uint32_t>(block.size())));
    ASSERT_EQ(Shader_Count(), 2);
    EXPECT_FALSE(Shader_Exists(0));
    EXPECT_EQ(Shader_Find("shSwap"), 1);
    // Every built-in is registered by the header pass: the shader group among them.
    EXPECT_EQ(CallReals("shader_is_compiled", 1), 1);
    // Index 0 is vt_Matrices from the vertex stage, so the tint of the fragment stage is 1.
    EXPECT_EQ(Call("shader_get_uniform", {RValue_Real(1), Text("u_tint")}), 1);
    int index = -1;
    EXPECT_TRUE(Function_Find("vertex_create_buffer_from_buffer_ext", &index));
}

} // namespace

namespace {

TEST_F(ShaderDataPassTest, TheManifestDescribesShadersWithSourcesAsLines) {
    const char* manifest = R"({
      "shaders": [
        null,
        {"name": "shLines", "kind": 1,
         "vertex": ["#version 330 core", "in vec3 in_Position;", "uniform mat4 vt_Matrices[5];",
                    "void main() { gl_Position = vt_Matrices[4] * vec4(in_Position, 1.0); }"],
         "fragment": "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n",
         "hlsl_fragment": "kept",
         "attributes": ["in_Position"]}
      ]
    })";
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Parse(manifest, game, error)) << error;
    ASSERT_TRUE(LoadShaders(game));
    ASSERT_EQ(Shader_Count(), 2);
    EXPECT_FALSE(Shader_Exists(0));
    const ShaderRecord* r = Shader_Get(1);
    EXPECT_STREQ(r->name, "shLines");
    // The array's lines are joined with a line break after each. The second line must therefore
    // begin right after the first and its break, at position 18.
    EXPECT_EQ(std::string(r->sources[kShaderSourceGLSLVertex]).find("in vec3 in_Position;\n"),
              std::string("#version 330 core\n").size());
    EXPECT_STREQ(r->sources[kShaderSourceHLSL9Fragment], "kept");
    // A source the manifest does not give is read as null, like the empty fragment source of
    // shNoFrag.
    EXPECT_EQ(r->sources[kShaderSourceGLSLESVertex], nullptr);
    ASSERT_EQ(r->attributeCount, 1);
    // No error text means the pair compiled.
    EXPECT_EQ(r->errorText, nullptr);
    EXPECT_EQ(r->uniformMatrices, 0);
}

} // namespace

namespace {

TEST_F(ShaderDataPassTest, AnEntryThatLeavesTheGameDataFailsThePassAndStaysEmpty) {
    qfpack::Game game;
    game.shaders = {MakeShader("shA", shader_sources::kVertex, shader_sources::kSwapFragment),
                    MakeShader("shB", shader_sources::kVertex, shader_sources::kSwapFragment)};
    ASSERT_TRUE(LoadShaders(game));
    // The first entry's attribute count made so large that its names leave the block.
    size_t at = 8;
    // The same walk as in LoadShaders: eight bytes of file header, then for each chunk a four-byte
    // name, a four-byte length and the data. It needs no end check because LoadShaders has just
    // found the chunk in these bytes.
    while (std::memcmp(bytes.data() + at, "SHDR", 4) != 0) {
        uint32_t length;
        std::memcpy(&length, bytes.data() + at + 4, 4);
        at += 8 + length;
    }
    uint32_t length, entry;
    std::memcpy(&length, bytes.data() + at + 4, 4);
    // The chunk's data begins at at + 8 with the number of entries, so at + 12 holds the place of
    // the first entry, counted from the start of the block.
    std::memcpy(&entry, bytes.data() + at + 12, 4);
    const uint32_t huge = 0x00FFFFFF;
    // Writes over the bytes in place, so the block keeps its size and address and GameData_Base
    // stays valid. 0x00FFFFFF names would need far more room than the block has.
    std::memcpy(bytes.data() + entry + 40, &huge, 4);
    EXPECT_FALSE(Shader_Load(bytes.data() + at + 8, length, bytes.data()));
    // The second load replaces the list instead of adding to it: the count is 2, not 4. The
    // damaged entry keeps its slot, and the one after it is still read and keeps handle 1.
    ASSERT_EQ(Shader_Count(), 2);
    EXPECT_FALSE(Shader_Exists(0));
    EXPECT_EQ(Shader_Find("shB"), 1);
}

} // namespace

namespace {

// The fragment stage of the game's overlay programs: the texel times the vertex colour.
const char* const kModulateFragment = R"(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
uniform sampler2D vt_BaseTexture;
out vec4 colour;
// The texel as it is, times the vertex colour.
void main() {
    colour = texture(vt_BaseTexture, v_uv) * v_colour;
}
)";

// Replaces the first `from` in `text` with `to`.
std::string Edited(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    // A search text that does not occur fails the test. Otherwise the unchanged source would be
    // checked and the case would prove nothing.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// A program is said to draw as the built-in stages only when it is exactly the modulating
// pair, whatever its varyings and output are called and however it is laid out.
TEST(ProgramDrawsAsBuiltin, OnlyTheModulatingPairTokenForToken) {
    using shader_sources::kVertex;
    struct Case {
        const char* name;
        std::string vertex, fragment;
        bool builtin;
    };
    std::string renamedVertex = kVertex, renamedFragment = kModulateFragment;
    for (auto [from, to] : {std::pair{"v_colour", "tint"}, std::pair{"v_uv", "st"}}) {
        // Both stages get the new names, so their varyings still match. The inner loop replaces
        // until none is left, and it ends because neither new name contains the old one.
        for (std::string* text : {&renamedVertex, &renamedFragment})
            for (size_t at; (at = text->find(from)) != std::string::npos;)
                text->replace(at, std::strlen(from), to);
    }
    // Edited changes the first match only. The " =" in the search text picks the assignment and
    // passes over the comment inside the source, which also contains the word colour.
    renamedFragment = Edited(Edited(renamedFragment, "out vec4 colour", "out vec4 result"),
                             "colour =", "result =");
    // Cases that expect false change one thing in the pair, such as the matrix index or a swizzle.
    // The macro case leaves the original tokens in place but gives texture another meaning, so a
    // comparison that ignored directives would accept it.
    const Case cases[] = {
        {"the pair", kVertex, kModulateFragment, true},
        {"renamed varyings and output", renamedVertex, renamedFragment, true},
        {"laid out on one line without a version",
         "in vec3 in_Position;in vec4 in_Colour;in vec2 in_TextureCoord;uniform mat4 "
         "vt_Matrices[5];out vec4 c;out vec2 t;void main(){gl_Position=vt_Matrices[4]*"
         "vec4(in_Position,1.0);c=in_Colour;t=in_TextureCoord;}",
         "in vec4 c;in vec2 t;uniform sampler2D vt_BaseTexture;out vec4 o;"
         "void main(){o=texture(vt_BaseTexture,t)*c;}",
         true},
        {"another matrix", Edited(kVertex, "vt_Matrices[4]", "vt_Matrices[2]"), kModulateFragment,
         false},
        {"a tint", kVertex, Edited(kModulateFragment, "* v_colour", "* v_colour * 0.5"), false},
        {"red and blue exchanged", kVertex, shader_sources::kSwapFragment, false},
        {"a macro", kVertex,
         Edited(kModulateFragment, "in vec4", "#define texture(s, p) vec4(1)\nin vec4"), false},
        {"the colour not the vertex's",
         Edited(kVertex, "v_colour = in_Colour", "v_colour = in_Colour.bgra"), kModulateFragment,
         false},
        {"a varying of the vertex stage the fragment stage names otherwise", kVertex,
         Edited(Edited(kModulateFragment, "in vec2 v_uv", "in vec2 v_st"), "v_uv)", "v_st)"),
         false},
        {"one name for both varyings", kVertex,
         Edited(Edited(kModulateFragment, "in vec2 v_uv", "in vec2 v_colour"), "v_uv)",
                "v_colour)"),
         false},
        {"another sampler", kVertex,
         Edited(Edited(kModulateFragment, "sampler2D vt_BaseTexture", "sampler2D u_other"),
                "texture(vt_BaseTexture", "texture(u_other"),
         false},
        {"an output named as a function", kVertex,
         Edited(Edited(kModulateFragment, "out vec4 colour", "out vec4 vec4"),
                "colour =", "vec4 ="),
         false},
    };
    // No fixture is used here, so the test creates a recording device of its own and hands it the
    // programs directly.
    auto device = gfx::CreateRecordingDevice(gfx::CreateDesc{});
    for (const Case& c : cases) {
        gfx::ProgramDesc desc;
        desc.vertexSource = c.vertex.c_str();
        desc.fragmentSource = c.fragment.c_str();
        gfx::ProgramInfo info;
        // Each pair must be accepted as a program, including those that do not count as built-in.
        // That way a false flag comes from the comparison and not from a failed compile.
        ASSERT_NE(device->CreateProgram(desc, &info), 0u) << c.name;
        EXPECT_EQ(info.drawsAsBuiltin, c.builtin) << c.name;
    }
}

} // namespace
