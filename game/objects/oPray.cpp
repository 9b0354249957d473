// The prayer menu at a save point: save, teleport, leave. Saving runs the save through a
// short queued conversation; teleporting opens the list of areas whose arrival room the
// player has entered and sends the player to the one confirmed; leaving closes the menu.
// The kneeling decoy creates the menu and rises again when it closes. The prayer drawing of
// the menu scripts draws it from these fields.
#include "../scripts/menu_input.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var active("active"), view("view"), item("item"), items_total("items_total"),
    item_select("item_select"), warping("warping"), warp_item("warp_item"),
    warp_target("warp_target"), warp_items_total("warp_items_total"),
    warp_item_select("warp_item_select"), step("step"), c_header("c_header"), alpha("alpha"),
    alpha_main("alpha_main"), box_length_disp("box_length_disp"),
    box_height_disp("box_height_disp"), cursor_step("cursor_step"), sys_ui38("sys_ui38"),
    sys_ui39("sys_ui39"), sys_ui40("sys_ui40"), alarm("alarm");
const Var item_crestfragD("item_crestfragD");

constexpr int32_t kCloseSteps = 60; // from closing to the decoy's rise
constexpr double kNoDestination = -4;

// The main page's entries, in order.
enum Entry { kSave = 0, kTeleport = 1, kLeave = 2 };
const char* const kEntryKeys[] = {"sys_ui47", "sys_ui48", "sys_ui40"};

// The teleport destinations in list order: id, label key, the progress flag the arrival
// room sets, and where the player arrives.
struct Destination {
    const char* id;
    const char* label;
    int32_t flag;
    int32_t room;
    double x, y;
};
const Destination kDestinations[] = {
    {"forest", "sys_area01", 180, rmForest05, 480, 144},
    {"city", "sys_area02", 181, rmCity02, 336, 144},
    {"church", "sys_area03", 182, rmChurch03, 108, 160},
    {"grave", "sys_area04", 183, rmCells06, 240, 208},
    {"park", "sys_area05", 184, rmGarden02, 432, 96},
    {"chamber", "sys_area06", 185, rmExile03, 144, 128},
    {"pina", "sys_area07", 186, rmPaint01, 80, 128},
    {"castle", "sys_area08", 187, rmCastle12, 96, 336},
};

Value Sentence(CInstance* self, CInstance* other, const char* key) {
    return Call(vtl_Script_stringGet, self, other, key);
}

void Close(CInstance* self) {
    alarm(self)[0] = kCloseSteps;
    active(self) = 2;
}

void MainPage(CInstance* self, CInstance* other) {
    if (Pressed(vtl_Script_checkDownPressed, self, other)) {
        MoveCursor(item_select(self), items_total(self), 1);
        Play(self, other, sndUIchoice1);
    } else if (Pressed(vtl_Script_checkUpPressed, self, other)) {
        MoveCursor(item_select(self), items_total(self), -1);
        Play(self, other, sndUIchoice1);
    } else if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        if (item_select(self) == kLeave) {
            Play(self, other, sndUIcancel1);
            Close(self);
        } else if (item_select(self) == kSave) {
            Call(vtl_Script_savedialogue2, self, other);
            active(self) = 2;
        } else if (item_select(self) == kTeleport) {
            if (warping(self) == 0) {
                Play(self, other, sndDenied);
            } else if (warp_items_total(self) > 0) {
                Play(self, other, sndUIok1);
                warp_item_select(self) = 0;
                step(self) = 0;
                view(self) = 2;
            } else {
                Play(self, other, sndUIcancel1);
            }
        }
    } else if (Pressed(vtl_Script_checkCancelPressed, self, other)) {
        Play(self, other, sndUIcancel1);
        Close(self);
    }
}

// Sends the player to the destination under the cursor; anything but one of the ids (the
// placeholder of an empty list) does nothing.
void Teleport(CInstance* self, CInstance* other) {
    const Value chosen = warp_target(self)[warp_item_select(self).Int()];
    if (!chosen.IsString()) return;
    for (const Destination& d : kDestinations)
        if (chosen == Value(d.id)) {
            Call(vtl_Script_warpTo, self, other, d.room, d.x, d.y);
            return;
        }
}

void DestinationPage(CInstance* self, CInstance* other) {
    const bool any = warp_items_total(self) > 0;
    if (Pressed(vtl_Script_checkDownPressed, self, other)) {
        if (any) {
            MoveCursor(warp_item_select(self), warp_items_total(self), 1);
            Play(self, other, sndUIchoice1);
        }
    } else if (Pressed(vtl_Script_checkUpPressed, self, other)) {
        if (any) {
            MoveCursor(warp_item_select(self), warp_items_total(self), -1);
            Play(self, other, sndUIchoice1);
        }
    } else if (Pressed(vtl_Script_checkCancelPressed, self, other)) {
        Play(self, other, sndUIcancel1);
        view(self) = 0;
    } else if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        Teleport(self, other);
    }
}

} // namespace

void vtl_Object_oPray_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_scrInputModeSetGraphics, self, other);
    c_header(self) = make_colour_rgb(171, 32, 74);
    active(self) = 1;
    alpha_main(self) = 0;
    for (int32_t i = 0; i < 3; ++i) alpha(self)[i] = 0;
    box_length_disp(self) = 0;
    box_height_disp(self) = 0;
    cursor_step(self) = 0;
    step(self) = 0;
    view(self) = 0;
    item_select(self) = 0;
    warping(self) = Call(vtl_Script_inventoryHasItem, self, other, item_crestfragD(global)) ? 1 : 0;
    sys_ui38(self) = Sentence(self, other, "sys_ui38");
    sys_ui39(self) = Sentence(self, other, "sys_ui39");
    sys_ui40(self) = Sentence(self, other, "sys_ui40");
    items_total(self) = 3;
    for (int32_t i = 0; i < 3; ++i) item(self)[i] = Sentence(self, other, kEntryKeys[i]);
    warp_items_total(self) = 0;
    warp_item_select(self) = 0;
    warp_item(self)[0] = "";
    warp_target(self)[0] = kNoDestination;
    int32_t offered = 0;
    for (const Destination& d : kDestinations)
        if (event[d.flag] == 1) {
            warp_item(self)[offered] = Sentence(self, other, d.label);
            warp_target(self)[offered] = d.id;
            ++offered;
        }
    warp_items_total(self) = offered;
}

void vtl_Object_oPray_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (With w(self, other, oPlayerDecoy); w.Next();)
        Call(vtl_Script_setSprite, self, other, sDudoFromMagic, 0.2);
    instance_destroy(self, other);
}

void vtl_Object_oPray_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (active(self) != 1) return;
    if (view(self) == 0) MainPage(self, other);
    else if (view(self) == 2) DestinationPage(self, other);
    step(self) += 1;
    if (view(self) != 0) step(self) = 0;
}

void vtl_Object_oPray_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    alarm(self)[0] = kCloseSteps;
}
