/*
 * Keeps the list of shader records read from the game data, compiles them into device programs
 * with a table of their uniforms, and switches the device between them. A record that compiles
 * gets a native part; one that fails keeps an error text, which is reported when the shader is put
 * to use. Switching takes two steps: Shader_SetPending just notes the record, and Shader_Apply,
 * reached through Shader_FlushAndApply when a change is waiting, makes it current and uploads
 * matrices, light values and the lighting switch. The uniform setters address the current record,
 * not the pending one, so values reach a shader only after it was applied.
 */
#include "Graphics/Graphics_Shader.h"

#include "Base/Common.h"
#include "Base/NameIndex.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Light.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_TextureLink.h"
#include "Graphics_API/Graphics_Device.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "host/gfx/gfx.h"

#include <cstring>
#include <string>
#include <vector>

// The register of the current shader's base texture sampler: 0 without a shader, -1 when the
// shader has no such sampler.
int32_t BaseTextureStage = 0;

// A compiled shader's uniforms by the name a lookup gives: the first uniform named with an
// underscore before the name, else the first of the name itself (one search per lookup).
struct ShaderUniformNames {
    // Gives positions in the native part's uniform table. Shader_BuildUniformTable fills it and
    // Shader_ReleaseNative deletes it.
    NameIndex found;
};

namespace {

// The shader list: records by index, null for empty slots.
ShaderRecord** g_shaders = nullptr;
int32_t g_shaderCount = 0;

// The record the next Shader_Apply makes current; null stands for drawing without a shader.
ShaderRecord* g_pending = nullptr;
ShaderRecord* g_currentShader = nullptr;
// True exactly while the pending and the current record differ, so each function that changes
// either one must update it.
bool g_changed = false;

// Growing the array may move it, but the slots hold pointers, so the records themselves stay where
// they are.
void AppendSlot(ShaderRecord* record) {
    MemoryManager::SetLength(reinterpret_cast<void**>(&g_shaders),
                             sizeof(ShaderRecord*) * static_cast<size_t>(g_shaderCount + 1), __FILE__,
                             __LINE__);
    g_shaders[g_shaderCount++] = record;
}

// Name, sources and attribute texts are not freed: Shader_Add stored the pointers it was given, so
// those texts must outlive the record. The attribute array and the error text are the record's
// own.
void FreeRecord(ShaderRecord* r) {
    if (r == nullptr) return;
    if (r->native != nullptr) {
        // Releases what the native part holds; the struct itself is freed separately on the next
        // line.
        Shader_ReleaseNative(r->native);
        MemoryManager::Free(r->native);
    }
    MemoryManager::Free(r->errorText);
    MemoryManager::Free(r->attributes);
    MemoryManager::Free(r);
}

// The uniform table's class and type numbers of the device's.
int32_t ClassOf(gfx::UniformClass kind) {
    switch (kind) {
    case gfx::UniformClass::Scalar:
        return kUniformScalar;
    case gfx::UniformClass::Vector:
        return kUniformVector;
    case gfx::UniformClass::Matrix:
        return kUniformMatrix;
    case gfx::UniformClass::Sampler:
        return kUniformSampler;
    }
    return kUniformScalar;
}

int32_t TypeOf(gfx::UniformType type) {
    switch (type) {
    case gfx::UniformType::Bool:
        return kUniformBool;
    case gfx::UniformType::Int:
        return kUniformInt;
    case gfx::UniformType::Float:
        return kUniformFloat;
    case gfx::UniformType::Sampler:
        return kUniformSamplerType;
    }
    return kUniformFloat;
}

// A compilation failure of one stage: the text is kept, the console hears of it.
bool Fail(ShaderRecord* r, int32_t stage, const std::string& text) {
    // The earlier text goes first, so a record holds one message at most. A non-null text also
    // makes Shader_SetNative report the error instead of setting a program.
    MemoryManager::Free(r->errorText);
    r->errorText = String_Duplicate(text.c_str());
    r->errorStage = stage;
    const char* name = r->name != nullptr ? r->name : "";
    if (stage == 0)
        Console_Main->Output("Error in vertex shader \"%s\":\n\n %s\n", name, text.c_str());
    else
        Console_Main->Output("Error in fragment shader \"%s\"\n\n %s\n", name, text.c_str());
    return false;
}

bool HasText(const char* text) {
    return text != nullptr && *text != 0;
}

// The uniform `index` of the current compiled shader, or null.
const ShaderUniform* CurrentUniform(int32_t index) {
    // The one gate for the setters: a lookup's -1, an index past the table or a shader that did
    // not compile all give null. Shader_Apply can therefore pass indexes without checking that the
    // shader has those uniforms.
    if (g_currentShader == nullptr || g_currentShader->native == nullptr) return nullptr;
    if (index < 0 || index >= g_currentShader->native->uniformCount) return nullptr;
    return &g_currentShader->native->uniforms[index];
}

int32_t Truncate(double d) {
    // Converting a double outside the int range is undefined in C++, so such values become 0. The
    // open bounds admit fractions that truncate into range: -2147483648.5 gives -2147483648. NaN
    // fails both comparisons and gives 0 too.
    return d > -2147483649.0 && d < 2147483648.0 ? static_cast<int32_t>(d) : 0;
}

// Counts are in registers of four values, not in single floats.
void UploadFloats(const ShaderUniform* u, const float* values, int32_t registers) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr || registers <= 0) return;
    device->SetProgramFloats(static_cast<uint32_t>(u->registerIndex), values,
                             static_cast<uint32_t>(registers));
}

void UploadInts(const ShaderUniform* u, const int32_t* values, int32_t registers) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr || registers <= 0) return;
    device->SetProgramInts(static_cast<uint32_t>(u->registerIndex), values,
                           static_cast<uint32_t>(registers));
}

// The four-value setters: values beyond n are 0; one register is written (the first of a
// uniform of several: what further registers hold is left to earlier uploads).
template <typename T, typename Convert>
bool SetFour(int32_t index, int32_t n, const double* values, Convert convert,
             void (*upload)(const ShaderUniform*, const T*, int32_t)) {
    const ShaderUniform* u = CurrentUniform(index);
    if (u == nullptr) return false;
    T four[4] = {};
    for (int32_t i = 0; i < n && i < 4; ++i)
        four[i] = convert(values[i]);
    // Two values 0.5 and 2 go up as 0.5, 2, 0, 0. A uniform without registers uploads nothing, yet
    // the setter still answers true because the uniform exists.
    upload(u, four, u->registerCount > 0 ? 1 : 0);
    return true;
}

// Values laid into registers of four: whole float4 registers as they are; otherwise row
// by row, `columns` values a register, and square blocks of a kind-1 shader transposed.
template <typename T>
bool SetArray(int32_t index, int32_t count, const T* values,
              void (*upload)(const ShaderUniform*, const T*, int32_t)) {
    const ShaderUniform* u = CurrentUniform(index);
    if (u == nullptr) return false;
    // An empty upload to an existing uniform counts as done; false is kept for a missing uniform.
    if (count <= 0 || values == nullptr) return true;
    if (u->columns == 4 && u->rows == 1 && count % 4 == 0) {
        // Values beyond the uniform's registers are dropped: 12 floats are three registers, cut to
        // two when the uniform has two.
        int32_t registers = count / 4 < u->registerCount ? count / 4 : u->registerCount;
        upload(u, values, registers);
        return true;
    }
    // Zero sizes become 1, which keeps the divisions below defined.
    int32_t columns = u->columns > 0 ? u->columns : 1;
    int32_t rows = u->rows > 0 ? u->rows : 1;
    int32_t per = columns * rows;
    // Rounded up, so a partly given last element still gets its room, filled with zeros. Seven
    // values for three columns and one row make three elements: (v0, v1, v2, 0), (v3, v4, v5, 0),
    // (v6, 0, 0, 0).
    int32_t elements = (count + per - 1) / per;
    std::vector<T> buffer(static_cast<size_t>(elements) * rows * 4, T{});
    int32_t lines = (count + columns - 1) / columns;
    for (int32_t r = 0; r < lines; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            int32_t i = r * columns + c;
            if (i < count) buffer[static_cast<size_t>(r) * 4 + c] = values[i];
        }
    // Only pairs above the diagonal are visited, as swapping a pair twice would undo it. In the
    // second 3 x 3 matrix, row 0 column 2 is at (3 + 0) * 4 + 2 = 14 and trades with (3 + 2) * 4 +
    // 0 = 20.
    if (rows == columns && rows >= 2 && g_currentShader->kind == 1) {
        for (int32_t e = 0; e < elements; ++e)
            for (int32_t i = 0; i < rows; ++i)
                for (int32_t j = i + 1; j < rows; ++j)
                    std::swap(buffer[static_cast<size_t>(e * rows + i) * 4 + j],
                              buffer[static_cast<size_t>(e * rows + j) * 4 + i]);
    }
    // Limited to the uniform's own registers, so a long array does not run on into those that
    // follow.
    int32_t registers = elements * rows < u->registerCount ? elements * rows : u->registerCount;
    upload(u, buffer.data(), registers);
    return true;
}

// Reads the entry at `entry` into `f` (its attribute names into `attributes`); false
// when the entry does not lie inside the game data.
bool ReadEntry(uint32_t entry, ShaderEntryFields* f, std::vector<const char*>* attributes) {
    // The fixed part: name and kind word, eight source words from byte 8, and the attribute count
    // at byte 40, 44 bytes in all.
    const uint8_t* p = GameData_At(entry, 44);
    if (p == nullptr) return false;
    uint32_t n = GameData_U32(p + 40);
    // The limit on n comes before the product: 4 * n must stay within 32 bits, or a huge count
    // such as 0x40000000 would wrap to 0 and pass the range test.
    if (n > 0x100000 || GameData_At(entry, 44 + 4 * n) == nullptr) return false;
    uint32_t kindWord = GameData_U32(p + 4);
    f->name = GameData_Text(GameData_U32(p));
    f->kind = static_cast<int32_t>(kindWord & 0x7FFFFFFFu);
    for (int32_t s = 0; s < kShaderSourceCount; ++s)
        f->sources[s] = GameData_Text(GameData_U32(p + 8 + 4 * s));
    attributes->resize(n);
    for (uint32_t a = 0; a < n; ++a)
        (*attributes)[a] = GameData_Text(GameData_U32(p + 44 + 4 * a));
    f->attributeCount = static_cast<int32_t>(n);
    // Points into the caller's vector, so the fields are usable only while that vector lives
    // unchanged; Shader_Add copies the pointers out.
    f->attributes = attributes->data();
    if ((kindWord & 0x80000000u) == 0) return true;
    // With two attributes the version word is at byte 52, the four blocks take bytes 56 to 87 and
    // the further two 88 to 103. Each part is range-checked before it is read, and a false result
    // may leave the fields partly filled.
    const uint8_t* tail = GameData_At(entry + 44 + 4 * n, 4);
    if (tail == nullptr) return false;
    uint32_t version = GameData_U32(tail);
    if (version >= 1) {
        if (GameData_At(entry + 48 + 4 * n, 32) == nullptr) return false;
        for (int32_t b = 0; b < 4; ++b) {
            f->blocks[b][0] = GameData_U32(tail + 4 + 8 * b);
            f->blocks[b][1] = GameData_U32(tail + 8 + 8 * b);
        }
    }
    if (version >= 2) {
        if (GameData_At(entry + 80 + 4 * n, 16) == nullptr) return false;
        for (int32_t b = 0; b < 2; ++b)
            f->furtherBlocks[b] = GameData_U32(tail + 36 + 8 * b);
    }
    return true;
}

// The name with an underscore before it first, then the name itself; exact and
// case-sensitive, first match in table order. Games look uniforms up by name as they draw
// (a palette swap sets dozens at each draw): a compiled shader finds them in its index.
int32_t FindEntry(const ShaderRecord* r, const char* name) {
    if (r == nullptr || r->native == nullptr || name == nullptr) return -1;
    const ShaderNative* native = r->native;
    // Gives the same answer as the two passes below, which serve a native part without an index.
    // With uniforms "tex" and "_tex", looking up "tex" finds "_tex" even when "tex" stands first
    // in the table.
    if (const ShaderUniformNames* names = native->names) return names->found.Find(name);
    for (int32_t i = 0; i < native->uniformCount; ++i) {
        const char* entry = native->uniforms[i].name;
        if (entry[0] == '_' && std::strcmp(entry + 1, name) == 0) return i;
    }
    for (int32_t i = 0; i < native->uniformCount; ++i)
        if (std::strcmp(name, native->uniforms[i].name) == 0) return i;
    return -1;
}

// Called through Graphics_MatrixChanged. It ignores which matrix changed and uploads all five
// again, to the current shader; a pending one gets them when it is applied.
void MatrixChanged(int32_t) {
    if (g_currentShader == nullptr || g_currentShader->native == nullptr) return;
    Shader_SetUniformMatrices(g_currentShader->uniformMatrices, 5, &Graphics_Matrices.matrices[0][0]);
}

} // namespace

// ---- The shader list ----

ShaderRecord* Shader_Add(const ShaderEntryFields& f) {
    // The native part and the error text are not set below, so the record relies on its memory
    // arriving zeroed.
    auto* r = static_cast<ShaderRecord*>(
        MemoryManager::Alloc(sizeof(ShaderRecord), __FILE__, __LINE__, true));
    // Taken before the append, so it equals the slot the record is about to get.
    r->index = g_shaderCount;
    r->name = f.name;
    r->kind = f.kind;
    for (int32_t i = 0; i < kShaderSourceCount; ++i)
        r->sources[i] = f.sources[i];
    std::memcpy(r->blocks, f.blocks, sizeof r->blocks);
    std::memcpy(r->furtherBlocks, f.furtherBlocks, sizeof r->furtherBlocks);
    r->errorStage = 0;
    r->attributeCount = f.attributeCount > 0 ? f.attributeCount : 0;
    if (r->attributeCount > 0) {
        r->attributes = static_cast<const char**>(
            MemoryManager::Alloc(sizeof(const char*) * static_cast<size_t>(r->attributeCount),
                                 __FILE__, __LINE__, true));
        for (int32_t i = 0; i < r->attributeCount; ++i)
            r->attributes[i] = f.attributes != nullptr ? f.attributes[i] : nullptr;
    }
    // -1 means not found; CurrentUniform refuses it, so uploads for these uniforms do nothing
    // until a compile fills them in.
    r->baseTextureSampler = -1;
    r->uniformMatrices = r->uniformLightsDirection = r->uniformLightsPosRange = -1;
    r->uniformLightsColour = r->uniformAmbientColour = r->uniformLightingEnabled = -1;
    AppendSlot(r);
    return r;
}

// An empty slot still takes an index, which keeps the later shaders at their positions in the game
// data's list.
void Shader_AddEmpty() {
    AppendSlot(nullptr);
}

// Entry layout: name, kind word (bit 31: extended), eight source texts, attribute count
// n and n attribute names; extended entries then a version, four {offset, size} blocks
// from version 1 and two {offset, size} blocks (offsets kept) from version 2.
bool Shader_Load(uint8_t* data, uint32_t length, uint8_t*) {
    // The old list goes before the new data is looked at, so a failed read leaves no shaders at
    // all.
    Shader_FreeAll();
    GameDataList list;
    if (!GameData_ReadList(data, length, &list)) return false;
    bool intact = true;
    for (uint32_t i = 0; i < list.count; ++i) {
        uint32_t entry = GameData_ListEntry(list, i);
        ShaderEntryFields f;
        std::vector<const char*> attributes;
        if (entry == 0 || !ReadEntry(entry, &f, &attributes)) {
            // A zero entry is a proper empty slot and leaves the result alone; an entry that
            // cannot be read makes it false, though loading goes on.
            intact = intact && entry == 0;
            Shader_AddEmpty();
            continue;
        }
        ShaderRecord* r = Shader_Add(f);
        // A failed compile does not change the result. When it left no text, as with missing
        // sources or no device, a general one is stored so that using the shader later reports an
        // error.
        if (!Shader_Compile(r) && r->errorText == nullptr) {
            Console_Main->Output(
                "Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                r->name != nullptr ? r->name : "");
            r->errorText = String_Duplicate("Invalid shader");
        }
    }
    return intact;
}

ShaderRecord* Shader_Get(int32_t index) {
    return index >= 0 && index < g_shaderCount ? g_shaders[index] : nullptr;
}

bool Shader_Exists(int32_t index) {
    return Shader_Get(index) != nullptr;
}

int32_t Shader_Find(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < g_shaderCount; ++i)
        if (g_shaders[i] != nullptr && g_shaders[i]->name != nullptr &&
            std::strcmp(g_shaders[i]->name, name) == 0)
            return i;
    return -1;
}

int32_t Shader_Count() {
    return g_shaderCount;
}

void Shader_FreeAll() {
    gfx::Device* device = Graphics_GetDevice();
    // The device is moved off the current program before FreeRecord releases it.
    if (g_currentShader != nullptr && device != nullptr) device->SetProgram(0);
    g_pending = g_currentShader = nullptr;
    g_changed = false;
    BaseTextureStage = 0;
    for (int32_t i = 0; i < g_shaderCount; ++i)
        FreeRecord(g_shaders[i]);
    MemoryManager::Free(g_shaders);
    g_shaders = nullptr;
    g_shaderCount = 0;
}

// ---- The device side ----

bool Shader_Compile(ShaderRecord* r) {
    const char* vertex = r->sources[kShaderSourceGLSLVertex];
    const char* fragment = r->sources[kShaderSourceGLSLFragment];
    // Returns without an error text, unlike a failure reported by the device; Shader_Load tells
    // the two apart by that.
    if (!HasText(vertex) || !HasText(fragment)) return false;
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return false;
    gfx::ProgramDesc desc;
    desc.vertexSource = vertex;
    desc.fragmentSource = fragment;
    desc.attributes = r->attributes;
    desc.attributeCount = r->attributeCount;
    gfx::ProgramInfo info;
    uint32_t program = device->CreateProgram(desc, &info);
    if (program == 0) return Fail(r, info.failedStage, info.log);
    // A stage that compiled with warnings counts as failed, as a compiler error would.
    for (int32_t stage = 0; stage < 2; ++stage) {
        if (info.warnings[stage].empty()) continue;
        // Released before reporting, since the program is not yet stored in the record and nothing
        // else would free it.
        device->ReleaseProgram(program);
        return Fail(r, stage, info.warnings[stage]);
    }
    auto* native = static_cast<ShaderNative*>(
        MemoryManager::Alloc(sizeof(ShaderNative), __FILE__, __LINE__, true));
    native->names = nullptr;
    native->program = program;
    native->drawsAsBuiltin = info.drawsAsBuiltin;
    // Attached only after both stages passed, so a null native part means there is no usable
    // program.
    r->native = native;
    Shader_BuildUniformTable(r, info);
    return true;
}

void Shader_ReleaseNative(ShaderNative* native) {
    if (native == nullptr) return;
    gfx::Device* device = Graphics_GetDevice();
    if (native->program != 0 && device != nullptr) device->ReleaseProgram(native->program);
    // Handles, pointers and the count are cleared as they are released, so a second call finds
    // nothing left to do.
    native->program = 0;
    delete native->names;
    native->names = nullptr;
    for (int32_t i = 0; i < native->uniformCount; ++i)
        MemoryManager::Free(native->uniforms[i].name);
    MemoryManager::Free(native->uniforms);
    native->uniforms = nullptr;
    native->uniformCount = 0;
}

void Shader_BuildUniformTable(ShaderRecord* r, const gfx::ProgramInfo& info) {
    ShaderNative* native = r->native;
    if (native == nullptr) return;
    int32_t count = static_cast<int32_t>(info.uniforms.size());
    native->uniforms =
        count > 0
            ? static_cast<ShaderUniform*>(MemoryManager::Alloc(
                  sizeof(ShaderUniform) * static_cast<size_t>(count), __FILE__, __LINE__, true))
            : nullptr;
    native->uniformCount = count;
    for (int32_t i = 0; i < count; ++i) {
        const gfx::ProgramUniform& d = info.uniforms[static_cast<size_t>(i)];
        ShaderUniform& u = native->uniforms[i];
        // The table owns copies of the names, because the program info they come from ends with
        // Shader_Compile.
        u.name = String_Duplicate(d.name.c_str());
        u.handle = i;
        u.vertex = d.vertex ? 1 : 0;
        u.registerIndex = d.registerIndex;
        u.registerCount = d.registerCount;
        u.uniformClass = ClassOf(d.kind);
        u.type = TypeOf(d.type);
        u.columns = d.columns;
        u.rows = d.rows;
        u.size = d.columns * d.rows;
        u.elements = d.elements;
        // Four bytes a value: an array of five 4 x 4 matrices has size 16 and takes 4 * 16 * 5 =
        // 320 bytes.
        u.bytes = 4 * u.size * u.elements;
    }
    delete native->names;
    native->names = new ShaderUniformNames;
    // Underscored names first, so that a plain name of the same text never displaces one;
    // within each pass the first uniform of a name stays.
    for (int32_t i = 0; i < count; ++i) {
        const char* name = native->uniforms[i].name;
        if (name[0] == '_') native->names->found.Add(name + 1, i);
    }
    for (int32_t i = 0; i < count; ++i)
        native->names->found.Add(native->uniforms[i].name, i);
    // These lookups go through the name index and must follow its building. The sampler is kept as
    // a register number, the others as positions in the uniform table.
    r->baseTextureSampler = Shader_FindSampler(r, kShaderBaseTexture);
    r->uniformMatrices = Shader_FindUniform(r, kShaderMatrices);
    r->uniformLightsDirection = Shader_FindUniform(r, kShaderLightsDirection);
    r->uniformLightsPosRange = Shader_FindUniform(r, kShaderLightsPosRange);
    r->uniformLightsColour = Shader_FindUniform(r, kShaderLightsColour);
    r->uniformAmbientColour = Shader_FindUniform(r, kShaderAmbientColour);
    r->uniformLightingEnabled = Shader_FindUniform(r, kShaderLightingEnabled);
}

int32_t Shader_FindUniform(const ShaderRecord* r, const char* name) {
    return FindEntry(r, name);
}

int32_t Shader_FindSampler(const ShaderRecord* r, const char* name) {
    int32_t i = FindEntry(r, name);
    // A position of 0 or more also proves that the record and its native part exist, so they need
    // no test of their own.
    return i >= 0 ? r->native->uniforms[i].registerIndex : -1;
}

ShaderRecord* Shader_Pending() {
    return g_pending;
}

ShaderRecord* Shader_Current() {
    return g_currentShader;
}

bool Shader_ChangePending() {
    return g_changed;
}

void Shader_SetPending(ShaderRecord* record) {
    if (record == g_pending) return;
    g_pending = record;
    // Compared with the current record, not the former pending one: with A current, choosing B
    // sets the flag and choosing A again clears it, so no switch is made.
    g_changed = record != g_currentShader;
}

void Shader_ClearPending() {
    if (g_pending == nullptr) return;
    g_pending = nullptr;
    g_changed = g_currentShader != nullptr;
}

void Shader_SetNative(ShaderRecord* r) {
    gfx::Device* device = Graphics_GetDevice();
    // A shader with an error text is reported instead of set, and the device keeps the program it
    // had.
    if (r != nullptr && r->errorText != nullptr) {
        int32_t savedType = event_type;
        Shader_ErrorName = r->name;
        Shader_ErrorStage = static_cast<uint8_t>(r->errorStage);
        // The event type is -1 just while the error is reported and is put back afterwards; name
        // and stage are stored before the call.
        event_type = -1;
        RuntimeError_Report(r->errorText, true);
        event_type = savedType;
        return;
    }
    if (device == nullptr) return;
    device->SetProgram(r != nullptr && r->native != nullptr ? r->native->program : 0);
}

void Shader_Apply() {
    // Geometry already batched belongs to the old shader, so it is drawn before the program
    // changes.
    GraphicsFlush();
    // Set before the uploads below, because the setters look their uniforms up in the current
    // record.
    g_currentShader = g_pending;
    g_changed = false;
    Shader_SetNative(g_currentShader);
    if (g_currentShader == nullptr) {
        BaseTextureStage = 0;
        return;
    }
    ShaderRecord* r = g_currentShader;
    Shader_SetUniformMatrices(r->uniformMatrices, 5, &Graphics_Matrices.matrices[0][0]);
    BaseTextureStage = r->baseTextureSampler;
    uint32_t ambient = Light_Table.ambient;
    // The lowest byte comes first: 0xFF804020 gives about 0.125, 0.251, 0.502 and 1.
    const float ambientValues[4] = {(ambient & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
                                    ((ambient >> 16) & 0xFF) / 255.0f, (ambient >> 24) / 255.0f};
    Shader_SetUniformFloatArray(r->uniformAmbientColour, 4, ambientValues);
    Shader_SetUniformFloatArray(r->uniformLightsDirection, 4 * kLightCount,
                                &Light_Table.direction[0][0]);
    float colours[kLightCount][4];
    Light_ShaderColours(colours);
    Shader_SetUniformFloatArray(r->uniformLightsColour, 4 * kLightCount, &colours[0][0]);
    Shader_SetUniformFloatArray(r->uniformLightsPosRange, 4 * kLightCount,
                                &Light_Table.positionRange[0][0]);
    // Any non-zero render state counts as on and is uploaded as 1.
    const double lighting = RenderState_Get(kRSLighting) != 0 ? 1.0 : 0.0;
    Shader_SetUniformBool(r->uniformLightingEnabled, 1, &lighting);
}

// The batch is flushed even when no shader change is waiting.
void Shader_FlushAndApply() {
    GraphicsFlush();
    if (g_changed) Shader_Apply();
}

bool Shader_SetUniformBool(int32_t index, int32_t n, const double* values) {
    // Values are truncated, not reduced to 0 or 1: 0.5 uploads as 0 and 2 as 2.
    return SetFour<int32_t>(index, n, values, Truncate, UploadInts);
}

bool Shader_SetUniformInt(int32_t index, int32_t n, const double* values) {
    return SetFour<int32_t>(index, n, values, Truncate, UploadInts);
}

bool Shader_SetUniformFloat(int32_t index, int32_t n, const double* values) {
    return SetFour<float>(
        index, n, values, [](double d) { return static_cast<float>(d); }, UploadFloats);
}

bool Shader_SetUniformIntArray(int32_t index, int32_t count, const int32_t* values) {
    return SetArray<int32_t>(index, count, values, UploadInts);
}

bool Shader_SetUniformFloatArray(int32_t index, int32_t count, const float* values) {
    return SetArray<float>(index, count, values, UploadFloats);
}

// n matrices of 16 floats into n × 4 registers (not limited by the uniform's count), each
// transposed for a 4 × 4 uniform of a kind-1 shader.
bool Shader_SetUniformMatrices(int32_t index, int32_t n, const float* values) {
    const ShaderUniform* u = CurrentUniform(index);
    if (u == nullptr) return false;
    if (n <= 0 || values == nullptr) return true;
    // Worked on in a copy, so the caller's matrices, such as the shared Graphics_Matrices, are
    // never altered by the transposing.
    std::vector<float> buffer(values, values + static_cast<size_t>(n) * 16);
    // Rows and columns trade places within each matrix: in the second one, element 16 + 0 * 4 + 3
    // = 19 takes its value from 16 + 3 * 4 + 0 = 28.
    if (u->rows == 4 && u->columns == 4 && g_currentShader->kind == 1)
        for (int32_t m = 0; m < n; ++m)
            for (int32_t i = 0; i < 4; ++i)
                for (int32_t j = 0; j < 4; ++j)
                    buffer[static_cast<size_t>(m) * 16 + i * 4 + j] =
                        values[static_cast<size_t>(m) * 16 + j * 4 + i];
    // Four registers a matrix, so the five matrices of Shader_Apply fill 20.
    UploadFloats(u, buffer.data(), n * 4);
    return true;
}

// Until this hook is set, a matrix change reaches a shader only at its next Shader_Apply.
void Shader_Init() {
    Graphics_MatrixChanged = MatrixChanged;
}
