// The JSON object: JSON.parse reads the text with json-c and makes script objects of it;
// JSON.stringify is the property walker's JSON text.
#include "Code/Code_Variable.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Iterator.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Object/Object_ScriptBase.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>

void JS_JSON_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const RValue undefined = RValue_Undefined();
    RValue text;
    const int status = JS_ToString(&text, argc >= 1 ? &args[0] : &undefined);
    if (status != JS_CONVERT_DONE) {
        RValue_Release(text);
        if (status == JS_CONVERT_FAILED)
            JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
        return;
    }
    const char* bytes = String_GetText(&text);
    if (bytes == nullptr) bytes = "";
    const size_t length = std::strlen(bytes);

    json_tokener* tokener = json_tokener_new();
    json_object* tree = json_tokener_parse_ex(tokener, bytes, static_cast<int>(length));
    const bool failed = json_tokener_get_error(tokener) != json_tokener_success;
    // The tokener reads the white space after a value too: it stops early only at a
    // character that does not belong.
    const size_t stopped = json_tokener_get_parse_end(tokener);
    json_tokener_free(tokener);
    RValue_Release(text);
    if (stopped < length) {
        json_object_put(tree);
        char message[128];
        std::snprintf(message, sizeof(message),
                      "JSON.parse - unexpected non-whitespace character at pos %d of input",
                      static_cast<int>(stopped));
        JS_ThrowSyntaxError(message);
        return;
    }
    if (failed) {
        json_object_put(tree);
        JS_ThrowSyntaxError("JSON.parse - error parsing input data");
        return;
    }
    RValue_Release(result);
    RValue made = RValue_Undefined();
    const bool whole = JS_ObjectFromJSON(tree, &made);
    json_object_put(tree);
    if (whole)
        result = made;
    else
        RValue_Release(made); // a plain object: the collector takes it
}

void JS_InitJSON() {
    QFObjectBase* json = JS_NewObjectRaw();
    JS_AttachMethod(json, "parse", JS_JSON_parse, 0, JS_ATTRIBUTES_BUILTIN);
    JS_AttachMethod(json, "stringify", JS_JSON_stringify, 0, JS_ATTRIBUTES_BUILTIN);
    if (Global_Object != nullptr) Global_Object->AddObject("JSON", json, 0);
}
