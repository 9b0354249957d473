// A game "DataGame" whose program folder <tmp>/prog is also the current directory, and whose
// save area is <tmp>/data/DataGame under a temporary $XDG_DATA_HOME.
#pragma once

#include "IO/IO_Roots.h"

#include "support/CaptureOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class SaveAreaFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resolves symbolic links in the temporary path, so that paths built from root agree with
        // what the system reports as the current directory.
        root = std::filesystem::canonical(m_dir.Path()).string();
        std::filesystem::create_directories(root + "/prog");
        // Set before the identity and the save prefix are asked for below, so that the save area
        // lands in the temporary folder.
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(root + "/prog");
        Runner_SetProgramDirectory((root + "/prog").c_str());
        Runner_SetWorkingDirectory(nullptr);
        CaptureOutput quiet;
        Runner_SetGameIdentity("DataGame", false);
        Runner_GetSavePrefix();
        save = root + "/data/DataGame";
    }
    void TearDown() override {
        // Leaves the temporary folder before m_dir is destroyed, which happens only after
        // TearDown.
        std::filesystem::current_path(m_oldCwd);
        unsetenv("XDG_DATA_HOME");
    }

    // Creates missing parent folders and replaces an existing file; binary mode keeps line ends as
    // given.
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string root;
    std::string save;

  private:
    TempDir m_dir;
    std::filesystem::path m_oldCwd;
};
