// The freeze notice: it holds the world still from its first step, opens with its tweens,
// ignores presses until its sixteenth step, then closes on confirm or cancel, wakes the world
// and removes itself once its fading opacity drops below 0. The game starts in rmInit and
// moves on to a test room; presses use the default keys.
#include "SoundRecorder.h"
#include "kit/KitGameFixture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

class FreezeNotice : public KitGame {
  protected:
    static constexpr int32_t kConfirm = 65, kCancel = 83;

    void SetUp() override {
        KitGame::SetUp();
        SoundsPlayed().clear();
        SoundPlayers().clear();
        bool ok = false;
        qfpack::Game whole = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (const qfpack::Room& r : whole.rooms)
            if (r.name == "rmInit") init = r;
        ASSERT_EQ(init.name, "rmInit");
        room.name = "rmFreezeTest";
        // The kept effects only have to be there: their own courses would end or add to them.
        for (int32_t object : kKept)
            game.objects[static_cast<size_t>(object)].events.clear();
    }
    // Boots into the test room with a solid and the five effects a message pause keeps, then
    // shows a save notice.
    void Start() {
        game.rooms = {init, room};
        game.header.roomOrder = {0, 1};
        ASSERT_TRUE(h.BootGame(game));
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), 1);
        ASSERT_EQ(h.Instances(oMain).size(), 1u);
        main = h.Instances(oMain)[0];
        instance_create(main, main, 0, 0, oSolid);
        for (int32_t object : kKept) instance_create(main, main, 0, 0, object);
        notice = h.Find(instance_create(main, main, 100, 100, oGameFreezeMSG).Int());
        ASSERT_NE(notice, nullptr);
        type(notice) = "save_dia";
        SoundsPlayed().clear();
    }
    std::multiset<int32_t> ActiveObjects() const {
        std::multiset<int32_t> objects;
        for (CInstance* instance : h.Instances()) objects.insert(object_index(instance).Int());
        return objects;
    }
    bool NoticeExists() const { return !h.Instances(oGameFreezeMSG).empty(); }
    // One frame with the key down, then it is let go.
    void Press(int32_t key) {
        h.KeyDown(key);
        h.Step();
        h.KeyUp(key);
    }
    // The tweens started on the notice, by opacity first, as (start, end, steps, curve,
    // setter, alpha, beta).
    struct TweenRow {
        double start, end, steps;
        std::string curve;
        double setter, alpha, beta;
        bool operator==(const TweenRow&) const = default;
    };
    std::vector<TweenRow> Tweens() const {
        std::vector<TweenRow> rows;
        for (CInstance* t : h.Instances(oTween))
            if (obj(t).Real() == id(notice).Real())
                rows.push_back({startValue(t).Real(), endValue(t).Real(), duration(t).Real(),
                                ease(t).Get().Text() ? ease(t).Get().Text() : "",
                                script(t).Real(), alpha(t).Real(), beta(t).Real()});
        return rows;
    }

    static constexpr int32_t kKept[] = {itemget_fx_boss, chargefx1, oItemGetFx1, oItemGetFx2,
                                        oItemGetFx4};
    qfpack::Room init;
    CInstance* main = nullptr;
    CInstance* notice = nullptr;

    static inline const Var type{"type"}, step{"step"}, byebye{"byebye"},
        image_alpha{"image_alpha"}, yscale{"yscale"}, object_index{"object_index"}, id{"id"},
        obj{"obj"}, startValue{"startValue"}, endValue{"endValue"}, duration{"duration"},
        ease{"ease"}, script{"script"}, alpha{"alpha"}, beta{"beta"},
        sys_paused_override{"sys_paused_override"};
};

TEST_F(FreezeNotice, ItFreezesTheWorldOpensAndClosesOnlyOnAPressFromStepSixteen) {
    Start();
    h.Step(); // step 1
    EXPECT_NE(h.DebugText().find("pauseGeneric()\n"), std::string::npos);
    EXPECT_EQ(sys_paused_override(global).Real(), 1);
    std::multiset<int32_t> kept{oMain, oGameFreezeMSG};
    kept.insert(std::begin(kKept), std::end(kKept));
    EXPECT_EQ(ActiveObjects(), kept);

    h.Step(); // step 2: the opening tweens, which run while the world is held
    kept.insert({oTween, oTween});
    EXPECT_EQ(ActiveObjects(), kept);
    const std::vector<TweenRow> opening = {{1, 0.5, 15, "linear", tweenAlpha, -1, 1},
                                           {1.75, 1, 30, "elastic", tweenScaleY2, -1, 1}};
    EXPECT_EQ(Tweens(), opening);

    h.Step(7); // step 9
    Press(kConfirm); // step 10: too early
    EXPECT_EQ(step(notice).Real(), 10);
    EXPECT_EQ(byebye(notice).Real(), 0);
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_EQ(instance_number(main, main, oSolid).Real(), 0);

    h.Step(5); // step 15
    EXPECT_GE(image_alpha(notice).Real(), 0);
    Press(kCancel); // step 16
    EXPECT_EQ(byebye(notice).Real(), 1);
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIclose}));
    EXPECT_EQ(sys_paused_override(global).Real(), 0);
    EXPECT_EQ(instance_number(main, main, oSolid).Real(), 1);
    EXPECT_EQ(instance_number(main, main, oDialogManager).Real(), 1);
    const std::vector<TweenRow> closing = {{1, -1, 15, "linear", tweenAlpha, -1, 1},
                                           {1, 1.5, 30, "elastic", tweenScaleY2, -1, 1}};
    std::vector<TweenRow> started = Tweens();
    ASSERT_GE(started.size(), 2u);
    EXPECT_EQ(std::vector<TweenRow>(started.end() - 2, started.end()), closing);

    // A second press changes nothing (the first closing update).
    Press(kConfirm);
    EXPECT_EQ(SoundsPlayed().size(), 1u);

    // The closing fade loses 2/15 per update: after seven it is still above 0, the eighth
    // takes it below, and the notice's next step removes it.
    h.Step(6); // seven closing updates in all
    ASSERT_TRUE(NoticeExists());
    EXPECT_NEAR(image_alpha(notice).Real(), 1 - 2 * 7 / 15.0, 1e-6);
    h.Step();
    if (NoticeExists()) {
        EXPECT_LT(image_alpha(notice).Real(), 0);
    }
    h.Step();
    EXPECT_FALSE(NoticeExists());
}

TEST_F(FreezeNotice, BeforeItIsDismissedAnOpacityBelowZeroIsHeldAtZero) {
    Start();
    h.Step(3);
    image_alpha(notice) = -0.5;
    for (CInstance* t : h.Instances(oTween)) instance_destroy(t, t);
    h.Step();
    EXPECT_TRUE(NoticeExists());
    EXPECT_EQ(image_alpha(notice).Real(), 0);
}

} // namespace
