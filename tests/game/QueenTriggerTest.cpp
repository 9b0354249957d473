// The opening of the Queen's fight: it waits until the player is right of it, then at its
// counted steps takes control and the camera, plays the charge as the player's, gathers dark
// motes, burns the shell fruits away as red after-images, brings the Queen in with a flash
// and her mist, fades her in and hands control back. The objects it makes keep no events
// (the Queen only starts transparent, as her own create leaves her).
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <vector>

using namespace vtl;

namespace {

const Var step("step"), seen("seen"), image_alpha("image_alpha"), image_angle("image_angle"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), depth("depth"),
    mytarget("mytarget"), sprite("sprite"), frame("frame"), angle("angle"), xscale("xscale"),
    yscale("yscale"), depthh("depthh"), clr("clr"), add("add"), xt("xt"), bgm("bgm"),
    cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x");

constexpr int32_t kTriggerX = 500, kTriggerY = 150;

class QueenTrigger : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        room.width = 1280;
        Inert({oQueenBGFx, oMosquitoBossParticle, oModularFlash, oTrailFx_BmAdd});
        std::erase_if(game.objects[oPlayer].events,
                      [](const qfpack::Event& e) { return e.type != 0; });
        qfpack::Object& queen = game.objects[oQueenBoss1];
        queen.parent = -1;
        queen.events = {{0, 0,
                         h.AddCode(game, "oQueenArrivalTest",
                                   [](CInstance* self, CInstance*) { image_alpha(self) = 0; })}};
        const int32_t world = AddObject("oQueenTriggerWorld", [](CInstance*, CInstance*) {
            bgm(global) = -1;
            cutscene(global) = 0;
            cam_focus(global) = 0;
            focus_x(global) = 0;
        });
        Place(world, 0, 0);
        WatchScript("fadeMusic", vtl_Script_fadeMusic);
        WatchScript("CreateFog", vtl_Script_CreateFog);
    }

    // Boots with the trigger and the player at (px, 192).
    void Start(int32_t px) {
        Place(oQueenTrigger, kTriggerX, kTriggerY);
        Place(oPlayer, px, 192);
        ASSERT_TRUE(StartAt());
        triggerId = id(Of(oQueenTrigger).at(0)).Real();
        ScriptCalls().clear();
        SoundsPlayed().clear();
        SoundPlayers().clear();
    }
    CInstance* Trigger() const { return h.Find(static_cast<int32_t>(triggerId)); }
    double Clock() const { return step(Trigger()).Real(); }
    // Steps until the trigger's clock reads `n`.
    void RunTo(double n) {
        for (int frame = 0; frame < 500 && Trigger() != nullptr && Clock() != n; ++frame)
            h.Step();
        ASSERT_NE(Trigger(), nullptr);
        ASSERT_DOUBLE_EQ(Clock(), n);
    }
    // A shell fruit placed at (at_x, at_y) with a look of its own.
    void Shellfruit(int32_t at_x, int32_t at_y, float scale, float turn) {
        Place(oQueenShellfruit, at_x, at_y);
        room.instances.back().xscale = scale;
        room.instances.back().yscale = scale * 2;
        room.instances.back().angle = turn;
    }

    double triggerId = -1;
};

TEST_F(QueenTrigger, ItStartsOnlyOnceThePlayerIsRightOfIt) {
    Start(kTriggerX);
    h.Step(5);
    EXPECT_DOUBLE_EQ(Clock(), 0);
    EXPECT_DOUBLE_EQ(seen(Trigger()).Real(), 0);
    // Without a player it waits too.
    CInstance* player = players.at(0);
    x(player) = kTriggerX + 1;
    instance_destroy(player, player);
    h.Step(5);
    EXPECT_DOUBLE_EQ(Clock(), 0);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_TRUE(CallsOf("fadeMusic").empty());

    // One pixel to the right: the music fades and the player loses control at once; the
    // camera is held from the next step.
    CInstance* maker = Trigger();
    const Value back = instance_create(maker, maker, kTriggerX + 1, 192, oPlayer);
    h.Step();
    EXPECT_DOUBLE_EQ(Clock(), 1);
    EXPECT_EQ(CallsOf("fadeMusic").size(), 1u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
    // Once seen it goes on wherever the player goes.
    x(h.Find(back.Int())) = 0;
    h.Step();
    EXPECT_DOUBLE_EQ(Clock(), 2);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(focus_x(global).Real(), 640);
}

TEST_F(QueenTrigger, TheOpeningPlaysItsStepsAndHandsTheFightToTheQueen) {
    Shellfruit(700, 120, 1, 0);
    Shellfruit(760, 100, -1, 45);
    Start(kTriggerX + 10);
    const double playerId = id(players.at(0)).Real();
    std::vector<CInstance*> fruits = Of(oQueenShellfruit);
    ASSERT_EQ(fruits.size(), 2u);
    std::vector<double> fruitIds;
    for (CInstance* fruit : fruits)
        fruitIds.push_back(id(fruit).Real());
    // The charge, heard as the player's, and one dark mote and a shake each step from 81 to
    // 229.
    std::vector<double> chargeSteps;
    size_t motes = 0;
    for (int frame = 0; frame < 199; ++frame) {
        const size_t heard = SoundsPlayed().size();
        h.Step();
        if (SoundsPlayed().size() > heard) chargeSteps.push_back(Clock());
        const size_t now = Count(oMosquitoBossParticle);
        EXPECT_EQ(now - motes, Clock() > 80 ? 1u : 0u) << "at step " << Clock();
        motes = now;
    }
    ASSERT_DOUBLE_EQ(Clock(), 199);
    for (CInstance* mote : Of(oMosquitoBossParticle)) {
        EXPECT_GT(x(mote).Real(), kTriggerX + 128 - 32);
        EXPECT_LT(x(mote).Real(), kTriggerX + 128 + 32);
        EXPECT_DOUBLE_EQ(y(mote).Real(), kTriggerY + 48);
    }
    EXPECT_EQ(Count(oTrailFx_BmAdd), 0u);

    // Step 200: every shell fruit leaves a red after-image of itself and goes.
    h.Step();
    EXPECT_EQ(Count(oQueenShellfruit), 0u);
    const std::vector<CInstance*> trails = Of(oTrailFx_BmAdd);
    ASSERT_EQ(trails.size(), 2u);
    const struct {
        double x, y, xscale, yscale, angle;
    } looks[] = {{700, 120, 1, 2, 0}, {760, 100, -1, -2, 45}};
    for (CInstance* trail : trails) {
        size_t k = 0;
        while (k + 1 < fruitIds.size() && mytarget(trail).Real() != fruitIds[k])
            ++k;
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(mytarget(trail).Real(), fruitIds[k]);
        EXPECT_DOUBLE_EQ(x(trail).Real(), looks[k].x);
        EXPECT_DOUBLE_EQ(y(trail).Real(), looks[k].y);
        EXPECT_DOUBLE_EQ(image_alpha(trail).Real(), 2);
        EXPECT_DOUBLE_EQ(clr(trail).Real(), 255);
        EXPECT_DOUBLE_EQ(sprite(trail).Real(), sQueenShellfruit);
        EXPECT_DOUBLE_EQ(frame(trail).Real(), 0);
        EXPECT_DOUBLE_EQ(angle(trail).Real(), looks[k].angle);
        EXPECT_DOUBLE_EQ(xscale(trail).Real(), looks[k].xscale);
        EXPECT_DOUBLE_EQ(yscale(trail).Real(), looks[k].yscale);
        EXPECT_DOUBLE_EQ(depthh(trail).Real(), 0);
    }
    // The motes go on through step 229, the charges through 226.
    for (int frame = 0; frame < 40; ++frame) {
        const size_t heard = SoundsPlayed().size();
        h.Step();
        if (SoundsPlayed().size() > heard) chargeSteps.push_back(Clock());
    }
    EXPECT_EQ(Count(oMosquitoBossParticle), 149u);
    std::vector<double> expected;
    for (double at = 81; at <= 226; at += 5)
        expected.push_back(at);
    EXPECT_EQ(chargeSteps, expected);
    EXPECT_EQ(Played(sndRuzozCharge), 30u);
    EXPECT_EQ(SoundPlayers(), std::vector<double>(30, playerId));

    // Step 360: the flash, the fog cleared, the Queen and her mist.
    RunTo(359);
    EXPECT_EQ(Count(oQueenBoss1), 0u);
    EXPECT_TRUE(CallsOf("CreateFog").empty());
    h.Step();
    const std::vector<CInstance*> flashes = Of(oModularFlash);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_DOUBLE_EQ(image_alpha(flashes[0]).Real(), 0.5);
    EXPECT_DOUBLE_EQ(add(flashes[0]).Real(), 0.02);
    EXPECT_DOUBLE_EQ(xt(flashes[0]).Real(), 1);
    EXPECT_STREQ(type(flashes[0]).Get().Text(), "decreasing");
    const std::vector<ScriptCall> fog = CallsOf("CreateFog");
    ASSERT_EQ(fog.size(), 1u);
    EXPECT_EQ(fog[0].args, std::vector<double>{99});
    const std::vector<CInstance*> queens = Of(oQueenBoss1);
    ASSERT_EQ(queens.size(), 1u);
    CInstance* queen = queens[0];
    EXPECT_DOUBLE_EQ(x(queen).Real(), kTriggerX + 128);
    EXPECT_DOUBLE_EQ(y(queen).Real(), kTriggerY - 40);
    const std::vector<CInstance*> mists = Of(oQueenBGFx);
    ASSERT_EQ(mists.size(), 1u);
    EXPECT_DOUBLE_EQ(x(mists[0]).Real(), kTriggerX);
    EXPECT_DOUBLE_EQ(y(mists[0]).Real(), kTriggerY);
    // She fades in by 0.05 a step and holds at 0.9 from step 378.
    RunTo(377);
    EXPECT_LT(image_alpha(queen).Real(), 0.85 + 1e-6);
    h.Step();
    EXPECT_NEAR(image_alpha(queen).Real(), 0.9, 1e-6);
    RunTo(419);
    EXPECT_NEAR(image_alpha(queen).Real(), 0.9, 1e-6);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);

    // Step 420: control comes back and the trigger goes; the camera stays on the arena.
    h.Step();
    EXPECT_EQ(Trigger(), nullptr);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    h.Step(10);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(focus_x(global).Real(), 640);
    EXPECT_EQ(Count(oQueenBoss1), 1u);
}

} // namespace
