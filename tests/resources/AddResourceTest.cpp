#include "AddResourceFixture.h"

#include "graphics/ImageFixtures.h"

#include "Background/Background_Main.h"
#include "Networking/Async_Request.h"
#include "Networking/HTTP_Client.h"
#include "Runner/Runner_AddResource.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DSMap.h"

#include "support/LocalHttpServer.h"

#include <map>
#include <mutex>

namespace {

using AddResource = ResourceBuiltinTest;

TEST_F(AddResource, SpriteFromPngStripCutsFramesAndNamesTheSlot) {
    WriteProgramFile("strip.png", StripPng(12, 5));
    Sprite_AddEmpty(); // an existing sprite: the new one takes number 1
    Result index = Call("sprite_add", "strip.png", 3, 0, 0, 2, 1);
    ASSERT_EQ(index.Real(), 1);
    EXPECT_EQ(Sprite_Number(), 2);
    const CSprite* sprite = Sprite_Data(1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->frameCount, 3);
    EXPECT_EQ(sprite->width, 4);
    EXPECT_EQ(sprite->height, 5);
    EXPECT_EQ(sprite->xOrigin, 2);
    EXPECT_EQ(sprite->yOrigin, 1);
    EXPECT_EQ(sprite->index, 1);
    EXPECT_STREQ(sprite->name, "__newsprite1");
    EXPECT_EQ(Call("sprite_get_name", 1).Text(), "__newsprite1");
    EXPECT_EQ(Call("sprite_get_number", 1).Real(), 3);
    EXPECT_EQ(Call("sprite_get_precise", 1).Real(), 0); // the six-argument form
}

TEST_F(AddResource, SpriteFlagsAreIntegersAboveZero) {
    WriteProgramFile("one.png", StripPng(4, 4));
    // 0.9 truncates to 0: false for sprite_add's int>0 flags.
    ASSERT_EQ(Call("sprite_add", "one.png", 1, 0.9, 0.9, 0, 0).Real(), 0);
    EXPECT_EQ(Call("sprite_get_transparent", 0).Real(), 0);
    EXPECT_EQ(Call("sprite_get_smooth", 0).Real(), 0);
    ASSERT_EQ(Call("sprite_add", "one.png", 1, 1, 0, 0, 0).Real(), 1);
    EXPECT_EQ(Call("sprite_get_transparent", 1).Real(), 1);
    // The eight-argument form passes precise and preload on.
    ASSERT_EQ(Call("sprite_add", "one.png", 1, 1, 0, 0, 1, 3, 2).Real(), 2);
    EXPECT_EQ(Call("sprite_get_precise", 2).Real(), 1);
    EXPECT_EQ(Call("sprite_get_preload", 2).Real(), 1);
    EXPECT_EQ(Call("sprite_get_xoffset", 2).Real(), 3);
}

TEST_F(AddResource, SpriteFromSaveAreaGifAndJpeg) {
    GifImage gif;
    gif.screenWidth = gif.width = 6;
    gif.screenHeight = gif.height = 2;
    gif.globalMap = {0xFF0000, 0x00FF00};
    gif.indices.assign(12, 1);
    WriteSaveFile("anim.gif", MakeGif(gif));
    ASSERT_EQ(Call("sprite_add", "anim.gif", 2, 0, 0, 0, 0).Real(), 0);
    EXPECT_EQ(Sprite_Data(0)->frameCount, 2);
    EXPECT_EQ(Sprite_Data(0)->width, 3);

    WriteProgramFile("photo.jpg", MakeJpeg(8, 4, 3, Bytes(8 * 4 * 3, 128)));
    ASSERT_EQ(Call("sprite_add", "photo.jpg", 4, 0, 0, 0, 0).Real(), 1);
    EXPECT_EQ(Sprite_Data(1)->frameCount, 4);
    EXPECT_EQ(Sprite_Data(1)->width, 2);
    EXPECT_EQ(Sprite_Data(1)->height, 4);
}

TEST_F(AddResource, FailedSpriteAdditionsLeaveTheListUnchanged) {
    WriteProgramFile("junk.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    WriteProgramFile("real.png", StripPng(2, 2));
    Sprite_AddEmpty();
    for (const char* name : {"missing.png", "junk.png", "HTTPS://real.png", "Http://x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Call("sprite_add", name, 1, 0, 0, 0, 0).Real(), -1);
        EXPECT_EQ(Sprite_Number(), 1);
    }
    // The slot given up is taken again by the next addition.
    EXPECT_EQ(Call("sprite_add", "real.png", 1, 0, 0, 0, 0).Real(), 1);
}

TEST_F(AddResource, SpriteReplaceResults) {
    WriteProgramFile("a.png", StripPng(4, 2));
    WriteProgramFile("b.png", StripPng(6, 3));
    EXPECT_EQ(Call("sprite_replace", 0, "a.png", 1, 0, 0, 0, 0).Real(), -1); // no sprite
    ASSERT_EQ(Call("sprite_add", "a.png", 1, 0, 0, 0, 0).Real(), 0);
    EXPECT_EQ(Call("sprite_replace", 0, "missing.png", 1, 0, 0, 0, 0).Real(), 0);
    EXPECT_EQ(Sprite_Data(0)->width, 4);
    EXPECT_EQ(Call("sprite_replace", 0, "b.png", 3, 0, 0, 0, 0, 0).Real(), -1); // 8 arguments
    EXPECT_EQ(Call("sprite_replace", 0, "b.png", 3, 0, 0, 1, 1).Real(), 1);
    EXPECT_EQ(Sprite_Data(0)->frameCount, 3);
    EXPECT_EQ(Sprite_Data(0)->width, 2);
    EXPECT_EQ(Sprite_Data(0)->index, 0);
    EXPECT_STREQ(Sprite_Data(0)->name, "__newsprite0");
    EXPECT_EQ(Call("sprite_get_precise", 0).Real(), 1); // the seven-argument form
}

TEST_F(AddResource, BackgroundAdditions) {
    WriteProgramFile("back.png", StripPng(5, 3));
    WriteProgramFile("junk.png", {'j', 'u', 'n', 'k'});
    // 0.9 is true for background_add's bool flags.
    ASSERT_EQ(Call("background_add", "back.png", 0.9, 0.9).Real(), 0);
    EXPECT_EQ(Call("background_get_transparent", 0).Real(), 1);
    EXPECT_EQ(Call("background_get_smooth", 0).Real(), 1);
    EXPECT_EQ(Call("background_get_width", 0).Real(), 5);
    EXPECT_EQ(Call("background_get_preload", 0).Real(), 1);
    EXPECT_EQ(Call("background_get_name", 0).Text(), "__newbackground0");
    EXPECT_EQ(Call("background_add", "missing.png", 0, 0).Real(), -1);
    EXPECT_EQ(Background_Number(), 1);
    // A file that cannot be decoded still gives a background, without an image.
    EXPECT_EQ(Call("background_add", "junk.png", 0, 0).Real(), 1);
    EXPECT_TRUE(Background_Exists(1));
    EXPECT_NE(TakeMain().find("junk.png"), std::string::npos);

    EXPECT_EQ(Call("background_replace", 7, "back.png", 0, 0).Real(), 0);
    EXPECT_NE(LastError().find("Trying to replace non-existing background."), std::string::npos);
    EXPECT_EQ(Call("background_replace", 1, "missing.png", 0, 0).Real(), 0);
    EXPECT_EQ(Call("background_replace", 1, "back.png", 0, 0).Real(), 1);
    EXPECT_EQ(Call("background_get_width", 1).Real(), 5);
}

// The pump's event service: records each "Image Loaded" event with its map's values.
struct ImageEvent {
    std::map<std::string, std::string> map;
};
std::vector<ImageEvent> g_events;

std::string ValueText(const RValue& v) {
    if (v.Kind() == VALUE_STRING) return String_GetText(&v);
    return std::to_string(static_cast<int>(v.val));
}

void RecordEvent(int32_t kind) {
    if (kind != ASYNC_IMAGE_LOADED) return;
    ImageEvent event;
    CDS_Map* map = DS_GetMap(async_load);
    for (const char* key : {"filename", "id", "http_status", "status"}) {
        RValue k;
        String_MakeValue(&k, key);
        if (CDS_MapEntry* entry = map != nullptr ? map->Find(&k) : nullptr)
            event.map[key] = ValueText(entry->value);
        RValue_Release(k);
    }
    g_events.push_back(event);
}

const AsyncEventService kRecordingService = {RecordEvent, nullptr, nullptr, HTTP_Tick};

// Images come from a server on 127.0.0.1 that answers each path with what Serve set.
class WebImages : public ResourceBuiltinTest {
  protected:
    void SetUp() override {
        ResourceBuiltinTest::SetUp();
        g_events.clear();
        Async_SetEventService(&kRecordingService);
    }
    void TearDown() override {
        PumpAsyncUntil([] { return HTTP_RunningWorkers() == 0 && Async_PendingHead == nullptr; });
        Async_SetEventService(nullptr);
        ResourceBuiltinTest::TearDown();
    }
    // The answer to `path`: `status` and `bytes`.
    void Serve(const std::string& path, int status, const std::vector<uint8_t>& bytes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers[path] = {status, std::string(bytes.begin(), bytes.end())};
    }
    std::string Url(const std::string& path) const { return m_server.Url(path); }
    // Pumps until `count` image events have come.
    static void AwaitEvents(size_t count) {
        EXPECT_TRUE(PumpAsyncUntil([count] { return g_events.size() >= count; }));
    }

  private:
    std::mutex m_mutex;
    std::map<std::string, std::pair<int, std::string>> m_answers;
    LocalHttpServer m_server{[this](const HttpSeen& seen) {
        std::lock_guard<std::mutex> lock(m_mutex);
        HttpReply reply;
        reply.status = 404;
        auto answer = m_answers.find(seen.target);
        if (answer != m_answers.end()) {
            reply.status = answer->second.first;
            reply.parts = {answer->second.second};
        }
        return reply;
    }};
};

TEST_F(WebImages, SpriteStaysEmptyUntilTheImageLoadedEvent) {
    Serve("/hero.png", 200, StripPng(8, 4));
    const std::string url = Url("/hero.png");
    ASSERT_EQ(Call("sprite_add", url.c_str(), 2, 0, 0, 0, 0).Real(), 0);
    EXPECT_TRUE(Sprite_Exists(0));
    EXPECT_EQ(Call("sprite_get_number", 0).Real(), 0);
    AwaitEvents(1);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].map["filename"], url);
    EXPECT_EQ(g_events[0].map["id"], "0");
    EXPECT_EQ(g_events[0].map["http_status"], "200");
    EXPECT_EQ(g_events[0].map["status"], "0");
    EXPECT_EQ(Sprite_Data(0)->frameCount, 2);
    EXPECT_EQ(Sprite_Data(0)->width, 4);
    EXPECT_STREQ(Sprite_Data(0)->name, "__newsprite0");
    EXPECT_EQ(Async_PendingHead, nullptr);
}

TEST_F(WebImages, FailedOrUndecodableDownloadsLeaveTheSpriteEmpty) {
    Serve("/a.png", 404, StripPng(2, 2));
    ASSERT_EQ(Call("sprite_add", Url("/a.png").c_str(), 1, 0, 0, 0, 0).Real(), 0);
    AwaitEvents(1);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].map["http_status"], "404");
    EXPECT_EQ(Sprite_Data(0)->frameCount, 0);

    Serve("/b.png", 200, {});
    ASSERT_EQ(Call("sprite_add", Url("/b.png").c_str(), 1, 0, 0, 0, 0).Real(), 1);
    AwaitEvents(2);
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[1].map["status"], "-1");

    Serve("/c.png", 200, {'?', '?', '?', '?'});
    const std::string c = Url("/c.png");
    ASSERT_EQ(Call("sprite_add", c.c_str(), 1, 0, 0, 0, 0).Real(), 2);
    AwaitEvents(3);
    EXPECT_EQ(Sprite_Data(2)->frameCount, 0);
    EXPECT_NE(TakeMain().find("Failed to decode data in Sprite_Add " + c), std::string::npos);

    // Deleted before the completion: only the event.
    Serve("/d.png", 200, StripPng(2, 2));
    ASSERT_EQ(Call("sprite_add", Url("/d.png").c_str(), 1, 0, 0, 0, 0).Real(), 3);
    Call("sprite_delete", 3);
    AwaitEvents(4);
    EXPECT_EQ(g_events.size(), 4u);
    EXPECT_FALSE(Sprite_Exists(3));
}

TEST_F(WebImages, ReplaceAnswersFalseYetTheImagesChange) {
    WriteProgramFile("a.png", StripPng(4, 4));
    ASSERT_EQ(Call("sprite_add", "a.png", 1, 0, 0, 0, 0).Real(), 0);
    Serve("/b.png", 200, StripPng(12, 3));
    EXPECT_EQ(Call("sprite_replace", 0, Url("/b.png").c_str(), 2, 0, 0, 0, 0).Real(), 0);
    EXPECT_EQ(Sprite_Data(0)->width, 4);
    AwaitEvents(1);
    EXPECT_EQ(Sprite_Data(0)->frameCount, 2);
    EXPECT_EQ(Sprite_Data(0)->width, 6);

    GifImage gif;
    gif.screenWidth = gif.width = 3;
    gif.screenHeight = gif.height = 2;
    gif.globalMap = {0x000000, 0xFFFFFF};
    gif.indices.assign(6, 1);
    Serve("/bg.gif", 200, MakeGif(gif));
    ASSERT_EQ(Call("background_add", Url("/bg.gif").c_str(), 0, 0).Real(), 0);
    EXPECT_EQ(Call("background_get_width", 0).Real(), 0);
    AwaitEvents(2);
    EXPECT_EQ(Call("background_get_width", 0).Real(), 3);
    EXPECT_EQ(g_events.back().map["id"], "0");
}

} // namespace
