/*
 * Parses INI text into linked lists of sections and keys, answers lookups from them and turns them
 * back into text. Parsing consumes the raw text, so afterwards the lists are the sole copy of the
 * content. Edits change the lists and raise the changed flag; the file is written when the text
 * form is built, provided the flag is set and the object has a file name. The Ini_ functions work
 * on one current file, and opening another first closes the previous one, which writes its pending
 * changes.
 */
#include "Support/Support_IniFile.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "IO/IO_LoadSave.h"
#include "IO/IO_Roots.h"
#include "Platform/MemoryManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

IniFile* Ini_Current = nullptr;

namespace {

// WriteString treats this section name as a command channel and stores nothing under it.
const char kSystemCommandSection[] = "SYSTEM_COMMAND";
const char kFlushKey[] = "INI_FILE_FLUSH";
const char kFlushValue[] = "NOW";
const char kNoFileMessage[] = "Trying to read from undefined INI file";

// The length is that of the text without its terminator; 0 gives an empty text.
char* CopyRange(const char* begin, int32_t length) {
    auto* copy = static_cast<char*>(
        MemoryManager::Alloc(static_cast<size_t>(length) + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, begin, static_cast<size_t>(length));
    copy[length] = '\0';
    return copy;
}

// The whole file of a name as a NUL-terminated tracked text: the save area when the name
// is there, else the read path. Null when neither can be read. Before the game is known
// (the runner's options file) there is no save area to look in.
char* ReadWholeText(const char* name, int32_t* length) {
    int32_t size = 0;
    bool saved = Runner_GetSavePrefix()[0] != '\0' && LoadSave_SaveFileExists(name);
    uint8_t* bytes = saved ? LoadSave_ReadSaveFile(name, &size) : LoadSave_ReadFile(name, &size);
    if (bytes == nullptr) return nullptr;
    char* text = CopyRange(reinterpret_cast<const char*>(bytes), size);
    MemoryManager::Free(bytes);
    *length = size;
    return text;
}

void FreeKey(IniKey* key) {
    MemoryManager::Free(key->key);
    MemoryManager::Free(key->value);
    MemoryManager::Free(key);
}

void FreeSection(IniSection* section) {
    // The head is unlinked before it is freed, because the link to the next key lies inside the
    // freed block.
    while (IniKey* key = section->keys) {
        section->keys = key->next;
        FreeKey(key);
    }
    MemoryManager::Free(section->name);
    MemoryManager::Free(section);
}

// Takes ownership of both texts, which FreeKey later releases. The caller links the key into a
// list.
IniKey* NewKey(char* name, char* value) {
    auto* key =
        static_cast<IniKey*>(MemoryManager::Alloc(sizeof(IniKey), __FILE__, __LINE__, true));
    key->key = name;
    key->value = value;
    return key;
}

// Takes ownership of the name. The block is zeroed, so the new section starts with an empty key
// list.
IniSection* NewSection(char* name) {
    auto* section = static_cast<IniSection*>(
        MemoryManager::Alloc(sizeof(IniSection), __FILE__, __LINE__, true));
    section->name = name;
    return section;
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

void CloseCurrent() {
    if (Ini_Current == nullptr) return;
    // ToText is called for its side effect of writing a changed file; the text it returns is not
    // needed here. It must run before the delete, as the destructor drops changes without writing
    // them.
    MemoryManager::Free(Ini_Current->ToText());
    delete Ini_Current;
    Ini_Current = nullptr;
}

} // namespace

// ---- IniFile ----------------------------------------------------------------------------

IniFile::IniFile()
    : fileName(nullptr), textLength(0), sections(nullptr), position(0), text(nullptr), lineCount(0),
      changed(false) {}

// With preload the text is read here so that it can be shown on the console, and Parse then uses
// it. Without preload Parse reads the file itself. A file that cannot be read leaves an object
// without sections, which can still be written to.
IniFile::IniFile(const char* name, bool preload) : IniFile() {
    fileName = String_Duplicate(name);
    if (preload && fileName != nullptr) {
        text = ReadWholeText(fileName, &textLength);
        if (text != nullptr) Console_Main->Output("%s file contents: %s\n", fileName, text);
    }
    Parse();
}

IniFile::~IniFile() {
    Reset();
}

// Frees the lists and texts and returns the fields to their starting values. Changes not yet
// written are lost.
void IniFile::Reset() {
    while (IniSection* section = sections) {
        sections = section->next;
        FreeSection(section);
    }
    MemoryManager::Free(fileName);
    MemoryManager::Free(text);
    fileName = nullptr;
    text = nullptr;
    textLength = 0;
    position = 0;
    lineCount = 0;
    changed = false;
}

bool IniFile::OpenFromString(const char* source) {
    MemoryManager::Free(text);
    // A null source becomes an empty text and not a null one, since a null text would make Parse
    // read the file by name.
    textLength = source != nullptr ? static_cast<int32_t>(std::strlen(source)) : 0;
    text = CopyRange(source != nullptr ? source : "", textLength);
    return Parse();
}

// The comment signs belong to this set, so ReadKey also trims them from the end of a key: "a # =
// 1" gives the key "a".
bool IniFile::IsSkipChar(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#' || c == ';';
}

// A number sign or semicolon starts a comment that runs to the end of its line; the
// comment and its line break are passed together.
void IniFile::SkipBlanksAndComments() {
    // On return the position is at the end or on a character that is neither blank nor the start
    // of a comment. Lines are counted by line feed, so a carriage return and line feed pair counts
    // once.
    while (position < textLength && IsSkipChar(text[position])) {
        char c = text[position];
        if (c == '#' || c == ';') {
            while (position < textLength && !IsLineBreak(text[position]))
                ++position;
            if (position < textLength && text[position] == '\r') ++position;
            if (position < textLength && text[position] == '\n') {
                ++position;
                ++lineCount;
            }
        } else {
            if (c == '\n') ++lineCount;
            ++position;
        }
    }
}

// Skips to the next opening bracket; the name runs to the closing bracket (nothing
// trimmed). Whatever follows it on the line is parsed as if it began a new line.
IniSection* IniFile::ReadSection() {
    SkipBlanksAndComments();
    // Text before the bracket is dropped, which is how Parse passes keys that stand ahead of the
    // first section.
    while (position < textLength && text[position] != '[')
        ++position;
    if (position >= textLength) return nullptr;
    int32_t start = position + 1;
    int32_t end = start;
    while (end < textLength && text[end] != ']')
        ++end;
    if (end >= textLength) {
        // A header without a closing bracket uses up the rest of the text, which ends the loop in
        // Parse.
        position = textLength;
        return nullptr;
    }
    position = end + 1;
    return NewSection(CopyRange(text + start, end - start));
}

// One key = value pair; null at a section header, at the end, for a text without another
// equals sign (the rest is passed) and for a key whose value is empty (dropped).
IniKey* IniFile::ReadKey() {
    // A null result does not by itself mean the end of the section. Parse looks at the position
    // afterwards to tell a header, the end of the text and a dropped key apart.
    SkipBlanksAndComments();
    if (position >= textLength || text[position] == '[') return nullptr;
    int32_t start = position;
    int32_t equals = start;
    while (equals < textLength && text[equals] != '=')
        ++equals;
    if (equals >= textLength) {
        position = textLength;
        return nullptr;
    }
    int32_t keyEnd = equals;
    while (keyEnd > start && IsSkipChar(text[keyEnd - 1]))
        --keyEnd;

    position = equals + 1;
    int32_t valueSearch = position;
    SkipBlanksAndComments();
    // The skip above can run into the following lines, so a line break in the passed range means
    // the value was empty. For "a=" followed by the line "b=1", the position is already on "b",
    // and the next call reads that key whole.
    for (int32_t i = valueSearch; i < position; ++i)
        if (IsLineBreak(text[i])) return nullptr; // no value on the key's line

    int32_t valueStart = position;
    int32_t valueEnd;
    char quote = position < textLength ? text[position] : '\0';
    // Inside quotes a number sign or semicolon is part of the value: "a;b" in quotes stays whole,
    // while without them it ends at "a". The closing quote must be of the same kind as the opening
    // one, and a line break ends the value if none comes.
    if (quote == '"' || quote == '\'') {
        valueStart = position + 1;
        valueEnd = valueStart;
        while (valueEnd < textLength && text[valueEnd] != quote && !IsLineBreak(text[valueEnd]))
            ++valueEnd;
        position = valueEnd;
        if (position < textLength && text[position] == quote) {
            ++position;
            while (position < textLength && !IsLineBreak(text[position]))
                ++position; // the rest of the line is ignored
        }
    } else {
        valueEnd = valueStart;
        while (valueEnd < textLength && std::strchr("#;\r\n", text[valueEnd]) == nullptr)
            ++valueEnd;
        position = valueEnd; // a comment after the value is skipped by the next read
    }
    // Quoted values are trimmed here too: blanks after the opening quote stay, those before the
    // closing quote go.
    while (valueEnd > valueStart && (text[valueEnd - 1] == ' ' || text[valueEnd - 1] == '\t'))
        --valueEnd;
    return NewKey(CopyRange(text + start, keyEnd - start),
                  CopyRange(text + valueStart, valueEnd - valueStart));
}

// Uses the text already set, or reads the file by name when there is none. False means there was
// nothing to parse, and the lists are then unchanged.
bool IniFile::Parse() {
    if (text == nullptr) {
        if (fileName != nullptr) text = ReadWholeText(fileName, &textLength);
        if (text == nullptr) return false;
    }
    position = 0;
    lineCount = 0;
    if (textLength > 2 && static_cast<uint8_t>(text[0]) == 0xEF &&
        static_cast<uint8_t>(text[1]) == 0xBB && static_cast<uint8_t>(text[2]) == 0xBF)
        position = 3;

    // Anything before the first section header, keys included, is passed over.
    IniSection* current = ReadSection();
    if (current != nullptr) {
        // Sections and keys are put at the head of their lists, so the lists run opposite to the
        // text. A lookup therefore meets the last of several equal names first: after "a=1" and
        // "a=2" in one section, "a" reads as 2.
        current->next = sections;
        sections = current;
    }
    // ReadSection returns null only with the position at the end, so `current` is set whenever
    // this loop runs. Each pass moves the position forward, either through ReadKey or through the
    // header read when ReadKey stops at a bracket.
    while (position < textLength) {
        if (IniKey* key = ReadKey()) {
            key->next = current->keys; // keys are read only after a section header
            current->keys = key;
        } else if (position < textLength && text[position] == '[') {
            if (IniSection* section = ReadSection()) {
                section->next = sections;
                sections = section;
                current = section;
            }
        }
    }
    // The keys hold copies of their own, so the text can go. With it null, another Parse would
    // read the file again.
    MemoryManager::Free(text);
    text = nullptr;
    textLength = 0;
    return true;
}

// Names are compared exactly, case included. The result still belongs to the list and lasts until
// the section is deleted or the file is reset.
IniSection* IniFile::FindSection(const char* name) const {
    if (name == nullptr) return nullptr;
    for (IniSection* s = sections; s != nullptr; s = s->next)
        if (std::strcmp(s->name, name) == 0) return s;
    return nullptr;
}

IniKey* IniFile::GetKey(const char* section, const char* key) const {
    IniSection* s = FindSection(section);
    if (s == nullptr || key == nullptr) return nullptr;
    for (IniKey* k = s->keys; k != nullptr; k = k->next)
        if (std::strcmp(k->key, key) == 0) return k;
    return nullptr;
}

int32_t IniFile::ReadInt(const char* section, const char* key, int32_t defaultValue) const {
    IniKey* k = GetKey(section, key);
    // The default stands for a missing key alone. A value that does not begin with a number gives
    // 0, and "12abc" gives 12.
    return k != nullptr ? std::atoi(k->value) : defaultValue;
}

// The result points into the key itself, so it is valid until that key is written again or
// deleted, or the file is closed. A missing key gives back the caller's own default pointer.
const char* IniFile::ReadString(const char* section, const char* key,
                                const char* defaultValue) const {
    IniKey* k = GetKey(section, key);
    return k != nullptr ? k->value : defaultValue;
}

bool IniFile::WriteString(const char* section, const char* key, const char* value) {
    // Set before the command check, so a flush command writes the file even when nothing else has
    // changed.
    changed = true;
    if (section != nullptr && std::strcmp(section, kSystemCommandSection) == 0) {
        if (key != nullptr && value != nullptr && std::strcmp(key, kFlushKey) == 0 &&
            std::strcmp(value, kFlushValue) == 0)
            MemoryManager::Free(ToText());
        return true;
    }
    if (section == nullptr || key == nullptr) return false;
    IniKey* k = GetKey(section, key);
    if (k == nullptr) {
        IniSection* s = FindSection(section);
        // A missing section is created on the first write to it and, like a new key, goes to the
        // head of its list.
        if (s == nullptr) {
            s = NewSection(String_Duplicate(section));
            s->next = sections;
            sections = s;
        }
        k = NewKey(String_Duplicate(key), nullptr);
        k->next = s->keys;
        s->keys = k;
    }
    MemoryManager::Free(k->value);
    // A null value is stored as empty text, because TextLength and ToText measure each value with
    // strlen.
    k->value = String_Duplicate(value != nullptr ? value : "");
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
    IniSection* s = FindSection(section);
    if (s == nullptr || key == nullptr) return false;
    // `link` is the address of the pointer that leads to the key, either the list head or the
    // `next` of the key before. Removing the first key thus needs no case of its own.
    for (IniKey** link = &s->keys; *link != nullptr; link = &(*link)->next) {
        if (std::strcmp((*link)->key, key) != 0) continue;
        IniKey* found = *link;
        *link = found->next;
        FreeKey(found);
        changed = true;
        return true;
    }
    return false;
}

// Removes the section together with its keys, through the same kind of link pointer as DeleteKey.
bool IniFile::DeleteSection(const char* section) {
    if (section == nullptr) return false;
    for (IniSection** link = &sections; *link != nullptr; link = &(*link)->next) {
        if (std::strcmp((*link)->name, section) != 0) continue;
        IniSection* found = *link;
        *link = found->next;
        FreeSection(found);
        changed = true;
        return true;
    }
    return false;
}

// Must count exactly what ToText puts out, since the buffer is sized from it. The 4 covers the two
// brackets and the line end, the 5 the equals sign, two quotes and the line end: section "s" with
// a = 1 takes 5 + 7 = 12 bytes.
int32_t IniFile::TextLength() const {
    int32_t length = 0;
    for (const IniSection* s = sections; s != nullptr; s = s->next) {
        length += static_cast<int32_t>(std::strlen(s->name)) + 4;
        for (const IniKey* k = s->keys; k != nullptr; k = k->next)
            length += static_cast<int32_t>(std::strlen(k->key) + std::strlen(k->value)) + 5;
    }
    return length;
}

// The save path's folders are made by LoadSave_WriteFile, inside the save area; the folders
// of the name as given are not made where it would name them.
char* IniFile::ToText() {
    int32_t length = TextLength();
    auto* out = static_cast<char*>(
        MemoryManager::Alloc(static_cast<size_t>(length) + 1, __FILE__, __LINE__, false));
    char* cursor = out;
    // Copies without the terminator and without a bounds check, relying on the length worked out
    // above.
    auto put = [&cursor](const char* part) {
        size_t n = std::strlen(part);
        std::memcpy(cursor, part, n);
        cursor += n;
    };
    for (const IniSection* s = sections; s != nullptr; s = s->next) {
        put("[");
        put(s->name);
        put("]\r\n");
        for (const IniKey* k = s->keys; k != nullptr; k = k->next) {
            put(k->key);
            put("=\"");
            put(k->value);
            put("\"\r\n");
        }
    }
    *cursor = '\0';
    // A file that could not be written (a full disk, a name too long or refused) is said so
    // by the name of its place in the save area; the text form is the result all the same.
    if (changed && fileName != nullptr && !LoadSave_WriteFile(fileName, out, length)) {
        // Starts empty so that the message can fall back to the plain file name when no save path
        // is filled in.
        char path[4096] = "";
        LoadSave_GetSavePath(path, sizeof path, fileName);
        Console_Main->Output("ERROR!!! :: Failed to write INI file: %s\n",
                             path[0] != '\0' ? path : fileName);
    }
    changed = false;
    return out;
}

// ---- The current file ---------------------------------------------------------------------

bool Ini_Open(const char* fileName) {
    // A null name leaves the current file open.
    if (fileName == nullptr) return false;
    // The old file is closed before the new one is read, so reopening the same name sees the
    // changes just written. The result is true even when the file does not exist; it then starts
    // empty.
    CloseCurrent();
    Ini_Current = new IniFile(fileName, false);
    return true;
}

void Ini_OpenFromString(const char* source) {
    CloseCurrent();
    // This object has no file name, so its changes never reach a file; Ini_Close hands them back
    // as text.
    Ini_Current = new IniFile();
    Ini_Current->OpenFromString(source);
}

// The caller owns the returned text and must free it, including the empty one given when no file
// is open.
char* Ini_Close() {
    if (Ini_Current == nullptr) return String_Duplicate("");
    char* textForm = Ini_Current->ToText();
    delete Ini_Current;
    Ini_Current = nullptr;
    return textForm;
}

double Ini_ReadReal(const char* section, const char* key, double defaultValue) {
    if (Ini_Current == nullptr) {
        RuntimeError_Report(kNoFileMessage, false);
        return defaultValue;
    }
    // Asking with a null default tells a missing key from one whose text is not a number; the
    // latter reads as 0.
    const char* value = Ini_Current->ReadString(section, key, nullptr);
    return value != nullptr ? std::atof(value) : defaultValue;
}

void Ini_WriteReal(const char* section, const char* key, double value) {
    if (Ini_Current == nullptr) {
        RuntimeError_Report(kNoFileMessage, false);
        return;
    }
    // The largest double needs 309 digits before the point, and with sign, point, six decimals and
    // terminator that is 318 bytes. Values are rounded to six decimals, so 0.1234567 is stored as
    // 0.123457.
    char number[512];
    std::snprintf(number, sizeof(number), "%f", value);
    Ini_Current->WriteString(section, key, number);
}
