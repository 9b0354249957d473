// The standard object families that are set up by their own files: String, Math, Boolean,
// the error kinds, Number, Date, RegExp and JSON. Until those files are part of the build,
// these steps make nothing.
#include "Javascript/JS_Standard.h"

void JS_InitString() {}
void JS_InitMath() {}
void JS_InitBoolean() {}
void JS_InitErrors() {}
void JS_InitNumber() {}
void JS_InitDate() {}
void JS_InitRegExp() {}
void JS_InitJSON() {}
