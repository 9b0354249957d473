// The player as its create event leaves it in either form, the end of a dash (alarm 1) and
// the placement at a room's entry position (alarm 0).
#include "PlayerGame.h"

#include <string>

using namespace vtl;

namespace {

const Var x("x"), y("y"), x_vel("x_vel"), y_vel("y_vel"), visible("visible"), alarm("alarm"),
    sprite_index("sprite_index"), image_speed("image_speed"), image_index("image_index"),
    cat("cat"), roll("roll"), buff_aura("buff_aura"), spr_looping("spr_looping"),
    spr_loop_pos("spr_loop_pos"), spr_override_index("spr_override_index"), spr_prev("spr_prev"),
    spr_speed("spr_speed"), sPlayerIdle("sPlayerIdle"), sPlayerPosDash("sPlayerPosDash"),
    player_invul("player_invul");

using PlayerCreate = PlayerGame;

// Values that other code reads by name; they are the same in both forms.
struct Start {
    Var name;
    double value;
};
// The suite goes through this table once per form, so a row must hold for the human and the cat
// alike; a value that depends on the form belongs in FormCase instead.
const Start kStarts[] = {
    {Var("ff1"), 0},
    {Var("ffa"), 17},
    {Var("ff1_v"), 20},
    {Var("ff2_v"), 25},
    {Var("ff3_v"), 32},
    {Var("ffa_v"), 17},
    {Var("steps_attack3"), 38},
    {Var("steps_attackair"), 22},
    {Var("my_shader"), shd_color_swapper_22},
    {Var("useladder"), 1},
    {Var("currladder"), -1},
    {Var("bow_unblock"), 15},
    {Var("bow_roll"), 25},
    {Var("roll_control"), 15},
    {Var("roll_next"), 10},
    {Var("poison_maxresist"), 30},
    {Var("poison_duration"), 600},
    {Var("poison_inflict"), 60},
    {Var("curse_maxresist_default"), 15},
    {Var("curse_duration"), 1200},
    {Var("item_id"), -1},
    {Var("charge_rate"), 0.1},
    {Var("charge_dir"), 1},
    {Var("speed_norm_accl"), 0.2},
    {Var("speed_cat_accl"), 0.225},
    {Var("speed_cat_run"), 2.5},
    {Var("speed_cat_djump"), 2.75},
    // The speeds in force are the human ones in both forms.
    {Var("speed_accl"), 0.2},
    {Var("speed_decl"), 0.15},
    {Var("speed_run"), 2},
    {Var("speed_jump"), 3.5},
    {Var("speed_djump"), 2.5},
    // The actor variables stay as the physics set-up gives them.
    {Var("speed_water_run"), 1},
    {Var("speed_water_jump"), 1.85},
    {Var("facing"), 1},
    {Var("general_step"), 0},
    {Var("konami"), 0},
};

const Var attack_buff("attack_buff"), attack_buff_timer("attack_buff_timer"),
    defense_buff("defense_buff"), defense_buff_timer("defense_buff_timer");
// The buffs live on global rather than on the player, which is why they have a list of their own
// apart from kStarts. Name() then tells which one failed.
const Var* const kBuffs[] = {&attack_buff, &attack_buff_timer, &defense_buff, &defense_buff_timer};

struct FormCase {
    double form;
    int32_t idle, posDash;
};
class PlayerForms : public PlayerGame, public ::testing::WithParamInterface<FormCase> {};

TEST_P(PlayerForms, StartsInTheFormOfTheFlagWithTheHumanSpeeds) {
    const FormCase& c = GetParam();
    // The flag has to be set before the boot, because the create event runs during it and settles
    // the sprites; a change of form afterwards would come too late for the checks below.
    form = c.form;
    ASSERT_TRUE(BootWithPlayer(100, 100));
    EXPECT_EQ(cat(player).Real(), c.form);
    EXPECT_EQ(sprite_index(player).Real(), c.idle);
    EXPECT_EQ(sPlayerIdle(player).Real(), c.idle);
    EXPECT_EQ(spr_override_index(player).Real(), c.idle);
    EXPECT_EQ(spr_prev(player).Real(), c.idle);
    // The nearest float to 0.1 is off by about 1.5e-9, too much for EXPECT_DOUBLE_EQ, so the
    // comparison is made in float. The 0.5 checked after the dash is exact in binary and can be
    // compared as a double.
    EXPECT_FLOAT_EQ(image_speed(player).Real(), 0.1); // kept in single precision
    EXPECT_FLOAT_EQ(spr_speed(player).Real(), 0.1);
    EXPECT_EQ(spr_looping(player).Real(), 1);
    EXPECT_EQ(spr_loop_pos(player).Real(), 0);
    EXPECT_STREQ(Value(buff_aura(player)).Text(), "none");
    EXPECT_EQ(player_invul(global).Real(), 90);
    for (const Var* buff : kBuffs)
        EXPECT_EQ((*buff)(global).Real(), 0) << buff->Name();
    for (const Start& start : kStarts)
        EXPECT_DOUBLE_EQ(start.name(player).Real(), start.value) << start.name.Name();

    // The end of a dash, from full speed, hidden.
    x_vel(player) = 6;
    // Speed, roll and visibility start at values that the end of the dash must change, so an alarm
    // that did nothing would show up in the checks after the step.
    y_vel(player) = -2;
    roll(player) = 12;
    visible(player) = 0;
    // An alarm holding 1 counts down to 0 and fires in the next step, so the single Step below is
    // enough.
    alarm(player)[1] = 1;
    h.Step();
    EXPECT_EQ(sprite_index(player).Real(), c.posDash);
    EXPECT_DOUBLE_EQ(image_speed(player).Real(), 0.5);
    EXPECT_EQ(spr_looping(player).Real(), 0);
    EXPECT_EQ(spr_loop_pos(player).Real(), 0);
    EXPECT_EQ(roll(player).Real(), 0);
    EXPECT_EQ(x_vel(player).Real(), 0);
    EXPECT_EQ(y_vel(player).Real(), 0);
    EXPECT_EQ(visible(player).Real(), 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, PlayerForms,
                         ::testing::Values(FormCase{0, sDudoIdle, sDudoPosDash},
                                           FormCase{1, sCatIdle, sCatPosDash}));

TEST_F(PlayerCreate, AnEntryPositionIsTakenOnceAndOnlyWhenRequested) {
    ASSERT_TRUE(BootWithPlayer(100, 120));
    // Nothing requested: the player stays.
    alarm(player)[0] = 1;
    h.Step();
    EXPECT_EQ(x(player).Real(), 100);
    EXPECT_EQ(y(player).Real(), 120);

    // trans_to is the request, trans_x and trans_y the place. The alarm moves the player to that
    // place and clears trans_to, which makes the request good for one firing.
    trans_to(global) = 1;
    trans_x(global) = 312;
    trans_y(global) = 208;
    alarm(player)[0] = 1;
    h.Step();
    EXPECT_EQ(x(player).Real(), 312);
    EXPECT_EQ(y(player).Real(), 208);
    EXPECT_EQ(trans_to(global).Real(), 0);

    // A second firing finds the request used up.
    x(player) = 40;
    y(player) = 60;
    // The test does not reset trans_x and trans_y, so an alarm that skipped the check of trans_to
    // would pull the player from (40, 60) to the place requested before.
    alarm(player)[0] = 1;
    h.Step();
    EXPECT_EQ(x(player).Real(), 40);
    EXPECT_EQ(y(player).Real(), 60);
}

} // namespace
