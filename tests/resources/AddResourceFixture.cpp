#include "AddResourceFixture.h"

#include "support/BuiltinByName.h"

#include "Background/Background_Main.h"
#include "Code/Code_Function.h"
#include "Function/Function_Resource.h"
#include "IO/IO_Roots.h"
#include "Sprite/Sprite_Main.h"
#include "Qfpack_Art.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

void ResourceBuiltinTest::SetUp() {
    RenderTest::SetUp();
    m_oldMain = Console_Main;
    Console_Main = &mainConsole;
    root = std::filesystem::canonical(m_dir.Path()).string();
    std::filesystem::create_directories(root + "/prog");
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    m_oldCwd = std::filesystem::current_path().string();
    std::filesystem::current_path(root + "/prog");
    Runner_SetProgramDirectory((root + "/prog").c_str());
    Runner_SetWorkingDirectory(nullptr);
    Runner_SetGameIdentity("ResGame", false);
    Runner_GetSavePrefix();
    save = root + "/data/ResGame";
    Sprite_FreeAll();
    Background_FreeAll();
    Function_FreeAll();
    InitSpriteFunctions();
    InitBackgroundFunctions();
    InitSoundResourceFunctions();
    InitScriptFunctions();
    InitAssetFunctions();
    mainConsole.text.clear();
}

void ResourceBuiltinTest::TearDown() {
    Sprite_FreeAll();
    Background_FreeAll();
    Function_FreeAll();
    std::filesystem::current_path(m_oldCwd);
    unsetenv("XDG_DATA_HOME");
    Console_Main = m_oldMain;
    RenderTest::TearDown();
}

RValue ResourceBuiltinTest::CallValue(const char* name, std::vector<RValue> args) {
    return CallBuiltinByName(name, args);
}

void ResourceBuiltinTest::WriteProgramFile(const std::string& name,
                                           const std::vector<uint8_t>& bytes) {
    std::ofstream(root + "/prog/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

void ResourceBuiltinTest::WriteSaveFile(const std::string& name,
                                        const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(save);
    std::ofstream(save + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

std::vector<uint8_t> ResourceBuiltinTest::StripPng(int32_t width, int32_t height) {
    qfpack::ArtImage art;
    art.width = width;
    art.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            art.rgba.insert(art.rgba.end(), {static_cast<uint8_t>(x), 10, 20, 255});
    return qfpack::Art_EncodePng(art);
}

std::string ResourceBuiltinTest::TakeMain() {
    std::string text = mainConsole.text;
    mainConsole.text.clear();
    return text;
}
