// The leaf swing of a melee attack: it shows the attack and carries no damage (the hit box
// does). It follows the player, holds its frame during hit-stop, takes the player's palette,
// and while an attack buff runs it glows red or blue through an aura shader instead.
#include "oPlayer_attack.h"
#include "vtl.h"
#include "trail_copies.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_blend("image_blend"), image_alpha("image_alpha"), facing("facing"), type("type"),
    image_speed_base("image_speed_base"), my_shader("my_shader"), current_pal("current_pal"),
    step("step"), buff_aura("buff_aura");
const Var sys_freeze("sys_freeze"), attack_buff_timer("attack_buff_timer");

constexpr int32_t kNormal = 0, kAdd = 1;

// The aura of each buff colour: its shader, the message when that shader is not ready, and
// the colour of its after-images.
struct Aura {
    const char* name;
    int32_t shader;
    const char* failed;
    int32_t red, green, blue;
};
constexpr Aura kAuras[] = {
    {"red", red_aura_shader, "Red aura shader didn't compile properly.", 181, 74, 74},
    {"blue", blue_aura_shader, "Blue aura shader didn't compile properly.", 37, 123, 186},
};

const Aura* AuraOf(const Value& colour) {
    for (const Aura& aura : kAuras)
        if (colour == Value(aura.name)) return &aura;
    return nullptr;
}

// A coloured copy of the current frame every third step of a buff. Nothing advances `step`,
// so as the swing stands this makes no copy.
void AfterImage(CInstance* self, CInstance* other) {
    if (!(mod(step(self), 3) == 1 && step(self) > 1 && instance_exists(self, other, oPlayer) &&
          attack_buff_timer(global) > 0))
        return;
    const Aura* aura = AuraOf(buff_aura(oPlayer));
    std::optional<Value> colour;
    if (aura != nullptr) colour = make_colour_rgb(aura->red, aura->green, aura->blue);
    MakeTrailCopy(self, other, oTrailFx, {0, facing(self), image_yscale(self), -1, colour});
}

void DrawFrame(CInstance* self, CInstance* other, const Value& alpha) {
    draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self), y(self),
                    image_xscale(self), 1, 0, image_blend(self), alpha);
}

} // namespace

void vtl_Object_oPlayerAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    my_shader(self) = 3;
    current_pal(self) = 0;
    image_speed(self) = 0.5;
    image_speed_base(self) = image_speed(self);
    step(self) = 0;
    if (instance_exists(self, other, oPlayer)) image_xscale(self) = facing(oPlayer);
}

void vtl_Object_oPlayerAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PlayerLightingPalette(self, other);
    if (instance_exists(self, other, oPlayer)) {
        x(self) = x(oPlayer);
        y(self) = y(oPlayer);
    } else {
        instance_destroy(self, other);
    }
    if (sys_freeze(global) > 0)
        image_speed(self) = 0;
    else
        image_speed(self) = image_speed_base(self);
    AfterImage(self, other);
}

void vtl_Object_oPlayerAttack_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oPlayerAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!instance_exists(self, other, oPlayer)) return;
    const bool winter = static_cast<bool>(instance_exists(self, other, oWinterOverlayFX));
    if (winter) draw_set_blend_mode(self, other, kAdd);
    if (attack_buff_timer(global) > 0) {
        // Five stacked additive copies make the glow.
        if (const Aura* aura = AuraOf(buff_aura(oPlayer))) {
            if (shader_is_compiled(self, other, aura->shader))
                shader_set(self, other, aura->shader);
            else
                show_debug_message(self, other, aura->failed);
        }
        draw_set_blend_mode(self, other, kAdd);
        for (int copy = 0; copy < 5; ++copy)
            DrawFrame(self, other, image_alpha(self));
        draw_set_blend_mode(self, other, kNormal);
        shader_reset(self, other);
    } else {
        Call(vtl_Script_pal_swap_set, self, other, my_shader(self), dudo_palettes,
             current_pal(self), true);
        DrawFrame(self, other, 1);
        Call(vtl_Script_pal_swap_reset, self, other);
    }
    if (winter) draw_set_blend_mode(self, other, kNormal);
}
