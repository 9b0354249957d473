/*
 * Reads GLSL source as plain text, without a GL compiler, to list its uniforms, find an `#error`
 * line, a main function or a word, and tell whether a vertex and fragment pair matches a fixed
 * program. Each query first blanks the comments with ProgramSource_StripComments, which keeps
 * length and line breaks. Uniform listing, the main check and the pattern match then work on the
 * word list from Tokens, so spacing and layout do not matter to them; the error and word searches
 * work on the blanked text itself. Nothing is kept between calls: results go to the caller's
 * return value or out parameter.
 */
#include "host/gfx/program_source.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace gfx {
namespace {

// GLSL types a uniform may have: {name, class, type, rows, columns}.
struct TypeInfo {
    const char* name;
    UniformClass kind;
    UniformType type;
    int32_t rows, columns;
};
// GLSL names a matrix by columns first, so "mat2x3" is listed as 3 rows, 2 columns. Rows matter
// beyond this file: Program_AssignRegisters gives a uniform rows * elements registers, so a vec3
// takes 1 and a mat2x4 array of 2 takes 8.
const TypeInfo kTypes[] = {
    {"float", UniformClass::Scalar, UniformType::Float, 1, 1},
    {"vec2", UniformClass::Vector, UniformType::Float, 1, 2},
    {"vec3", UniformClass::Vector, UniformType::Float, 1, 3},
    {"vec4", UniformClass::Vector, UniformType::Float, 1, 4},
    {"int", UniformClass::Scalar, UniformType::Int, 1, 1},
    {"ivec2", UniformClass::Vector, UniformType::Int, 1, 2},
    {"ivec3", UniformClass::Vector, UniformType::Int, 1, 3},
    {"ivec4", UniformClass::Vector, UniformType::Int, 1, 4},
    {"bool", UniformClass::Scalar, UniformType::Bool, 1, 1},
    {"bvec2", UniformClass::Vector, UniformType::Bool, 1, 2},
    {"bvec3", UniformClass::Vector, UniformType::Bool, 1, 3},
    {"bvec4", UniformClass::Vector, UniformType::Bool, 1, 4},
    {"mat2", UniformClass::Matrix, UniformType::Float, 2, 2},
    {"mat3", UniformClass::Matrix, UniformType::Float, 3, 3},
    {"mat4", UniformClass::Matrix, UniformType::Float, 4, 4},
    {"mat2x2", UniformClass::Matrix, UniformType::Float, 2, 2},
    {"mat2x3", UniformClass::Matrix, UniformType::Float, 3, 2},
    {"mat2x4", UniformClass::Matrix, UniformType::Float, 4, 2},
    {"mat3x2", UniformClass::Matrix, UniformType::Float, 2, 3},
    {"mat3x3", UniformClass::Matrix, UniformType::Float, 3, 3},
    {"mat3x4", UniformClass::Matrix, UniformType::Float, 4, 3},
    {"mat4x2", UniformClass::Matrix, UniformType::Float, 2, 4},
    {"mat4x3", UniformClass::Matrix, UniformType::Float, 3, 4},
    {"mat4x4", UniformClass::Matrix, UniformType::Float, 4, 4},
    {"sampler2D", UniformClass::Sampler, UniformType::Sampler, 1, 1},
    {"samplerCube", UniformClass::Sampler, UniformType::Sampler, 1, 1},
};

// Exact, case-sensitive match. Null tells ProgramSource_Uniforms to step over the declaration
// without listing it; otherwise the pointer is into the static table and stays valid.
const TypeInfo* FindType(const std::string& name) {
    for (const TypeInfo& t : kTypes)
        if (name == t.name) return &t;
    return nullptr;
}

// The cast is needed because isalnum is undefined for negative values, which a non-ASCII byte
// gives where char is signed.
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Identifiers, numbers and single punctuation characters; preprocessor lines skipped.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    size_t i = 0, n = text.size();
    // Stays true across leading blanks, so an indented '#' still starts a directive; the first
    // token on a line clears it.
    bool lineStart = true;
    while (i < n) {
        char c = text[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            // Stops on the newline without consuming it, so the main loop sees it and sets
            // `lineStart` for the next line.
            while (i < n && text[i] != '\n')
                ++i;
            continue;
        }
        lineStart = false;
        if (IsWordChar(c)) {
            size_t start = i;
            while (i < n && IsWordChar(text[i]))
                ++i;
            tokens.push_back(text.substr(start, i - start));
            continue;
        }
        // Operators are not joined: "<=" gives "<" and "=", and "1.0" gives "1", ".", "0". The
        // patterns below are spelt with the same splits.
        tokens.emplace_back(1, c);
        ++i;
    }
    return tokens;
}

bool IsPrecision(const std::string& t) {
    return t == "lowp" || t == "mediump" || t == "highp";
}

} // namespace

// Overwrites comments with spaces instead of removing them, so an offset in the result is the same
// offset in `source`, which ProgramSource_FindWord relies on. Null gives an empty string.
std::string ProgramSource_StripComments(const char* source) {
    std::string out = source != nullptr ? source : "";
    size_t i = 0, n = out.size();
    while (i < n) {
        if (out[i] == '/' && i + 1 < n && out[i + 1] == '/') {
            while (i < n && out[i] != '\n')
                out[i++] = ' ';
        } else if (out[i] == '/' && i + 1 < n && out[i + 1] == '*') {
            out[i++] = ' ';
            out[i++] = ' ';
            while (i < n && !(out[i] == '*' && i + 1 < n && out[i + 1] == '/')) {
                if (out[i] != '\n') out[i] = ' ';
                ++i;
            }
            // An unclosed comment is blanked to the end of the text; the bound on `i` then keeps
            // this from running past it.
            for (int k = 0; k < 2 && i < n; ++k)
                out[i++] = ' ';
        } else {
            ++i;
        }
    }
    return out;
}

// Appends to `out` without clearing it, so one list can gather both stages. A name already there
// is skipped, and the earlier entry keeps its type and `vertex` flag.
void ProgramSource_Uniforms(const char* source, bool vertex, std::vector<ProgramUniform>* out) {
    std::vector<std::string> t = Tokens(ProgramSource_StripComments(source));
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != "uniform") continue;
        size_t k = i + 1;
        while (k < t.size() && IsPrecision(t[k]))
            ++k;
        if (k >= t.size()) break;
        const TypeInfo* type = FindType(t[k]);
        ++k;
        // Declarators: NAME [ '[' N ']' ] { ',' NAME [ '[' N ']' ] } ';'
        while (k < t.size() && t[k] != ";") {
            if (t[k] == ",") {
                ++k;
                continue;
            }
            std::string name = t[k++];
            int32_t elements = 1;
            // For "vt_Matrices[5];" `k` is at "[", the count is read as 5, and `k` moves on three
            // tokens to ";".
            if (k + 2 < t.size() && t[k] == "[" && t[k + 2] == "]") {
                elements = std::atoi(t[k + 1].c_str());
                k += 3;
            }
            // Tested only after the name and its brackets are consumed, so the loop still advances
            // to ";" for an unlisted type.
            if (type == nullptr || name.empty() || !IsWordChar(name[0])) continue;
            bool known = false;
            for (const ProgramUniform& u : *out)
                known = known || u.name == name;
            if (known) continue;
            ProgramUniform u;
            u.name = name;
            u.kind = type->kind;
            u.type = type->type;
            u.vertex = vertex;
            u.rows = type->rows;
            u.columns = type->columns;
            u.elements = elements > 0 ? elements : 1;
            out->push_back(u);
        }
        // `k` is on the closing ";" or at the end; the outer loop's increment steps past it.
        i = k;
    }
}

// Takes the first line whose text after blanks starts with "#error", whatever conditionals
// surround it. `message` may be null and is written only when the result is true.
bool ProgramSource_Error(const char* source, std::string* message) {
    std::string text = ProgramSource_StripComments(source);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        size_t p = at;
        while (p < end && (text[p] == ' ' || text[p] == '\t'))
            ++p;
        if (text.compare(p, 6, "#error") == 0) {
            if (message != nullptr) {
                size_t from = p + 6;
                while (from < end && (text[from] == ' ' || text[from] == '\t'))
                    ++from;
                *message = text.substr(from, end - from);
            }
            return true;
        }
        at = end + 1;
    }
    return false;
}

bool ProgramSource_HasMain(const char* source) {
    std::vector<std::string> t = Tokens(ProgramSource_StripComments(source));
    // Written as `i + 2 < size` because subtracting from an unsigned size below 2 would wrap.
    // Whole tokens are compared, so "mainImage" does not count.
    for (size_t i = 0; i + 2 < t.size(); ++i)
        if (t[i] == "void" && t[i + 1] == "main" && t[i + 2] == "(") return true;
    return false;
}

// Finds the first use of `word` outside comments that is not part of a longer word: "uv" in "uv2
// uv" gives 4, since the match at 0 is followed by '2'.
size_t ProgramSource_FindWord(const std::string& source, const std::string& word) {
    std::string text = ProgramSource_StripComments(source.c_str());
    size_t at = 0;
    while ((at = text.find(word, at)) != std::string::npos) {
        bool before = at > 0 && IsWordChar(text[at - 1]);
        size_t end = at + word.size();
        bool after = end < text.size() && IsWordChar(text[end]);
        if (!before && !after) return at;
        at = end;
    }
    return std::string::npos;
}

namespace {

// The two stages of the program that draws as the built-in stages. Words starting with '$'
// stand for names the source chooses: one name each, the same in both stages, all
// different.
const char* const kBuiltinVertex =
    "in vec3 in_Position ; in vec4 in_Colour ; in vec2 in_TextureCoord ; "
    "uniform mat4 vt_Matrices [ 5 ] ; out vec4 $colour ; out vec2 $uv ; "
    "void main ( ) { gl_Position = vt_Matrices [ 4 ] * vec4 ( in_Position , 1 . 0 ) ; "
    "$colour = in_Colour ; $uv = in_TextureCoord ; }";
// `$colour` and `$uv` repeat the vertex pattern's words, which ties the two stages' varyings
// together; `$out` is bound here first.
const char* const kBuiltinFragment =
    "in vec4 $colour ; in vec2 $uv ; uniform sampler2D vt_BaseTexture ; out vec4 $out ; "
    "void main ( ) { $out = texture ( vt_BaseTexture , $uv ) * $colour ; }";

std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    std::string word;
    for (const char* c = text;; ++c) {
        // The terminator ends a word just as a space does, and empty words are dropped, so
        // MatchStage can read the first character of each.
        if (*c == ' ' || *c == 0) {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*c == 0) return words;
        } else {
            word += *c;
        }
    }
}

// Whether the only directive of `stripped` (comments gone) is a "#version" line.
bool OnlyVersionDirective(const std::string& stripped) {
    // Tokens drops directives, so a "#define" that changes the meaning of the code would go
    // unnoticed in the token comparison; this check rules it out first. Source with no directive
    // passes too.
    size_t at = 0;
    while (at < stripped.size()) {
        size_t end = stripped.find('\n', at);
        if (end == std::string::npos) end = stripped.size();
        size_t p = stripped.find_first_not_of(" \t\r", at);
        if (p < end && stripped[p] == '#' && stripped.compare(p, 8, "#version") != 0) return false;
        at = end + 1;
    }
    return true;
}

// Matches `source`'s tokens against `pattern`, binding each '$' word to a name in `names`.
bool MatchStage(const char* source, const char* pattern,
                std::vector<std::pair<std::string, std::string>>* names) {
    std::string stripped = ProgramSource_StripComments(source);
    if (!OnlyVersionDirective(stripped)) return false;
    std::vector<std::string> tokens = Tokens(stripped), want = Words(pattern);
    if (tokens.size() != want.size()) return false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (want[i][0] != '$') {
            if (tokens[i] != want[i]) return false;
            continue;
        }
        const std::string& name = tokens[i];
        // A '$' word accepts only an identifier the source could declare: punctuation, numbers and
        // the reserved "gl_" names are refused.
        if (!IsWordChar(name[0]) || std::isdigit(static_cast<unsigned char>(name[0])) ||
            name.compare(0, 3, "gl_") == 0)
            return false;
        bool bound = false;
        // Keeps the binding one to one. Once `$colour` is bound to "v_col", any other name for
        // `$colour` fails, and so does "v_col" for `$uv`. On failure `names` may be left partly
        // filled.
        for (const auto& [slot, chosen] : *names) {
            if (slot == want[i] && chosen != name) return false;
            if (slot != want[i] && chosen == name) return false;
            bound = bound || slot == want[i];
        }
        if (!bound) names->emplace_back(want[i], name);
    }
    return true;
}

} // namespace

// True only for a token-for-token match, so an added precision statement or swapped factors give
// false even if the picture would be the same. Both stages share `names`, which makes the fragment
// stage use the varying names the vertex stage bound.
bool ProgramSource_DrawsAsBuiltin(const char* vertexSource, const char* fragmentSource) {
    if (vertexSource == nullptr || fragmentSource == nullptr) return false;
    std::vector<std::pair<std::string, std::string>> names;
    if (!MatchStage(vertexSource, kBuiltinVertex, &names) ||
        !MatchStage(fragmentSource, kBuiltinFragment, &names))
        return false;
    // No chosen name may be a word the pattern fixes (a varying named "texture" would
    // shadow the function).
    for (const char* pattern : {kBuiltinVertex, kBuiltinFragment})
        for (const std::string& fixed : Words(pattern))
            for (const auto& [slot, chosen] : names)
                if (chosen == fixed) return false;
    return true;
}

} // namespace gfx
