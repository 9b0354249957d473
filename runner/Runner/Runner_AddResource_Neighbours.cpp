#include "Runner/Runner_AddResource_Neighbours.h"

#include "IO/IO_LoadSave.h"
#include "Option/Option_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Table.h"
#include "Runner/Runner_ResourceList.h"

#include <png.h>

#include <cstring>
#include <vector>

// ---- HTTP client ----------------------------------------------------------------------------

bool HTTP_Get(const char* url, int32_t, AsyncProcessRoutine process, AsyncCleanupRoutine cleanup,
              void* payload) {
    auto* request = new HTTP_REQ_CONTEXT(url, 0, process, cleanup, payload, true);
    request->status = 0;
    request->received = 0;
    request->state = REQUEST_FINISHED;
    return true;
}

// ---- Surfaces and PNG writing ----------------------------------------------------------------

namespace {

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushPngBytes(png_structp) {}

// The PNG encoding of the pixels into `out`; false when libpng reports an error.
bool EncodePng(const uint32_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row)
        rows[static_cast<size_t>(row)] = reinterpret_cast<png_bytep>(
            const_cast<uint32_t*>(pixels + static_cast<size_t>(row) * width));
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, out, AppendPngBytes, FlushPngBytes);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace

bool write_png_file(const char* name, const uint32_t* pixels, int32_t width, int32_t height) {
    if (name == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> bytes;
    if (!EncodePng(pixels, width, height, &bytes)) return false;
    return LoadSave_WriteFile(name, bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool Surface_Exists(int32_t) {
    return false;
}

TBitmap* Surface_ReadToBitmap(int32_t, int32_t, int32_t, int32_t, int32_t) {
    return nullptr;
}

// ---- Rooms -----------------------------------------------------------------------------------

int32_t Room_FindByName(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < Room_Table.count && i < Room_Names.count; ++i) {
        const auto* text = static_cast<const char*>(Room_Names.items[i]);
        if (Room_Table.items[i] != nullptr && text != nullptr && std::strcmp(text, name) == 0)
            return i;
    }
    return -1;
}

// ---- Audio -----------------------------------------------------------------------------------

bool Audio_UsesNewEngine() {
    return Option_Get(kOptionNewAudio);
}
bool Audio_Exists(int32_t) {
    return false;
}
const char* Audio_GetNameById(int32_t) {
    return kUndefinedResourceName;
}
int32_t Audio_FindSound(const char*) {
    return -1;
}
bool Sound_Exists(int32_t) {
    return false;
}
const char* Sound_GetName(int32_t) {
    return kUndefinedResourceName;
}
int32_t Sound_Find(const char*) {
    return -1;
}
int32_t Sound_GetKind(int32_t) {
    return -1;
}
bool Sound_GetPreload(int32_t) {
    return false;
}
void Sound_Discard(int32_t) {}
void Sound_Restore(int32_t) {}
int32_t Sound_Add(const char*, int32_t, bool) {
    return -1;
}
bool Sound_Replace(int32_t, const char*, int32_t, bool) {
    return false;
}
bool Sound_Delete(int32_t) {
    return false;
}

// ---- Script object model ---------------------------------------------------------------------

bool JS_IsCallableObject(const RValue*) {
    return false;
}

void JS_CallValue(CInstance*, RValue*, RValue*, int, RValue*) {}
