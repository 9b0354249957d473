// The spinning spike pole: a solid hub block with an arm of six spiked segments that turns
// around it like a clock hand. The hub lays the arm out straight down when it is made; from
// then on each hub step turns every segment in the room by 0.01 radians around that
// segment's own hub, so n hubs in a room turn every arm n times as fast. A segment hurts the
// player on contact, rolling or not, and nothing hurts a segment.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), image_index("image_index"), mask_index("mask_index");
const Var angle("angle"), chain_sprite("chain_sprite"), chain_num("chain_num"),
    chain_dist("chain_dist"), father("father"), dist("dist"), dmg("dmg"),
    can_recv_dmg("can_recv_dmg"), can_recv_arrow_dmg("can_recv_arrow_dmg");

// The arm's layout at creation: degrees, one more than the segments, pixels apart.
constexpr double kLayoutAngle = 90;
constexpr double kLinks = 7;
constexpr double kSpacing = 8;
// The turn of one hub step, radians; the spacing the turning arm keeps, pixels.
constexpr double kTurn = 0.01;
constexpr double kArmSpacing = 8;
constexpr double kDamage = 7;
constexpr double kSegmentFrame = 1;
constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oSpinningSpikePoleBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    angle(self) = kLayoutAngle;
    chain_sprite(self) = sSpikePole;
    chain_num(self) = kLinks;
    chain_dist(self) = kSpacing;
    for (Value i = 1; i < chain_num(self); i += 1) {
        const Value toward = degtorad(angle(self));
        const Value segment =
            instance_create(self, other, x(self) + cos(toward) * i * chain_dist(self),
                            y(self) + sin(toward) * i * chain_dist(self), oSpinningSpikePoleChild);
        father(segment) = id(self);
        dist(segment) = i;
    }
}

// Turns every segment of the room, not only this hub's own. A segment whose hub is gone is
// left where it is.
void vtl_Object_oSpinningSpikePoleBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (With w(self, other, oSpinningSpikePoleChild); w.Next();) {
        const Value hub = father(self);
        if (!instance_exists(self, other, hub)) continue;
        angle(self) += kTurn;
        x(self) = x(hub) + dist(self) * kArmSpacing * cos(angle(self));
        y(self) = y(hub) + dist(self) * kArmSpacing * sin(angle(self));
    }
}

void vtl_Object_oSpinningSpikePoleBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, chain_sprite(self), 0, x(self), y(self), 1, 1, 0, kWhite, 1);
}

void vtl_Object_oSpinningSpikePoleChild_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    dmg(self) = kDamage;
    can_recv_dmg(self) = 0;
    can_recv_arrow_dmg(self) = 0;
    mask_index(self) = sSpikePoleMask;
    angle(self) = kLayoutAngle;
}

// Shows the segment frame; the enemy parent's step (death, poison) does not run.
void vtl_Object_oSpinningSpikePoleChild_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = kSegmentFrame;
}
