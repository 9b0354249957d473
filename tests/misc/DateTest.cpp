// The date built-ins under TZ=UTC: serial numbers, fields, shifts across month ends and
// leap years, weeks and days of the year, validity, spans, comparisons and texts.
#include "MiscFixture.h"

#include "Function/Function_Misc.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Each test runs with the process's time zone forced to UTC, so the expected hours and serial
// numbers hold on a machine set to any zone. The zone, the local-time switch and the clock are
// process-wide, which is why TearDown puts them back for the tests that follow.
class Dates : public MiscTest {
  protected:
    void SetUp() override {
        MiscTest::SetUp();
        // The pointer from getenv may stop being valid once setenv changes the same variable, so
        // the text is copied into m_tz first. m_hadTz keeps an unset TZ apart from one set to an
        // empty text.
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (m_hadTz) m_tz = tz;
        setenv("TZ", "UTC", 1);
        // The C library rereads TZ here; changing the environment alone need not reach its
        // local-time functions.
        tzset();
        Date_LocalTime = true;
        InitMiscFunctions();
    }
    void TearDown() override {
        if (m_hadTz)
            setenv("TZ", m_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        Date_LocalTime = true;
        Date_Clock = nullptr;
        MiscTest::TearDown();
    }
    // Builds a serial number through the built-in itself, so the other tests depend on
    // date_create_datetime being right. The result counts days, with the time as a fraction, and
    // carries an extra half second.
    double Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return Call("date_create_datetime", R(y), R(mo), R(d), R(h), R(mi), R(s)).Real();
    }
    double Get(const char* name, double value) { return Call(name, R(value)).Real(); }

    bool m_hadTz = false;
    std::string m_tz;
};

// Half a second in days, about 0.0000058. A created date lies in the middle of its second, so a
// small rounding error in the fraction cannot push a field into the second before.
constexpr double kHalfSecond = 0.5 / 86400;

TEST_F(Dates, SerialNumbersOfTheTwoScales) {
    // Day 0 is 30 December 1899, which puts 1 January 1970 at 25569. The half second on top must
    // not show in the fields, hence the check that the second is still 0.
    EXPECT_DOUBLE_EQ(Make(1970, 1, 1), 25569 + kHalfSecond);
    EXPECT_EQ(Get("date_get_second", Make(1970, 1, 1)), 0);
    EXPECT_DOUBLE_EQ(Call("date_create_date", R(2000), R(1), R(1)).Real(), 36526 + kHalfSecond);
    // 1899 is raised to 1900 while month and day stay, so both calls give one number.
    // date_valid_date is stricter and refuses 1899, as the Validity test shows.
    EXPECT_DOUBLE_EQ(Make(1899, 12, 30), Make(1900, 12, 30)) << "years below 1900 count as 1900";
    double time = Call("date_create_time", R(6), R(0), R(0)).Real();
    EXPECT_NEAR(time, 0.25 + kHalfSecond, 1e-9) << "a time alone is a fraction of a day";
    EXPECT_EQ(Get("date_get_hour", time), 6);
    EXPECT_EQ(Get("date_get_minute", time), 0);
    EXPECT_EQ(DebugText().find("invalid date conversion"), std::string::npos);
}

TEST_F(Dates, FieldsRoundTripBeforeAndAfter1970) {
    struct Case {
        int y, mo, d, h, mi, s, weekday;
    };
    // Weekdays count from Sunday as 0, so Thursday 1 January 1970 gives 4. The case in 2038 is
    // 2^31 seconds after 1970, one more than a signed 32-bit count can hold, and the 1969 case is
    // one second before the epoch, where the count is negative.
    const Case cases[] = {
        {1970, 1, 1, 0, 0, 0, 4},     {2024, 2, 29, 23, 59, 59, 4}, {1969, 12, 31, 23, 59, 59, 3},
        {1900, 3, 1, 12, 30, 15, 4},  {2038, 1, 19, 3, 14, 8, 2},   {2100, 12, 31, 0, 0, 1, 5},
    };
    for (const Case& c : cases) {
        double v = Make(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(Get("date_get_year", v), c.y) << c.y;
        EXPECT_EQ(Get("date_get_month", v), c.mo) << c.y;
        EXPECT_EQ(Get("date_get_day", v), c.d) << c.y;
        EXPECT_EQ(Get("date_get_hour", v), c.h) << c.y;
        EXPECT_EQ(Get("date_get_minute", v), c.mi) << c.y;
        EXPECT_EQ(Get("date_get_second", v), c.s) << c.y;
        EXPECT_EQ(Get("date_get_weekday", v), c.weekday) << c.y;
    }
}

TEST_F(Dates, MonthIncrementsNormaliseAcrossMonthEnds) {
    struct Case {
        int year, month, day, amount;
        int toYear, toMonth, toDay;
    };
    // A day the target month lacks runs over into the next month and is not cut to the last day.
    // 31 January 2023 plus one month is 31 February, three days past the 28th, so 3 March; in 2024
    // it is 2 March. Going back from 31 March 2024 also lands on 2 March. Fourteen months from May
    // 2023 make month 19, which is July 2024.
    const Case cases[] = {
        {2023, 1, 31, 1, 2023, 3, 3},  {2024, 1, 31, 1, 2024, 3, 2},   {2023, 12, 15, 1, 2024, 1, 15},
        {2024, 3, 31, -1, 2024, 3, 2}, {2023, 5, 10, 14, 2024, 7, 10},
    };
    for (const Case& c : cases) {
        double v = Call("date_inc_month", R(Make(c.year, c.month, c.day)), R(c.amount)).Real();
        EXPECT_EQ(Get("date_get_year", v), c.toYear) << c.year << "-" << c.month;
        EXPECT_EQ(Get("date_get_month", v), c.toMonth) << c.year << "-" << c.month;
        EXPECT_EQ(Get("date_get_day", v), c.toDay) << c.year << "-" << c.month;
    }
    // The same overflow applies to years: 29 February 2025 does not exist, so the result is 1
    // March.
    double leap = Make(2024, 2, 29, 10);
    double next = Call("date_inc_year", R(leap), R(1)).Real();
    EXPECT_EQ(Get("date_get_month", next), 3);
    EXPECT_EQ(Get("date_get_day", next), 1);
    struct Unit {
        const char* name;
        int amount;
        double days;
    };
    // These units are plain lengths of time, so the difference is compared in days: 36 hours are
    // 1.5 and 90 minutes are 0.0625. The tolerance of 1e-9 days is under a tenth of a millisecond.
    for (Unit u : {Unit{"date_inc_week", 2, 14}, Unit{"date_inc_day", -3, -3},
                   Unit{"date_inc_hour", 36, 1.5}, Unit{"date_inc_minute", 90, 90.0 / 1440},
                   Unit{"date_inc_second", 45, 45.0 / 86400}})
        EXPECT_NEAR(Call(u.name, R(leap), R(u.amount)).Real() - leap, u.days, 1e-9) << u.name;
}

TEST_F(Dates, WeeksAndPartsOfTheYear) {
    // Weeks count from 0. 7 January is the last of the year's first seven days and gives 0; 8
    // January begins the next seven and gives 1.
    EXPECT_EQ(Get("date_get_week", Make(2023, 1, 7)), 0);
    EXPECT_EQ(Get("date_get_week", Make(2023, 1, 8)), 1);
    // Days of the year start at 1, while the hours, minutes and seconds below start at 0. 1 March
    // 2023 is 31 + 28 + 1 = 60, and 3 o'clock on 2 January is hour 24 + 3 = 27.
    EXPECT_EQ(Get("date_get_day_of_year", Make(2023, 1, 1)), 1);
    EXPECT_EQ(Get("date_get_day_of_year", Make(2024, 12, 31, 23)), 366);
    EXPECT_EQ(Get("date_get_day_of_year", Make(2023, 3, 1)), 60);
    double v = Make(2023, 1, 2, 3, 4, 5);
    EXPECT_EQ(Get("date_get_hour_of_year", v), 27);
    EXPECT_EQ(Get("date_get_minute_of_year", v), 27 * 60 + 4);
    EXPECT_EQ(Get("date_get_second_of_year", v), (27 * 60 + 4) * 60 + 5);
    EXPECT_EQ(Get("date_days_in_month", Make(2024, 2, 10)), 29);
    // 1900 divides by 100 but not by 400, so it is no leap year, whereas 2000 is.
    EXPECT_EQ(Get("date_days_in_month", Make(1900, 2, 10)), 28);
    EXPECT_EQ(Get("date_days_in_year", Make(2000, 6, 1)), 366);
    EXPECT_EQ(Get("date_days_in_year", Make(2100, 6, 1)), 365);
    EXPECT_EQ(Get("date_leap_year", Make(2000, 6, 1)), 1);
    EXPECT_EQ(Get("date_leap_year", Make(1900, 6, 1)), 0);
}

TEST_F(Dates, Validity) {
    struct Case {
        int y, mo, d;
        double valid;
    };
    for (Case c : {Case{2000, 2, 29, 1}, Case{1900, 2, 29, 0}, Case{2023, 2, 29, 0},
                   Case{1969, 12, 31, 1}, Case{1899, 12, 31, 0}, Case{2023, 13, 1, 0},
                   Case{2023, 4, 31, 0}, Case{2023, 4, 0, 0}, Case{-5, 1, 1, 0}})
        EXPECT_EQ(Call("date_valid_date", R(c.y), R(c.mo), R(c.d)).Real(), c.valid)
            << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(Call("date_valid_time", R(23), R(59), R(59)).Real(), 1);
    EXPECT_EQ(Call("date_valid_time", R(24), R(0), R(0)).Real(), 0);
    EXPECT_EQ(Call("date_valid_time", R(0), R(0), R(60)).Real(), 0);
    EXPECT_EQ(Call("date_valid_datetime", R(2000), R(2), R(29), R(12), R(0), R(0)).Real(), 1);
    EXPECT_EQ(Call("date_valid_datetime", R(2000), R(2), R(29), R(12), R(60), R(0)).Real(), 0);
}

TEST_F(Dates, SpansAndComparisons) {
    double a = Make(2020, 1, 1), b = Make(2020, 1, 11, 12);
    // Spans have no sign, so swapping the arguments changes nothing. Both dates carry the same
    // half second, which cancels out in the difference.
    EXPECT_DOUBLE_EQ(Call("date_day_span", R(a), R(b)).Real(), 10.5);
    EXPECT_DOUBLE_EQ(Call("date_day_span", R(b), R(a)).Real(), 10.5);
    EXPECT_NEAR(Call("date_hour_span", R(a), R(b)).Real(), 252, 1e-6);
    EXPECT_NEAR(Call("date_week_span", R(a), R(b)).Real(), 1.5, 1e-9);
    // A year in a span is a fixed 365.25 days, whatever years the dates fall in.
    EXPECT_NEAR(Call("date_year_span", R(a), R(a + 365.25)).Real(), 1, 1e-9);
    EXPECT_EQ(Call("date_compare_datetime", R(a), R(b)).Real(), -1);
    EXPECT_EQ(Call("date_compare_datetime", R(b), R(a)).Real(), 1);
    EXPECT_EQ(Call("date_compare_datetime", R(a), R(a)).Real(), 0);
    EXPECT_EQ(Call("date_compare_date", R(Make(2020, 5, 5, 1)), R(Make(2020, 5, 5, 23))).Real(), 0);
    // Only the fraction of the day counts: 0.25 and 1.25 are both six in the morning on different
    // days, and 0.75 is later than 1.25.
    EXPECT_EQ(Call("date_compare_time", R(0.25), R(1.25)).Real(), 0);
    EXPECT_EQ(Call("date_compare_time", R(0.75), R(1.25)).Real(), 1);
    EXPECT_EQ(Call("date_date_of", R(b)).Real(), std::floor(b));
    // The half second remains in the fraction, about 5.8e-6 of a day, so the tolerance has to be
    // wider than that.
    EXPECT_NEAR(Call("date_time_of", R(b)).Real(), 0.5, 1e-5);
}

TEST_F(Dates, TextsTimeZoneAndToday) {
    double v = Make(1970, 1, 1, 13, 5, 9);
    EXPECT_EQ(Call("date_time_string", R(v)).Text(), "13:05:09");
    EXPECT_EQ(Call("date_date_string", R(v)).Text(), "01/01/70");
    EXPECT_EQ(Call("date_datetime_string", R(v)).Text(), "Thu Jan  1 13:05:09 1970");
    // Far past any calendar: nothing can be taken apart. (NaN reads as 0, 30 December 1899.)
    EXPECT_EQ(Call("date_time_string", R(1e300)).Text(), "invalid time");
    EXPECT_EQ(Get("date_get_year", 1e300), -1);
    EXPECT_EQ(Get("date_get_day_of_year", -1e300), 0);
    EXPECT_EQ(Get("date_days_in_year", 1e300), 365);
    EXPECT_EQ(Get("date_get_year", NAN), 1899);

    EXPECT_EQ(Call("date_get_timezone").Real(), 0);
    EXPECT_EQ(Call("date_set_timezone", R(1)).Real(), 0);
    EXPECT_EQ(Call("date_get_timezone").Real(), 1);
    // With TZ=UTC the local hour and the UTC hour are equal, so changing the setting must leave 13
    // as it is.
    EXPECT_EQ(Get("date_get_hour", v), 13);
    Call("date_set_timezone", R(0));
    EXPECT_EQ(Call("date_get_timezone").Real(), 0);

    double now = Call("date_current_datetime").Real();
    // Unix seconds divided by 86400, plus 25569, give the serial number. Two seconds of tolerance
    // cover the added half second and a tick between the two clock readings.
    EXPECT_NEAR(now, std::time(nullptr) / 86400.0 + 25569, 2.0 / 86400);
    EXPECT_EQ(Call("date_current_date").Real(), Call("date_current_time").Real());
    EXPECT_EQ(Get("date_is_today", now), 1);
    EXPECT_EQ(Get("date_is_today", now - 1), 0);
    // 365 days ahead is usually the same day and month, so the year has to be part of the
    // comparison.
    EXPECT_EQ(Get("date_is_today", now + 365), 0);
}

// A clock put in place of the system's drives every reading of "now", and taking it away
// gives the system's back.
TEST_F(Dates, AnInjectedClockIsNow) {
    // The clock returns Unix seconds. One minute before the new year makes a mistake in year, day
    // or hour easy to see, and 1 January 2025 must not yet count as today.
    Date_Clock = [] { return int64_t{1735689540}; }; // 2024-12-31 23:59:00 UTC
    const double now = Call("date_current_datetime").Real();
    EXPECT_EQ(Get("date_get_year", now), 2024);
    EXPECT_EQ(Get("date_get_hour", now), 23);
    EXPECT_EQ(Get("date_get_minute", now), 59);
    // date_current_time returns the whole serial number, day included, and not just the fraction.
    EXPECT_EQ(Call("date_current_time").Real(), now);
    EXPECT_EQ(Get("date_is_today", Make(2024, 12, 31, 8)), 1);
    EXPECT_EQ(Get("date_is_today", Make(2025, 1, 1)), 0);
    Date_Clock = nullptr;
    EXPECT_NEAR(Call("date_current_datetime").Real(), std::time(nullptr) / 86400.0 + 25569,
                2.0 / 86400);
}

TEST(DateHelpers, SecondsRoundTripAndLeapYears) {
    // -1 is the second before the epoch, where rounding toward zero instead of down could turn it
    // into 0. -2209161600 is -25569 * 86400, the start of day 0.
    for (int64_t s : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{1700000000}, int64_t{-2209161600}}) {
        // A start value that is none of the inputs, so a conversion that succeeds without writing
        // its result is noticed.
        int64_t back = 12345;
        ASSERT_TRUE(Date_ToSeconds(Date_FromSeconds(s), &back));
        EXPECT_EQ(back, s);
    }
    int64_t unused = 0;
    // The helper refuses NaN, although date_get_year above reads it as day 0.
    EXPECT_FALSE(Date_ToSeconds(NAN, &unused));
    EXPECT_FALSE(Date_ToSeconds(1e300, &unused));
    EXPECT_TRUE(Date_IsLeapYear(2000));
    EXPECT_FALSE(Date_IsLeapYear(1900));
    EXPECT_TRUE(Date_IsLeapYear(2024));
    // The seconds before 1 March 2024 are those of 31 + 29 = 60 full days, so the count starts at
    // 0 on 1 January.
    EXPECT_EQ(Date_SecondsOfYear(2024, 3, 1, 0, 0, 0), 60 * 86400);
}

} // namespace
