// Shader and vertex-buffer tests: the render fixture with the shader and vertex-buffer
// built-ins registered, calls by name, the main console kept, and shader lists made by
// the game-data builder and read through the SHDR reader.
#pragma once

#include "RenderFixture.h"

#include "Code/Code_Array.h"
#include "Code/Code_Console.h"
#include "Code/Code_Function.h"
#include "Function/Function_Shader.h"
#include "Graphics/Graphics_Shader.h"
#include "Graphics/Graphics_VertexBuffer.h"
#include "Qfpack.h"
#include "Runner/Runner_GameData.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

// Keeps what is printed.
class ShaderKeepingConsole final : public tagIConsole {
  public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
        char text[4096];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        this->text += text;
    }
    std::string text;
};

// GLSL sources for the fixtures.
namespace shader_sources {
inline const char* const kVertex = R"(#version 330 core
in vec3 in_Position;
in vec4 in_Colour;
in vec2 in_TextureCoord;
uniform mat4 vt_Matrices[5];
out vec4 v_colour;
out vec2 v_uv;
void main() {
    gl_Position = vt_Matrices[4] * vec4(in_Position, 1.0);
    v_colour = in_Colour;
    v_uv = in_TextureCoord;
}
)";
// Red and blue exchanged, times a tint.
inline const char* const kSwapFragment = R"(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
uniform vec4 u_tint;
out vec4 colour;
void main() {
    colour = v_colour.bgra * u_tint;
}
)";
} // namespace shader_sources

class ShaderTestBase : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        Function_FreeAll();
        InitShaderFunctions();
        InitVertexFunctions();
        Shader_Init();
        m_oldMain = Console_Main;
        Console_Main = &console;
    }
    void TearDown() override {
        Shader_FreeAll();
        VertexBuffer_FreeAll();
        RValue_Release(result);
        Function_FreeAll();
        Console_Main = m_oldMain;
        GameData_Base = nullptr;
        GameData_Size = 0;
        RenderTest::TearDown();
    }

    // Calls a built-in with the given values (released afterwards); its result as a real,
    // -99 when it is not one.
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
    template <typename... T> double CallReals(const char* name, T... reals) {
        return Call(name, {RValue_Real(static_cast<double>(reals))...});
    }
    static RValue Text(const char* text) {
        RValue v = RValue_Undefined();
        String_MakeValue(&v, text);
        return v;
    }
    // An array value of one row of reals.
    static RValue Array(const std::vector<double>& reals) {
        RValue v = RValue_Undefined();
        for (size_t i = 0; i < reals.size(); ++i) {
            RValue item = RValue_Real(reals[i]);
            Array_WriteElement(&v, &item, static_cast<int32_t>(i));
        }
        if (reals.empty()) {
            v.kind = VALUE_ARRAY;
            v.pRefArray = RefArray_New(&v);
        }
        return v;
    }

    // The message line of the newest report.
    static bool Reported(const std::string& text) {
        return LastError().find("\n" + text + "\n") != std::string::npos;
    }

    // Writes `game`, makes its bytes the game data and hands its SHDR chunk to the reader.
    bool LoadShaders(const qfpack::Game& game) {
        bytes = qfpack::Game_Write(game);
        GameData_Base = bytes.data();
        GameData_Size = static_cast<uint32_t>(bytes.size());
        size_t at = 8;
        while (at + 8 <= bytes.size()) {
            uint32_t length;
            std::memcpy(&length, bytes.data() + at + 4, 4);
            if (std::memcmp(bytes.data() + at, "SHDR", 4) == 0)
                return Shader_Load(bytes.data() + at + 8, length, bytes.data());
            at += 8 + length;
        }
        return false;
    }
    static qfpack::Shader MakeShader(const char* name, const char* vertex, const char* fragment) {
        qfpack::Shader s;
        s.name = name;
        s.sources[2] = vertex != nullptr ? vertex : "";
        s.sources[3] = fragment != nullptr ? fragment : "";
        return s;
    }

    // Device log lines from `from` on that start with `prefix`.
    std::vector<std::string> LinesSince(size_t from, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : Since(from))
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    ShaderKeepingConsole console;
    std::vector<uint8_t> bytes;
    RValue result = RValue_Undefined();

  private:
    tagIConsole* m_oldMain = nullptr;
};
