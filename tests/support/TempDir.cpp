/*
 * Gives each object its own folder under the system's temporary directory.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qftest-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the buffer must be writable.
    char* made = mkdtemp(pattern.data());
    m_path = made != nullptr ? made : pattern;
}

TempDir::~TempDir() {
    // Taking an error code keeps a failed removal from throwing inside the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
