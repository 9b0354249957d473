// The surface built-ins.
#include "Function/Function_Surface.h"
#include "Function/Function_Args.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"

#include <cstdint>

// The native-code form of surface_set_target: both push the surface onto target 0, and this one
// returns the plain bool instead of a script 1 or 0.
bool Surface_SetTarget(int32_t id) {
    return Surface_PushTarget(0, id);
}

namespace {

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

constexpr uint32_t kSurfaceWhite = 0xFFFFFF;
// The largest width or height accepted, inclusive: 8192 passes and 8193 is refused.
constexpr int32_t kMaxSurfaceSize = 8192;

// The surface of argument `index`; false, with "Trying to use non-existing surface."
// reported, when there is none.
bool Existing(RValue* args, int index, int32_t* id) {
    *id = Arg_GetInt32(args, index);
    // The id is already stored at this point, even when the check fails, so callers must go by the
    // return value and not by the id.
    if (Surface_Exists(*id)) return true;
    RuntimeError_Report("Trying to use non-existing surface.", false);
    return false;
}

// Goes from surface id to texture id to the native texture record. Callers check the surface with
// Existing first, so a missing one is reported before it gets here.
TextureRecord* TextureOf(int32_t id) {
    return Texture_GetNative(Surface_GetTexture(id));
}

// Tests each side on its own, not the area: 8192 by 1 passes, while 0 by 10 and 8193 by 1 fail.
bool SizeInRange(int32_t w, int32_t h) {
    return w >= 1 && h >= 1 && w <= kMaxSurfaceSize && h <= kMaxSurfaceSize;
}

// ---- Creation, size and targets ----

// Sizes outside 1..8192 are refused like surface_resize's: they would ask the device (and
// the texture's pixel copy) for more memory than any target can have.
QF_ROUTINE(F_SurfaceCreate) {
    // The pattern used across these routines: with too few arguments, return before reading any
    // and leave the result untouched.
    if (argc < 2) return;
    int32_t w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1);
    if (!SizeInRange(w, h)) {
        RuntimeError_Report("Invalid surface dimensions", false);
        SetReal(result, -1);
        return;
    }
    SetReal(result, Surface_Create(w, h, -1));
}

// Stays registered so that scripts naming it still resolve; a call reports the error and gets -1,
// like a refused surface_create.
QF_ROUTINE(F_SurfaceCreateExt) {
    RuntimeError_Report("surface_create_ext() not supported", false);
    SetReal(result, -1);
}

QF_ROUTINE(F_SurfaceResize) {
    if (argc < 3) return;
    int32_t id = Arg_GetInt32(args, 0), w = Arg_GetInt32(args, 1), h = Arg_GetInt32(args, 2);
    if (!SizeInRange(w, h)) {
        RuntimeError_Report("Invalid surface dimensions", false);
        SetReal(result, 0);
        return;
    }
    // The application surface is not resized here. The size and a pending flag are recorded for
    // later, so 1 means accepted, not done, and a second request before then replaces the first.
    // This comes before the existence test, so a request is taken even while that surface does not
    // exist.
    if (id == Surface_ApplicationId) {
        Surface_ApplicationRequestWidth = w;
        Surface_ApplicationRequestHeight = h;
        Surface_ApplicationResizePending = true;
        SetReal(result, 1);
        return;
    }
    if (!Surface_Exists(id)) {
        RuntimeError_Report("Surface does not exist", false);
        SetReal(result, 0);
        return;
    }
    SetReal(result, Surface_Resize(id, w, h) ? 1 : 0);
}

QF_ROUTINE(F_SurfaceExists) {
    if (argc < 1) return;
    SetReal(result, Surface_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

QF_ROUTINE(F_SurfaceFree) {
    if (argc < 1) return;
    Surface_Free(Arg_GetInt32(args, 0), false);
}

// application_surface_draw_enable(flag): whether the room draw copies the application
// surface to the window after the post-draw event.
QF_ROUTINE(F_ApplicationSurfaceDrawEnable) {
    if (argc < 1) return;
    // Script truth is a real above 0.5, so 1 turns it on while 0 and 0.5 turn it off.
    Graphics_AppSurface.drawAutomatically = Arg_GetReal(args, 0) > 0.5;
}

QF_ROUTINE(F_SurfaceGetWidth) {
    if (argc < 1) return;
    SetReal(result, Surface_GetWidth(Arg_GetInt32(args, 0)));
}

QF_ROUTINE(F_SurfaceGetHeight) {
    if (argc < 1) return;
    SetReal(result, Surface_GetHeight(Arg_GetInt32(args, 0)));
}

QF_ROUTINE(F_SurfaceGetTexture) {
    if (argc < 1) return;
    int64_t texture = Surface_GetTexture(Arg_GetInt32(args, 0));
    // The pointer carries the texture id itself, not an address, so it must never be dereferenced.
    // Going through intptr_t matches the integer to the pointer's width before the cast.
    result.ptr = reinterpret_cast<void*>(static_cast<intptr_t>(texture));
    result.flags = 0;
    result.kind = VALUE_PTR;
}

QF_ROUTINE(F_SurfaceSetTarget) {
    if (argc < 1) return;
    SetReal(result, Surface_PushTarget(0, Arg_GetInt32(args, 0)) ? 1 : 0);
}

QF_ROUTINE(F_SurfaceSetTargetExt) {
    if (argc < 2) return;
    // The target index comes first and the surface second; surface_set_target is this call with
    // index 0.
    SetReal(result, Surface_PushTarget(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

QF_ROUTINE(F_SurfaceResetTarget) {
    SetReal(result, Surface_ResetTarget() ? 1 : 0);
}

// ---- Drawing ----

QF_ROUTINE(F_DrawSurface) {
    int32_t id = 0;
    // The count is tested first, so Existing never reads a missing argument. It also fills in id,
    // which is valid only past this line.
    if (argc < 3 || !Existing(args, 0, &id)) return;
    Surface_Draw(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

QF_ROUTINE(F_DrawSurfaceExt) {
    int32_t id = 0;
    if (argc < 8 || !Existing(args, 0, &id)) return;
    Surface_DrawExt(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                    Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                    static_cast<uint32_t>(Arg_GetInt32(args, 6)), Arg_GetFloat(args, 7));
}

QF_ROUTINE(F_DrawSurfaceStretched) {
    int32_t id = 0;
    if (argc < 5 || !Existing(args, 0, &id)) return;
    // The plain forms draw with white, which leaves the surface's colours unchanged, and with the
    // current draw alpha. The _ext forms take both from the script instead.
    Surface_DrawStretched(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                          Arg_GetFloat(args, 4), kSurfaceWhite, Draw_GetAlpha());
}

QF_ROUTINE(F_DrawSurfaceStretchedExt) {
    int32_t id = 0;
    if (argc < 7 || !Existing(args, 0, &id)) return;
    Surface_DrawStretched(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                          Arg_GetFloat(args, 4), static_cast<uint32_t>(Arg_GetInt32(args, 5)),
                          Arg_GetFloat(args, 6));
}

QF_ROUTINE(F_DrawSurfacePart) {
    if (argc < 7) return;
    Surface_DrawPart(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                     Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                     Arg_GetFloat(args, 6), 1, 1, kSurfaceWhite, Draw_GetAlpha());
}

QF_ROUTINE(F_DrawSurfacePartExt) {
    if (argc < 11) return;
    Surface_DrawPart(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                     Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                     Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
                     static_cast<uint32_t>(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10));
}

QF_ROUTINE(F_DrawSurfaceGeneral) {
    int32_t id = 0;
    if (argc < 15 || !Existing(args, 0, &id)) return;
    // Holds arguments 1 to 9. With the surface, four colours (10 to 13) and the alpha (14) that
    // makes the 15 arguments required.
    float f[9];
    for (int i = 0; i < 9; ++i)
        f[i] = Arg_GetFloat(args, 1 + i);
    Surface_DrawGeneral(id, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8],
                        static_cast<uint32_t>(Arg_GetInt32(args, 10)),
                        static_cast<uint32_t>(Arg_GetInt32(args, 11)),
                        static_cast<uint32_t>(Arg_GetInt32(args, 12)),
                        static_cast<uint32_t>(Arg_GetInt32(args, 13)), Arg_GetFloat(args, 14));
}

QF_ROUTINE(F_DrawSurfaceTiled) {
    int32_t id = 0;
    if (argc < 3 || !Existing(args, 0, &id)) return;
    // The room's size is read at each call, so the tiled area follows the current room.
    Surface_DrawTiled(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), 1, 1, true, true, 0, 0,
                      function_args::RoomWidth(), function_args::RoomHeight(), kSurfaceWhite,
                      Draw_GetAlpha());
}

QF_ROUTINE(F_DrawSurfaceTiledExt) {
    int32_t id = 0;
    if (argc < 7 || !Existing(args, 0, &id)) return;
    Surface_DrawTiled(id, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                      Arg_GetFloat(args, 4), true, true, 0, 0, function_args::RoomWidth(),
                      function_args::RoomHeight(), static_cast<uint32_t>(Arg_GetInt32(args, 5)),
                      Arg_GetFloat(args, 6));
}

// ---- Saving, pixels and copies ----

// Reads the rectangle and writes it as a PNG, keeping the alpha channel.
void SaveRect(int32_t id, const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Texture_ReadPixels hands over a buffer that this function owns and must release through
    // MemoryManager. On null nothing is written and no file appears.
    uint32_t* pixels = Texture_ReadPixels(TextureOf(id), x, y, w, h);
    if (pixels == nullptr) return;
    // The pixels arrive as 0xAARRGGBB, with blue in the lowest byte, while PNG stores red first.
    // The swap is done in place, on this private copy.
    Bitmap_SwapRedBlue(pixels, w, h);
    write_png_file(name, pixels, w, h);
    MemoryManager::Free(pixels);
}

QF_ROUTINE(F_SurfaceSave) {
    int32_t id = 0;
    if (argc < 2 || !Existing(args, 0, &id)) return;
    SaveRect(id, Arg_GetString(args, 1), 0, 0, Surface_GetWidth(id), Surface_GetHeight(id));
}

QF_ROUTINE(F_SurfaceSavePart) {
    int32_t id = 0;
    if (argc < 6 || !Existing(args, 0, &id)) return;
    SaveRect(id, Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
             Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
}

// The pixel as A << 24 | B << 16 | G << 8 | R, 0 when it cannot be read; false (reported)
// for a missing surface.
bool ReadPixel(RValue* args, uint32_t* value) {
    int32_t id = 0;
    if (!Existing(args, 0, &id)) return false;
    *value = 0;
    uint32_t* pixel =
        Texture_ReadPixels(TextureOf(id), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), 1, 1);
    // An unreadable pixel still counts as success with value 0, so the script gets 0; only a
    // missing surface leaves the result unset.
    if (pixel == nullptr) return true;
    uint32_t c = *pixel; // 0xAARRGGBB
    // The pixel was copied out first, because the one-pixel buffer is gone after this. The next
    // step keeps alpha and green and swaps red with blue: 0x80FF4020 becomes 0x802040FF.
    MemoryManager::Free(pixel);
    *value = (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
    return true;
}

QF_ROUTINE(F_SurfaceGetPixel) {
    uint32_t value = 0;
    if (argc < 3 || !ReadPixel(args, &value)) return;
    // Drops the alpha byte to leave a plain game colour: 0x802040FF gives 0x2040FF, or 2113791.
    SetReal(result, value & 0xFFFFFF);
}

QF_ROUTINE(F_SurfaceGetPixelExt) {
    uint32_t value = 0;
    if (argc < 3 || !ReadPixel(args, &value)) return;
    // Keeps the alpha in the top byte. The value is unsigned, so an opaque pixel does not turn
    // negative, and a real holds all 32 bits exactly.
    SetReal(result, value);
}

// Both surfaces must exist; the first missing one is reported.
bool BothExist(RValue* args, int32_t* dest, int32_t* source) {
    // The source is argument 3 because the destination's x and y take 1 and 2. The && stops at the
    // first failure, so at most one error is reported.
    return Existing(args, 0, dest) && Existing(args, 3, source);
}

QF_ROUTINE(F_SurfaceCopy) {
    int32_t dest = 0, source = 0;
    if (argc < 4 || !BothExist(args, &dest, &source)) return;
    // Takes the whole source from its corner (0, 0) and places it at arguments 1 and 2 of the
    // destination.
    Texture_CopyRect(TextureOf(dest), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                     TextureOf(source), 0, 0, Surface_GetWidth(source), Surface_GetHeight(source));
}

QF_ROUTINE(F_SurfaceCopyPart) {
    int32_t dest = 0, source = 0;
    if (argc < 8 || !BothExist(args, &dest, &source)) return;
    // Arguments 4 and 5 are the source corner, 6 and 7 the width and height to copy.
    Texture_CopyRect(TextureOf(dest), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                     TextureOf(source), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5),
                     Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}

// Name, routine, argument count; in registration order.
struct SurfaceRegistration {
    const char* name;
    TRoutine routine;
    // Keep this equal to the argc test in the routine: draw_surface_general declares 15 and
    // returns early below 15. If the test were higher than the count, correct calls would silently
    // do nothing.
    int argCount;
};

constexpr SurfaceRegistration kSurface[] = {
    {"surface_create", F_SurfaceCreate, 2},
    {"surface_create_ext", F_SurfaceCreateExt, 3},
    {"surface_resize", F_SurfaceResize, 3},
    {"surface_exists", F_SurfaceExists, 1},
    {"surface_free", F_SurfaceFree, 1},
    {"surface_get_width", F_SurfaceGetWidth, 1},
    {"surface_get_height", F_SurfaceGetHeight, 1},
    {"surface_get_texture", F_SurfaceGetTexture, 1},
    {"surface_set_target", F_SurfaceSetTarget, 1},
    {"surface_set_target_ext", F_SurfaceSetTargetExt, 2},
    {"surface_reset_target", F_SurfaceResetTarget, 0},
    {"draw_surface", F_DrawSurface, 3},
    {"draw_surface_ext", F_DrawSurfaceExt, 8},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
    {"draw_surface_part", F_DrawSurfacePart, 7},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
    {"surface_save", F_SurfaceSave, 2},
    {"surface_save_part", F_SurfaceSavePart, 6},
    {"surface_getpixel", F_SurfaceGetPixel, 3},
    {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3},
    {"surface_copy", F_SurfaceCopy, 4},
    {"surface_copy_part", F_SurfaceCopyPart, 8},
};

// A table of its own, so this built-in can be registered at a different point from the surface
// group.
const SurfaceRegistration kAppSurface[] = {
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1},
};

} // namespace

// Adds the rows in table order; moving one changes the order in which the built-ins are
// registered.
void InitSurfaceFunctions() {
    for (const SurfaceRegistration& r : kSurface)
        Function_Add(r.name, r.routine, r.argCount, true);
}

// Separate from InitSurfaceFunctions, so the caller decides where this group falls among the
// others.
void InitAppSurfaceFunctions() {
    for (const SurfaceRegistration& r : kAppSurface)
        Function_Add(r.name, r.routine, r.argCount, true);
}

#undef QF_ROUTINE
