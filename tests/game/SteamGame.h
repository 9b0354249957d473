// Steam for a game test, over the stand-in Steam library: the library is copied into a
// program folder of the test's own (so each test starts with a fresh Steam user) and opened
// for its control functions; Use() gives the game a Steam application id and points the
// runner at that folder, so the boot starts Steam on it. Close() (after the harness shut
// down) forgets Steam and the folder.
#pragma once

#include "support/RunnerHarness.h"
#include "support/TempDir.h"

#include <string>

struct SystemLibrary;

class SteamGame {
  public:
    SteamGame();
    ~SteamGame() { Close(); }
    SteamGame(const SteamGame&) = delete;
    SteamGame& operator=(const SteamGame&) = delete;

    // Sets the game's application id and the runner's program folder; call before the boot.
    void Use(qfpack::Game& game);
    // An achievement name Steam knows.
    void Declare(const char* achievement);
    // The user's stats arrive at the next frame's Steam update.
    void DeliverStats();
    // The user asks for a screenshot (seen at the next frame's Steam update).
    void RequestScreenshot();
    // The lines of the calls the runner made of Steam since the last Take that start with
    // `prefix` (all lines for ""), one "Name arg arg" each.
    std::vector<std::string> Take(const std::string& prefix = "");
    void Close();

    TempDir folder;

  private:
    void* Symbol(const char* name);
    SystemLibrary* m_control = nullptr;
};
