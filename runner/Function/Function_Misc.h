// The "Misc.." group of built-ins: running events by hand, alarms, global and instance
// variables by name, debug output and the debug overlay switch, the external-function
// built-ins, a few window and clipboard built-ins of the platform layer, and the date
// built-ins. Main thread only.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// Registers the group in its fixed order: event_inherited, event_perform, event_user,
// event_perform_object; the 21 external-function rows (flag 1; only while
// Externals_Disabled is clear); window_handle, window_device, show_debug_message,
// show_debug_overlay, set_program_priority, set_application_title, alarm_set, alarm_get,
// the 14 variable rows, clipboard_has_text, clipboard_set_text, clipboard_get_text; then
// the 49 date rows.
void InitMiscFunctions();

class CInstance;

// The core of event_inherited: the running event (event_type, event_number) of the parent
// of the object that owns it (event_object), on self and other; nothing without self or
// parent.
void Event_Inherited(CInstance* self, CInstance* other);

// Prints a value on Console_Debug as "%s\n": a plain string value as its text, any other
// value in its printed form (3.5 as "3.50").
void DebugMessage_Print(const RValue* value);


// ---- Dates ----
//
// A date-time value is a real number of days since 30 December 1899 00:00, the fraction
// being the time of day. Seconds since 1 January 1970 00:00 UTC become (s + 0.5) / 86400 +
// 25569; the half second keeps the way back exact. Dates before 1970 work the same way.

// Calendar fields in local time while set (the start), else in UTC.
extern bool Date_LocalTime;
// The clock behind "now" (date_current_datetime, date_current_date, date_current_time,
// date_is_today): whole seconds since 1970 (UTC). Null, the start, reads the system's clock;
// a test puts its own in place and null back.
extern int64_t (*Date_Clock)();

// A value from seconds since 1970 (UTC).
double Date_FromSeconds(int64_t seconds);
// The whole seconds since 1970 of a value (rounded down); false for a value too large to
// take apart (or not finite).
bool Date_ToSeconds(double value, int64_t* seconds);
// Divisible by 4 and not by 100, or divisible by 400.
bool Date_IsLeapYear(int64_t year);
// The days of a month 1..12 of a year (0 for another month).
int32_t Date_DaysInMonth(int32_t month, int64_t year);
// Month 1..12, day 1..the month's length, year from 1900 (the earliest year a date is
// made for).
bool Date_IsValid(int32_t day, int32_t month, int32_t year);
// Seconds since 1 January 00:00 of the year: ((days of the months before + day - 1) x 24
// + hour) x 3600 + minute x 60 + second.
int64_t Date_SecondsOfYear(int64_t year, int32_t month, int32_t day, int32_t hour,
                           int32_t minute, int32_t second);
