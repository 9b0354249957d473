// What the operating system tells about itself: its kernel release and the machine's
// identifier. Failures come back as false, outputs untouched.
#pragma once

#include <string>

// The kernel release's first two numbers ("6.1.0-18-amd64" gives 6 and 1).
bool System_OSVersion(int* major, int* minor);
// The machine's identifier as the system keeps it in /etc/machine-id (else
// /var/lib/dbus/machine-id): its first line, without the line end; false when neither
// file holds one.
bool System_MachineId(std::string* id);
// True when a network interface other than loopback is up and has an address.
bool System_NetworkConnected();
