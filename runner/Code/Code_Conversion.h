// Values turned into text (string building, error messages, the console) and into
// numbers (the real, ptr and int64 built-ins).
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// A growable text block is three variables of the caller: `start` (tracked block, may be
// null with capacity 0), `cursor` (at the terminating NUL) and `capacity` in bytes.
// Appends `text`: when the block is too small it becomes max(2 * capacity, need + 1) bytes,
// need being the bytes in use plus the text plus its NUL; the cursor moves with it.
void TextCursor_Append(char** cursor, char** start, int32_t* capacity, const char* text);

// Appends the printed form of `value` to a growable text block:
//   real     "NaN"; an integral real as "%lld"; otherwise "%.2f" (3 -> "3", 2.5 -> "2.50")
//   string   its text (nothing for a null record or text)
//   array    "{ ", per row "{ " + elements joined by "," + " }, ", then " }"; an array met
//            a second time within one print (a cycle) prints as "{ " + " }"
//   pointer  "%p";  undefined "undefined";  int32 "%d";  int64 "%lld"
//   bool     "0" when its real is 0, else "1"
//   object   "null" for null; else the text its callable "toString" gives, if any
//   others   nothing
void Value_ToText(char** cursor, char** start, int32_t* capacity, const RValue* value);

// A text buffer: tracked data, capacity and length in bytes; starts all zero. The data,
// once there, stays NUL-terminated.
struct TextBuffer {
    char* data;
    int32_t capacity;
    int32_t length;
};
// Appends the printed form of `value` (grows the data by half again as needed).
void TextBuffer_AppendValue(TextBuffer* buffer, const RValue* value);
// The text so far ("" before anything was appended).
inline const char* TextBuffer_Text(const TextBuffer* buffer) {
    return buffer->data != nullptr ? buffer->data : "";
}
// Frees the data and empties the buffer.
void TextBuffer_Free(TextBuffer* buffer);

// The core of the real built-in: a real as itself; a string's leading decimal number
// (white space, sign, digits, fraction, exponent; 0 when there is none); a pointer as a
// signed 32-bit integer; int32 and int64 converted ("%s conversion results in loss of
// data" when an int64 does not survive the trip). Other kinds: "%s argument incorrect
// type" and 0. The %s names the built-in being run.
double Value_ToReal(const RValue* value);

// The core of the ptr built-in: a real truncated to 64 bits; a string's leading
// hexadecimal number (optional sign and 0x, saturating at the 64-bit range); pointers and
// integers as they are; of which the low 32 bits. Other kinds report as Value_ToReal.
int32_t Value_ToPointer(const RValue* value);

// The core of the int64 built-in: a real truncated; a string's leading decimal integer
// (saturating at the 64-bit range); pointers and int32 sign-extended; int64 itself. Other
// kinds report as Value_ToReal.
int64_t Value_ToInt64(const RValue* value);

// How an object value finds its text: looks up the object's "toString" property and, when
// it is callable, calls it with the object as this and no arguments into `result` (which
// starts unset) and returns true; false when it is missing or not callable. The script
// object model installs its lookup here; until then no object has a callable "toString".
using ObjectToStringFn = bool (*)(QFObjectBase* object, RValue* result);
extern ObjectToStringFn Value_ObjectToString;
