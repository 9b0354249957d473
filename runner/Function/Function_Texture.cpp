// The texture and uv built-ins.
#include "Function/Function_Texture.h"

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Graphics/Graphics_TextureLinks.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Object/Object_Instance.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>

// Lets scripts obtain texture handles and uv rectangles for sprites, backgrounds and fonts, and
// change texture settings. Resource lookups go through Texture_ResourceLinks and produce a 64-bit
// handle, which is either returned as a pointer value or turned into an array of reals. That
// handle may name a whole texture or a page entry, an area within a texture, and the texture
// routines reduce it to a texture id before use. Failed lookups are reported and leave the result
// untouched. Two tables feed the registration functions, one of them for a single shader switch.
void Value_MakeRealArray(RValue& result, int32_t count, ...) {
    // The old value is released before its fields are overwritten; afterwards the reference it
    // held could no longer be reached.
    RValue_Release(result);
    result = RValue_Undefined();
    result.kind = VALUE_ARRAY;
    result.flags = 0;
    result.pRefArray = RefArray_New(&result);
    va_list reals;
    va_start(reals, count);
    for (int32_t i = 0; i < count; ++i) {
        // Every variadic argument must be a double. A plain integer such as 0 would be undefined
        // behaviour, which is why callers write 0.0 and cast integer fields.
        RValue element = RValue_Real(va_arg(reals, double));
        RefArray_SetElement(&result, &element, i);
    }
    va_end(reals);
}

namespace {

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// Stores the handle's number in the pointer field. It is a token for the texture routines, not an
// address to read through.
void SetPointer(RValue& result, int64_t handle) {
    result.ptr = reinterpret_cast<void*>(static_cast<intptr_t>(handle));
    result.flags = 0;
    result.kind = VALUE_PTR;
}

// The page entry a handle names when it lies above the texture table's ids, with the
// reciprocal size of its texture; false for texture ids, -1 and unknown handles.
bool PageEntryOf(int64_t handle, TPageEntry** entry, float* texelWidth, float* texelHeight) {
    // Texture ids and -1 stop here without a lookup. With a table count of 40, handles 7 and -1
    // both return false, while 41 and above go on to be resolved.
    if (handle <= TextureTable_Count()) return false;
    int32_t id = -1;
    if (TextureHandle_Resolve(handle, &id, entry) != TextureHandleKind::PageEntry ||
        *entry == nullptr)
        return false;
    const TextureEntry* texture = TextureTable_Entry((*entry)->textureId);
    // The texel sizes are written only on success, but *entry may already be set when this returns
    // false, so callers must go by the return value.
    if (texture == nullptr) return false;
    *texelWidth = texture->texelWidth;
    *texelHeight = texture->texelHeight;
    return true;
}

// The first four (or all eight) uvs of a handle: the page area in texture coordinates,
// then the trim offset and the share of the frame that the stored image covers.
void MakeUvs(RValue& result, int64_t handle, bool withTrim) {
    TPageEntry* e = nullptr;
    float tw = 0, th = 0;
    // A handle without a page entry is treated as covering its whole texture: corners 0, 0 to 1,
    // 1, no trim offset and full shares. The array keeps its usual length of 8 or 4.
    if (!PageEntryOf(handle, &e, &tw, &th)) {
        if (withTrim)
            Value_MakeRealArray(result, 8, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0);
        else
            Value_MakeRealArray(result, 4, 0.0, 0.0, 1.0, 1.0);
        return;
    }
    double w = tw, h = th;
    // On a 1024 pixel wide texture w is 1/1024, so sourceX 256 with targetWidth 128 gives left
    // 0.25 and right 0.375.
    double left = e->sourceX * w, top = e->sourceY * h;
    double right = (e->sourceX + e->targetWidth) * w, bottom = (e->sourceY + e->targetHeight) * h;
    if (!withTrim) {
        Value_MakeRealArray(result, 4, left, top, right, bottom);
        return;
    }
    // Elements 4 and 5 are the trim offset in pixels, not in uv units. The last two are fractions:
    // sourceWidth 48 in a boundingWidth of 64 gives 0.75. The cast makes the division a
    // floating-point one.
    Value_MakeRealArray(result, 8, left, top, right, bottom, static_cast<double>(e->targetX),
                        static_cast<double>(e->targetY),
                        static_cast<double>(e->sourceWidth) / e->boundingWidth,
                        static_cast<double>(e->sourceHeight) / e->boundingHeight);
}

// The sprite and frame of the sprite built-ins; a negative frame is the calling instance's
// image_index. False (reported) when the sprite does not exist.
bool SpriteArgs(CInstance* self, RValue* args, int32_t* kind, int64_t* handle) {
    int32_t sprite = Arg_GetInt32(args, 0);
    int32_t frame = Arg_GetInt32(args, 1);
    if (frame < 0 && Object_IsInstance(self))
        frame = static_cast<int32_t>(std::floor(self->imageIndex));
    if (!Texture_ResourceLinks.sprite(sprite, frame, kind, handle)) {
        RuntimeError_Report("Trying to get texture from non-existing sprite.", false);
        return false;
    }
    return true;
}

// A texture id, or the texture of a page entry; -1 for anything else.
int32_t TextureIdOf(int64_t handle) {
    // Starts at -1, and the kind check discards whatever the lookup wrote for other kinds. The
    // entry itself is not needed, hence the null argument.
    int32_t id = -1;
    TextureHandleKind kind = TextureHandle_Resolve(handle, &id, nullptr);
    return kind == TextureHandleKind::Texture || kind == TextureHandleKind::PageEntry ? id : -1;
}

QF_ROUTINE(F_SpriteGetTexture) {
    if (argc < 2) return;
    int32_t kind = 0;
    int64_t handle = -1;
    if (!SpriteArgs(self, args, &kind, &handle)) return;
    // These two kinds return the number -1 together with a report. A missing sprite, by contrast,
    // has already left through SpriteArgs with the result unset.
    if (kind == kTextureSpriteVector || kind == kTextureSpriteSkeleton) {
        result = RValue_Real(-1);
        RuntimeError_Report(kind == kTextureSpriteVector
                                ? "sprite_get_texture: not supported for vector sprites"
                                : "sprite_get_texture: not supported for skeleton based sprites",
                            false);
        return;
    }
    SetPointer(result, handle);
}

QF_ROUTINE(F_SpriteGetUvs) {
    if (argc < 2) return;
    int32_t kind = 0;
    int64_t handle = -1;
    if (!SpriteArgs(self, args, &kind, &handle)) return;
    // Only bitmap sprites have a uv area here. Any other kind is reported and the result stays as
    // it was.
    if (kind != kTextureSpriteBitmap) {
        RuntimeError_Report("sprite_get_uvs: not supported for vector sprites", false);
        return;
    }
    // Sprites ask for all eight values; backgrounds and fonts ask for the four corner values only.
    MakeUvs(result, handle, true);
}

// Shared by the texture and uv routines of a resource, so both report the same text.
constexpr const char* kNoBackground = "Trying to get texture from non-existing background.";
constexpr const char* kNoFont = "trying to get texture from non-existing font";

QF_ROUTINE(F_BackgroundGetTexture) {
    if (argc < 1) return;
    int64_t handle = -1;
    if (!Texture_ResourceLinks.background(Arg_GetInt32(args, 0), &handle))
        RuntimeError_Report(kNoBackground, false);
    else
        SetPointer(result, handle);
}

QF_ROUTINE(F_BackgroundGetUvs) {
    if (argc < 1) return;
    int64_t handle = -1;
    if (!Texture_ResourceLinks.background(Arg_GetInt32(args, 0), &handle))
        RuntimeError_Report(kNoBackground, false);
    else
        MakeUvs(result, handle, false);
}

QF_ROUTINE(F_FontGetTexture) {
    if (argc < 1) return;
    int64_t handle = -1;
    if (!Texture_ResourceLinks.font(Arg_GetInt32(args, 0), &handle))
        RuntimeError_Report(kNoFont, false);
    else
        SetPointer(result, handle);
}

QF_ROUTINE(F_FontGetUvs) {
    if (argc < 1) return;
    int64_t handle = -1;
    if (!Texture_ResourceLinks.font(Arg_GetInt32(args, 0), &handle))
        RuntimeError_Report(kNoFont, false);
    else
        MakeUvs(result, handle, false);
}

QF_ROUTINE(F_TextureExists) {
    if (argc < 1) return;
    // The argument may be a texture id or a handle from the get_texture routines; TextureIdOf
    // brings both to an id. An unknown handle arrives at Texture_Exists as -1.
    result = RValue_Real(Texture_Exists(TextureIdOf(Arg_GetPtrOrNumber(args, 0))) ? 1 : 0);
}

QF_ROUTINE(F_TextureGetWidth) {
    if (argc < 1) return;
    // For a page entry this asks about the texture that holds it, not about the entry's own area.
    result = RValue_Real(Texture_GetUVWidth(TextureIdOf(Arg_GetPtrOrNumber(args, 0))));
}

QF_ROUTINE(F_TextureGetHeight) {
    if (argc < 1) return;
    result = RValue_Real(Texture_GetUVHeight(TextureIdOf(Arg_GetPtrOrNumber(args, 0))));
}

QF_ROUTINE(F_TextureSetInterpolation) {
    if (argc < 1) return;
    Texture_SetInterpolation(Arg_GetBool(args, 0));
}

QF_ROUTINE(F_TextureSetInterpolationExt) {
    if (argc < 2) return;
    Texture_SetInterpolationExt(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}

QF_ROUTINE(F_TextureSetBlending) {
    if (argc < 1) return;
    Texture_SetBlending(Arg_GetBool(args, 0));
}

QF_ROUTINE(F_TextureSetRepeat) {
    if (argc < 1) return;
    Texture_SetRepeat(Arg_GetBool(args, 0));
}

QF_ROUTINE(F_TextureSetRepeatExt) {
    if (argc < 2) return;
    Texture_SetRepeatExt(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}

QF_ROUTINE(F_TexturePreload) {
    if (argc < 1) return;
    Texture_Preload(TextureIdOf(Arg_GetPtrOrNumber(args, 0)));
}

QF_ROUTINE(F_TextureSetPriority) {
    if (argc < 2) return;
    // Entries on the same texture resolve to one id, so a priority set through one of them applies
    // to the shared texture.
    Texture_SetPriority(TextureIdOf(Arg_GetPtrOrNumber(args, 0)), Arg_GetInt32(args, 1));
}

QF_ROUTINE(F_ShaderEnableCornerId) {
    if (argc < 1) return;
    // Writes shared state directly instead of calling a setter; the value is kept to exactly 1 or
    // 0.
    CornerIdEnabled = Arg_GetBool(args, 0) ? 1 : 0;
}

// Name, routine, argument count; in registration order.
struct TextureRegistration {
    const char* name;
    TRoutine routine;
    // Has to match the argc check in the routine, as with sprite_get_uvs, which needs 2 for sprite
    // and frame.
    int argCount;
};

constexpr TextureRegistration kTexture[] = {
    {"sprite_get_uvs", F_SpriteGetUvs, 2},
    {"background_get_uvs", F_BackgroundGetUvs, 1},
    {"font_get_uvs", F_FontGetUvs, 1},
    {"sprite_get_texture", F_SpriteGetTexture, 2},
    {"background_get_texture", F_BackgroundGetTexture, 1},
    {"font_get_texture", F_FontGetTexture, 1},
    {"texture_exists", F_TextureExists, 1},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1},
    {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2},
    {"texture_set_blending", F_TextureSetBlending, 1},
    {"texture_set_repeat", F_TextureSetRepeat, 1},
    {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2},
    {"texture_get_width", F_TextureGetWidth, 1},
    {"texture_get_height", F_TextureGetHeight, 1},
    {"texture_preload", F_TexturePreload, 1},
    {"texture_set_priority", F_TextureSetPriority, 2},
};

// Kept out of kTexture so that this name can be registered at a different point from the texture
// group.
constexpr TextureRegistration kCornerId[] = {
    {"shader_enable_corner_id", F_ShaderEnableCornerId, 1},
};

// N is deduced from the array, so tables of different lengths share this loop and a new row needs
// no count to be updated.
template <size_t N> void RegisterTextureTable(const TextureRegistration (&table)[N]) {
    for (const TextureRegistration& r : table)
        Function_Add(r.name, r.routine, r.argCount, true);
}

} // namespace

void InitTextureFunctions() {
    RegisterTextureTable(kTexture);
}

void InitTextureFunctions_CornerId() {
    RegisterTextureTable(kCornerId);
}

#undef QF_ROUTINE
