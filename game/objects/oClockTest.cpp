// A clock face drawn from the wall clock: the time as text above, and two hands of the one-pixel
// sprite stretched out from the instance's position, turning counter-clockwise from the
// direction of growing x. The hour hand takes the hour of the day (0 to 23), so it turns twice
// a day.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_xscale("image_xscale");
const Var h("h"), m("m"), h_angle("h_angle"), m_angle("m_angle");

constexpr double kWhite = 16777215;
// Degrees a hand turns per hour, per minute.
constexpr double kHourTurn = 30, kMinuteTurn = 6;
// Lengths of the hands in sprite widths (times image_xscale).
constexpr double kHourHand = 10, kMinuteHand = 20;
// The text stands this far above the hands' pivot.
constexpr double kTextRise = 32;

void Hand(CInstance* self, CInstance* other, double length, const Value& angle) {
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self),
                    image_xscale(self) * length, 1, angle, kWhite, 1);
}

} // namespace

void vtl_Object_oClockTest_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    h(self) = date_get_hour(date_current_datetime());
    m(self) = date_get_minute(date_current_datetime());
    draw_text(self, other, x(self), y(self) - kTextRise, string(h(self)) + ":" + string(m(self)));
    h_angle(self) = h(self) * kHourTurn;
    Hand(self, other, kHourHand, h_angle(self));
    m_angle(self) = m(self) * kMinuteTurn;
    Hand(self, other, kMinuteHand, m_angle(self));
}
