// A room with one skeletal figure of test bones (sprite 8 x 8, centred) that a test plays
// update by update: each update runs the figure's updateSkeletal and then every bone's
// updateBone. Its user event 0 records the update it ran in (and runs the test's hook); user
// event 1 counts the animations set, records the index it saw and sets the test's speed.
// Keyframe scripts of the test's own write one pose per bone, in bone order.
#pragma once

#include "game/MenuDrawFixture.h"

#include <string>
#include <vector>

class SkeletalGame : public MenuDrawGame {
  protected:
    // One bone slot of a keyframe: x and y offsets and angle.
    struct Pose {
        double x, y, angle;
    };

    void SetUp() override {
        MenuDrawGame::SetUp();
        boneSprite = AddSprite("sTestBone", 8, 8, 4, 4);
        boneObject = AddObject("oTestBone", [](CInstance* self, CInstance* other) {
            vtl::Call(vtl_Script_initBone, self, other);
        });
        game.objects[boneObject].spriteWord = static_cast<uint32_t>(boneSprite);
        game.objects[boneObject].visible = false; // the tests draw bones themselves
        figureObject = AddObject(
            "oTestFigure",
            [this](CInstance* self, CInstance* other) {
                vtl::Call(vtl_Script_initSkeletal, self, other);
                for (int32_t k = 0; k < boneCount; ++k) {
                    const vtl::Value bone =
                        vtl::instance_create(self, other, x(self), y(self), boneObject);
                    bones(self)[k] = bone;
                    parent(bone) = id(self);
                }
                if (firstAnimation >= 0)
                    vtl::Call(vtl_Script_setSkeletalAnimation, self, other, firstAnimation);
            },
            [this](CInstance* self, CInstance* other) {
                if (!playing) return;
                ++updates;
                vtl::Call(vtl_Script_updateSkeletal, self, other);
                for (int32_t k = 0; k < boneCount; ++k)
                    for (vtl::With w(self, other, bones(self)[k]); w.Next();)
                        vtl::Call(vtl_Script_updateBone, self, other);
            });
        AddUserEvent(0, [this](CInstance* self, CInstance* other) {
            lastKeyFrameAt.push_back(updates);
            if (onLastKeyFrame) onLastKeyFrame(self, other);
        });
        AddUserEvent(1, [this](CInstance* self, CInstance*) {
            ++animationsSet;
            setIndices.push_back(skeletal_index(self).Int());
            skeletal_speed(self) = speed;
        });
    }

    void AddUserEvent(int32_t n, RunnerHarness::Code code) {
        game.objects[figureObject].events.push_back(
            {7, 10 + n, h.AddCode(game, "oTestFigure_User" + std::to_string(n), std::move(code))});
    }

    // A keyframe script (by script index) that writes `rows` for the figure's bones in order
    // and sets the keyframe count; it counts its runs in `*runs`.
    int32_t AddKeyFrames(const std::string& name, std::vector<std::vector<Pose>> rows,
                         int* runs = nullptr) {
        const int code = h.AddCode(game, name, [rows, runs](CInstance* self, CInstance*) {
            if (runs != nullptr) ++*runs;
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t b = 0; b < rows[r].size(); ++b) {
                    const int32_t at = static_cast<int32_t>(4 * b), row = static_cast<int32_t>(r);
                    keyFrames(self).At(row, at) = bones(self)[static_cast<int32_t>(b)];
                    keyFrames(self).At(row, at + 1) = rows[r][b].x;
                    keyFrames(self).At(row, at + 2) = rows[r][b].y;
                    keyFrames(self).At(row, at + 3) = rows[r][b].angle;
                }
            keyFramesTotal(self) = static_cast<double>(rows.size());
        });
        game.scripts.push_back(qfpack::Script{false, name, code});
        return static_cast<int32_t>(game.scripts.size()) - 1;
    }

    // Boots with one figure at (fx, fy).
    void BootFigure(double fx = 100, double fy = 50) {
        Place(figureObject, static_cast<int32_t>(fx), static_cast<int32_t>(fy));
        ASSERT_TRUE(BootMenu());
        auto found = h.Instances(figureObject);
        ASSERT_EQ(found.size(), 1u);
        figure = found.front();
        for (int32_t k = 0; k < boneCount; ++k)
            boneIds.push_back(bones(figure)[k].Int());
    }
    CInstance* Bone(int32_t k) { return h.Find(boneIds[static_cast<size_t>(k)]); }

    // Plays `n` updates; returns each bone's skelX after each.
    std::vector<std::vector<double>> Play(int n) {
        std::vector<std::vector<double>> got;
        playing = true;
        for (int i = 0; i < n; ++i) {
            h.Step();
            got.emplace_back();
            for (int32_t k = 0; k < boneCount; ++k)
                got.back().push_back(Bone(k) != nullptr ? skelX(Bone(k)).Real() : -999);
        }
        playing = false;
        return got;
    }
    // Plays `n` updates; returns bone k's skelAngle after each.
    std::vector<double> PlayAngles(int32_t k, int n) {
        std::vector<double> got;
        playing = true;
        for (int i = 0; i < n; ++i) {
            h.Step();
            got.push_back(skelAngle(Bone(k)).Real());
        }
        playing = false;
        return got;
    }

    int32_t boneSprite = -1, boneObject = -1, figureObject = -1;
    int32_t boneCount = 1;
    int32_t firstAnimation = -1;
    double speed = 1;
    bool playing = false;
    int updates = 0, animationsSet = 0;
    std::vector<int> lastKeyFrameAt;
    // The figure's skeletal_index as user event 1 saw it, each time.
    std::vector<int32_t> setIndices;
    RunnerHarness::Code onLastKeyFrame;
    CInstance* figure = nullptr;
    std::vector<int32_t> boneIds;

  public:
    static inline const vtl::Var x{"x"}, y{"y"}, id{"id"}, image_angle{"image_angle"},
        image_xscale{"image_xscale"}, image_index{"image_index"};
    static inline const vtl::Var skeletal_index{"skeletal_index"}, animationTimer{"animationTimer"},
        skeletal_speed{"skeletal_speed"}, facing{"facing"}, bones{"bones"}, keyFrames{"keyFrames"},
        keyFramesTotal{"keyFramesTotal"}, keyFrame{"keyFrame"}, drawBones{"drawBones"};
    static inline const vtl::Var parent{"parent"}, skelX{"skelX"}, skelY{"skelY"},
        skelAngle{"skelAngle"}, imageangle{"imageangle"}, offsetX{"offsetX"}, offsetY{"offsetY"};
};
