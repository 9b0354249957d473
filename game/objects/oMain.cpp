// The game's one controller, placed in rmInit and persistent from there on: its create
// event brings the game up and leaves for the next room; its alarms run delayed actions
// for other objects; room start places the camera, room end empties the exit table.
#include "../scripts/settings_menu.h"
#include "vtl.h"

#include <iterator>

using namespace vtl;

namespace {

const Var debug("debug"), showfps("showfps");
const Var x("x"), y("y"), alarm("alarm"), facing("facing"), reflect("reflect"),
    view_xview("view_xview"), view_yview("view_yview"), draw_x("draw_x"), draw_y("draw_y");
const Var game_build_type("game_build_type"), clean_mem_active("clean_mem_active"),
    steam_api("steam_api"), ftGame("ftGame"), ftGame2("ftGame2"), ftDialogue("ftDialogue"),
    font3("font3"),
    vsync("vsync"), vertexbuffermethod("vertexbuffermethod"), unique_id("unique_id"),
    player_maxhp("player_maxhp"), player_hp("player_hp"), player_hp2("player_hp2"),
    pause_surface("pause_surface"), can_leave("can_leave"), language("language"),
    sys_gameover("sys_gameover"), fade("fade"), sys_ingame("sys_ingame"), loading("loading"),
    sys_xview("sys_xview"), sys_yview("sys_yview"), cam_focus("cam_focus"), focus_x("focus_x"),
    focus_y("focus_y"), cutscene("cutscene"), ds_exit_db("ds_exit_db"),
    exit_count("exit_count"), fade_alpha("fade_alpha"), input_mode("input_mode"),
    new_input_mode("new_input_mode"), new_language("new_language"), c_pause("c_pause");

constexpr int32_t kViewWidth = 320;
constexpr int32_t kViewHeight = 240;
constexpr int32_t kLookAhead = 32; // the camera starts this far ahead of the player
constexpr int32_t kPadDetectDelay = 10;

// The palette sprites of the palette-swap system, registered in this order.
const int32_t kPalettes[] = {
    dudo_palettes,       purplegirl_palettes, dog_palettes,       attackleaf_palettes,
    jumpleaf_palettes,   arrow_palettes,      cragprops_palettes, deva_palettes,
    rova_palettes,       shopkeeper_palettes, paramol_palettes,   chest_palettes,
    ball_palettes,       jumppad_palettes,    knight_palettes,    rudodoz_palettes,
    cursehead_palettes,  assassin_palettes,   savebell_palettes,  bakman_palettes,
    cat_palettes,        butterfly_palettes,  dragonfly_palettes, eri_palettes,
    fairy_palettes,      monkey_palettes,     mimic_palettes,     silk_palettes,
    skeleton_palettes,
};
static_assert(std::size(kPalettes) == 29);

// The main font's characters, one frame of sf_Game each: printable ASCII with an
// apostrophe where the double quote would be, then the accented letters. The dialogue
// font adds the copyright sign.
#define VTL_GAME_CHARACTERS                                                                     \
    " !'#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~" \
    "ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûü¿¡œßÆØÅæøå"
const char* const kGameCharacters = VTL_GAME_CHARACTERS;
const char* const kDialogueCharacters = VTL_GAME_CHARACTERS "©";
#undef VTL_GAME_CHARACTERS

struct Start {
    Var name;
    double value;
};

// Globals of the player and the play time, after the gravity and before the hit points.
const Start kPlayTime[] = {
    {Var("world_gravity"), 0.15},   {Var("world_gravity_max"), 5.5}, {Var("game_timer_on"), 0},
    {Var("game_timer"), 0},         {Var("game_timer_freeze"), 0},
};
// Globals of the player's status, set after the hit points.
const Start kPlayerStatus[] = {
    {Var("player_money"), 0},     {Var("player_seals"), 0},     {Var("player_invul"), 0},
    {Var("player_hurt"), 0},      {Var("player_dead"), 0},      {Var("global_death_count"), 0},
    {Var("money_queue"), 0},      {Var("player_candoublejump"), 1}, {Var("buff_aura"), 0},
    {Var("attack_buff_timer"), 0}, {Var("defense_buff"), 0},    {Var("defense_buff_timer"), 0},
};
// The controller's own menu, camera, fade and HUD state.
const Start kControllerState[] = {
    {Var("keyitem_pos"), 0},   {Var("item_pos"), 0},        {Var("equip_pos"), 0},
    {Var("scroll_pos"), 0},    {Var("inv_current"), 0},     {Var("swap_mode"), 0},
    {Var("num"), 0},           {Var("camx_vel"), 0},        {Var("camy_vel"), 0},
    {Var("fade_alpha"), 0},    {Var("poisoned_step"), 0},   {Var("cursed_step"), 0},
    {Var("hpbarstep"), 0},     {Var("ffframe"), 0},         {Var("transition_step"), 0},
    {Var("gameover_step"), 0}, {Var("gameover_select"), 0}, {Var("gameover_select_y"), 0},
    {Var("PS4LedColorDebug"), 0},
};
// Camera globals and the fade, after the two persistent helpers exist.
const Start kCamera[] = {
    {Var("cam_focus"), 0}, {Var("focus_x"), 0},   {Var("focus_y"), 0},   {Var("cam_min_x"), 0},
    {Var("cam_min_y"), 0}, {Var("cam_max_x"), 0}, {Var("cam_max_y"), 0}, {Var("fade"), 0},
    {Var("pause_ignore_input"), 0},
};
// The controller's HUD switch and the pause and controls menus.
const Start kMenus[] = {
    {Var("hud_visibility"), 1},    {Var("pause_menu"), 0},       {Var("pause_select"), 0},
    {Var("pause_select_option"), 0}, {Var("pause_select_y"), 0}, {Var("pause_overlay_open"), 0},
    {Var("keybind_scroll"), 1},    {Var("keybind_check"), 0},    {Var("keybind_check_buffer"), 0},
    {Var("awh"), 0},               {Var("can_lang_change"), 1},  {Var("mapcurrpos_alpha"), 0},
    {Var("mappos_show"), 0},
};


void SetGlobals(const Start* first, const Start* last) {
    for (; first != last; ++first)
        first->name(global) = first->value;
}
void SetOwn(CInstance* self, const Start* first, const Start* last) {
    for (; first != last; ++first)
        first->name(self) = first->value;
}

struct BufferMethod {
    int32_t method;
    const char* message;
};
const BufferMethod kBufferMethods[] = {
    {0, "buffer fast"}, {1, "buffer compatible"}, {2, "buffer most compatible"}};

bool ConsoleBuild() {
    return game_build_type(global) == Value("PS4") || game_build_type(global) == Value("VITA");
}

} // namespace

void vtl_Object_oMain_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_number(self, other, oMain) >= 2) {
        instance_destroy(self, other);
        show_debug_message(self, other, "CRITICAL ERROR: Another oMain is being created!");
        return;
    }
    game_build_type(global) = "PC";
    debug(self) = 0;
    showfps(self) = 0;
    clean_mem_active(global) = 0;
    application_surface_draw_enable(self, other, false);

    show_debug_message(self, other, "adding palettes");
    Call(vtl_Script_pal_swap_init_system, self, other);
    for (int32_t palette : kPalettes)
        Call(vtl_Script_pal_swap_add_palette, self, other, palette);

    ftGame(global) = font_add_sprite_ext(self, other, sf_Game, kGameCharacters, true, 1);
    // The debug information panel's font.
    ftGame2(global) = font_add_sprite_ext(self, other, sf_Game, kGameCharacters, true, 1);
    ftDialogue(global) = font_add_sprite_ext(self, other, sf_Game, kDialogueCharacters, true, 1);
    font3(global) = font_add_sprite(self, other, sf_font3, 32, true, 1);

    if (game_build_type(global) == Value("PC") && clean_mem_active(global) == 1) {
        show_debug_message(self, other, "Clean mem initialized!");
        Call(vtl_Script_memtrim_init, self, other, 0);
    }
    steam_api(global) = 0;

    Call(vtl_Script_loadRooms, self, other);
    Call(vtl_Script_loadEnums, self, other);
    Call(vtl_Script_loadVariables, self, other);
    Call(vtl_Script_loadSounds, self, other);
    Call(vtl_Script_loadEvents, self, other);
    Call(vtl_Script_loadMap, self, other);
    Call(vtl_Script_loadInventory, self, other);
    randomize(self, other);
    Call(vtl_Script_loadSettings, self, other);
    Call(vtl_Script_applySettings, self, other);

    if (vsync(global) == 1) {
        display_reset(self, other, 0, true);
        show_debug_message(self, other, "enabling vsync.");
    }
    show_debug_message(self, other, Value("vsync: ") + string(vsync(global)));

    // The first setting that differs from the method in use wins; a match changes nothing.
    for (const BufferMethod& m : kBufferMethods) {
        if (vertexbuffermethod(global) == m.method &&
            display_get_windows_vertex_buffer_method(self, other) != m.method) {
            show_debug_message(self, other, m.message);
            display_set_windows_vertex_buffer_method(self, other, m.method);
            break;
        }
    }

    if (!ConsoleBuild()) {
        Call(vtl_Script_initAnalytics, self, other);
        show_debug_message(self, other, "initialized analytics");
        const Value id_text = string(unique_id(global));
        Call(vtl_Script_sendAnalytics, self, other, Value("ID: ") + id_text,
             "Nº of Game Initializations", id_text, "undefined");
    }

    Call(vtl_Script_loadUserInput, self, other);
    alarm(self)[3] = kPadDetectDelay;
    Call(vtl_Script_setPS4Led, self, other, 0);

    SetGlobals(std::begin(kPlayTime), std::end(kPlayTime));
    player_maxhp(global) = 30;
    player_hp(global) = player_maxhp(global);
    player_hp2(global) = player_maxhp(global);
    SetGlobals(std::begin(kPlayerStatus), std::end(kPlayerStatus));
    SetOwn(self, std::begin(kControllerState), std::end(kControllerState));

    instance_create(self, other, 0, 0, oImageindexCounter);
    instance_create(self, other, 0, 0, oDialogManager);

    SetGlobals(std::begin(kCamera), std::end(kCamera));
    SetOwn(self, std::begin(kMenus), std::end(kMenus));
    Call(vtl_Script_scrInputModeSetGraphics, self, other);
    Call(vtl_Script_scrMainPausePolishVars, self, other);

    LoadSettingsMenuCopies(self);

    c_pause(self) = make_colour_rgb(125, 24, 47);
    // loadVariables made the pause surface already; only a lost one is made again.
    if (!surface_exists(self, other, pause_surface(global)))
        pause_surface(global) = surface_create(self, other, kViewWidth, kViewHeight);
    can_leave(global) = 1;
    room_goto_next(self, other);
}

// Alarm 0 ends a death: the decoy goes and the game-over screen starts.
void vtl_Object_oMain_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, DudoDeadDecoy))
        for (With w(self, other, DudoDeadDecoy); w.Next();) instance_destroy(self, other);
    if (!sys_gameover(global)) sys_gameover(global) = 1;
}

// Alarm 1 fades the screen out.
void vtl_Object_oMain_Alarm_1(CInstance* self, CInstance* other) {
    Event e(__func__);
    fade(global) = 1;
}

// Alarm 2 centres the window after a size change.
void vtl_Object_oMain_Alarm_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!window_get_fullscreen(self, other)) window_center(self, other);
}

// Alarm 3 looks for a gamepad once start-up is over.
void vtl_Object_oMain_Alarm_3(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_loadUserInput, self, other);
}

// Alarm 4 ends a controller vibration.
void vtl_Object_oMain_Alarm_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_shakeController, self, other, 0, 0, 0);
}

// Alarm 5 refreshes the console light, which only the console build has; this build never
// sets it.
void vtl_Object_oMain_Alarm_5(CInstance* self, CInstance* other) {
    Event e(__func__);
}

// Game end: the music streams and the memory cleaner go.
void vtl_Object_oMain_Other_3(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_freeAudioStream, self, other);
    if (clean_mem_active(global) == 1) {
        Call(vtl_Script_memtrim, self, other);
        Call(vtl_Script_memtrim_init, self, other, 1);
    }
}

// Room start: the camera starts on the player, 32 pixels ahead of where it faces.
void vtl_Object_oMain_Other_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_setPS4Led, self, other, 0);
    draw_texture_flush(self, other);
    if (clean_mem_active(global) == 1) Call(vtl_Script_memtrim, self, other);
    can_leave(global) = 0;
    if (!sys_ingame(global)) return;
    if (loading(global) == 1) loading(global) = 0;
    if (instance_exists(self, other, oPlayer)) {
        for (With w(self, other, oPlayer); w.Next();) {
            audio_listener_position(self, other, x(self), y(self), 0);
            sys_xview(global) = x(self) - kViewWidth / 2 + facing(self) * kLookAhead;
            sys_yview(global) = y(self) - kViewHeight / 2;
            break;
        }
    }
    if (cam_focus(global) == 1) {
        sys_xview(global) = focus_x(global);
        sys_yview(global) = focus_y(global);
    }
    cutscene(global) = 0;
    Call(vtl_Script_roomTransitionMapUpdate, self, other);
}

// Room end: no reflection outlives its room, and the next room registers its own exits.
void vtl_Object_oMain_Other_5(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (With w(self, other, oReflectiveSurface); w.Next();)
        if (surface_exists(self, other, reflect(self))) surface_free(self, other, reflect(self));
    ds_grid_clear(self, other, ds_exit_db(global), -1);
    exit_count(global) = 0;
    fade_alpha(self) = 1;
    fade(global) = 0;
}

// The HUD and menus draw from the top-left corner of view 0.
void vtl_Object_oMain_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_x(self) = view_xview(self)[0];
    draw_y(self) = view_yview(self)[0];
}
