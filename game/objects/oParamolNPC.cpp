// Paramol, who carries a small lamp. The first time the player comes within 150 pixels she
// turns to them and stages a short scene: the music fades, a cutscene starts and the camera
// goes to a focus point; four steps later her first conversation plays, which ends the
// scene through her user event 0. Once flag 37 is set she is a plain talking character who
// faces the player, her lamp always in front of her.
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_xscale("image_xscale"), image_speed("image_speed"), sonny("sonny"),
    step("step"), talking("talking"), seen("seen"), cutscene("cutscene"), cam_focus("cam_focus"),
    focus_x("focus_x"), focus_y("focus_y"), room_width("room_width"), view_xview("view_xview"),
    bgmNothing("bgmNothing"), bgmCity("bgmCity");

// Set by her first conversation.
constexpr int32_t kMetFlag = 37;
constexpr double kNotice = 150; // pixels
constexpr double kLampAhead = 10, kLampBelow = 31;
constexpr double kMusicFade = 2000; // milliseconds
constexpr double kFocusAhead = 200; // the focus left of her, for a player from the left
constexpr double kSceneStart = 1, kConversation = 5;

// The player stands further right than she does (beyond the game's tolerance).
bool PlayerRightOfHer(CInstance* self, CInstance* other) {
    return instance_exists(self, other, oPlayer) && x(oPlayer).Real() - x(self).Real() > 1e-10;
}

void LampAhead(CInstance* self, CInstance* other) {
    const Value lamp_x = x(self) + image_xscale(self) * kLampAhead;
    for (With w(self, other, sonny(self)); w.Next();)
        x(self) = lamp_x;
}

// The player comes near before they have met: she turns to a player on her left (one on
// her right finds her facing right already).
void Notice(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer) || event[kMetFlag] != 0) return;
    if (!(point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < kNotice)) return;
    if (!PlayerRightOfHer(self, other)) image_xscale(self) = -1;
    LampAhead(self, other);
    seen(self) = 1;
}

// The scene starts: silence, the cutscene, the human heroine, the camera on the focus.
void StartScene(CInstance* self, CInstance* other) {
    Call(vtl_Script_fadeMusicExt, self, other, kMusicFade);
    cutscene(global) = 1;
    Call(vtl_Script_transformBackToHuman, self, other);
    cam_focus(global) = 1;
    if (!PlayerRightOfHer(self, other))
        focus_x(global) = x(self) - kFocusAhead;
    else
        focus_x(global) = room_width(self) * 0.5 - 0.5 * view_xview(self)[0];
    focus_y(global) = y(self);
}

} // namespace

void vtl_Object_oParamolNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    sonny(self) = instance_create(self, other, x(self) + image_xscale(self) * kLampAhead,
                                  y(self) + kLampBelow, oLampSmall);
    image_speed(self) = 0.05;
    step(self) = 0;
    talking(self) = 0;
    seen(self) = 0;
    UsePalette(self);
}

void vtl_Object_oParamolNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (seen(self) == 1) step(self) += 1;
    Notice(self, other);
    if (event[kMetFlag] == 1 && instance_exists(self, other, oPlayer)) {
        FacePlayer(self, other);
        LampAhead(self, other);
    }
    if (step(self) == kSceneStart) StartScene(self, other);
    if (step(self) == kConversation) Call(vtl_Script_paramol_1, self, other);
    Call(vtl_Script_paramol_diag_2, self, other);
    FollowLighting(self, other);
}

// The scene is over: the city's music, the player's control and camera back.
void vtl_Object_oParamolNPC_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playMusic, self, other, bgmCity(global));
    cutscene(global) = 0;
    cam_focus(global) = 0;
}

// Silence for her first words.
void vtl_Object_oParamolNPC_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playMusic, self, other, bgmNothing(global));
}

void vtl_Object_oParamolNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerInPalette(self, other, paramol_palettes);
}
