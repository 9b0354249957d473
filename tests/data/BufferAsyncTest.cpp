/*
 * Checks that buffer saves and loads are queued when requested and carried out by
 * Async_ProcessEvents, which reports them through events. Requests made outside a group use the
 * folder "default" and get an event each, while a group writes into its own folder and gets one
 * event for all its requests. The fixture supplies a temporary save area, and FakeAsync records
 * the events so that their id, status and error can be compared. Misuse of groups ends the
 * process, so those cases run in a child.
 */
#include "Buffer/Buffer.h"
#include "Buffer/Buffer_Async.h"
#include "IO/IO_LoadSave.h"

#include "BuiltinCall.h"
#include "ErrorLog.h"
#include "support/FakeAsync.h"
#include "SaveAreaFixture.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class BufferAsync : public SaveAreaFixture {
  protected:
    // The buffer is exactly as long as the text, with no terminator, so a saved file can be
    // compared with the text directly.
    int32_t BufferWith(const std::string& bytes, int kind = BUFFER_FIXED) {
        int32_t b = Buffer_Create(static_cast<int32_t>(bytes.size()), kind, 1);
        std::memcpy(GetIBuffer(b)->data, bytes.data(), bytes.size());
        return b;
    }
    // The whole size is taken, not the part before the position, so zero bytes and growth show up
    // in the comparison.
    static std::string Contents(int32_t b) {
        IBuffer* buffer = GetIBuffer(b);
        return std::string(reinterpret_cast<char*>(buffer->data), buffer->size);
    }
    static int32_t Id(const CallResult& r) { return static_cast<int32_t>(r.Real()); }

    FakeAsync fake;
};

TEST_F(BufferAsync, SaveOutsideAGroupCompletesAtTheNextPump) {
    int32_t b = BufferWith("hello world");
    // Offset 6 and size 5 choose "world" from "hello world".
    CallResult posted = CALL("buffer_save_async", b, "out.txt", 6, 5);
    ASSERT_GE(Id(posted), 0);
    EXPECT_FALSE(fs::exists(save + "/default/out.txt")); // nothing before the pump
    std::memcpy(GetIBuffer(b)->data + 6, "XXXXX", 5);    // taken when queued

    std::string seenDuringEvent;
    // Reading the file from inside the event proves that the data is on disk before the game is
    // told about it.
    fake.onEvent = [&](int32_t) { seenDuringEvent = ReadFileText(save + "/default/out.txt"); };
    Async_ProcessEvents();
    EXPECT_EQ(ReadFileText(save + "/default/out.txt"), "world");
    ASSERT_EQ(fake.events.size(), 1u);
    const FakeEvent& event = fake.events[0];
    EXPECT_EQ(event.kind, ASYNC_SAVE_LOAD);
    EXPECT_GE(event.asyncLoad, 0);
    // The id in the map is the number the request returned, which is how a game matches an event
    // to its request.
    EXPECT_EQ(event.map, (std::map<std::string, std::string>{
                             {"id", std::to_string(Id(posted))}, {"status", "1"}, {"error", "0"}}));
    EXPECT_EQ(seenDuringEvent, "world");
    // The map is valid only while the event runs. Afterwards async_load is back at -1 and the map
    // has been destroyed.
    EXPECT_EQ(async_load, -1);
    EXPECT_EQ(fake.LiveMaps(), 0);
    EXPECT_EQ(Async_PendingHead, nullptr);
    Buffer_Delete(b);
}

TEST_F(BufferAsync, GroupOfSavesWritesIntoItsFolderWithOneEvent) {
    int32_t a = BufferWith("first");
    int32_t b = BufferWith("second");
    CallResult begin = CALL("buffer_async_group_begin", "slots");
    // A size of -1 saves everything from the offset on, here the 5 bytes of "first".
    CallResult one = CALL("buffer_save_async", a, "a.sav", 0, -1);
    CallResult two = CALL("buffer_save_async", b, "b.sav", 0, 6);
    // Inside a group a request returns -1, because the id to wait for comes from
    // buffer_async_group_end.
    EXPECT_EQ(one.Real(), -1);
    EXPECT_EQ(two.Real(), -1);
    CallResult end = CALL("buffer_async_group_end");
    ASSERT_GE(Id(end), 0);
    Async_ProcessEvents();
    EXPECT_EQ(ReadFileText(save + "/slots/a.sav"), "first");
    EXPECT_EQ(ReadFileText(save + "/slots/b.sav"), "second");
    ASSERT_EQ(fake.events.size(), 1u);
    EXPECT_EQ(fake.events[0].map.at("id"), std::to_string(Id(end)));
    EXPECT_EQ(fake.events[0].map.at("status"), "1");
    Buffer_Delete(a);
    Buffer_Delete(b);
}

TEST_F(BufferAsync, RequestsRunInTheOrderTheyWereMade) {
    int32_t older = BufferWith("older");
    int32_t newer = BufferWith("newer");
    CallResult first = CALL("buffer_save_async", older, "same.txt", 0, -1);
    CallResult second = CALL("buffer_save_async", newer, "same.txt", 0, -1);
    Async_ProcessEvents();
    ASSERT_EQ(fake.events.size(), 2u);
    EXPECT_EQ(fake.events[0].map.at("id"), std::to_string(Id(first)));
    EXPECT_EQ(fake.events[1].map.at("id"), std::to_string(Id(second)));
    // Reversing the queue would leave "older" in the file, so the content checks the order of the
    // work and the ids check the order of the events.
    EXPECT_EQ(ReadFileText(save + "/default/same.txt"), "newer"); // the later save wins

    // Inside one group too.
    CallResult begin = CALL("buffer_async_group_begin", "g");
    CallResult a = CALL("buffer_save_async", older, "x.txt", 0, -1);
    CallResult b = CALL("buffer_save_async", newer, "x.txt", 0, -1);
    CallResult end = CALL("buffer_async_group_end");
    Async_ProcessEvents();
    EXPECT_EQ(ReadFileText(save + "/g/x.txt"), "newer");
    Buffer_Delete(older);
    Buffer_Delete(newer);
}

TEST_F(BufferAsync, LoadLooksInTheGroupFolderThenForTheBareName) {
    WriteFile(save + "/default/in.bin", "grouped");
    // This file is not in the save area but in the program folder, so the load reaches it only
    // after the group folder has failed.
    WriteFile(root + "/prog/bare.bin", "bare");
    int32_t a = Buffer_Create(1, BUFFER_GROW, 1);
    int32_t b = Buffer_Create(2, BUFFER_FIXED, 1);
    CallResult one = CALL("buffer_load_async", a, "in.bin", 0, -1);
    // Two bytes are loaded at offset 1, so the 2-byte buffer must become 3 bytes long, with its
    // first byte left at zero.
    CallResult two = CALL("buffer_load_async", b, "bare.bin", 1, 2);
    Async_ProcessEvents();
    EXPECT_EQ(Contents(a), "grouped");
    EXPECT_EQ(Contents(b), std::string("\0ba", 3)); // grows whatever the kind
    ASSERT_EQ(fake.events.size(), 2u);
    EXPECT_EQ(fake.events[0].map.at("status"), "1");
    EXPECT_EQ(fake.events[1].map.at("status"), "1");
    Buffer_Delete(a);
    Buffer_Delete(b);
}

TEST_F(BufferAsync, LoadIntoASmallFixedBufferResizesIt) {
    // The file lies directly in the save area and not in "default", so the load finds it by its
    // bare name.
    WriteFile(save + "/ten.bin", "0123456789");
    int32_t b = Buffer_Create(4, BUFFER_FIXED, 1);
    CallResult posted = CALL("buffer_load_async", b, "ten.bin", 0, -1);
    Async_ProcessEvents();
    EXPECT_EQ(Contents(b), "0123456789");
    Buffer_Delete(b);
}

TEST_F(BufferAsync, MissingFileGivesStatusZeroAndLeavesTheBuffer) {
    int32_t b = BufferWith("keep");
    CallResult posted = CALL("buffer_load_async", b, "missing.bin", 0, -1);
    Async_ProcessEvents();
    ASSERT_EQ(fake.events.size(), 1u);
    EXPECT_EQ(fake.events[0].map.at("status"), "0");
    // A missing file is reported by the status alone; the error field stays 0.
    EXPECT_EQ(fake.events[0].map.at("error"), "0");
    EXPECT_EQ(Contents(b), "keep");
    Buffer_Delete(b);
}

TEST_F(BufferAsync, BufferDeletedBeforeTheLoadRunsIsLeftAlone) {
    WriteFile(save + "/default/f.bin", "data");
    int32_t b = Buffer_Create(4, BUFFER_FIXED, 1);
    CallResult posted = CALL("buffer_load_async", b, "f.bin", 0, -1);
    Buffer_Delete(b);
    // If the new buffer takes the freed slot, a load that remembered just the index would write
    // "data" into it. The request must notice that its buffer is gone.
    int32_t other = Buffer_Create(2, BUFFER_FIXED, 1); // may take the same slot
    Async_ProcessEvents();
    EXPECT_EQ(fake.events[0].map.at("status"), "0");
    EXPECT_EQ(Contents(other), std::string("\0\0", 2));
    Buffer_Delete(other);

    // A save from a buffer that does not exist fails the same way.
    CallResult save = CALL("buffer_save_async", 4321, "none.bin", 0, -1);
    Async_ProcessEvents();
    EXPECT_EQ(fake.events[1].map.at("status"), "0");
}

TEST_F(BufferAsync, PathsStayInsideTheSaveArea) {
    int32_t b = BufferWith("x");
    {
        // Refusing a path prints a message, which is captured here to keep it out of the test
        // output.
        CaptureOutput quiet;
        CallResult up = CALL("buffer_save_async", b, "../../../escape.txt", 0, -1);
        CallResult abs = CALL("buffer_save_async", b, (root + "/abs.txt").c_str(), 0, -1);
        Async_ProcessEvents();
    }
    EXPECT_FALSE(fs::exists(root + "/escape.txt"));
    EXPECT_FALSE(fs::exists(root + "/abs.txt"));
    ASSERT_EQ(fake.events.size(), 2u);
    EXPECT_EQ(fake.events[0].map.at("status"), "0");
    // An absolute name is a name inside the group's folder.
    EXPECT_EQ(fake.events[1].map.at("status"), "1");
    // The absolute path is appended to the group's folder, so its directories are created again
    // below "default".
    EXPECT_EQ(ReadFileText(save + "/default" + root + "/abs.txt"), "x");
    Buffer_Delete(b);
}

TEST_F(BufferAsync, GroupOptions) {
    ErrorLog log;
    // The last two options are known but have no effect: they return 0 and, unlike an unknown
    // option, log nothing.
    const struct {
        const char* option;
        double result;
    } cases[] = {{"showdialog", 1}, {"savepadindex", 0}, {"saveslotsize", 0}};
    for (const auto& c : cases) {
        CallResult r = CALL("buffer_async_group_option", c.option, 1);
        EXPECT_EQ(r.Real(), c.result) << c.option;
    }
    CallResult subtitle = CALL("buffer_async_group_option", "subtitle", "Saving");
    EXPECT_EQ(subtitle.Real(), 1);
    CallResult slot = CALL("buffer_async_group_option", "slottitle", "Slot 1");
    EXPECT_EQ(slot.Real(), 1);
    // An option name that is not text gives 0 silently, so the log has to be empty until the
    // unknown name is tried.
    CallResult notText = CALL("buffer_async_group_option", 5, 1);
    EXPECT_EQ(notText.Real(), 0);
    EXPECT_EQ(log.Text(), "");
    CallResult unknown = CALL("buffer_async_group_option", "colour", 1);
    EXPECT_EQ(unknown.Real(), 0);
    EXPECT_TRUE(log.Has("unknown option colour passed to F_BUFFER_Async_Group_Option\n"));
}

TEST_F(BufferAsync, TemporaryLocationGoesThroughTheSaveAreaRules) {
    ErrorLog log;
    std::string outside = root + "/elsewhere";
    CallResult refused = CALL("buffer_async_group_option", "temprloc", outside.c_str());
    EXPECT_EQ(refused.Real(), 0);
    EXPECT_TRUE(log.Has("Error! not allowing save with filename '" + outside + "'"));
    // A refused location must not be added to the list, or later saves below it would be let
    // through.
    EXPECT_FALSE(PathAllowList_Contains(&SaveAllowList, (outside + "/f").c_str()));

    // A relative name is resolved inside the save area, and files below the resulting folder are
    // then allowed.
    CallResult inside = CALL("buffer_async_group_option", "temprloc", "tmp");
    EXPECT_TRUE(PathAllowList_ContainsPrefix(&SaveAllowList, (save + "/tmp/f").c_str()));
}

TEST(BufferAsyncMisuse, GroupMisuseIsFatal) {
    const struct {
        const char* message;
        // The bodies are plain function pointers, so the lambdas cannot capture anything and each
        // has to create its own buffers.
        void (*body)();
    } cases[] = {
        {"only one buffer group at a time",
         [] {
             CallResult a = CALL("buffer_async_group_begin", "a");
             CallResult b = CALL("buffer_async_group_begin", "b");
         }},
        {"Group name should not contain whitespace or slash characters.",
         [] { CallResult a = CALL("buffer_async_group_begin", "my slots"); }},
        {"Group name should not contain whitespace or slash characters.",
         [] { CallResult a = CALL("buffer_async_group_begin", "a\\b"); }},
        {"no matching buffer_group_begin", [] { CallResult a = CALL("buffer_async_group_end"); }},
        {"no content in group to save",
         [] {
             // A group without requests has nothing that could complete, so closing it is an
             // error.
             CallResult a = CALL("buffer_async_group_begin", "empty");
             CallResult b = CALL("buffer_async_group_end");
         }},
        {"mixing async save and loads in the same group",
         [] {
             // Both orders are tried, because the first request fixes the kind of the group and
             // the second is the one refused.
             int32_t b = Buffer_Create(2, BUFFER_GROW, 1);
             CallResult g = CALL("buffer_async_group_begin", "mixed");
             CallResult s = CALL("buffer_save_async", b, "a", 0, -1);
             CallResult l = CALL("buffer_load_async", b, "a", 0, -1);
         }},
        {"mixing async save and loads in the same group",
         [] {
             int32_t b = Buffer_Create(2, BUFFER_GROW, 1);
             CallResult g = CALL("buffer_async_group_begin", "mixed");
             CallResult l = CALL("buffer_load_async", b, "a", 0, -1);
             CallResult s = CALL("buffer_save_async", b, "a", 0, -1);
         }},
    };
    for (const auto& c : cases) {
        // Each misuse ends its process with exit code 1, so every case needs a child of its own
        // for the next one to run.
        ChildResult child = RunInChild(c.body);
        EXPECT_EQ(child.exitCode, 1) << c.message;
        EXPECT_NE(child.output.find(c.message), std::string::npos) << child.output;
    }
}

} // namespace
