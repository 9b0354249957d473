// A ladder: a strip one cell wide that the player's movement code climbs (it reads the
// ladder's box). The ladder only picks its art by the room's area on its first step and
// draws a top piece, middle pieces and a bottom piece; its box stays the plain cell.
#include "vtl.h"

using namespace vtl;

namespace {

const Var step("step"), number_of_parts("number_of_parts"), mask_index("mask_index"),
    sprite_index("sprite_index"), image_index("image_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), x("x"), y("y"), room("room"), sys_debug("sys_debug"),
    area_name("area_name"), area1_name("area1_name"), area2_name("area2_name"),
    area3_name("area3_name"), area4_name("area4_name"), area5_name("area5_name"),
    area6_name("area6_name"), area7_name("area7_name"), area8_name("area8_name"),
    area9_name("area9_name");

constexpr int32_t kWhite = 16777215;

// The art of each area, tested in this order, each test on its own so that a later match
// wins; `area` null stands for the empty area name. The staff roll's room comes last.
struct LadderArt {
    const Var* area;
    int32_t sprite;
};
const LadderArt kLadderArt[] = {
    {nullptr, sLadderSet2},     {&area1_name, sLadderSet1}, {&area2_name, sLadderSet2},
    {&area3_name, sLadderSet1}, {&area4_name, sLadderSet3}, {&area5_name, sLadderSet4},
    {&area6_name, sLadderSet5}, {&area7_name, sLadderSet5}, {&area8_name, sLadderSet4},
    {&area9_name, sLadderSet1},
};

} // namespace

void vtl_Object_oLadder_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    number_of_parts(self) = 0;
    mask_index(self) = sLadder;
}

void vtl_Object_oLadder_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (step(self) < 2) step(self) += 1;
    if (step(self) != 1) return;
    const Value area = area_name(global);
    show_debug_message(self, other, Value("ladder is alive. area is... ") + string(area));
    for (const LadderArt& art : kLadderArt) {
        const Value name = art.area ? Value((*art.area)(global)) : Value("");
        if (area == name) sprite_index(self) = art.sprite;
    }
    if (room(self) == rmStaffRoll4) sprite_index(self) = sLadderSet5;
    number_of_parts(self) = image_yscale(self);
}

void vtl_Object_oLadder_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value sprite = sprite_index(self), left = x(self), top = y(self),
                parts = number_of_parts(self);
    draw_sprite(self, other, sprite, 0, left, top);
    for (Value i = 0; i < parts - 2; i += 1)
        draw_sprite(self, other, sprite, 1, left, top + 16 + 16 * i);
    draw_sprite(self, other, sprite, 2, left, top + 16 * (parts - 1));
    if (sys_debug(global) == 1)
        draw_sprite_ext(self, other, mask_index(self), image_index(self), left, top,
                        image_xscale(self), image_yscale(self), 0, kWhite, 0.5);
}
