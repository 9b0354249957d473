// The staff roll after the second ending. One persistent instance walks a fixed timetable of
// phases: credit headings and name lists fade in and out over a dimmed scene, rooms change
// under a black cover, the camera pans across the wide rooms, the long final list scrolls up,
// and a closing line waits for any input, which hands over to the new-game-plus offer.
#include "vtl.h"

#include "../scripts/language_font.h"
#include "staff_roll_lists.h"

#include <algorithm>
#include <iterator>

using namespace vtl;
using staff_roll::Credits;

namespace {

const Var x("x"), y("y"), visible("visible"), hud_visibility("hud_visibility"),
    room_width("room_width"), room_height("room_height"), view_xview("view_xview"),
    view_yview("view_yview");
const Var header("header"), header2("header2"), header3("header3"), rollcontrol("rollcontrol"),
    rollspdvalue("rollspdvalue"), waitval("waitval"), wait("wait"), step("step"), camera("camera"),
    alphacontrol("alphacontrol"), alphacontrol2("alphacontrol2"), alphacontrol3("alphacontrol3"),
    alpha1("alpha1"), alpha2("alpha2"), alpha3("alpha3"), rollspd("rollspd"), offset("offset"),
    canAct("canAct"), flag("flag");
const Var cutscene("cutscene"), sys_debug("sys_debug"), cam_focus("cam_focus"), focus_x("focus_x"),
    focus_y("focus_y"), bgmEnding("bgmEnding"), ftDialogue("ftDialogue"), language("language"),
    game_timer("game_timer"), player_maxhp("player_maxhp"),
    map_tiles_discovered("map_tiles_discovered"), map_tiles_total("map_tiles_total"),
    unique_id("unique_id"), game_build_type("game_build_type");

constexpr double kEpsilon = 1e-10;
bool Below(const Value& value, double limit) { return value.Real() < limit - kEpsilon; }
bool Above(const Value& value, double limit) { return value.Real() > limit + kEpsilon; }
bool Is(const Value& value, const char* text) { return value.IsString() && value == Value(text); }

// ---- The timetable -----------------------------------------------------------------------

constexpr const char* kIn = "increase";
constexpr const char* kOut = "decrease";
constexpr const char* kCoverOff = "fo"; // the black cover fades off (down to 0.35)
constexpr const char* kCoverOn = "fi";

// A text a phase gives `header2` or `header3`.
enum class Text { Keep, Empty, List, Closing };
struct ListText {
    Text kind = Text::Keep;
    Credits list = Credits::Phase2; // for Text::List
};
constexpr ListText kKeepText{};
constexpr ListText kNoText{Text::Empty};
constexpr ListText List(Credits list) { return ListText{Text::List, list}; }

// How long a phase lasts: the ordinary length (`waitval`), its own steps, or no wait at all.
constexpr double kOrdinary = -1, kNoWait = -2;
constexpr double kKeepOffset = -1;

// One phase. Null texts, a negative room or offset leave the value as it is.
struct Phase {
    bool music = false;            // the ending music again (restarted only when silent)
    const char* fade1 = nullptr;   // alphacontrol: the heading and the list under it
    const char* fade2 = nullptr;   // alphacontrol2: the pages
    const char* cover = nullptr;   // alphacontrol3
    double offset = kKeepOffset;   // extra upward shift of the heading and its list
    int32_t room = -1;             // room_goto
    const char* camera = nullptr;  // "toleft", "toright", "toup"; "" no pan
    const char* heading = nullptr; // header := the sentence of this key; "" the empty text
    ListText page = kKeepText;     // header2
    ListText list = kKeepText;     // header3
    const char* roll = nullptr;    // rollcontrol: "up" scrolls
    bool closing = false;          // the scroll stops and input ends the roll
    double length = kOrdinary;
};

// Phase k runs when `step` is k and the previous phase's wait has run out.
const Phase kPhases[] = {
    /* 0 */ {.music = true, .fade1 = kIn, .cover = kCoverOff},
    /* 1 */ {.fade1 = kOut, .cover = kCoverOn},
    /* 2 */ {.fade1 = kIn, .cover = kCoverOff, .room = rmStaffRoll1, .heading = "sys_end02",
             .list = List(Credits::Phase2)},
    /* 3 */ {.fade1 = kOut, .cover = kCoverOn},
    /* 4 */ {.fade1 = kIn, .cover = kCoverOff, .room = rmStaffRoll2, .camera = "toleft",
             .heading = "sys_end03", .list = List(Credits::Phase4)},
    /* 5 */ {.fade1 = kOut, .cover = kCoverOn},
    /* 6 */ {.fade1 = kIn, .cover = kCoverOff, .room = rmStaffRoll3, .camera = "toright",
             .heading = "sys_end04", .list = List(Credits::Phase6)},
    /* 7 */ {.fade1 = kOut, .cover = kCoverOn},
    /* 8 */ {.fade1 = kIn, .cover = kCoverOff, .room = rmStaffRoll4, .camera = "",
             .heading = "sys_end05", .list = List(Credits::Phase8)},
    /* 9 */ {.fade1 = kOut, .cover = kCoverOn},
    /* 10 */ {.fade1 = kIn, .cover = kCoverOff, .room = rmStaffRoll5, .camera = "",
              .heading = "sys_end06", .list = List(Credits::Phase10)},
    /* 11 */ {.fade1 = kOut, .cover = kCoverOn},
    /* 12 */ {.fade1 = kIn, .cover = kCoverOff, .offset = 64, .room = rmStaffRoll7, .camera = "",
              .heading = "sys_end11", .list = List(Credits::Translators)},
    /* 13 */ {.fade1 = kOut, .cover = kCoverOn},
    /* 14 */ {.fade1 = kIn, .fade2 = kIn, .cover = kCoverOff, .offset = 0, .room = rmStaffRoll6,
              .camera = "toup", .heading = "sys_end08", .page = List(Credits::Page1), .list = kNoText},
    /* 15 */ {.fade2 = kOut},
    /* 16 */ {.fade2 = kIn, .heading = "sys_end08", .page = List(Credits::Page2)},
    /* 17 */ {.fade2 = kOut},
    /* 18 */ {.fade2 = kIn, .heading = "sys_end08", .page = List(Credits::Page3)},
    /* 19 */ {.fade1 = kOut, .fade2 = kOut, .cover = kCoverOn},
    /* 20 */ {.fade1 = kIn, .cover = kCoverOff, .room = rmStaffRoll, .heading = "sys_end07",
              .page = kNoText, .list = List(Credits::Final)},
    /* 21 */ {.roll = "up", .length = 3460},
    /* 22 */ {.fade1 = kOut, .heading = ""},
    /* 23 */ {.fade1 = kIn, .heading = "", .page = kNoText, .list = {Text::Closing}, .roll = "",
              .closing = true, .length = kNoWait},
};
constexpr int32_t kPhaseCount = static_cast<int32_t>(std::size(kPhases));

Value Sentence(CInstance* self, CInstance* other, const char* key) {
    return Call(vtl_Script_stringGet, self, other, key);
}

void SetText(CInstance* self, CInstance* other, const Var& field, const ListText& text) {
    switch (text.kind) {
    case Text::Keep: return;
    case Text::Empty: field(self) = ""; return;
    case Text::List: field(self) = staff_roll::CreditsText(text.list); return;
    case Text::Closing: field(self) = Value("##") + Sentence(self, other, "sys_end09"); return;
    }
}

void RunPhase(CInstance* self, CInstance* other, const Phase& phase) {
    if (phase.music) Call(vtl_Script_playMusic, self, other, bgmEnding(global));
    if (phase.offset >= 0) offset(self) = phase.offset;
    if (phase.room >= 0) room_goto(self, other, phase.room);
    if (phase.camera != nullptr) camera(self) = phase.camera;
    if (phase.closing) rollspd(self) = 0;
    if (phase.roll != nullptr) rollcontrol(self) = phase.roll;
    if (phase.heading != nullptr)
        header(self) = *phase.heading == '\0' ? Value("") : Sentence(self, other, phase.heading);
    SetText(self, other, header2, phase.page);
    SetText(self, other, header3, phase.list);
    if (phase.fade1 != nullptr) alphacontrol(self) = phase.fade1;
    if (phase.fade2 != nullptr) alphacontrol2(self) = phase.fade2;
    if (phase.cover != nullptr) alphacontrol3(self) = phase.cover;
    if (phase.closing) canAct(self) = 1;
    if (phase.length == kOrdinary) wait(self) = waitval(self);
    else if (phase.length != kNoWait) wait(self) = phase.length;
    step(self) += 1;
}

// ---- Fades and the camera ------------------------------------------------------------------

constexpr double kTextFade = 0.02, kCoverFade = 0.01, kCoverFloor = 0.35;

// A fade of `alpha` between 0 and 1 in the direction `control` names.
void Fade(CInstance* self, const Var& alpha, const Value& control) {
    if (Is(control, kIn) && Below(alpha(self), 1)) alpha(self) += kTextFade;
    if (Is(control, kOut) && Above(alpha(self), 0)) alpha(self) -= kTextFade;
}

// The cover fades off no further than 0.35 and on up to 1.
void FadeCover(CInstance* self) {
    const Value control = alphacontrol3(self);
    if (Is(control, kCoverOff) && Above(alpha3(self), kCoverFloor)) alpha3(self) -= kCoverFade;
    if (Is(control, kCoverOn) && Below(alpha3(self), 1)) alpha3(self) += kCoverFade;
}

// The view's fixed position (cam_focus 3) starts where a pan begins when it is not yet fixed.
bool TakeCamera() {
    if (cam_focus(global) == 3) return false;
    cam_focus(global) = 3;
    return true;
}

constexpr double kPanStep = 0.1, kLeftPanShare = 0.0625, kUpPanStep = 0.05;

// The wide rooms: the view slides from 320 to 0 (left; the step shrinks to a sixteenth of the
// distance near the end), from where it stands to 320 at 0.1 a step (right), or up from 480.
void Pan(CInstance* self, CInstance* other) {
    const Value kind = camera(self);
    if (Is(kind, "toleft")) {
        x(self) -= kPanStep;
        if (TakeCamera()) focus_x(global) = 320;
        const double share = std::min(focus_x(global).Real() * kLeftPanShare, kPanStep);
        focus_x(global) = Call(vtl_Script_approach, self, other, focus_x(global), 0, share);
    } else if (Is(kind, "toright")) {
        x(self) += kPanStep;
        if (TakeCamera()) focus_x(global) = 0;
        focus_x(global) = Call(vtl_Script_approach, self, other, focus_x(global), 320, kPanStep);
    } else if (Is(kind, "toup")) {
        y(self) -= 0.01;
        if (TakeCamera()) {
            focus_x(global) = 0;
            focus_y(global) = 480;
            y(self) = room_height(self);
        }
        focus_y(global) = Call(vtl_Script_approach, self, other, focus_y(global), 0, kUpPanStep);
    }
}

// Any of the inputs that end the roll, in this step (attack 2 held will do).
bool AnyInput(CInstance* self, CInstance* other) {
    for (ScriptFunction check : {vtl_Script_checkJumpPressed, vtl_Script_checkOptionPressed,
                                 vtl_Script_checkAction1Pressed, vtl_Script_checkAction2Pressed,
                                 vtl_Script_checkAction3Pressed, vtl_Script_checkAction4Pressed,
                                 vtl_Script_checkAttackPressed, vtl_Script_checkStartPressed,
                                 vtl_Script_checkAttack2}) {
        if (Call(check, self, other)) return true;
    }
    constexpr int32_t kAnyKey = 1;
    return static_cast<bool>(keyboard_check_pressed(self, other, kAnyKey));
}

// ---- Drawing -------------------------------------------------------------------------------

constexpr double kBlack = 0, kWhite = 16777215, kAlignLeft = 0, kAlignCentre = 1;
constexpr double kTextX = 160, kTextY = 87;

// A text in the shadow colour at `shadow_y` (a pixel lower), then in white at `at_y`.
void DrawShadowed(CInstance* self, CInstance* other, const Value& at_x, const Value& shadow_y,
                  const Value& at_y, const Value& words, const Value& shadow) {
    draw_set_colour(self, other, shadow);
    draw_text(self, other, at_x, shadow_y, words);
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, at_x, at_y, words);
}

} // namespace

void vtl_Object_oStaffRoll_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (With w(self, other, oPlayer); w.Next();) {
        visible(self) = 0;
        x(self) = 0;
        y(self) = 0;
    }
    Call(vtl_Script_playMusicExt, self, other, bgmEnding(global), 10, 0, 1);
    for (With w(self, other, oMain); w.Next();) hud_visibility(self) = 0;

    header(self) = Sentence(self, other, "sys_end01");
    header2(self) = "";
    header3(self) = "";
    rollcontrol(self) = "";
    rollspdvalue(self) = 0.5;
    waitval(self) = 300;
    wait(self) = 0;
    step(self) = 0;
    camera(self) = "";
    alphacontrol(self) = "";
    alphacontrol2(self) = "";
    alphacontrol3(self) = "";
    alpha1(self) = 0;
    alpha2(self) = 0;
    alpha3(self) = 0;
    rollspd(self) = 0;
    offset(self) = 0;
    canAct(self) = 0;
    flag(self) = 0;

    // The ending's statistics, composed for the analytics (never shown).
    const Value build = game_build_type(global);
    if (Is(build, "PS4") || Is(build, "VITA")) return;
    const Value category = Value("ID: ") + string(unique_id(global));
    const Value completion = floor(map_tiles_discovered(global) / map_tiles_total(global) * 100);
    const struct {
        const char* action;
        Value value;
    } statistics[] = {{"Playtime (Ending)", game_timer(global)},
                      {"Difficulty (Ending)", event[99].Get()},
                      {"Player Max HP (Ending)", player_maxhp(global)},
                      {"Map Completion % (Ending)", completion}};
    for (const auto& statistic : statistics) {
        const Value text = string(statistic.value);
        Call(vtl_Script_sendAnalytics, self, other, category, statistic.action, text, text);
    }
}

void vtl_Object_oStaffRoll_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const bool debugging = sys_debug(global) == 1;
    for (With w(self, other, oPlayer); w.Next();) visible(self) = debugging ? 1 : 0;
    cutscene(global) = 1;
    if (Is(rollcontrol(self), "up")) rollspd(self) += rollspdvalue(self);
    Fade(self, alpha1, alphacontrol(self));
    Fade(self, alpha2, alphacontrol2(self));
    FadeCover(self);
    Pan(self, other);
    if (Above(wait(self), 0)) wait(self) -= 1;

    const Value now = step(self);
    if (wait(self) == 0 && now >= 0 && now < kPhaseCount)
        RunPhase(self, other, kPhases[now.Int()]);

    if (canAct(self) == 1 && AnyInput(self, other) && flag(self) == 0) {
        alphacontrol(self) = kOut;
        instance_create(self, other, x(self), y(self), ngplus_NPC);
        instance_destroy(self, other);
        flag(self) = 1;
    }
}

void vtl_Object_oStaffRoll_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value vx = view_xview(self)[0], vy = view_yview(self)[0];
    draw_set_alpha(self, other, alpha3(self));
    draw_rectangle_colour(self, other, vx, vy, room_width(self), room_height(self), kBlack, kBlack,
                          kBlack, kBlack, false);
    const Value shadow = make_colour_rgb(51, 48, 40);
    if (sys_debug(global) == 1) {
        draw_text(self, other, 200, 15,
                  Value("step: ") + string(step(self)) + "#alpha1: " + string(alpha1(self)) +
                      "roll: " + string(rollspd(self)));
    }
    draw_set_halign(self, other, kAlignCentre);
    draw_set_alpha(self, other, alpha1(self));
    const Value own_font = language_font::ForLanguage(language(global), ftDialogue(global));
    draw_set_font(self, other, own_font);

    // The heading and the list under it scroll with the roll and the offset.
    const Value at_x = vx + kTextX;
    const Value shadow_y = floor(vy + kTextY + 1 - rollspd(self) - offset(self));
    const Value at_y = floor(vy + kTextY - rollspd(self) - offset(self));
    DrawShadowed(self, other, at_x, shadow_y, at_y, header(self), shadow);
    draw_set_font(self, other, Below(step(self), 23) ? ftDialogue(global).Get() : own_font);
    if (!Is(header3(self), "")) DrawShadowed(self, other, at_x, shadow_y, at_y, header3(self), shadow);

    // The pages stand still.
    draw_set_alpha(self, other, alpha2(self));
    DrawShadowed(self, other, at_x, vy + (kTextY + 1), vy + kTextY, header2(self), shadow);

    draw_set_halign(self, other, kAlignLeft);
    draw_set_alpha(self, other, 1);
}
