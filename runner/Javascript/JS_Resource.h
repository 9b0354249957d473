// Script objects filled from data outside the script code: the global "resource" object of
// resource names, the script functions of the global object, and plain objects made from a
// parsed JSON object. Used while the game data is read with the object model on, and by
// JSON.parse.
#pragma once

#include "Code/Code_Value.h"

struct json_object;

// The global object's "resource" (attributes 1): a plain object with one property per defined
// resource, named by the resource and holding its index as a real, attributes 1 (enumerable,
// neither writable nor configurable). The kinds are walked in this order: objects, sprites,
// sounds, audio assets, backgrounds, paths, fonts, timelines, scripts, rooms, shaders; a
// name met again in a later kind takes the later kind's index.
void Resource_CreateNameObject();
// Sets every script whose name has no '@' on the global object under its name (attributes
// 0), as the function object that "@@script_ref@@" makes of it.
void JS_AddScriptFunctions();
// `result` := a new plain object with one property per entry of the JSON object, in order,
// attributes 7: booleans, numbers and texts as their scalar values (booleans become the reals
// 1 and 0), nested objects as nested plain objects, arrays as the real 0; an entry whose
// value is JSON null makes no property. The old content of `result` is released. A key that
// names an internal property throws TypeError (JS_AllowedName) and ends the making: false,
// the object made so far in `result`. Nested objects go as deep as the reader went (json-c
// stops at 32 levels).
bool JS_ObjectFromJSON(json_object* json, RValue* result);
