/*
 * Calculates with time values in milliseconds since 1970 and provides the small built-in routines
 * that rest on them or stand beside them. From fields to a time, JS_MakeDay and JS_MakeTime give a
 * day number and the milliseconds within a day, which are then joined; in the other direction
 * JS_YearFromTime finds the year, from which month and date follow. Invalid input becomes NaN and
 * is passed on by each later step. The only state that changes is that of the random generator,
 * shared by JS_RandomSeed and JS_RandomNext.
 */
#include "Javascript/JS_Date.h"

#include "Code/Code_Function.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Text.h"

#include <bit>
#include <cmath>
#include <ctime>
#include <string>

namespace {

// Days before each month of a common year; a leap year adds one from March on.
constexpr int32_t kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

bool Finite(double d) {
    return std::isfinite(d);
}

// The day within its year of time t, and whether the year has 366 days.
void DayInYear(double t, double* day, int32_t* leap) {
    // Needs a finite t, which the callers check first. The day counts from 0, so 1 March 1970 is
    // day 59.
    const double year = JS_YearFromTime(t);
    *day = std::floor(t / JS_MS_PER_DAY) - JS_DayFromYear(year);
    *leap = JS_DaysInYear(year) == 366 ? 1 : 0;
}

// Replaced by JS_RandomSeed and advanced by each draw, so equal seeds give equal sequences.
uint32_t g_randomState = 2101988;

} // namespace

double JS_TimeNaN() {
    return std::bit_cast<double>(uint64_t{0x7FFFFFFFFFFFFFFF});
}

double JS_DaysInYear(double year) {
    // Years divisible by 4 are leap years except full centuries not divisible by 400: 2000 has 366
    // days, 1900 has 365.
    if (std::fmod(year, 4) != 0) return 365;
    if (std::fmod(year, 100) == 0 && std::fmod(year, 400) != 0) return 365;
    return 366;
}

double JS_DayFromYear(double y) {
    // Days from 1970-01-01 to 1 January of year y: 365 for each year plus the leap days passed.
    // For 1973 that is 1095 + 1 - 0 + 0 = 1096, the 1 being the leap day of 1972. The floors keep
    // it right before 1970 too: 1968 gives -730 - 1 = -731.
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) +
           std::floor((y - 1601) / 400);
}

double JS_TimeFromYear(double year) {
    return JS_MS_PER_DAY * JS_DayFromYear(year);
}

double JS_YearFromTime(double t) {
    if (!Finite(t)) return JS_TimeNaN();
    // An estimate from the mean year, then corrected to the largest year starting at or
    // before t.
    double y = std::floor(t / (JS_MS_PER_DAY * 365.2425)) + 1970;
    while (JS_TimeFromYear(y) > t)
        y -= 1;
    // Needed close to a year's start: 365 days after 1970 is 1971-01-01, but 365 / 365.2425 floors
    // to 0 and the estimate says 1970. This loop moves it to 1971.
    while (JS_TimeFromYear(y + 1) <= t)
        y += 1;
    return y;
}

double JS_MonthFromTime(double t) {
    if (!Finite(t)) return JS_TimeNaN();
    double d;
    int32_t leap;
    DayInYear(t, &d, &leap);
    if (d < 0) return -1;
    for (int32_t m = 0; m < 12; ++m) {
        // The leap day moves the end of February and of every later month. Day 59 is thus 1 March
        // in a common year and 29 February in a leap year.
        const int32_t end = kMonthStart[m + 1] + (m >= 1 ? leap : 0);
        if (d < end) return m;
    }
    return -1;
}

double JS_DateFromTime(double t) {
    if (!Finite(t)) return JS_TimeNaN();
    double d;
    int32_t leap;
    DayInYear(t, &d, &leap);
    const auto m = static_cast<int32_t>(JS_MonthFromTime(t));
    // The day within the year counts from 0 and the result from 1, hence the odd offsets: February
    // turns day 31 into 31 - 30 = 1.
    if (m == 0) return d + 1;
    if (m == 1) return d - 30;
    const int32_t index = m >= 2 && m <= 10 ? m : 11;
    // In a leap year, day 60 gives 60 - (59 - 1) - 1 = 1, the first of March.
    return d - (kMonthStart[index] - 1) - leap;
}

// The parts may exceed their usual ranges and simply add up: 90 minutes are 5400000 ms.
double JS_MakeTime(double hour, double minute, double second, double ms) {
    if (!Finite(hour) || !Finite(minute) || !Finite(second) || !Finite(ms)) return JS_TimeNaN();
    return std::floor(hour) * 3600000.0 + std::floor(minute) * 60000.0 +
           std::floor(second) * 1000.0 + std::floor(ms);
}

double JS_MakeDay(double year, double month, double date) {
    if (!Finite(year) || !Finite(month) || !Finite(date)) return JS_TimeNaN();
    const double y = std::floor(year);
    const double m = std::floor(month);
    // Months outside 0 to 11 carry into the year: month 14 of 2020 becomes month 2 of 2021.
    const double ym = y + std::floor(m / 12);
    double mn = std::fmod(m, 12);
    // fmod keeps the sign of its first operand. Month -1 gives -1 here and must become 11,
    // December of the year before, or the table would be read out of bounds.
    if (mn < 0) mn += 12;
    const auto month0 = static_cast<int32_t>(mn);
    const int32_t leap = JS_DaysInYear(ym) == 366 && month0 >= 2 ? 1 : 0;
    // The date counts from 1, hence the final - 1; date 0 is the last day of the month before.
    return JS_DayFromYear(ym) + kMonthStart[month0] + leap + std::floor(date) - 1;
}

double JS_MakeDate(double day, double time) {
    if (!Finite(day) || !Finite(time)) return JS_TimeNaN();
    return day * JS_MS_PER_DAY + time;
}

double JS_TimeClip(double t) {
    if (!Finite(t) || std::fabs(t) > 8.64e15) return JS_TimeNaN();
    return std::floor(t);
}

void JS_RandomSeed(uint32_t seed) {
    g_randomState = seed;
}

int32_t JS_RandomNext() {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. From the initial state
    // 2101988 the next state is 3178690071, and the number drawn is 15734.
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int32_t>((g_randomState >> 16) & 0x7FFFu);
}

void JS_Date_now(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const int64_t seconds = static_cast<int64_t>(std::time(nullptr));
    result = RValue_Real(static_cast<double>(seconds) * 1000.0);
}

void JS_Date_UTC(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // The defaults for missing arguments: the day is 1, everything else 0.
    double field[7] = {0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 7 && i < argc; ++i)
        field[i] = Arg_GetReal(args, i);
    double year = field[0];
    if (!std::isnan(year) && year >= 0 && year <= 99) year += 1900;
    const double day = JS_MakeDay(year, field[1], field[2]);
    const double time = JS_MakeTime(field[3], field[4], field[5], field[6]);
    double value = JS_TimeNaN();
    if (Finite(day) && Finite(time)) {
        const double r = day * JS_MS_PER_DAY + time;
        if (std::fabs(r) <= 8.64e15) value = std::floor(r);
    }
    result = RValue_Real(value);
}

namespace {

// Reads `digits` decimal digits into *out; false (nothing read) when they are not there.
bool ReadDigits(Utf8Reader& reader, int digits, double* out) {
    // Works on a copy of the reader, so a failed attempt moves neither the reader nor `*out`, and
    // the field keeps its default.
    Utf8Reader probe = reader;
    double value = 0;
    for (int i = 0; i < digits; ++i) {
        const uint32_t c = probe.Next();
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    reader = probe;
    *out = value;
    return true;
}

// Reads the separator `ch` followed by `digits` digits; false with nothing read otherwise.
bool ReadField(Utf8Reader& reader, uint32_t ch, int digits, double* out) {
    Utf8Reader probe = reader;
    if (probe.Next() != ch) return false;
    if (!ReadDigits(probe, digits, out)) return false;
    reader = probe;
    return true;
}

double ParseTime(const char* text) {
    double year = 1970, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, ms = 0;
    double sign = 1, zoneHours = 0, zoneMinutes = 0;
    Utf8Reader reader(text);
    // Reading stops at the first part that does not match, and the parts after it keep their
    // defaults: "2020-05" is midnight on 1 May 2020.
    if (ReadDigits(reader, 4, &year) && ReadField(reader, '-', 2, &month) &&
        ReadField(reader, '-', 2, &day) && ReadField(reader, 'T', 2, &hours) &&
        ReadField(reader, ':', 2, &minutes) && ReadField(reader, ':', 2, &seconds) &&
        ReadField(reader, ':', 3, &ms)) {
        Utf8Reader probe = reader;
        const uint32_t s = probe.Next();
        if ((s == '+' || s == '-') && ReadDigits(probe, 2, &zoneHours)) {
            sign = s == '-' ? -1 : 1;
            ReadField(probe, ':', 2, &zoneMinutes);
        }
    }
    // Months count from 1 in the text but from 0 in JS_MakeDay.
    const double date = JS_MakeDate(JS_MakeDay(year, month - 1, day),
                                    JS_MakeTime(hours, minutes, seconds, ms));
    if (std::isnan(date)) return JS_TimeNaN();
    return date + sign * JS_MakeTime(zoneHours, zoneMinutes, 0, 0);
}

} // namespace

void JS_Date_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const char* text = argc >= 1 ? Arg_GetString(args, 0) : nullptr;
    result = RValue_Real(ParseTime(text));
}

void JS_Math_random(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = RValue_Real(JS_RandomNext() / 32767.0);
}

void JS_Boolean_call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // Gives a plain boolean, not an object; false without an argument.
    result = RValue_Bool(argc >= 1 && JS_ToBoolean(&args[0]) ? 1.0 : 0.0);
}

void JS_Object_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    std::string text = "[object ";
    RValue cls = RValue_OfKind(VALUE_UNSET);
    auto* object = reinterpret_cast<QFObjectBase*>(self);
    // The class is looked up on this. Class "Date" gives "[object Date]"; without an object or a
    // text class the result is "[object ]".
    if (object != nullptr) JS_GetProperty(object, &cls, "[[Class]]");
    if (cls.Kind() == VALUE_STRING && String_GetText(&cls) != nullptr) text += String_GetText(&cls);
    RValue_Release(cls);
    text += "]";
    String_MakeValue(&result, text.c_str());
}
