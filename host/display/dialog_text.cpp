// Line wrapping of dialog prompts, shared by the back ends that draw their own text.
#include "host/display/dialog.h"

namespace {

// Bytes of the UTF-8 character that starts with `lead` (a stray byte counts as one).
size_t CharBytes(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

void WrapLine(const std::string& line, size_t columns, std::vector<std::string>* out) {
    size_t start = 0;
    while (true) {
        // Walk `columns` characters from start, remembering the last blank.
        size_t position = start, count = 0, lastBlank = std::string::npos;
        while (position < line.size() && count < columns) {
            if (line[position] == ' ') lastBlank = position;
            position += CharBytes(static_cast<unsigned char>(line[position]));
            ++count;
        }
        if (position >= line.size()) {
            out->push_back(line.substr(start));
            return;
        }
        if (line[position] == ' ') lastBlank = position;
        size_t end = lastBlank != std::string::npos && lastBlank > start ? lastBlank : position;
        out->push_back(line.substr(start, end - start));
        start = end;
        while (start < line.size() && line[start] == ' ') ++start;
        if (start >= line.size()) return;
    }
}

} // namespace

std::vector<std::string> Dialog_WrapText(const char* text, int columns) {
    std::vector<std::string> lines;
    size_t width = columns < 1 ? 1 : static_cast<size_t>(columns);
    std::string current;
    const char* p = text != nullptr ? text : "";
    while (true) {
        if (*p == '\0' || *p == '\r' || *p == '\n') {
            WrapLine(current, width, &lines);
            current.clear();
            if (*p == '\0') break;
            if (*p == '\r' && p[1] == '\n') ++p;
            ++p;
            continue;
        }
        current += *p++;
    }
    return lines;
}
