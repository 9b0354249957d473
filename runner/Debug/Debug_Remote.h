// The remote debugger's link as the rest of the runner sees it.
//
// No debugger transport is built yet: Debug_IsConnected stays false until a connection
// record exists. Console text is collected for the next debugger packet.
#pragma once

#include <cstddef>
#include <string>

// True while a remote debugger is connected.
bool Debug_IsConnected();
// Appends console text for the next debugger packet; a text that would take the
// collection past 32,766 bytes is dropped.
void Debug_AppendOutput(const char* text);
// The collected text (for the packet writer and tests), and emptying it.
const std::string& Debug_CollectedOutput();
void Debug_ClearOutput();
// Marks the link as connected or not (the transport sets it; tests use it).
void Debug_SetConnected(bool connected);
