// Networking events inside the frame loop: the sockets stage raises them at once on every
// instance of the objects that have the event, with async_load naming the event's map.
#include "RunFixture.h"

#include "Networking/Async_Request.h"
#include "Networking/Net_Main.h"
#include "Networking/Net_Server.h"
#include "Support/Support_DSMap.h"
#include "host/net/socket.h"

#include "support/BuiltinByName.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The map's "type" and, for data, its "size", as "<type>/<size>".
std::string EventSummary(int32_t map) {
    CDS_Map* found = DS_GetMap(map);
    if (found == nullptr) return "no map";
    std::string summary;
    for (const char* key : {"type", "size"}) {
        RValue k = RValue_Undefined();
        String_MakeValue(&k, key);
        CDS_MapEntry* e = found->Find(&k);
        RValue_Release(k);
        if (e != nullptr)
            summary += (summary.empty() ? "" : "/") + std::to_string(int(e->value.val));
    }
    return summary;
}

TEST_F(RunTest, NetworkingEventsRunOnEveryInstanceOfTheObjectsThatHaveThem) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int net = h.AddCode("net", [this](CInstance* self, CInstance*) {
        h.Write(std::to_string(self->id) + ":" + EventSummary(async_load));
    });
    game.objects = {Object("oListener", {{EVENT_OTHER, 68, net}}), Object("oOther", {})};
    game.rooms = {
        RoomOf("r0", {Placed(0, 0, 0, 100001), Placed(1, 0, 0, 100002), Placed(0, 5, 5, 100003)})};
    ASSERT_TRUE(h.Boot(game));
    TakeLog();

    RValue made = CallBuiltinByName("network_create_server_raw",
                                    {RValue_Real(0), RValue_Real(0), RValue_Real(2)});
    ASSERT_GE(made.val, 0);
    int32_t port = Net_Slot(static_cast<int32_t>(made.val))->server->mainSocket->port;
    net::SocketHandle peer = net::Socket_Open(net::SocketKind::Tcp);
    ASSERT_EQ(net::Socket_Connect(peer, net::Endpoint{0x7F000001, port}), 0);
    uint32_t packet[4] = {0xdeadc0de, 12, 4, 0x21217968};
    ASSERT_EQ(net::Socket_Send(peer, packet, sizeof(packet)), 16);
    std::vector<std::string> log;
    for (int frame = 0; frame < 200 && log.size() < 4; ++frame) {
        h.Step();
        for (const std::string& line : TakeLog())
            log.push_back(line);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"100001:1", "100003:1", "100001:3/4", "100003:3/4"}));
    EXPECT_EQ(async_load, -1);
    net::Socket_Close(peer);
}

} // namespace
