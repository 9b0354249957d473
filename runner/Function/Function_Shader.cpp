// The shader built-ins, texture_set_stage and the texel-size queries. Messages are
// non-fatal reports; after one the result keeps its default (-1) and nothing changes.
#include "Function/Function_Shader.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_Shader.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"

#include <cmath>
#include <vector>

namespace {

// Gives each routine below the one parameter list that the TRoutine entries of the table at the
// end need.
#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Returns void, so a void routine can report and leave in one statement: return ReportShader(...).
void ReportShader(const char* text) {
    RuntimeError_Report(text, false);
}

// The index is compared with argc before args[i] is read, so a missing argument answers false
// instead of reading past the list. Only VALUE_REAL passes; booleans and integer kinds are
// refused.
bool IsReal(int argc, RValue* args, int i) {
    return i < argc && args[i].Kind() == VALUE_REAL;
}

bool IsArray(int argc, RValue* args, int i) {
    return i < argc && args[i].Kind() == VALUE_ARRAY;
}

// Truncated toward zero; NaN and values beyond 32 bits give -2147483648, which names
// nothing.
int32_t Whole(double d) {
    double t = std::trunc(d);
    // NaN fails both comparisons and takes the INT32_MIN branch, so the cast only sees values it
    // is defined for. 2.9 gives 2 and -0.5 gives 0.
    return t >= -2147483648.0 && t <= 2147483647.0 ? static_cast<int32_t>(t) : INT32_MIN;
}

// The number an array element holds (0 for kinds that hold none).
double NumberOf(const RValue& v) {
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v.val;
    case VALUE_INT32:
        return v.v32;
    // Strings, nested arrays and the like become 0 without a report, so one odd element does not
    // stop an array upload.
    case VALUE_INT64:
        return static_cast<double>(v.v64);
    default:
        return 0;
    }
}

// The first row of an array argument (null and 0 when it has none).
const RefArrayRow* FirstRow(const RValue& v) {
    // Reads the array pointer without looking at the kind, so callers check with IsArray first.
    // The returned row still belongs to the array, and rows after the first are ignored.
    const RefArray* a = v.pRefArray;
    if (a == nullptr || a->rowCount < 1 || a->rows == nullptr) return nullptr;
    return &a->rows[0];
}

// Argument 0 as a shader index inside the list, or -1 after "Illegal shader handle".
bool ShaderIndex(RValue* args, int32_t* index) {
    // The caller must already have checked that argument 0 exists and is a real.
    int32_t i = Whole(args[0].val);
    if (i < 0 || i >= Shader_Count()) {
        ReportShader("Illegal shader handle");
        return false;
    }
    *index = i;
    return true;
}

QF_ROUTINE(F_ShaderSet) {
    result = RValue_Real(-1);
    if (argc != 1) return ReportShader("shader_set: Illegal argument count");
    if (!IsReal(argc, args, 0)) return ReportShader("Illegal argument type");
    int32_t index = Whole(args[0].val);
    // Tested before the range check, because -1 is the request for no shader and not a bad handle.
    // Truncation comes first, so -1.9 also lands here.
    if (index == -1) {
        Shader_ClearPending();
    } else if (index < 0 || index >= Shader_Count()) {
        return ReportShader("Illegal shader handle");
    } else {
        Shader_SetPending(Shader_Get(index));
    }
    // The branches above only record the wanted shader; it takes effect here, and only when a
    // change is pending.
    if (Shader_ChangePending()) Shader_Apply();
}

QF_ROUTINE(F_ShaderReset) {
    result = RValue_Real(-1);
    if (argc != 0) return ReportShader("shader_set: Illegal argument count");
    // Drawing queued so far is flushed while the old shader is still in force, before the pending
    // one is cleared.
    GraphicsFlush();
    Shader_ClearPending();
    if (Shader_ChangePending()) Shader_Apply();
}

// shader_get_uniform and shader_get_sampler_index.
void Lookup(RValue& result, int argc, RValue* args, const char* countText,
            int32_t (*find)(const ShaderRecord*, const char*)) {
    result = RValue_Real(-1);
    if (argc != 2) return ReportShader(countText);
    if (!IsReal(argc, args, 0) || args[1].Kind() != VALUE_STRING)
        return ReportShader("Illegal argument type");
    // Filled by ShaderIndex only when it returns true; on false the report has already been made
    // and the result stays -1.
    int32_t index;
    if (!ShaderIndex(args, &index)) return;
    result = RValue_Real(find(Shader_Get(index), String_GetText(&args[1])));
}

QF_ROUTINE(F_ShaderGetUniform) {
    Lookup(result, argc, args, "shader_get_uniform: Illegal argument count", Shader_FindUniform);
}

QF_ROUTINE(F_ShaderGetSamplerIndex) {
    Lookup(result, argc, args, "shader_get_sampler_index: Illegal argument count",
           Shader_FindSampler);
}

// shader_set_uniform_i and shader_set_uniform_f: a uniform and one to four values.
void SetValues(RValue& result, int argc, RValue* args, const char* countText,
               bool (*set)(int32_t, int32_t, const double*)) {
    // Stays -1 after a successful call too, since the bool that set returns is not used.
    result = RValue_Real(-1);
    // The count includes the uniform handle, so 2 to 5 arguments carry 1 to 4 values, which also
    // keeps the copy below inside values[4].
    if (argc < 2 || argc > 5) return ReportShader(countText);
    // All arguments are checked before anything is flushed or set, so one bad value leaves the
    // uniform as it was.
    for (int i = 0; i < argc; ++i)
        if (!IsReal(argc, args, i)) return ReportShader("Illegal argument type");
    Shader_FlushAndApply();
    double values[4] = {};
    // Shifts past the handle: arguments (u, 0.5, 1) give argc 3, a count of 2 and values {0.5, 1,
    // 0, 0}.
    for (int i = 1; i < argc; ++i)
        values[i - 1] = args[i].val;
    set(Whole(args[0].val), argc - 1, values);
}

QF_ROUTINE(F_ShaderSetUniformI) {
    SetValues(result, argc, args, "shader_set_uniform_i: Illegal argument count",
              Shader_SetUniformInt);
}

QF_ROUTINE(F_ShaderSetUniformF) {
    SetValues(result, argc, args, "shader_set_uniform_f: Illegal argument count",
              Shader_SetUniformFloat);
}

// The argument count is not checked: missing arguments count as arguments of the wrong
// kind.
QF_ROUTINE(F_ShaderSetUniformIArray) {
    result = RValue_Real(-1);
    if (!IsReal(argc, args, 0) || !IsArray(argc, args, 1)) return ReportShader("Illegal argument type");
    Shader_FlushAndApply();
    const RefArrayRow* row = FirstRow(args[1]);
    if (row == nullptr || row->length < 1) return ReportShader("Illegal array count");
    std::vector<int32_t> values(static_cast<size_t>(row->length));
    for (int32_t i = 0; i < row->length; ++i) {
        // Elements truncate toward zero, so -1.7 gives -1. Unlike Whole, NaN or a number beyond 32
        // bits, such as 3000000000, becomes 0 here.
        double t = std::trunc(NumberOf(row->items[i]));
        values[i] = t >= -2147483648.0 && t <= 2147483647.0 ? static_cast<int32_t>(t) : 0;
    }
    Shader_SetUniformIntArray(Whole(args[0].val), row->length, values.data());
}

QF_ROUTINE(F_ShaderSetUniformFArray) {
    result = RValue_Real(-1);
    if (!IsReal(argc, args, 0) || !IsArray(argc, args, 1)) return ReportShader("Illegal argument type");
    Shader_FlushAndApply();
    const RefArrayRow* row = FirstRow(args[1]);
    if (row == nullptr || row->length < 1) return ReportShader("Illegal array count");
    std::vector<float> values(static_cast<size_t>(row->length));
    // Each element goes through NumberOf and is then narrowed from double to float, so a value
    // like 0.1 is rounded to the nearest float.
    for (int32_t i = 0; i < row->length; ++i)
        values[i] = static_cast<float>(NumberOf(row->items[i]));
    Shader_SetUniformFloatArray(Whole(args[0].val), row->length, values.data());
}

QF_ROUTINE(F_ShaderSetUniformMatrix) {
    result = RValue_Real(-1);
    if (!IsReal(argc, args, 0)) return ReportShader("Illegal argument type");
    Shader_FlushAndApply();
    // The script passes only the uniform handle; the sixteen floats are the world matrix as it
    // stands at this call.
    float world[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    Shader_SetUniformMatrices(Whole(args[0].val), 1, world);
}

QF_ROUTINE(F_ShaderSetUniformMatrixArray) {
    result = RValue_Real(-1);
    if (argc != 2) return ReportShader("shader_set_uniform_matrix: Illegal argument count");
    if (!IsReal(argc, args, 0) || !IsArray(argc, args, 1)) return ReportShader("Illegal argument type");
    Shader_FlushAndApply();
    const RefArrayRow* row = FirstRow(args[1]);
    // A missing row counts as length 0, so the single test below covers both no row and too few
    // elements.
    int32_t c = row != nullptr ? row->length : 0;
    if (c < 16) return ReportShader("Illegal array count");
    // Only whole matrices are sent: 40 elements give 2 matrices, read from the first 32, and the
    // last 8 are ignored.
    int32_t matrices = c / 16;
    std::vector<float> values(static_cast<size_t>(matrices) * 16);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(NumberOf(row->items[i]));
    Shader_SetUniformMatrices(Whole(args[0].val), matrices, values.data());
}

QF_ROUTINE(F_ShaderIsCompiled) {
    result = RValue_Real(-1);
    if (argc != 1) return ReportShader("shader_set: Illegal argument count");
    if (!IsReal(argc, args, 0)) return ReportShader("Illegal argument type");
    int32_t index;
    if (!ShaderIndex(args, &index)) return;
    const ShaderRecord* r = Shader_Get(index);
    // A record without error text counts as compiled. The answer is 1 or 0 for a handle in the
    // list, while a refused handle keeps -1.
    result = RValue_Real(r != nullptr && r->errorText == nullptr ? 1 : 0);
}

QF_ROUTINE(F_ShadersAreSupported) {
    result = RValue_Real(-1);
    if (argc != 0) return ReportShader("shaders_are_supported: Illegal argument count");
    result = RValue_Real(Display_ShadersSupported() ? 1 : 0);
}

// A texture handle of a script: a texture id in use gives its record; -1 or another id
// below the table's count gives none (*named false); a page-entry handle gives the
// record of the entry's texture, which must exist. False when the handle names nothing
// that may be used.
bool ResolveTexture(int32_t handle, TextureRecord** record) {
    int32_t id = -1;
    // Needed by the call to TextureHandle_Resolve; only the id is used afterwards.
    TPageEntry* entry = nullptr;
    *record = nullptr;
    switch (TextureHandle_Resolve(handle, &id, &entry)) {
    case TextureHandleKind::Texture:
        *record = Texture_GetNative(id);
        return true;
    case TextureHandleKind::PageEntry:
        // A page entry can name a texture that does not exist, so the id is checked before its
        // record is fetched.
        if (!Texture_Exists(id)) return false;
        *record = Texture_GetNative(id);
        return true;
    // Succeeds with a null record, so callers must be ready for true without a texture.
    case TextureHandleKind::None:
        return true;
    case TextureHandleKind::Invalid:
        // With a table count of 10, handle 4 is accepted with a null record and handle 12 is
        // refused.
        return handle < TextureTable_Count();
    }
    return false;
}

// Wider than IsReal, because a texture handle may arrive as a pointer or an integer as well as a
// real.
bool IsTextureKind(const RValue& v) {
    uint32_t kind = v.Kind();
    return kind == VALUE_REAL || kind == VALUE_PTR || kind == VALUE_INT32 || kind == VALUE_INT64;
}

QF_ROUTINE(F_TextureSetStage) {
    result = RValue_Real(-1);
    if (argc != 2) return ReportShader("texture_set_stage: Illegal argument count");
    if (!IsReal(argc, args, 0) || !IsTextureKind(args[1])) return ReportShader("Illegal argument type");
    double stage = args[0].val;
    // Written as a negated range so that NaN, which fails both comparisons, leaves too. A stage
    // outside the range is ignored without a report.
    if (!(stage >= 0 && stage <= 8)) return;
    TextureRecord* record = nullptr;
    if (!ResolveTexture(Arg_GetPtrOrNumber(args, 1), &record)) return;
    // Queued drawing goes out before the stage changes, so it keeps the texture it was queued
    // with. A null record is passed on to the stage as it is.
    GraphicsFlush();
    Texture_SetStage(Whole(stage), record);
}

// 1 / the device texture's width (height) of a handle that names a texture, else 1.
void TexelSize(RValue& result, int argc, RValue* args, bool width) {
    // The fallback here is 1, not the -1 of the other routines, and nothing is reported.
    result = RValue_Real(1);
    if (argc < 1) return;
    TextureRecord* record = nullptr;
    // The null test is separate because ResolveTexture can return true without giving a record.
    if (!ResolveTexture(Arg_GetPtrOrNumber(args, 0), &record) || record == nullptr) return;
    int32_t size = width ? TextureRecord_Width(record) : TextureRecord_Height(record);
    // The double 1.0 keeps this from being an integer division: a size of 256 gives 0.00390625,
    // not 0.
    result = RValue_Real(1.0 / size);
}

QF_ROUTINE(F_TextureGetTexelWidth) {
    TexelSize(result, argc, args, true);
}

QF_ROUTINE(F_TextureGetTexelHeight) {
    TexelSize(result, argc, args, false);
}

// The shader built-ins in registration order: {name, routine, argument count}.
struct ShaderRegistration {
    const char* name;
    TRoutine routine;
    // -1 marks the built-ins that take a varying number of values; SetValues checks their count
    // itself.
    int argCount;
};
const ShaderRegistration kShaderFunctions[] = {
    {"shader_set", F_ShaderSet, 1},
    {"shader_reset", F_ShaderReset, 1},
    {"shader_get_uniform", F_ShaderGetUniform, 2},
    {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2},
    {"shader_set_uniform_i", F_ShaderSetUniformI, -1},
    {"shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2},
    {"shader_set_uniform_f", F_ShaderSetUniformF, -1},
    {"shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2},
    {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1},
    {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2},
    {"shader_is_compiled", F_ShaderIsCompiled, 1},
    {"shaders_are_supported", F_ShadersAreSupported, 0},
    {"texture_set_stage", F_TextureSetStage, 2},
    {"texture_get_texel_width", F_TextureGetTexelWidth, 1},
    {"texture_get_texel_height", F_TextureGetTexelHeight, 1},
};

} // namespace

void InitShaderFunctions() {
    // Registers the rows in table order, so a new built-in needs only its routine and a row in the
    // table.
    for (const ShaderRegistration& r : kShaderFunctions)
        Function_Add(r.name, r.routine, r.argCount, false);
}

#undef QF_ROUTINE
