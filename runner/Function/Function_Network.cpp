#include "Function/Function_Network.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Networking/Net_Main.h"
#include "Networking/Net_Reliable.h"
#include "Networking/Net_Server.h"
#include "Networking/Net_Socket.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

void NetReport(const char* message) {
    RuntimeError_Report(message, false);
}

bool NetIsNumber(const RValue& v) {
    uint32_t kind = v.Kind();
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
}

// A number argument truncated toward zero (out of range and NaN give the lowest integer).
int32_t NetInt(const RValue& v) {
    double d = v.val;
    if (v.Kind() == VALUE_INT32) return v.v32;
    if (v.Kind() == VALUE_INT64) d = static_cast<double>(v.v64);
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

double NetReal(const RValue& v) {
    if (v.Kind() == VALUE_INT32) return v.v32;
    if (v.Kind() == VALUE_INT64) return static_cast<double>(v.v64);
    return v.val;
}

// Checks the count and the kinds against a pattern of "r" (a number) and "s" (a text).
bool NetArgs(int argc, const RValue* args, const char* pattern) {
    if (argc != static_cast<int>(std::char_traits<char>::length(pattern))) {
        NetReport("Illegal argument count");
        return false;
    }
    for (int i = 0; i < argc; ++i) {
        bool fits = pattern[i] == 'r' ? NetIsNumber(args[i]) : args[i].Kind() == VALUE_STRING;
        if (!fits) {
            NetReport("Illegal argument type");
            return false;
        }
    }
    return true;
}

const char* NetText(const RValue& v) {
    const char* text = String_GetText(&v);
    return text != nullptr ? text : "";
}

// The first `size` bytes of a buffer argument: false when the buffer is missing or the size
// is negative; a size beyond the buffer is cut to its end.
bool NetBytes(const RValue& bufferArg, const RValue& sizeArg, const uint8_t** bytes,
              int32_t* size) {
    IBuffer* buffer = GetIBuffer(NetInt(bufferArg));
    if (buffer == nullptr) {
        NetReport("Illegal Buffer ID");
        return false;
    }
    int32_t wanted = NetInt(sizeArg);
    if (wanted < 0) return false;
    *bytes = buffer->GetData();
    *size = wanted < buffer->size ? wanted : buffer->size;
    return true;
}

int32_t NetCreateSocket(int32_t type) {
    if (type == 2) NetReport("Error: Bluetooth not yet implemented");
    int32_t slot = Net_AllocSlot();
    if (slot < 0) {
        NetReport("Cannot allocate any more sockets");
        return -1;
    }
    auto* socket = new qfSocket(type);
    socket->index = slot;
    socket->AllocReceiveBuffer(65536);
    if (type == 1) socket->OpenHandle();
    Net_Slot(slot)->socket = socket;
    return slot;
}

void F_NETWORK_Create_Socket(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1);
    if (!NetArgs(argc, args, "r")) return;
    SetReal(result, NetCreateSocket(NetInt(args[0])));
}

void F_NETWORK_Create_Socket_Ext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1);
    if (!NetArgs(argc, args, "rr")) return;
    int32_t slot = NetCreateSocket(NetInt(args[0]));
    if (slot < 0) return;
    qfSocket* socket = Net_SlotSocket(slot);
    if (socket->handle == net::kNoSocket) socket->OpenHandle();
    if (socket->handle == net::kNoSocket || socket->Bind(NetInt(args[1])) != 0) {
        Net_DestroySocket(slot);
        return;
    }
    socket->port = NetInt(args[1]);
    SetReal(result, slot);
}

void NetCreateServer(RValue& result, int argc, RValue* args, bool raw) {
    SetReal(result, -1);
    if (!NetArgs(argc, args, "rrr")) return;
    int32_t type = NetInt(args[0]), port = NetInt(args[1]), maximum = NetInt(args[2]);
    if (maximum > kNetMaxClients) {
        char message[96];
        std::snprintf(message, sizeof(message),
                      "Maximum number of clients for server must be less than %d on this platform",
                      kNetMaxClients);
        NetReport(message);
        return;
    }
    if (maximum < 1) {
        NetReport("Maximum number of clients for server cannot be less than 1");
        return;
    }
    if (type == 2) NetReport("Error: Bluetooth not yet implemented");
    int32_t slot = Net_AllocSlot();
    if (slot < 0) {
        NetReport("Cannot allocate anymore sockets");
        return;
    }
    auto* server = new qfServer(raw);
    if (server->Start(type, port, maximum) != 0) {
        delete server;
        *Net_Slot(slot) = SocketSlot{};
        return;
    }
    server->SetIndex(slot);
    Net_Slot(slot)->server = server;
    SetReal(result, slot);
}

void F_NETWORK_Create_Server(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NetCreateServer(result, argc, args, false);
}

void F_NETWORK_Create_Server_Raw(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NetCreateServer(result, argc, args, true);
}

void NetConnect(RValue& result, int argc, RValue* args, bool raw) {
    SetReal(result, -1);
    if (!NetArgs(argc, args, "rsr")) return;
    int32_t slot = NetInt(args[0]);
    if (slot < 0) {
        NetReport("Illegal socket index");
        return;
    }
    qfSocket* socket = Net_SlotSocket(slot);
    if (socket == nullptr) return;
    const char* url = NetText(args[1]);
    int32_t port = NetInt(args[2]);
    SetReal(result, raw ? socket->ConnectRaw(url, port) : socket->Connect(url, port));
}

void F_NETWORK_Connect(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NetConnect(result, argc, args, false);
}

void F_NETWORK_Connect_Raw(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NetConnect(result, argc, args, true);
}

void NetSend(RValue& result, int argc, RValue* args, bool framed) {
    SetReal(result, -1);
    if (!NetArgs(argc, args, "rrr")) return;
    qfSocket* socket = Net_SlotSocket(NetInt(args[0]));
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    if (socket == nullptr || !NetBytes(args[1], args[2], &bytes, &size)) return;
    if (framed)
        SetReal(result, Net_SendPacket(socket, bytes, size));
    else if (socket->handle != net::kNoSocket)
        SetReal(result, socket->Send(bytes, size));
}

void F_NETWORK_Send_Packet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NetSend(result, argc, args, true);
}

void F_NETWORK_Send_Raw(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NetSend(result, argc, args, false);
}

void F_NETWORK_Send_Broadcast(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1);
    if (!NetArgs(argc, args, "rrrr")) return;
    qfSocket* socket = Net_SlotSocket(NetInt(args[0]));
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    if (socket == nullptr || !NetBytes(args[2], args[3], &bytes, &size)) return;
    int32_t sent = socket->Broadcast(NetInt(args[1]), bytes, size);
    SetReal(result, sent < 0 ? sent : size);
}

void NetSendUdp(RValue& result, int argc, RValue* args, bool withHeader) {
    SetReal(result, -1);
    if (!NetArgs(argc, args, "rsrrr")) return;
    int32_t slot = NetInt(args[0]);
    if (Net_SlotSocket(slot) == nullptr) return;
    if (GetIBuffer(NetInt(args[3])) == nullptr) {
        NetReport("Illegal Buffer ID");
        return;
    }
    SetReal(result, Net_SendUdp(slot, NetText(args[1]), NetInt(args[2]), NetInt(args[3]),
                                NetInt(args[4]), withHeader));
}

void F_NETWORK_Send_UDP(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NetSendUdp(result, argc, args, true);
}

void F_NETWORK_Send_UDP_Raw(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    NetSendUdp(result, argc, args, false);
}

void F_NETWORK_Resolve(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    String_MakeValue(&result, "");
    if (!NetArgs(argc, args, "s")) return;
    char text[16];
    if (Socket_ResolveText(NetText(args[0]), text)) {
        RValue_Release(result); // the empty text made above
        String_MakeValue(&result, text);
    }
}

void F_NETWORK_Receive_Packet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0);
    if (!NetArgs(argc, args, "rrr")) return;
    if (GetIBuffer(NetInt(args[1])) == nullptr) NetReport("Illegal Buffer ID");
}

void F_NETWORK_Destroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1);
    if (!NetArgs(argc, args, "r")) return;
    Net_DestroySocket(NetInt(args[0]));
}

void F_NETWORK_Set_Timeout(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0);
    if (!NetArgs(argc, args, "rrr")) return;
    qfSocket* socket = Net_SlotSocket(NetInt(args[0]));
    if (socket == nullptr) return;
    SetReal(result, socket->SetTimeouts(NetInt(args[1]), NetInt(args[2])));
}

void F_NETWORK_Set_Config(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0);
    if (!NetArgs(argc, args, "rr")) return;
    int32_t parameter = NetInt(args[0]);
    double value = NetReal(args[1]);
    switch (parameter) {
    case 0:
        Net_ConnectTimeout = NetInt(args[1]);
        break;
    case 1:
        Net_NonBlockingConnect = value > 0.5;
        break;
    case 2:
    case 3:
        // A server's slot sets its main socket, whose datagrams the server receives.
        if (qfSocket* socket = Net_SlotSocket(NetInt(args[1]))) socket->reliable = parameter == 2;
        break;
    default:
        NetReport("network_set_config : unknown parameter");
        SetReal(result, -1);
        break;
    }
}

// The built-ins in registration order: name, routine, argument count.
struct NetworkBuiltin {
    const char* name;
    TRoutine routine;
    int argCount;
};
const NetworkBuiltin kNetworkBuiltins[] = {
    {"network_create_socket", F_NETWORK_Create_Socket, 1},
    {"network_create_socket_ext", F_NETWORK_Create_Socket_Ext, 2},
    {"network_create_server", F_NETWORK_Create_Server, 3},
    {"network_create_server_raw", F_NETWORK_Create_Server_Raw, 3},
    {"network_connect", F_NETWORK_Connect, 3},
    {"network_connect_raw", F_NETWORK_Connect_Raw, 3},
    {"network_send_packet", F_NETWORK_Send_Packet, 3},
    {"network_send_raw", F_NETWORK_Send_Raw, 3},
    {"network_send_broadcast", F_NETWORK_Send_Broadcast, 4},
    {"network_send_udp", F_NETWORK_Send_UDP, 5},
    {"network_send_udp_raw", F_NETWORK_Send_UDP_Raw, 5},
    {"network_resolve", F_NETWORK_Resolve, 1},
    {"network_receive_packet", F_NETWORK_Receive_Packet, 3},
    {"network_destroy", F_NETWORK_Destroy, 1},
    {"network_set_timeout", F_NETWORK_Set_Timeout, 3},
    {"network_set_config", F_NETWORK_Set_Config, 2},
};

} // namespace

void InitNetworkFunctions() {
    Net_CloseAll();
    for (const NetworkBuiltin& builtin : kNetworkBuiltins)
        Function_Add(builtin.name, builtin.routine, builtin.argCount, false);
}
