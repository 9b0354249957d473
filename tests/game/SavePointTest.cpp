// The save points: each of the six looks hangs its bell, carries a light and glitters every
// ten steps, and a talk on the ground starts the prayer; the broken one only glitters.
#include "BuiltinRecorder.h"
#include "DialogueGame.h"

#include <map>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var point_x("point_x"), point_y("point_y"), parent("parent"), a("a"), b("b"),
    human("human"), grounded("grounded"), type("type"), intro("intro"),
    image_speed("image_speed"), object_index("object_index");

struct Sparkle {
    double step, x, y;
};

class SavePoints : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        // The bells and the kneeling decoy draw in their palettes.
        palettes = true;
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, savebell_palettes);
            Call(vtl_Script_pal_swap_add_palette, self, other, dudo_palettes);
            // The talk sign's font, as the controller's start-up builds it.
            ftGame(global) = ftDialogue2;
        };
        // The sparkles are noted as they are made (their own events left out).
        h.AddCode(game, "vtl_Object_oBellFx_Create_0", [this](CInstance* self, CInstance*) {
            sparkles.push_back({static_cast<double>(now), x(self).Real(), y(self).Real()});
        });
        std::erase_if(game.objects[oBellFx].events, [](const qfpack::Event& e) { return e.type != 0; });
        // The kneeling decoy stays in its prayer pose (its animation end would open the
        // prayer menu).
        std::erase_if(game.objects[oPlayerDecoy].events,
                      [](const qfpack::Event& e) { return e.type == 7 && e.subtype == 7; });
    }
    // Steps counted from the first one, which starting with a player runs.
    void Begin(int32_t at_x, int32_t at_y) {
        now = 1;
        StartWithPlayer(at_x, at_y);
    }
    void Tick(int steps) {
        for (int i = 0; i < steps; ++i) {
            ++now;
            Idle();
        }
    }
    // The sparkles made at (x, y).
    std::vector<Sparkle> SparklesAt(double at_x, double at_y) const {
        std::vector<Sparkle> found;
        for (const Sparkle& s : sparkles)
            if (s.x == at_x && s.y == at_y) found.push_back(s);
        return found;
    }
    static std::vector<double> Steps(const std::vector<Sparkle>& made) {
        std::vector<double> steps;
        for (const Sparkle& s : made) steps.push_back(s.step);
        return steps;
    }

    std::vector<Sparkle> sparkles;
    int now = 0;
    static inline const Var ftGame{"ftGame"};
};

// Every save point, whatever its look, and the broken one side by side.
TEST_F(SavePoints, EachLookHangsABellCarriesALightAndGlitters) {
    struct Row {
        int32_t object, sprite;
    };
    const Row rows[] = {{SavePoint, sForestSave}, {SavePoint2, sSPoint2},
                        {SavePoint3, sSPoint3},   {SavePoint4, sSpoint4},
                        {SavePoint5, sSavePoint5}, {SavePoint6, sCastleSave}};
    int32_t at = 40;
    for (const Row& row : rows) {
        Place(row.object, at, 200);
        at += 90;
    }
    Place(BrokenSavePoint, 600, 400);
    Begin(40, 460); // far from every shrine
    ScriptCalls().clear();
    // The talk sign's test of the player against the talk box, once per drawn frame.
    WatchBuiltins({"collision_rectangle"});
    Tick(120); // steps 2 .. 121

    std::vector<double> every10;
    for (double s = 1; s <= 121; s += 10) every10.push_back(s);
    const std::vector<CInstance*> bells = h.Instances(oSaveBell);
    ASSERT_EQ(bells.size(), 6u) << "one bell per working save point";
    at = 40;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.object));
        const std::vector<CInstance*> found = h.Instances(row.object);
        // Instances(SavePoint) also lists the children: take the one of this object.
        CInstance* point = nullptr;
        for (CInstance* each : found)
            if (object_index(each).Real() == row.object) point = each;
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(sprite_index(point).Real(), row.sprite);
        EXPECT_EQ(image_index(point).Real(), 0);
        EXPECT_FLOAT_EQ(image_speed(point).Real(), 0.15);
        EXPECT_EQ(human(point).Real(), 0);
        int bellsHere = 0;
        for (CInstance* bell : bells)
            if (point_x(bell).Real() == at + 14 && point_y(bell).Real() == 200 - 17) ++bellsHere;
        EXPECT_EQ(bellsHere, 1);
        // The light source it made first and owns.
        bool lit = false;
        for (CInstance* light : h.Instances(parent_lightsource))
            if (parent(light).Real() == id(point).Real()) lit = true;
        EXPECT_TRUE(lit);
        EXPECT_EQ(Steps(SparklesAt(at + 20, 200 + 48)), every10);
        // The last sparkle is kept in `b`.
        EXPECT_GT(b(point).Real(), 0);
        // Drawn once a step with the talk sign after it: the box 48 pixels wide around the
        // middle of the sprite, from 32 above to 36 below, tested by the talking character's
        // step and again by the sign in the draw.
        size_t signs = 0;
        for (const BuiltinCall& call : CallsTo("collision_rectangle"))
            signs += call.args[0] >= at - 32 && call.args[2] <= at + 90 - 32 &&
                     call.args[1] == 200 - 32 && call.args[3] == 200 + 36;
        EXPECT_EQ(signs, 2 * 120u);
        at += 90;
    }
    EXPECT_EQ(Steps(SparklesAt(620, 448)), (std::vector<double>{1, 101}));
    EXPECT_EQ(sparkles.size(), 6 * every10.size() + 2) << "none elsewhere";
}

// The prayer starts only on the ground: a talk asked for in the air lapses. On the ground a
// decoy kneels in the player's place, the player is hidden and the cutscene holds; a cat
// stays a cat.
TEST_F(SavePoints, UpOnTheGroundStartsThePrayerAndInTheAirNothing) {
    form = 1;
    Place(SavePoint, 200, 300); // talk box 200 .. 248, 268 .. 336
    StartWithPlayer(224, 330);
    grounded(player) = 0;
    Keys({kUp});
    Keys({});
    grounded(player) = 1;
    Idle(3);
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(h.Instances(oPlayerDecoy).size(), 0u);
    EXPECT_EQ(visible(player).Real(), 1);

    Keys({kUp});
    EXPECT_EQ(dialog(global).Real(), 1);
    // The four entries play one after the other.
    for (int i = 0; i < 30 && dialog(global) == 1; ++i) Idle();
    ASSERT_EQ(h.Instances(oPlayerDecoy).size(), 1u);
    CInstance* decoy = h.Instances(oPlayerDecoy)[0];
    EXPECT_EQ(sprite_index(decoy).Real(), sDudoToMagic);
    EXPECT_EQ(x(decoy).Real(), 224);
    EXPECT_EQ(visible(player).Real(), 0);
    EXPECT_EQ(cutscene(global).Real(), 1);
    EXPECT_TRUE(h.Instances(oCatSphereFx1).empty()) << "no way back to the human form";
}

// Its user event 0 shows the saved message where it stands.
TEST_F(SavePoints, UserEventZeroShowsTheSavedMessage) {
    Place(SavePoint, 200, 300);
    StartWithPlayer(40, 460);
    CInstance* point = h.Instances(SavePoint).at(0);
    event_user(point, point, 0);
    const std::vector<CInstance*> messages = h.Instances(oGameFreezeMSG);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(a(point).Real(), id(messages[0]).Real());
    EXPECT_STREQ(type(messages[0]).Get().Text(), "save_dia");
    EXPECT_EQ(intro(messages[0]).Real(), 0);
    EXPECT_EQ(x(messages[0]).Real(), 200);
    EXPECT_EQ(y(messages[0]).Real(), 300);
}

} // namespace
