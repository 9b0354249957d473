// Shared set-up of the resource built-in tests: the recording device (RenderTest), a program
// folder and a save area under a temporary folder, the sprite, background, sound, script and
// asset families registered, the sprite and background lists emptied, and image files made
// for the tests.
#pragma once

#include "ResourceFixture.h"
#include "graphics/RenderFixture.h"
#include "support/TempDir.h"

#include "Code/Code_Value.h"

#include <cstdint>
#include <string>
#include <vector>

class ResourceBuiltinTest : public RenderTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Calls the registered built-in `name` with the arguments; the result starts undefined.
    RValue CallValue(const char* name, std::vector<RValue> args);
    template <typename... T> Result Call(const char* name, T... args) {
        return Result(CallValue(name, {Arg(args)...}));
    }
    static RValue Arg(double v) { return RValue_Real(v); }
    static RValue Arg(int v) { return RValue_Real(v); }
    static RValue Arg(const char* text) {
        RValue v;
        String_MakeValue(&v, text);
        return v;
    }

    // Writes bytes as a file of the program folder (the read path) / the save area.
    void WriteProgramFile(const std::string& name, const std::vector<uint8_t>& bytes);
    void WriteSaveFile(const std::string& name, const std::vector<uint8_t>& bytes);
    // An RGBA PNG whose pixel x of every row has red = x, green = 10, blue = 20, alpha 255.
    static std::vector<uint8_t> StripPng(int32_t width, int32_t height);

    std::string TakeMain();
    std::string root, save;
    KeepingConsole mainConsole;

  private:
    TempDir m_dir;
    std::string m_oldCwd;
    tagIConsole* m_oldMain = nullptr;
};
