// A room of each area drawn on the OpenGL device (surfaceless EGL) through the runner's own
// drawing, with the heroine standing on the ground and the room's code, actors, layers and
// effects running, then read back: the pixels just under her feet show the ground tiles she
// stands on (the tile set's art as the room's tiles cut and scale it), not a background, a
// parallax layer or an effect drawn over them. The picture is compared with the next frame's,
// drawn with the ground's tiles hidden: the ground must make the pixels under her feet
// clearly different. A faint fog or an area's darkness over everything, or a see-through
// effect, lets the ground through; an opaque layer or effect in front of it does not. Pixels
// that are not nearer the ground's own colour than to the picture without it are printed, to
// tell what covers them. In each boss arena with the boss's bar up (the view where the game's
// camera has it, the bar over the floor at the view's foot), the ground under her feet shows
// through the bar, the bar and the boss's name are drawn faint while she (or a foe, or a drawn block of
// the ground) is under them, and
// neither lies over the caption of anything drawn in the room but faintly over hers, a foe's or
// a drawn block of the ground's.
#include "TextBoxes.h"
#include "UnhurtOnTheRoad.h"
#include "WalkerGame.h"

#include "Graphics_API/Graphics_Device.h"
#include "Qfpack_Art.h"
#include "SurfaceReadBack.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace walker;

namespace {

const Var application_surface("application_surface"), fade_alpha("fade_alpha"),
    view_xview("view_xview"), view_yview("view_yview"),
    screenshake_settings("screenshake_settings"), depth("depth"), object_index("object_index"),
    facing("facing"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), pattern("pattern"),
    ftDialogue("ftDialogue"), cutscene("cutscene");

constexpr int32_t kViewWidth = 320, kViewHeight = 240;

// The room of each area the heroine stands in. She is put down at (160, 224), the floor's
// top in the room tool's layout, and comes to rest on the ground there.
struct AreaRoom {
    const char* area;
    int32_t room;
};
const AreaRoom kAreaRooms[] = {
    {"forest", rmForest01},       {"city", rmCity01},     {"garden", rmGarden01},
    {"cells", rmCells02},         {"church", rmChurch01}, {"paint", rmPaint01},
    {"exile", rmExile01},         {"castle", rmCastle01}, {"courtyard", rmCourtyard},
    {"winter", rmWinterForest01},
};
constexpr double kAtX = 160;

// How much, on average over the pixels under her feet, the ground tiles must change the
// picture (the sum of the channels' differences): the tile set is a light stone, the
// backdrops behind it dark. An opaque layer or effect in front of the ground leaves the
// picture as it is without the ground.
constexpr int kChange = 48;
// Frames the heroine must stand still on the ground before the picture is taken, and the
// most frames she may take to come to rest.
constexpr int kStillFrames = 8, kRestFrames = 240;

// The sum of the colour channels' differences of two read-back pixels.
int Distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8)
        sum +=
            std::abs(static_cast<int>((a >> shift) & 255u) - static_cast<int>((b >> shift) & 255u));
    return sum;
}

class ReadableRoomsGl : public UnhurtOnTheRoad {
  protected:
    // Whether a tile of a room is one of the ground's (the tile set, drawn unblended).
    static bool IsGround(const qfpack::RoomTile& t) {
        return t.background == tiles1 && (t.colour & 0xFFFFFFu) == 0xFFFFFFu;
    }
    // Shows (alpha 1) or hides (0) the ground tiles of the running room `room`.
    void ShowGround(int32_t room, double alpha) const {
        for (const qfpack::RoomTile& t : game.rooms[static_cast<size_t>(room)].tiles)
            if (IsGround(t)) tile_set_alpha(t.id, alpha);
    }

    // The colour (0xFFRRGGBB) the room's tiles give the room pixel whose top-left corner is
    // (px, py): the front tile that covers it (least depth; of equal depths the later one)
    // if it is a ground tile (the tile set, drawn unblended), else nothing.
    std::optional<uint32_t> GroundColourAt(int32_t room, int32_t px, int32_t py) const {
        const qfpack::RoomTile* front = nullptr;
        for (const qfpack::RoomTile& t : game.rooms[static_cast<size_t>(room)].tiles) {
            const double cx = px + 0.5, cy = py + 0.5;
            if (cx < t.x || cy < t.y || cx >= t.x + t.width * t.xscale ||
                cy >= t.y + t.height * t.yscale)
                continue;
            if (front == nullptr || t.depth <= front->depth) front = &t;
        }
        if (front == nullptr || !IsGround(*front)) return std::nullopt;
        const int32_t u =
            front->left + static_cast<int32_t>(std::floor((px + 0.5 - front->x) / front->xscale));
        const int32_t v =
            front->top + static_cast<int32_t>(std::floor((py + 0.5 - front->y) / front->yscale));
        const uint8_t* p = &art.rgba[(static_cast<size_t>(v) * art.width + u) * 4];
        return 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }

    // Puts the heroine down at (kAtX, kFloor) in `room` (the run's `first` room begins a new
    // game there), beside any jump pad, and steps until she stands still on the ground and
    // the view that follows her has come to rest; the fade is cleared. "" when she does, else
    // "missed" (the room did not start) or "unsettled at (x, y)".
    std::string StandStillIn(int32_t room, bool first) {
        if (first) {
            BeginAt(room, kAtX, kFloor);
        } else {
            room_goto(main, main, room);
            CInstance* p = Player();
            x(p) = kAtX;
            y(p) = kFloor;
            h.Step(1);
            main = h.Instances(oMain).at(0);
        }
        CInstance* p = Player();
        if (h.RoomIndex() != room || p == nullptr) return "missed";
        // Not on a jump pad, which would throw her up again and again: beside it.
        while (x(p).Real() < kAtX + kZoneWidth / 2 &&
               place_meeting(p, p, x(p).Real(), y(p).Real(), oJumpPad))
            x(p) = x(p).Real() + 1;
        // She stands still on the ground, and the view that follows her has come to rest.
        const bool still = ComeToRest(true);
        fade_alpha(main) = 0;
        h.Step();
        p = Player();
        if (still && p != nullptr) return "";
        std::string why = "unsettled";
        if (p != nullptr)
            why += " at (" + std::to_string(x(p).Real()) + ", " + std::to_string(y(p).Real()) + ")";
        return why;
    }

    // Steps (reading any talk that opens) until the view has not moved for kStillFrames
    // frames, and the heroine has stood on the ground through them when `onGround`; whether
    // that came within kRestFrames.
    bool ComeToRest(bool onGround) {
        int still = 0;
        double lastX = -1, lastY = -1;
        for (int frame = 0; frame < kRestFrames && still < kStillFrames; ++frame) {
            if (TalkFrame(frame)) continue;
            Hold({});
            h.Step();
            const double vx = view_xview(main)[0].Real(), vy = view_yview(main)[0].Real();
            const bool standing = !onGround || (Player() != nullptr && grounded(Player()) != 0);
            still = standing && vx == lastX && vy == lastY ? still + 1 : 0;
            lastX = vx;
            lastY = vy;
        }
        return still >= kStillFrames;
    }

    // Runs `body` in a child process with the game started on the OpenGL device when there is
    // one (the output's first line names the device: "device OpenGL ...") and the screen's
    // shake off.
    ChildResult RunOnTheDevice(const std::function<void()>& body) {
        return RunInChild([&] {
            SaveArea saves;
            h.openGl = true;
            Start();
            if (HasFailure()) return;
            std::printf("device %s\n", Graphics_GetDevice()->Name());
            screenshake_settings(global) = 0;
            body();
            std::fflush(stdout);
        });
    }

    qfpack::ArtImage art;
};

// What the child printed about one room: "room <area> <under> <ground> <change>": the pixels
// just under the heroine's feet, how many of them the tiles make ground, and over those how
// much the ground changes the picture; or "room <area> unsettled" when she never came to rest.
struct Shot {
    int under = -1, ground = -1, change = -1;
};
Shot ShotOf(const std::string& output, const std::string& area) {
    Shot shot;
    const size_t at = output.find("room " + area + " ");
    if (at != std::string::npos)
        std::sscanf(output.c_str() + at + 6 + area.size(), "%d %d %d", &shot.under, &shot.ground,
                    &shot.change);
    return shot;
}

TEST_F(ReadableRoomsGl, TheGroundUnderTheHeroineShowsInARoomOfEachArea) {
    art = qfpack::Art_Background(game.backgrounds[tiles1]);
    ASSERT_GT(art.width, 0);
    ChildResult child = RunOnTheDevice([&] {
        bool begun = false;
        for (const AreaRoom& a : kAreaRooms) {
            const std::string why = StandStillIn(a.room, !begun);
            begun = true;
            if (!why.empty()) {
                std::printf("room %s %s\n", a.area, why.c_str());
                continue;
            }
            CInstance* p = Player();
            // The frame, and the next one with the ground tiles hidden: what would show
            // there without the ground.
            const std::vector<uint32_t> shot = ReadGameImage(application_surface(main).Int());
            ShowGround(a.room, 0);
            h.Step();
            const std::vector<uint32_t> bare = ReadGameImage(application_surface(main).Int());
            ShowGround(a.room, 1);
            if (shot.empty() || bare.empty()) continue;
            const double vx = view_xview(main)[0].Real(), vy = view_yview(main)[0].Real();
            const int32_t feet = static_cast<int32_t>(bbox_bottom(p).Real()) + 1;
            // Under her feet: the pixels, those the tiles make ground, and over those how much
            // the ground changes the picture, on average.
            int under = 0, ground = 0, change = 0;
            for (int32_t ry = feet; ry < feet + 2; ++ry)
                for (int32_t rx = static_cast<int32_t>(bbox_left(p).Real());
                     rx <= static_cast<int32_t>(bbox_right(p).Real()); ++rx) {
                    const int32_t sx = rx - static_cast<int32_t>(vx),
                                  sy = ry - static_cast<int32_t>(vy);
                    if (sx < 0 || sy < 0 || sx >= kViewWidth || sy >= kViewHeight) continue;
                    ++under;
                    const std::optional<uint32_t> want = GroundColourAt(a.room, rx, ry);
                    if (!want) continue;
                    ++ground;
                    const size_t at = static_cast<size_t>(sy * kViewWidth + sx);
                    change += Distance(shot[at], bare[at]);
                    if (Distance(shot[at], *want) >= Distance(shot[at], bare[at]))
                        std::printf("pixel %s (%d, %d): %06X, the ground's %06X, without it %06X\n",
                                    a.area, rx, ry, shot[at] & 0xFFFFFFu, *want & 0xFFFFFFu,
                                    bare[at] & 0xFFFFFFu);
                }
            if (ground > 0) change /= ground;
            std::printf("room %s %d %d %d at (%.0f, %.0f)\n", a.area, under, ground, change,
                        x(p).Real(), y(p).Real());
            if (change < kChange) {
                // What is drawn in front of the ground, to tell what hides it.
                for (CInstance* i : h.Instances())
                    if (visible(i) != 0 && depth(i).Real() < 999)
                        std::printf(
                            "  drawn: %s at depth %g\n",
                            game.objects[static_cast<size_t>(object_index(i).Int())].name.c_str(),
                            depth(i).Real());
            }
        }
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here";
    for (const AreaRoom& a : kAreaRooms) {
        SCOPED_TRACE(a.area);
        const Shot shot = ShotOf(child.output, a.area);
        EXPECT_GE(shot.under, 16) << "the heroine stands in view\n" << child.output;
        EXPECT_EQ(shot.ground, shot.under) << "ground tiles lie under her feet";
        EXPECT_GE(shot.change, kChange) << "nothing opaque lies over the ground\n" << child.output;
    }
}

// The forest fog of rmForest13, a layer of tiles drawn faint over the whole view, read back
// with the fog shown and on the next frame with it hidden: what the fog adds to each pixel
// is even, with no straight line of pixels across the view (a row or a column) that it
// darkens against the rows or columns on both sides, where the edges of its tiles meet.
TEST_F(ReadableRoomsGl, TheForestFogShowsNoSeamsWhereItsTilesMeet) {
    ChildResult child = RunOnTheDevice([&] {
        // Where she is put down she need not come to rest; the view must, so that the two
        // frames show the room at one place.
        StandStillIn(rmForest13, true);
        const bool still = ComeToRest(false);
        const double lastX = view_xview(main)[0].Real(), lastY = view_yview(main)[0].Real();
        const std::vector<CInstance*> fogs = h.Instances(oForestFogFX);
        const std::vector<uint32_t> shot = ReadGameImage(application_surface(main).Int());
        for (CInstance* fog : fogs)
            visible(fog) = 0;
        h.Step();
        const std::vector<uint32_t> bare = ReadGameImage(application_surface(main).Int());
        const bool moved =
            view_xview(main)[0].Real() != lastX || view_yview(main)[0].Real() != lastY;
        std::printf("view %s, fogs %zu\n", still && !moved ? "still" : "moving", fogs.size());
        if (fogs.empty()) return;
        if (shot.size() != static_cast<size_t>(kViewWidth * kViewHeight) ||
            bare.size() != shot.size())
            return;
        // What the fog adds to each pixel (the sum of its channels' changes).
        std::vector<int> added(shot.size());
        long total = 0;
        for (size_t i = 0; i < shot.size(); ++i) {
            int sum = 0;
            for (int shift = 0; shift < 24; shift += 8)
                sum += static_cast<int>((shot[i] >> shift) & 255u) -
                       static_cast<int>((bare[i] >> shift) & 255u);
            added[i] = sum;
            total += std::abs(sum);
        }
        std::printf("fog adds %ld\n", total / static_cast<long>(shot.size()));
        // A line (a pixel or two wide, where two tiles' edges meet): at 9 pixels in 10 along
        // it, the fog adds clearly less than three pixels away on both sides.
        constexpr int kDarker = 6, kAside = 3;
        auto at = [&](int32_t px, int32_t py) {
            return added[static_cast<size_t>(py * kViewWidth + px)];
        };
        int darkest = 0;
        for (int32_t py = kAside; py + kAside < kViewHeight; ++py) {
            int dark = 0;
            for (int32_t px = 0; px < kViewWidth; ++px)
                dark += at(px, py) < std::min(at(px, py - kAside), at(px, py + kAside)) - kDarker;
            if (dark * 10 >= kViewWidth * 9) std::printf("seam row %d\n", py);
            darkest = std::max(darkest, dark * 100 / kViewWidth);
        }
        for (int32_t px = kAside; px + kAside < kViewWidth; ++px) {
            int dark = 0;
            for (int32_t py = 0; py < kViewHeight; ++py)
                dark += at(px, py) < std::min(at(px - kAside, py), at(px + kAside, py)) - kDarker;
            if (dark * 10 >= kViewHeight * 9) std::printf("seam column %d\n", px);
            darkest = std::max(darkest, dark * 100 / kViewHeight);
        }
        std::printf("the darkest line darkened at %d%% of its pixels\n", darkest);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here";
    ASSERT_NE(child.output.find("view still, fogs 1"), std::string::npos) << child.output;
    int adds = 0;
    const size_t adding = child.output.find("fog adds ");
    ASSERT_NE(adding, std::string::npos) << child.output;
    std::sscanf(child.output.c_str() + adding + 9, "%d", &adds);
    EXPECT_GE(adds, 6) << "the fog shows";
    EXPECT_EQ(child.output.find("seam "), std::string::npos) << child.output;
}

// A swing in rmForest03 shows: the frame a few steps into the heroine's first blow differs,
// in front of her body (the side she faces, as far as her blow reaches), from the frame
// before it, where she stood still: the leaf is drawn where its hit box strikes.
TEST_F(ReadableRoomsGl, ASwingChangesThePixelsInFrontOfHerBody) {
    ChildResult child = RunOnTheDevice([&] {
        const std::string why = StandStillIn(rmForest03, true);
        std::printf("room %s\n", why.empty() ? "settled" : why.c_str());
        if (!why.empty()) return;
        CInstance* p = Player();
        const double vx = view_xview(main)[0].Real(), vy = view_yview(main)[0].Real();
        const bool right = facing(p).Real() >= 0;
        const int32_t top = static_cast<int32_t>(bbox_top(p).Real() - vy),
                      bottom = static_cast<int32_t>(bbox_bottom(p).Real() - vy);
        const int32_t from =
            static_cast<int32_t>(right ? bbox_right(p).Real() + 1 : bbox_left(p).Real() - 32) -
            static_cast<int32_t>(vx);
        const std::vector<uint32_t> still = ReadGameImage(application_surface(main).Int());
        int frames = 0;
        for (; frames < 12 && h.Instances(oPlayerAttack).empty(); ++frames) {
            Hold({&key_attack});
            h.Step();
        }
        Hold({});
        h.Step(2);
        std::printf("blow %s after %d frames\n",
                    h.Instances(oPlayerAttack).empty() ? "missing" : "made", frames);
        const std::vector<uint32_t> swing = ReadGameImage(application_surface(main).Int());
        if (still.size() != swing.size() || still.empty()) return;
        int changed = 0, looked = 0;
        for (int32_t sy = std::max(0, top); sy <= std::min(kViewHeight - 1, bottom); ++sy)
            for (int32_t sx = std::max(0, from); sx < std::min(kViewWidth, from + 32); ++sx) {
                ++looked;
                const size_t at = static_cast<size_t>(sy * kViewWidth + sx);
                changed += Distance(still[at], swing[at]) >= 24 ? 1 : 0;
            }
        std::printf("in front %d of %d changed\n", changed, looked);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here";
    ASSERT_NE(child.output.find("room settled"), std::string::npos) << child.output;
    ASSERT_NE(child.output.find("blow made"), std::string::npos) << child.output;
    int changed = -1, looked = 0;
    const size_t front = child.output.find("in front ");
    ASSERT_NE(front, std::string::npos) << child.output;
    std::sscanf(child.output.c_str() + front + 9, "%d of %d", &changed, &looked);
    EXPECT_GE(changed, 24) << "of " << looked << " pixels in front of her\n" << child.output;
}

// The boss arenas: the room, the boss whose bar shows there and where it comes in (it falls to
// the floor or flies from there). She is put down at (kAtX, kFloor), or on the stone giant's
// platforms in her arena.
struct Arena {
    const char* name;
    int32_t room, boss;
    double bossX, bossY;
    double atY = kFloor;
};
const Arena kArenas[] = {
    {"Duva", rmForest17, oPPBody, 320, 160},
    {"Deva", rmCity10, oBossDeva, 256, 120, 200}, // the platforms' top
    {"Rudodoz", rmGarden01, oRudodoz, 320, 160},
    {"Mosquito", rmCells18, oMosquitoBoss, 400, 120},
    {"Rodori", rmChurch09, oRodoriBoss, 256, 160},
    {"Choir", rmChurch04C, oChoirBoss, 320, 120},
    {"Arsonist", rmExile21, oArsonistBoss, 320, 160},
    {"Zidivu", rmPaint14, oZidivuBoss, 320, 160},
    {"Verazuva", rmPaint14, oMagBoss2, 320, 160},
    {"Queen", rmCastle02, oQueenBoss1, 320, 120},
};
// Frames an arena's scene may take to bring its boss in before the test brings it, the most
// frames a fight is looked at for, and how long its bar is up before the picture.
constexpr int kSceneFrames = 240, kFightFrames = 3000, kBarFrames = 120;
// How much the ground must change the picture under her feet in an arena: the mosquito's
// floor lies under the water of its arena, and her feet under the faint bar there, each of
// which lets the ground through paler (some 24 to 29 there, 40 and more elsewhere).
constexpr int kThroughWater = 20;
// The alpha below which the bar and the name count as drawn faint.
constexpr double kFaint = 0.5;

// The box, in the frame of sprite `s`, of its placeholder art's writing (its caption and frame
// number): the pixels that differ from the same art without a caption. Empty (right < left)
// for a sprite without writing.
std::array<int32_t, 4> WritingBox(const qfpack::Sprite& s, int32_t frame) {
    std::array<int32_t, 4> box{1 << 20, 1 << 20, -1, -1};
    if (s.caption.empty()) return box;
    qfpack::Sprite bare = s;
    bare.caption.clear();
    const qfpack::ArtImage with = qfpack::Art_SpriteFrame(s, frame);
    const qfpack::ArtImage without = qfpack::Art_SpriteFrame(bare, frame);
    if (with.rgba.size() != without.rgba.size()) return box;
    for (int32_t py = 0; py < with.height; ++py)
        for (int32_t px = 0; px < with.width; ++px) {
            const size_t at = (static_cast<size_t>(py) * with.width + px) * 4;
            if (std::equal(&with.rgba[at], &with.rgba[at] + 4, &without.rgba[at])) continue;
            box = {std::min(box[0], px), std::min(box[1], py), std::max(box[2], px + 1),
                   std::max(box[3], py + 1)};
        }
    return box;
}

TEST_F(ReadableRoomsGl, InEachBossArenaHerFeetAndTheFloorShowThroughTheBossBar) {
    art = qfpack::Art_Background(game.backgrounds[tiles1]);
    ASSERT_GT(art.width, 0);
    ChildResult child = RunOnTheDevice([&] {
        bool begun = false;
        for (const Arena& a : kArenas) {
            // Put down on the floor; the arena's code may hold the view or start a scene, so
            // she is not asked to come to rest.
            if (!begun) {
                BeginAt(a.room, kAtX, a.atY);
            } else {
                room_goto(main, main, a.room);
                CInstance* p = Player();
                x(p) = kAtX;
                y(p) = a.atY;
                h.Step(1);
                main = h.Instances(oMain).at(0);
            }
            begun = true;
            if (h.RoomIndex() != a.room || Player() == nullptr) {
                std::printf("arena %s missed\n", a.name);
                continue;
            }
            fade_alpha(main) = 0;
            guarded = true; // kept from harm while the fight is looked at
            // The fight as it comes: the arena's scene, its talk read on, until the boss's bar
            // has been up for kBarFrames; where nothing has started within kSceneFrames, the
            // boss is brought in.
            int up = 0;
            for (int frame = 0; frame < kFightFrames && up < kBarFrames; ++frame) {
                if (frame == kSceneFrames && cutscene(global) == 0 && h.Instances(a.boss).empty()) {
                    CInstance* boss =
                        h.Find(instance_create(main, main, a.bossX, a.bossY, a.boss).Int());
                    if (boss != nullptr && a.boss == oBossDeva) pattern(boss) = 1; // begun
                }
                WatchBuiltins({"draw_sprite"});
                BuiltinCalls().clear();
                if (!TalkFrame(frame)) {
                    Hold({});
                    h.Step();
                }
                const bool drawn = std::any_of(
                    BuiltinCalls().begin(), BuiltinCalls().end(), [](const BuiltinCall& c) {
                        return c.name == "draw_sprite" && static_cast<int32_t>(c.args[0]) == sBossHealth1;
                    });
                up = drawn ? up + 1 : 0;
            }
            // A frame on which she stands on the ground, recorded.
            WatchBuiltins({"draw_text", "draw_set_font", "draw_set_halign", "draw_set_valign",
                           "draw_set_alpha", "draw_sprite"});
            for (int frame = 0; frame < 60; ++frame) {
                BuiltinCalls().clear();
                Hold({});
                h.Step();
                if (Player() != nullptr && grounded(Player()) != 0) break;
            }
            CInstance* p = Player();
            // Where the bar's frame is drawn, and the alpha its fill and the name are drawn in
            // (the first set after the frame).
            double barTop = -1, shown = -1;
            for (const BuiltinCall& call : BuiltinCalls()) {
                if (call.name == "draw_sprite" && static_cast<int32_t>(call.args[0]) == sBossHealth1)
                    barTop = call.args[3];
                else if (call.name == "draw_set_alpha" && barTop >= 0 && shown < 0)
                    shown = call.args[0];
            }
            const bool faint = shown >= 0 && shown < kFaint;
            std::vector<textboxes::TextBox> covers = textboxes::DrawnBoxes(ftDialogue(global).Int());
            const std::vector<uint32_t> shot = ReadGameImage(application_surface(main).Int());
            if (p == nullptr || barTop < 0 || shot.empty()) {
                std::printf("arena %s no bar (scene %g, boss %s, hit points %g)\n", a.name,
                            cutscene(global).Real(),
                            h.Instances(a.boss).empty() ? "gone" : "here",
                            h.Instances(a.boss).empty() ? 0.0 : Var("hp")(h.Instances(a.boss)[0]).Real());
                continue;
            }
            // The next frame with the ground hidden: what shows there without it.
            ShowGround(a.room, 0);
            h.Step();
            const std::vector<uint32_t> bare = ReadGameImage(application_surface(main).Int());
            ShowGround(a.room, 1);
            const qfpack::Sprite& frameArt = game.sprites[sBossHealth1];
            covers.push_back({"the bar", 48, barTop, 48.0 + frameArt.width, barTop + frameArt.height});
            const double vx = view_xview(main)[0].Real(), vy = view_yview(main)[0].Real();
            const int32_t feet = static_cast<int32_t>(bbox_bottom(p).Real()) + 1;
            // The ground under her feet, as the picture shows it.
            int under = 0, ground = 0, change = 0;
            for (int32_t rx = static_cast<int32_t>(bbox_left(p).Real());
                 rx <= static_cast<int32_t>(bbox_right(p).Real()); ++rx) {
                const int32_t sx = rx - static_cast<int32_t>(vx), sy = feet - static_cast<int32_t>(vy);
                if (sx < 0 || sy < 0 || sx >= kViewWidth || sy >= kViewHeight) continue;
                ++under;
                const std::optional<uint32_t> want = GroundColourAt(a.room, rx, feet);
                if (!want) continue;
                ++ground;
                const size_t at = static_cast<size_t>(sy * kViewWidth + sx);
                if (at < bare.size()) change += Distance(shot[at], bare[at]);
            }
            if (ground > 0) change /= ground;
            std::printf("arena %s feet %d bar %d under %d ground %d change %d shown %.2f\n",
                        a.name, feet - static_cast<int32_t>(vy), static_cast<int32_t>(barTop),
                        under, ground, change, shown);
            // The writing of every instance drawn in view, against the bar and the name.
            for (CInstance* i : h.Instances()) {
                const int32_t sprite = sprite_index(i).Int();
                if (visible(i) == 0 || sprite < 0 || sprite >= static_cast<int32_t>(game.sprites.size()))
                    continue;
                const qfpack::Sprite& s = game.sprites[static_cast<size_t>(sprite)];
                const int32_t frame = std::max(0, image_index(i).Int()) % std::max(1, s.frames);
                const std::array<int32_t, 4> w = WritingBox(s, frame);
                if (w[2] <= w[0]) continue;
                const double xs = image_xscale(i).Real(), ys = image_yscale(i).Real();
                const double x0 = x(i).Real() + (w[0] - s.xOrigin) * xs - vx,
                             x1 = x(i).Real() + (w[2] - s.xOrigin) * xs - vx;
                const double y0 = y(i).Real() + (w[1] - s.yOrigin) * ys - vy,
                             y1 = y(i).Real() + (w[3] - s.yOrigin) * ys - vy;
                const double left = std::min(x0, x1), right = std::max(x0, x1),
                             top = std::min(y0, y1), bottom = std::max(y0, y1);
                const int32_t what = object_index(i).Int();
                if (faint && (what == oPlayer || object_is_ancestor(what, oEnemy) == 1 ||
                              object_is_ancestor(what, oSolid) == 1))
                    continue;
                for (const textboxes::TextBox& c : covers)
                    if (std::min(right, c.right) > std::max(left, c.left) &&
                        std::min(bottom, c.bottom) > std::max(top, c.top))
                        std::printf("caption %s: %s over the writing of %s (%g, %g)-(%g, %g)\n",
                                    a.name, c.Describe().c_str(),
                                    game.objects[static_cast<size_t>(object_index(i).Int())].name.c_str(),
                                    left, top, right, bottom);
            }
            for (CInstance* i : h.Instances(a.boss)) instance_destroy(i, i);
            h.Step();
        }
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here";
    for (const Arena& a : kArenas) {
        SCOPED_TRACE(a.name);
        int feet = 999, bar = -1, under = 0, ground = 0, change = 0;
        double shown = -1;
        const size_t at = child.output.find("arena " + std::string(a.name) + " feet ");
        ASSERT_NE(at, std::string::npos) << child.output;
        std::sscanf(child.output.c_str() + at,
                    "arena %*s feet %d bar %d under %d ground %d change %d shown %lf", &feet, &bar,
                    &under, &ground, &change, &shown);
        // Her feet on the floor at the view's foot, under the bar: it is drawn faint over her.
        if (feet >= bar) {
            EXPECT_LT(shown, kFaint) << "the bar over her\n" << child.output;
        }
        EXPECT_GE(under, 8) << "she stands in view";
        // The ground under her feet (her arena's own platforms where the stone giant fights).
        if (a.boss != oBossDeva) {
            EXPECT_EQ(ground, under) << "ground tiles lie under her feet";
            EXPECT_GE(change, kThroughWater) << "the ground under her feet shows\n" << child.output;
        }
    }
    EXPECT_EQ(child.output.find("caption "), std::string::npos) << child.output;
}

} // namespace
