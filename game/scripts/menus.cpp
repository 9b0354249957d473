// Every screen-space layer over the play field apart from the HUD, composed once per frame
// by the controller in a fixed order (later layers cover earlier ones): the pause screen
// over the frozen frame with the open page of the pause menu, the game-over panel, the boss
// health bars, the area banner, the freeze message, the item-get glows, the dialogue,
// prayer and shop screens and the quick map. Each page and screen draws itself; this only
// decides when, with which self and on which drawing state.
#include "screen_fonts.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var application_surface("application_surface"), draw_x("draw_x"), draw_y("draw_y"), f("f"),
    screen_x("screen_x"), screen_y("screen_y"), screen_w("screen_w"), screen_h("screen_h"),
    fullscreen_hack_alpha("fullscreen_hack_alpha"), pause_overlay_open("pause_overlay_open"),
    pause_menu("pause_menu"), pause_select("pause_select"), pause_menu0_alpha("pause_menu0_alpha"),
    pause_menu0_alpha2("pause_menu0_alpha2"), pause_menu0_alpha3("pause_menu0_alpha3"),
    text_offset1("text_offset1"), icon_yoffset("icon_yoffset"), cursor_clr("cursor_clr"),
    gameover_select("gameover_select"), gameover_select_y("gameover_select_y"), c_pause("c_pause"),
    hud_visibility("hud_visibility"), map_alpha("map_alpha"), i("i"), pattern("pattern"),
    defeat_step("defeat_step"), view_xview("view_xview"), view_yview("view_yview"), x("x"), y("y"),
    sprite_index("sprite_index"), image_index("image_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), image_alpha("image_alpha");
const Var sys_paused("sys_paused"), sys_gameover("sys_gameover"), sys_showmap("sys_showmap"),
    cutscene("cutscene"), pause_surface("pause_surface"), ftGame("ftGame");

constexpr int32_t kWhite = 16777215, kBlack = 0, kGrey = 8421504;
constexpr int32_t kBlendNormal = 0, kBlendAdditive = 1;
constexpr int32_t kAlignLeft = 0, kAlignCentre = 1;
constexpr int32_t kViewWidth = 320, kViewHeight = 240;
constexpr double kOverlayAlpha = 0.75;
constexpr double kOverlayHalfHeight = 120;
constexpr double kBarHalfHeight = 6;
constexpr double kAlphaStep = 0.1;

// The pages of pause_menu.
constexpr int32_t kMainPage = 0, kInventory = 1, kKeyItems = 2, kMap = 3, kSettings = 4,
                  kReturnToTitle = 5, kControls = 6;
// The main page's entries: their titles, in the order of their icons.
const char* const kEntryTitles[] = {"sys_ui34", "sys_ui35", "sys_ui36", "sys_ui37", "sys_ui09"};
// The game-over panel's title and rows.
const char* const kGameOverTitle = "sys_ui32";
const char* const kGameOverRows[] = {"sys_ui33", "sys_ui09", "sys_ui10"};

// The bosses whose health bars show, in drawing order.
const int32_t kBosses[] = {oPPBody,   oRodoriBoss, oArsonistBoss, oChoirBoss,
                           oBossDeva, oRudodoz,    oMosquitoBoss, oZidivuBoss,
                           oMagBoss2, oQueenBoss1, oQueenBoss2};
constexpr double kDevaDefeatSteps = 300;

// The screens drawn last, each by its own script for every instance of its object.
struct ScreenLayer {
    int32_t object;
    ScriptFunction draw;
};

void LanguageFont(CInstance* self, CInstance* other) {
    screen_fonts::UseLanguageFont(self, other, f, ftGame(global));
}

Value Sentence(CInstance* self, CInstance* other, const char* key) {
    return Call(vtl_Script_stringGet, self, other, key);
}

// A filled rectangle in `colour` at the alpha in force; the draw colour goes back to white.
void Fill(CInstance* self, CInstance* other, const Value& x1, const Value& y1, const Value& x2,
          const Value& y2, const Value& colour) {
    draw_set_colour(self, other, colour);
    draw_rectangle(self, other, x1, y1, x2, y2, false);
    draw_set_colour(self, other, kWhite);
}

// The strip, the selected entry's title and (on the main page) the icons.
void MainPageLayer(CInstance* self, CInstance* other, const Value& ox, const Value& oy) {
    draw_set_alpha(self, other, pause_menu0_alpha3(self));
    draw_set_halign(self, other, kAlignCentre);
    for (i(self) = 0; i(self) < 20; i(self) += 1)
        draw_sprite(self, other, sPauseMenuBar, 0, ox + 16 * i(self).Get(), oy + 102);
    draw_set_blend_mode(self, other, kBlendNormal);
    draw_set_halign(self, other, kAlignLeft);
    draw_set_alpha(self, other, pause_menu0_alpha(self));
    const Value selected = pause_select(self);
    for (int32_t entry = 0; entry < 5; ++entry)
        if (selected == entry)
            draw_text(self, other, ox + 8 + text_offset1(self).Get(), oy + 108,
                      Sentence(self, other, kEntryTitles[entry]));
    if (pause_menu(self) == kMainPage) {
        const Value lift = oy + 102 - icon_yoffset(self).Get();
        for (i(self) = 0; i(self) < 5; i(self) += 1) {
            draw_set_alpha(self, other, pause_menu0_alpha2(self) - 0.3);
            draw_set_colour(self, other, kWhite);
            draw_sprite(self, other, sMenuIcons, i(self), ox + 172 + 24 * i(self).Get(), lift);
        }
        draw_set_blend_mode(self, other, kBlendAdditive);
        draw_set_alpha(self, other, pause_menu0_alpha2(self) - 0.25);
        draw_set_colour(self, other, cursor_clr(self));
        draw_sprite(self, other, sMenuIcons, selected, ox + 172 + 24 * selected, lift);
        draw_set_blend_mode(self, other, kBlendNormal);
        draw_set_alpha(self, other, pause_menu0_alpha2(self));
        draw_sprite(self, other, sMenuIcons, 5, ox + 148, oy + 102);
        draw_sprite(self, other, sMenuIcons, 6, ox + 292, oy + 102);
    } else {
        Call(vtl_Script_mainDrawReturnToTitleConfirm, self, other);
    }
    Call(vtl_Script_DrawInputHint, self, other, 4);
}

// The frozen frame under the dim overlay, then the open page.
void PauseScreen(CInstance* self, CInstance* other) {
    LanguageFont(self, other);
    if (surface_exists(self, other, pause_surface(global)))
        draw_surface_stretched(self, other, pause_surface(global), screen_x(self), screen_y(self),
                               screen_w(self), screen_h(self));
    else
        pause_surface(global) = surface_create(self, other, kViewWidth, kViewHeight);
    const Value ox = draw_x(self), oy = draw_y(self);
    if (fullscreen_hack_alpha(self) == 1)
        Fill(self, other, ox, oy, ox + 320, oy + 240 + pause_overlay_open(self).Get(), kBlack);
    pause_overlay_open(self) = kOverlayHalfHeight;
    draw_set_alpha(self, other, kOverlayAlpha);
    Fill(self, other, ox, oy + 120 - pause_overlay_open(self).Get(), ox + 320,
         oy + 121 + pause_overlay_open(self).Get(), kBlack);
    draw_set_alpha(self, other, 1);
    const Value page = pause_menu(self);
    if (page == kMainPage || page == kReturnToTitle) {
        MainPageLayer(self, other, ox, oy);
    } else {
        const struct {
            int32_t page;
            ScriptFunction draw;
        } kPages[] = {{kInventory, vtl_Script_mainDrawInventory},
                      {kKeyItems, vtl_Script_mainDrawKeyItem},
                      {kMap, vtl_Script_mainDrawMap},
                      {kSettings, vtl_Script_DrawSettingsMenu},
                      {kControls, vtl_Script_DrawControlsMenu}};
        for (const auto& row : kPages)
            if (page == row.page) Call(row.draw, self, other);
    }
    draw_set_halign(self, other, kAlignLeft);
}

// The game-over panel: the selection bar opens by half the remaining height each frame.
void GameOverPanel(CInstance* self, CInstance* other) {
    LanguageFont(self, other);
    const Value ox = draw_x(self), oy = draw_y(self);
    Fill(self, other, ox, oy, ox + 320, oy + 240, kBlack);
    const Value open = gameover_select_y(self);
    gameover_select_y(self) = Call(vtl_Script_approach, self, other, open, kBarHalfHeight,
                                   abs(open - kBarHalfHeight) * 0.5);
    const Value middle = oy + 114 + 12 * gameover_select(self).Get();
    Fill(self, other, ox, middle - gameover_select_y(self).Get(), ox + 320,
         middle + gameover_select_y(self).Get(), c_pause(self));
    draw_set_halign(self, other, kAlignCentre);
    draw_text(self, other, ox + 160, oy + 84, Sentence(self, other, kGameOverTitle));
    for (int32_t row = 0; row < 3; ++row) {
        draw_set_colour(self, other, gameover_select(self) == row ? kWhite : kGrey);
        draw_text(self, other, ox + 160, oy + 108 + 12 * row,
                  Sentence(self, other, kGameOverRows[row]));
    }
    draw_set_colour(self, other, kWhite);
    draw_set_halign(self, other, kAlignLeft);
}

// Whether the boss instance `self` of object `boss` has its bar drawn: the stone giant only
// while its fight runs.
bool Drawn(CInstance* self, int32_t boss) {
    return boss != oBossDeva || (pattern(self) > 0.5 && defeat_step(self) < kDevaDefeatSteps);
}

// Every boss instance draws its bar.
void BossBars(CInstance* self, CInstance* other) {
    for (int32_t boss : kBosses) {
        if (!instance_exists(self, other, boss)) continue;
        for (With w(self, other, boss); w.Next();)
            if (Drawn(self, boss)) Call(vtl_Script_draw_boss_healthbar, self, other);
    }
}

void EachInstance(CInstance* self, CInstance* other, int32_t object, ScriptFunction draw) {
    for (With w(self, other, object); w.Next();)
        Call(draw, self, other);
}

// The item-get effects are drawn by the room too; additive copies here make them glow over
// the menus' layers. `copies` of each, at `fade` times the instance's alpha.
void ItemGetGlow(CInstance* self, CInstance* other, int32_t object, int copies, double fade,
                 bool smooth, bool turned) {
    for (With w(self, other, object); w.Next();) {
        draw_x(self) = -view_xview(self)[0].Get();
        draw_y(self) = -view_yview(self)[0].Get();
        if (smooth) texture_set_interpolation(self, other, true);
        draw_set_blend_mode(self, other, kBlendAdditive);
        const Value angle = turned ? image_angle(self).Get() : Value(0);
        for (int copy = 0; copy < copies; ++copy)
            draw_sprite_ext(self, other, sprite_index(self), image_index(self),
                            draw_x(self) + x(self).Get(), draw_y(self) + y(self).Get(),
                            image_xscale(self), image_yscale(self), angle, kWhite,
                            image_alpha(self) * fade);
        draw_set_blend_mode(self, other, kBlendNormal);
        if (smooth) texture_set_interpolation(self, other, false);
    }
}

} // namespace

// mainDrawMenus(): the controller's screen layers over the HUD.
RValue* vtl_Script_mainDrawMenus(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    surface_set_target(self, other, application_surface(self));
    draw_x(self) = 0;
    draw_y(self) = 0;
    if (sys_paused(global) > 0.5)
        PauseScreen(self, other);
    else
        pause_overlay_open(self) = 0;
    if (sys_gameover(global) > 0.5)
        GameOverPanel(self, other);
    else
        gameover_select_y(self) = 0;
    if (cutscene(global) == 0 && hud_visibility(self) == 1) BossBars(self, other);
    if (instance_exists(self, other, areaname_display_ob))
        EachInstance(self, other, areaname_display_ob, vtl_Script_AreaDisplayDrawEvent);
    if (instance_exists(self, other, oGameFreezeMSG))
        EachInstance(self, other, oGameFreezeMSG, vtl_Script_oGameFreezeMSGDrawEvent);
    ItemGetGlow(self, other, oItemGetCircleFx, 1, 1, false, true);
    ItemGetGlow(self, other, oItemGetFx1, 1, 1, false, true);
    ItemGetGlow(self, other, oItemGetFx2, 2, 1, true, false);
    ItemGetGlow(self, other, oItemGetFx4, 2, 0.5, false, false);
    const ScreenLayer screens[] = {{oDialog, vtl_Script_oDialogDrawEvent},
                                   {oPray, vtl_Script_oPrayDrawEvent},
                                   {oShop, vtl_Script_oShopDrawEvent}};
    for (const ScreenLayer& layer : screens)
        EachInstance(self, other, layer.object, layer.draw);
    if (!(sys_paused(global) > 0.5) && sys_showmap(global) == 1) {
        Call(vtl_Script_updateMap, self, other);
        if (map_alpha(self) < 1) map_alpha(self) += kAlphaStep;
        Call(vtl_Script_mainDrawMap, self, other);
    }
    surface_reset_target(self, other);
    return s.Return();
}
