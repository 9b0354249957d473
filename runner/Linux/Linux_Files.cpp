// Unfolding of flattened file names at start-up.
#include "Linux/Linux_Main.h"

#include <filesystem>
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
    for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::string name = entry.path().filename().string();
        if (name.find('@') == std::string::npos || name[0] == '.') continue;
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        if (access(entry.path().c_str(), W_OK) != 0) continue; // read-only files stay
        files.push_back(entry.path());
    }
    for (const fs::path& file : files) {
        std::vector<std::string> parts = Components(file.filename().string());
        if (parts.empty()) continue;
        fs::path target;
        if (!MakeFolders(base, parts, &target)) continue;
        if (fs::exists(fs::symlink_status(target, error))) continue; // never overwrite
        fs::rename(file, target, error);
    }
}
