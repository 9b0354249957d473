#include "Debug/Debug_Remote.h"

#include <cstring>

namespace {
constexpr size_t kMaxCollected = 32766;
bool g_connected = false;
std::string g_collected;
} // namespace

bool Debug_IsConnected() { return g_connected; }

void Debug_AppendOutput(const char* text) {
    if (text == nullptr) return;
    size_t n = std::strlen(text);
    if (g_collected.size() + n > kMaxCollected) return;
    g_collected.append(text, n);
}

const std::string& Debug_CollectedOutput() { return g_collected; }
void Debug_ClearOutput() { g_collected.clear(); }
void Debug_SetConnected(bool connected) { g_connected = connected; }
