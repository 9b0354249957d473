// A text as a JSON string literal: quotes and backslashes escaped, line ends as \n. What the
// tests that write game manifests by hand put their code and names in.
#pragma once

#include <string>

inline std::string JsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}
