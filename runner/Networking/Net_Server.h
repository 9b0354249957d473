// qfServer: one port served. Over TCP it accepts clients, greets them with the handshake
// (a raw server takes them as they come), reads their packets and notices their departure;
// each client takes a slot of the socket table. Over UDP it receives datagrams on one bound
// socket and raises a data event for each, naming the sender. Polled once a frame.
#pragma once

#include "Networking/Net_Socket.h"

#include <cstdint>
#include <vector>

// The sockets a server watches: the main socket and its clients, at most 1024.
class SocketSet {
  public:
    static constexpr int32_t kCapacity = 1024;
    SocketSet() : m_sockets(kCapacity, nullptr) {}
    // Takes the first free place; the handle is listed unless already listed or full.
    void Add(qfSocket* socket);
    // Clears the socket's place and unlists its handle; false when it was not there.
    bool Remove(qfSocket* socket);
    bool Contains(const qfSocket* socket) const;
    // The sockets held, in place order.
    std::vector<qfSocket*> Sockets() const;
    const std::vector<net::SocketHandle>& Handles() const { return m_handles; }

  private:
    std::vector<qfSocket*> m_sockets;
    std::vector<net::SocketHandle> m_handles;
};

class qfServer {
  public:
    explicit qfServer(bool raw);
    ~qfServer(); // Destroy: the main socket and both sets
    qfServer(const qfServer&) = delete;
    qfServer& operator=(const qfServer&) = delete;

    // Opens the main socket of type 0 TCP or 1 UDP on the port (0: a free port, whose
    // number is then kept as the server's port): 0, or negative on failure.
    int32_t Start(int32_t type, int32_t port, int32_t maxClients);
    void SetIndex(int32_t index);
    // Once a frame: accepts, reads and notices departures (TCP), or receives datagrams.
    void Poll();
    // A packet read from a client, or a datagram of a UDP server.
    void OnPacket(qfSocket* client, const uint8_t* bytes, int32_t count);
    // Forgets a client; true when it was one of this server's.
    bool RemoveClient(qfSocket* socket);

    qfSocket* mainSocket = nullptr;
    SocketSet master;
    std::vector<uint8_t> receive = std::vector<uint8_t>(65536);
    int32_t index = 0;
    bool raw;
    int32_t type = 0;
    int32_t maxClients = 1014;
    int32_t clientCount = 0;

  private:
    void PollTCP();
    void PollUDP();
    void Accept();
    void Refuse(net::SocketHandle handle);
    void Disconnect(qfSocket* client);
};
