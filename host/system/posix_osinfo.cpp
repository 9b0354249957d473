/*
 * Answers three independent questions from uname, the machine-id files and the list of network
 * interfaces; no state is kept, so each call asks the system afresh.
 */
#include "host/system/osinfo.h"

#include <cstdio>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>

bool System_OSVersion(int* major, int* minor) {
    struct utsname names {};
    if (uname(&names) != 0) return false;
    // Parsing goes into locals so that a release without two numbers leaves the caller's values
    // alone.
    int a = 0, b = 0;
    if (std::sscanf(names.release, "%d.%d", &a, &b) != 2) return false;
    *major = a;
    *minor = b;
    return true;
}

bool System_MachineId(std::string* id) {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string line;
        // A missing or empty first file falls through to the second.
        if (in && std::getline(in, line) && !line.empty()) {
            *id = line;
            return true;
        }
    }
    return false;
}

bool System_NetworkConnected() {
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (struct ifaddrs* i = list; i != nullptr && !connected; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, which must be skipped before its
        // family is read.
        if (i->ifa_addr == nullptr) continue;
        int family = i->ifa_addr->sa_family;
        connected = (i->ifa_flags & IFF_UP) != 0 && (i->ifa_flags & IFF_LOOPBACK) == 0 &&
                    (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return connected;
}
