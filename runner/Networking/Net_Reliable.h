// The reliable layer over UDP: every datagram carries a CRC-32 and a sequence number, the
// receiver acknowledges what it got (at most once a second per peer, or at once when 254
// numbers wait) and drops duplicates, and the sender resends what is not acknowledged
// every 3 seconds (one datagram a frame). Switched on per socket; main thread only.
//
// Datagram: u32 CRC-32 of bytes 4.., u8 type (0 plain, 1 data, 2 acknowledgement), three
// zero bytes, u32 sequence number, then the payload (type 2: the u32 numbers acknowledged;
// type 0: the payload starts at offset 8).
#pragma once

#include <cstdint>

constexpr int32_t kRelyHeaderSize = 12;
constexpr int64_t kRelyAckInterval = 1000000;    // microseconds between flushes
constexpr int64_t kRelyResendInterval = 3000000; // microseconds before a resend

// Sends the first `size` bytes of buffer `buffer` reliably through the slot's socket:
// the payload bytes sent, -4 when 12 bytes or fewer left, or the negative send failure.
int32_t Rely_Send(int32_t slot, const char* host, int32_t port, int32_t buffer, int32_t size);
// The payload of a received datagram to deliver (its offset in the datagram through
// *offset), or false when nothing is to be delivered (corrupt, duplicate, too short,
// acknowledgement, unknown type).
bool Rely_Receive(int32_t slot, const uint8_t* datagram, int32_t length, const char* address,
                  int32_t port, int32_t* offset);
// Once a frame: flushes due acknowledgements and resends the oldest overdue datagram.
void Rely_Tick();
// The datagrams waiting for acknowledgement, and forgets all peers and pending datagrams.
int32_t Rely_PendingCount();
void Rely_Reset();
