// Vitality and crest fragments: how much health a vitality fragment gives, the floating spin
// and the pickup sequence (hidden at the touch, the player replaced by a spinning decoy from
// the first grounded step, the reward after 75 grounded steps), the crest fragment's
// sparkles, and the additive draw of both kinds.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), visible("visible"), sprite_index("sprite_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    touched("touched"), son("son"), step("step"), step2("step2"), angle("angle"), b("b"),
    amount("amount"), grounded("grounded"), x_vel("x_vel");

// Health given by a vitality fragment for each difficulty chosen at a new game (0 when none
// was chosen); any other difficulty gives what the easy ones give.
struct Gain {
    double difficulty, amount;
};
constexpr Gain kGains[] = {{0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 1}};

constexpr double kRewardStep = 75;
constexpr double kAlpha = 0.95;
constexpr int32_t kAdditive = 1;

void DrawFragment(CInstance* self, CInstance* other) {
    draw_set_blend_mode(self, other, kAdditive);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, 16777215, kAlpha);
    draw_set_blend_mode(self, other, 0);
}

} // namespace

// vitFragAmounts(): `amount` from the difficulty, event[99].
RValue* vtl_Script_vitFragAmounts(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    amount(self) = kGains[0].amount;
    for (const Gain& gain : kGains)
        if (event[99] == gain.difficulty) amount(self) = gain.amount;
    return s.Return();
}

// vigFragStep(): the spin; after the touch the pickup, counted on grounded steps only.
RValue* vtl_Script_vigFragStep(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    angle(self) += 2;
    image_xscale(self) = sin(angle(self) / 25);
    if (touched(self) == 1) {
        visible(self) = 0;
        visible(son(self)) = 0;
        if (grounded(oPlayer) == 1) step(self) += 1;
    }
    if (step(self) == 1) {
        for (With w(self, other, oPlayer); w.Next();) {
            visible(self) = 0;
            x_vel(self) = 0;
        }
        b(self) = instance_create(self, other, x(oPlayer), y(oPlayer), oPlayerDecoy);
        for (With w(self, other, b(self)); w.Next();)
            Call(vtl_Script_setSprite, self, other, sDudoSpin, 0.2);
        instance_create(self, other, x(oPlayer), y(oPlayer), itemget_fx_boss);
    }
    if (step(self) == kRewardStep) Call(vtl_Script_fireEvent, self, other, id(self), 0);
    return s.Return();
}

// crestFragStep(): while untouched, rings at counts 1, 181 and 187 and a sparkle every 15
// counts of a 201-step cycle.
RValue* vtl_Script_crestFragStep(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (touched(self) != 0) return s.Return();
    step2(self) += 1;
    if (mod(step2(self), 180) == 1 || mod(step2(self), 186) == 1)
        instance_create(self, other, x(self) - 8, y(self) - 8, oOrbFxRing);
    if (mod(step2(self), 15) == 1)
        instance_create(self, other, x(self), y(self) + 16, oDudoSpellFx2);
    if (step2(self) > 200) step2(self) = 0;
    return s.Return();
}

RValue* vtl_Script_vitFragDrawEvent(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    DrawFragment(self, other);
    return s.Return();
}

RValue* vtl_Script_crestFragDrawEvent(CInstance* self, CInstance* other, RValue* result, int argc,
                                      RValue** argv) {
    Script s(__func__, result, argc, argv);
    DrawFragment(self, other);
    return s.Return();
}
