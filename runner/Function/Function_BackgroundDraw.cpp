// The background drawing built-ins: each looks the background up, reports a missing one,
// converts its arguments and calls one drawing operation of the background. The short
// forms draw in white with the current draw alpha; the tiled forms cover the current room.
#include "Function/Function_BackgroundDraw.h"
#include "Function/Function_Args.h"

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Graphics/Graphics_Draw.h"
#include "Room/Room_Class.h"

namespace {

using namespace function_args;

// The parameter list must match TRoutine, because the table below stores these functions by
// pointer. The macro is undefined at the end of the file, so another file built in the same batch
// can define the name again.
#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// All three colour bytes are full, so the value is white whichever end red sits at.
constexpr uint32_t kWhite = 0xFFFFFF;

// The background of argument 0; null after "Trying to draw non-existing background.".
CBackground* Prepare(RValue* args) {
    CBackground* b = Background_Data(Arg_GetInt32(args, 0));
    if (b == nullptr) RuntimeError_Report("Trying to draw non-existing background.", false);
    return b;
}

QF_ROUTINE(F_DrawBackground) {
    if (CBackground* b = Prepare(args)) b->Draw(F(args, 1), F(args, 2));
}

QF_ROUTINE(F_DrawBackgroundExt) {
    if (CBackground* b = Prepare(args))
        b->DrawExt(F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                   F(args, 7));
}

// Arguments 3 and 4 are the width and height to fill, not scale factors as in the ext form.
QF_ROUTINE(F_DrawBackgroundStretched) {
    if (CBackground* b = Prepare(args))
        b->DrawStretched(F(args, 1), F(args, 2), F(args, 3), F(args, 4), kWhite, Draw_GetAlpha());
}

QF_ROUTINE(F_DrawBackgroundStretchedExt) {
    if (CBackground* b = Prepare(args))
        b->DrawStretched(F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), F(args, 6));
}

// Arguments 1 to 4 pick the source rectangle (left, top, width, height), 5 and 6 the place to draw
// it. The two 1s stand where the ext form passes its scales, so the part keeps its size.
QF_ROUTINE(F_DrawBackgroundPart) {
    if (CBackground* b = Prepare(args))
        b->DrawPart(F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), 1, 1,
                    kWhite, Draw_GetAlpha());
}

QF_ROUTINE(F_DrawBackgroundPartExt) {
    if (CBackground* b = Prepare(args))
        b->DrawPart(F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                    F(args, 7), F(args, 8), C(args, 9), F(args, 10));
}

// Arguments 10 to 13 are one colour per corner, where the other forms use a single tint; alpha
// comes last, at index 14.
QF_ROUTINE(F_DrawBackgroundGeneral) {
    if (CBackground* b = Prepare(args))
        b->DrawGeneral(F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                       F(args, 7), F(args, 8), F(args, 9), C(args, 10), C(args, 11), C(args, 12),
                       C(args, 13), F(args, 14));
}

// The two true flags ask for tiling along both axes, over an area from 0, 0 to the room's size.
// With no current room that size is 0 by 0.
QF_ROUTINE(F_DrawBackgroundTiled) {
    if (CBackground* b = Prepare(args))
        b->DrawTiled(F(args, 1), F(args, 2), 1, 1, true, true, 0, 0, RoomWidth(), RoomHeight(),
                     kWhite, Draw_GetAlpha());
}

QF_ROUTINE(F_DrawBackgroundTiledExt) {
    CBackground* b = Prepare(args);
    if (b == nullptr) return;
    float w = RoomWidth(), h = RoomHeight();
    b->DrawTiled(F(args, 1), F(args, 2), F(args, 3), F(args, 4), true, true, 0, 0, w, h, C(args, 5),
                 F(args, 6));
}

// Registration order and argument counts; fields: name, routine, argument count.
struct BackgroundDrawEntry {
    const char* name;
    TRoutine routine;
    int argCount;
};
// Each count is one more than the highest index its routine reads: draw_background_general reads
// up to args[14] and is listed with 15. Change both together.
const BackgroundDrawEntry kBackgroundDrawFunctions[] = {
    {"draw_background", F_DrawBackground, 3},
    {"draw_background_ext", F_DrawBackgroundExt, 8},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7},
    {"draw_background_part", F_DrawBackgroundPart, 7},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11},
    {"draw_background_general", F_DrawBackgroundGeneral, 15},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7},
};

} // namespace

void InitBackgroundDrawFunctions() {
    for (const BackgroundDrawEntry& e : kBackgroundDrawFunctions)
        Function_Add(e.name, e.routine, e.argCount, true);
}

#undef QF_ROUTINE
