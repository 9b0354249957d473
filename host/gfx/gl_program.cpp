// Game programs of the OpenGL back end. The sources are compiled as the game gives them,
// with the game's main renamed and a main of ours added after it (see gl_program.h).
#define GL_GLEXT_PROTOTYPES 1
#include "host/gfx/gl_program.h"

#include "host/gfx/gl_state.h"
#include "host/gfx/program_source.h"

#include <algorithm>
#include <cstring>
#include <regex>

namespace gfx {
namespace {

// Attribute names with a fixed place in every vertex layout.
struct FixedAttribute {
    const char* name;
    GLuint location;
};
// BindAttributes binds these names before any of the game's own. A game attribute of the same name
// is then skipped there, so it can't move to a second location.
const FixedAttribute kFixedAttributes[] = {
    {"in_Position", kAttribPosition},
    {"in_Colour", kAttribColour},
    {"in_Normal", kAttribNormal},
    {"in_TextureCoord", kAttribTexCoord},
};

// The tails below and the short fragment tail in Create call this function by its literal name, so
// a change here has to be made in those strings too.
const char* const kGameMain = "qf_game_main";

// Runs after the game's vertex main, on the clip position it wrote. The shifts are multiplied by w
// because the later division by w would otherwise scale them. Depth goes from 0..w to -w..w: with
// w = 2, z = 0 becomes -2, z = 1 becomes 0 and z = 2 stays 2.
const char* const kVertexTail = R"(
uniform vec3 qf_PixelFix;
void main() {
    qf_game_main();
    gl_Position.x += qf_PixelFix.x * gl_Position.w;
    gl_Position.y = (gl_Position.y - qf_PixelFix.y * gl_Position.w) * qf_PixelFix.z;
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
}
)";

// The alpha test of the fixed stages, on the colour the game's fragment main wrote.
const char* const kFragmentTail = R"(
uniform bool qf_AlphaTest;
uniform int qf_AlphaFunc;
uniform float qf_AlphaRef;
bool qf_Passes(float a) {
    float ref = qf_AlphaRef;
    if (qf_AlphaFunc == 1) return false;
    if (qf_AlphaFunc == 2) return a < ref;
    if (qf_AlphaFunc == 3) return a == ref;
    if (qf_AlphaFunc == 4) return a <= ref;
    if (qf_AlphaFunc == 5) return a > ref;
    if (qf_AlphaFunc == 6) return a != ref;
    if (qf_AlphaFunc == 7) return a >= ref;
    return true;
}
void main() {
    qf_game_main();
    if (qf_AlphaTest && !qf_Passes(floor(@OUT@.a * 255.0 + 0.5))) discard;
}
)";

// The source with its main renamed, a version line when it has none, and `tail` added.
std::string Wrap(const char* source, const std::string& tail) {
    std::string text = source;
    // The search runs on the stripped copy, so a main inside a comment is not renamed. The offsets
    // found there cut `text`, so stripping has to leave every remaining character at its old
    // position.
    std::string stripped = ProgramSource_StripComments(source);
    static const std::regex kMain(R"(\bmain\s*\()");
    std::string renamed;
    size_t from = 0;
    for (auto it = std::sregex_iterator(stripped.begin(), stripped.end(), kMain);
         it != std::sregex_iterator(); ++it) {
        size_t at = static_cast<size_t>(it->position());
        renamed += text.substr(from, at - from);
        renamed += kGameMain;
        // Skips the four letters of "main" only; blanks and the parenthesis are copied with the
        // next piece. "void main ()" becomes "void qf_game_main ()".
        from = at + 4;
    }
    renamed += text.substr(from);
    size_t first = stripped.find_first_not_of(" \t\r\n");
    // Tested on the stripped text, so comments may stand before the directive. GLSL allows nothing
    // but blanks and comments ahead of #version, so a source that has its own gets no head at all.
    bool hasVersion = first != std::string::npos && stripped.compare(first, 8, "#version") == 0;
    // The #line directive makes line numbers in the compile log count from the game's own first
    // line, not from the added version line.
    std::string head = hasVersion ? "" : "#version 330 core\n#line 1\n";
    // The line break keeps the tail from being swallowed when the source ends in a line comment or
    // a directive without a newline.
    return head + renamed + "\n" + tail;
}

// The name of the fragment stage's colour output: its one vec4 `out`, else gl_FragColor
// when used; empty when neither is found.
std::string FragmentOutput(const char* source) {
    std::string stripped = ProgramSource_StripComments(source);
    // The word boundary keeps the "out" in "layout" from matching. "layout(location = 0) out highp
    // vec4 colour;" gives "colour". The first match in the text wins.
    static const std::regex kOut(R"(\bout\s+(?:(?:lowp|mediump|highp)\s+)?vec4\s+(\w+))");
    std::smatch m;
    if (std::regex_search(stripped, m, kOut)) return m[1].str();
    if (ProgramSource_FindWord(stripped, "gl_FragColor") != std::string::npos)
        return "gl_FragColor";
    return "";
}

// Returns 0 on failure with the shader already deleted; otherwise the caller owns the shader. The
// log is filled on success as well, which is how Create gets its warnings, and is left untouched
// when the driver has nothing to say.
GLuint CompileStage(GLenum kind, const std::string& source, std::string* log) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE, length = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the closing null, so 1 means an empty log.
    if (length > 1) {
        std::string text(static_cast<size_t>(length), '\0');
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        text.resize(std::strlen(text.c_str()));
        *log = text;
    }
    if (ok == GL_TRUE) return shader;
    glDeleteShader(shader);
    return 0;
}

// Class, type and shape of a GL uniform type; false for types a game cannot set.
bool Describe(GLenum type, ProgramUniform* u) {
    struct Entry {
        GLenum gl;
        UniformClass kind;
        UniformType type;
        // Vectors count as one row, so `columns` is the number of values Upload takes from each
        // register. GLSL names matrices columns first: GL_FLOAT_MAT2x3 has 3 rows and 2 columns.
        int32_t rows, columns;
    };
    static const Entry kEntries[] = {
        {GL_FLOAT, UniformClass::Scalar, UniformType::Float, 1, 1},
        {GL_FLOAT_VEC2, UniformClass::Vector, UniformType::Float, 1, 2},
        {GL_FLOAT_VEC3, UniformClass::Vector, UniformType::Float, 1, 3},
        {GL_FLOAT_VEC4, UniformClass::Vector, UniformType::Float, 1, 4},
        {GL_INT, UniformClass::Scalar, UniformType::Int, 1, 1},
        {GL_INT_VEC2, UniformClass::Vector, UniformType::Int, 1, 2},
        {GL_INT_VEC3, UniformClass::Vector, UniformType::Int, 1, 3},
        {GL_INT_VEC4, UniformClass::Vector, UniformType::Int, 1, 4},
        {GL_BOOL, UniformClass::Scalar, UniformType::Bool, 1, 1},
        {GL_BOOL_VEC2, UniformClass::Vector, UniformType::Bool, 1, 2},
        {GL_BOOL_VEC3, UniformClass::Vector, UniformType::Bool, 1, 3},
        {GL_BOOL_VEC4, UniformClass::Vector, UniformType::Bool, 1, 4},
        {GL_FLOAT_MAT2, UniformClass::Matrix, UniformType::Float, 2, 2},
        {GL_FLOAT_MAT3, UniformClass::Matrix, UniformType::Float, 3, 3},
        {GL_FLOAT_MAT4, UniformClass::Matrix, UniformType::Float, 4, 4},
        {GL_FLOAT_MAT2x3, UniformClass::Matrix, UniformType::Float, 3, 2},
        {GL_FLOAT_MAT2x4, UniformClass::Matrix, UniformType::Float, 4, 2},
        {GL_FLOAT_MAT3x2, UniformClass::Matrix, UniformType::Float, 2, 3},
        {GL_FLOAT_MAT3x4, UniformClass::Matrix, UniformType::Float, 4, 3},
        {GL_FLOAT_MAT4x2, UniformClass::Matrix, UniformType::Float, 2, 4},
        {GL_FLOAT_MAT4x3, UniformClass::Matrix, UniformType::Float, 3, 4},
        {GL_SAMPLER_2D, UniformClass::Sampler, UniformType::Sampler, 1, 1},
        {GL_SAMPLER_CUBE, UniformClass::Sampler, UniformType::Sampler, 1, 1},
    };
    for (const Entry& e : kEntries) {
        if (e.gl != type) continue;
        u->kind = e.kind;
        u->type = e.type;
        u->rows = e.rows;
        u->columns = e.columns;
        return true;
    }
    return false;
}

// The uniforms of a linked program (ours and GL's own left out) in declaration order:
// the first place a uniform's name is written, in the vertex source, then the fragment
// source.
std::vector<std::pair<ProgramUniform, GLint>> ActiveUniforms(GLuint program, const char* vertex,
                                                             const char* fragment) {
    GLint count = 0, longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::string vertexText = vertex, fragmentText = fragment;
    struct Found {
        ProgramUniform uniform;
        GLint location;
        size_t order;
    };
    std::vector<Found> found;
    std::vector<char> buffer(static_cast<size_t>(longest > 0 ? longest : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()),
                           &length, &size, &type, buffer.data());
        std::string name(buffer.data(), static_cast<size_t>(length));
        // Drops the uniforms of the added tails, which Use sets itself, and GL's built-in ones. A
        // game uniform whose name starts with qf_ would be dropped here too.
        if (name.rfind("qf_", 0) == 0 || name.rfind("gl_", 0) == 0) continue;
        ProgramUniform u;
        if (!Describe(type, &u)) continue;
        // Asked with the name exactly as GL reported it, before the array suffix is cut off below.
        // An array reported as "lights[0]" with size 4 is then listed as "lights" with 4 elements.
        GLint location = glGetUniformLocation(program, name.c_str());
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0)
            name.resize(name.size() - 3);
        u.name = name;
        u.elements = size > 0 ? size : 1;
        // GL lists struct members one by one, but the source declares only the variable.
        // "light[1].pos" is therefore searched as "light".
        std::string base = name.substr(0, name.find_first_of(".["));
        size_t inVertex = ProgramSource_FindWord(vertexText, base);
        size_t inFragment = ProgramSource_FindWord(fragmentText, base);
        u.vertex = inVertex != std::string::npos;
        // Fragment offsets are raised by the vertex source's length, so they sort after everything
        // found there: with 1000 vertex characters, fragment offset 40 becomes 1040. A name in
        // both sources takes its vertex place, and one found in neither goes last.
        size_t order = u.vertex                          ? inVertex
                       : inFragment != std::string::npos ? vertexText.size() + inFragment
                                                         : std::string::npos;
        found.push_back({u, location, order});
    }
    // Members of one struct share a base name and so an equal order; the stable sort keeps them in
    // the order GL listed them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.order < b.order; });
    std::vector<std::pair<ProgramUniform, GLint>> out;
    for (const Found& f : found)
        out.emplace_back(f.uniform, f.location);
    return out;
}

// Attribute bindings take effect at the next link, so this has to run before glLinkProgram. GL
// accepts names the shader doesn't use.
void BindAttributes(GLuint program, const ProgramDesc& desc) {
    for (const FixedAttribute& a : kFixedAttributes)
        glBindAttribLocation(program, a.location, a.name);
    GLuint next = kAttribFixedCount;
    for (int32_t i = 0; i < desc.attributeCount && next < kAttribCount; ++i) {
        const char* name = desc.attributes[i];
        // Empty and fixed names use up no location. For in_Position, "", "a", "b" the last two get
        // kAttribFixedCount and the one after it.
        if (name == nullptr || *name == 0) continue;
        bool fixed = false;
        for (const FixedAttribute& a : kFixedAttributes)
            fixed = fixed || std::strcmp(a.name, name) == 0;
        if (!fixed) glBindAttribLocation(program, next++, name);
    }
}

} // namespace

// Compiles both stages, links them, lays the uniforms out in registers and stores the program
// under a new handle. It doesn't select the program. Every failure deletes the GL objects made so
// far and returns 0.
uint32_t GlPrograms::Create(const ProgramDesc& desc, ProgramInfo* info) {
    ProgramInfo result;
    // Overwrites the caller's info as a whole, so nothing from an earlier call survives. Stage 0
    // is the vertex stage and 1 the fragment stage; a link failure is reported as stage 1.
    auto fail = [&](int32_t stage, std::string log) -> uint32_t {
        if (info != nullptr) {
            *info = ProgramInfo{};
            info->failedStage = stage;
            info->log = log.empty() ? "unknown error" : std::move(log);
        }
        return 0;
    };
    if (desc.vertexSource == nullptr || *desc.vertexSource == 0) return fail(0, "no source");
    if (desc.fragmentSource == nullptr || *desc.fragmentSource == 0) return fail(1, "no source");

    std::string vertexLog, fragmentLog;
    GLuint vertex =
        CompileStage(GL_VERTEX_SHADER, Wrap(desc.vertexSource, kVertexTail), &vertexLog);
    if (vertex == 0) return fail(0, vertexLog);
    std::string output = FragmentOutput(desc.fragmentSource);
    std::string tail;
    if (!output.empty()) {
        tail = kFragmentTail;
        // The marker occurs once in the tail and is five characters long. The test rounds alpha to
        // 0..255 before comparing it with the reference: 0.5 gives 127.5 + 0.5, so 128.
        tail.replace(tail.find("@OUT@"), 5, output);
    } else {
        // With no known output there is no colour to test, so the alpha uniforms don't exist in
        // this program. Their locations become -1, and GL ignores values sent there.
        tail = "void main() { qf_game_main(); }\n";
    }
    GLuint fragment =
        CompileStage(GL_FRAGMENT_SHADER, Wrap(desc.fragmentSource, tail), &fragmentLog);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return fail(1, fragmentLog);
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    BindAttributes(name, desc);
    glLinkProgram(name);
    // Attached shaders are only marked for deletion here and go away with the program, so deleting
    // the program later frees everything.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE, length = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(name, static_cast<GLsizei>(log.size()), nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        glDeleteProgram(name);
        return fail(1, log);
    }

    Program p;
    p.name = name;
    // Takes the game's own sources, not the wrapped ones, so the order comes from the game's text
    // alone.
    auto uniforms = ActiveUniforms(name, desc.vertexSource, desc.fragmentSource);
    for (auto& [u, location] : uniforms)
        result.uniforms.push_back(u);
    // The loop below pairs result.uniforms[i] with the location in uniforms[i], so this step may
    // fill in registers but must not reorder, add or remove entries.
    Program_AssignRegisters(&result.uniforms);
    result.drawsAsBuiltin = ProgramSource_DrawsAsBuiltin(desc.vertexSource, desc.fragmentSource);
    int32_t registers = 0;
    GLint previous = 0;
    // glUniform calls act on the current program, so this one is made current for the sampler
    // setup and the earlier one is put back afterwards.
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(name);
    for (size_t i = 0; i < uniforms.size(); ++i) {
        const ProgramUniform& u = result.uniforms[i];
        p.uniforms.push_back(Uniform{u, uniforms[i].second});
        if (u.kind == UniformClass::Sampler) {
            std::vector<GLint> units(static_cast<size_t>(u.elements));
            // A sampler's register index serves as its texture unit: an array of 3 at register 2
            // reads units 2, 3 and 4. This is set once here, and Upload skips samplers.
            for (int32_t e = 0; e < u.elements; ++e)
                units[e] = u.registerIndex + e;
            glUniform1iv(uniforms[i].second, u.elements, units.data());
        } else {
            // Finds the end of the highest range in use. Four registers from 0 and one from 4 give
            // 5. Samplers take no space in this array.
            registers = std::max(registers, u.registerIndex + u.registerCount);
        }
    }
    glUseProgram(static_cast<GLuint>(previous));
    // The registers start at zero and a new program starts dirty, so its first Use uploads zeros
    // for whatever the game hasn't set.
    p.registers.resize(static_cast<size_t>(registers));
    p.pixelFix = glGetUniformLocation(name, "qf_PixelFix");
    p.alphaTest = glGetUniformLocation(name, "qf_AlphaTest");
    p.alphaFunc = glGetUniformLocation(name, "qf_AlphaFunc");
    p.alphaRef = glGetUniformLocation(name, "qf_AlphaRef");
    // Handles start at 1, which leaves 0 to mean both failure and the built-in program.
    uint32_t handle = m_nextHandle++;
    m_programs.emplace(handle, std::move(p));
    result.warnings[0] = vertexLog;
    result.warnings[1] = fragmentLog;
    if (info != nullptr) *info = std::move(result);
    return handle;
}

void GlPrograms::Release(uint32_t program) {
    auto it = m_programs.find(program);
    if (it == m_programs.end()) return;
    glDeleteProgram(it->second.name);
    m_programs.erase(it);
    // Drawing falls back to the built-in program when the selected one is released.
    if (m_current == program) m_current = 0;
}

void GlPrograms::Destroy() {
    for (auto& [handle, p] : m_programs)
        glDeleteProgram(p.name);
    m_programs.clear();
    // The handle counter is not reset, so a handle from before this call doesn't come to name a
    // program created later.
    m_current = 0;
}

void GlPrograms::Select(uint32_t program) {
    // Only notes the choice; GL's current program changes in Use. SetFloats and SetInts write to
    // the program noted here, so select first.
    m_current = m_programs.count(program) != 0 ? program : 0;
}

// `count` is in registers, with four values read for each one stored. The values stay in memory
// until Use uploads them, and registers past the program's last one are dropped.
void GlPrograms::SetFloats(uint32_t first, const float* values, uint32_t count) {
    auto it = m_programs.find(m_current);
    if (it == m_programs.end() || values == nullptr) return;
    Program& p = it->second;
    for (uint32_t r = 0; r < count && first + r < p.registers.size(); ++r) {
        Register& reg = p.registers[first + r];
        for (int k = 0; k < 4; ++k) {
            float f = values[r * 4 + k];
            reg.f[k] = f;
            // Each register keeps both forms, so an int uniform can be set with floats. Converting
            // a float outside the int32 range is undefined in C++, so such values and NaN become
            // 0; 3.7 becomes 3.
            reg.i[k] = f >= -2147483648.0f && f < 2147483648.0f ? static_cast<int32_t>(f) : 0;
        }
    }
    p.dirty = true;
}

void GlPrograms::SetInts(uint32_t first, const int32_t* values, uint32_t count) {
    auto it = m_programs.find(m_current);
    if (it == m_programs.end() || values == nullptr) return;
    Program& p = it->second;
    for (uint32_t r = 0; r < count && first + r < p.registers.size(); ++r) {
        Register& reg = p.registers[first + r];
        for (int k = 0; k < 4; ++k) {
            reg.i[k] = values[r * 4 + k];
            // A float holds integers exactly only up to 2^24, so 16777217 is kept as 16777216 here
            // while the int form stays exact.
            reg.f[k] = static_cast<float>(values[r * 4 + k]);
        }
    }
    p.dirty = true;
}

// Every uniform from its registers: vectors and scalars one register an element, a
// matrix one register a row (row-major values, handed over transposed).
void GlPrograms::Upload(Program& p) {
    std::vector<float> floats;
    std::vector<GLint> ints;
    for (const Uniform& uniform : p.uniforms) {
        const ProgramUniform& u = uniform.desc;
        if (u.kind == UniformClass::Sampler || uniform.location < 0) continue;
        int32_t c = u.columns;
        // Packs the values without gaps, as GL expects them. Two vec3 elements take two registers
        // but only six values; the fourth value of each register is left out. GL reads all
        // `elements` from this buffer, so registerCount has to cover them.
        size_t values = static_cast<size_t>(u.registerCount) * c;
        floats.assign(values, 0.0f);
        ints.assign(values, 0);
        for (int32_t r = 0; r < u.registerCount; ++r) {
            size_t at = static_cast<size_t>(u.registerIndex + r);
            // Values beyond the register array stay at the zeros filled in above.
            if (at >= p.registers.size()) break;
            for (int32_t k = 0; k < c; ++k) {
                floats[static_cast<size_t>(r) * c + k] = p.registers[at].f[k];
                ints[static_cast<size_t>(r) * c + k] = p.registers[at].i[k];
            }
        }
        GLint loc = uniform.location;
        GLsizei n = u.elements;
        if (u.kind == UniformClass::Matrix) {
            const float* m = floats.data();
            // For example, GL_FLOAT_MAT2x3 gives 2 * 10 + 3 = 23. GL_TRUE tells GL that the values
            // come row by row, which is how the registers were packed.
            int32_t shape = u.columns * 10 + u.rows; // GLSL matCxR
            switch (shape) {
            case 22:
                glUniformMatrix2fv(loc, n, GL_TRUE, m);
                break;
            case 33:
                glUniformMatrix3fv(loc, n, GL_TRUE, m);
                break;
            case 44:
                glUniformMatrix4fv(loc, n, GL_TRUE, m);
                break;
            case 23:
                glUniformMatrix2x3fv(loc, n, GL_TRUE, m);
                break;
            case 24:
                glUniformMatrix2x4fv(loc, n, GL_TRUE, m);
                break;
            case 32:
                glUniformMatrix3x2fv(loc, n, GL_TRUE, m);
                break;
            case 34:
                glUniformMatrix3x4fv(loc, n, GL_TRUE, m);
                break;
            case 42:
                glUniformMatrix4x2fv(loc, n, GL_TRUE, m);
                break;
            case 43:
                glUniformMatrix4x3fv(loc, n, GL_TRUE, m);
                break;
            }
        } else if (u.type == UniformType::Float) {
            switch (c) {
            case 1:
                glUniform1fv(loc, n, floats.data());
                break;
            case 2:
                glUniform2fv(loc, n, floats.data());
                break;
            case 3:
                glUniform3fv(loc, n, floats.data());
                break;
            case 4:
                glUniform4fv(loc, n, floats.data());
                break;
            }
        } else {
            // Bools go this way too: GL takes integers for them and reads nonzero as true.
            switch (c) {
            case 1:
                glUniform1iv(loc, n, ints.data());
                break;
            case 2:
                glUniform2iv(loc, n, ints.data());
                break;
            case 3:
                glUniform3iv(loc, n, ints.data());
                break;
            case 4:
                glUniform4iv(loc, n, ints.data());
                break;
            }
        }
    }
    p.dirty = false;
}

// Makes the program current first, since the upload and the calls below write to whichever program
// is current. When it returns false, GL's current program is left as it was.
bool GlPrograms::Use(const GlProgramFixes& fixes) {
    auto it = m_programs.find(m_current);
    if (it == m_programs.end()) return false;
    Program& p = it->second;
    glUseProgram(p.name);
    if (p.dirty) Upload(p);
    // Sent on every call, apart from the dirty flag, because the fixes can differ from draw to
    // draw while the registers stay the same.
    glUniform3fv(p.pixelFix, 1, fixes.pixelFix);
    glUniform1i(p.alphaTest, fixes.alphaTest ? 1 : 0);
    glUniform1i(p.alphaFunc, fixes.alphaFunc);
    glUniform1f(p.alphaRef, fixes.alphaRef);
    return true;
}

} // namespace gfx
