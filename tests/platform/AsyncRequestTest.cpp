/*
 * Checks how Async_ProcessEvents walks the list that starts at Async_PendingHead and turns
 * finished requests into events. A request is put on that list when it is made, and its process
 * routine later supplies the event's kind and a map. FakeAsync records each event with a copy of
 * its map entries and counts the maps still alive, so the tests can see both what was raised and
 * what was cleaned up. The list and the id counter are global, so the tests finish or clear their
 * requests before they end.
 */
#include "Networking/Async_Request.h"

#include "Buffer/Buffer.h"

#include "support/FakeAsync.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A map holding one entry "n" = n.
int32_t NumberedMap(int n) {
    int32_t map = Async_MapCreate();
    Async_MapAddReal(map, "n", n);
    return map;
}

// Process routines of hand-made requests: the payload holds the kind to return.
int32_t ProcessWithKind(HTTP_REQ_CONTEXT* request, void* payload, int32_t* mapIndex) {
    *mapIndex = NumberedMap(request->id);
    // The payload pointer is never followed; it carries the kind as a plain integer, put there by
    // HandMade.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(payload));
}

// The constructor links the request into the pending list, at the tail when append is true and at
// the head when it is false. A finished request is deleted by the pass that consumes it, so the
// caller must not use the pointer after that.
HTTP_REQ_CONTEXT* HandMade(int32_t kind, bool append, int32_t state) {
    auto* request = new HTTP_REQ_CONTEXT(nullptr, 0, ProcessWithKind, nullptr,
                                         reinterpret_cast<void*>(intptr_t(kind)), append);
    request->state.store(state);
    return request;
}

int ListLength() {
    int n = 0;
    for (HTTP_REQ_CONTEXT* r = Async_PendingHead; r != nullptr; r = r->next)
        ++n;
    return n;
}

TEST(AsyncRequests, FinishedRequestsDispatchInListOrder) {
    FakeAsync fake;
    Async_CreateRequest(NumberedMap(1), ASYNC_SAVE_LOAD);
    Async_CreateRequest(NumberedMap(2), ASYNC_SYSTEM_EVENT);
    // The id is copied at once because the pass below deletes the request. Being put at the head,
    // this one is dispatched first although it was made last.
    int32_t headId = HandMade(ASYNC_DIALOG, false, REQUEST_FINISHED)->id;
    EXPECT_EQ(async_load, -1);
    Async_ProcessEvents();

    ASSERT_EQ(fake.events.size(), 3u);
    EXPECT_EQ(fake.events[0].kind, ASYNC_DIALOG); // nearer the head
    EXPECT_EQ(fake.events[0].map.at("n"), std::to_string(headId));
    EXPECT_EQ(fake.events[1].kind, ASYNC_SAVE_LOAD);
    EXPECT_EQ(fake.events[1].map.at("n"), "1");
    EXPECT_EQ(fake.events[2].kind, ASYNC_SYSTEM_EVENT);
    EXPECT_EQ(fake.events[2].map.at("n"), "2");
    // While an event runs async_load is the index of its map; before and after it is -1.
    for (const FakeEvent& e : fake.events)
        EXPECT_GE(e.asyncLoad, 0);
    EXPECT_EQ(async_load, -1);
    EXPECT_EQ(fake.LiveMaps(), 0); // every map is destroyed after its event
    EXPECT_EQ(Async_PendingHead, nullptr);
}

TEST(AsyncRequests, OnlyTheAsynchronousKindsRaiseEvents) {
    FakeAsync fake;
    // The range runs one past each end of the dispatched kinds, 60 to 75. Within it 65, 66 and 68
    // raise nothing, but their requests and maps must still go away.
    const int32_t kinds[] = {59, 60, 61, 62, 63, 64, 65, 66, 67,
                             68, 69, 70, 71, 72, 73, 74, 75, 76};
    for (int32_t kind : kinds)
        Async_CreateRequest(NumberedMap(kind), kind);
    Async_ProcessEvents();
    std::vector<int32_t> raised;
    for (const FakeEvent& e : fake.events)
        raised.push_back(e.kind);
    EXPECT_EQ(raised, (std::vector<int32_t>{60, 61, 62, 63, 64, 67, 69, 70, 71, 72, 73, 74, 75}));
    EXPECT_EQ(fake.LiveMaps(), 0);
    EXPECT_EQ(Async_PendingHead, nullptr);
    for (int32_t kind : kinds)
        EXPECT_EQ(Async_IsDispatchedKind(kind),
                  kind != 59 && kind != 65 && kind != 66 && kind != 68 && kind != 76);
}

TEST(AsyncRequests, RequestsWithoutAnEventAreStillConsumed) {
    FakeAsync fake;
    // Its process routine does make a map, so the zero live maps below show that the map is
    // destroyed even when no event is raised.
    HandMade(20, true, REQUEST_FINISHED); // a kind below 60
    // A request with no process routine has neither a kind nor a map and is simply removed.
    auto* silent = new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr, true);
    silent->state.store(REQUEST_FINISHED);
    Async_ProcessEvents();
    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(fake.LiveMaps(), 0);
    EXPECT_EQ(Async_PendingHead, nullptr);
}

TEST(AsyncRequests, InactiveAndUnfinishedRequestsStay) {
    FakeAsync fake;
    HTTP_REQ_CONTEXT* inactive = HandMade(ASYNC_HTTP, true, REQUEST_FINISHED);
    // An inactive request is passed over even when its state is finished.
    inactive->active = 0;
    HTTP_REQ_CONTEXT* waiting = HandMade(ASYNC_HTTP, true, REQUEST_WAITING);
    HTTP_REQ_CONTEXT* queued = HandMade(ASYNC_HTTP, true, REQUEST_QUEUED_GET);
    Async_ProcessEvents();
    EXPECT_TRUE(fake.events.empty());
    EXPECT_EQ(ListLength(), 3);

    inactive->active = 1;
    waiting->state.store(REQUEST_FINISHED);
    queued->state.store(REQUEST_FINISHED);
    Async_ProcessEvents();
    EXPECT_EQ(fake.events.size(), 3u);
    EXPECT_EQ(Async_PendingHead, nullptr);
}

int g_polls = 0;
// The count lives in a global that this routine shares with its test, which has to reset it before
// the first pass.
void PollFinishesOnThird(HTTP_REQ_CONTEXT* request) {
    if (++g_polls == 3) request->state.store(REQUEST_FINISHED);
}

TEST(AsyncRequests, PollRunsEveryPassBeforeTheStateIsRead) {
    FakeAsync fake;
    g_polls = 0;
    HTTP_REQ_CONTEXT* request = HandMade(ASYNC_CLOUD, true, REQUEST_WAITING);
    request->poll = PollFinishesOnThird;
    Async_ProcessEvents();
    Async_ProcessEvents();
    EXPECT_TRUE(fake.events.empty());
    Async_ProcessEvents(); // finished by its poll, consumed in the same pass
    ASSERT_EQ(fake.events.size(), 1u);
    EXPECT_EQ(fake.events[0].kind, ASYNC_CLOUD);
    EXPECT_EQ(g_polls, 3);
}

TEST(AsyncRequests, TransferringRequestReportsProgressOncePerPass) {
    FakeAsync fake;
    auto* transfer = new HTTP_REQ_CONTEXT("http://example.invalid/f", 16, ProcessWithKind, nullptr,
                                          reinterpret_cast<void*>(intptr_t(ASYNC_HTTP)), false);
    // A request in this state raises an event but stays in the list, so the pointer remains valid
    // between the passes.
    transfer->state.store(REQUEST_TRANSFERRING);
    // Finished requests behind it restart the walk; the progress event still comes once.
    Async_CreateRequest(NumberedMap(1), ASYNC_STEAM);
    Async_CreateRequest(NumberedMap(2), ASYNC_STEAM);
    Async_ProcessEvents();
    // Changed between the two passes: the first event must show the starting values, length -1 and
    // 0 bytes, and the second 40 and 10.
    transfer->received.store(10);
    transfer->contentLength.store(40);
    Async_ProcessEvents();

    std::vector<FakeEvent> progress;
    for (const FakeEvent& e : fake.events)
        if (e.kind == ASYNC_HTTP) progress.push_back(e);
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].map.at("id"), std::to_string(transfer->id));
    EXPECT_EQ(progress[0].map.at("status"), "1");
    EXPECT_EQ(progress[0].map.at("url"), "http://example.invalid/f");
    EXPECT_EQ(progress[0].map.at("contentLength"), "-1");
    EXPECT_EQ(progress[0].map.at("sizeDownloaded"), "0");
    EXPECT_EQ(progress[1].map.at("contentLength"), "40");
    EXPECT_EQ(progress[1].map.at("sizeDownloaded"), "10");
    EXPECT_EQ(fake.LiveMaps(), 0);
    EXPECT_EQ(async_load, -1);

    // The last event comes from the process routine instead of the progress report, and the
    // request is deleted after it.
    transfer->state.store(REQUEST_FINISHED);
    Async_ProcessEvents();
    EXPECT_EQ(fake.events.back().kind, ASYNC_HTTP);
    EXPECT_EQ(Async_PendingHead, nullptr);
}

TEST(AsyncRequests, RequestsMadeDuringAnEvent) {
    FakeAsync fake;
    HTTP_REQ_CONTEXT* started = nullptr;
    bool once = true;
    fake.onEvent = [&](int32_t) {
        // The handler runs for the ASYNC_PUSH event as well. Without this guard every event would
        // add another finished request and the walk would never end.
        if (!once) return;
        once = false;
        started = HandMade(ASYNC_HTTP, false, REQUEST_WAITING); // not finished: waits
        Async_CreateRequest(NumberedMap(9), ASYNC_PUSH);        // finished: same walk
    };
    Async_CreateRequest(NumberedMap(1), ASYNC_SOCIAL);
    Async_ProcessEvents();
    ASSERT_EQ(fake.events.size(), 2u);
    EXPECT_EQ(fake.events[1].kind, ASYNC_PUSH);
    EXPECT_EQ(Async_PendingHead, started);
    started->state.store(REQUEST_FINISHED);
    Async_ProcessEvents();
    EXPECT_EQ(Async_PendingHead, nullptr);
}

TEST(AsyncRequests, MapDestroyedByTheGameIsNotDestroyedTwice) {
    FakeAsync fake;
    // The handler destroys the event's map first, so the cleanup after the event must cope with an
    // index that is already gone.
    fake.onEvent = [&](int32_t) { Async_MapDestroy(async_load); };
    Async_CreateRequest(NumberedMap(1), ASYNC_SAVE_LOAD);
    int32_t keep = NumberedMap(2); // another map that must survive
    Async_ProcessEvents();
    EXPECT_TRUE(Async_MapExists(keep));
    // The one map left is keep.
    EXPECT_EQ(fake.LiveMaps(), 1);
}

TEST(AsyncRequests, BufferOfTheEventIsDeletedAfterIt) {
    FakeAsync fake;
    int32_t buffer = Buffer_Create(4, BUFFER_GROW, 1);
    bool seenDuringEvent = false;
    fake.onEvent = [&](int32_t) { seenDuringEvent = GetIBuffer(buffer) != nullptr; };
    Async_CreateBufferRequest(NumberedMap(1), buffer, ASYNC_AUDIO_RECORDING);
    Async_ProcessEvents();
    EXPECT_TRUE(seenDuringEvent);
    EXPECT_EQ(GetIBuffer(buffer), nullptr);
}

TEST(AsyncRequests, HooksRunBeforeTheWalkEveryPass) {
    FakeAsync fake;
    Async_ProcessEvents();
    Async_ProcessEvents();
    // The hooks run in this order even when the list is empty, as it is in both passes.
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"push", "deferred", "http", "push", "deferred", "http"}));
}

TEST(AsyncRequests, IdsComeFromOneCounter) {
    FakeAsync fake;
    HTTP_REQ_CONTEXT* a = HandMade(ASYNC_HTTP, true, REQUEST_WAITING);
    int32_t shared = Async_NextRequestId();
    HTTP_REQ_CONTEXT* b = HandMade(ASYNC_HTTP, true, REQUEST_WAITING);
    // Async_NextRequestId uses up a number like a constructor does: with a at n, shared is n + 1
    // and b is n + 2.
    EXPECT_EQ(shared, a->id + 1);
    EXPECT_EQ(b->id, a->id + 2);
    a->state.store(REQUEST_FINISHED);
    b->state.store(REQUEST_FINISHED);
    Async_ProcessEvents();
}

TEST(AsyncRequests, NewRequestFields) {
    FakeAsync fake;
    auto* request = new HTTP_REQ_CONTEXT("u", 4, nullptr, nullptr, nullptr, false);
    EXPECT_STREQ(request->url, "u");
    EXPECT_EQ(request->active, 1);
    EXPECT_EQ(request->state.load(), REQUEST_WAITING);
    EXPECT_EQ(request->status.load(), 200);
    EXPECT_EQ(request->resultMap, -1);
    EXPECT_EQ(request->bufferSize, 4);
    // The receive buffer starts filled with 0xFF, not zero, over the whole bufferSize of 4.
    EXPECT_EQ(std::memcmp(request->receiveBuffer, "\xFF\xFF\xFF\xFF", 4), 0);
    EXPECT_EQ(request->received.load(), 0);
    EXPECT_EQ(request->contentLength.load(), -1);
    request->state.store(REQUEST_FINISHED);
    Async_ProcessEvents();
}

TEST(AsyncRequests, ResponseHeadersBecomeAMap) {
    FakeAsync fake;
    auto* request = new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr, false);
    // Null headers leave resultMap at -1, so no map is made for them.
    request->ParseResponseHeaders(nullptr);
    EXPECT_EQ(request->resultMap, -1);
    // The status line and "NoSeparator:here" are dropped because neither contains a colon followed
    // by a space. The blank line does not end the parsing, since X-Note after it is kept, and a
    // lone "\n" ends a line as well as "\r\n".
    request->ParseResponseHeaders("HTTP/1.1 200 OK\r\n"
                                  "Content-Type: text/html\r\n\r\n"
                                  "X-Note: a: b\n"
                                  "Content-Type: again\r\n"
                                  "NoSeparator:here\r\n");
    // Has to stop the test here, because the index is used to look up the map on the next line.
    ASSERT_GE(request->resultMap, 0);
    const auto& map = *fake.maps[request->resultMap];
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Content-Type"), "text/html"); // the first value is kept
    EXPECT_EQ(map.at("X-Note"), "a: b");            // split at the first ": "
    request->state.store(REQUEST_FINISHED);
    Async_ProcessEvents();
    EXPECT_EQ(fake.LiveMaps(), 0); // deleted with the request
}

TEST(AsyncRequests, ClearingTheListAtShutdown) {
    FakeAsync fake;
    // An unfinished request is only taken off the list by the clearing, not deleted, so the test
    // still owns it afterwards.
    HTTP_REQ_CONTEXT* request = HandMade(ASYNC_HTTP, true, REQUEST_WAITING);
    // A finished one is the main thread's alone: cleaned up (its map destroyed) and deleted,
    // without its event.
    Async_CreateRequest(NumberedMap(1), ASYNC_SAVE_LOAD);
    Async_ClearPendingList();
    EXPECT_EQ(Async_PendingHead, nullptr);
    EXPECT_EQ(fake.LiveMaps(), 0);
    EXPECT_EQ(async_load, -1);
    delete request; // the list no longer knows it
}

} // namespace
