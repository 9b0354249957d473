// The castle's candles and lamps: still pictures that set their flames, glow lamps, at fixed
// points of the picture when they are made, and keep no hold on them. Made that early, the
// flames get their lights from a dark room's darkness layer like any lamp present at its
// start.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y");

struct Offset {
    double dx, dy;
};

// One row per candle object; fields in this order: the glow object of its flames, how many
// flames it has, and where each flame stands from the object's top-left corner, in the order
// they are made.
struct Candle {
    int32_t flame;
    int32_t count;
    Offset at[6];
};
enum Kind { kWallCandle, kChandelier, kDeskLamp, kBigCandle };
const Candle kCandles[] = {
    {oLampSmall, 2, {{3, 6}, {12, 6}}}, // oCastleWallCandle
    {oLampSmall,
     6,
     {{10, 40}, {14, 36}, {23, 44}, {50, 40}, {46, 36}, {38, 44}}}, // oCastleChandelier
    {stage2_lamp, 1, {{7, 8}}},                                     // oCastleDeskLamp
    {oLampSmall, 4, {{7, 18}, {11, 12}, {23, 18}, {20, 12}}},       // oCastleBigCandle
};

void CandleCreate(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Candle& candle = kCandles[kind];
    for (int32_t n = 0; n < candle.count; ++n)
        instance_create(self, other, x(self) + candle.at[n].dx, y(self) + candle.at[n].dy,
                        candle.flame);
}

} // namespace

void vtl_Object_oCastleWallCandle_Create_0(CInstance* self, CInstance* other) {
    CandleCreate(__func__, self, other, kWallCandle);
}
void vtl_Object_oCastleChandelier_Create_0(CInstance* self, CInstance* other) {
    CandleCreate(__func__, self, other, kChandelier);
}
void vtl_Object_oCastleDeskLamp_Create_0(CInstance* self, CInstance* other) {
    CandleCreate(__func__, self, other, kDeskLamp);
}
void vtl_Object_oCastleBigCandle_Create_0(CInstance* self, CInstance* other) {
    CandleCreate(__func__, self, other, kBigCandle);
}
