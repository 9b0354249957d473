// The camera's rule, read every frame of a game in play: from what the controller's step reads
// as it comes to its camera stage (the camera's mode, focus point and box, the heroine's place
// and facing, the room's size, the pause and the shake: read at the script it runs just before
// the stage), the view the frame must leave, and the frames whose view departs from it. A frame
// that changes the room places the view by the room start's own rule and is not judged.
//
// The rule: unless paused, mode 1 eases toward the focus point (1/32 of the horizontal and 1/24
// of the vertical distance a frame, at least 0.5 and 0.1), mode 3 jumps to it, and otherwise a
// heroine there (no staff roll) is followed the same way, 160 left of her and 32 ahead of her
// facing, 120 above her feet, inside the camera's box in mode 2; the place is then kept inside
// the room (0 to the room's size less the view's 320 x 240) or the box, the minimum winning, and
// the view is that place, shaken by at most half the shake (capped at 32) either way, in whole
// pixels.
#pragma once

#include "ScriptRecorder.h"
#include "support/RunnerHarness.h"
#include "vtl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace camera_rule {

using namespace vtl;

inline const Var sys_xview{"sys_xview"}, sys_yview{"sys_yview"}, cam_focus{"cam_focus"},
    focus_x{"focus_x"}, focus_y{"focus_y"}, cam_min_x{"cam_min_x"}, cam_min_y{"cam_min_y"},
    cam_max_x{"cam_max_x"}, cam_max_y{"cam_max_y"}, sys_paused{"sys_paused"},
    sys_screen_shake_x{"sys_screen_shake_x"}, sys_screen_shake_y{"sys_screen_shake_y"},
    view_xview{"view_xview"}, view_yview{"view_yview"}, room_width{"room_width"},
    room_height{"room_height"}, x{"x"}, y{"y"}, facing{"facing"},
    object_index{"object_index"};

// A number the game holds, `otherwise` while it holds none.
inline double Number(const Value& v, double otherwise = 0) {
    return v.IsReal() ? v.Real() : otherwise;
}

// Approach(from, to, by): `from` moved toward `to` by `by`, not past it.
inline double Approach(double from, double to, double by) {
    return from < to ? std::min(from + by, to) : std::max(from - by, to);
}

class Watch {
  public:
    // Watches every frame `h` steps from now on, until Stop.
    void Start(RunnerHarness& harness) {
        h = &harness;
        h->beforeFrame = [this] { begun = {}; };
        h->afterFrame = [this] { After(); };
        HookScript(vtl_Script_scrInputModeSetGraphics, [this](CInstance* self) {
            if (object_index(self).Int() == oMain) AtTheStage();
        });
    }
    void Stop() {
        if (!h) return;
        RemoveScriptHook(vtl_Script_scrInputModeSetGraphics);
        h->beforeFrame = nullptr;
        h->afterFrame = nullptr;
        h = nullptr;
    }
    ~Watch() { Stop(); }

    // The frames judged, the frames judged with a boss's bar up (`barUp` given), and the
    // departures found (the first few described).
    int judged = 0, judgedWithABar = 0, departures = 0;
    std::vector<std::string> described;
    // Whether a boss's bar is up at the end of a frame (null: not asked).
    bool (*barUp)(RunnerHarness& h) = nullptr;

  private:
    struct Begun {
        bool valid = false;
        int32_t room = -1;
        double sx = 0, sy = 0, mode = 0, fx = 0, fy = 0, minX = 0, minY = 0, maxX = 0, maxY = 0;
        double width = 0, height = 0, shakeX = 0, shakeY = 0;
        bool paused = false, her = false, roll = false;
        double px = 0, py = 0, face = 1;
    };

    void AtTheStage() {
        begun = {};
        CInstance* main = First(oMain);
        if (!main) return;
        begun.valid = true;
        begun.room = h->RoomIndex();
        begun.sx = Number(sys_xview(global));
        begun.sy = Number(sys_yview(global));
        begun.mode = Number(cam_focus(global));
        begun.fx = Number(focus_x(global));
        begun.fy = Number(focus_y(global));
        begun.minX = Number(cam_min_x(global));
        begun.minY = Number(cam_min_y(global));
        begun.maxX = Number(cam_max_x(global));
        begun.maxY = Number(cam_max_y(global));
        begun.width = Number(room_width(main));
        begun.height = Number(room_height(main));
        begun.shakeX = Number(sys_screen_shake_x(global));
        begun.shakeY = Number(sys_screen_shake_y(global));
        begun.paused = Number(sys_paused(global)) != 0;
        // As the stage asks: whether a heroine and a staff roll exist (an instance destroyed
        // earlier in the frame no longer does), and the first heroine's place.
        begun.her = static_cast<bool>(instance_exists(main, main, oPlayer));
        begun.roll = static_cast<bool>(instance_exists(main, main, oStaffRoll));
        if (begun.her) {
            begun.px = Number(x(oPlayer));
            begun.py = Number(y(oPlayer));
            begun.face = Number(facing(oPlayer), 1);
        }
    }

    void After() {
        CInstance* main = First(oMain);
        if (!begun.valid || !main || h->RoomIndex() != begun.room) return;
        double sx = begun.sx, sy = begun.sy;
        double minX = 0, minY = 0, maxX = begun.width - 320, maxY = begun.height - 240;
        const auto ease = [&](double tx, double ty) {
            sx = Approach(sx, tx, std::max(std::abs(sx - tx) / 32, 0.5));
            sy = Approach(sy, ty, std::max(std::abs(sy - ty) / 24, 0.1));
        };
        if (!begun.paused) {
            if (begun.mode == 1) {
                ease(begun.fx, begun.fy);
            } else if (begun.mode == 3) {
                sx = begun.fx;
                sy = begun.fy;
            } else if (begun.her && !begun.roll) {
                ease(begun.px - 160 + begun.face * 32, begun.py - 120);
                if (begun.mode == 2) {
                    minX = begun.minX;
                    minY = begun.minY;
                    maxX = begun.maxX;
                    maxY = begun.maxY;
                }
            }
        }
        sx = std::max(minX, std::min(sx, maxX));
        sy = std::max(minY, std::min(sy, maxY));
        ++judged;
        const bool bar = barUp && barUp(*h);
        if (bar) ++judgedWithABar;
        const double vx = Number(view_xview(main)[0]), vy = Number(view_yview(main)[0]);
        const auto within = [](double view, double at, double shake) {
            const double m = std::min(32.0, std::max(shake, 0.0));
            return view >= std::floor(at - m / 2) && view <= std::floor(at + m / 2) &&
                   view == std::floor(view);
        };
        if (within(vx, sx, begun.shakeX) && within(vy, sy, begun.shakeY)) return;
        ++departures;
        if (described.size() < 8) {
            char line[320];
            std::snprintf(line, sizeof line,
                          "room %d, mode %g%s%s: view (%g, %g), the rule's (%.2f, %.2f) (shake %g, "
                          "%g; room %g x %g; her feet (%.1f, %.1f))",
                          begun.room, begun.mode, begun.paused ? ", paused" : "",
                          bar ? ", a boss's bar up" : "", vx, vy, sx, sy, begun.shakeX,
                          begun.shakeY, begun.width, begun.height, begun.px, begun.py);
            described.emplace_back(line);
        }
    }

    CInstance* First(int32_t object) const {
        const std::vector<CInstance*> all = h->Instances(object);
        return all.empty() ? nullptr : all[0];
    }

    RunnerHarness* h = nullptr;
    Begun begun;
};

// The frames whose view departed from the rule, as a failure's message.
inline std::string Departures(const Watch& watch) {
    std::string text = std::to_string(watch.departures) + " of " + std::to_string(watch.judged) +
                       " frames depart from the camera's rule:";
    for (const std::string& d : watch.described)
        text += "\n  " + d;
    return text;
}

// Whether a boss's bar is drawn this frame, as the controller's screen layers decide it: no
// scene runs, the heads-up display shows, and a boss of the bar's list is there with hit
// points enough (the stone giant only while her fight runs).
inline bool BarUp(RunnerHarness& h) {
    static const Var cutscene{"cutscene"}, hud_visibility{"hud_visibility"}, hp{"hp"},
        pattern{"pattern"}, defeat_step{"defeat_step"};
    const std::vector<CInstance*> main = h.Instances(oMain);
    if (main.empty() || Number(cutscene(global)) != 0 || Number(hud_visibility(main[0])) != 1)
        return false;
    for (int32_t boss : {oPPBody, oRodoriBoss, oArsonistBoss, oChoirBoss, oBossDeva, oRudodoz,
                         oMosquitoBoss, oZidivuBoss, oMagBoss2, oQueenBoss1, oQueenBoss2})
        for (CInstance* b : h.Instances(boss)) {
            if (boss == oBossDeva && !(Number(pattern(b)) > 0.5 && Number(defeat_step(b)) < 300))
                continue;
            if (Number(hp(b)) >= 12) return true;
        }
    return false;
}

} // namespace camera_rule
