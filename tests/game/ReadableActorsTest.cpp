// Actors told apart at a glance: every boss, once made and stepped, shows placeholder art that
// covers just its collision box (where the heroine can strike it and be struck) and writes
// its name; every sprite a foe's code sets, in any state, is drawn in a foe's look (never a
// talker's), and every sprite a talker's code sets in a talker's (never a foe's).
#include "ObjectCodeNames.h"
#include "RoomCodeGame.h"

#include "Qfpack_Art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace vtl;

namespace {

const Var sprite_index("sprite_index"), mask_index("mask_index"), image_index("image_index");

// The bosses that show a sprite of their own (Duva and Rudodoz are figures of parts), each
// with the name its art writes (none: it writes nothing).
struct Boss {
    int32_t object;
    const char* name;
};
const Boss kBosses[] = {
    {oKnightMiniboss, "KNIGHT"},
    {oMagBoss2, "MAG"},
    {oMinibossEro, "ERO"},
    {oBossDeva, "DEVA"},
    {oPPBody, "DUVA"},
    // Duva's links and tail tip carry no writing: the head alone is named.
    {oPPPart1, ""},
    {oPPPart2, ""},
    {oPPPart3, ""},
    {oPPTail, ""},
    {oQueenBoss1, "QUEEN"},
    {oQueenBoss2, "QUEEN"},
    {oRodoriBoss, "RODORI"},
    {oMosquitoBoss, "MOSQUITO"},
    {oSilkBoss, "SILK"},
    {oChoirBoss, "CHOIR"},
    {oArsonistBoss, "ARSONIST"},
    {oZidivuBoss, "ZIDIVU"},
    {oBossMonkey, "BIG PLANT"},
    {oSilkFakeBoss, "SILK"},
};

// A box {left, top, right, bottom} relative to the instance's position.
using Box = std::array<int32_t, 4>;
std::string Describe(const Box& b) {
    std::ostringstream out;
    out << "(" << b[0] << ", " << b[1] << ")-(" << b[2] << ", " << b[3] << ")";
    return out.str();
}

// The box of the pixels a sprite's placeholder art inks in frame `frame`.
Box InkBox(const qfpack::Sprite& s, int32_t frame) {
    const qfpack::ArtImage art = qfpack::Art_SpriteFrame(s, frame);
    Box b{art.width, art.height, -1, -1};
    for (int32_t y = 0; y < art.height; ++y)
        for (int32_t x = 0; x < art.width; ++x)
            if (art.rgba[(static_cast<size_t>(y) * art.width + x) * 4 + 3] != 0)
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return {b[0] - s.xOrigin, b[1] - s.yOrigin, b[2] - s.xOrigin, b[3] - s.yOrigin};
}
// A sprite's collision box.
Box MaskBox(const qfpack::Sprite& s) {
    const std::vector<int32_t> b = qfpack::Art_SpriteBBox(s);
    return {b[0] - s.xOrigin, b[1] - s.yOrigin, b[2] - s.xOrigin, b[3] - s.yOrigin};
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The looks of the placeholder art that tell a foe from a friend: a shape, a hue (degrees)
// and a saturation, each sprite's hue within a few degrees of its look's.
struct Look {
    const char* name;
    qfpack::ArtShape shape;
    double hue, saturation;
};
const Look kFoeLooks[] = {
    {"enemy", qfpack::ArtShape::Diamond, 0, 0.75},
    {"boss", qfpack::ArtShape::Diamond, 280, 0.65},
    {"boss", qfpack::ArtShape::Rectangle, 280, 0.65}, // a narrow boss, or one over its mask
    {"hazard", qfpack::ArtShape::Triangle, 25, 0.85}, // a foe's shot or thrown thing
};
const Look kTalkerLook = {"talker", qfpack::ArtShape::Ellipse, 120, 0.55};
// The stones of the save points one prays at, characters of the talkers' family.
const Look kShrineLook = {"shrine", qfpack::ArtShape::Rectangle, 170, 0.30};

// Whether sprite `s` wears `look`: its shape, and its one colour's hue within `hueApart`
// degrees and its saturation within `saturationApart` of the look's.
bool Near(const qfpack::Sprite& s, const Look& look, double hueApart, double saturationApart) {
    if (s.shape != look.shape || s.colours.size() != 1) return false;
    const double r = (s.colours[0] & 255u) / 255.0, g = (s.colours[0] >> 8 & 255u) / 255.0,
                 b = (s.colours[0] >> 16 & 255u) / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high <= 0 || high == low) return false;
    const double saturation = (high - low) / high;
    double hue = high == r   ? 60 * (g - b) / (high - low)
                 : high == g ? 120 + 60 * (b - r) / (high - low)
                             : 240 + 60 * (r - g) / (high - low);
    hue = std::fmod(hue + 360, 360);
    const double apart = std::min(std::fabs(hue - look.hue), 360 - std::fabs(hue - look.hue));
    return apart <= hueApart && std::fabs(saturation - look.saturation) <= saturationApart;
}
bool Wears(const qfpack::Sprite& s, const Look& look) { return Near(s, look, 12, 0.03); }
bool WearsAFoesLook(const qfpack::Sprite& s) {
    for (const Look& look : kFoeLooks)
        if (Wears(s, look)) return true;
    return false;
}
// The fights' attacks (and the heads Duva shows as it attacks) each wear a colour of their own,
// told apart from one another by the art tool: one colour, far from any friend's look (the
// talkers' greens, the shrines' teal).
bool WearsAnAttacksLook(const qfpack::Sprite& s) {
    return s.colours.size() == 1 && !Near(s, kTalkerLook, 30, 0.2) &&
           !Near(s, kShrineLook, 30, 0.2);
}

// Placeholder art shaped by the builder (not drawn pixels, a palette, a precise mask's
// pixels, vector or skeleton art).
bool Shaped(const qfpack::Sprite& s) {
    return !s.palette && s.pixels.empty() && !s.precise && !s.vector && !s.skeleton;
}

// The objects of the game sorted by what they are, with the sprites each shows or sets.
class Cast {
  public:
    enum Role { kFoe, kTalker, kOther };

    Cast() {
        bool ok = false;
        game = RunnerHarness::GameManifest(&ok);
        EXPECT_TRUE(ok);
        std::map<std::string, int32_t> sprites;
        for (size_t i = 0; i < game.sprites.size(); ++i)
            if (!game.sprites[i].empty && !game.sprites[i].name.empty())
                sprites[game.sprites[i].name] = static_cast<int32_t>(i);
        const objectcode::GameCode code;
        std::set<int32_t> parents;
        for (const qfpack::Object& o : game.objects)
            if (!o.empty && o.parent >= 0) parents.insert(o.parent);
        for (size_t i = 0; i < game.objects.size(); ++i) {
            const qfpack::Object& o = game.objects[i];
            if (o.empty) continue;
            std::set<int32_t>& shown = set[o.name];
            for (const int32_t own : {static_cast<int32_t>(o.spriteWord), o.mask})
                if (own >= 0 && static_cast<size_t>(own) < game.sprites.size()) shown.insert(own);
            // A family parent's code (oEnemy's, a lever family's) serves every member and
            // tells its strikers by their sprites: what it names belongs to none of them.
            if (!parents.count(static_cast<int32_t>(i)))
                for (const qfpack::Event& e : o.events) {
                    if (e.codeIndex < 0 || static_cast<size_t>(e.codeIndex) >= game.code.size())
                        continue;
                    for (const std::string& name :
                         code.Names(game.code[static_cast<size_t>(e.codeIndex)]))
                        if (auto s = sprites.find(name); s != sprites.end())
                            shown.insert(s->second);
                }
            const Role role = RoleOf(static_cast<int32_t>(i));
            roles[o.name] = role;
            for (const int32_t s : shown)
                shownBy[s].insert(role);
        }
    }

    // A foe: an object whose parents include oEnemy (every boss among them), but for the
    // things one strikes that are no foes (the chests, the save bell, the decorations).
    // A talker: a character one talks to (oDialogNPC among its parents, or an NPC by name),
    // but for the item sparkles one asks, which are things to pick up.
    Role RoleOf(int32_t object) const {
        const std::string& name = game.objects[static_cast<size_t>(object)].name;
        if (Descends(object, "oEnemy"))
            return name.rfind("SmallChest", 0) == 0 || name == "oSaveBell" ||
                           name.find("Prop") != std::string::npos
                       ? kOther
                       : kFoe;
        if (name.rfind("ct_sparkle", 0) == 0) return kOther;
        const bool npc = name.size() > 3 && name.compare(name.size() - 3, 3, "NPC") == 0;
        return Descends(object, "oDialogNPC") || npc ? kTalker : kOther;
    }
    bool Descends(int32_t object, const std::string& ancestor) const {
        for (int guard = 0; object >= 0 && guard < 64; ++guard) {
            const qfpack::Object& o = game.objects[static_cast<size_t>(object)];
            if (o.name == ancestor) return true;
            object = o.parent;
        }
        return false;
    }

    // Calls `check(object, sprite index, art)` for every sprite with shaped placeholder art
    // that an object of `role` shows or sets; the number of such objects.
    template <class Check> size_t EachShaped(Role role, Check check) const {
        size_t objects = 0;
        for (const auto& [object, shown] : set) {
            if (roles.at(object) != role) continue;
            ++objects;
            for (const int32_t s : shown)
                if (Shaped(game.sprites[static_cast<size_t>(s)]))
                    check(object, s, game.sprites[static_cast<size_t>(s)]);
        }
        return objects;
    }

    // Whether objects of a role other than `role` show or set sprite `s`.
    bool SharedBeyond(int32_t s, Role role) const {
        auto by = shownBy.find(s);
        return by != shownBy.end() && (by->second.size() > 1 || !by->second.count(role));
    }

    qfpack::Game game;
    std::map<std::string, std::set<int32_t>> set; // by object: the sprites it shows or sets
    std::map<std::string, Role> roles;
    std::map<int32_t, std::set<Role>> shownBy; // by sprite: the roles that show or set it
};

// The game's cast, read once for the tests that look at it (reading the game's sources for
// the sprites each object's code sets takes seconds).
const Cast& TheCast() {
    static const Cast cast;
    return cast;
}

} // namespace

// The sprites an object's code sets are found in the game's sources (ObjectCodeNames.h):
// every sprite its code entries name, through the tables, routines and scripts they use. A
// sprite that a foe and a character of another kind share (the heroine's blow masks that a
// thrown dagger tells its strikers by, the sparks the heroine's blows leave as a foe's do)
// keeps the look of what it is shown as; a foe's is never a talker's. A fight's attack wears
// the colour of its own that tells it from the fight's other attacks, never a friend's.
TEST(ReadableCast, EverySpriteAFoesCodeSetsIsDrawnInAFoesLook) {
    const Cast& cast = TheCast();
    size_t checked = 0;
    const size_t foes = cast.EachShaped(Cast::kFoe, [&](const std::string& object, int32_t s,
                                                        const qfpack::Sprite& art) {
        ++checked;
        EXPECT_FALSE(Wears(art, kTalkerLook)) << object << " sets " << art.name;
        if (!cast.SharedBeyond(s, Cast::kFoe)) {
            EXPECT_TRUE(WearsAFoesLook(art) || WearsAnAttacksLook(art))
                << object << " sets " << art.name;
        }
        EXPECT_TRUE(art.label) << art.name;
    });
    EXPECT_GT(foes, 100u);
    EXPECT_GT(checked, 300u);
    // The imp that hopped about as a green circle: every sprite of its states is a foe's.
    for (const char* imp : {"sImp", "sImpJump", "sImpFall", "sImpThrow", "sImpHurt"}) {
        const auto& imps = cast.set.at("oImp");
        const bool setsIt = std::any_of(imps.begin(), imps.end(), [&](int32_t s) {
            return cast.game.sprites[static_cast<size_t>(s)].name == imp;
        });
        EXPECT_TRUE(setsIt) << "oImp sets " << imp;
    }
}

// A foe's blow is drawn see-through inside its opaque outline, so that the heroine and the
// foe stay in sight while it is drawn over them: the monkey's strike (80 x 48) among them.
TEST(ReadableCast, AFoesBlowIsSeeThroughInsideItsOutline) {
    const Cast& cast = TheCast();
    const qfpack::Sprite& strike = cast.game.sprites[sMonkeyAttack];
    EXPECT_TRUE(WearsAFoesLook(strike));
    EXPECT_TRUE(strike.label);
    EXPECT_LT(strike.fillAlpha, 128);
    const qfpack::ArtImage art = qfpack::Art_SpriteFrame(strike, 0);
    const size_t middle = (static_cast<size_t>(art.height / 2) * art.width + art.width / 2) * 4;
    EXPECT_LT(art.rgba[middle + 3], 128) << "the middle of the strike lets the fighters through";
    size_t opaqueEdge = 0;
    for (size_t i = 3; i < art.rgba.size(); i += 4)
        opaqueEdge += art.rgba[i] == 255 ? 1 : 0;
    EXPECT_GT(opaqueEdge, 40u) << "an opaque outline shows where the strike reaches";
}

TEST(ReadableCast, EverySpriteATalkersCodeSetsIsDrawnInATalkersLook) {
    const Cast& cast = TheCast();
    size_t checked = 0;
    const size_t talkers = cast.EachShaped(Cast::kTalker, [&](const std::string& object, int32_t s,
                                                              const qfpack::Sprite& art) {
        // A sprite a foe's code sets too is a foe's (the mimic a talker opens into); the
        // heroine's figures (sDudo...), which the talkers' scenes set, are hers; the choir
        // opening for its fight, which its talk's end shows, is the boss.
        if (cast.shownBy.at(s).count(Cast::kFoe) || art.name.rfind("sDudo", 0) == 0 ||
            s == sChoirIdle2Open || s == sChoirIdle2Opening)
            return;
        ++checked;
        EXPECT_FALSE(WearsAFoesLook(art)) << object << " sets " << art.name;
        if (!cast.SharedBeyond(s, Cast::kTalker)) {
            EXPECT_TRUE(Wears(art, kTalkerLook) || Wears(art, kShrineLook))
                << object << " sets " << art.name;
        }
    });
    EXPECT_GT(talkers, 40u);
    EXPECT_GT(checked, 60u);
}

class ReadableActors : public RoomCodeGame {};

TEST_F(ReadableActors, EveryBossIsDrawnAtItsMasksSizeWithItsName) {
    Start();
    HandPlayer(160, 224);
    for (const Boss& b : kBosses) {
        SCOPED_TRACE(game.objects[static_cast<size_t>(b.object)].name);
        const int32_t made = instance_create(main, main, 320, 200, b.object).Int();
        h.Step(); // the first step sets the mask a fight keeps
        CInstance* boss = h.Find(made);
        ASSERT_NE(boss, nullptr);
        const int32_t shown = sprite_index(boss).Int();
        const int32_t mask = mask_index(boss) >= 0 ? mask_index(boss).Int() : shown;
        ASSERT_GE(shown, 0);
        const qfpack::Sprite& art = game.sprites[static_cast<size_t>(shown)];
        const qfpack::Sprite& body = game.sprites[static_cast<size_t>(mask)];
        EXPECT_EQ(Describe(InkBox(art, image_index(boss).Int())), Describe(MaskBox(body)))
            << art.name << " drawn over " << body.name;
        EXPECT_TRUE(art.label) << art.name;
        if (*b.name == '\0') {
            EXPECT_EQ(art.caption, "") << art.name;
        } else {
            EXPECT_NE(Upper(art.caption).find(b.name), std::string::npos)
                << art.name << " writes \"" << art.caption << "\"";
        }
        instance_destroy(boss, boss);
    }
}
