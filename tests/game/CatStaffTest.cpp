// The cat-peasant's staff: its flight at the player, the elastic slow-down after passing the
// player (or after a while), the turn back to its cat, the catch, its end with its cat, the
// fade-out, its sounds and after-images, and that nothing strikes it. The cat is a still
// stand-in here (its own code is the cat's test's).
#include "FoeRoomGame.h"
#include "support/CaseNames.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), step2("step2"), flag("flag"), mama("mama"), speed("speed"),
    direction("direction"), image_alpha("image_alpha"), image_speed("image_speed"), staff("staff"),
    angle("angle"), mytarget("mytarget"), sprite("sprite"), frame("frame"), xscale("xscale"),
    yscale("yscale"), depthh("depthh"), clr("clr"), mask_index("mask_index");

constexpr int32_t kCatX = 100, kCatY = 240;
constexpr double kSlowed = 0.298403; // of the speed, by the elastic ease

class CatStaffs : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oCatPheasant, oTrailFx});
    }
    // A staff thrown by the cat (as the cat makes it, after boot).
    CInstance* Throw() {
        CInstance* cat = Of(oCatPheasant).at(0);
        const Value made = instance_create(cat, cat, x(cat), y(cat), oCatStaff);
        return h.Find(made.Int());
    }
    static double Turned(double from, double to) {
        double d = std::fmod(to - from + 540.0, 360.0) - 180.0;
        return std::fabs(d);
    }
};

struct FlightCase {
    const char* what;
    int32_t playerDx; // the player, level with the cat, this far to the right
    int nearAt;       // the step the staff first comes within 50 pixels (0: never)
    int slowAt, returnFrom;
};

class StaffFlights : public CatStaffs, public ::testing::WithParamInterface<FlightCase> {};

// clang-format off
const FlightCase kFlights[] = {
    {"passing the player at step 20", 133, 20, 34,  95},
    {"never near the player",         900, 0,  150, 211},
};
// clang-format on

TEST_P(StaffFlights, ItSlowsAfterPassingThePlayerAndTurnsBackAtFullSpeed) {
    const FlightCase& c = GetParam();
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + c.playerDx, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* staff = Throw();
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(mama(staff).Int(), id(Of(oCatPheasant)[0]).Int());
    EXPECT_NEAR(speed(staff).Real(), 4.5, 1e-9);
    EXPECT_NEAR(direction(staff).Real(), 0, 1e-9);
    int near = 0;
    double before = speed(staff).Real(), heading = direction(staff).Real();
    for (int n = 1; n <= c.returnFrom + 20; ++n) {
        h.Step();
        ASSERT_EQ(step(staff).Real(), n);
        if (near == 0 && flag(staff).Real() == 1) near = n;
        const double now = speed(staff).Real();
        if (n == c.slowAt) {
            EXPECT_NEAR(now, before * kSlowed, 1e-5) << n;
            EXPECT_NEAR(now, 1.343, 1e-3) << n;
        } else if (n < c.returnFrom) {
            EXPECT_NEAR(now, before, 1e-9) << n;
            EXPECT_NEAR(direction(staff).Real(), heading, 1e-9) << n;
        } else {
            EXPECT_NEAR(now, 4.5, 1e-9) << n;
            const double turn = Turned(heading, direction(staff).Real());
            EXPECT_LE(turn, 3 + 1e-9) << n;
            EXPECT_GT(turn, 1) << n << ": still turning toward the cat";
        }
        before = now;
        heading = direction(staff).Real();
    }
    EXPECT_EQ(near, c.nearAt);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaffFlights, ::testing::ValuesIn(kFlights), NameByWhat());

// Held beside its cat from the throw, it is caught at step 51, not before.
TEST_F(CatStaffs, ItIsCaughtNoSoonerThanStep51) {
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + 400, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Of(oCatPheasant)[0];
    CInstance* thrown = Throw();
    const int32_t thrownId = id(thrown).Int();
    speed(thrown) = 0;
    x(thrown) = kCatX + 30;
    step(cat) = 250;
    hurt(cat) = 40;
    freeze(cat) = 5;
    staff(cat) = 0;
    h.Step(50);
    ASSERT_NE(h.Find(thrownId), nullptr);
    EXPECT_EQ(staff(cat).Real(), 0);
    h.Step();
    EXPECT_EQ(h.Find(thrownId), nullptr);
    EXPECT_EQ(step(cat).Real(), -100);
    EXPECT_EQ(hurt(cat).Real(), 0);
    EXPECT_EQ(freeze(cat).Real(), 0);
    EXPECT_EQ(staff(cat).Real(), 1);
    EXPECT_EQ(sprite_index(cat).Int(), sCatPeasantCatch);
    EXPECT_NEAR(image_speed(cat).Real(), 0.15, 1e-6);
}

TEST_F(CatStaffs, ItDisappearsInTheStepAfterItsCatIsGone) {
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + 400, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* cat = Of(oCatPheasant)[0];
    CInstance* thrown = Throw();
    const int32_t thrownId = id(thrown).Int();
    h.Step(220); // on its way back
    ASSERT_NE(h.Find(thrownId), nullptr);
    instance_destroy(cat, cat);
    h.Step();
    EXPECT_EQ(h.Find(thrownId), nullptr);
    EXPECT_EQ(Count(oCatStaff), 0u);
}

TEST_F(CatStaffs, ItFadesFromStep1401HarmlessAndIsGoneAt1420) {
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + 40, kCatY - 200);
    ASSERT_TRUE(StartAt());
    CInstance* thrown = Throw();
    const int32_t thrownId = id(thrown).Int();
    x(thrown) = kCatX + 500;
    speed(thrown) = 0;
    step(thrown) = 1399;
    h.Step();
    EXPECT_EQ(image_alpha(thrown).Real(), 1);
    EXPECT_EQ(dmg(thrown).Real(), 7);
    h.Step();
    EXPECT_NEAR(image_alpha(thrown).Real(), 0.95, 1e-6);
    EXPECT_EQ(dmg(thrown).Real(), 0);
    h.Step(18); // 1419
    ASSERT_NE(h.Find(thrownId), nullptr);
    h.Step();
    EXPECT_EQ(h.Find(thrownId), nullptr);
}

// It whirs every 7 steps from its first, and leaves a slightly smaller reddish copy of its
// spin every 3.
TEST_F(CatStaffs, ItWhirsAndLeavesAfterImages) {
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + 400, kCatY);
    ASSERT_TRUE(StartAt());
    SoundsPlayed().clear();
    CInstance* thrown = Throw();
    EXPECT_EQ(Played(sndCatstaff), 1u);
    std::vector<int> whirs, copies;
    for (int n = 1; n <= 16; ++n) {
        const size_t sounds = Played(sndStaffRotation), made = Count(oTrailFx);
        h.Step();
        if (Played(sndStaffRotation) > sounds) whirs.push_back(n);
        if (Count(oTrailFx) > made) copies.push_back(n);
    }
    EXPECT_EQ(whirs, (std::vector<int>{1, 8, 15}));
    EXPECT_EQ(copies, (std::vector<int>{1, 4, 7, 10, 13, 16}));
    EXPECT_EQ(angle(thrown).Real(), 16 * 90);
    CInstance* last = nullptr;
    for (CInstance* copy : Of(oTrailFx))
        if (last == nullptr || id(copy).Real() > id(last).Real()) last = copy;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(mytarget(last).Int(), id(thrown).Int());
    EXPECT_EQ(sprite(last).Int(), sCatPeasantStaff);
    EXPECT_EQ(frame(last).Real(), 1);
    EXPECT_EQ(angle(last).Real(), 16 * 90);
    EXPECT_NEAR(xscale(last).Real(), 0.9, 1e-9);
    EXPECT_NEAR(yscale(last).Real(), 0.9, 1e-9);
    EXPECT_EQ(depthh(last).Real(), -1);
    EXPECT_EQ(clr(last).Real(), 181 + 74 * 256 + 74 * 65536);
}

TEST_F(CatStaffs, NothingStrikesIt) {
    Place(oCatPheasant, kCatX, kCatY);
    Place(oPlayer, kCatX + 400, kCatY);
    ASSERT_TRUE(StartAt());
    CInstance* thrown = Throw();
    const double life = hp(thrown).Real();
    Strike(thrown, 5);
    EXPECT_EQ(hp(thrown).Real(), life);
    EXPECT_EQ(hit(thrown).Real(), 0);
    EXPECT_EQ(mask_index(thrown).Int(), sCatPeasantStaffMask);
}

} // namespace
