// The date built-ins: date-time values made, tested, taken apart, shifted, compared and
// printed. Calendar work is done by the C library on 64-bit seconds, which covers dates
// before 1970 as well as after.
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Function/Function_Misc.h"
#include "Function/Function_Misc_Routines.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <locale.h>

// Switched by F_DateSetTimezone for the whole process. Creating a value, taking its fields,
// printing it and the today test follow it; the shifts, the comparisons, the spans and the
// day/time split do not.
bool Date_LocalTime = true;
int64_t (*Date_Clock)() = nullptr;

namespace {

constexpr double kUnixEpochDay = 25569.0; // 1 January 1970 as a date-time value
// Each day counts the same length: leap seconds have no place on the value scale.
constexpr double kSecondsPerDay = 86400.0;
// Indexed by month - 1. February stands at 28 here; Date_DaysInMonth makes it 29 in leap years.
constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// ---- Taking apart and making ----

bool Fields(int64_t seconds, bool local, std::tm* out) {
    std::time_t t = static_cast<std::time_t>(seconds);
    // The _r forms fill the caller's struct instead of the C library's shared one. They return
    // null when the year does not fit the int of tm_year.
    return (local ? localtime_r(&t, out) : gmtime_r(&t, out)) != nullptr;
}

// The fields of a value in the current time-zone mode; false when it cannot be broken down.
bool ValueFields(double value, std::tm* out) {
    int64_t seconds = 0;
    // The order matters: Fields runs only on seconds that Date_ToSeconds has set. When the value
    // is too large, out keeps what the caller put in it.
    return Date_ToSeconds(value, &seconds) && Fields(seconds, Date_LocalTime, out);
}

// Seconds of the fields by the local or the UTC conversion (out-of-range fields normalised);
// false when the system cannot convert them.
bool FieldSeconds(std::tm* fields, bool local, int64_t* seconds) {
    // -1 is also a proper result (31 December 1969 23:59:59 UTC), so the return value alone cannot
    // signal failure. errno is cleared here so that a stale error is not taken for one from this
    // conversion.
    errno = 0;
    std::time_t t;
    if (local) {
        // Lets mktime work out whether daylight saving applies at that moment. With the 0 of a
        // zeroed struct, a summer time would be read as standard time and come out shifted.
        fields->tm_isdst = -1;
        t = std::mktime(fields);
    } else {
        t = timegm(fields);
    }
    if (t == static_cast<std::time_t>(-1) && errno != 0) return false;
    *seconds = static_cast<int64_t>(t);
    return true;
}

// The value of a calendar moment in the current mode; a moment the system cannot convert
// is the run-time error of the create family and gives the value of -1 seconds.
double MakeValue(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                 int32_t second) {
    std::tm fields = {};
    // std::tm counts years from 1900 and months from 0: March 2024 is 124 and 2. The conversion
    // normalises what is out of range, so month 13 of 2023 (tm_mon 12) becomes January 2024.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    int64_t seconds = 0;
    if (!FieldSeconds(&fields, Date_LocalTime, &seconds)) {
        Runtime_Error("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
        // Gives about 25568.999994, half a second before the value 25569.
        seconds = -1;
    }
    return Date_FromSeconds(seconds);
}

// Changes the year alone: 3 May 1850 becomes 3 May 1900.
int32_t ClampYear(int32_t year) {
    return year < 1900 ? 1900 : year;
}

// Second 60 is refused, so a leap second is no valid time.
bool ValidTime(int32_t hour, int32_t minute, int32_t second) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Serves both the current-time built-ins and date_is_today, so a clock set in Date_Clock governs
// them alike.
int64_t NowSeconds() {
    if (Date_Clock != nullptr) return Date_Clock();
    return static_cast<int64_t>(std::time(nullptr));
}

double DateReal(RValue* args, int index) {
    return Arg_GetReal(args, index);
}
int32_t Int(RValue* args, int index) {
    return Arg_GetInt32(args, index);
}

// ---- Create, test, current ----

void F_DateCurrent(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // The three date_current_ names share this routine, and each gives the full moment, day and
    // time of day together.
    result = RValue_Real(Date_FromSeconds(NowSeconds()));
}

void F_DateCreateDatetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t year = Int(args, 0), month = Int(args, 1), day = Int(args, 2);
    int32_t hour = Int(args, 3), minute = Int(args, 4), second = Int(args, 5);
    // No validity test is made: 31 April comes out as 1 May. A script that wants such a date
    // refused has to ask date_valid_datetime first.
    result = RValue_Real(MakeValue(ClampYear(year), month, day, hour, minute, second));
}

void F_DateCreateDate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t year = Int(args, 0), month = Int(args, 1), day = Int(args, 2);
    // Midnight in the current time-zone mode. In local mode the value's fraction therefore
    // reflects the zone's offset from UTC.
    result = RValue_Real(MakeValue(ClampYear(year), month, day, 0, 0, 0));
}

// A time alone is that time on day 0 of the value scale (30 December 1899): in UTC mode the
// fraction of a day it stands for.
void F_DateCreateTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t hour = Int(args, 0), minute = Int(args, 1), second = Int(args, 2);
    // Goes past ClampYear, which would move the day to 30 December 1900. In UTC mode 6:00 gives
    // 0.25 plus the half second, about 0.250006.
    result = RValue_Real(MakeValue(1899, 12, 30, hour, minute, second));
}

void F_DateValidDatetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t year = Int(args, 0), month = Int(args, 1), day = Int(args, 2);
    int32_t hour = Int(args, 3), minute = Int(args, 4), second = Int(args, 5);
    // Date_IsValid takes the day first, the reverse of the script's argument order.
    bool valid = Date_IsValid(day, month, year) && ValidTime(hour, minute, second);
    result = RValue_Real(valid ? 1 : 0);
}

void F_DateValidDate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t year = Int(args, 0), month = Int(args, 1), day = Int(args, 2);
    result = RValue_Real(Date_IsValid(day, month, year) ? 1 : 0);
}

void F_DateValidTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    int32_t hour = Int(args, 0), minute = Int(args, 1), second = Int(args, 2);
    result = RValue_Real(ValidTime(hour, minute, second) ? 1 : 0);
}

// ---- Shifts (always in UTC fields) ----

enum class Unit { Year, Month, Week, Day, Hour, Minute, Second };

// Adds the amount to one calendar field and lets timegm carry the excess. One month after 31
// January 2023 is 31 February, which becomes 3 March. Negative amounts go back the same way.
template <Unit U> void F_DateInc(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double value = DateReal(args, 0);
    int32_t amount = Int(args, 1);
    // Set before the work, so a value that cannot be taken apart or put together again leaves -1.
    result = RValue_Real(-1);
    int64_t seconds = 0;
    std::tm f = {};
    // False asks for UTC fields whatever Date_LocalTime says, so a shifted day is exactly 86400
    // seconds and no daylight saving change moves the hour.
    if (!Date_ToSeconds(value, &seconds) || !Fields(seconds, false, &f)) return;
    switch (U) {
    case Unit::Year: f.tm_year += amount; break;
    case Unit::Month: f.tm_mon += amount; break;
    case Unit::Week: f.tm_mday += amount * 7; break;
    case Unit::Day: f.tm_mday += amount; break;
    case Unit::Hour: f.tm_hour += amount; break;
    case Unit::Minute: f.tm_min += amount; break;
    case Unit::Second: f.tm_sec += amount; break;
    }
    if (FieldSeconds(&f, false, &seconds)) result = RValue_Real(Date_FromSeconds(seconds));
}

// ---- Fields ----

enum class Field { Year, Month, Day, Hour, Minute, Second, Weekday, Week };

template <Field F> void F_DateGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm f = {};
    if (!ValueFields(DateReal(args, 0), &f)) {
        result = RValue_Real(-1);
        return;
    }
    int64_t v = 0;
    switch (F) {
    // Widened before the addition, as a tm_year close to the int limit would overflow with 1900
    // added.
    case Field::Year: v = static_cast<int64_t>(f.tm_year) + 1900; break;
    case Field::Month: v = f.tm_mon + 1; break;
    case Field::Day: v = f.tm_mday; break;
    case Field::Hour: v = f.tm_hour; break;
    case Field::Minute: v = f.tm_min; break;
    case Field::Second: v = f.tm_sec; break;
    // 0 is Sunday, 6 is Saturday.
    case Field::Weekday: v = f.tm_wday; break;
    // tm_yday starts at 0, so weeks are blocks of seven days from 1 January, whatever the weekday:
    // 1 to 7 January give 0 and 31 December gives 52.
    case Field::Week: v = f.tm_yday / 7; break;
    }
    result = RValue_Real(static_cast<double>(v));
}

// Day (counted from 1), hour, minute or second of the year: the seconds of the year
// divided by the unit.
template <int64_t Divisor, int DayShift>
void F_DateOfYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm f = {};
    if (!ValueFields(DateReal(args, 0), &f)) {
        // An unreadable value gives 0 here, not the -1 of F_DateGet.
        result = RValue_Real(0);
        return;
    }
    // DayShift 1 makes the day count start at 1. Noon on 1 February has 31 days before it, so with
    // the shift it is 32.5 days of seconds, and the division by 86400 gives day 32. With shift 0
    // and divisor 3600 the same moment is hour 756.
    int64_t s = Date_SecondsOfYear(static_cast<int64_t>(f.tm_year) + 1900, f.tm_mon + 1,
                                   f.tm_mday + DayShift, f.tm_hour, f.tm_min, f.tm_sec);
    result = RValue_Real(static_cast<double>(s / Divisor));
}

// ---- Spans and comparisons ----

template <int K> void F_DateSpan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Units per day, indexed by K in the order of the span rows: year, month, week, day, hour,
    // minute, second. Year and month use fixed averages, not the calendar: 365 days are about
    // 0.9993 years.
    static constexpr double kFactors[] = {0.0027378507871321013, 0.03285420944558522, 1.0 / 7.0,
                                          1.0, 24.0, 1440.0, 86400.0};
    double a = DateReal(args, 0), b = DateReal(args, 1);
    // The order of the two dates does not matter, and the result keeps its fraction: values 1.5
    // apart give 1.5 days or 36 hours.
    result = RValue_Real(std::fabs(a - b) * kFactors[K]);
}

// Equality is exact, with no tolerance. A NaN on either side fails both tests and gives -1.
double Compare(double a, double b) {
    return a == b ? 0 : a > b ? 1 : -1;
}

// The day part and the time of day of a value.
double DayPart(double value) {
    // Floor, not truncation, so values before day 0 split correctly: -1.25 is day -2 with time
    // 0.75. The split works on the raw value, so days begin at UTC midnight in both modes.
    return std::isfinite(value) ? std::floor(value) : 0;
}
double TimePart(double value) {
    return std::isfinite(value) ? value - std::floor(value) : 0;
}

void F_DateCompareDatetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = RValue_Real(Compare(DateReal(args, 0), DateReal(args, 1)));
}
void F_DateCompareDate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // 45000.1 and 45000.9 share a day part and compare as 0.
    result = RValue_Real(Compare(DayPart(DateReal(args, 0)), DayPart(DateReal(args, 1))));
}
void F_DateCompareTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = RValue_Real(Compare(TimePart(DateReal(args, 0)), TimePart(DateReal(args, 1))));
}
void F_DateDateOf(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = RValue_Real(DayPart(DateReal(args, 0)));
}
void F_DateTimeOf(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = RValue_Real(TimePart(DateReal(args, 0)));
}

// ---- Texts ----

// Formats in the user's locale for dates (the environment's LC_TIME) without touching the
// process's locale, which other threads' number formatting depends on.
template <char Conversion>
void F_DateString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm f = {};
    if (!ValueFields(DateReal(args, 0), &f)) {
        String_AssignValue(&result, "invalid time");
        return;
    }
    // Built from the template argument: 'c' gives "%c", the date and time together; 'x' gives the
    // date and 'X' the time.
    static const char kFormat[] = {'%', Conversion, '\0'};
    char text[1024] = {};
    // The empty name takes LC_TIME from the environment. The locale object belongs to this call
    // and is freed once the text is in the buffer.
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (user != static_cast<locale_t>(0)) {
        strftime_l(text, sizeof(text), kFormat, &f, user);
        freelocale(user);
    } else {
        // Without a locale object the text follows the process's current locale.
        std::strftime(text, sizeof(text), kFormat, &f);
    }
    String_AssignValue(&result, text);
}

// ---- Calendar questions ----

void F_DateDaysInMonth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm f = {};
    bool ok = ValueFields(DateReal(args, 0), &f);
    // The LL suffix makes the addition 64-bit, for the same reason as in F_DateGet. An unreadable
    // value gives 0 days.
    result = RValue_Real(ok ? Date_DaysInMonth(f.tm_mon + 1, f.tm_year + 1900LL) : 0);
}

void F_DateDaysInYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm f = {};
    bool ok = ValueFields(DateReal(args, 0), &f);
    // An unreadable value counts as an ordinary year and gives 365.
    result = RValue_Real(ok && Date_IsLeapYear(f.tm_year + 1900LL) ? 366 : 365);
}

void F_DateLeapYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm f = {};
    bool ok = ValueFields(DateReal(args, 0), &f);
    result = RValue_Real(ok && Date_IsLeapYear(f.tm_year + 1900LL) ? 1 : 0);
}

void F_DateIsToday(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm f = {}, now = {};
    // Both moments are broken down in the same mode, so today begins at local midnight in local
    // mode and at UTC midnight otherwise. If either breakdown fails, the answer is 0.
    bool same = ValueFields(DateReal(args, 0), &f) && Fields(NowSeconds(), Date_LocalTime, &now) &&
                f.tm_year == now.tm_year && f.tm_mon == now.tm_mon && f.tm_yday == now.tm_yday;
    result = RValue_Real(same ? 1 : 0);
}

void F_DateSetTimezone(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // 0 selects local time and any other number UTC. F_DateGetTimezone reports just 0 or 1, so 5
    // set here reads back as 1. Values already made keep their number; only the fields read from
    // them change.
    Date_LocalTime = Int(args, 0) == 0;
    result = RValue_Real(0);
}

void F_DateGetTimezone(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result = RValue_Real(Date_LocalTime ? 0 : 1);
}

// The routines read args without looking at the count passed to them, so argCount must cover the
// highest index used: F_DateCreateDatetime reads 0 to 5 and is registered with 6.
struct DateRow {
    const char* name;
    TRoutine routine;
    int argCount;
};

// {name, routine, argument count}, flag 0, in registration order.
const DateRow kDateRows[] = {
    {"date_current_datetime", F_DateCurrent, 0},
    {"date_current_date", F_DateCurrent, 0},
    {"date_current_time", F_DateCurrent, 0},
    {"date_create_datetime", F_DateCreateDatetime, 6},
    {"date_create_date", F_DateCreateDate, 3},
    {"date_create_time", F_DateCreateTime, 3},
    {"date_valid_datetime", F_DateValidDatetime, 6},
    {"date_valid_date", F_DateValidDate, 3},
    {"date_valid_time", F_DateValidTime, 3},
    {"date_inc_year", F_DateInc<Unit::Year>, 2},
    {"date_inc_month", F_DateInc<Unit::Month>, 2},
    {"date_inc_week", F_DateInc<Unit::Week>, 2},
    {"date_inc_day", F_DateInc<Unit::Day>, 2},
    {"date_inc_hour", F_DateInc<Unit::Hour>, 2},
    {"date_inc_minute", F_DateInc<Unit::Minute>, 2},
    {"date_inc_second", F_DateInc<Unit::Second>, 2},
    {"date_get_year", F_DateGet<Field::Year>, 1},
    {"date_get_month", F_DateGet<Field::Month>, 1},
    {"date_get_day", F_DateGet<Field::Day>, 1},
    {"date_get_hour", F_DateGet<Field::Hour>, 1},
    {"date_get_minute", F_DateGet<Field::Minute>, 1},
    {"date_get_second", F_DateGet<Field::Second>, 1},
    {"date_get_weekday", F_DateGet<Field::Weekday>, 1},
    {"date_get_week", F_DateGet<Field::Week>, 1},
    {"date_get_day_of_year", F_DateOfYear<86400, 1>, 1},
    {"date_get_hour_of_year", F_DateOfYear<3600, 0>, 1},
    {"date_get_minute_of_year", F_DateOfYear<60, 0>, 1},
    {"date_get_second_of_year", F_DateOfYear<1, 0>, 1},
    {"date_year_span", F_DateSpan<0>, 2},
    {"date_month_span", F_DateSpan<1>, 2},
    {"date_week_span", F_DateSpan<2>, 2},
    {"date_day_span", F_DateSpan<3>, 2},
    {"date_hour_span", F_DateSpan<4>, 2},
    {"date_minute_span", F_DateSpan<5>, 2},
    {"date_second_span", F_DateSpan<6>, 2},
    {"date_compare_datetime", F_DateCompareDatetime, 2},
    {"date_compare_date", F_DateCompareDate, 2},
    {"date_compare_time", F_DateCompareTime, 2},
    {"date_date_of", F_DateDateOf, 1},
    {"date_time_of", F_DateTimeOf, 1},
    {"date_datetime_string", F_DateString<'c'>, 1},
    {"date_date_string", F_DateString<'x'>, 1},
    {"date_time_string", F_DateString<'X'>, 1},
    {"date_days_in_month", F_DateDaysInMonth, 1},
    {"date_days_in_year", F_DateDaysInYear, 1},
    {"date_leap_year", F_DateLeapYear, 1},
    {"date_is_today", F_DateIsToday, 1},
    {"date_set_timezone", F_DateSetTimezone, 1},
    {"date_get_timezone", F_DateGetTimezone, 0},
};

} // namespace

double Date_FromSeconds(int64_t seconds) {
    // Near 45000 neighbouring doubles lie under a microsecond apart, so rounding stays far below
    // the half second and Date_ToSeconds finds the same second again.
    return (static_cast<double>(seconds) + 0.5) / kSecondsPerDay + kUnixEpochDay;
}

bool Date_ToSeconds(double value, int64_t* seconds) {
    // Floor is needed before 1970: second -1 is stored as -0.5 seconds from the epoch, which floor
    // takes back to -1 and truncation would turn into 0. The limit below stays under the int64
    // maximum of about 9.22e18, so the cast is defined. On failure *seconds is left as it was.
    double s = std::floor((value - kUnixEpochDay) * kSecondsPerDay);
    // Far beyond any calendar the system can break down (about 292 billion years).
    if (!std::isfinite(s) || std::fabs(s) > 9.0e18) return false;
    *seconds = static_cast<int64_t>(s);
    return true;
}

bool Date_IsLeapYear(int64_t year) {
    // 2000 and 2024 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t Date_DaysInMonth(int32_t month, int64_t year) {
    // Also guards the index into kMonthDays.
    if (month < 1 || month > 12) return 0;
    return month == 2 && Date_IsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

bool Date_IsValid(int32_t day, int32_t month, int32_t year) {
    if (year < 1900 || month < 1 || month > 12) return false;
    // 29 February 1900 is refused, since that year has 28 days in February.
    return day >= 1 && day <= Date_DaysInMonth(month, year);
}

int64_t Date_SecondsOfYear(int64_t year, int32_t month, int32_t day, int32_t hour,
                           int32_t minute, int32_t second) {
    int64_t days = 0;
    // Adds the whole months before this one; the second condition ends the sum at December for a
    // month above 12. For 1 March 2024 it is 31 + 29 = 60 days, and the result is 5184000.
    for (int32_t m = 1; m < month && m <= 12; ++m) days += Date_DaysInMonth(m, year);
    // days is 64-bit, which carries the multiplications by 24 and 3600 in 64 bits; the minutes are
    // a separate product and need their own cast.
    return ((days + day - 1) * 24 + hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
}

// InitMiscFunctions calls this last, which puts the date rows at the end of the group. The order
// of kDateRows is the order of registration.
void InitMiscFunctions_Dates() {
    for (const DateRow& row : kDateRows) Function_Add(row.name, row.routine, row.argCount, false);
}
