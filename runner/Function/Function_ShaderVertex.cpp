// The vertex-buffer built-ins. Every failure is a fatal report; the result keeps the
// value the built-in starts with.
//
// The writers, vertex_submit and vertex_freeze come in two variants. The checking ones
// (registered at start-up) check their arguments and find the element of the vertex
// format that each write fills. The non-checking ones (release mode) store the elements
// one after another in the order written; they still check the argument count, the
// buffer and the building format, so that a wrong call cannot write outside the buffer.
#include "Function/Function_Shader.h"

#include "Buffer/Buffer.h"
#include "Buffer/Buffer_Graphics.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Graphics/Graphics_VertexBuffer.h"
#include "Graphics/Graphics_VertexFormat.h"

#include <cmath>
#include <cstring>

namespace {

// Script calls fill a vertex buffer, looked up by index on each call: vertex_begin ties a format
// to it, the writers add one element at a time, and vertex_end closes it for vertex_submit or
// vertex_freeze. The writers are rows of one table run by two shared bodies, one placing elements
// by the format and one appending in call order. They work on state kept in the buffer: the
// building format, written mask, element index, length and vertex count. A second table registers
// the checking routines and lets a later call swap the bound routine under the same name.
#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

void Fatal(const char* text) {
    RuntimeError_Report(text, true);
}

// Compares the exact kind, so an int32 or int64 argument fails as a string would. With no
// arguments the result is true.
bool AllReal(int argc, RValue* args) {
    for (int i = 0; i < argc; ++i)
        if (args[i].Kind() != VALUE_REAL) return false;
    return true;
}

// Truncated toward zero; -1 for NaN and values beyond 32 bits.
int32_t WholeVertexArg(double d) {
    double t = std::trunc(d);
    // 2.9 gives 2 and -0.5 gives 0. NaN fails both comparisons and so takes the -1 branch. The
    // range is tested before the cast because converting an out-of-range double to an integer is
    // undefined in C++.
    return t >= -2147483648.0 && t <= 2147483647.0 ? static_cast<int32_t>(t) : -1;
}

// The low 32 bits of a number truncated toward zero (0 for NaN and beyond 64 bits).
uint32_t Low32(double d) {
    double t = std::trunc(d);
    // Written as a negated test so that NaN, which fails every comparison, also returns 0. The
    // bounds lie just inside the int64 range, which keeps the cast below defined.
    if (!(t > -9.2e18 && t < 9.2e18)) return 0;
    // Going through the signed 64-bit type keeps the two's complement bits: -1 becomes 0xFFFFFFFF
    // and 4294967297 becomes 1.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(t)));
}

// ---- The writers ----

// What one writer stores: the element it seeks (usage -1: any) and its size in bytes.
struct Writer {
    const char* name;
    // Store also derives the number of floats from this: a float writer with a count of 4 stores 3
    // floats.
    int argCount; // the buffer and the values
    int32_t usage;
    int32_t type;
    // Must equal what Store writes for the row, because the non-checking body reserves and
    // advances by it: three floats are 12 bytes, but the four values of vertex_ubyte4 are only 4.
    uint32_t bytes;
};

// The writer's bytes of its values (arguments 1 on).
void Store(const Writer& w, RValue* args, uint8_t* at) {
    if (w.type == kVertexTypeColour) {
        // Three arguments mean a colour and an alpha that are combined into one word; two mean
        // that the number already is the word. Low32 is used because a full word such as
        // 0xFF0000FF (4278190335) does not fit a signed 32-bit integer.
        uint32_t word = w.argCount == 3 ? VertexBuffer_ColourWord(Low32(args[1].val), args[2].val)
                                        : Low32(args[1].val);
        std::memcpy(at, &word, 4);
    } else if (w.type == kVertexTypeUByte4) {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<uint8_t>(Low32(args[1 + i].val));
    } else {
        for (int i = 1; i < w.argCount; ++i) {
            float f = static_cast<float>(args[i].val);
            // Argument 1 goes to byte 0, argument 2 to byte 4, argument 3 to byte 8. Copying the
            // bytes works at any alignment of the target.
            std::memcpy(at + 4 * (i - 1), &f, 4);
        }
    }
}

// The buffer of argument 0 when it exists and is not frozen; null otherwise.
VertexBuffer* OpenBuffer(RValue* args) {
    // Routines that also accept a frozen buffer, such as vertex_submit, call VertexBuffer_Get
    // themselves instead of coming through here.
    VertexBuffer* b = VertexBuffer_Get(WholeVertexArg(args[0].val));
    return b != nullptr && !b->frozen ? b : nullptr;
}

// The checks both variants keep: argument count, buffer, building format.
VertexBuffer* WritableBuffer(const Writer& w, int argc, RValue* args, bool checkKinds) {
    // The count must be tested first, since the steps below and Store index args on the strength
    // of it.
    if (argc != w.argCount) {
        Fatal("VERTEX BUILDER: Illegal argument count");
        return nullptr;
    }
    if (checkKinds && !AllReal(argc, args)) {
        Fatal("VERTEX BUILDER: Illegal argument type");
        return nullptr;
    }
    VertexBuffer* b = OpenBuffer(args);
    if (b == nullptr) {
        Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
        return nullptr;
    }
    // A format is needed even by the non-checking body, which counts elements against the buffer's
    // elementsPerVertex to know when a vertex is complete.
    if (VertexBuffer_BuildingFormat(b) == nullptr) {
        Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return nullptr;
    }
    return b;
}

// The result is 0 whether or not the write succeeds. Nothing is stored until the element has been
// claimed, so a refused write leaves the vertex data as it was.
void WriteChecked(const Writer& w, RValue& result, int argc, RValue* args) {
    result = RValue_Real(0);
    VertexBuffer* b = WritableBuffer(w, argc, args, true);
    if (b == nullptr) return;
    // An empty mask means that no element of the current vertex is written yet. Room for the whole
    // vertex is made once at that point, before ClaimElement hands out an address inside it.
    if (b->writtenMask == 0) VertexBuffer_ReserveVertex(b);
    uint8_t* at = nullptr;
    // The claim matches on usage and type, and `at` receives the element's place. The vertex_float
    // and vertex_ubyte4 writers pass usage -1 and so match on type alone, while vertex_normal
    // needs a Float3 element with the normal usage.
    switch (VertexBuffer_ClaimElement(b, w.usage, w.type, &at)) {
    case VertexClaim::Claimed:
        Store(w, args, at);
        return;
    case VertexClaim::AlreadyWritten:
        return Fatal("VERTEX BUILDER: element already written, must write the whole vertex "
                     "first\n\n");
    case VertexClaim::NotInFormat:
        return Fatal("VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    }
}

// Neither the usage nor the type is compared with the format here, so the script's call order
// alone decides which element a value lands in.
void WriteUnchecked(const Writer& w, RValue& result, int argc, RValue* args) {
    result = RValue_Real(0);
    VertexBuffer* b = WritableBuffer(w, argc, args, false);
    if (b == nullptr) return;
    VertexBuffer_Reserve(b, w.bytes);
    // The address is computed after the reserve, so it is right even if reserving moved the block.
    Store(w, args, b->data + b->length);
    b->length += w.bytes;
    // Counts elements, not bytes. With two elements per vertex the first write leaves the index at
    // 1; the second brings it to 2, which adds a vertex and sets the index back to 0.
    if (++b->elementIndex >= b->elementsPerVertex) {
        ++b->vertexCount;
        b->elementIndex = 0;
    }
}

// The eleven writers in registration order.
const Writer kWriters[] = {
    {"vertex_position", 3, kVertexUsagePosition, kVertexTypeFloat2, 8},
    {"vertex_position_3d", 4, kVertexUsagePosition, kVertexTypeFloat3, 12},
    {"vertex_colour", 3, kVertexUsageColour, kVertexTypeColour, 4},
    {"vertex_argb", 2, kVertexUsageColour, kVertexTypeColour, 4},
    {"vertex_texcoord", 3, kVertexUsageTexCoord, kVertexTypeFloat2, 8},
    {"vertex_normal", 4, kVertexUsageNormal, kVertexTypeFloat3, 12},
    {"vertex_float1", 2, -1, kVertexTypeFloat1, 4},
    {"vertex_float2", 3, -1, kVertexTypeFloat2, 8},
    {"vertex_float3", 4, -1, kVertexTypeFloat3, 12},
    {"vertex_float4", 5, -1, kVertexTypeFloat4, 16},
    {"vertex_ubyte4", 5, -1, kVertexTypeUByte4, 4},
};

// One routine per writer and variant: W<i> checks, U<i> does not.
template <int I>
void WriterChecked(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    WriteChecked(kWriters[I], result, argc, args);
}
template <int I>
void WriterUnchecked(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    WriteUnchecked(kWriters[I], result, argc, args);
}

// ---- Buffers ----

QF_ROUTINE(F_VertexCreateBuffer) {
    result = RValue_Real(-1);
    if (argc != 0) return Fatal("vertex_create_buffer: Illegal argument count");
    result = RValue_Real(VertexBuffer_Create(kVertexBufferDefaultSize));
}

// A negative size is refused (as a count of 2^32 - n bytes it would be a huge block).
QF_ROUTINE(F_VertexCreateBufferExt) {
    result = RValue_Real(-1);
    if (argc != 1) return Fatal("vertex_create_buffer: Illegal argument count");
    // The test is negated so that NaN is refused as well. A value such as -0.5 truncates to zero
    // and is accepted.
    if (args[0].Kind() != VALUE_REAL || !(std::trunc(args[0].val) >= 0))
        return Fatal("vertex_create_buffer: Illegal argument type");
    uint32_t size = Low32(args[0].val);
    // Small requests, including 0, are raised to the minimum rather than refused.
    if (size < kVertexBufferMinimumSize) size = kVertexBufferMinimumSize;
    result = RValue_Real(VertexBuffer_Create(size));
}

// The result stays -1 after a successful delete too; only a fatal report tells a failure apart.
QF_ROUTINE(F_VertexDeleteBuffer) {
    result = RValue_Real(-1);
    if (argc != 1) return Fatal("vertex_delete_buffer: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("vertex_delete_buffer: Illegal argument type");
    if (!VertexBuffer_Delete(WholeVertexArg(args[0].val)))
        Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
}

QF_ROUTINE(F_VertexBegin) {
    result = RValue_Real(0);
    if (argc != 2) return Fatal("vertex_begin: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("vertex_begin: Illegal argument type");
    // A frozen buffer counts as illegal here, so it cannot be opened for building again.
    VertexBuffer* b = OpenBuffer(args);
    if (b == nullptr) return Fatal("vertex_begin: Illegal vertex buffer specified.");
    const VertexFormat* f = VertexFormat_Get(WholeVertexArg(args[1].val));
    if (f == nullptr) return Fatal("vertex_create_buffer: Illegal vertex format specified");
    VertexBuffer_Begin(b, f);
}

QF_ROUTINE(F_VertexEnd) {
    result = RValue_Real(0);
    if (argc != 1) return Fatal("vertex_end: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("vertex_end: Illegal argument type");
    VertexBuffer* b = OpenBuffer(args);
    if (b == nullptr) return Fatal("vertex_end: Illegal vertex buffer specified.");
    // A mask that is not zero means the current vertex has some of its elements but not all, for
    // example a position still waiting for its colour. Ending then would leave a partial vertex in
    // the data.
    if (b->writtenMask != 0) return Fatal("vertex_end: Must finish writing vertex before end.");
    VertexBuffer_End(b);
}

// A texture may arrive as a pointer or as a number of three kinds, which is why vertex_submit
// cannot use AllReal for its arguments.
bool IsVertexTextureKind(const RValue& v) {
    uint32_t kind = v.Kind();
    return kind == VALUE_REAL || kind == VALUE_PTR || kind == VALUE_INT32 || kind == VALUE_INT64;
}

QF_ROUTINE(F_VertexSubmitChecked) {
    result = RValue_Real(-1);
    if (argc != 3) return Fatal("vertex_submit: Illegal argument count");
    if (args[0].Kind() != VALUE_REAL || args[1].Kind() != VALUE_REAL || !IsVertexTextureKind(args[2]))
        return Fatal("vertex_submit: Illegal argument type");
    // Looked up without the frozen test, since a frozen buffer may still be drawn.
    VertexBuffer* b = VertexBuffer_Get(WholeVertexArg(args[0].val));
    if (b == nullptr) return Fatal("vertex_submit: Illegal vertex buffer specified.");
    if (VertexBuffer_DataFormat(b) == nullptr)
        return Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
    int32_t type = WholeVertexArg(args[1].val);
    // NaN and numbers beyond 32 bits have become -1 by now and are refused by the same test.
    if (type < 1 || type > 5) return Fatal("vertex_submit: Primitive type error.");
    VertexBuffer_Submit(b, type, Arg_GetPtrOrNumber(args, 2));
}

// Release mode: no reports; a call that names no drawable buffer does nothing.
QF_ROUTINE(F_VertexSubmitUnchecked) {
    result = RValue_Real(-1);
    if (argc != 3) return;
    VertexBuffer* b = VertexBuffer_Get(WholeVertexArg(args[0].val));
    int32_t type = WholeVertexArg(args[1].val);
    if (b == nullptr || type < 1 || type > 6) return;
    // A third argument of another kind is not read; -1 is passed as the texture instead.
    VertexBuffer_Submit(b, type, IsVertexTextureKind(args[2]) ? Arg_GetPtrOrNumber(args, 2) : -1);
}

QF_ROUTINE(F_VertexFreezeChecked) {
    result = RValue_Real(-1);
    if (argc != 1) return Fatal("vertex_freeze: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("vertex_freeze: Illegal argument type");
    VertexBuffer* b = OpenBuffer(args);
    if (b == nullptr) return Fatal("vertex_freeze: Illegal vertex buffer specified.");
    // Freezing is refused between vertex_begin and vertex_end. Once a buffer is frozen, OpenBuffer
    // refuses it, so a second freeze ends at the check above.
    if (b->building != 0) return Fatal("vertex_freeze: must end the vertex builder first");
    VertexBuffer_Freeze(b);
}

// Applies the same two conditions as the checking variant, not frozen and not building, but does
// nothing when one fails.
QF_ROUTINE(F_VertexFreezeUnchecked) {
    result = RValue_Real(-1);
    // Guards the read of args[0]; further arguments are ignored.
    if (argc < 1) return;
    VertexBuffer* b = OpenBuffer(args);
    if (b != nullptr && b->building == 0) VertexBuffer_Freeze(b);
}

QF_ROUTINE(F_VertexGetNumber) {
    result = RValue_Real(0);
    if (argc != 1) return Fatal("vertex_get_number: Illegal argument count");
    if (!AllReal(argc, args)) return Fatal("vertex_get_number: Illegal argument type");
    VertexBuffer* b = VertexBuffer_Get(WholeVertexArg(args[0].val));
    if (b == nullptr) return Fatal("vertex_get_number: specified vertex buffer doesn't exists");
    result = RValue_Real(b->vertexCount);
}

// Gives the capacity of the block, which can be larger than the bytes written so far.
QF_ROUTINE(F_VertexGetBufferSize) {
    result = RValue_Real(-1);
    if (argc < 1) return Runtime_Error("Vertex Buffer index is out of range");
    VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (b == nullptr) return Runtime_Error("Vertex Buffer index is out of range");
    result = RValue_Real(b->capacity);
}

QF_ROUTINE(F_VertexCreateBufferFromBuffer) {
    result = RValue_Real(-1);
    if (argc != 2) return Fatal("vertex_create_buffer_from_buffer: Illegal argument count");
    if (!AllReal(argc, args))
        return Fatal("vertex_create_buffer_from_buffer: Illegal argument type");
    IBuffer* source = GetIBuffer(WholeVertexArg(args[0].val));
    if (source == nullptr)
        return Fatal("vertex_create_buffer_from_buffer: specified buffer doesn't exists");
    const VertexFormat* f = VertexFormat_Get(WholeVertexArg(args[1].val));
    if (f == nullptr)
        return Fatal("vertex_create_buffer_from_buffer: specified vertex format doesn't exist");
    // A negative used count is treated as empty, so that the unsigned conversion cannot turn it
    // into a huge size.
    uint32_t used = source->used > 0 ? static_cast<uint32_t>(source->used) : 0;
    int32_t index =
        VertexBuffer_Create(used > kVertexBufferMinimumSize ? used : kVertexBufferMinimumSize);
    VertexBuffer* b = VertexBuffer_Get(index);
    if (b == nullptr || b->frozen)
        return Fatal("vertex_create_buffer_from_buffer: could not create vertex buffer");
    if (used > 0) std::memcpy(b->data, source->data, used);
    // vertex_begin and vertex_end do not run for this buffer, so the format, element count, length
    // and vertex count are all set here.
    b->format = f->id;
    b->elementsPerVertex = static_cast<uint32_t>(f->elementCount);
    b->length = used;
    // Only whole vertices count: 100 bytes at a stride of 24 make 4 vertices, and the last 4 bytes
    // stay in the length. The stride test avoids a division by zero.
    b->vertexCount =
        f->stride > 0 ? static_cast<int32_t>(used / static_cast<uint32_t>(f->stride)) : 0;
    result = RValue_Real(index);
}

// A negative count, or one whose bytes do not fit 31 bits, is refused: the buffer could
// not be made.
QF_ROUTINE(F_VertexCreateBufferFromBufferExt) {
    result = RValue_Real(-1);
    if (argc != 4) return Fatal("vertex_create_buffer_from_buffer_ext: Illegal argument count");
    if (!AllReal(argc, args))
        return Fatal("vertex_create_buffer_from_buffer_ext: Illegal argument type");
    IBuffer* source = GetIBuffer(WholeVertexArg(args[0].val));
    if (source == nullptr)
        return Fatal("vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists");
    const VertexFormat* f = VertexFormat_Get(WholeVertexArg(args[1].val));
    if (f == nullptr)
        return Fatal("vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist");
    int32_t offset = WholeVertexArg(args[2].val);
    double count = std::trunc(args[3].val);
    // NaN fails both comparisons and gives -1. The product is taken in 64 bits so that an
    // oversized one is seen by the next test instead of wrapping: 100000000 vertices of 24 bytes
    // are 2400000000, above the 31-bit limit.
    int64_t bytes = count >= 0 && count <= 2147483647.0
                        ? static_cast<int64_t>(count) * (f->stride > 0 ? f->stride : 0)
                        : -1;
    if (bytes < 0 || bytes > 0x7FFFFFFF)
        return Fatal("vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
    uint32_t length = static_cast<uint32_t>(bytes);
    int32_t index = VertexBuffer_Create(length);
    VertexBuffer* b = VertexBuffer_Get(index);
    if (b == nullptr || b->frozen)
        return Fatal("vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
    // The source is bounded by its full size, not by its used count, and the last argument tells
    // the copy whether the source is a wrapping buffer.
    if (length > 0)
        Buffer_CopyOut(b->data, static_cast<int32_t>(length), source->data, source->size, offset,
                       static_cast<int32_t>(length), 0, false, source->kind == BUFFER_WRAP);
    b->format = f->id;
    b->elementsPerVertex = static_cast<uint32_t>(f->elementCount);
    b->length = length;
    b->vertexCount = static_cast<int32_t>(count);
    result = RValue_Real(index);
}

// What the byte-buffer built-ins read of a vertex buffer.
bool ViewOf(int32_t index, BufferVertexView* view) {
    const VertexBuffer* b = VertexBuffer_Get(index);
    // The view is left untouched when the buffer does not exist, so callers must test the result
    // before reading it.
    if (b == nullptr) return false;
    const VertexFormat* f = VertexBuffer_DataFormat(b);
    view->frozen = b->frozen;
    view->vertexCount = b->vertexCount;
    // A buffer without a data format reports a vertex size of 0, which a reader must not divide
    // by.
    view->vertexSize = f != nullptr ? f->stride : 0;
    // Points into the buffer's own block without copying it, so the view must not be kept across a
    // call that could move or free that block.
    view->vertices = b->data;
    return true;
}
// Lives for the whole program, as its address is handed over at start-up.
const BufferVertexService kVertexService = {ViewOf};

// The built-ins in registration order: {name, routine, argument count}; the writers,
// vertex_submit and vertex_freeze with their non-checking variant.
struct ShaderVertexRegistration {
    const char* name;
    TRoutine routine;
    TRoutine unchecked; // null: one variant only
    int argCount;
};
// The template index in each writer row is the position of the same name in kWriters, and the
// argument count repeats that row's argCount. Adding or moving a writer means changing both tables
// together.
const ShaderVertexRegistration kVertexFunctions[] = {
    {"vertex_create_buffer", F_VertexCreateBuffer, nullptr, 0},
    {"vertex_create_buffer_ext", F_VertexCreateBufferExt, nullptr, 1},
    {"vertex_delete_buffer", F_VertexDeleteBuffer, nullptr, 1},
    {"vertex_begin", F_VertexBegin, nullptr, 2},
    {"vertex_end", F_VertexEnd, nullptr, 1},
    {"vertex_position", WriterChecked<0>, WriterUnchecked<0>, 3},
    {"vertex_position_3d", WriterChecked<1>, WriterUnchecked<1>, 4},
    {"vertex_colour", WriterChecked<2>, WriterUnchecked<2>, 3},
    {"vertex_argb", WriterChecked<3>, WriterUnchecked<3>, 2},
    {"vertex_texcoord", WriterChecked<4>, WriterUnchecked<4>, 3},
    {"vertex_normal", WriterChecked<5>, WriterUnchecked<5>, 4},
    {"vertex_float1", WriterChecked<6>, WriterUnchecked<6>, 2},
    {"vertex_float2", WriterChecked<7>, WriterUnchecked<7>, 3},
    {"vertex_float3", WriterChecked<8>, WriterUnchecked<8>, 4},
    {"vertex_float4", WriterChecked<9>, WriterUnchecked<9>, 5},
    {"vertex_ubyte4", WriterChecked<10>, WriterUnchecked<10>, 5},
    {"vertex_submit", F_VertexSubmitChecked, F_VertexSubmitUnchecked, 3},
    {"vertex_freeze", F_VertexFreezeChecked, F_VertexFreezeUnchecked, 1},
    {"vertex_get_number", F_VertexGetNumber, nullptr, 1},
    {"vertex_get_buffer_size", F_VertexGetBufferSize, nullptr, 1},
    {"vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, nullptr, 2},
    {"vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, nullptr, 4},
};

} // namespace

// Binds the `routine` column, so the checking variants are in force until
// VertexBuffer_SelectWriters is called with false.
void InitVertexFunctions() {
    for (const ShaderVertexRegistration& r : kVertexFunctions)
        Function_Add(r.name, r.routine, r.argCount, false);
    Buffer_SetVertexService(&kVertexService);
}

// Replaces by name, so InitVertexFunctions must have run first. The table keeps both variants, so
// the choice can be switched back and forth; rows with a single variant are skipped.
void VertexBuffer_SelectWriters(bool checking) {
    for (const ShaderVertexRegistration& r : kVertexFunctions)
        if (r.unchecked != nullptr) Function_Replace(r.name, checking ? r.routine : r.unchecked);
}

#undef QF_ROUTINE
