// A test room for the effect objects. A maker instance (invisible, placed first) runs the
// test's code once in the event stage the test names, so effects can be made in any event
// as their creators make them. Two probes, drawn first and last in every frame, flush the
// batch and count the device draws in between: what the effects drew in that frame. The
// draw built-ins are recorded (DrawRecorder) and sounds too (SoundRecorder); the player
// object stands in without events of its own.
#pragma once

#include "DrawRecorder.h"
#include "SoundRecorder.h"
#include "kit/KitGameFixture.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class EffectGame : public KitGame {
  public:
    // The maker's events, in the order a frame runs them (Create: at the room's start).
    enum class Stage { Create, Alarm, BeginStep, Step, EndStep };
    using Make = std::function<void(CInstance* self, CInstance* other)>;

    static inline const vtl::Var x{"x"}, y{"y"}, id{"id"}, facing{"facing"}, x_vel{"x_vel"},
        y_vel{"y_vel"}, hspeed{"hspeed"}, vspeed{"vspeed"}, sprite_index{"sprite_index"},
        image_index{"image_index"}, image_speed{"image_speed"}, image_alpha{"image_alpha"},
        image_xscale{"image_xscale"}, image_yscale{"image_yscale"}, image_angle{"image_angle"},
        depth{"depth"}, alarm{"alarm"};

    // The step, counted from the first step after the effect's creation, in which an
    // animation of `frames` frames at `speed` ends: image_index and image_speed are single
    // precision, and the end comes when the whole part of the index reaches the count.
    static int32_t AnimationEndStep(int32_t frames, double speed) {
        const float advance = static_cast<float>(speed);
        float index = 0;
        for (int32_t step = 1;; ++step) {
            index = static_cast<float>(static_cast<double>(index) + advance);
            if (std::trunc(index) >= static_cast<float>(frames)) return step;
        }
    }

    // What a single-precision variable (image_alpha, image_xscale) holds after each of
    // `steps` steps that add `delta` to it, from `start`.
    static std::vector<double> Stored(double start, double delta, int32_t steps) {
        std::vector<double> held;
        float value = static_cast<float>(start);
        for (int32_t step = 0; step < steps; ++step) {
            value = static_cast<float>(static_cast<double>(value) + delta);
            held.push_back(value);
        }
        return held;
    }
    // The first of those steps after which the value is below 0 in the game's comparison
    // (single precision, within the maths epsilon); 0 when none of 100000 is.
    static int32_t FirstBelowZero(double start, double delta) {
        const std::vector<double> held = Stored(start, delta, 100000);
        for (size_t step = 0; step < held.size(); ++step)
            if (static_cast<float>(held[step]) < -1e-10) return static_cast<int32_t>(step) + 1;
        return 0;
    }

  protected:
    void SetUp() override {
        KitGame::SetUp();
        SoundsPlayed().clear();
        SoundPlayers().clear();
        for (const char* entry : {"vtl_Object_oPlayer_Create_0", "vtl_Object_oPlayer_Step_1",
                                  "vtl_Object_oPlayer_Other_4", "vtl_Object_oPlayer_Draw_0"})
            h.AddCode(game, entry, [](CInstance*, CInstance*) {});

        maker = AddStageObject("oEffectMakerTest");
        Place(maker, 0, 0);
        const int32_t first = AddDrawProbe("oDrawnFirstTest", 1000000, [this] {
            NextDrawFrame();
            GraphicsFlush();
            drawsBefore = DeviceDraws();
        });
        const int32_t last = AddDrawProbe("oDrawnLastTest", -1000000, [this] {
            GraphicsFlush();
            drawn.push_back(DeviceDraws() - drawsBefore);
        });
        Place(first, 0, 0);
        Place(last, 0, 0);
    }

    // Boots the room and starts recording draws.
    bool Start() {
        if (!Boot()) return false;
        RecordDraws();
        return true;
    }
    // Turns view 0 on (the game's 320 x 240) with its top left corner at (x, y); before Start.
    void ViewAt(int32_t at_x, int32_t at_y) {
        room.flags |= 1;
        qfpack::RoomView view;
        view.enabled = true;
        view.x = at_x;
        view.y = at_y;
        view.width = view.portWidth = 320;
        view.height = view.portHeight = 240;
        room.views = {view};
    }
    // Places an instance whose instance creation code is `code` (run right after its create
    // event, as a room's placed instances run theirs).
    void PlaceWith(int32_t object, int32_t at_x, int32_t at_y, RunnerHarness::Code code) {
        Place(object, at_x, at_y);
        room.instances.back().creationCode = h.AddCode(
            game, "oEffectTestCC" + std::to_string(room.instances.size()), std::move(code));
    }
    // Runs `code` once in the maker's event of `stage` (the next frame's, or the room's start
    // for Create, which must be asked for before Start).
    void MakeIn(Stage stage, Make code) { make[stage] = std::move(code); }

    // Makes one instance of `object` at (x, y) in the maker's step, the runner's next random
    // draws being `draws` (its create's, in order); boots the room and runs that frame.
    // Returns the instance's id.
    double MakeOne(int32_t object, double atX, double atY, std::vector<double> draws = {}) {
        double made = -1;
        MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
            if (!draws.empty()) h.QueueRandom(draws);
            made = vtl::instance_create(self, other, atX, atY, object).Real();
        });
        EXPECT_TRUE(Start());
        h.Step();
        return made;
    }

    std::vector<CInstance*> Of(int32_t object) const { return h.Instances(object); }
    CInstance* Get(double instance) const { return h.Find(static_cast<int32_t>(instance)); }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }
    // True while an instance with this id is in the room.
    bool Exists(double instance) const {
        for (CInstance* found : h.Instances())
            if (id(found).Real() == instance) return true;
        return false;
    }
    // The recorded draw_sprite_ext calls of one instance.
    std::vector<DrawCall> SpritesOf(double instance) const {
        std::vector<DrawCall> found;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == instance) found.push_back(call);
        return found;
    }
    // Every recorded call of one instance in one drawn frame, in call order.
    std::vector<DrawCall> CallsIn(double instance, int32_t frame) const {
        std::vector<DrawCall> found;
        for (const DrawCall& call : DrawCalls())
            if (call.self == instance && call.frame == frame) found.push_back(call);
        return found;
    }
    // Occurrences of `line` in what the main and the debug console printed.
    size_t Printed(const std::string& line) const {
        const std::string text = h.MainText() + h.DebugText();
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }
    // Occurrences of one sound in the record.
    size_t Played(double sound) const {
        size_t count = 0;
        for (double played : SoundsPlayed())
            count += played == sound ? 1 : 0;
        return count;
    }

    int32_t maker = -1;
    // Device draws between the two probes, one entry per drawn frame.
    std::vector<size_t> drawn;

  private:
    static size_t DeviceDraws() {
        const std::vector<gfx::RecordedDraw>* draws = Graphics_GetDevice()->Draws();
        return draws != nullptr ? draws->size() : 0;
    }
    void RunStage(Stage stage, CInstance* self, CInstance* other) {
        auto found = make.find(stage);
        if (found == make.end()) return;
        Make code = std::move(found->second);
        make.erase(found);
        code(self, other);
    }
    // An invisible object whose create, alarm 0, begin step, step and end step run the
    // stage's code; its create sets alarm 0 to 1.
    int32_t AddStageObject(const std::string& name) {
        qfpack::Object object;
        object.name = name;
        object.visible = false;
        const struct {
            int32_t type, number;
            Stage stage;
        } events[] = {{0, 0, Stage::Create},
                      {2, 0, Stage::Alarm},
                      {3, 1, Stage::BeginStep},
                      {3, 0, Stage::Step},
                      {3, 2, Stage::EndStep}};
        for (const auto& event : events) {
            const Stage stage = event.stage;
            object.events.push_back({event.type, event.number,
                                     h.AddCode(game,
                                               name + "_" + std::to_string(event.type) + "_" +
                                                   std::to_string(event.number),
                                               [this, stage](CInstance* self, CInstance* other) {
                                                   if (stage == Stage::Create) alarm(self)[0] = 1;
                                                   RunStage(stage, self, other);
                                               })});
        }
        game.objects.push_back(object);
        return static_cast<int32_t>(game.objects.size()) - 1;
    }
    int32_t AddDrawProbe(const std::string& name, int32_t at, std::function<void()> draw) {
        qfpack::Object object;
        object.name = name;
        object.depth = at;
        object.events.push_back(
            {8, 0, h.AddCode(game, name + "_Draw", [draw](CInstance*, CInstance*) { draw(); })});
        game.objects.push_back(object);
        return static_cast<int32_t>(game.objects.size()) - 1;
    }

    std::map<Stage, Make> make;
    size_t drawsBefore = 0;
};
