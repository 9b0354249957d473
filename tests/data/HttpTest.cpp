// The HTTP built-ins against a server the test starts on 127.0.0.1: ids, progress and final
// maps, the bytes that reach the server, buffer answers, the worker limit and failures.
#include "FileTestSupport.h"

#include "Buffer/Buffer.h"
#include "Networking/Async_Request.h"
#include "Networking/HTTP_Client.h"
#include "Support/Support_DSMap.h"

#include "support/CaptureOutput.h"
#include "support/LocalHttpServer.h"

#include <cstdio>
#include <map>
#include <set>

namespace {

using Fields = std::map<std::string, std::string>;

struct HttpEvent {
    Fields map;
    Fields headers; // the "response_headers" map, copied during the event
};
std::vector<HttpEvent> g_events;

// A map's entries as texts (reals as "%g").
Fields MapFields(int32_t index) {
    Fields fields;
    CDS_Map* map = DS_GetMap(index);
    if (map == nullptr) return fields;
    for (CDS_MapEntry* e = map->FindFirst(); e != nullptr; e = map->FindNext(&e->key)) {
        std::string value;
        if (e->value.Kind() == VALUE_STRING) {
            const char* text = String_GetText(&e->value);
            value = text != nullptr ? text : "";
        } else {
            char number[64];
            std::snprintf(number, sizeof(number), "%g", e->value.val);
            value = number;
        }
        fields[String_GetText(&e->key)] = value;
    }
    return fields;
}

void RecordEvent(int32_t kind) {
    if (kind != ASYNC_HTTP) return;
    HttpEvent event{MapFields(async_load), {}};
    auto headers = event.map.find("response_headers");
    if (headers != event.map.end()) event.headers = MapFields(std::stoi(headers->second));
    g_events.push_back(event);
}

const AsyncEventService kService = {RecordEvent, nullptr, nullptr, HTTP_Tick};

bool IsFinal(const HttpEvent& e) {
    return e.map.count("http_status") != 0;
}

class Http : public FileFixture {
  protected:
    void SetUp() override {
        FileFixture::SetUp();
        RegisterFileBuiltinsOnce();
        g_events.clear();
        Async_SetEventService(&kService);
    }
    void TearDown() override {
        PumpAsyncUntil([] { return HTTP_RunningWorkers() == 0 && Async_PendingHead == nullptr; });
        Async_SetEventService(nullptr);
        FileFixture::TearDown();
    }

    // The final events of request `id` so far.
    static std::vector<HttpEvent> Finals(double id) {
        std::vector<HttpEvent> found;
        for (const HttpEvent& e : g_events)
            if (IsFinal(e) && std::stod(e.map.at("id")) == id) found.push_back(e);
        return found;
    }
    static HttpEvent AwaitFinal(double id) {
        EXPECT_TRUE(PumpAsyncUntil([id] { return !Finals(id).empty(); })) << "request " << id;
        std::vector<HttpEvent> found = Finals(id);
        return found.empty() ? HttpEvent{} : found[0];
    }
    static std::vector<HttpEvent> Progress(double id) {
        std::vector<HttpEvent> found;
        for (const HttpEvent& e : g_events)
            if (!IsFinal(e) && std::stod(e.map.at("id")) == id) found.push_back(e);
        return found;
    }
};

HttpReply Text(const std::string& body, int status = 200) {
    HttpReply reply;
    reply.status = status;
    reply.parts = {body};
    return reply;
}

TEST_F(Http, RefusedUrlsReturnMinusOneAndSendNothing) {
    LocalHttpServer server([](const HttpSeen&) { return Text("x"); });
    const std::string local = server.Url("/a");
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/a";
    const std::string upper = "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/a";
    for (const std::string& url : {ftp, upper, std::string(""), std::string("127.0.0.1/a")}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(FCALL("http_get", url.c_str()).Real(), -1);
        EXPECT_EQ(FCALL("http_post_string", url.c_str(), "a=1").Real(), -1);
        EXPECT_EQ(FCALL("http_get_file", url.c_str(), "out.txt").Real(), -1);
        EXPECT_EQ(FCALL("http_request", url.c_str(), "GET", -1, "").Real(), -1);
    }
    for (int frame = 0; frame < 5; ++frame)
        Async_ProcessEvents();
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(Async_PendingHead, nullptr);
    EXPECT_TRUE(server.Seen().empty());
    EXPECT_FALSE(Exists(Save("out.txt")));
}

// Progress maps while the body arrives, then the final map with every key; a repeated
// response header keeps its first value and a value keeps a second ": ".
TEST_F(Http, GetReportsProgressThenTheFinalMap) {
    LocalHttpServer server([](const HttpSeen&) {
        HttpReply reply;
        reply.parts = {"hello ", "world"};
        reply.holdBetweenParts = true;
        reply.headers = {{"X-Tag", "one"}, {"X-Tag", "two"}, {"X-Colon", "a: b"}};
        return reply;
    });
    const std::string url = server.Url("/greeting?x=1");
    const double id = FCALL("http_get", url.c_str()).Real();
    ASSERT_GE(id, 0);
    EXPECT_EQ(FCALL("http_get", url.c_str()).Real(), id + 1); // consecutive ids
    ASSERT_TRUE(PumpAsyncUntil([&] {
        for (const HttpEvent& e : Progress(id))
            if (e.map.at("sizeDownloaded") == "6") return true;
        return false;
    }));
    EXPECT_TRUE(Finals(id).empty());
    const Fields progress = Progress(id).back().map;
    EXPECT_EQ(progress, (Fields{{"id", std::to_string(static_cast<int>(id))},
                                {"status", "1"},
                                {"url", url},
                                {"contentLength", "11"},
                                {"sizeDownloaded", "6"}}));
    server.Release(2);
    const HttpEvent final = AwaitFinal(id);
    EXPECT_EQ(final.map.at("result"), "hello world");
    EXPECT_EQ(final.map.at("url"), url);
    EXPECT_EQ(final.map.at("http_status"), "200");
    EXPECT_EQ(final.map.at("status"), "0");
    EXPECT_EQ(final.map.count("contentLength"), 0u);
    EXPECT_EQ(final.map.count("sizeDownloaded"), 0u);
    EXPECT_EQ(final.headers.at("X-Tag"), "one");
    EXPECT_EQ(final.headers.at("X-Colon"), "a: b");
    EXPECT_EQ(final.headers.at("Content-Length"), "11");
    EXPECT_EQ(server.Seen().at(0).method, "GET");
    EXPECT_EQ(server.Seen().at(0).target, "/greeting?x=1");
    AwaitFinal(id + 1);
}

TEST_F(Http, UnannouncedLengthReportsMinusOneWhileTheBodyGrows) {
    LocalHttpServer server([](const HttpSeen&) {
        HttpReply reply;
        reply.parts = {"abc", "defg"};
        reply.contentLength = "none";
        reply.holdBetweenParts = true;
        return reply;
    });
    const double id = FCALL("http_get", server.Url("/").c_str()).Real();
    ASSERT_TRUE(PumpAsyncUntil([&] {
        return !Progress(id).empty() && Progress(id).back().map.at("sizeDownloaded") == "3";
    }));
    EXPECT_EQ(Progress(id).back().map.at("contentLength"), "-1");
    server.Release();
    EXPECT_EQ(AwaitFinal(id).map.at("result"), "abcdefg");
}

// A zero byte ends the text result; a buffer answer keeps every byte.
TEST_F(Http, ZeroByteCutsTheTextButNotTheBuffer) {
    const std::string body("ab\0cd", 5);
    LocalHttpServer server([&](const HttpSeen&) { return Text(body); });
    const double textId = FCALL("http_get", server.Url("/z").c_str()).Real();
    const HttpEvent text = AwaitFinal(textId);
    EXPECT_EQ(text.map.at("result"), "ab");
    EXPECT_EQ(text.map.at("status"), "0");

    const int32_t buffer = Buffer_Create(1, BUFFER_GROW, 1);
    const double bufferId =
        FCALL("http_request", server.Url("/z").c_str(), "GET", -1, buffer).Real();
    const HttpEvent answer = AwaitFinal(bufferId);
    EXPECT_EQ(answer.map.at("result"), "5");
    EXPECT_EQ(answer.map.at("contentLength"), "5");
    EXPECT_EQ(answer.map.at("sizeDownloaded"), "5");
    EXPECT_EQ(answer.map.at("status"), "0");
    IBuffer* b = GetIBuffer(buffer);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->position, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b->GetData()), 5), body);
    EXPECT_TRUE(server.Seen().at(1).body.empty()); // an empty buffer sends no body
    Buffer_Delete(buffer);
}

// A fixed buffer written from its position keeps what fits; an empty answer leaves it.
TEST_F(Http, BufferAnswersAreWrittenAtThePosition) {
    LocalHttpServer server([](const HttpSeen& seen) {
        return Text(seen.target == "/empty" ? "" : "0123456789");
    });
    const int32_t fixed = Buffer_Create(4, BUFFER_FIXED, 1);
    const double id = FCALL("http_request", server.Url("/").c_str(), "GET", -1, fixed).Real();
    const HttpEvent answer = AwaitFinal(id);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(GetIBuffer(fixed)->GetData()), 4), "0123");
    EXPECT_EQ(answer.map.at("sizeDownloaded"), "10");

    const int32_t grow = Buffer_Create(1, BUFFER_GROW, 1);
    const double emptyId =
        FCALL("http_request", server.Url("/empty").c_str(), "GET", -1, grow).Real();
    const HttpEvent empty = AwaitFinal(emptyId);
    EXPECT_EQ(empty.map.at("status"), "-1");
    EXPECT_EQ(empty.map.at("result"), "0");
    EXPECT_EQ(GetIBuffer(grow)->position, 0);
    Buffer_Delete(fixed);
    Buffer_Delete(grow);
}

TEST_F(Http, PostStringSendsExactlyTheText) {
    LocalHttpServer server([](const HttpSeen& seen) { return Text("got " + seen.body); });
    const double id = FCALL("http_post_string", server.Url("/form").c_str(), "a=1&b=two%20").Real();
    const HttpEvent final = AwaitFinal(id);
    EXPECT_EQ(final.map.at("result"), "got a=1&b=two%20");
    const HttpSeen seen = server.Seen().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, "a=1&b=two%20");
    EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(Http, RequestSendsItsMethodHeadersAndTextBody) {
    LocalHttpServer server([](const HttpSeen&) { return Text("ok"); });
    const double headers = FCALL("ds_map_create").Real();
    FCALL("ds_map_add", headers, "X-Api-Key", "k1");
    FCALL("ds_map_add", headers, "Accept", "text/plain");
    FCALL("ds_map_add", headers, "X-Number", 7); // not a text: not sent
    const double id =
        FCALL("http_request", server.Url("/put").c_str(), "PUT", headers, "pay\"load").Real();
    EXPECT_EQ(AwaitFinal(id).map.at("result"), "ok");
    const HttpSeen seen = server.Seen().at(0);
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.body, "pay\"load");
    EXPECT_EQ(seen.Header("X-Api-Key"), "k1");
    EXPECT_EQ(seen.Header("Accept"), "text/plain");
    EXPECT_FALSE(seen.HasHeader("X-Number"));
    FCALL("ds_map_destroy", headers);
}

// A buffer written to position n is the body: "Content-Length" bytes of it from its start,
// else its bytes up to the first zero; the answer comes as text.
TEST_F(Http, BufferBodiesSendExactlyTheirBytes) {
    LocalHttpServer server([](const HttpSeen& seen) { return Text("echo:" + seen.body); });
    struct Case {
        const char* contentLength; // nullptr: no entry
        std::string sent;
    };
    const Case cases[] = {
        {nullptr, "abc"},
        {"5", std::string("abc\0d", 5)},
        {"99", std::string("abc\0def\0\0\0", 10)}, // longer than the buffer: all of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentLength != nullptr ? c.contentLength : "none");
        const int32_t buffer = Buffer_Create(10, BUFFER_FIXED, 1);
        GetIBuffer(buffer)->WriteBytes("abc\0def", 1, 7);
        const double headers = FCALL("ds_map_create").Real();
        if (c.contentLength != nullptr) FCALL("ds_map_add", headers, "Content-Length", c.contentLength);
        const size_t before = server.Seen().size();
        const double id =
            FCALL("http_request", server.Url("/b").c_str(), "POST", headers, buffer).Real();
        const HttpEvent final = AwaitFinal(id);
        ASSERT_EQ(server.Seen().size(), before + 1);
        EXPECT_EQ(server.Seen().back().body, c.sent);
        EXPECT_EQ(server.Seen().back().Header("Content-Length"), std::to_string(c.sent.size()));
        EXPECT_EQ(final.map.at("result"), "echo:abc"); // text, cut at the zero
        EXPECT_EQ(GetIBuffer(buffer)->position, 7);
        FCALL("ds_map_destroy", headers);
        Buffer_Delete(buffer);
    }
}

// Eight requests run; the rest wait queued and start oldest first as workers end.
TEST_F(Http, TheWorkerLimitQueuesRequestsInOrder) {
    LocalHttpServer server([](const HttpSeen& seen) {
        HttpReply reply = Text(seen.target);
        reply.holdReply = true;
        return reply;
    });
    std::vector<double> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(FCALL("http_get", server.Url("/r" + std::to_string(i)).c_str()).Real());
    ASSERT_TRUE(PumpAsyncUntil([&] { return server.Waiting() == 8; }));
    EXPECT_EQ(HTTP_RunningWorkers(), 8);
    int queued = 0;
    for (HTTP_REQ_CONTEXT* r = Async_PendingHead; r != nullptr; r = r->next)
        if (r->state.load() == REQUEST_QUEUED_GET) ++queued;
    EXPECT_EQ(queued, 2);
    std::set<std::string> first;
    for (const HttpSeen& seen : server.Seen())
        first.insert(seen.target);
    EXPECT_EQ(first, (std::set<std::string>{"/r0", "/r1", "/r2", "/r3", "/r4", "/r5", "/r6",
                                            "/r7"}));
    for (const char* next : {"/r8", "/r9"}) {
        const size_t seenBefore = server.Seen().size();
        server.Release();
        ASSERT_TRUE(PumpAsyncUntil([&] { return server.Seen().size() == seenBefore + 1; }));
        EXPECT_EQ(server.Seen().back().target, next);
    }
    server.Release(8);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(AwaitFinal(ids[i]).map.at("result"), "/r" + std::to_string(i));
}

TEST_F(Http, AClosedPortEndsWithTheFailureValues) {
    CaptureOutput console;
    const std::string url =
        "http://127.0.0.1:" + std::to_string(LocalHttpServer_ClosedPort()) + "/nothing";
    const double id = FCALL("http_get", url.c_str()).Real();
    ASSERT_GE(id, 0);
    const HttpEvent final = AwaitFinal(id);
    EXPECT_EQ(final.map.at("status"), "-1");
    EXPECT_EQ(final.map.at("http_status"), "0");
    EXPECT_EQ(final.map.at("result"), "");
    EXPECT_EQ(final.map.at("response_headers"), "-1");
    EXPECT_NE(console.Text().find("HttpError:InternetConnect"), std::string::npos);
}

// Too long a body, announced or not, fails the request and the game goes on.
TEST_F(Http, OversizedResponsesFailCleanly) {
    const std::vector<std::string> huge = {
        std::string(1000, 'x'), std::string(static_cast<size_t>(kHttpMaxResponseBytes), 'x')};
    LocalHttpServer server([&](const HttpSeen& seen) {
        if (seen.target == "/announced") {
            HttpReply reply = Text("tiny");
            reply.contentLength = std::to_string(kHttpMaxResponseBytes + 1);
            return reply;
        }
        if (seen.target == "/unannounced") {
            HttpReply reply;
            reply.parts = huge;
            reply.contentLength = "none";
            return reply;
        }
        return Text("fine");
    });
    CaptureOutput console;
    for (const char* path : {"/announced", "/unannounced"}) {
        SCOPED_TRACE(path);
        const double id = FCALL("http_get", server.Url(path).c_str()).Real();
        const HttpEvent final = AwaitFinal(id);
        EXPECT_EQ(final.map.at("status"), "-1");
        EXPECT_EQ(final.map.at("result"), "");
    }
    EXPECT_NE(console.Text().find("HttpError:"), std::string::npos);
    const double after = FCALL("http_get", server.Url("/ok").c_str()).Real();
    EXPECT_EQ(AwaitFinal(after).map.at("result"), "fine");
}

// Redirects are followed on http; one to another scheme is not.
TEST_F(Http, RedirectsStayOnHttp) {
    LocalHttpServer server([](const HttpSeen& seen) {
        HttpReply reply = Text(seen.target == "/final" ? "arrived" : "");
        if (seen.target == "/move") reply = {301, {{"Location", "/final"}}, {}, "", false, false};
        if (seen.target == "/away")
            reply = {301, {{"Location", "file:///etc/hostname"}}, {}, "", false, false};
        return reply;
    });
    const double moved = FCALL("http_get", server.Url("/move").c_str()).Real();
    const HttpEvent arrived = AwaitFinal(moved);
    EXPECT_EQ(arrived.map.at("result"), "arrived");
    EXPECT_EQ(arrived.map.at("http_status"), "200");

    const double away = FCALL("http_get", server.Url("/away").c_str()).Real();
    const HttpEvent refused = AwaitFinal(away);
    EXPECT_EQ(refused.map.at("status"), "-1");
    EXPECT_EQ(refused.map.at("result"), "");
    EXPECT_EQ(server.Seen().size(), 3u);
}

SystemThread* RefuseThread(int32_t (*)(void*), void*, uint32_t* error) {
    *error = 11;
    return nullptr;
}

// A worker that cannot start still ends its request with an event.
TEST_F(Http, AWorkerThatCannotStartStillSendsTheEvent) {
    LocalHttpServer server([](const HttpSeen&) { return Text("never"); });
    CaptureOutput console;
    HTTP_SetThreadStarter(RefuseThread);
    const double id = FCALL("http_get", server.Url("/").c_str()).Real();
    HTTP_SetThreadStarter(nullptr);
    ASSERT_GE(id, 0);
    const HttpEvent final = AwaitFinal(id);
    EXPECT_EQ(final.map.at("status"), "-1");
    EXPECT_EQ(final.map.at("http_status"), "0");
    EXPECT_TRUE(server.Seen().empty());
    EXPECT_NE(console.Text().find("Create Http Thread"), std::string::npos);
}

TEST_F(Http, GetFileWritesTheBodyIntoTheSaveArea) {
    const std::string body("bin\0ary", 7);
    LocalHttpServer server([&](const HttpSeen&) { return Text(body); });
    const double id = FCALL("http_get_file", server.Url("/f").c_str(), "dl/sub/file.bin").Real();
    const HttpEvent final = AwaitFinal(id);
    EXPECT_EQ(final.map.at("status"), "0");
    EXPECT_EQ(final.map.at("result"), Save("dl/sub/file.bin"));
    EXPECT_EQ(Read(Save("dl/sub/file.bin")), body);

    // A name the save area refuses: -1 at once, nothing sent.
    CaptureOutput console;
    EXPECT_EQ(FCALL("http_get_file", server.Url("/f").c_str(), "/no_such_root/x.bin").Real(), -1);
    for (int frame = 0; frame < 3; ++frame)
        Async_ProcessEvents();
    EXPECT_EQ(server.Seen().size(), 1u);
}

} // namespace
