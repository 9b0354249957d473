#include "Networking/Net_Reliable.h"

#include "Base/Common.h"
#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Networking/Net_Main.h"
#include "Networking/Net_Socket.h"

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

enum : uint8_t { RELY_PLAIN = 0, RELY_DATA = 1, RELY_ACK = 2 };
constexpr int32_t kRelyRingSize = 255;
constexpr int32_t kRelyPlainOffset = 8;

// A datagram sent and not yet acknowledged, in the order of sending or last resending.
struct RelyPending {
    uint32_t sequence;
    std::vector<uint8_t> datagram;
    std::string address;
    int32_t port;
    int32_t slot;
    int64_t sent;
};

// One remote sender: the last 255 numbers received from it; those from the read to the
// write index await acknowledgement.
struct RelyPeer {
    std::string address;
    int32_t port;
    int32_t slot;
    uint32_t ring[kRelyRingSize] = {};
    uint8_t readIndex = 0;
    uint8_t writeIndex = 0;
    int64_t lastFlush;
};

uint32_t g_relySequence = 1;
std::list<RelyPending> g_relyPending;
std::vector<std::unique_ptr<RelyPeer>> g_relyPeers;

int32_t RelySendRaw(int32_t slot, const char* host, int32_t port,
                    const std::vector<uint8_t>& bytes) {
    qfSocket* socket = Net_SlotSocket(slot);
    if (socket == nullptr) return -1;
    return socket->SendDatagram(host, port, bytes.data(), static_cast<int32_t>(bytes.size()),
                                false);
}

// Builds, sends and keeps for resending one datagram of a type; returns the send result.
int32_t RelySendTyped(int32_t slot, const char* host, int32_t port, uint8_t type,
                      const uint8_t* payload, int32_t size) {
    uint32_t sequence = g_relySequence++;
    std::vector<uint8_t> datagram(static_cast<size_t>(size) + kRelyHeaderSize, 0);
    datagram[4] = type;
    Net_PutU32(datagram.data() + 8, sequence);
    if (size > 0)
        std::memcpy(datagram.data() + kRelyHeaderSize, payload, static_cast<size_t>(size));
    Net_PutU32(datagram.data(), CRC_Calc_Buffer(datagram.data() + 4, datagram.size() - 4));
    int32_t result = RelySendRaw(slot, host, port, datagram);
    g_relyPending.push_back(
        RelyPending{sequence, std::move(datagram), host, port, slot, Net_Now()});
    return result;
}

RelyPeer* RelyFindPeer(int32_t slot, const char* address, int32_t port) {
    for (auto& peer : g_relyPeers)
        if (peer->slot == slot && peer->port == port && peer->address == address) return peer.get();
    return nullptr;
}

int32_t RelyWaiting(const RelyPeer& peer) {
    return (peer.writeIndex - peer.readIndex + kRelyRingSize) % kRelyRingSize;
}

void RelyFlushAcks(RelyPeer& peer) {
    int32_t waiting = RelyWaiting(peer);
    if (waiting == 0) return;
    std::vector<uint8_t> numbers(static_cast<size_t>(waiting) * 4);
    for (int32_t k = 0, i = peer.readIndex; k < waiting; ++k, i = (i + 1) % kRelyRingSize)
        Net_PutU32(numbers.data() + 4 * k, peer.ring[i]);
    RelySendTyped(peer.slot, peer.address.c_str(), peer.port, RELY_ACK, numbers.data(),
                  static_cast<int32_t>(numbers.size()));
    peer.readIndex = peer.writeIndex;
    peer.lastFlush = Net_Now();
}

// The duplicate filter: false for a number among the last 255 received from the peer.
bool RelyRecordReceived(int32_t slot, const char* address, int32_t port, uint32_t number) {
    RelyPeer* peer = RelyFindPeer(slot, address, port);
    if (peer != nullptr) {
        for (uint32_t seen : peer->ring) {
            if (seen != number) continue;
            Console_Main->Output("Already received packet %d from %s:%d\n",
                                 static_cast<int>(number), address, port);
            return false;
        }
    } else {
        auto made = std::make_unique<RelyPeer>();
        made->address = address;
        made->port = port;
        made->slot = slot;
        made->lastFlush = Net_Now();
        peer = made.get();
        g_relyPeers.push_back(std::move(made));
    }
    peer->ring[peer->writeIndex] = number;
    peer->writeIndex = static_cast<uint8_t>((peer->writeIndex + 1) % kRelyRingSize);
    if (RelyWaiting(*peer) == kRelyRingSize - 1) RelyFlushAcks(*peer);
    return true;
}

void RelyAcknowledge(uint32_t number) {
    for (auto it = g_relyPending.begin(); it != g_relyPending.end(); ++it) {
        if (it->sequence != number) continue;
        g_relyPending.erase(it);
        return;
    }
}

} // namespace

int32_t Rely_Send(int32_t slot, const char* host, int32_t port, int32_t buffer, int32_t size) {
    IBuffer* source = GetIBuffer(buffer);
    if (source == nullptr || size < 0) return -1;
    if (size > source->size) size = source->size;
    int32_t sent = RelySendTyped(slot, host, port, RELY_DATA, source->GetData(), size);
    if (sent < 0) return sent;
    return sent <= kRelyHeaderSize ? -4 : sent - kRelyHeaderSize;
}

bool Rely_Receive(int32_t slot, const uint8_t* datagram, int32_t length, const char* address,
                  int32_t port, int32_t* offset) {
    if (length < kRelyPlainOffset || (length < kRelyHeaderSize && datagram[4] != RELY_PLAIN)) {
        Console_Main->Output("RELY: short packet (%d bytes) from %s:%d, discarding!\n", length,
                             address, port);
        return false;
    }
    if (CRC_Calc_Buffer(datagram + 4, static_cast<size_t>(length - 4)) != Net_GetU32(datagram)) {
        Console_Main->Output(
            "RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
        return false;
    }
    uint32_t number = Net_GetU32(datagram + 8);
    switch (datagram[4]) {
    case RELY_PLAIN:
        *offset = kRelyPlainOffset;
        return true;
    case RELY_DATA:
        if (!RelyRecordReceived(slot, address, port, number)) return false;
        *offset = kRelyHeaderSize;
        return true;
    case RELY_ACK:
        if (RelyRecordReceived(slot, address, port, number))
            for (int32_t at = kRelyHeaderSize; at + 4 <= length; at += 4)
                RelyAcknowledge(Net_GetU32(datagram + at));
        return false;
    default:
        Console_Main->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n",
                             address, port);
        return false;
    }
}

void Rely_Tick() {
    int64_t now = Net_Now();
    for (auto& peer : g_relyPeers)
        if (now - peer->lastFlush > kRelyAckInterval) RelyFlushAcks(*peer);
    if (g_relyPending.empty() || now - g_relyPending.front().sent <= kRelyResendInterval) return;
    RelyPending entry = std::move(g_relyPending.front());
    g_relyPending.pop_front();
    RelySendRaw(entry.slot, entry.address.c_str(), entry.port, entry.datagram);
    entry.sent = now;
    g_relyPending.push_back(std::move(entry));
}

int32_t Rely_PendingCount() {
    return static_cast<int32_t>(g_relyPending.size());
}

void Rely_Reset() {
    g_relyPending.clear();
    g_relyPeers.clear();
}
