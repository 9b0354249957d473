// Unfolding of flattened file names at start-up.
#include "Linux/Linux_Main.h"

#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The components of a flattened name: the parts between "@" signs, without empty, "."
// and ".." parts (so the path cannot leave the folder it is made in).
std::vector<std::string> Components(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t at = name.find('@', start);
        if (at == std::string::npos) at = name.size();
        std::string part = name.substr(start, at - start);
        if (!part.empty() && part != "." && part != "..") parts.push_back(part);
        start = at + 1;
    }
    return parts;
}

// Makes the folders of `parts` (all but the last) under `base`; false when one exists as
// anything but a real folder (a link could lead outside) or cannot be made.
bool MakeFolders(const fs::path& base, const std::vector<std::string>& parts, fs::path* target) {
    fs::path path = base;
    std::error_code error;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        path /= parts[i];
        fs::file_status status = fs::symlink_status(path, error);
        if (fs::exists(status)) {
            if (!fs::is_directory(status)) return false;
            continue;
        }
        if (!fs::create_directory(path, error)) return false;
    }
    *target = path / parts.back();
    return true;
}

} // namespace

void Runner_UnfoldFileNames(const std::string& directory) {
    std::error_code error;
    fs::path base(directory);
    std::vector<fs::path> files;
    // The names are read with readdir: the folder may hold thousands of other files (a
    // game started from a busy folder), and only names with an "@" need a look.
    DIR* folder = opendir(directory.c_str());
    if (folder == nullptr) return;
    while (const dirent* entry = readdir(folder)) {
        const char* name = entry->d_name;
        if (name[0] == '.' || std::strchr(name, '@') == nullptr) continue;
        fs::path path = base / name;
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue; // no links
        if (access(path.c_str(), W_OK) != 0) continue; // read-only files stay
        files.push_back(std::move(path));
    }
    closedir(folder);
    for (const fs::path& file : files) {
        std::vector<std::string> parts = Components(file.filename().string());
        if (parts.empty()) continue;
        fs::path target;
        if (!MakeFolders(base, parts, &target)) continue;
        if (fs::exists(fs::symlink_status(target, error))) continue; // never overwrite
        fs::rename(file, target, error);
    }
}
