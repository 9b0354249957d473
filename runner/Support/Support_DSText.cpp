// The ds text forms of lists, stacks, queues, priority queues and grids: little-endian
// words and items on a memory stream, turned into upper-case hexadecimal text.
//
// Header words: 101 stack, 201 queue, 301 list, 501 priority, 601 grid. A text whose
// first word is not the container's header is refused and the container left as it was.
// A text longer than the strings' limit, or holding arrays nested deeper than a text goes,
// is refused before any of it is written. Counts read from a text are cut to what its
// remaining bytes can hold, so a damaged text can neither allocate without bound nor make a
// container index outside its slots.
#include "Support/Support_DS.h"
#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"
#include "Support/Support_Stream.h"

#include "Base/Common.h"
#include "Code/Code_Error.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum : int32_t {
    kHeaderStack = 101,
    kHeaderQueue = 201,
    kHeaderList = 301,
    kHeaderPriority = 501,
    kHeaderGrid = 601,
};

// The deepest a text goes into arrays inside arrays, written or read (each level is a few
// nested calls), as every other walk of nested arrays. A container holding an array nested
// deeper is not written: the write is refused with a run-time error naming the operation, so
// every text a writer makes is read back whole. A text nested deeper than this (never one a
// writer made) is read up to the bound, the arrays past it empty, with the same error.
constexpr int kMaxArrayDepth = 1000;

// Arrays being written, so an array that holds itself is written once and then empty.
std::vector<const RefArray*> g_writingArrays;
// Set when a measure met an array nested past the bound (cleared as a writer starts one).
bool g_tooDeep = false;
// The read built-in running, for its report, and whether it has reported.
const char* g_readOperation = "";
bool g_readTooDeep = false;

void WriteArray(CStream* stream, const RefArray* array) {
    const bool reentered =
        std::find(g_writingArrays.begin(), g_writingArrays.end(), array) != g_writingArrays.end();
    if (array == nullptr || reentered) {
        stream->WriteInteger(0);
        return;
    }
    g_writingArrays.push_back(array);
    stream->WriteInteger(array->rowCount);
    for (int32_t r = 0; r < array->rowCount; ++r) {
        const RefArrayRow& row = array->rows[r];
        stream->WriteInteger(row.length);
        for (int32_t i = 0; i < row.length; ++i)
            DS_WriteValue(stream, &row.items[i]);
    }
    g_writingArrays.pop_back();
}

// The bytes WriteArray writes for `array`, by the same rule for an array met inside itself.
// An array past the bound sets g_tooDeep and is not entered.
uint64_t ArrayWrittenSize(const RefArray* array) {
    if (g_writingArrays.size() >= kMaxArrayDepth) {
        g_tooDeep = true;
        return 0;
    }
    const bool reentered =
        std::find(g_writingArrays.begin(), g_writingArrays.end(), array) != g_writingArrays.end();
    if (array == nullptr || reentered) return 4;
    g_writingArrays.push_back(array);
    uint64_t bytes = 4;
    for (int32_t r = 0; r < array->rowCount && !g_tooDeep; ++r) {
        const RefArrayRow& row = array->rows[r];
        bytes += 4;
        for (int32_t i = 0; i < row.length && !g_tooDeep; ++i)
            bytes += DS_WrittenSize(&row.items[i]);
    }
    g_writingArrays.pop_back();
    return bytes;
}

// The bytes of `count` values from `values` on, as DS_WriteValue writes them.
uint64_t WrittenSize(const RValue* values, int64_t count) {
    uint64_t bytes = 0;
    for (int64_t i = 0; i < count; ++i)
        bytes += DS_WrittenSize(&values[i]);
    return bytes;
}

// True when a text of `bytes` stream bytes (two hexadecimal digits each), measured just
// before, may be written: no array in it nested past the bound, and the text within the
// strings' limit. Otherwise the routine `operation` is refused with its report.
bool TextFits(const char* operation, uint64_t bytes) {
    if (g_tooDeep) {
        g_tooDeep = false;
        Runtime_Error("%s: an array is nested more than %d arrays deep", operation, kMaxArrayDepth);
        return false;
    }
    return Runtime_StringFits(operation, 2 * bytes);
}

// A count read from the stream, cut to the items (of `itemsPerCount` each) that the bytes
// after it can still hold.
int32_t ReadCount(CStream* stream, int32_t itemsPerCount = 1) {
    const int32_t count = stream->ReadInteger();
    return std::clamp(count, 0, DS_ItemsLeft(stream) / itemsPerCount);
}

// A new string value of n bytes read from the stream (fewer when it ends).
void ReadText(RValue* dest, CStream* stream, int32_t n) {
    const auto left =
        static_cast<int32_t>(std::max<int64_t>(0, stream->GetSize() - stream->GetPosition()));
    n = std::clamp(n, 0, left);
    std::vector<char> text(static_cast<size_t>(n) + 1, '\0');
    stream->Read(text.data(), n);
    String_MakeValue(dest, text.data());
}

void ReadValueAt(RValue* dest, CStream* stream, bool legacy, int depth);

// A new array owned by `dest`, its rows read item by item.
void ReadArray(RValue* dest, CStream* stream, int depth) {
    auto* array =
        static_cast<RefArray*>(MemoryManager::Alloc(sizeof(RefArray), __FILE__, __LINE__, true));
    array->refCount = 1;
    array->owner = dest;
    dest->pRefArray = array;
    if (depth >= kMaxArrayDepth) {
        if (!g_readTooDeep) {
            g_readTooDeep = true;
            Runtime_Error("%s: an array is nested more than %d arrays deep", g_readOperation,
                          kMaxArrayDepth);
        }
        return;
    }
    const int32_t rows = ReadCount(stream);
    if (rows == 0) return;
    array->rows = static_cast<RefArrayRow*>(MemoryManager::Alloc(
        sizeof(RefArrayRow) * static_cast<size_t>(rows), __FILE__, __LINE__, true));
    array->rowCount = rows;
    for (int32_t r = 0; r < rows; ++r) {
        RefArrayRow& row = array->rows[r];
        row.length = ReadCount(stream);
        row.items = DS_AllocValues(row.length);
        for (int32_t i = 0; i < row.length; ++i)
            ReadValueAt(&row.items[i], stream, false, depth + 1);
    }
}

void ReadValueAt(RValue* dest, CStream* stream, bool legacy, int depth) {
    RValue_Release(*dest);
    const auto kind = static_cast<uint32_t>(stream->ReadInteger());
    dest->flags = 0;
    if (legacy) {
        const double real = stream->ReadReal();
        const int32_t n = stream->ReadInteger();
        if (kind == VALUE_STRING) {
            ReadText(dest, stream, n);
        } else {
            ReadText(dest, stream, n); // consume the text, then keep the real
            RValue_Release(*dest);
            *dest = RValue_Real(real);
        }
        return;
    }
    switch (kind) {
    case VALUE_REAL:
        *dest = RValue_Real(stream->ReadReal());
        return;
    case VALUE_STRING:
        ReadText(dest, stream, stream->ReadInteger());
        return;
    case VALUE_ARRAY:
        dest->kind = VALUE_ARRAY;
        ReadArray(dest, stream, depth);
        return;
    default:
        // The text keeps no payload for this kind; a container mark is dropped so the
        // value can never claim a container it did not create.
        dest->v64 = 0;
        dest->kind = kind & ~(VALUE_FLAG_DSMAP | VALUE_FLAG_DSLIST);
        return;
    }
}

// Starts reading a text for the built-in `operation`: true when its first word is `header`.
bool OpenText(CStream* stream, const char* text, int32_t header, const char* operation) {
    g_readOperation = operation;
    g_readTooDeep = false;
    stream->FromHex(text);
    return stream->ReadInteger() == header;
}

} // namespace

void DS_WriteValue(CStream* stream, const RValue* v) {
    stream->WriteInteger(static_cast<int32_t>(v->kind));
    switch (v->kind) {
    case VALUE_REAL:
        stream->WriteReal(v->val);
        return;
    case VALUE_STRING: {
        const char* text = String_GetText(v);
        const auto n = static_cast<int32_t>(text != nullptr ? std::strlen(text) : 0);
        stream->WriteInteger(n);
        stream->Write(text, n);
        return;
    }
    case VALUE_ARRAY:
        WriteArray(stream, v->pRefArray);
        return;
    default:
        return;
    }
}

uint64_t DS_WrittenSize(const RValue* v) {
    switch (v->kind) {
    case VALUE_REAL:
        return 4 + 8;
    case VALUE_STRING: {
        const char* text = String_GetText(v);
        return 4 + 4 + (text != nullptr ? std::strlen(text) : 0);
    }
    case VALUE_ARRAY:
        return 4 + ArrayWrittenSize(v->pRefArray);
    default:
        return 4;
    }
}

void DS_ReadValue(RValue* dest, CStream* stream, bool legacy) {
    ReadValueAt(dest, stream, legacy, 0);
}

int32_t DS_ItemsLeft(CStream* stream) {
    const int64_t left = stream->GetSize() - stream->GetPosition();
    return static_cast<int32_t>(std::clamp<int64_t>(left / 4, 0, INT32_MAX));
}

char* DS_StreamToText(CStream* stream) {
    char* text = nullptr;
    stream->ToHex(&text);
    return text != nullptr ? text : String_Duplicate("");
}

// --- ds_list ---------------------------------------------------------------------------

char* CDS_List::WriteToString() const {
    g_tooDeep = false;
    if (!TextFits("ds_list_write", 8 + WrittenSize(m_items, m_count))) return nullptr;
    CStream stream(0);
    stream.WriteInteger(kHeaderList);
    stream.WriteInteger(m_count);
    for (int32_t i = 0; i < m_count; ++i)
        DS_WriteValue(&stream, &m_items[i]);
    return DS_StreamToText(&stream);
}

bool CDS_List::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    if (!OpenText(&stream, text, kHeaderList, "ds_list_read")) return false;
    Clear();
    const int32_t n = ReadCount(&stream);
    EnsureCapacity(n);
    for (int32_t i = 0; i < n; ++i)
        DS_ReadValue(&m_items[i], &stream, legacy);
    m_count = n;
    return true;
}

// --- ds_stack --------------------------------------------------------------------------

char* CDS_Stack::WriteToString() const {
    g_tooDeep = false;
    if (!TextFits("ds_stack_write", 8 + WrittenSize(m_slots, m_count))) return nullptr;
    CStream stream(0);
    stream.WriteInteger(kHeaderStack);
    stream.WriteInteger(m_count);
    for (int32_t i = 0; i < m_count; ++i)
        DS_WriteValue(&stream, &m_slots[i]);
    return DS_StreamToText(&stream);
}

bool CDS_Stack::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    if (!OpenText(&stream, text, kHeaderStack, "ds_stack_read")) return false;
    Clear();
    const int32_t n = ReadCount(&stream);
    m_slots = DS_AllocValues(n);
    for (int32_t i = 0; i < n; ++i)
        DS_ReadValue(&m_slots[i], &stream, legacy);
    m_count = m_slotCount = n;
    return true;
}

// --- ds_queue --------------------------------------------------------------------------

char* CDS_Queue::WriteToString() const {
    g_tooDeep = false;
    if (!TextFits("ds_queue_write", 16 + WrittenSize(m_slots, m_slotCount))) return nullptr;
    CStream stream(0);
    stream.WriteInteger(kHeaderQueue);
    stream.WriteInteger(m_tail);
    stream.WriteInteger(m_head);
    stream.WriteInteger(m_slotCount);
    for (int32_t i = 0; i < m_slotCount; ++i)
        DS_WriteValue(&stream, &m_slots[i]);
    return DS_StreamToText(&stream);
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    if (!OpenText(&stream, text, kHeaderQueue, "ds_queue_read")) return false;
    Clear();
    const int32_t tail = stream.ReadInteger();
    const int32_t head = stream.ReadInteger();
    const int32_t n = ReadCount(&stream);
    Grow(n);
    for (int32_t i = 0; i < n; ++i)
        DS_ReadValue(&m_slots[i], &stream, legacy);
    // A head past the tail, or either outside the slots, would index outside them.
    m_tail = std::clamp(tail, 0, n);
    m_head = std::clamp(head, 0, m_tail);
    return true;
}

// --- ds_priority -----------------------------------------------------------------------

char* CDS_Priority::WriteToString() const {
    g_tooDeep = false;
    if (!TextFits("ds_priority_write",
                  8 + WrittenSize(m_priorities, m_count) + WrittenSize(m_values, m_count)))
        return nullptr;
    CStream stream(0);
    stream.WriteInteger(kHeaderPriority);
    stream.WriteInteger(m_count);
    for (int32_t i = 0; i < m_count; ++i)
        DS_WriteValue(&stream, &m_priorities[i]);
    for (int32_t i = 0; i < m_count; ++i)
        DS_WriteValue(&stream, &m_values[i]);
    return DS_StreamToText(&stream);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    if (!OpenText(&stream, text, kHeaderPriority, "ds_priority_read")) return false;
    Clear();
    const int32_t n = ReadCount(&stream, 2);
    m_priorities = DS_AllocValues(n);
    for (int32_t i = 0; i < n; ++i)
        DS_ReadValue(&m_priorities[i], &stream, legacy);
    m_values = DS_AllocValues(n);
    for (int32_t i = 0; i < n; ++i)
        DS_ReadValue(&m_values[i], &stream, legacy);
    m_count = m_valueSlots = m_prioritySlots = n;
    return true;
}

// --- ds_grid ---------------------------------------------------------------------------

char* CDS_Grid::WriteToString() const {
    g_tooDeep = false;
    uint64_t bytes = 12;
    if (m_cells != nullptr)
        for (int32_t x = 0; x < m_width; ++x)
            for (int32_t y = 0; y < m_height; ++y)
                bytes += DS_WrittenSize(Cell(x, y));
    if (!TextFits("ds_grid_write", bytes)) return nullptr;
    CStream stream(0);
    stream.WriteInteger(kHeaderGrid);
    stream.WriteInteger(m_width);
    stream.WriteInteger(m_height);
    if (m_cells != nullptr)
        for (int32_t x = 0; x < m_width; ++x)
            for (int32_t y = 0; y < m_height; ++y)
                DS_WriteValue(&stream, Cell(x, y));
    return DS_StreamToText(&stream);
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    if (!OpenText(&stream, text, kHeaderGrid, "ds_grid_read")) return false;
    const int32_t w = std::max(0, stream.ReadInteger());
    const int32_t h = std::max(0, stream.ReadInteger());
    if (static_cast<int64_t>(w) * h > DS_ItemsLeft(&stream)) return false;
    SetSize(w, h);
    if (m_cells != nullptr)
        for (int32_t x = 0; x < m_width; ++x)
            for (int32_t y = 0; y < m_height; ++y)
                DS_ReadValue(Cell(x, y), &stream, legacy);
    return true;
}
