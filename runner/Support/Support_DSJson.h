// JSON for maps and lists: values to json-c trees and back, and the encoder's own text
// layout. json-c parses; the text is printed here, since saves written by one build must
// read the same in another: "{ "a": 1.000000 }", "[ 1.000000, "x" ]", "{ }", "[ ]".
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

struct json_object;
class CDS_Map;
class CDS_List;

// A new JSON value for a value (null for kinds JSON cannot carry, for NaN and the
// infinities, and for a container met again inside itself). The caller releases it with
// json_object_put.
json_object* JSON_FromValue(const RValue* v);
// An object with one member per entry in iteration order (a later entry whose name is
// already present replaces the earlier one and takes the last place).
json_object* JSON_FromMap(const CDS_Map* map);
// An array with one element per item.
json_object* JSON_FromList(const CDS_List* list);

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

// The encoder's text of a JSON value, as a new tracked text.
char* JSON_PrintText(json_object* json);
// The text of the map of a handle (a new tracked text), or null when it names no map.
char* JSON_EncodeMap(int32_t handle);
// For a valid map handle, frees *holder and gives it the map's text; else no change.
void JSON_EncodeMapText(int32_t handle, char** holder);
// json_decode of a text: a new map's handle, or -1 when the text cannot be parsed even
// after wrapping it as the member "default".
int32_t JSON_Decode(const char* text);
