// The network_* built-ins over the socket table: sockets, servers, connects, packets,
// datagrams, broadcasts, name resolution, time-outs and settings. Received data, connections
// and connect results reach the game as networking events (see Networking/Net_Main.h).
//
// Each built-in sets its default result, then checks the argument count and kinds (numbers
// and texts); the first failure is a non-fatal run-time error and the default result stays.
// A socket number outside 0 to 1023 or a free slot does nothing.
#pragma once

// Registers the network built-ins with the built-in registry, after clearing every slot.
void InitNetworkFunctions();
