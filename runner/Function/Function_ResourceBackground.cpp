/*
 * Lets scripts query, create, replace, delete, save and prefetch backgrounds by number. A routine
 * that reads arguments first tests argc, then looks the number up in the background list and
 * writes its answer into result; the list holds the state, and nothing is kept here between calls.
 * Images grabbed from the screen or a surface both pass through BackgroundFromImage, which stores
 * them in a new background and frees them. The routines have internal linkage, so scripts reach
 * them through the table at the end, which InitBackgroundFunctions registers.
 */
#include "Function/Function_Resource.h"
#include "Function/Function_Resource_Routines.h"

#include "Background/Background_Main.h"
#include "Code/Code_Console.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics_API/Graphics_Device.h"
#include "Runner/Runner_AddResource.h"
#include "Code/Code_Value.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"

#include <memory>

namespace {

// May return null when the number names no background, so callers test the pointer before using
// it. The pointer is looked up afresh on each call and is not kept.
CBackground* BackgroundArg(RValue* args, int index) {
    return Background_Data(Arg_GetInt32(args, index));
}

// ---- Queries ----------------------------------------------------------------------------

QF_RESOURCE_ROUTINE(F_BackgroundName) {
    if (argc < 1) return;
    Resource_SetString(result, Background_GetName(Arg_GetInt32(args, 0)));
}

QF_RESOURCE_ROUTINE(F_BackgroundExists) {
    if (argc < 1) return;
    Resource_SetReal(result, Background_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

// One value of the background of argument 0, or -1 for no background.
template <typename Read> void ReadBackground(RValue& result, int argc, RValue* args, Read read) {
    // The callback runs only with a non-null background, so the query expressions need no test of
    // their own. Its value is widened to double to share one type with the -1 for a missing
    // background. A yes/no query therefore has three answers: 1, 0 and -1.
    if (argc < 1) return;
    const CBackground* background = BackgroundArg(args, 0);
    Resource_SetReal(result, background != nullptr ? static_cast<double>(read(background)) : -1.0);
}

// The expression must name its background b, the parameter of the lambda. The lambda captures
// nothing, so an expression cannot use args or result.
#define QF_BACKGROUND_QUERY(name, expression)                                                      \
    QF_RESOURCE_ROUTINE(name) {                                                                    \
        ReadBackground(result, argc, args, [](const CBackground* b) { return (expression); });     \
    }

QF_BACKGROUND_QUERY(F_BackgroundGetWidth, b->GetWidth())
QF_BACKGROUND_QUERY(F_BackgroundGetHeight, b->GetHeight())
QF_BACKGROUND_QUERY(F_BackgroundGetTransparent, b->IsTransparent() ? 1 : 0)
QF_BACKGROUND_QUERY(F_BackgroundGetSmooth, b->IsSmooth() ? 1 : 0)
QF_BACKGROUND_QUERY(F_BackgroundGetPreload, b->IsPreload() ? 1 : 0)

#undef QF_BACKGROUND_QUERY

QF_RESOURCE_ROUTINE(F_BackgroundSetAlphaFromBackground) {
    // Both lookups must succeed before the target is changed. If either background is missing the
    // call does nothing, reports no error and sets no result.
    if (argc < 2) return;
    CBackground* background = BackgroundArg(args, 0);
    const CBackground* source = BackgroundArg(args, 1);
    if (background != nullptr && source != nullptr) background->SetAlphaFromBackground(source);
}

// ---- Creating -------------------------------------------------------------------------------

QF_RESOURCE_ROUTINE(F_BackgroundCreateColour) {
    // Serves both the color and the colour spelling in the table. Preload is an optional fourth
    // argument and counts as true when left out.
    if (argc < 3) return;
    const bool preload = argc >= 4 ? Arg_GetBool(args, 3) : true;
    // The list entry is made first and then filled in place. Its record is used without a null
    // test, which relies on Background_AddEmpty returning the number of an existing record.
    const int32_t index = Background_AddEmpty();
    // The colour is read as a signed int and then cast, which keeps its 32 bits: -1 becomes
    // 0xFFFFFFFF.
    Background_Data(index)->CreateFromColour(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                             static_cast<uint32_t>(Arg_GetInt32(args, 2)), preload);
    Resource_SetReal(result, index);
}

// Works like F_BackgroundCreateColour with two colours and an extra int, which is handed on
// unchecked. The optional preload is the sixth argument here, again true by default.
QF_RESOURCE_ROUTINE(F_BackgroundCreateGradient) {
    if (argc < 5) return;
    const bool preload = argc >= 6 ? Arg_GetBool(args, 5) : true;
    const int32_t index = Background_AddEmpty();
    Background_Data(index)->CreateFromGradient(
        Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), static_cast<uint32_t>(Arg_GetInt32(args, 2)),
        static_cast<uint32_t>(Arg_GetInt32(args, 3)), Arg_GetInt32(args, 4), preload);
    Resource_SetReal(result, index);
}

// A new background holding the image when there is one; the new number.
int32_t BackgroundFromImage(TBitmap* image, bool removeBackground, bool smooth, bool preload,
                            bool keepAlpha) {
    // The entry is added before the image is tested, so a failed grab still uses up a number and
    // gives the script an empty background, not -1.
    const int32_t index = Background_AddEmpty();
    if (image != nullptr) {
        Background_Data(index)->CreateFromBitmap(image, removeBackground, smooth, preload,
                                                 keepAlpha);
        // This function owns the image it is given. CreateFromBitmap must have taken what it needs
        // by now, and callers must not touch the pointer after the call.
        delete image;
    }
    return index;
}

// The switches here are read as int flags, while F_BackgroundCreateFromSurface reads its own as
// bools. A value of 0.9 is therefore off here and on there.
QF_RESOURCE_ROUTINE(F_BackgroundCreateFromScreen) {
    if (argc < 6) return;
    const bool remove = Arg_GetFlag(args, 4), smooth = Arg_GetFlag(args, 5);
    // The number of arguments changes more than preload. With six, preload is off and alpha is
    // kept unless the background colour is removed; with seven, alpha is not kept at all. For
    // example, remove = 0 keeps alpha in the six-argument call, but adding a seventh argument of 0
    // drops it although preload stays off.
    const bool longForm = argc >= 7;
    const bool preload = longForm && Arg_GetFlag(args, 6);
    TBitmap* image = Graphics_GrabScreenRect(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                             Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
    Resource_SetReal(result,
                     BackgroundFromImage(image, remove, smooth, preload, !longForm && !remove));
}

// Differs from the screen version in two ways: preload defaults to true when the eighth argument
// is left out, and keeping alpha depends only on remove, not on the argument count.
QF_RESOURCE_ROUTINE(F_BackgroundCreateFromSurface) {
    if (argc < 7) return;
    const bool remove = Arg_GetBool(args, 5), smooth = Arg_GetBool(args, 6);
    const bool preload = argc >= 8 ? Arg_GetBool(args, 7) : true;
    // A null image needs no test here, because BackgroundFromImage accepts it and leaves the new
    // background empty.
    TBitmap* image = Surface_ReadToBitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                          Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                          Arg_GetInt32(args, 4));
    Resource_SetReal(result, BackgroundFromImage(image, remove, smooth, preload, !remove));
}

// ---- Adding and replacing -------------------------------------------------------------------

QF_RESOURCE_ROUTINE(F_BackgroundAdd) {
    if (argc < 3) return;
    const bool preload = argc >= 4 ? Arg_GetBool(args, 3) : true;
    // The return value of Background_Add goes to the script unchanged, with no error reported here
    // if adding fails.
    Resource_SetReal(result, Background_Add(Arg_GetString(args, 0), Arg_GetBool(args, 1),
                                            Arg_GetBool(args, 2), preload));
}

QF_RESOURCE_ROUTINE(F_BackgroundReplace) {
    if (argc < 4) return;
    const int32_t index = Arg_GetInt32(args, 0);
    // Existence is tested before the file name is read, so a bad number gives the error and 0
    // without trying to load anything. Failure inside Background_Replace also gives 0, but without
    // this message.
    if (!Background_Exists(index)) {
        Resource_Report("Trying to replace non-existing background.");
        Resource_SetReal(result, 0);
        return;
    }
    const bool preload = argc >= 5 ? Arg_GetBool(args, 4) : true;
    Resource_SetReal(result, Background_Replace(index, Arg_GetString(args, 1),
                                                Arg_GetBool(args, 2), Arg_GetBool(args, 3), preload)
                                 ? 1
                                 : 0);
}

// background_add_background, background_replace_background.
QF_RESOURCE_ROUTINE(F_BackgroundUnsupported) {
    // Both names share this routine. It ignores its arguments, writes a console line instead of
    // raising a run-time error, and returns -1.
    Console_Main->Output("unsupported function\n");
    Resource_SetReal(result, -1);
}

// ---- Deleting, copying and saving -----------------------------------------------------------

QF_RESOURCE_ROUTINE(F_BackgroundDelete) {
    if (argc < 1) return;
    const int32_t index = Arg_GetInt32(args, 0);
    // A result of 0 covers both a missing background and a deletion that failed; only the first is
    // reported as an error.
    if (!Background_Exists(index)) {
        Resource_Report("Trying to delete non-existing background.");
        Resource_SetReal(result, 0);
        return;
    }
    Resource_SetReal(result, Background_Delete(index) ? 1 : 0);
}

QF_RESOURCE_ROUTINE(F_BackgroundDuplicate) {
    if (argc < 1) return;
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Background_Exists(index)) {
        Resource_Report("Trying to duplicate non-existing background.");
        // Failure is -1 here, not 0 as in background_delete, because the result is a background
        // number and 0 can be one.
        Resource_SetReal(result, -1);
        return;
    }
    Resource_SetReal(result, Background_Duplicate(index));
}

QF_RESOURCE_ROUTINE(F_BackgroundAssign) {
    if (argc < 2) return;
    // Existence is not tested here: whatever makes Background_Assign return false ends in the same
    // message. No result is set on success or failure.
    if (!Background_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)))
        Resource_Report("Error assigning a background.");
}

QF_RESOURCE_ROUTINE(F_BackgroundSave) {
    if (argc < 2) return;
    const CBackground* background = BackgroundArg(args, 0);
    const char* file = Arg_GetString(args, 1);
    // A missing background and a null file name share this error, so the message can appear even
    // when the background exists.
    if (background == nullptr || file == nullptr) {
        Resource_Report("Trying to save non-existing background bitmap.");
        return;
    }
    const CBitmap32* bitmap = background->GetBitmap();
    // The converted copy belongs to this routine and the unique_ptr frees it on each way out. The
    // background's own bitmap is only borrowed. Having no bitmap and failing to convert it both
    // end up as null and take the same path below.
    std::unique_ptr<TBitmap> pixels(bitmap != nullptr ? bitmap->ToTBitmap() : nullptr);
    if (pixels == nullptr) {
        Console_Main->Output("background_save() failed - no bitmap data available\n");
        return;
    }
    // The pixel pointer comes from the copy, so the file must be written while that copy is alive.
    // Only width and height go with it, no row stride.
    write_png_file(file, reinterpret_cast<const uint32_t*>(pixels->Lock(0, nullptr, nullptr)),
                   pixels->GetWidth(), pixels->GetHeight());
}

// ---- Prefetching ----------------------------------------------------------------------------

QF_RESOURCE_ROUTINE(F_BackgroundPrefetch) {
    if (argc < 1) return;
    const int32_t index = Arg_GetInt32(args, 0);
    const CBackground* background = Background_Data(index);
    if (background == nullptr)
        Console_Main->Output("background_prefetch: Background id %d not found\n", index);
    else
        Resource_PrefetchHandle(background->GetTexture());
    // The result is 0 whether or not the background was found; the console line is the only sign
    // of a bad number.
    Resource_SetReal(result, 0);
}

QF_RESOURCE_ROUTINE(F_BackgroundPrefetchMulti) {
    // Set first so that the early returns below leave -1 behind. It becomes 0 once the array
    // itself has been accepted.
    Resource_SetReal(result, -1);
    // The order of the tests matters: argc guards args[0], and the kind must be known before the
    // payload is read as an array.
    if (argc < 1 || args[0].Kind() != VALUE_ARRAY || args[0].pRefArray == nullptr) {
        Console_Main->Output(
            "background_prefetch_multi: parameter should be array of background indices\n");
        return;
    }
    const RefArray* array = args[0].pRefArray;
    // Only an array with exactly one row is taken. One with more rows is refused whole, not read
    // in part, while an empty row passes and gives 0.
    if (array->rowCount != 1 || array->rows == nullptr) {
        Console_Main->Output("background_prefetch_multi: array parameter invalid\n");
        return;
    }
    const RefArrayRow& row = array->rows[0];
    for (int32_t i = 0; i < row.length; ++i) {
        RValue& item = row.items[i];
        // A bad entry is skipped and the rest still run. For the array [3, "a", 99] with no
        // background 99, background 3 is prefetched, entry 1 and number 99 each give a console
        // line, and the result is still 0.
        if (item.Kind() != VALUE_REAL) {
            Console_Main->Output("background_prefetch_multi: array entry %d has wrong type\n", i);
            continue;
        }
        // The entry is treated as an argument list of length one, so it is converted like a direct
        // argument: 2.9 means background 2.
        const int32_t index = Arg_GetInt32(&item, 0);
        const CBackground* background = Background_Data(index);
        if (background == nullptr) {
            Console_Main->Output("background_prefetch_multi: Background id %d not found\n", index);
            continue;
        }
        Resource_PrefetchHandle(background->GetTexture());
    }
    Resource_SetReal(result, 0);
}

// {name, routine, argument count}, in registration order.
const ResourceRegistration kBackgroundFunctions[] = {
    {"background_name", F_BackgroundName, 1},
    {"background_exists", F_BackgroundExists, 1},
    {"background_get_name", F_BackgroundName, 1},
    {"background_get_width", F_BackgroundGetWidth, 1},
    {"background_get_height", F_BackgroundGetHeight, 1},
    {"background_get_transparent", F_BackgroundGetTransparent, 1},
    {"background_get_smooth", F_BackgroundGetSmooth, 1},
    {"background_get_preload", F_BackgroundGetPreload, 1},
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2},
    {"background_create_color", F_BackgroundCreateColour, 3},
    {"background_create_colour", F_BackgroundCreateColour, 3},
    {"background_replace", F_BackgroundReplace, 4},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 6},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 7},
    {"background_create_gradient", F_BackgroundCreateGradient, 5},
    {"background_add", F_BackgroundAdd, 3},
    {"background_add_background", F_BackgroundUnsupported, 1},
    {"background_replace_background", F_BackgroundUnsupported, 2},
    {"background_delete", F_BackgroundDelete, 1},
    {"background_duplicate", F_BackgroundDuplicate, 1},
    {"background_assign", F_BackgroundAssign, 2},
    {"background_save", F_BackgroundSave, 2},
    {"background_prefetch", F_BackgroundPrefetch, 1},
    {"background_prefetch_multi", F_BackgroundPrefetchMulti, 1},
};

} // namespace

void InitBackgroundFunctions() {
    // No count is passed and the table has no end marker, so its length comes from the array type;
    // a new row needs no change here.
    ResourceFunctions_Register(kBackgroundFunctions);
}
