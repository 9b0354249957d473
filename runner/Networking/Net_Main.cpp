#include "Networking/Net_Main.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Linux/Linux_CommandLine.h"
#include "Networking/Async_Request.h"
#include "Networking/Net_Reliable.h"
#include "Networking/Net_Server.h"
#include "Networking/Net_Socket.h"
#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Object/Object_Lists.h"
#include "Support/Support_DSMap.h"

#include <cstring>
#include <vector>

namespace {

SocketSlot g_netSlots[kNetSlotCount];
int32_t g_netEventMap = -1;
NetEventDispatch g_netDispatch = nullptr;

// Sockets and servers are read in loops that run game events; one destroyed meanwhile is
// closed at once and deleted once the outermost network loop has ended.
int32_t g_netBusy = 0;
std::vector<qfSocket*> g_netDeadSockets;
std::vector<qfServer*> g_netDeadServers;

void NetFlushDead() {
    std::vector<qfSocket*> sockets;
    sockets.swap(g_netDeadSockets);
    std::vector<qfServer*> servers;
    servers.swap(g_netDeadServers);
    for (qfSocket* s : sockets)
        delete s;
    for (qfServer* s : servers)
        delete s;
}

// Marks the network busy while it lives.
class NetBusyScope {
  public:
    NetBusyScope() { ++g_netBusy; }
    ~NetBusyScope() {
        if (--g_netBusy == 0) NetFlushDead();
    }
    NetBusyScope(const NetBusyScope&) = delete;
    NetBusyScope& operator=(const NetBusyScope&) = delete;
};

void NetRelease(qfSocket* socket) {
    if (socket == nullptr) return;
    socket->Close();
    if (g_netBusy == 0) {
        delete socket;
        return;
    }
    socket->doomed = true;
    g_netDeadSockets.push_back(socket);
}

void NetRelease(qfServer* server) {
    if (server == nullptr) return;
    if (server->mainSocket != nullptr) {
        server->mainSocket->Close();
        server->mainSocket->doomed = true;
    }
    if (g_netBusy == 0)
        delete server;
    else
        g_netDeadServers.push_back(server);
}

// Every instance of every object with the networking event: connections and connect
// results behind the room-change rule, data with the instance's own object.
void NetDispatchToInstances(int32_t eventType) {
    const ObjectEventList* list = ObjectLists_Get(EVENT_OTHER, ASYNC_NETWORKING);
    if (list == nullptr) return;
    int32_t count = list->count;
    for (int32_t k = 0; k < count; ++k) {
        CObject* object = Object_Find(list->objects[k]);
        if (object == nullptr) continue;
        for (ObjectInstanceNode* node = object->instances.first; node != nullptr;) {
            ObjectInstanceNode* next = node->next;
            CInstance* instance = node->instance;
            if (eventType == NET_EVENT_DATA)
                PerformEvent(instance, instance, instance->objectIndex, EVENT_OTHER,
                             ASYNC_NETWORKING);
            else
                Instance_PerformEvent(instance, instance, EVENT_OTHER, ASYNC_NETWORKING);
            node = next;
        }
    }
}

// The reused event map, made when missing (a script may have destroyed it) and cleared.
int32_t NetPrepareEventMap() {
    if (g_netEventMap < 0 || DS_GetMap(g_netEventMap) == nullptr)
        g_netEventMap = DS_MapCreate();
    else
        DS_MapClear(g_netEventMap);
    return g_netEventMap;
}

void NetRaise(int32_t eventType) {
    int32_t saved = async_load;
    async_load = g_netEventMap;
    if (g_netDispatch != nullptr)
        g_netDispatch(eventType);
    else
        NetDispatchToInstances(eventType);
    async_load = saved;
}

} // namespace

// ---- Slots ---------------------------------------------------------------------------------

SocketSlot* Net_Slot(int32_t slot) {
    if (slot < 0 || slot >= kNetSlotCount || !g_netSlots[slot].inUse) return nullptr;
    return &g_netSlots[slot];
}

qfSocket* Net_SlotSocket(int32_t slot) {
    SocketSlot* entry = Net_Slot(slot);
    if (entry == nullptr) return nullptr;
    if (entry->socket != nullptr) return entry->socket;
    return entry->server != nullptr ? entry->server->mainSocket : nullptr;
}

int32_t Net_AllocSlot() {
    for (int32_t i = 0; i < kNetSlotCount; ++i) {
        if (g_netSlots[i].inUse) continue;
        g_netSlots[i] = SocketSlot{};
        g_netSlots[i].inUse = true;
        return i;
    }
    return -1;
}

int32_t Net_FreeSlotOf(qfSocket* socket) {
    for (int32_t i = 0; i < kNetSlotCount; ++i) {
        if (!g_netSlots[i].inUse || g_netSlots[i].socket != socket) continue;
        qfServer* server = g_netSlots[i].server;
        g_netSlots[i] = SocketSlot{};
        NetRelease(socket);
        NetRelease(server);
        return i;
    }
    return -1;
}

void Net_DestroySocket(int32_t slot) {
    SocketSlot* entry = Net_Slot(slot);
    if (entry == nullptr) return;
    qfSocket* socket = entry->socket;
    qfServer* server = entry->server;
    *entry = SocketSlot{};
    if (server != nullptr) {
        for (SocketSlot& s : g_netSlots)
            if (s.inUse && s.acceptedClient && s.socket != nullptr &&
                server->master.Contains(s.socket)) {
                server->RemoveClient(s.socket);
                s.acceptedClient = false;
            }
        NetRelease(server);
    }
    if (socket != nullptr) {
        for (SocketSlot& s : g_netSlots)
            if (s.inUse && s.server != nullptr) s.server->RemoveClient(socket);
        socket->state = SOCKET_CLOSED;
        NetRelease(socket);
    }
}

void Net_PollAllServers() {
    NetBusyScope busy;
    for (SocketSlot& s : g_netSlots)
        if (s.inUse && s.server != nullptr) s.server->Poll();
}

void Net_Tick() {
    NetBusyScope busy;
    for (int32_t i = 0; i < kNetSlotCount; ++i) {
        SocketSlot& s = g_netSlots[i];
        if (!s.inUse) continue;
        if (s.socket != nullptr) s.socket->Tick();
        if (!s.inUse) continue;
        if (s.server != nullptr) {
            s.server->Poll();
            continue;
        }
        qfSocket* socket = s.socket;
        if (socket == nullptr || socket->receive.empty() || s.acceptedClient ||
            socket->connecting || socket->handshakePending || socket->handle == net::kNoSocket)
            continue;
        if (socket->type == 1)
            socket->ReadDatagrams();
        else
            socket->ReadPackets(nullptr);
    }
    Rely_Tick();
}

void Net_CloseAll() {
    for (int32_t i = 0; i < kNetSlotCount; ++i)
        Net_DestroySocket(i);
    Rely_Reset();
}

// ---- Packets -------------------------------------------------------------------------------

int32_t Net_SendPacket(qfSocket* socket, const uint8_t* bytes, int32_t size) {
    if (Runner_Options.networkDebug) {
        Console_Main->Output("WRI : ");
        Net_HexDump(bytes, size);
    }
    size_t length = static_cast<size_t>(size) + kNetPacketHeaderSize;
    if (socket->sendBuffer.size() < length) socket->sendBuffer.resize(length);
    Net_PutU32(socket->sendBuffer.data(), kNetPacketMagic);
    Net_PutU32(socket->sendBuffer.data() + 4, kNetPacketHeaderSize);
    Net_PutU32(socket->sendBuffer.data() + 8, static_cast<uint32_t>(size));
    if (size > 0) std::memcpy(socket->sendBuffer.data() + kNetPacketHeaderSize, bytes, size);
    if (socket->handle == net::kNoSocket) return -1;
    return socket->Send(socket->sendBuffer.data(), static_cast<int32_t>(length));
}

void Net_ReceivePacket(qfSocket* socket, int32_t size, const uint8_t* bytes) {
    if (Runner_Options.networkDebug) {
        Console_Main->Output("RCV : ");
        Net_HexDump(bytes, size);
    }
    const uint8_t* payload = bytes;
    int32_t length = size;
    if (size >= kNetPacketHeaderSize && Net_GetU32(bytes) == kNetPacketMagic &&
        Net_GetU32(bytes + 4) == uint32_t(kNetPacketHeaderSize)) {
        uint32_t announced = Net_GetU32(bytes + 8);
        if (announced > uint32_t(size - kNetPacketHeaderSize)) {
            Console_Main->Output("Packet from %s:%d announces %u bytes but holds %d, discarding\n",
                                 socket->addressText, socket->port, announced,
                                 size - kNetPacketHeaderSize);
            return;
        }
        payload = bytes + kNetPacketHeaderSize;
        length = static_cast<int32_t>(announced);
    }
    int32_t buffer = Buffer_Create(length, BUFFER_FIXED, 1);
    IBuffer* target = GetIBuffer(buffer);
    if (target == nullptr) return;
    if (length > 0) std::memcpy(target->GetData(), payload, static_cast<size_t>(length));
    Net_RaiseDataEvent(socket, buffer, length);
    Buffer_Delete(buffer);
}

int32_t Net_SendUdp(int32_t slot, const char* host, int32_t port, int32_t buffer, int32_t size,
                    bool withHeader) {
    qfSocket* socket = Net_SlotSocket(slot);
    IBuffer* source = GetIBuffer(buffer);
    if (socket == nullptr || source == nullptr) return -1;
    if (size < 0) return -1;
    if (size > source->size) size = source->size; // never past the buffer's bytes
    if (withHeader && socket->reliable) return Rely_Send(slot, host, port, buffer, size);
    return socket->SendDatagram(host, port, source->GetData(), size, withHeader);
}

// ---- Events --------------------------------------------------------------------------------

void Net_SetEventDispatch(NetEventDispatch dispatch) {
    g_netDispatch = dispatch;
}

void Net_RaiseConnectEvent(int32_t server, int32_t client, int32_t port, const char* address,
                           bool connected) {
    int32_t map = NetPrepareEventMap();
    int32_t eventType = connected ? NET_EVENT_CONNECT : NET_EVENT_DISCONNECT;
    DS_MapAddRealDirect(map, "type", eventType);
    DS_MapAddRealDirect(map, "id", server);
    DS_MapAddRealDirect(map, "socket", client);
    DS_MapAddRealDirect(map, "port", port);
    DS_MapAddStringDirect(map, "ip", address);
    NetRaise(eventType);
}

void Net_RaiseConnectResult(qfSocket* socket, bool succeeded) {
    int32_t map = NetPrepareEventMap();
    DS_MapAddRealDirect(map, "type", NET_EVENT_CONNECT_RESULT);
    DS_MapAddRealDirect(map, "socket", socket->index);
    DS_MapAddRealDirect(map, "id", socket->index);
    DS_MapAddRealDirect(map, "succeeded", succeeded ? 1 : 0);
    DS_MapAddStringDirect(map, "ip", socket->addressText);
    DS_MapAddRealDirect(map, "port", socket->port);
    NetRaise(NET_EVENT_CONNECT_RESULT);
}

void Net_RaiseDataEvent(qfSocket* socket, int32_t buffer, int32_t size) {
    int32_t map = NetPrepareEventMap();
    DS_MapAddRealDirect(map, "type", NET_EVENT_DATA);
    DS_MapAddRealDirect(map, "id", socket->index);
    DS_MapAddRealDirect(map, "buffer", buffer);
    DS_MapAddRealDirect(map, "size", size);
    DS_MapAddStringDirect(map, "ip", socket->addressText);
    DS_MapAddRealDirect(map, "port", socket->port);
    NetRaise(NET_EVENT_DATA);
}
