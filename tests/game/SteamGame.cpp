/*
 * Drives a Steam library through control functions that are looked up by name in a copy placed in
 * the test's own folder. The constructor copies and opens the library, and the handle it stores
 * serves each later lookup until Close() releases it. Events go in through one posting function,
 * and the call log comes back out as text lines.
 */
#include "SteamGame.h"

#include "IO/IO_Roots.h"
#include "Steam/Steam_Main.h"
#include "host/steam/steam.h"
#include "host/system/library.h"
#include "host/system/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {
constexpr int32_t kAppId = 480;
} // namespace

SteamGame::SteamGame() {
    const fs::path beside = fs::path(System_ExecutablePath()).parent_path() / kSteamLibraryName;
    EXPECT_TRUE(fs::exists(beside)) << beside;
    const fs::path placed = folder.Path() / kSteamLibraryName;
    // This overload throws when the copy fails, so a missing library ends construction here even
    // though the check above only records a failure.
    fs::copy_file(beside, placed, fs::copy_options::overwrite_existing);
    int error = 0;
    m_control = System_LibraryOpen(placed.string(), &error, nullptr);
    EXPECT_NE(m_control, nullptr) << error;
}

void SteamGame::Use(qfpack::Game& game) {
    game.header.steamAppId = kAppId;
    Runner_SetProgramDirectory(folder.Path().c_str());
}

void* SteamGame::Symbol(const char* name) {
    void* symbol = m_control != nullptr ? System_LibrarySymbol(m_control, name) : nullptr;
    EXPECT_NE(symbol, nullptr) << name;
    return symbol;
}

void SteamGame::Declare(const char* achievement) {
    reinterpret_cast<void (*)(const char*, const char*)>(Symbol("SteamFake_Declare"))(
        "achievement", achievement);
}

void SteamGame::DeliverStats() {
    // Carries the same application id that Use() puts in the game header.
    const SteamUserStatsReceived stats{kAppId, 1, 0};
    reinterpret_cast<void (*)(int32_t, const void*, int32_t)>(Symbol("SteamFake_Post"))(
        STEAM_CB_USER_STATS_RECEIVED, &stats, sizeof(stats));
}

void SteamGame::RequestScreenshot() {
    const SteamScreenshotRequested request{};
    reinterpret_cast<void (*)(int32_t, const void*, int32_t)>(Symbol("SteamFake_Post"))(
        STEAM_CB_SCREENSHOT_REQUESTED, &request, sizeof(request));
}

std::vector<std::string> SteamGame::Take(const std::string& prefix) {
    std::istringstream log(reinterpret_cast<const char* (*)()>(Symbol("SteamFake_Log"))());
    // The stream already holds its own copy of the text, so clearing now loses nothing from this
    // call. Lines that fail the prefix test are gone for later calls too.
    reinterpret_cast<void (*)()>(Symbol("SteamFake_ClearLog"))();
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

void SteamGame::Close() {
    // Makes a second call harmless, as when the destructor follows an explicit Close().
    if (m_control == nullptr) return;
    Steam_ResetState();
    System_LibraryClose(m_control);
    m_control = nullptr;
    Runner_SetProgramDirectory(nullptr);
}
