// The JSON text of a ds_map file read back into a map (ds_map_secure_load).
#include "Support/Support_File.h"

#include "Support/Support_DSJson.h"
#include "Support/Support_DSMap.h"

#include <json-c/json.h>

int32_t JSON_DecodeMapText(const char* text, int32_t map) {
    if (text == nullptr) return -1;
    json_object* json = json_tokener_parse(text);
    if (json == nullptr) return -1;
    int32_t result = -1;
    if (json_object_is_type(json, json_type_object)) {
        if (map < 0) {
            result = JSON_ToMap(json);
        } else if (CDS_Map* target = DS_GetMap(map)) {
            JSON_FillMap(json, target);
        }
    }
    json_object_put(json);
    return result;
}
