/*
 * Serves one port: Start opens the main socket, and Poll then does the work of each frame. For
 * TCP, PollTCP asks which watched sockets are readable, hands the main one to Accept and lets the
 * others run ReadPackets, which calls back into OnPacket; there a greeted client must complete the
 * handshake before its packets are passed on. For UDP, PollUDP drains the main socket into the
 * shared receive buffer. A client is held by both the master set and a slot, and leaves the set
 * before the slot is freed.
 */
#include "Networking/Net_Server.h"

#include "Code/Code_Console.h"
#include "Networking/Net_Main.h"
#include "Networking/Net_Reliable.h"

#include <algorithm>
#include <cstring>

namespace {} // namespace

// ---- SocketSet ------------------------------------------------------------------------------

void SocketSet::Add(qfSocket* socket) {
    // A null entry is a free place. With all 1024 taken nothing is added, and the handle is not
    // listed either.
    auto place = std::find(m_sockets.begin(), m_sockets.end(), nullptr);
    if (place == m_sockets.end()) return;
    *place = socket;
    bool listed = std::find(m_handles.begin(), m_handles.end(), socket->handle) != m_handles.end();
    if (!listed && static_cast<int32_t>(m_handles.size()) < kCapacity)
        m_handles.push_back(socket->handle);
}

bool SocketSet::Remove(qfSocket* socket) {
    auto place = std::find(m_sockets.begin(), m_sockets.end(), socket);
    if (place == m_sockets.end()) return false;
    *place = nullptr;
    auto listed = std::find(m_handles.begin(), m_handles.end(), socket->handle);
    if (listed != m_handles.end()) m_handles.erase(listed);
    return true;
}

bool SocketSet::Contains(const qfSocket* socket) const {
    return std::find(m_sockets.begin(), m_sockets.end(), socket) != m_sockets.end();
}

// Returns a copy, so PollTCP can walk it while Accept and Disconnect change the set.
std::vector<qfSocket*> SocketSet::Sockets() const {
    std::vector<qfSocket*> held;
    for (qfSocket* s : m_sockets)
        if (s != nullptr) held.push_back(s);
    return held;
}

// ---- qfServer -------------------------------------------------------------------------------

qfServer::qfServer(bool isRaw) : raw(isRaw) {}

qfServer::~qfServer() {
    delete mainSocket;
}

int32_t qfServer::Start(int32_t serverType, int32_t port, int32_t maximum) {
    if (serverType != 0 && serverType != 1) return -1;
    type = serverType;
    maxClients = maximum;
    auto* socket = new qfSocket(serverType);
    socket->Create();
    if (socket->handle == net::kNoSocket) {
        Console_Main->Output("Error: Can't open main server socket\n");
        delete socket;
        return -1;
    }
    int32_t result = socket->Bind(port);
    if (result != 0) {
        Console_Main->Output("cannot bind port ");
        delete socket;
        return result;
    }
    if (type == 0) {
        result = socket->Listen(5);
        if (result != 0) {
            Console_Main->Output("cannot listen on selected port");
            delete socket;
            return result;
        }
    }
    net::Endpoint local;
    // With port 0 the system picks one, say 50312, and that number is kept; if it cannot be asked,
    // 0 stays. Accept copies this port to its clients.
    socket->port =
        port == 0 && net::Socket_LocalEndpoint(socket->handle, &local) ? local.port : port;
    mainSocket = socket;
    master.Add(socket);
    return 0;
}

void qfServer::SetIndex(int32_t slot) {
    index = slot;
    if (mainSocket != nullptr) mainSocket->index = slot;
}

void qfServer::Poll() {
    if (mainSocket == nullptr || mainSocket->handle == net::kNoSocket) return;
    if (type == 1)
        PollUDP();
    else
        PollTCP();
}

bool qfServer::RemoveClient(qfSocket* socket) {
    bool removed = master.Remove(socket);
    // The count drops only when the client was in the set, so a second call for the same client
    // changes nothing.
    if (removed) --clientCount;
    return removed;
}

void qfServer::PollTCP() {
    std::vector<qfSocket*> sockets = master.Sockets();
    std::vector<net::SocketHandle> handles;
    for (qfSocket* s : sockets)
        handles.push_back(s->handle);
    // std::vector<bool> packs its bits and offers no bool array, so the marks are kept as chars,
    // all starting at 0.
    std::vector<char> marks(sockets.size(), 0);
    auto* readable = reinterpret_cast<bool*>(marks.data());
    int32_t ready =
        net::Socket_PollReadable(handles.data(), readable, static_cast<int32_t>(handles.size()), 0);
    if (ready == 0) return;
    if (ready < 0) Socket_ReportError();
    for (size_t i = 0; i < sockets.size(); ++i) {
        if (!readable[i] || mainSocket == nullptr || mainSocket->doomed) continue;
        qfSocket* socket = sockets[i];
        if (socket == mainSocket) {
            Accept();
            continue;
        }
        // The list was taken before the loop, so a client may have left since. Contains compares
        // only the pointer, and must come first, before socket is dereferenced.
        if (!master.Contains(socket) || socket->doomed) continue;
        // TCP reports a closed connection as readable with nothing to read, so false from
        // ReadPackets is taken as a departure. It is also false after an oversized packet.
        if (!socket->ReadPackets(this) && !socket->doomed) Disconnect(socket);
    }
}

void qfServer::Accept() {
    net::Endpoint peer;
    net::SocketHandle handle = net::Socket_Accept(mainSocket->handle, &peer);
    if (handle == net::kNoSocket) {
        Socket_ReportError();
        return;
    }
    int32_t slot = clientCount < maxClients ? Net_AllocSlot() : -1;
    if (slot < 0) {
        Refuse(handle);
        return;
    }
    auto* client = new qfSocket(handle, type, true);
    net::Socket_SetNoDelay(handle, true);
    SocketSlot* entry = Net_Slot(slot);
    entry->socket = client;
    entry->acceptedClient = true;
    ++clientCount;
    master.Add(client);
    net::Endpoint address;
    if (!net::Socket_PeerEndpoint(handle, &address)) address = peer;
    Socket_AddressText(address.address, client->addressText);
    Console_Main->Output("Client(%d) Connected: %s\n", slot, client->addressText);
    client->port = mainSocket->port;
    client->index = slot;
    // A raw client counts as connected at once. Otherwise the connect event waits until OnPacket
    // has checked the client's answer.
    if (!raw) {
        client->state = SOCKET_WAITING_ANSWER;
        if (client->Send(kNetGreeting, kNetGreetingSize) < kNetGreetingSize) {
            RemoveClient(client);
            Console_Main->Output("send error");
            Net_FreeSlotOf(client);
        }
        return;
    }
    client->state = SOCKET_CONNECTED;
    Net_RaiseConnectEvent(index, slot, client->port, client->addressText, true);
}

void qfServer::Refuse(net::SocketHandle handle) {
    net::Endpoint peer;
    char text[16] = "0.0.0.0";
    if (net::Socket_PeerEndpoint(handle, &peer)) Socket_AddressText(peer.address, text);
    Console_Main->Output("Client Refused: %s\n", text);
    if (net::Socket_Send(handle, kNetRefusal, kNetRefusalSize) < kNetRefusalSize)
        Console_Main->Output("send error");
    net::Socket_Close(handle);
}

void qfServer::Disconnect(qfSocket* client) {
    Console_Main->Output("Client(%d) Disconnected: %s\n", client->index, client->addressText);
    // Port and address are copied because the event below needs them after the slot is freed, when
    // the client is no longer read.
    int32_t clientPort = client->port;
    char address[16];
    std::memcpy(address, client->addressText, sizeof(address));
    RemoveClient(client);
    client->Close();
    // Only a client whose connection was announced gets a disconnect event; one that leaves during
    // the handshake goes without.
    int32_t was = client->state;
    client->state = SOCKET_CLOSED;
    int32_t slot = Net_FreeSlotOf(client);
    if (was == SOCKET_CONNECTED) Net_RaiseConnectEvent(index, slot, clientPort, address, false);
}

void qfServer::PollUDP() {
    net::SocketHandle handle = mainSocket->handle;
    bool readable = false;
    if (net::Socket_PollReadable(&handle, &readable, 1, 0) <= 0 || !readable) return;
    qfSocket* socket = mainSocket;
    for (;;) {
        if (socket->doomed || socket->handle == net::kNoSocket) return;
        int32_t pending = socket->PendingBytes();
        if (pending > static_cast<int32_t>(receive.size())) receive.resize(receive.size() + 32768);
        if (pending == 0) return;
        net::Endpoint from;
        int32_t n = net::Socket_RecvFrom(socket->handle, receive.data(),
                                         static_cast<int32_t>(receive.size()), &from);
        if (n <= 0) return;
        // One socket serves all senders, so its address and port are overwritten before each
        // datagram is passed on.
        Socket_AddressText(from.address, socket->addressText);
        socket->port = from.port;
        // A reliable server socket takes its datagrams through the reliable layer too.
        int32_t offset = 0;
        // A datagram the layer keeps back only ends this pass. A 20-byte data datagram has offset
        // 12, so 8 bytes are passed on.
        if (socket->reliable &&
            !Rely_Receive(index, receive.data(), n, socket->addressText, socket->port, &offset))
            continue;
        OnPacket(socket, receive.data() + offset, n - offset);
    }
}

void qfServer::OnPacket(qfSocket* client, const uint8_t* bytes, int32_t count) {
    if (client->state == SOCKET_WAITING_ANSWER && type != 1) {
        // The length test comes first, since the three words are read from the 12 bytes it
        // guarantees. The third word is the size of the client's whole answer, 16.
        if (count >= 12 && Net_GetU32(bytes) == kNetClientWord1 &&
            Net_GetU32(bytes + 4) == kNetClientWord2 && Net_GetU32(bytes + 8) == 16) {
            uint8_t answer[12];
            Net_PutU32(answer, kNetServerWord1);
            Net_PutU32(answer + 4, kNetServerWord2);
            Net_PutU32(answer + 8, 12);
            client->Send(answer, 12);
            client->state = SOCKET_CONNECTED;
            Net_RaiseConnectEvent(index, client->index, client->port, client->addressText, true);
            return;
        }
        Console_Main->Output("ERROR: login failed\n");
        RemoveClient(client);
        client->state = SOCKET_CLOSED;
        Net_FreeSlotOf(client);
        return;
    }
    // A UDP main socket never goes through the handshake, so its type is enough; TCP packets in
    // any other state are dropped.
    if (client->state == SOCKET_CONNECTED || type == 1) Net_ReceivePacket(client, count, bytes);
}
