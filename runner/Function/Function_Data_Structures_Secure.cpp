// ds_map_secure_save and ds_map_secure_load: a map's JSON text in Base64 behind an 80-digit
// key derived from the machine identifier. The key binds the file to the machine that wrote
// it; the content is not enciphered and anyone can read it.
#include "Base/Common.h"
#include "Function/Function_Data_Structures.h"
#include "Function/Function_Data_Structures_Routines.h"
#include "Function/Function_Service.h"
#include "IO/IO_LoadSave.h"
#include "Support/Support_DSJson.h"
#include "Support/Support_Digest.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kSecureKeyLength = 80;
// Combined with the identifier's character at the chosen position (odd, even positions).
constexpr uint8_t kSecureConstantOdd = 0x5A;
constexpr uint8_t kSecureConstantEven = 0xC3;

std::vector<uint8_t> SecureTextWithZero(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

} // namespace

std::string DS_SecureKeyOf(const char* identifier) {
    std::string id = identifier != nullptr ? identifier : "";
    if (id.empty()) id = "-";
    unsigned sum = 0;
    for (unsigned char c : id)
        sum += c;
    size_t position = sum % id.size();
    unsigned char c = static_cast<unsigned char>(id[position]);
    uint8_t mixed = static_cast<uint8_t>(c ^ (position % 2 != 0 ? kSecureConstantOdd : kSecureConstantEven));
    char digits[4];
    std::snprintf(digits, sizeof(digits), "%03d", mixed);
    std::string salted = id;
    salted.insert(position, digits);

    SHA1Context a, b;
    SHA1_Reset(&a);
    std::vector<uint8_t> bytesA = SecureTextWithZero(salted);
    SHA1_Input(&a, bytesA.data(), static_cast<uint32_t>(bytesA.size()));
    SHA1_Result(&a);
    SHA1_Reset(&b);
    std::vector<uint8_t> bytesB = SecureTextWithZero(digits);
    SHA1_Input(&b, bytesB.data(), static_cast<uint32_t>(bytesB.size()));
    SHA1_Result(&b);
    std::string key;
    for (int i = 0; i < 5; ++i) {
        char word[20];
        std::snprintf(word, sizeof(word), "%08x%08x", a.hash[i], b.hash[i]);
        key += word;
    }
    return key;
}

namespace {

std::string DS_SecureKey() {
    char* id = Platform_GetMachineId();
    std::string key = DS_SecureKeyOf(id);
    MemoryManager::Free(id);
    return key;
}

bool DS_SecureCheck(const char* text, size_t length) {
    if (length < kSecureKeyLength) return false;
    std::string key = DS_SecureKey();
    for (size_t group = 0; group < 5; ++group)
        if (std::memcmp(text + group * 16, key.data() + group * 16, 16) != 0) return false;
    return true;
}

} // namespace

DS_BUILTIN(F_DsMapSecureSave) {
    DS_ResultReal(result, 0);
    int32_t handle = Arg_GetInt32(args, 0);
    const char* name = Arg_GetString(args, 1);
    if (name == nullptr) return;
    std::string key = DS_SecureKey();
    char* text = String_Duplicate("{ }");
    JSON_EncodeMapText(handle, &text, "ds_map_secure_save");
    size_t length = std::strlen(text) + 1; // with its terminating zero
    std::vector<char> payload(4 * ((length + 2) / 3) + 1);
    Base64_Encode(text, length, payload.data());
    MemoryManager::Free(text);
    std::string content = key + payload.data();
    LoadSave_WriteFile(name, content.data(), static_cast<int32_t>(content.size()));
}

DS_BUILTIN(F_DsMapSecureLoad) {
    DS_ResultReal(result, -1);
    const char* name = Arg_GetString(args, 0);
    if (name == nullptr) return;
    int32_t size = 0;
    uint8_t* data = LoadSave_ReadSaveFile(name, &size);
    if (data == nullptr) return;
    const char* text = reinterpret_cast<const char*>(data);
    if (size >= 0 && DS_SecureCheck(text, static_cast<size_t>(size))) {
        std::string rest(text + kSecureKeyLength, static_cast<size_t>(size) - kSecureKeyLength);
        std::vector<uint8_t> decoded(rest.size() * 3 / 4 + 4, 0);
        Base64_Decode(rest.c_str(), decoded.size(), decoded.data(), true);
        json_object* parsed = json_tokener_parse(reinterpret_cast<const char*>(decoded.data()));
        if (parsed != nullptr) {
            if (json_object_is_type(parsed, json_type_object)) DS_ResultReal(result, JSON_ToMap(parsed));
            json_object_put(parsed);
        }
    }
    MemoryManager::Free(data);
}
