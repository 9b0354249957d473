/*
 * Drives the stack, queue and priority queue functions by name through Call and checks their
 * results, their text forms and the state they keep after removals. Ids are handed out per kind in
 * creation order, so the literal 0 and 1 in the calls depend on the order of the create calls
 * above them. Comparing written text checks slots and counters that the other calls do not expose.
 * The two suite names are aliases of one fixture. The last test works on CDS_Priority directly,
 * applying random operations to it and to a plain linear scan, and compares the two after each
 * step.
 */
#include "DSTest.h"

#include <cmath>
#include <random>
#include <string>

namespace {

using DSStackQueue = DSTest;
using DSPriority = DSTest;

TEST_F(DSStackQueue, StackHandsBackTheLastPushedFirst) {
    Call("ds_stack_create");
    Call("ds_stack_push", {0, 1, 2, 3});
    EXPECT_TRUE(Call("ds_stack_pop", {0}).IsReal(3));
    EXPECT_TRUE(Call("ds_stack_top", {0}).IsReal(2));
    EXPECT_TRUE(Call("ds_stack_size", {0}).IsReal(2));
    Call("ds_stack_clear", {0});
    EXPECT_TRUE(Call("ds_stack_empty", {0}).IsReal(1));
    // An emptied stack answers pop and top with undefined, which keeps "nothing there" distinct
    // from a stored 0.
    EXPECT_TRUE(Call("ds_stack_pop", {0}).IsUndefined());
    EXPECT_TRUE(Call("ds_stack_top", {0}).IsUndefined());
    // A push with an id but no values must print the kMissing text, even though stack 0 exists.
    std::string out = Captured([] { Call("ds_stack_push", {0}); });
    EXPECT_NE(out.find(kMissing), std::string::npos);
}

TEST_F(DSStackQueue, StackTextFormRoundTrips) {
    Call("ds_stack_create");
    EXPECT_EQ(Call("ds_stack_write", {0}).Text(), "6500000000000000");
    Call("ds_stack_push", {0, "a", 2});
    std::string text = Call("ds_stack_write", {0}).Text();
    Call("ds_stack_create");
    Call("ds_stack_read", {1, text});
    // Popping 2 before "a" shows that reading restores the push order as well as the values.
    EXPECT_TRUE(Call("ds_stack_pop", {1}).IsReal(2));
    EXPECT_TRUE(Call("ds_stack_pop", {1}).IsText("a"));
    // The destination id comes first. Stack 1 was just emptied by the two pops, so matching text
    // can only come from stack 0.
    Call("ds_stack_copy", {1, 0});
    EXPECT_EQ(Call("ds_stack_write", {1}).Text(), text);
}

TEST_F(DSStackQueue, QueueHandsBackTheFirstEnqueuedFirst) {
    Call("ds_queue_create");
    Call("ds_queue_enqueue", {0, 1, 2, 3});
    // An id without values adds nothing: the tail stays 3, and the size is 2 after one dequeue.
    Call("ds_queue_enqueue", {0});
    EXPECT_TRUE(Call("ds_queue_head", {0}).IsReal(1));
    EXPECT_TRUE(Call("ds_queue_tail", {0}).IsReal(3));
    EXPECT_TRUE(Call("ds_queue_dequeue", {0}).IsReal(1));
    EXPECT_TRUE(Call("ds_queue_size", {0}).IsReal(2));
    Call("ds_queue_clear", {0});
    EXPECT_TRUE(Call("ds_queue_empty", {0}).IsReal(1));
    EXPECT_TRUE(Call("ds_queue_dequeue", {0}).IsUndefined());
    EXPECT_TRUE(Call("ds_queue_head", {0}).IsUndefined());
    EXPECT_TRUE(Call("ds_queue_tail", {0}).IsUndefined());
}

TEST_F(DSStackQueue, ANewQueueIsWrittenWithItsThreeCounters) {
    Call("ds_queue_create");
    EXPECT_EQ(Call("ds_queue_write", {0}).Text(), "C9000000000000000000000000000000");
}

TEST_F(DSStackQueue, DequeuingPastTheMiddleMovesTheItemsToTheFront) {
    Call("ds_queue_create");
    for (int i = 1; i <= 20; ++i)
        Call("ds_queue_enqueue", {0, i});
    for (int i = 1; i <= 16; ++i)
        Call("ds_queue_dequeue", {0});
    // The 17th dequeue is the one that shifts the queue: the 3 remaining items, 18 to 20, move to
    // slots 0 to 2.
    EXPECT_TRUE(Call("ds_queue_dequeue", {0}).IsReal(17));
    EXPECT_TRUE(Call("ds_queue_head", {0}).IsReal(18));
    EXPECT_TRUE(Call("ds_queue_size", {0}).IsReal(3));
    std::string text = Call("ds_queue_write", {0}).Text();
    // After the leading tag come the tail 3, the head 0 and the slot count 32, so the size is 3 -
    // 0.
    EXPECT_EQ(text.substr(0, 32), "C9000000030000000000000020000000");
    // The header takes 32 hex digits and each of the 32 slots takes 24. Unoccupied slots are
    // written too, which is why slot 16 can be inspected below.
    EXPECT_EQ(text.size(), 32u + 32u * 24u);
    // Slot 0 now holds 18; slot 16 still holds 17, the item handed out.
    EXPECT_EQ(text.substr(32, 24), "000000000000000000003240");
    EXPECT_EQ(text.substr(32 + 16 * 24, 24), "000000000000000000003140");
    // The text reads back into the same queue.
    Call("ds_queue_create");
    Call("ds_queue_read", {1, text});
    EXPECT_EQ(Call("ds_queue_write", {1}).Text(), text);
    EXPECT_TRUE(Call("ds_queue_dequeue", {1}).IsReal(18));
}

TEST_F(DSStackQueue, CopyOfAFullQueueKeepsItsTail) {
    Call("ds_queue_create");
    Call("ds_queue_create");
    for (int i = 1; i <= 16; ++i)
        Call("ds_queue_enqueue", {0, i});
    Call("ds_queue_copy", {1, 0});
    EXPECT_TRUE(Call("ds_queue_tail", {1}).IsReal(16));
    Call("ds_queue_create");
    Call("ds_queue_enqueue", {2, "two"});
    // The copy must replace the 16 items already in queue 1, not append to them, hence the size of
    // 1 below.
    Call("ds_queue_copy", {1, 1.5}); // rounds to queue 2
    EXPECT_TRUE(Call("ds_queue_head", {1}).IsText("two"));
    EXPECT_TRUE(Call("ds_queue_size", {1}).IsReal(1));
}

TEST_F(DSStackQueue, ReadRefusesAnotherKindsText) {
    Call("ds_stack_create");
    std::string stack = Call("ds_stack_write", {0}).Text();
    Call("ds_queue_create");
    // The 4 is a marker: if the refused text had cleared or overwritten the queue, the head would
    // no longer be 4.
    Call("ds_queue_enqueue", {0, 4});
    Call("ds_queue_read", {0, stack});
    EXPECT_TRUE(Call("ds_queue_head", {0}).IsReal(4));
    Call("ds_stack_push", {0, 1});
    Call("ds_stack_read", {0, "C9000000000000000000000000000000"});
    EXPECT_TRUE(Call("ds_stack_top", {0}).IsReal(1));
}

TEST_F(DSStackQueue, DamagedQueueCountersStayInsideTheSlots) {
    Call("ds_queue_create");
    // tail 9 and head 7 over 1 slot.
    Call("ds_queue_read", {0, "C90000000900000007000000010000000000000000000000000000F03F"});
    // Only an upper bound is checked, since one slot cannot hold more than one item. The enqueue
    // and dequeue that follow have no expectation and just have to complete with these counters.
    EXPECT_LE(Call("ds_queue_size", {0}).Real(), 1);
    Call("ds_queue_enqueue", {0, 2});
    Call("ds_queue_dequeue", {0});
}

TEST_F(DSStackQueue, QueueEntryPoints) {
    EXPECT_EQ(DS_QueueSize(-1), 0);
    int q = DS_QueueCreate();
    char text[] = "payload";
    // The pointer member selects the kind: a null pointer queues the number 5, a non-null one
    // queues the pointer itself.
    const DS_QueueItem items[] = {{5, nullptr}, {0, text}};
    DS_QueueEnqueueValues(q, 2, items);
    // An id of -1 is ignored, so the size of q stays 2 instead of becoming 4.
    DS_QueueEnqueueValues(-1, 2, items);
    EXPECT_EQ(DS_QueueSize(q), 2);
    V first, second;
    DS_QueueDequeue(q, &first.v);
    DS_QueueDequeue(q, &second.v);
    EXPECT_TRUE(first.IsReal(5));
    EXPECT_EQ(second.Kind(), VALUE_PTR);
    // The address is compared, not the characters, so the queue must hand back the caller's own
    // pointer.
    EXPECT_EQ(second.v.ptr, text);
    DS_QueueClear(q);
    EXPECT_NE(Captured([] { DS_QueueSize(40); }).find(kMissing), std::string::npos);
}

TEST_F(DSPriority, LeastAndGreatestPriority) {
    Call("ds_priority_create");
    Call("ds_priority_add", {0, "x", 5});
    Call("ds_priority_add", {0, "y", 1});
    Call("ds_priority_add", {0, "z", 3});
    EXPECT_TRUE(Call("ds_priority_find_min", {0}).IsText("y"));
    EXPECT_TRUE(Call("ds_priority_find_max", {0}).IsText("x"));
    EXPECT_TRUE(Call("ds_priority_delete_max", {0}).IsText("x"));
    EXPECT_TRUE(Call("ds_priority_size", {0}).IsReal(2));
    EXPECT_TRUE(Call("ds_priority_find_priority", {0, "z"}).IsReal(3));
    EXPECT_TRUE(Call("ds_priority_find_priority", {0, "x"}).IsUndefined());
}

TEST_F(DSPriority, EqualPrioritiesTakeTheLowestSlotAndTheLastItemMovesIn) {
    Call("ds_priority_create");
    Call("ds_priority_add", {0, "a", 1});
    Call("ds_priority_add", {0, "b", 1});
    Call("ds_priority_add", {0, "c", 1.000000001});
    EXPECT_TRUE(Call("ds_priority_delete_min", {0}).IsText("a"));
    // The priorities of "b" and "c" differ by 0.000000001, less than the precision of 0.00000001,
    // so they count as equal. Removing "a" moved "c" from the last slot into slot 0, and it
    // therefore comes out before "b".
    EXPECT_TRUE(Call("ds_priority_delete_min", {0}).IsText("c"));
    EXPECT_TRUE(Call("ds_priority_delete_min", {0}).IsText("b"));
    // Deleting from an empty priority queue yields 0, whereas the find functions yield undefined.
    EXPECT_TRUE(Call("ds_priority_delete_min", {0}).IsReal(0));
    EXPECT_TRUE(Call("ds_priority_delete_max", {0}).IsReal(0));
    EXPECT_TRUE(Call("ds_priority_find_min", {0}).IsUndefined());
    EXPECT_TRUE(Call("ds_priority_empty", {0}).IsReal(1));
}

TEST_F(DSPriority, ChangeAndDeleteTouchTheFirstEqualValue) {
    Call("ds_priority_create");
    Call("ds_priority_add", {0, "v", 1});
    Call("ds_priority_add", {0, "v", 2});
    Call("ds_priority_add", {0, "w", 3});
    // Only slot 0 changes, leaving v=9, v=2, w=3. The lookup also stops at the first match and so
    // sees 9.
    Call("ds_priority_change_priority", {0, "v", 9});
    EXPECT_TRUE(Call("ds_priority_find_priority", {0, "v"}).IsReal(9));
    // Changing a value that is not present must not add it; the final size of 2 would otherwise be
    // 3.
    Call("ds_priority_change_priority", {0, "none", 9});
    Call("ds_priority_delete_value", {0, "v"}); // slot 0 goes, "w" moves in
    EXPECT_TRUE(Call("ds_priority_find_priority", {0, "v"}).IsReal(2));
    EXPECT_TRUE(Call("ds_priority_size", {0}).IsReal(2));
}

TEST_F(DSPriority, RemovalLeavesNoSecondReference) {
    Call("ds_priority_create");
    V text("kept");
    // This raw pointer takes no reference. It stays valid to the end because the local text holds
    // one of its own.
    RefString* record = text.v.pRefString;
    Call("ds_priority_add", {0, 1, 1});
    Call("ds_priority_add", {0, text, 2});
    Call("ds_priority_delete_min", {0}); // "kept" moves into slot 0
    // One reference belongs to text and one to slot 0. A count of 3 would mean that the vacated
    // slot 1 still held the string after the move.
    EXPECT_EQ(record->refCount, 2);
    Call("ds_priority_add", {0, 3, 3}); // reuses the vacated slot
    // Writing 3 over a stale copy in slot 1 could release the string a second time and drop the
    // count to 1.
    EXPECT_EQ(record->refCount, 2);
    Call("ds_priority_clear", {0});
    EXPECT_EQ(record->refCount, 1);
}

TEST_F(DSPriority, TextFormRoundTrips) {
    Call("ds_priority_create");
    EXPECT_EQ(Call("ds_priority_write", {0}).Text(), "F501000000000000");
    Call("ds_priority_add", {0, "a", 2});
    Call("ds_priority_add", {0, "b", 1});
    std::string text = Call("ds_priority_write", {0.4}).Text();
    // 501, 2, the priorities 2 and 1, then the values "a" and "b".
    EXPECT_EQ(text, "F501000002000000"
                    "000000000000000000000040"
                    "00000000000000000000F03F"
                    "010000000100000061"
                    "010000000100000062");
    Call("ds_priority_create");
    Call("ds_priority_read", {1, text});
    EXPECT_EQ(Call("ds_priority_write", {1}).Text(), text);
    EXPECT_TRUE(Call("ds_priority_find_min", {1}).IsText("b"));
    Call("ds_priority_copy", {0, 1});
    EXPECT_EQ(Call("ds_priority_write", {0}).Text(), text);
    // Text written by a stack is refused, and the two items stay.
    Call("ds_priority_read", {1, "6500000000000000"});
    EXPECT_TRUE(Call("ds_priority_size", {1}).IsReal(2));
}

TEST_F(DSPriority, ALargeQueueOfEqualPrioritiesTakesSlotZeroEachTime) {
    // Each removal moves the last item into slot 0, so a0 comes first, then a99 down to a1.
    Call("ds_priority_create");
    for (int i = 0; i < 100; ++i)
        Call("ds_priority_add", {0, "a" + std::to_string(i), 1});
    for (int k = 0; k < 100; ++k) {
        // At k = 1 this gives a99 and at k = 99 it gives a1.
        std::string expected = "a" + std::to_string(k == 0 ? 0 : 100 - k);
        ASSERT_TRUE(Call("ds_priority_find_min", {0}).IsText(expected)) << k;
        ASSERT_TRUE(Call("ds_priority_delete_min", {0}).IsText(expected)) << k;
    }
    // The drained queue is filled again, with priority 0 for even numbers and 1 for odd ones, so
    // both ends have 50 ties.
    for (int i = 0; i < 100; ++i)
        Call("ds_priority_add", {0, "b" + std::to_string(i), i % 2});
    // b99 moves into b1's slot and is the greatest in the lowest slot next; b98 (0) moves in.
    EXPECT_TRUE(Call("ds_priority_delete_max", {0}).IsText("b1"));
    EXPECT_TRUE(Call("ds_priority_delete_max", {0}).IsText("b99"));
    EXPECT_TRUE(Call("ds_priority_delete_max", {0}).IsText("b3"));
    EXPECT_TRUE(Call("ds_priority_find_min", {0}).IsText("b0"));
}

// The text's scan over the same items: the reference a large queue must match.
struct ScannedQueue {
    // Index i in both vectors is slot i of the queue under test, so they must change together.
    std::vector<V> values, priorities;

    // Strict comparisons keep the lowest slot on a tie, and an empty queue gives -1. Nearness is
    // not transitive, so the result depends on slot order. At precision 0.00000001, take
    // 1.000000008 in slot 0 and 1 in slot 1: they are near, so the minimum is slot 0 although slot
    // 1 is smaller. With 1.000000016 in slot 0 instead, slot 1 wins. A search that simply sorts
    // the numbers would differ here.
    int Choose(bool greatest) const {
        if (values.empty()) return -1;
        int chosen = 0;
        for (int i = 1; i < static_cast<int>(values.size()); ++i) {
            int r = Value_Compare(&priorities[i].v, &priorities[chosen].v, DS_Precision);
            if (greatest ? r > 0 : r < 0) chosen = i;
        }
        return chosen;
    }
    // The last item fills the gap, as in the queue, so later slot choices keep matching. The index
    // must be valid. For the last slot both assignments are self-assignments, which V has to
    // tolerate.
    void RemoveAt(int i) {
        values[i] = values.back();
        priorities[i] = priorities.back();
        values.pop_back();
        priorities.pop_back();
    }
};

// A priority from a few families that each break a different assumption of an ordered
// search: many equal numbers, reals closer than the precision, int32s beside reals, large
// ints, non-finite reals, bools and strings.
V DrawPriority(std::mt19937& random, int family) {
    const int n = static_cast<int>(random() % 8);
    switch (family) {
    case 0:
        return V(n);
    case 1:
        // Neighbours are 0.000000004 apart, so at the usual precision n = 0 is near n = 2 but not
        // near n = 3.
        return V(1 + n * 0.000000004);
    case 2:
        return n < 4 ? V(n) : V::Int32(n);
    case 3:
        // For n from 4 to 7 this gives -2147483648, -1073741824, 0 and 1073741824. The outer two
        // differ by 3221225472, which a 32-bit subtraction cannot hold.
        return V::Int32(n < 4 ? n : (n - 6) * 0x40000000);
    case 4:
        return n == 0 ? V(std::nan("")) : n == 1 ? V(HUGE_VAL) : n == 2 ? V(1e300) : V(n);
    case 5:
        return n < 2 ? V::Bool(n == 1) : V(n * 0.5);
    default:
        return n < 3 ? V("p" + std::to_string(n)) : V(n);
    }
}

TEST_F(DSPriority, LargeQueuesChooseAsTheScanDoes) {
    // The fixed seed repeats the same sequence on each run, so a reported family and step can be
    // reproduced.
    std::mt19937 random(7);
    for (int family = 0; family < 7; ++family) {
        SCOPED_TRACE(family);
        CDS_Priority queue;
        ScannedQueue scanned;
        for (int step = 0; step < 3000; ++step) {
            const int op = static_cast<int>(random() % 10);
            // Below 40 items each step adds. This keeps the queue large and means Choose never
            // returns -1 for a removal.
            if (op < 4 || scanned.values.size() < 40) {
                // Only 50 distinct values are drawn, so duplicates are common and the first-match
                // rule of the change and delete branches gets exercised.
                V value(static_cast<double>(random() % 50));
                V priority = DrawPriority(random, family);
                queue.Add(&value.v, &priority.v);
                scanned.values.push_back(value);
                scanned.priorities.push_back(priority);
            } else if (op < 6) {
                const bool greatest = op == 5;
                // The scan has to choose before the queue removes, while both still hold the same
                // items.
                const int i = scanned.Choose(greatest);
                V removed;
                greatest ? queue.DeleteMax(&removed.v) : queue.DeleteMin(&removed.v);
                // Values are whole numbers, so a tolerance of 0.5 tells them apart whatever
                // precision is currently set.
                ASSERT_EQ(Value_Compare(&removed.v, &scanned.values[i].v, 0.5), 0) << step;
                scanned.RemoveAt(i);
            } else if (op < 8) {
                V value(static_cast<double>(random() % 50));
                V priority = DrawPriority(random, family);
                queue.ChangePriority(&value.v, &priority.v);
                for (size_t i = 0; i < scanned.values.size(); ++i)
                    if (Value_Compare(&scanned.values[i].v, &value.v, DS_Precision) == 0) {
                        scanned.priorities[i] = priority;
                        break;
                    }
            } else if (op == 8) {
                V value(static_cast<double>(random() % 50));
                queue.DeleteValue(&value.v);
                for (size_t i = 0; i < scanned.values.size(); ++i)
                    if (Value_Compare(&scanned.values[i].v, &value.v, DS_Precision) == 0) {
                        scanned.RemoveAt(static_cast<int>(i));
                        break;
                    }
            } else {
                // Another precision changes which reals are near.
                DS_SetPrecision(random() % 3 == 0 ? 0.00000001 : random() % 2 ? 0.1 : 0);
            }
            ASSERT_EQ(queue.Size(), static_cast<int32_t>(scanned.values.size()));
            for (bool greatest : {false, true}) {
                const RValue* found = greatest ? queue.FindMax() : queue.FindMin();
                const int i = scanned.Choose(greatest);
                // Addresses are compared, so an equal value in the wrong slot fails. This also
                // runs right after a precision change, when an order worked out under the old
                // precision may no longer hold.
                ASSERT_EQ(found, &queue.Values()[i]) << step << (greatest ? " max" : " min");
            }
        }
        // The precision is shared state that outlives the queue, so it is put back before the next
        // family starts.
        DS_SetPrecision(0.00000001);
    }
}

} // namespace
