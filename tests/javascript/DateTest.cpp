// Time values: the day and year arithmetic, Date.UTC, Date.parse and Date.now, all free of
// the process's time zone; Math.random's generator; the Boolean function and
// Object.prototype.toString.
#include "Javascript/JS_Date.h"
#include "Javascript/JS_Object.h"

#include "Code/Code_Function.h"
#include "interpreter/VMTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

namespace {

// Calls the native routines directly, with hand-built argument arrays, and compares the numbers,
// kinds or texts they write into the result value. Utc and Parse wrap the two date routines so
// that a test reads as a table of inputs and times in milliseconds since 1970. TimeZone changes a
// setting of the whole process, so its destructor has to run before the next zone is set. The
// generator behind Math.random keeps its state between calls, so the test of it seeds before it
// compares draws.
constexpr double kDay = JS_MS_PER_DAY;

// Fields go in the order year, month from 0, day, hour, minute, second, millisecond, so {2000, 1,
// 29} is 29 February 2000. An empty list makes a call with no arguments.
double Utc(std::vector<double> fields) {
    std::vector<RValue> args;
    for (double f : fields) args.push_back(RValue_Real(f));
    RValue result = RValue_Undefined();
    JS_Date_UTC(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    return result.val;
}

double Parse(const char* text) {
    RValue arg;
    String_MakeValue(&arg, text);
    RValue result = RValue_Undefined();
    JS_Date_parse(result, nullptr, nullptr, 1, &arg);
    // The argument's text belongs to this function and is released once parsed; the answer is a
    // plain number and needs no release.
    RValue_Release(arg);
    return result.val;
}

// Sets TZ for the test's length and puts the old one back.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        // Remembers unset apart from empty, since the destructor must remove TZ in the one case
        // and write it back in the other.
        m_had = old != nullptr;
        // Copied before setenv, which may overwrite or move the text that getenv pointed to.
        if (m_had) m_old = old;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; a changed variable alone need not reach its local
        // time functions.
        tzset();
    }
    ~TimeZone() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool m_had = false;
    std::string m_old;
};

TEST(JSDate, DayArithmetic) {
    EXPECT_EQ(JS_DaysInYear(2000), 366);
    EXPECT_EQ(JS_DaysInYear(1900), 365);
    EXPECT_EQ(JS_DaysInYear(2016), 366);
    EXPECT_EQ(JS_DaysInYear(2015), 365);
    // Years before 1 count on through 0, so -4 is divisible by 4 and not by 100: a leap year.
    EXPECT_EQ(JS_DaysInYear(-4), 366);
    EXPECT_EQ(JS_DayFromYear(1970), 0);
    EXPECT_EQ(JS_DayFromYear(1971), 365);
    EXPECT_EQ(JS_DayFromYear(1969), -365);
    // One millisecond before 1970 belongs to 1969, so the division into days has to round down,
    // not toward zero.
    EXPECT_EQ(JS_YearFromTime(-1), 1969);
    EXPECT_EQ(JS_YearFromTime(0), 1970);
    // The largest time value is 100,000,000 days from 1970 in either direction.
    EXPECT_EQ(JS_YearFromTime(8.64e15), 275760);
    EXPECT_EQ(JS_YearFromTime(-8.64e15), -271821);

    // Months count from 0, so 1 is February. The day number is 11016, and 11016 * 86400000 =
    // 951782400000.
    const double feb29 = JS_MakeDate(JS_MakeDay(2000, 1, 29), 0);
    EXPECT_EQ(JS_MonthFromTime(feb29), 1);
    EXPECT_EQ(JS_DateFromTime(feb29), 29);
    // Every day of a leap year and of a common year comes back as the day it was made from.
    for (double year : {2000.0, 2015.0, 1969.0, -1.0}) {
        for (int month = 0; month < 12; ++month) {
            for (int date = 1; date <= 31; ++date) {
                // Noon leaves half a day over, so the readers must drop a time part, not merely
                // undo an exact multiplication.
                const double t = JS_MakeDate(JS_MakeDay(year, month, date), 12 * 3600000.0);
                // For 2015, day 29 of month 1 comes out as 1 March, month 2, and the loop leaves
                // before comparing.
                if (JS_MonthFromTime(t) != month) break; // past the month's last day
                EXPECT_EQ(JS_YearFromTime(t), year);
                EXPECT_EQ(JS_DateFromTime(t), date) << year << "-" << month << "-" << date;
            }
        }
    }
    // A month below zero counts back into the year before.
    EXPECT_EQ(JS_MakeDay(2016, -1, 1), JS_MakeDay(2015, 11, 1));
    EXPECT_EQ(JS_MakeDay(2016, 13, 1), JS_MakeDay(2017, 1, 1));
    // 3600000 + 120000 + 3000 + 4: the fraction of the milliseconds is dropped.
    EXPECT_EQ(JS_MakeTime(1, 2, 3, 4.9), 3723004);
    EXPECT_EQ(JS_MakeTime(-0.5, 0, 0, 0), -3600000); // floored, not truncated
    EXPECT_TRUE(std::isnan(JS_MakeTime(std::numeric_limits<double>::infinity(), 0, 0, 0)));
    EXPECT_TRUE(std::isnan(JS_MakeDay(std::nan(""), 0, 1)));
    EXPECT_TRUE(std::isnan(JS_MakeDate(std::nan(""), 0)));
    // A double still holds 8.64e15 + 1 exactly, as it is below 2^53, so the limit is tested to the
    // millisecond.
    EXPECT_TRUE(std::isnan(JS_TimeClip(8.64e15 + 1)));
    EXPECT_EQ(JS_TimeClip(-0.5), -1);
    EXPECT_EQ(JS_TimeClip(8.64e15), 8.64e15);
}

TEST(JSDate, UtcAndParseAreTheSameInEveryTimeZone) {
    ErrorCapture console;
    // The offsets include half and quarter hours. In the last, a POSIX rule, the plus sign means
    // west of Greenwich.
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata", "Pacific/Chatham",
                             "Europe/London", "XYZ+11:30"}) {
        TimeZone tz(zone);
        SCOPED_TRACE(zone);
        EXPECT_EQ(Utc({2000, 1, 29}), 951782400000.0);
        // A year from 0 to 99 counts from 1900.
        EXPECT_EQ(Utc({99, 0}), Utc({1999, 0}));
        EXPECT_EQ(Utc({2016, 10, 1}), 1477958400000.0);
        // Without arguments the year is 0, hence 1900, and the day is the first: 25567 days before
        // 1970.
        EXPECT_EQ(Utc({}), -2208988800000.0);
        EXPECT_EQ(Utc({2015, 5, 1, 10, 20, 30, 400}), 1433154030400.0);
        // The argument getter reads a NaN or an infinity as 0: year 0, that is 1900.
        EXPECT_EQ(Utc({std::nan(""), 0}), Utc({1900, 0}));
        // Midnight of 13 September 275760 is the limit itself, 8.64e15; the added millisecond goes
        // past it.
        EXPECT_TRUE(std::isnan(Utc({275760, 8, 13, 0, 0, 0, 1})));

        EXPECT_EQ(Parse("2015-06-01"), 1433116800000.0);
        // The offset is applied with the sign it is written with: +01:00 raises the value by
        // 3600000, -02:30 lowers it by 9000000.
        EXPECT_EQ(Parse("2015-06-01T10:20:30:400+01:00"), 1433154030400.0 + 3600000.0);
        EXPECT_EQ(Parse("2015-06-01T10:20:30:400-02:30"), 1433154030400.0 - 9000000.0);
        EXPECT_EQ(Parse("2015-06"), 1433116800000.0);
        EXPECT_EQ(Parse("2015-06-01T10"), 1433116800000.0 + 36000000.0);
        EXPECT_EQ(Parse("2015-06-01T10:20:30:400*01:00"), 1433154030400.0);
        // With a slash after the year, the month and day have no effect.
        EXPECT_EQ(Parse("2015/06/01"), Parse("2015"));
        EXPECT_EQ(Parse("June 2015"), 0);
        EXPECT_EQ(Parse(""), 0);
        // The literal is in two pieces because a hex escape would otherwise take the digits of
        // 2015 as its own.
        EXPECT_EQ(Parse("\xD0\x96" "2015"), 0);
    }
}

TEST(JSDate, NowIsWholeSecondsOfTheClock) {
    RValue now = RValue_Undefined();
    // The clock may pass to the next second during the call, so the answer is held between two
    // readings.
    const double before = static_cast<double>(std::time(nullptr)) * 1000;
    JS_Date_now(now, nullptr, nullptr, 0, nullptr);
    const double after = static_cast<double>(std::time(nullptr)) * 1000;
    EXPECT_EQ(now.kind, VALUE_REAL);
    EXPECT_EQ(std::fmod(now.val, 1000), 0);
    EXPECT_GE(now.val, before);
    EXPECT_LE(now.val, after);
}

TEST(JSDate, RandomRepeatsFromItsSeedAndStaysWithinOne) {
    JS_RandomSeed(2101988);
    std::vector<double> first;
    for (int i = 0; i < 1000; ++i) {
        RValue r = RValue_Undefined();
        JS_Math_random(r, nullptr, nullptr, 0, nullptr);
        ASSERT_GE(r.val, 0.0);
        // One itself is allowed, because the largest draw is divided by its own value.
        ASSERT_LE(r.val, 1.0);
        first.push_back(r.val);
    }
    JS_RandomSeed(2101988);
    for (double expected : first) {
        RValue r = RValue_Undefined();
        JS_Math_random(r, nullptr, nullptr, 0, nullptr);
        ASSERT_EQ(r.val, expected);
    }
    // The generator's steps: x := x * 214013 + 2531011, drawing bits 16 to 30.
    JS_RandomSeed(0);
    // From seed 0 the first x is 2531011, and 2531011 >> 16 is 38.
    EXPECT_EQ(JS_RandomNext(), 38);
    EXPECT_EQ(JS_RandomNext(), 7719);
    EXPECT_EQ(JS_RandomNext(), 21238);
    // Over a full period the draws reach both ends: 0 and 32767 / 32767 = 1.
    bool sawZero = false, sawMax = false;
    // At most 4194304 draws, about 128 for each of the 32768 possible values, and fewer once both
    // ends have been seen.
    for (int i = 0; i < (1 << 22) && !(sawZero && sawMax); ++i) {
        const int32_t v = JS_RandomNext();
        sawZero |= v == 0;
        sawMax |= v == 32767;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawMax);
}

TEST(JSDate, BooleanFunctionAndObjectToString) {
    ErrorCapture console;
    RValue args[1];
    // Starts as a real 5 so that the routine has to write both the kind and the number.
    RValue result = RValue_Real(5);
    JS_Boolean_call(result, nullptr, nullptr, 0, args);
    EXPECT_EQ(result.kind, VALUE_BOOL);
    EXPECT_EQ(result.val, 0);
    struct Case {
        RValue value;
        double expected;
    };
    const Case cases[] = {{RValue_Real(2), 1}, {RValue_Real(std::nan("")), 0},
                          {RValue_Real(-0.0), 0}, {RValue_OfKind(VALUE_NULL), 0},
                          {RValue_Undefined(), 0}, {RValue_Bool(1), 1}};
    for (const Case& c : cases) {
        args[0] = c.value;
        JS_Boolean_call(result, nullptr, nullptr, 1, args);
        EXPECT_EQ(result.kind, VALUE_BOOL);
        EXPECT_EQ(result.val, c.expected);
    }

    QFObjectBase* plain = JS_NewObjectRaw();
    RValue text = RValue_Undefined();
    JS_Object_prototype_toString(text, reinterpret_cast<CInstance*>(plain), nullptr, 0, nullptr);
    EXPECT_STREQ(String_GetText(&text), "[object Object]");
    RValue_Release(text);
    plain->AddString("[[Class]]", "Arguments", 0);
    JS_Object_prototype_toString(text, reinterpret_cast<CInstance*>(plain), nullptr, 0, nullptr);
    EXPECT_STREQ(String_GetText(&text), "[object Arguments]");
    RValue_Release(text);
    // Unlike JS_NewObjectRaw's object, this one has no class text to print, so the name is left
    // empty.
    QFObjectBase* bare = QFObjectBase_Alloc(2);
    JS_Object_prototype_toString(text, reinterpret_cast<CInstance*>(bare), nullptr, 0, nullptr);
    EXPECT_STREQ(String_GetText(&text), "[object ]");
    RValue_Release(text);
    QFObjectBase_Free(plain);
    QFObjectBase_Free(bare);
}

} // namespace
