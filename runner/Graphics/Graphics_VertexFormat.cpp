/*
 * Keeps a table of vertex formats and the built-ins that scripts use to make and delete them. One
 * format at a time is under construction in g_building: begin allocates it, the add routines
 * append elements through VertexFormat_AddElement, and end moves it into the table, creates its
 * device declaration and returns its id. Other code turns that id back into a format with
 * VertexFormat_Get. The scripted routines and the reset share the table and the builder without
 * locking. The reset frees both, after which ids given out earlier no longer resolve.
 */
#include "Graphics/Graphics_VertexFormat.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Graphics_API/Graphics_Device.h"
#include "Platform/MemoryManager.h"
#include "host/gfx/gfx.h"

#include <cmath>
#include <utility>

namespace {

// The format table: slots of formats, empty slots null.
VertexFormat** g_formatTable = nullptr;
// Length of the table with its empty slots included; it grows by one when no empty slot is left,
// and goes back to 0 only in VertexFormat_Reset.
int32_t g_formatSlots = 0;

// The builder: the format under construction and the bit of the next element (0 when
// none is under construction or 32 elements were added).
VertexFormat* g_building = nullptr;
uint32_t g_nextBit = 0;

// Element types 1..6: {size in bytes, device type}.
struct TypeEntry {
    int32_t size;
    uint8_t deviceType;
};
// Looked up with type - 1, so type 3 gives 12 bytes and gfx::kDeclFloat3.
// VertexFormat_CreateDeclaration does no range check of its own, so a type outside 1..6 must be
// refused before it is stored in an element.
const TypeEntry kTypes[] = {
    {4, gfx::kDeclFloat1},  {8, gfx::kDeclFloat2}, {12, gfx::kDeclFloat3},
    {16, gfx::kDeclFloat4}, {4, gfx::kDeclColor},  {4, gfx::kDeclUByte4},
};

// Device usages of element usages 1..14.
const uint8_t kUsages[] = {
    gfx::kUsagePosition,    gfx::kUsageColor,       gfx::kUsageNormal,    gfx::kUsageTexCoord,
    gfx::kUsageBlendWeight, gfx::kUsageBlendWeight, gfx::kUsageTangent,   gfx::kUsageTangent,
    gfx::kUsageBinormal,    gfx::kUsageTessFactor,  gfx::kUsagePositionT, gfx::kUsageFog,
    gfx::kUsageDepth,       gfx::kUsageSample,
};

// No field is filled in here, and the first VertexFormat_AddElement reads elementCount, elements
// and mask as they are. The block therefore has to arrive zeroed.
VertexFormat* NewFormat() {
    return static_cast<VertexFormat*>(
        MemoryManager::Alloc(sizeof(VertexFormat), __FILE__, __LINE__, true));
}

// The handle is cleared even when there is no device to release it on, so a second call does
// nothing.
void VertexFormat_ReleaseDeclaration(VertexFormat* f) {
    gfx::Device* device = Graphics_GetDevice();
    if (f->declaration != 0 && device != nullptr) device->ReleaseVertexDeclaration(f->declaration);
    f->declaration = 0;
}

// Leaves the device declaration alone, so a finished format must go through
// VertexFormat_ReleaseDeclaration first. The elements go before the record because their pointer
// is read from it.
void VertexFormat_Free(VertexFormat* f) {
    MemoryManager::Free(f->elements);
    MemoryManager::Free(f);
}

// Takes the first empty slot and grows the table only when there is none, so the id of a deleted
// format can come back for a new one. With slots 0 and 2 in use, the new format gets slot 1 and
// the id 0x1000001.
void VertexFormat_Register(VertexFormat* f) {
    int32_t slot = 0;
    while (slot < g_formatSlots && g_formatTable[slot] != nullptr)
        ++slot;
    if (slot == g_formatSlots) {
        MemoryManager::SetLength(reinterpret_cast<void**>(&g_formatTable),
                                 sizeof(VertexFormat*) * (g_formatSlots + 1), __FILE__, __LINE__);
        ++g_formatSlots;
    }
    g_formatTable[slot] = f;
    f->id = slot | kVertexFormatIdFlag;
}

// One device element per format element; the usage index counts the earlier elements of
// the same usage number.
void VertexFormat_CreateDeclaration(VertexFormat* f) {
    // Without a device the declaration stays as it was, which is 0 for a format that has just been
    // ended; the format keeps its id and layout all the same.
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return;
    gfx::VertexElement elements[kVertexFormatMaxElements];
    for (int32_t i = 0; i < f->elementCount; ++i) {
        const VertexElement& e = f->elements[i];
        // For the usages 4, 2, 4 the indices come out as 0, 0, 1, which lets the device tell the
        // two sets of texture coordinates apart.
        int32_t index = 0;
        for (int32_t j = 0; j < i; ++j)
            if (f->elements[j].usage == e.usage) ++index;
        gfx::VertexElement& d = elements[i];
        d.stream = 0;
        d.offset = static_cast<uint16_t>(e.offset);
        d.type = kTypes[e.type - 1].deviceType;
        d.method = 0;
        d.usage = kUsages[e.usage - 1];
        d.usageIndex = static_cast<uint8_t>(index);
    }
    f->declaration = device->CreateVertexDeclaration(elements, f->elementCount);
}

// A format under construction is not in the table and has no declaration yet, so freeing its
// memory is enough. Clearing the bit as well keeps the two builder variables in step.
void FreeBuilder() {
    if (g_building != nullptr) VertexFormat_Free(g_building);
    g_building = nullptr;
    g_nextBit = 0;
}

// ---- built-ins ----

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

void ReportVertexFormat(const char* text) {
    RuntimeError_Report(text, false);
}

bool IsReal(const RValue& v) {
    return v.Kind() == VALUE_REAL;
}

// The number in a value of any numeric kind, 0 for other kinds.
double NumberOf(const RValue& v) {
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v.val;
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
        return static_cast<double>(v.v64);
    default:
        return 0;
    }
}

// Truncated toward zero; values beyond 32 bits give a value no format id or type has.
int32_t Truncated(double d) {
    // The bounds are exclusive and lie one outside the 32-bit range, so 2147483647.9 still
    // truncates to 2147483647. The negated test also catches NaN, for which both comparisons are
    // false and the cast would be undefined.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return -1;
    return static_cast<int32_t>(d);
}

// The shared checks and the add of the fixed-element built-ins.
void AddFixed(const char* name, int argc, int32_t type, int32_t usage) {
    char text[128];
    if (argc != 0) {
        std::snprintf(text, sizeof text, "%s(): Illegal argument count", name);
        ReportVertexFormat(text);
        return;
    }
    // This has to come before the test of g_nextBit, which is 0 in this case too and would
    // otherwise report too many elements.
    if (g_building == nullptr) {
        std::snprintf(text, sizeof text, "%s(): haven't started a new format.", name);
        ReportVertexFormat(text);
        return;
    }
    if (g_nextBit == 0) {
        std::snprintf(text, sizeof text, "%s(): Too many elements", name);
        ReportVertexFormat(text);
        return;
    }
    VertexFormat_AddElement(g_building, type, usage, g_nextBit);
    // The bits run 1, 2, 4 and so on; after the 32nd element 0x80000000 is shifted out and leaves
    // 0, which the check above takes as full. That limit also keeps the fixed array in
    // VertexFormat_CreateDeclaration from overflowing.
    g_nextBit <<= 1;
}

QF_ROUTINE(F_VertexFormatBegin) {
    result = RValue_Real(-1);
    if (argc != 0) {
        ReportVertexFormat("vertex_format_begin(): Illegal argument count");
        return;
    }
    // A second begin leaves the format already under construction untouched, so a script can go on
    // adding to it.
    if (g_building != nullptr) {
        ReportVertexFormat("vertex_format_begin(): Can't start a new format, still creating another one.");
        return;
    }
    g_building = NewFormat();
    g_nextBit = 1;
}

QF_ROUTINE(F_VertexFormatDelete) {
    result = RValue_Real(-1);
    if (argc != 1) {
        RuntimeError_Report("vertex_delete_buffer: Illegal argument count", true);
        return;
    }
    if (!IsReal(args[0])) {
        RuntimeError_Report("vertex_delete_buffer: Illegal argument type", true);
        return;
    }
    int32_t id = Truncated(args[0].val);
    // Compares whole ids and not just slots, so a number without the flag matches nothing. An
    // unknown id falls out of the loop without a report, and the result is -1 whether or not a
    // format was deleted.
    for (int32_t slot = 0; slot < g_formatSlots; ++slot) {
        VertexFormat* f = g_formatTable[slot];
        if (f == nullptr || f->id != id) continue;
        VertexFormat_ReleaseDeclaration(f);
        // The table must lose the pointer before the record is freed, or VertexFormat_Get would
        // hand out freed memory.
        for (int32_t s = 0; s < g_formatSlots; ++s)
            if (g_formatTable[s] == f) g_formatTable[s] = nullptr;
        VertexFormat_Free(f);
        return;
    }
}

QF_ROUTINE(F_VertexFormatEnd) {
    result = RValue_Real(-1);
    if (argc != 0) {
        ReportVertexFormat("vertex_format_end(): Illegal argument count");
        return;
    }
    if (g_building == nullptr) {
        ReportVertexFormat("vertex_format_end(): Can't end format, you haven't started one yet.");
        return;
    }
    // The builder is emptied before the format is registered, so from here on only the table owns
    // it and a new begin is possible at once.
    VertexFormat* f = std::exchange(g_building, nullptr);
    g_nextBit = 0;
    VertexFormat_Register(f);
    VertexFormat_CreateDeclaration(f);
    // The id comes from VertexFormat_Register; the first format in an empty table gives 0x1000000.
    // This is the only path in the built-ins that returns something other than -1.
    result = RValue_Real(f->id);
}

QF_ROUTINE(F_VertexFormatAddPosition) {
    result = RValue_Real(-1);
    AddFixed("vertex_format_add_position", argc, kVertexTypeFloat2, kVertexUsagePosition);
}

QF_ROUTINE(F_VertexFormatAddPosition3D) {
    result = RValue_Real(-1);
    AddFixed("vertex_format_add_position_3d", argc, kVertexTypeFloat3, kVertexUsagePosition);
}

QF_ROUTINE(F_VertexFormatAddColour) {
    result = RValue_Real(-1);
    AddFixed("vertex_format_add_colour", argc, kVertexTypeColour, kVertexUsageColour);
}

QF_ROUTINE(F_VertexFormatAddNormal) {
    result = RValue_Real(-1);
    AddFixed("vertex_format_add_normal", argc, kVertexTypeFloat3, kVertexUsageNormal);
}

QF_ROUTINE(F_VertexFormatAddTextcoord) {
    result = RValue_Real(-1);
    AddFixed("vertex_format_add_textcoord", argc, kVertexTypeFloat2, kVertexUsageTexCoord);
}

// The kind report does not end the routine: the arguments are then read as numbers
// (0 for values that hold none).
QF_ROUTINE(F_VertexFormatAddCustom) {
    result = RValue_Real(-1);
    if (argc != 2) {
        ReportVertexFormat("vertex_format_add_custom(): Illegal argument count");
        return;
    }
    if (!IsReal(args[0]) || !IsReal(args[1]))
        ReportVertexFormat("vertex_format_add_custom(): incorrect formats.");
    if (g_building == nullptr) {
        ReportVertexFormat("vertex_format_add_custom(): haven't started a new format.");
        return;
    }
    if (g_nextBit == 0) {
        ReportVertexFormat("vertex_format_add_custom(): Too many elements");
        return;
    }
    int32_t type = Truncated(NumberOf(args[0]));
    int32_t usage = Truncated(NumberOf(args[1]));
    // Both ranges are checked before the element is added because type - 1 and usage - 1 later
    // index the device tables unchecked. Fractions are already cut off: 3.9 counts as type 3, and
    // 0.5 becomes 0 and is refused.
    if (type < 1 || type > 6) {
        ReportVertexFormat("vertex_format_add_custom(): illegal types");
        return;
    }
    if (usage < 1 || usage > 14) {
        ReportVertexFormat("vertex_format_add_custom(): illegal usage");
        return;
    }
    VertexFormat_AddElement(g_building, type, usage, g_nextBit);
    g_nextBit <<= 1;
}

// The vertex_format built-ins in registration order: {name, routine, argument count}.
struct VertexFormatRegistration {
    const char* name;
    TRoutine routine;
    int argCount;
};
const VertexFormatRegistration kVertexFormatFunctions[] = {
    {"vertex_format_begin", F_VertexFormatBegin, 0},
    {"vertex_format_delete", F_VertexFormatDelete, 1},
    {"vertex_format_end", F_VertexFormatEnd, 0},
    {"vertex_format_add_position", F_VertexFormatAddPosition, 0},
    {"vertex_format_add_position_3d", F_VertexFormatAddPosition3D, 0},
    {"vertex_format_add_colour", F_VertexFormatAddColour, 0},
    {"vertex_format_add_normal", F_VertexFormatAddNormal, 0},
    {"vertex_format_add_textcoord", F_VertexFormatAddTextcoord, 0},
    {"vertex_format_add_custom", F_VertexFormatAddCustom, 2},
};

} // namespace

VertexFormat* VertexFormat_Get(int32_t id) {
    if (id < kVertexFormatIdFlag) return nullptr;
    // Any bits left above the flag make the slot number too large, so the range check below
    // rejects such ids as well.
    int32_t slot = id & ~kVertexFormatIdFlag;
    if (slot >= g_formatSlots) return nullptr;
    return g_formatTable[slot];
}

int32_t VertexFormat_TypeSize(int32_t type) {
    return type >= 1 && type <= 6 ? kTypes[type - 1].size : 0;
}

// The offset is the summed size of the elements present. Adding a 3-D position, a colour and
// texture coordinates gives the offsets 0, 12 and 16 and a stride of 24. The caller supplies a bit
// not yet used in this format and keeps to kVertexFormatMaxElements.
void VertexFormat_AddElement(VertexFormat* f, int32_t type, int32_t usage, uint32_t bit) {
    int32_t offset = 0;
    for (int32_t i = 0; i < f->elementCount; ++i)
        offset += VertexFormat_TypeSize(f->elements[i].type);
    MemoryManager::SetLength(reinterpret_cast<void**>(&f->elements),
                             sizeof(VertexElement) * (f->elementCount + 1), __FILE__, __LINE__);
    f->elements[f->elementCount] = VertexElement{offset, type, usage, bit};
    ++f->elementCount;
    f->mask |= bit;
    f->stride = offset + VertexFormat_TypeSize(type);
}

void VertexFormat_SwapByteOrder(const VertexFormat* f, uint8_t* data, int32_t count,
                                int32_t byteOffset, int32_t areaSize, bool wrap) {
    if (data == nullptr || f == nullptr || f->stride <= 0 || count <= 0) return;
    if (wrap && areaSize < 0) return;
    int64_t stride = f->stride;
    int64_t n = count;
    // Only vertices that fit whole are converted: with a stride of 20, an area of 100 and an
    // offset of 30 there is room for 70 bytes, so at most 3 vertices are touched.
    if (areaSize >= 0 && !wrap) {
        int64_t room = areaSize - static_cast<int64_t>(byteOffset);
        int64_t fit = room > 0 ? room / stride : 0;
        if (n > fit) n = fit;
    }
    bool modulo = false;
    if (wrap) {
        // Limiting the count to one pass over the area matters because swapping the same bytes
        // twice would restore the old order.
        int64_t fit = areaSize / stride;
        if (n > fit) n = fit;
        // The remainder is taken only if the run really crosses the end. One vertex of 20 bytes at
        // offset 90 in an area of 100 covers 90..99 and then 0..9.
        modulo = byteOffset + n * stride > areaSize;
    }
    auto at = [&](int64_t position) -> uint8_t& {
        return data[modulo ? position % areaSize : position];
    };
    int64_t start = modulo ? byteOffset % areaSize : byteOffset;
    for (int64_t v = 0; v < n; ++v) {
        for (int32_t e = 0; e < f->elementCount; ++e) {
            const VertexElement& element = f->elements[e];
            // Types 1 to 4 hold as many 4-byte floats as their number says; the colour and the
            // four-byte type are a single unit.
            int32_t units = element.type >= 1 && element.type <= 4 ? element.type : 1;
            for (int32_t u = 0; u < units; ++u) {
                // Each of the four bytes goes through the lambda separately, so a unit may itself
                // straddle the end of the area.
                int64_t p = start + v * stride + element.offset + u * 4;
                std::swap(at(p), at(p + 3));
                std::swap(at(p + 1), at(p + 2));
            }
        }
    }
}

void VertexFormat_Reset() {
    for (int32_t slot = 0; slot < g_formatSlots; ++slot) {
        VertexFormat* f = g_formatTable[slot];
        if (f == nullptr) continue;
        VertexFormat_ReleaseDeclaration(f);
        // Starting at the current slot is enough, since the slots before it are already empty.
        // Clearing repeats of the same pointer keeps a format from being freed twice.
        for (int32_t s = slot; s < g_formatSlots; ++s)
            if (g_formatTable[s] == f) g_formatTable[s] = nullptr;
        VertexFormat_Free(f);
    }
    MemoryManager::Free(g_formatTable);
    g_formatTable = nullptr;
    g_formatSlots = 0;
    FreeBuilder();
}

void VertexFormat_FreeAll() {
    VertexFormat_Reset();
}

void InitVertexFormatFunctions() {
    for (const VertexFormatRegistration& r : kVertexFormatFunctions)
        Function_Add(r.name, r.routine, r.argCount, false);
}

#undef QF_ROUTINE
