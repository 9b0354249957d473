// A game for the settings file and the save slots: the game's own rooms at their own
// indices, emptied of their instances and creation code, booted through rmInit (whose
// controller loads the settings) into rmMenu, with a save area of the test's own; the
// game's files are found in it beside the settings file the start-up wrote.
#pragma once

#include "ScriptRecorder.h"
#include "support/RunnerHarness.h"
#include "support/TempDir.h"
#include "vtl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class SlotGame : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", area.Path().c_str(), 1);
        // A first start takes the system's language: the tests expect an English system.
        const char* lang = std::getenv("LANG");
        if (lang != nullptr) savedLang = lang;
        hadLang = lang != nullptr;
        setenv("LANG", "C.UTF-8", 1);
        ScriptCalls().clear();
        bool ok = false;
        game = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (qfpack::Room& r : game.rooms) {
            r.creationCode = -1;
            if (r.name != "rmInit") r.instances.clear();
        }
        game.header.roomOrder = {rmInit, rmMenu};
        Prepare();
        ASSERT_TRUE(h.BootGame(game));
        ASSERT_EQ(h.RoomIndex(), rmMenu);
        FindMain();
        // The dialogue manager's queue (its create event is not part of these tests), which
        // the reset of the globals empties.
        sys_dialog_queue(vtl::global) = vtl::ds_queue_create(main, main);
        // The start-up wrote the settings file: the game's files are beside it.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(area.Path()))
            if (entry.path().filename() == "config.ini")
                saveFolder = entry.path().parent_path().string() + "/";
        ASSERT_FALSE(saveFolder.empty()) << "no settings file under " << area.Path();
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        if (hadLang) setenv("LANG", savedLang.c_str(), 1);
        else unsetenv("LANG");
    }

    // A test's own additions to the game (objects, instances) before it boots.
    virtual void Prepare() {}

    void FindMain() {
        ASSERT_EQ(h.Instances(oMain).size(), 1u);
        main = h.Instances(oMain)[0];
    }
    // Runs the frame that carries out a requested room change. The player object's own
    // create event is not part of these tests: its facing, which the controller's room
    // start reads, is set here.
    void Settle() {
        for (CInstance* player : h.Instances(oPlayer)) facing(player) = 1;
        h.Step(1);
        FindMain();
    }
    template <class... A> vtl::Value Run(ScriptFunction script, const A&... args) {
        return vtl::Call(script, main, main, args...);
    }

    std::string PathOf(const std::string& name) const { return saveFolder + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }
    std::string Read(const std::string& name) const { return ReadFileText(PathOf(name)); }
    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(saveFolder);
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    // What the game names the file: its working directory and the name.
    std::string GamePath(const std::string& name) const {
        return std::string(working_directory(main).Get().Text()) + name;
    }

    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (size_t at = h.DebugText().find(text); at != std::string::npos;
             at = h.DebugText().find(text, at + 1))
            ++n;
        return n;
    }

    TempDir area;
    RunnerHarness h;
    qfpack::Game game;
    CInstance* main = nullptr;
    std::string saveFolder;
    std::string savedLang;
    bool hadLang = false;

    static inline const vtl::Var working_directory{"working_directory"}, facing{"facing"},
        sys_dialog_queue{"sys_dialog_queue"};
};
