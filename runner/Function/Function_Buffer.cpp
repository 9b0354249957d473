/*
 * Gives scripts the buffer_* functions, which name a buffer by its slot number and never hold the
 * object itself. Nearly every routine runs the same path: preset the result to its failure value,
 * check argument count and kinds, turn the number into an IBuffer, then call one operation on it.
 * The preset must come first, since each early return hands it to the script as it stands. Buffers
 * loaded or decoded from text are built outside the shared BufferTable and enter it only once
 * filled. The vertex buffer routines validate a view of the vertices before they copy bytes out of
 * it.
 */
#include "Function/Function_Buffer.h"

#include "Buffer/Buffer.h"
#include "Buffer/Buffer_Async.h"
#include "Buffer/Buffer_Graphics.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"

#include <algorithm>
#include <string>

namespace {

// Takes a std::string so that callers can join a prefix and a message in place; the text only has
// to live until the report returns.
void ReportBuffer(const std::string& message) {
    RuntimeError_Report(message.c_str(), false);
}

// A real truncated toward zero; out of range (and NaN) gives the lowest integer.
int32_t Int(const RValue& v) {
    // Written as a negated range test because every comparison with NaN is false, so NaN lands
    // here too. The bounds are exclusive and one wider than the lowest integer: -2147483648.5
    // still truncates to a valid -2147483648. Casting a value outside them would be undefined
    // behaviour.
    if (!(v.val > -2147483649.0 && v.val < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v.val);
}

// Checks the count and the kinds of the arguments against a pattern of "r" (a real, kind
// word exactly 0), "s" (a string, kind word exactly 1) and "a" (anything); reports the first
// failure with the family's message behind `prefix`.
bool CheckArgs(int argc, const RValue* args, const char* pattern, const char* prefix = "") {
    // The pattern's length is the expected count, so "rsr" demands exactly three arguments.
    // Checking it first keeps the loop below from reading past args.
    if (argc != static_cast<int>(std::char_traits<char>::length(pattern))) {
        ReportBuffer(std::string(prefix) + "Illegal argument count");
        return false;
    }
    for (int i = 0; i < argc; ++i) {
        // Kinds are compared, not converted: a boolean or an integer kind given for "r" is
        // refused, even though it holds a number. Int can therefore read val directly from any
        // argument that passed as "r".
        bool fits = pattern[i] == 'a' || (pattern[i] == 'r' && args[i].kind == VALUE_REAL) ||
                    (pattern[i] == 's' && args[i].kind == VALUE_STRING);
        if (!fits) {
            ReportBuffer(std::string(prefix) + "Illegal argument type");
            return false;
        }
    }
    return true;
}

// The buffer named by a real argument, or null after reporting "Illegal Buffer Index".
IBuffer* BufferArg(const RValue* args, int index, const char* prefix = "") {
    // Null means the failure has already been reported, so callers just return or skip their
    // operation.
    IBuffer* buffer = GetIBuffer(Int(args[index]));
    if (buffer == nullptr) ReportBuffer(std::string(prefix) + "Illegal Buffer Index");
    return buffer;
}

// Takes a slot for a buffer made by a built-in.
int32_t Adopt(IBuffer* buffer) {
    // From here on the table holds the pointer and the slot number is the script's handle. The
    // caller must not delete the buffer after this.
    int32_t slot = Buffer_FindFreeSlot();
    BufferTable.slots[slot] = buffer;
    return slot;
}

// Arguments are size, buffer kind and alignment. The -1 preset is what a script gets from any of
// the failed checks.
void F_BUFFER_Create(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    if (!CheckArgs(argc, args, "rrr", "buffer_create: ")) return;
    int32_t size = Int(args[0]);
    int32_t alignment = Int(args[2]);
    // This also catches sizes that do not fit: 3000000000 or NaN becomes INT32_MIN in Int and
    // fails here.
    if (size < 1) {
        ReportBuffer("buffer_create: Illegal size");
        return;
    }
    // Both ends are allowed. The test sees the truncated value, so 1024.9 passes as 1024 and 0.5
    // fails as 0.
    if (alignment < 1 || alignment > 1024) {
        ReportBuffer("buffer_create: Illegal alignment size");
        return;
    }
    // Only val is replaced; the kind stays real from the preset above.
    result.val = Buffer_Create(size, Int(args[1]), alignment);
}

void F_BUFFER_Delete(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "r")) return;
    // Looked up without BufferArg, so deleting a number that names no buffer is silently ignored
    // instead of reported.
    IBuffer* buffer = GetIBuffer(Int(args[0]));
    if (buffer == nullptr) return;
    // A positive count means something still works with this buffer, and freeing it would leave
    // that user with a dead pointer.
    if (buffer->useCount > 0) {
        ReportBuffer("Cannot delete buffer, it's in use");
        return;
    }
    Buffer_Delete(Int(args[0]));
}

void F_BUFFER_Write(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    if (!CheckArgs(argc, args, "rra")) return;
    // The pairing of type and value is checked before the buffer is looked up, so a wrong pairing
    // is what gets reported when both are bad.
    int32_t type = Int(args[1]);
    const RValue& value = args[2];
    bool fits;
    // A string may go out as BUFFER_STRING or BUFFER_TEXT only. A real or boolean may go to any
    // type but BUFFER_STRING; the "a" in the pattern lets other kinds reach this point, and they
    // are refused here.
    if (value.kind == VALUE_STRING)
        fits = type == BUFFER_STRING || type == BUFFER_TEXT;
    else
        fits = type != BUFFER_STRING && (value.kind == VALUE_REAL || value.kind == VALUE_BOOL);
    if (!fits) {
        ReportBuffer("Wrong vtl type for buffer type");
        return;
    }
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer == nullptr) return;
    // Write gets the value by pointer, and its return value becomes the script's result in place
    // of -1.
    result.val = buffer->Write(type, &value);
}

void F_BUFFER_Read(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer == nullptr) return;
    // Read stores the value straight into result, so the status is kept apart to tell data from
    // failure.
    int32_t status = buffer->Read(Int(args[1]), &result);
    // Both tests are needed: a successful read may happen to yield the same number as the marker,
    // and a failure for another reason does not carry it. Only a failed read with the marker is
    // reported and turned into 0.
    if (status != BUFFER_OK && result.kind == VALUE_REAL && result.val == kBufferReadOutside) {
        ReportBuffer("Attempting to read from outside the buffer, returning 0");
        result = RValue_Real(0);
    }
}

// The pattern asks for a real as the value, so a string or boolean that buffer_write accepts is
// reported here as an illegal type.
void F_BUFFER_Poke(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rrrr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Poke(Int(args[1]), Int(args[2]), &args[3]);
}

// The 0 is for failed checks; once the buffer is found, Peek receives result itself to fill in.
void F_BUFFER_Peek(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rrr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Peek(Int(args[1]), Int(args[2]), &result);
}

// Passes the base and the offset on in script order and answers with whatever Seek returns; -1 is
// left for failed checks.
void F_BUFFER_Seek(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    if (!CheckArgs(argc, args, "rrr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) result.val = buffer->Seek(Int(args[1]), Int(args[2]));
}

void F_BUFFER_Save(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rs")) return;
    IBuffer* buffer = BufferArg(args, 0);
    // 0 and -1 stand where buffer_save_ext passes the script's offset and size, which makes this
    // the whole-buffer form.
    if (buffer != nullptr) buffer->Save(String_GetText(&args[1]), 0, -1);
}

void F_BUFFER_Save_Ext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rsrr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Save(String_GetText(&args[1]), Int(args[2]), Int(args[3]));
}

void F_BUFFER_Load(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    if (!CheckArgs(argc, args, "s")) return;
    // The new buffer belongs to this routine until Adopt. Loading before taking a slot means a
    // failed load uses no number and only has to delete the object.
    auto* buffer = new Buffer_Standard();
    if (!buffer->Load(String_GetText(&args[0]), 0, -1, 0)) {
        delete buffer;
        ReportBuffer("Cannot load buffer file");
        return;
    }
    result.val = Adopt(buffer);
}

// Loads into a buffer that already exists, so no slot is taken. The last argument is the offset in
// that buffer; 0 and -1 cover the whole file.
void F_BUFFER_Load_Ext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rsr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Load(String_GetText(&args[1]), 0, -1, Int(args[2]));
}

// As buffer_load_ext, but arguments 2 and 3 choose the offset and length within the file, and
// argument 4 the offset in the buffer.
void F_BUFFER_Load_Partial(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rsrrr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr)
        buffer->Load(String_GetText(&args[1]), Int(args[2]), Int(args[3]), Int(args[4]));
}

void F_BUFFER_Copy(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rrrrr")) return;
    IBuffer* source = GetIBuffer(Int(args[0]));
    IBuffer* dest = GetIBuffer(Int(args[3]));
    if (source == nullptr || dest == nullptr) {
        ReportBuffer("Illegal Source Buffer Index");
        return;
    }
    // Compares the objects after both lookups, so numbers such as 2 and 2.7, which truncate to the
    // same slot, count as the same buffer.
    if (source == dest) {
        ReportBuffer("Source and Destination buffers can't be the same");
        return;
    }
    // Script order is source, source offset, size, destination, destination offset, so the
    // destination sits at index 3, between the size and its own offset.
    source->Copy(Int(args[1]), Int(args[2]), dest, Int(args[4]));
}

void F_BUFFER_Fill(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rrrrr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    // The order changes on the way: the script gives offset, type, value, size, while Fill takes
    // offset, size, type, value. That is why index 4 comes before index 2.
    if (buffer != nullptr)
        buffer->Fill(Int(args[1]), Int(args[4]), Int(args[2]), &args[3], -1, true);
}

void F_BUFFER_Get_Size(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    if (!CheckArgs(argc, args, "r")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) result.val = buffer->size;
}

void F_BUFFER_Tell(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    if (!CheckArgs(argc, args, "r")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) result.val = buffer->position;
}

// Works on the existing object, so the script's buffer number does not change.
void F_BUFFER_Resize(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Resize(Int(args[1]));
}

void F_BUFFER_MD5(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // The result is made a string before the checks, so a script gets a string and not a number
    // even when they fail.
    String_MakeValue(&result, "");
    if (!CheckArgs(argc, args, "rrr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->MD5(&result, Int(args[1]), Int(args[2]));
}

void F_BUFFER_SHA1(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    String_MakeValue(&result, "");
    if (!CheckArgs(argc, args, "rrr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->SHA1(&result, Int(args[1]), Int(args[2]));
}

// Unlike the hash routines, a failure here gives the real -1, so a script can tell it from encoded
// text by its kind.
void F_BUFFER_Base64_Encode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    if (!CheckArgs(argc, args, "rrr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Base64Encode(&result, Int(args[1]), Int(args[2]));
}

void F_BUFFER_Base64_Decode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    if (!CheckArgs(argc, args, "s")) return;
    // Same ownership steps as in buffer_load: decode first, delete on failure, take a slot only on
    // success.
    auto* buffer = new Buffer_Standard();
    if (!buffer->Base64Decode(String_GetText(&args[0]), 0, -1)) {
        delete buffer;
        ReportBuffer("Cannot load buffer file");
        return;
    }
    result.val = Adopt(buffer);
}

// Decodes into an existing buffer at the offset in argument 2; buffer_base64_decode makes a new
// buffer and passes 0 there.
void F_BUFFER_Base64_Decode_Ext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0);
    if (!CheckArgs(argc, args, "rsr")) return;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Base64Decode(String_GetText(&args[1]), Int(args[2]), -1);
}

// The argument is a data type, not a buffer number, so no buffer is looked up.
void F_BUFFER_Sizeof(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    if (!CheckArgs(argc, args, "r")) return;
    result.val = Buffer_TypeSize(Int(args[0]));
}

void F_BUFFER_Get_Address(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Undefined();
    // The kind is set to pointer before the checks, so a failure answers with a null pointer and
    // not with undefined.
    result.kind = VALUE_PTR;
    result.ptr = nullptr;
    const char* prefix = "buffer_get_address: ";
    if (!CheckArgs(argc, args, "r", prefix)) return;
    IBuffer* buffer = BufferArg(args, 0, prefix);
    if (buffer != nullptr) result.ptr = buffer->GetData();
}

// buffer_get_surface and buffer_set_surface share their checks.
IBuffer* SurfaceTransferBuffer(int argc, RValue* args, const char* prefix) {
    if (!CheckArgs(argc, args, "rrrrr", prefix)) return nullptr;
    IBuffer* buffer = BufferArg(args, 0, prefix);
    if (buffer == nullptr) return nullptr;
    // Runs only once the buffer is known to exist. Null from this helper means the error is
    // already reported under the caller's prefix.
    if (!Buffer_SurfaceExists(Int(args[1]))) {
        ReportBuffer(std::string(prefix) + "surface does not exist");
        return nullptr;
    }
    return buffer;
}

// The result is never updated after the preset, so a script gets -1 whether or not the transfer
// ran.
void F_BUFFER_Get_Surface(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    IBuffer* buffer = SurfaceTransferBuffer(argc, args, "Error in buffer_get_surface(): ");
    if (buffer != nullptr)
        buffer->GetSurface(Int(args[1]), Int(args[2]), Int(args[3]), Int(args[4]));
}

void F_BUFFER_Set_Surface(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(-1);
    IBuffer* buffer = SurfaceTransferBuffer(argc, args, "Error in buffer_set_surface(): ");
    // Argument 2 has to be a real to pass the shared pattern, but it is not handed to SetSurface.
    if (buffer != nullptr) buffer->SetSurface(Int(args[1]), Int(args[3]), Int(args[4]));
}

// The vertex buffer of a creation built-in, checked in the family's order; false after
// reporting.
bool CreationVertexBuffer(int argc, RValue* args, const char* pattern, const std::string& prefix,
                          BufferVertexView* view) {
    if (!CheckArgs(argc, args, pattern, prefix.c_str())) return false;
    // Fills the view that the checks below and the caller then read, so nothing may use the view
    // before this succeeds.
    if (!Buffer_GetVertexBuffer(Int(args[0]), view)) {
        ReportBuffer(prefix + "Specified vertex buffer doesn't exist.");
        return false;
    }
    if (view->frozen) {
        ReportBuffer(prefix + "Can't create buffer from frozen vertex buffer.");
        return false;
    }
    // After this both numbers are at least 1, which the start and count checks in the ext form
    // rely on.
    if (view->vertexCount <= 0 || view->vertexSize <= 0) {
        ReportBuffer(prefix + "Can't create buffer from empty vertex buffer.");
        return false;
    }
    // The same 1 to 1024 range as buffer_create. Patterns passed to this helper must keep the
    // vertex buffer at index 0 and the alignment at index 2.
    int32_t alignment = Int(args[2]);
    if (alignment < 1 || alignment > 1024) {
        ReportBuffer(prefix + "Illegal alignment size");
        return false;
    }
    return true;
}

// A new buffer of `count` vertices from `first`; its number, or -1.
int32_t BufferFromVertices(const BufferVertexView& view, int32_t type, int32_t alignment,
                           int32_t first, int32_t count, const std::string& creatorPrefix) {
    // Multiplied in 64 bits because the product can exceed an int32_t: 100000000 vertices of 36
    // bytes make 3600000000. Anything above 2147483135 becomes 0 instead of wrapping, and the copy
    // below then also has length 0.
    int64_t bytes = int64_t(count) * view.vertexSize;
    if (bytes > INT32_MAX - 512) bytes = 0;
    int32_t number = Buffer_Create(static_cast<int32_t>(bytes), type, alignment);
    IBuffer* buffer = GetIBuffer(number);
    if (buffer == nullptr) {
        ReportBuffer(creatorPrefix + "Error occurred created buffer");
        return number;
    }
    int32_t total = view.vertexCount * view.vertexSize;
    // The start is converted from vertices to bytes: first 10, count 5 and 24 bytes each copies
    // 120 bytes from offset 240. The new buffer was sized for exactly this data, so the grow and
    // wrap flags are off.
    Buffer_CopyData(buffer, view.vertices, total, first * view.vertexSize,
                    static_cast<int32_t>(bytes), 0, false, false, false);
    return number;
}

void F_BUFFER_Create_From_Vertex_Buffer(RValue& result, CInstance*, CInstance*, int argc,
                                        RValue* args) {
    result = RValue_Real(-1);
    const std::string prefix = "buffer_create_from_vertex_buffer: ";
    BufferVertexView view;
    if (!CreationVertexBuffer(argc, args, "rrr", prefix, &view)) return;
    result.val = BufferFromVertices(view, Int(args[1]), Int(args[2]), 0, view.vertexCount, prefix);
}

void F_BUFFER_Create_From_Vertex_Buffer_Ext(RValue& result, CInstance*, CInstance*, int argc,
                                            RValue* args) {
    result = RValue_Real(-1);
    const std::string prefix = "buffer_create_from_vertex_buffer_ext: ";
    BufferVertexView view;
    if (!CreationVertexBuffer(argc, args, "rrrrr", prefix, &view)) return;
    int32_t first = Int(args[3]);
    int32_t count = Int(args[4]);
    // Count and start are both settled before the clamp below, which would give zero or a negative
    // count for a start at or past the end.
    if (count <= 0) {
        ReportBuffer(prefix + "Specified number of verts invalid.");
        return;
    }
    if (first < 0 || first >= view.vertexCount) {
        ReportBuffer(prefix + "Specified start vertex out of range.");
        return;
    }
    // A count that runs past the end is shortened, not refused: with 100 vertices, first 90 and
    // count 50 copy 10. The start check above guarantees at least 1.
    count = std::min(count, view.vertexCount - first);
    result.val = BufferFromVertices(view, Int(args[1]), Int(args[2]), first, count,
                                    "buffer_create_from_vertex_buffer: ");
}

void F_BUFFER_Copy_From_Vertex_Buffer(RValue& result, CInstance*, CInstance*, int argc,
                                      RValue* args) {
    // Too few arguments end the call without a report. This routine uses the Arg_ readers instead
    // of CheckArgs, and it never writes result.
    if (argc < 5) return;
    const std::string prefix = "buffer_copy_from_vertex_buffer: ";
    int32_t index = Arg_GetInt32(args, 0);
    int32_t first = Arg_GetInt32(args, 1);
    int32_t count = Arg_GetInt32(args, 2);
    int32_t destNumber = Arg_GetInt32(args, 3);
    int32_t destOffset = Arg_GetInt32(args, 4);
    BufferVertexView view;
    if (!Buffer_GetVertexBuffer(index, &view)) {
        ReportBuffer(prefix + "Illegal Vertex Buffer Index");
        return;
    }
    if (view.frozen) {
        ReportBuffer(prefix + "Can't copy from frozen vertex buffer.");
        return;
    }
    if (view.vertexCount <= 0 || view.vertexSize <= 0) {
        ReportBuffer(prefix + "Can't copy from empty vertex buffer.");
        return;
    }
    if (count <= 0) {
        ReportBuffer(prefix + "Specified number of verts invalid.");
        return;
    }
    if (first < 0 || first >= view.vertexCount) {
        ReportBuffer(prefix + "Specified start vertex out of range.");
        return;
    }
    // Same clamp as in the ext creation form, so the byte range taken below stays within the
    // vertices.
    count = std::min(count, view.vertexCount - first);
    IBuffer* dest = GetIBuffer(destNumber);
    if (dest == nullptr) {
        ReportBuffer(prefix + "Illegal Destination Buffer Index");
        return;
    }
    // Growth is allowed for a BUFFER_GROW destination and also for one of size 0, which has no
    // room otherwise; wrapping is only for BUFFER_WRAP. The destination offset is in bytes, while
    // first and count are in vertices and get multiplied by the vertex size.
    Buffer_CopyData(dest, view.vertices, view.vertexCount * view.vertexSize,
                    first * view.vertexSize, count * view.vertexSize, destOffset,
                    dest->kind == BUFFER_GROW || dest->size == 0, dest->kind == BUFFER_WRAP, false);
}

// The buffer family in registration order: name, routine, argument count.
struct BufferBuiltin {
    const char* name;
    TRoutine routine;
    int argCount;
};
// Where a routine calls CheckArgs, the count here equals the length of its pattern, such as 5 and
// "rrrrr" for buffer_fill. Change both together, or calls with the listed count will be refused.
const BufferBuiltin kBufferBuiltins[] = {
    {"buffer_create", F_BUFFER_Create, 3},
    {"buffer_delete", F_BUFFER_Delete, 1},
    {"buffer_write", F_BUFFER_Write, 3},
    {"buffer_read", F_BUFFER_Read, 2},
    {"buffer_poke", F_BUFFER_Poke, 4},
    {"buffer_peek", F_BUFFER_Peek, 3},
    {"buffer_seek", F_BUFFER_Seek, 3},
    {"buffer_save", F_BUFFER_Save, 2},
    {"buffer_save_ext", F_BUFFER_Save_Ext, 4},
    {"buffer_load", F_BUFFER_Load, 1},
    {"buffer_load_ext", F_BUFFER_Load_Ext, 3},
    {"buffer_load_partial", F_BUFFER_Load_Partial, 5},
    {"buffer_save_async", F_BUFFER_Save_Async, 4},
    {"buffer_load_async", F_BUFFER_Load_Async, 4},
    {"buffer_async_group_begin", F_BUFFER_Async_Group_Begin, 1},
    {"buffer_async_group_end", F_BUFFER_Async_Group_End, 0},
    {"buffer_async_group_option", F_BUFFER_Async_Group_Option, 2},
    {"buffer_copy", F_BUFFER_Copy, 5},
    {"buffer_fill", F_BUFFER_Fill, 5},
    {"buffer_get_size", F_BUFFER_Get_Size, 1},
    {"buffer_tell", F_BUFFER_Tell, 1},
    {"buffer_resize", F_BUFFER_Resize, 2},
    {"buffer_md5", F_BUFFER_MD5, 3},
    {"buffer_sha1", F_BUFFER_SHA1, 3},
    {"buffer_base64_encode", F_BUFFER_Base64_Encode, 3},
    {"buffer_base64_decode", F_BUFFER_Base64_Decode, 1},
    {"buffer_base64_decode_ext", F_BUFFER_Base64_Decode_Ext, 3},
    {"buffer_sizeof", F_BUFFER_Sizeof, 1},
    {"buffer_get_address", F_BUFFER_Get_Address, 1},
    {"buffer_get_surface", F_BUFFER_Get_Surface, 5},
    {"buffer_set_surface", F_BUFFER_Set_Surface, 5},
    {"buffer_create_from_vertex_buffer", F_BUFFER_Create_From_Vertex_Buffer, 3},
    {"buffer_create_from_vertex_buffer_ext", F_BUFFER_Create_From_Vertex_Buffer_Ext, 5},
    {"buffer_copy_from_vertex_buffer", F_BUFFER_Copy_From_Vertex_Buffer, 5},
};

} // namespace

// The table and its name literals live as long as the program, so the pointers passed on stay
// valid after this returns.
void InitBufferFunctions() {
    for (const BufferBuiltin& builtin : kBufferBuiltins)
        Function_Add(builtin.name, builtin.routine, builtin.argCount, false);
}
