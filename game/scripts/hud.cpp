// The heads-up display and the full-screen layers of play, drawn by the controller onto the
// 320 x 240 game image each frame: the health bar with its trailing damage bar and glint,
// the money counter, the active item with its uses, the poison and curse notices, the hurt
// flash, the transition fade, the black borders that follow the screen shake and the debug
// line. It leaves alpha 1 and white, which the menus drawn after it rely on.
#include "screen_fonts.h"
#include "vtl.h"

#include <cstring>
#include <initializer_list>

using namespace vtl;

namespace {

const Var application_surface("application_surface"), draw_x("draw_x"), draw_y("draw_y"),
    hud_visibility("hud_visibility"), hpbarstep("hpbarstep"), ffframe("ffframe"),
    uses_wid("uses_wid"), f("f"), poisoned_step("poisoned_step"), cursed_step("cursed_step"),
    fade_alpha("fade_alpha"), c_border("c_border"), shake_x("shake_x"), shake_y("shake_y"),
    showfps("showfps"), debug("debug"), wid("wid"), PS4LedColorDebug("PS4LedColorDebug"),
    view_xview("view_xview"), view_yview("view_yview"), fps("fps"), cat("cat"), curse("curse");
const Var sys_ingame("sys_ingame"), player_hp("player_hp"), player_maxhp("player_maxhp"),
    player_hp2("player_hp2"), player_money("player_money"), sys_equip("sys_equip"),
    sys_equip_uses("sys_equip_uses"), sys_active_slot("sys_active_slot"),
    item_catsphere("item_catsphere"), player_hurt("player_hurt"), sys_xview("sys_xview"),
    sys_yview("sys_yview"), ftGame("ftGame"), font3("font3"), ftDialogue("ftDialogue"),
    sys_debug("sys_debug"), game_build_type("game_build_type");

constexpr int32_t kWhite = 16777215, kBlack = 0, kRed = 255, kYellow = 65535;
constexpr int32_t kBlendNormal = 0, kBlendAdditive = 1;
constexpr int32_t kAlignLeft = 0, kAlignCentre = 1;
constexpr double kGlintAlpha = 0.3;
constexpr double kTrailSpeed = 0.2;      // hit points per frame
constexpr int32_t kDebugSwitchKey = 162; // left control

// The glint changes frame every 15 frames.
void StepGlint(CInstance* self) {
    hpbarstep(self) += 1;
    if (hpbarstep(self) == 15) ffframe(self) = 0;
    if (hpbarstep(self) == 30) {
        ffframe(self) = 1;
        hpbarstep(self) = 0;
    }
}

// The bar is 2 pixels per hit point: background, end caps, the empty bar with its caps,
// the white trailing bar, the fill and the glint at the fill's tip.
void HealthBar(CInstance* self, CInstance* other, const Value& ox, const Value& oy) {
    const Value m = 2 * player_maxhp(global).Get();
    const Value h = 2 * player_hp(global).Get();
    const Value t = 2 * player_hp2(global).Get();
    const struct {
        int32_t sprite;
        int32_t frame;
        Value x, y, w, ht;
    } segments[] = {
        {sPlayerHealth5, 0, Value(31), Value(13), Value(9), Value(12)},
        {sPlayerHealth6, 0, Value(39), Value(16), m, Value(9)},
        {sPlayerHealth4, 0, 38 + m, Value(16), Value(4), Value(9)},
        {sPlayerHealth1_1, 0, Value(36), Value(17), m, Value(7)},
        {sPlayerHealth1, 0, Value(36), Value(17), Value(3), Value(7)},
        {sPlayerHealth1, 1, 35 + m, Value(17), Value(3), Value(7)},
        {singlewhitepixel, 1, Value(38), Value(17), t, Value(7)},
        {sPlayerHealth2, 1, Value(38), Value(17), h, Value(7)},
    };
    for (const auto& p : segments)
        draw_sprite_stretched(self, other, p.sprite, p.frame, ox + p.x, oy + p.y, p.w, p.ht);
    draw_set_blend_mode(self, other, kBlendAdditive);
    draw_set_alpha(self, other, kGlintAlpha);
    draw_sprite_stretched(self, other, sPlayerHealth3, ffframe(self), ox + (37 + h), oy + 17, 1, 7);
    draw_set_alpha(self, other, 1);
    draw_set_blend_mode(self, other, kBlendNormal);
}

// A text with a black shadow one pixel below it.
void ShadowedText(CInstance* self, CInstance* other, const Value& at_x, const Value& at_y,
                  const Value& text) {
    draw_set_colour(self, other, kBlack);
    draw_text(self, other, at_x, at_y + 1, text);
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, at_x, at_y, text);
}

void Money(CInstance* self, CInstance* other, const Value& ox, const Value& oy) {
    draw_sprite(self, other, sCounterHUDNew, 0, ox + 35, oy + 27);
    draw_set_font(self, other, font3(global));
    const Value text = Call(vtl_Script_padZeros, self, other, player_money(global));
    ShadowedText(self, other, ox + 47, oy + 25, text);
}

// The active slot: its item with the uses left (a mark for unlimited uses) or the empty
// slot, and the blocked mark over an item that cannot be used now.
void ActiveItem(CInstance* self, CInstance* other, const Value& ox, const Value& oy) {
    draw_set_font(self, other, font3(global));
    draw_sprite(self, other, sInventoryBox, 0, ox + 10, oy + 16);
    const Value slot = sys_active_slot(global);
    const Value e = sys_equip(global)[slot];
    const Value u = sys_equip_uses(global)[slot];
    if (e != -1) {
        draw_sprite(self, other, sInventoryItems, e, ox + 10, oy + 16);
        Value text = string(u);
        uses_wid(self) = string_width(text);
        if (u == -1) {
            text = "";
            draw_sprite(self, other, sInfiniteItemUses, 0, ox + 25, oy + 30);
        }
        ShadowedText(self, other, ox + 33 - uses_wid(self).Get(), oy + 27, text);
    } else {
        draw_sprite(self, other, sNoItem, 0, ox + 10, oy + 16);
    }
    if (cat(oPlayer) == 1 && e != item_catsphere(global).Get())
        draw_sprite(self, other, sBlockedItem, 0, ox + 10, oy + 16);
    if (curse(oPlayer) > 0 || !Call(vtl_Script_itemCanUse, self, other, e))
        draw_sprite(self, other, sBlockedItem, 0, ox + 10, oy + 16);
}

// The notices' font: the digit font for English, the game's font for the other languages
// of its alphabet, the language's own font for the rest; anything else keeps the last one.
void NoticeFont(CInstance* self, CInstance* other) {
    const Value lang = screen_fonts::language(global);
    if (lang.IsString()) {
        const char* code = lang.Text();
        if (std::strcmp(code, "en") == 0) {
            f(self) = font3(global);
        } else {
            bool alphabet = false;
            for (const char* latin : {"fr", "es", "de", "pt", "it", "da"})
                if (std::strcmp(code, latin) == 0) alphabet = true;
            if (alphabet) {
                f(self) = ftGame(global);
            } else {
                const int32_t own = screen_fonts::OwnFont();
                if (own >= 0) f(self) = own;
            }
        }
    }
    // Before any language chose one, the notices keep the digit font in force.
    if (!f(self).Get().IsReal()) f(self) = font3(global);
    draw_set_font(self, other, f(self));
}

void Notice(CInstance* self, CInstance* other, const Value& step, const Value& at_y,
            const char* key) {
    if (!(step > 0)) return;
    draw_set_alpha(self, other, min(step, 1));
    draw_set_colour(self, other, kRed);
    draw_text(self, other, draw_x(self) + 160, draw_y(self) + at_y,
              Call(vtl_Script_stringGet, self, other, key));
    draw_set_alpha(self, other, 1);
}

void FillScreen(CInstance* self, CInstance* other, const Value& alpha, int32_t colour) {
    draw_set_alpha(self, other, alpha);
    draw_set_colour(self, other, colour);
    draw_rectangle(self, other, draw_x(self), draw_y(self), draw_x(self) + 320, draw_y(self) + 240,
                   false);
    draw_set_alpha(self, other, 1);
}

// Black beyond the four edges of the 320 x 240 picture, moved by the shake offset.
void ShakeBorders(CInstance* self, CInstance* other) {
    c_border(self) = kBlack;
    shake_x(self) = floor(view_xview(self)[0] - sys_xview(global));
    shake_y(self) = floor(view_yview(self)[0] - sys_yview(global));
    const Value sx = draw_x(self) + shake_x(self), sy = draw_y(self) + shake_y(self);
    draw_set_colour(self, other, c_border(self));
    draw_rectangle(self, other, sx - 32, sy - 32, sx - 1, sy + 512, false);
    draw_rectangle(self, other, sx + 320, sy - 32, sx + 352, sy + 272, false);
    draw_rectangle(self, other, sx - 32, sy - 32, sx + 352, sy - 1, false);
    draw_rectangle(self, other, sx - 32, sy + 240, sx + 352, sy + 272, false);
}

// The build and the frame rate at the bottom right: yellow below 60, red below 50.
void DebugLine(CInstance* self, CInstance* other) {
    if (keyboard_check_pressed(self, other, kDebugSwitchKey) && sys_debug(global) == 1)
        showfps(self) = showfps(self) == 1 ? 0 : 1;
    if (!(showfps(self) == 1 && debug(self) == 1)) return;
    draw_set_alpha(self, other, 1);
    draw_set_font(self, other, ftDialogue(global));
    draw_set_colour(self, other, kWhite);
    const Value rate = fps(self);
    if (rate > 50 && rate < 60) draw_set_colour(self, other, kYellow);
    if (rate < 50) draw_set_colour(self, other, kRed);
    const Value line =
        game_build_type(global) + Value(" ver. ") + Value("[") + string(rate) + Value("]");
    wid(self) = string_width(line);
    const Value left = draw_x(self) + 316 - wid(self).Get();
    draw_text(self, other, left, draw_y(self) + 210, Value("#") + line);
    draw_set_colour(self, other, PS4LedColorDebug(self));
    draw_rectangle(self, other, left, draw_y(self) + 225, left + 1, draw_y(self) + 225, false);
}

} // namespace

// mainDrawHUD(): the controller's screen layer under the menus.
RValue* vtl_Script_mainDrawHUD(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    surface_set_target(self, other, application_surface(self));
    draw_set_colour(self, other, kWhite);
    draw_set_font(self, other, font3(global));
    if (sys_ingame(global) > 0.5 && instance_exists(self, other, oPlayer)) {
        if (hud_visibility(self) == 1) {
            StepGlint(self);
            player_hp2(global) = Call(vtl_Script_approach, self, other, player_hp2(global),
                                      player_hp(global), kTrailSpeed);
            const Value ox = draw_x(self), oy = draw_y(self);
            HealthBar(self, other, ox, oy);
            Money(self, other, ox, oy);
            ActiveItem(self, other, ox, oy);
        }
        NoticeFont(self, other);
        draw_set_halign(self, other, kAlignCentre);
        Notice(self, other, poisoned_step(self), 100, "sys_dia01");
        Notice(self, other, cursed_step(self), 110, "sys_dia02");
        draw_set_halign(self, other, kAlignLeft);
    }
    FillScreen(self, other, player_hurt(global) / 15, kRed);
    FillScreen(self, other, fade_alpha(self), kBlack);
    ShakeBorders(self, other);
    DebugLine(self, other);
    draw_set_colour(self, other, kWhite);
    surface_reset_target(self, other);
    return s.Return();
}
