// The writers of the containers' text forms and json_encode against the strings' limit of
// 1 GiB: a text that would be longer is refused before it is written, with the size it
// would have had, and the call gives the empty string. One long string shared by many
// items makes the texts long while the test itself holds only that one string.
#include "DSTest.h"
#include "ErrorLog.h"

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Platform/MemoryManager.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

using DSTextLimit = DSTest;

constexpr uint64_t kPiece = uint64_t{1} << 20; // the shared string's bytes

// The report of a text of `bytes` characters made by `operation`.
std::string Refusal(const char* operation, uint64_t bytes) {
    return std::string(operation) + ": the result would be " + std::to_string(bytes) +
           " bytes long, more than the 1073741824 a string may hold";
}

// Makes the call as a game that returns after a fatal error (the process goes on), and
// answers whether it gave the empty string and reported `report`.
::testing::AssertionResult Refuses(const std::function<V()>& call, const std::string& report) {
    const bool savedReturn = Runner_ReturnToGame;
    const int32_t savedRoom = New_Room;
    Runner_ReturnToGame = true;
    ErrorLog log;
    const V result = call();
    const std::string logged = log.Text();
    Runner_ReturnToGame = savedReturn;
    Error_Abort = false;
    New_Room = savedRoom;
    if (!result.IsText(""))
        return ::testing::AssertionFailure() << "gave " << result.Text().size() << " bytes";
    if (logged.find(report) == std::string::npos)
        return ::testing::AssertionFailure() << "logged: " << logged;
    return ::testing::AssertionSuccess();
}

// json_encode of the map (it is registered with the file functions, not the ds ones).
V JsonEncode(int map) {
    V result;
    RValue argument = RValue_Real(map);
    F_JsonEncode(result.v, nullptr, nullptr, 1, &argument);
    return result;
}

// A stream item holding the shared string: its kind, its length, its bytes.
constexpr uint64_t kStringItem = 4 + 4 + kPiece;

// The measures the writers check against the limit are the lengths they then write, for
// items of every kind: arrays nested and holding themselves, marked containers, keys and
// values of the map whose bytes end in zeros.
TEST_F(DSTextLimit, MeasuresAreTheLengthsWritten) {
    RValue nested = RValue_Undefined(), self = RValue_Undefined();
    const V text("abc");
    const RValue two = RValue_Real(2);
    Array_WriteElement(&nested, &text.v, 0);
    Array_WriteElement(&nested, &two, 40000); // a second row
    Array_WriteElement(&self, &two, 0);
    Array_WriteElement(&self, &self, 1); // holds itself: written once, then empty
    Array_WriteElement(&self, &nested, 2);
    {
        const auto share = [](const RValue& r) {
            V out;
            RValue_CopyConstruct(&out.v, &r);
            return out;
        };
        const std::vector<V> values = {
            V(2.5),        V(0.0),        V("abc"),     V(""),
            V(),           V::Bool(true), V::Int32(-7), V::Int64(int64_t{1} << 40),
            share(nested), share(self)};
        const int list = static_cast<int>(Call("ds_list_create").Real());
        const int map = static_cast<int>(Call("ds_map_create").Real());
        uint64_t items = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            Call("ds_list_add", {list, values[i]});
            if (i < 8) Call("ds_map_add", {map, values[i], values[values.size() - 1 - i]});
            items += DS_WrittenSize(&values[i].v);
        }
        const int inner = static_cast<int>(Call("ds_list_create").Real());
        Call("ds_list_add", {list, inner});
        Call("ds_list_mark_as_list", {list, static_cast<int>(values.size())});
        items +=
            DS_WrittenSize(DS_ListTable.Get(list)->GetItem(static_cast<int32_t>(values.size())));
        EXPECT_EQ(Call("ds_list_write", {list}).Text().size(), 2 * (8 + items));
        const CDS_Map* written = DS_MapTable.Get(map);
        char* mapText = written->WriteToString();
        EXPECT_EQ(std::strlen(mapText), written->TextLength()) << mapText;
        MemoryManager::Free(mapText);
        Call("ds_list_destroy", {list});
        Call("ds_map_destroy", {map});
    }
    Array_WriteElement(&self, &two, 1); // breaks the cycle before the release
    RValue_Release(self);
    RValue_Release(nested);
}

TEST_F(DSTextLimit, WritersRefuseTextsPastTheLimitBeforeMakingThem) {
    const V piece(std::string(kPiece, 'a'));
    // Copies of the piece: 513 take 513 MiB of stream, 1,026 MiB of hexadecimal text.
    constexpr int kCopies = 513;
    struct Case {
        const char* routine;
        int (*fill)(const V& piece);
        uint64_t streamBytes; // header words and items
    };
    const Case cases[] = {
        {"ds_list_write",
         [](const V& p) {
             const int h = static_cast<int>(Call("ds_list_create").Real());
             for (int i = 0; i < kCopies; ++i)
                 Call("ds_list_add", {h, p});
             Call("ds_list_add", {h, 2.5}); // a real: its kind and 8 bytes
             return h;
         },
         8 + kCopies * kStringItem + 12},
        {"ds_stack_write",
         [](const V& p) {
             const int h = static_cast<int>(Call("ds_stack_create").Real());
             for (int i = 0; i < kCopies; ++i)
                 Call("ds_stack_push", {h, p});
             Call("ds_stack_push", {h, V()}); // undefined: its kind alone
             return h;
         },
         8 + kCopies * kStringItem + 4},
        {"ds_priority_write",
         [](const V& p) {
             const int h = static_cast<int>(Call("ds_priority_create").Real());
             for (int i = 0; i < kCopies; ++i)
                 Call("ds_priority_add", {h, p, i});
             return h;
         },
         8 + kCopies * (kStringItem + 12)},
        {"ds_grid_write",
         [](const V& p) {
             const int h = static_cast<int>(Call("ds_grid_create", {kCopies, 2}).Real());
             for (int x = 0; x < kCopies; ++x)
                 Call("ds_grid_set", {h, x, 0, p});
             return h; // the other row: reals 0
         },
         12 + kCopies * (kStringItem + 12)},
    };
    for (const Case& c : cases) {
        const int handle = c.fill(piece);
        EXPECT_TRUE(Refuses([&] { return Call(c.routine, {handle}); },
                            Refusal(c.routine, 2 * c.streamBytes)))
            << c.routine;
    }

    // The queue writes every slot it has: those never used hold real 0.
    const int queue = static_cast<int>(Call("ds_queue_create").Real());
    for (int i = 0; i < kCopies; ++i)
        Call("ds_queue_enqueue", {queue, piece});
    const CDS_Queue* q = DS_QueueTable.Get(queue);
    ASSERT_NE(q, nullptr);
    const uint64_t unused = static_cast<uint64_t>(q->SlotCount() - kCopies);
    EXPECT_TRUE(Refuses([&] { return Call("ds_queue_write", {queue}); },
                        Refusal("ds_queue_write", 2 * (16 + kCopies * kStringItem + unused * 12))));

    // The map writes a string as two digits a byte and a real as its significant bytes.
    const int map = static_cast<int>(Call("ds_map_create").Real());
    for (int i = 0; i < kCopies; ++i)
        Call("ds_map_add", {map, i, piece});
    {
        // A real key as the bytes of its bits from the top down to the last that is not
        // zero (0 as none).
        uint64_t keys = 0;
        for (int i = 0; i < kCopies; ++i) {
            const double d = i;
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            int n = 0;
            while (n < 8 && (bits << (8 * n)) != 0)
                ++n;
            keys += 2 * static_cast<uint64_t>(n);
        }
        const uint64_t length = (kCopies - 1) + kCopies * (3 + 2 * kPiece) + keys;
        EXPECT_TRUE(
            Refuses([&] { return Call("ds_map_write", {map}); }, Refusal("ds_map_write", length)));
    }
}

TEST_F(DSTextLimit, JsonEncodeMeasuresItsEscapesBeforeWriting) {
    // A control byte is written as six characters: 178,956,971 of them pass the limit.
    constexpr uint64_t kBytes = (uint64_t{1} << 30) / 6 + 1;
    const int map = static_cast<int>(Call("ds_map_create").Real());
    Call("ds_map_add", {map, "k", V(std::string(kBytes, '\x01'))});
    Call("ds_map_add", {map, "n", 1.5});
    // { "k": "…", "n": 1.500000 } (the members in the map's order).
    const uint64_t length = 3 + (1 + 3 + 2 + 2 + 6 * kBytes) + (2 + 3 + 2 + 8);
    EXPECT_TRUE(Refuses([&] { return JsonEncode(map); }, Refusal("json_encode", length)));
    // A text within the limit is written as before.
    const int small = static_cast<int>(Call("ds_map_create").Real());
    Call("ds_map_add", {small, "k", "a\x01\"b"});
    EXPECT_TRUE(JsonEncode(small).IsText("{ \"k\": \"a\\u0001\\\"b\" }"));
}

// Arrays that hold the array below them twice: the text doubles at each level while the data
// stays small. The encoder refuses it once the text it counts has passed the limit, and
// builds nothing of it.
TEST_F(DSTextLimit, JsonEncodeRefusesSharedArraysWithoutWalkingThemWhole) {
    const V piece(std::string(kPiece, 'a'));
    V shared;
    RValue_CopyConstruct(&shared.v, &piece.v);
    for (int level = 0; level < 40; ++level) { // 2^40 copies of the piece at the bottom
        V up;
        Array_WriteElement(&up.v, &shared.v, 0);
        Array_WriteElement(&up.v, &shared.v, 1);
        std::swap(shared.v, up.v);
    }
    const int map = static_cast<int>(Call("ds_map_create").Real());
    Call("ds_map_add", {map, "k", shared});
    EXPECT_TRUE(Refuses([&] { return JsonEncode(map); }, "json_encode: the result would be "));
    Call("ds_map_destroy", {map});
}

} // namespace
