// Time values of the script object model and the small built-ins beside them: the
// arithmetic that Date objects rest on, Date.now, Date.UTC and Date.parse, Math.random,
// the Boolean function and Object.prototype.toString.
//
// A time value is a real: milliseconds since 1970-01-01 00:00:00 UTC, within +-8.64e15, or
// NaN. No time zone or daylight saving applies anywhere: local time is UTC.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

class CInstance;

constexpr double JS_MS_PER_DAY = 86400000.0;

// The NaN of an invalid time (every bit set but the sign bit).
double JS_TimeNaN();

double JS_DaysInYear(double year);
double JS_DayFromYear(double year);
double JS_TimeFromYear(double year);
double JS_YearFromTime(double t);
// 0 to 11 (-1 past the year's last day, which no valid time reaches).
double JS_MonthFromTime(double t);
// 1 to 31.
double JS_DateFromTime(double t);
// NaN when any argument is infinite or NaN; each part is floored.
double JS_MakeTime(double hour, double minute, double second, double ms);
double JS_MakeDay(double year, double month, double date);
double JS_MakeDate(double day, double time);
// NaN for infinite, NaN or |t| > 8.64e15; else floor(t).
double JS_TimeClip(double t);

// The generator behind Math.random: a 15-bit linear congruential generator (x := x * 214013
// + 2531011 in 32 bits, drawing (x >> 16) & 0x7FFF), seeded with 2101988 when the game is
// prepared, so that the sequence repeats from run to run.
void JS_RandomSeed(uint32_t seed);
int32_t JS_RandomNext();

// Built-in routines (the common built-in signature). A missing argument reads as undefined.
void JS_Date_now(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_UTC(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Date_parse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_random(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Boolean_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Object_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc,
                                  RValue* args);
