// The scripts' view of networking: the table of 1024 socket slots (a slot number is the
// socket index the game uses), the per-frame network step and the "Networking"
// asynchronous event (kind 68). Unlike other asynchronous results, networking events are
// raised at once inside Net_Tick, with one reused ds_map as async_load.
#pragma once

#include <cstdint>

class qfServer;
class qfSocket;

constexpr int32_t kNetSlotCount = 1024;
// Clients a server may take at most.
constexpr int32_t kNetMaxClients = 1014;

struct SocketSlot {
    bool inUse = false;
    bool acceptedClient = false; // a client accepted by a server of the table
    qfSocket* socket = nullptr;  // null for a server slot
    qfServer* server = nullptr;  // null for a socket slot
};

// Networking event types (the map's "type").
enum : int32_t {
    NET_EVENT_CONNECT = 1,
    NET_EVENT_DISCONNECT = 2,
    NET_EVENT_DATA = 3,
    NET_EVENT_CONNECT_RESULT = 4,
};

// The slot of a number; null when out of range or not in use.
SocketSlot* Net_Slot(int32_t slot);
// The socket of a slot: its socket, or a server's main socket; null when none.
qfSocket* Net_SlotSocket(int32_t slot);
// The first free slot, marked in use and empty; -1 when all are used.
int32_t Net_AllocSlot();
// Frees the slot holding the socket, deleting it; returns the slot, or -1.
int32_t Net_FreeSlotOf(qfSocket* socket);
// Frees a slot: a server forgets its clients (they keep their slots) and is deleted; a
// socket leaves every server, is closed and deleted.
void Net_DestroySocket(int32_t slot);
void Net_PollAllServers();
// Once a frame: sockets' connects and handshakes, servers' polls, sockets' reads, then the
// reliable layer's tick.
void Net_Tick();
// Destroys every slot (runner shutdown).
void Net_CloseAll();

// Sends a framed packet: the send result of header plus bytes.
int32_t Net_SendPacket(qfSocket* socket, const uint8_t* bytes, int32_t size);
// Delivers a received packet as a data event (the payload of a framed packet, else all of
// it) in a new buffer that is deleted after the event. A header announcing more payload
// than arrived is refused with a console line.
void Net_ReceivePacket(qfSocket* socket, int32_t size, const uint8_t* bytes);
// A datagram to a host from a slot's socket: reliable when asked with a header on a
// reliable socket, else as it is or framed. -1 for a bad slot or buffer.
int32_t Net_SendUdp(int32_t slot, const char* host, int32_t port, int32_t buffer, int32_t size,
                    bool withHeader);

// The events. The map is made on the first event and cleared before each later one.
void Net_RaiseConnectEvent(int32_t server, int32_t client, int32_t port, const char* address,
                           bool connected);
void Net_RaiseConnectResult(qfSocket* socket, bool succeeded);
void Net_RaiseDataEvent(qfSocket* socket, int32_t buffer, int32_t size);

// What runs the event: by default every instance of every object with "other" event 68.
// A test may install its own (null restores the default); async_load names the map while
// it runs.
using NetEventDispatch = void (*)(int32_t eventType);
void Net_SetEventDispatch(NetEventDispatch dispatch);
