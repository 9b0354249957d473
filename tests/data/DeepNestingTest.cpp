// Values nested a million deep, as a game can build them: arrays holding the array below,
// lists and maps holding, marked, the list or map below. Every walk over them (release,
// destroy, copy, the printed form, json_encode and ds_map_secure_save's text, the text forms,
// the saved layout, json_decode of a text as deep) either completes or ends with its
// run-time error naming the operation; none runs the thread out of stack.
#include "DSTest.h"
#include "ErrorLog.h"

#include "Base/Common.h"
#include "Buffer/Buffer.h"
#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Serialise.h"
#include "Function/Function_Math.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_DSJson.h"

#include <functional>
#include <string>
#include <utility>

namespace {

using DeepNesting = DSTest;

constexpr int kLevels = 1000000;

// An array nested `levels` deep: each array's one element is the array below, the innermost
// holds 1.
V DeepArray(int levels) {
    V inner(1);
    for (int level = 0; level < levels; ++level) {
        V up;
        Array_WriteElement(&up.v, &inner.v, 0);
        std::swap(inner.v, up.v);
    }
    return inner;
}

// A list (map) nested `levels` deep: each holds the one below marked as its list (map), under
// the key "a" for a map; the innermost holds 1. The outermost's handle. (The maps have one
// hash bucket each: a million of ds_map_create's 4,096 would take 64 GB.)
int DeepList(int levels) {
    int below = -1;
    for (int level = 0; level <= levels; ++level) {
        auto* list = new CDS_List();
        RValue item = RValue_Real(below >= 0 ? below : 1);
        list->Add(&item);
        if (below >= 0) DS_MarkValue(list->GetItem(0), VALUE_FLAG_DSLIST);
        below = DS_ListAllocIndex(list);
    }
    return below;
}
int DeepMap(int levels) {
    const V key("a");
    int below = -1;
    for (int level = 0; level <= levels; ++level) {
        auto* map = new CDS_Map(1);
        RValue value = RValue_Real(below >= 0 ? below : 1);
        if (below >= 0) DS_MarkValue(&value, VALUE_FLAG_DSMAP);
        map->Add(&key.v, &value);
        below = DS_MapAllocIndex(map);
    }
    return below;
}

// The containers a handle table holds.
template <typename T> int Live(const DS_IndexTable<T>& table) {
    int live = 0;
    for (int32_t i = 0; i < table.count; ++i)
        live += table.slots[i] != nullptr ? 1 : 0;
    return live;
}

// Runs `body` as a game that returns after a fatal error, and gives what the consoles logged.
std::string Logged(const std::function<void()>& body) {
    const bool savedReturn = Runner_ReturnToGame;
    const int32_t savedRoom = New_Room;
    Runner_ReturnToGame = true;
    std::string logged;
    {
        ErrorLog log;
        body();
        logged = log.Text();
    }
    Runner_ReturnToGame = savedReturn;
    Error_Abort = false;
    New_Room = savedRoom;
    return logged;
}

// string() of the value (a built-in of the math group, registered when missing).
V String(const V& value) {
    int id = -1;
    if (!Function_Find("string", &id)) InitMathFunctions();
    Function_Find("string", &id);
    RValue* argument = const_cast<RValue*>(&value.v);
    V result;
    Builtin_CallByIndex(nullptr, nullptr, &result.v, 1, id, &argument);
    return result;
}

// The json_encode text of the map (registered with the file functions).
V JsonEncode(int map) {
    V result;
    RValue argument = RValue_Real(map);
    F_JsonEncode(result.v, nullptr, nullptr, 1, &argument);
    return result;
}

struct Case {
    const char* what;
    std::function<void()> run;
    const char* report; // what the log must hold; null: the walk completes with no report
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string logged = Logged(c.run);
        if (c.report == nullptr)
            EXPECT_EQ(logged.find("ERROR"), std::string::npos) << logged;
        else
            EXPECT_NE(logged.find(c.report), std::string::npos) << logged;
    }
}

TEST_F(DeepNesting, ArraysAMillionDeep) {
    {
        const int32_t before = MemoryManager::TotalInUse();
        { const V freed = DeepArray(kLevels); }
        EXPECT_EQ(MemoryManager::TotalInUse(), before); // every level freed
    }
    V deep = DeepArray(kLevels);
    RunCases({
        {"a copy of the outermost written to, then released",
         [&] {
             V copy = deep;
             const V two(2);
             Array_WriteElement(&copy.v, &two.v, 1); // the copy takes rows of its own
             EXPECT_NE(copy.v.pRefArray, deep.v.pRefArray);
         },
         nullptr},
        {"string()",
         [&] { EXPECT_EQ(String(deep).Kind(), VALUE_STRING); },
         "string: the array is nested more than 1000 arrays deep"},
        {"json_encode of a map holding it",
         [&] {
             const int map = static_cast<int>(Call("ds_map_create").Real());
             Call("ds_map_add", {map, "k", deep});
             EXPECT_TRUE(JsonEncode(map).IsText(""));
             Call("ds_map_destroy", {map});
         },
         "json_encode: the data is nested more than 1000 containers deep"},
        {"JSON.stringify's text",
         [&] {
             EXPECT_EQ(JSON_WriteValue(&deep.v, JsonLayout::JsonC, "JSON.stringify"), nullptr);
         },
         "JSON.stringify: the data is nested more than 1000 containers deep"},
        {"ds_list_write of a list holding it",
         [&] {
             const int list = static_cast<int>(Call("ds_list_create").Real());
             Call("ds_list_add", {list, deep});
             EXPECT_TRUE(Call("ds_list_write", {list}).IsText(""));
             Call("ds_list_destroy", {list});
         },
         "ds_list_write: an array is nested more than 1000 arrays deep"},
        {"the saved layout, written",
         [&] {
             IBuffer buffer(0, BUFFER_GROW, 1);
             Value_Serialise(&deep.v, &buffer);
         },
         "game_save: an array is nested more than 1000 arrays deep"},
    });
}

TEST_F(DeepNesting, ASavedLayoutAMillionArraysDeepIsReadUpToTheBound) {
    // Kind word 2, one row, one element: the next array; the innermost a real.
    IBuffer buffer(0, BUFFER_GROW, 1);
    for (int level = 0; level < kLevels; ++level)
        for (int32_t word : {2, 1, 1}) {
            RValue item = RValue_Real(word);
            buffer.Write(BUFFER_S32, &item);
        }
    buffer.position = 0;
    V back;
    const std::string logged = Logged([&] { Value_Deserialise(&back.v, &buffer); });
    EXPECT_NE(logged.find("game_load: an array is nested more than 1000 arrays deep"),
              std::string::npos)
        << logged;
    EXPECT_EQ(back.Kind(), VALUE_ARRAY);
}

// The innermost value of an array nested `levels` deep as DeepArray builds it (undefined when
// a level is missing).
V Innermost(const V& outer, int levels) {
    const RValue* at = &outer.v;
    for (int level = 0; level < levels; ++level) {
        if (at->kind != VALUE_ARRAY || at->pRefArray == nullptr || at->pRefArray->rowCount < 1 ||
            at->pRefArray->rows[0].length < 1)
            return V();
        at = &at->pRefArray->rows[0].items[0];
    }
    V value;
    RValue_CopyConstruct(&value.v, at);
    return value;
}

// The text forms write arrays as deep as they read them back (1,000 levels), so every text a
// writer makes reads back whole; a container holding a deeper array is refused with the
// writer's run-time error rather than written with levels left out, and a text as deep (never
// a writer's) is read up to the bound with the reader's.
TEST_F(DeepNesting, TheTextFormsCarryEveryLevelTheyReadAndRefuseDeeperArrays) {
    struct Kind {
        const char* name;
        std::function<void(int, const V&)> add; // the array as the container's one value
        std::function<V(int)> value;            // the container's one value
    };
    const std::vector<Kind> kinds = {
        {"list", [](int h, const V& a) { Call("ds_list_add", {h, a}); },
         [](int h) { return Call("ds_list_find_value", {h, 0}); }},
        {"stack", [](int h, const V& a) { Call("ds_stack_push", {h, a}); },
         [](int h) { return Call("ds_stack_top", {h}); }},
        {"queue", [](int h, const V& a) { Call("ds_queue_enqueue", {h, a}); },
         [](int h) { return Call("ds_queue_head", {h}); }},
        {"priority", [](int h, const V& a) { Call("ds_priority_add", {h, a, 1}); },
         [](int h) { return Call("ds_priority_find_max", {h}); }},
        {"grid", [](int h, const V& a) { Call("ds_grid_set", {h, 0, 0, a}); },
         [](int h) { return Call("ds_grid_get", {h, 0, 0}); }},
    };
    const auto create = [](const Kind& kind) {
        const std::string name = std::string("ds_") + kind.name;
        if (std::string(kind.name) == "grid")
            return static_cast<int>(Call("ds_grid_create", {1, 1}).Real());
        return static_cast<int>(Call((name + "_create").c_str()).Real());
    };
    const V deepest = DeepArray(1000), tooDeep = DeepArray(1001);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string name = std::string("ds_") + kind.name;
        const int holder = create(kind), back = create(kind);
        kind.add(holder, deepest);
        V text;
        RunCases({{"written and read back at the bound",
                   [&] {
                       text = Call((name + "_write").c_str(), {holder});
                       Call((name + "_read").c_str(), {back, text});
                   },
                   nullptr}});
        EXPECT_TRUE(Innermost(kind.value(back), 1000).IsReal(1)) << "every level read back";
        EXPECT_TRUE(Call((name + "_write").c_str(), {back}).IsText(text.Text()));

        const int deeper = create(kind);
        kind.add(deeper, tooDeep);
        const std::string report = name + "_write: an array is nested more than 1000 arrays deep";
        RunCases({{"one level past the bound",
                   [&] { EXPECT_TRUE(Call((name + "_write").c_str(), {deeper}).IsText("")); },
                   report.c_str()}});
        for (int h : {holder, back, deeper})
            Call((name + "_destroy").c_str(), {h});
    }

    // A list's text with one array more than a writer makes: the levels up to the bound are
    // read, the one past it empty, and the read says so.
    const int list = static_cast<int>(Call("ds_list_create").Real());
    Call("ds_list_add", {list, deepest});
    const std::string text = Call("ds_list_write", {list}).Text();
    // The innermost item, kind 0 and the real 1, becomes an array of one row holding it.
    const std::string real = "00000000000000000000F03F";
    ASSERT_EQ(text.substr(text.size() - real.size()), real);
    const std::string forged =
        text.substr(0, text.size() - real.size()) + "020000000100000001000000" + real;
    const V forgedText(forged);
    const std::string logged = Logged([&] { Call("ds_list_read", {list, forgedText}); });
    EXPECT_NE(logged.find("ds_list_read: an array is nested more than 1000 arrays deep"),
              std::string::npos)
        << logged;
    const V read = Call("ds_list_find_value", {list, 0});
    EXPECT_EQ(Innermost(read, 1000).Kind(), VALUE_ARRAY) << "the level past the bound, empty";
    EXPECT_EQ(Innermost(read, 1001).Kind(), VALUE_UNDEFINED);
    Call("ds_list_destroy", {list});
}

TEST_F(DeepNesting, ListsAMillionDeep) {
    const int outer = DeepList(kLevels);
    RunCases({
        {"json_encode of a map holding it",
         [&] {
             const int map = static_cast<int>(Call("ds_map_create").Real());
             Call("ds_map_add_list", {map, "k", outer});
             EXPECT_TRUE(JsonEncode(map).IsText(""));
             Call("ds_map_delete", {map, "k"});
             Call("ds_map_destroy", {map});
         },
         "json_encode: the data is nested more than 1000 containers deep"},
        {"a copy of the outermost (its items, marks and all)",
         [&] {
             const int copy = static_cast<int>(Call("ds_list_create").Real());
             Call("ds_list_copy", {copy, outer});
             EXPECT_TRUE(Call("ds_list_size", {copy}).IsReal(1));
             DS_GetList(copy)->GetItem(0)->kind &= KIND_MASK; // the copy lets the chain be
             Call("ds_list_destroy", {copy});
         },
         nullptr},
        {"ds_list_write", [&] { EXPECT_EQ(Call("ds_list_write", {outer}).Kind(), VALUE_STRING); },
         nullptr},
    });
    EXPECT_EQ(Live(DS_ListTable), kLevels + 1);
    RunCases({{"ds_list_destroy of the outermost",
               [&] { Call("ds_list_destroy", {outer}); }, nullptr}});
    EXPECT_EQ(Live(DS_ListTable), 0);

    // A map holding the chain marked: destroying the map destroys every list.
    const int held = DeepList(kLevels);
    const int map = static_cast<int>(Call("ds_map_create").Real());
    Call("ds_map_add_list", {map, "k", held});
    RunCases({{"ds_map_destroy of a map holding it",
               [&] { Call("ds_map_destroy", {map}); }, nullptr}});
    EXPECT_EQ(Live(DS_ListTable), 0);
}

TEST_F(DeepNesting, MapsAMillionDeep) {
    const int outer = DeepMap(kLevels);
    RunCases({
        {"json_encode", [&] { EXPECT_TRUE(JsonEncode(outer).IsText("")); },
         "json_encode: the data is nested more than 1000 containers deep"},
        {"ds_map_secure_save's text",
         [&] {
             char* text = String_Duplicate("{ }");
             JSON_EncodeMapText(outer, &text, "ds_map_secure_save");
             EXPECT_STREQ(text, "{ }");
             MemoryManager::Free(text);
         },
         "ds_map_secure_save: the data is nested more than 1000 containers deep"},
        {"a copy of the outermost",
         [&] {
             const int copy = static_cast<int>(Call("ds_map_create").Real());
             Call("ds_map_copy", {copy, outer});
             EXPECT_TRUE(Call("ds_map_size", {copy}).IsReal(1));
             Call("ds_map_delete", {copy, "a"});
             Call("ds_map_destroy", {copy});
         },
         nullptr},
    });
    EXPECT_EQ(Live(DS_MapTable), kLevels + 1);
    RunCases({{"ds_map_destroy of the outermost", [&] { Call("ds_map_destroy", {outer}); },
               nullptr}});
    EXPECT_EQ(Live(DS_MapTable), 0);
}

// json_decode of texts a million containers deep: json-c reads no text nested past 32 levels,
// so the text is taken as json_decode takes any text it cannot read as an object.
TEST_F(DeepNesting, JsonDecodeOfTextsAMillionDeep) {
    const std::string arrays = std::string(kLevels, '[') + std::string(kLevels, ']');
    std::string objects;
    objects.reserve(6 * static_cast<size_t>(kLevels) + 2);
    for (int level = 0; level < kLevels; ++level)
        objects += "{\"a\":";
    objects += "1" + std::string(kLevels, '}');
    for (const std::string* text : {&arrays, &std::as_const(objects)}) {
        V result;
        const std::string logged = Logged([&] {
            RValue argument;
            String_MakeValue(&argument, text->c_str());
            F_JsonDecode(result.v, nullptr, nullptr, 1, &argument);
            RValue_Release(argument);
        });
        EXPECT_EQ(result.Kind(), VALUE_REAL);
        if (result.Real() >= 0) Call("ds_map_destroy", {result});
    }
}

// A shared container is measured once: forty maps, each holding the one before under two
// keys, make a text of 2^40 small pieces, refused at once; a text of shared maps within the
// limit is written as before, every visit in full.
TEST_F(DeepNesting, SharedMapsAreMeasuredOnce) {
    int below = static_cast<int>(Call("ds_map_create").Real());
    Call("ds_map_add", {below, "v", 1});
    std::vector<int> maps{below};
    for (int level = 0; level < 40; ++level) {
        auto* map = new CDS_Map();
        for (const char* name : {"x", "y"}) {
            const V key(name);
            RValue value = RValue_Real(below);
            DS_MarkValue(&value, VALUE_FLAG_DSMAP);
            map->Add(&key.v, &value);
        }
        below = DS_MapAllocIndex(map);
        maps.push_back(below);
    }
    const std::string logged = Logged([&] { EXPECT_TRUE(JsonEncode(below).IsText("")); });
    EXPECT_NE(logged.find("json_encode: the result would be "), std::string::npos) << logged;
    // Three levels up: every shared map written at each of its places.
    const std::string one = "{ \"v\": 1.000000 }";
    const std::string two = "{ \"x\": " + one + ", \"y\": " + one + " }";
    const std::string three = "{ \"x\": " + two + ", \"y\": " + two + " }";
    EXPECT_TRUE(JsonEncode(maps[2]).IsText(three));
    // A map met again inside itself is cut wherever it is met, and a map holding the cut one
    // is measured anew at each place.
    const int loop = static_cast<int>(Call("ds_map_create").Real());
    Call("ds_map_add_map", {loop, "self", loop});
    Call("ds_map_add_map", {maps[1], "loop", loop});
    const std::string written = JsonEncode(maps[2]).Text();
    EXPECT_NE(written.find("\"loop\": { \"self\": null }"), std::string::npos) << written;
}

} // namespace
