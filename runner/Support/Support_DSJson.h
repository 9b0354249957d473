// JSON for maps and lists: json-c trees to values, and the text of values. json-c parses;
// the text is written here, from the values themselves and measured before it is made,
// since saves written by one build must read the same in another:
// "{ "a": 1.000000 }", "[ 1.000000, "x" ]", "{ }", "[ ]".
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>
#include <string>
#include <vector>

struct json_object;
class CDS_Map;
class CDS_List;

// The value of a JSON scalar (boolean, double, int, string; undefined for null or none).
void JSON_ToValue(json_object* json, RValue* dest);
// A new map (list) filled from an object (array); it takes its slot only once filled, so
// nested containers take their handles first. Returns the handle.
int32_t JSON_ToMap(json_object* object);
int32_t JSON_ToList(json_object* array);
// The list of an object's array member `name` (an empty list when it is not an array).
int32_t JSON_ToList(json_object* object, const char* name);
// Adds the members (elements) to an existing map (list).
void JSON_FillMap(json_object* object, CDS_Map* map);
void JSON_FillList(json_object* array, CDS_List* list);

// The layouts of the JSON text the runner writes. Both space their containers alike:
// "{ "a": 1, "b": 2 }", "[ 1, 2 ]", "{ }", "[ ]".
enum class JsonLayout {
    Encoder, // json_encode's: reals as "%lf" ("1.500000"), a form feed as \u000c
    JsonC,   // json-c's spaced text (JSON.stringify): json-c's reals ("1.5"), a form feed as \f
};

// A member of an object written by JSON_WriteObject; the value is borrowed.
struct JsonMember {
    std::string name;
    const RValue* value;
};

// The JSON text of a value as a new tracked text. A real is a number (NaN and the
// infinities null), a string a JSON string, an array its items row by row, a value marked
// as a map or list that container (a map's entries as members named by their keys, a
// string's text or a real truncated to an integer, a later equal name replacing the earlier
// member and taking the last place), undefined "{ }", a pointer its address as a string,
// anything else null; a container met again inside itself is null ("[ ]" for an array).
// The text is measured before it is written: one longer than the strings' limit is
// refused through Runtime_StringFits as `operation`'s, and the result is null.
char* JSON_WriteValue(const RValue* v, JsonLayout layout, const char* operation);
// An object of the members, written as JSON_WriteValue writes values; a name met again
// keeps its first place and takes the later value.
char* JSON_WriteObject(const std::vector<JsonMember>& members, JsonLayout layout,
                       const char* operation);
// json_encode's text of the map of a handle (a new tracked text, JsonLayout::Encoder), or
// null when it names no map or the text is refused as too long.
char* JSON_EncodeMap(int32_t handle);
// For a valid map handle, frees *holder and gives it the map's text (json_encode's, refused
// as `operation`'s); else no change.
void JSON_EncodeMapText(int32_t handle, char** holder, const char* operation);
// json_decode of a text: a new map's handle, or -1 when the text cannot be parsed even
// after wrapping it as the member "default".
int32_t JSON_Decode(const char* text);
