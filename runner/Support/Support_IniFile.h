// IniFile: an INI file held in memory as sections of keys with text values, parsed from a
// file (or a text) and written back whole. The ini_* built-ins work on one current file;
// the runner reads its options file with another.
//
// Text form written back: for each section "[name]", then for each of its keys
// key="value", every line ended by CR LF, nothing else. Sections and keys are added at the
// front of their lists, so the text lists them newest first: the reverse of the order in
// which they were read or added. Names compare byte for byte; a lookup takes the first
// match in list order.
#pragma once

#include <cstdint>

struct IniKey {
    IniKey* next;
    char* key;   // tracked
    char* value; // tracked, never null
};

struct IniSection {
    IniSection* next;
    IniKey* keys; // newest first
    char* name;   // tracked
};

class IniFile {
  public:
    // No name, no text, no sections, not changed.
    IniFile();
    // Keeps a copy of the name (may be null). With `preload` the file is read at once (the
    // save area first, then the read path) and its whole text printed on the main console
    // as "%s file contents: %s\n". Then parses.
    IniFile(const char* fileName, bool preload);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Frees everything: no name, no text, no sections, not changed.
    void Reset();
    // Parses a copy of the text (null counts as empty).
    bool OpenFromString(const char* text);
    // Parses the held text, first reading the file when no text is held (the save area
    // when the name is there, else the read path). False when there is no text and the
    // file cannot be read; the file stays empty. The text is freed afterwards.
    bool Parse();

    IniSection* FindSection(const char* name) const;
    IniKey* GetKey(const char* section, const char* key) const;
    // The value as a decimal integer (C atoi rules), else the default.
    int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const;
    // The value text, else the default.
    const char* ReadString(const char* section, const char* key, const char* defaultValue) const;
    // Sets a key, making its section when missing; a null value stores the empty text.
    // Every call marks the file changed. Section "SYSTEM_COMMAND" is never stored: key
    // "INI_FILE_FLUSH" with value "NOW" writes the file at once. False for a null section
    // or key.
    bool WriteString(const char* section, const char* key, const char* value);
    // Unlink and free the record (a section with its keys) and mark the file changed; false
    // when nothing was found.
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);
    // The text form as a new tracked text (the caller frees it). When the file is changed
    // and has a name it is first written whole to the save path of the name; the changed
    // mark is cleared.
    char* ToText();
    // Bytes of the text form: name length + 4 per section, key + value length + 5 per key.
    int32_t TextLength() const;

    // Fields, in order.
    char* fileName;       // tracked copy; null for a file made from a text
    int32_t textLength;   // bytes of the text being parsed
    IniSection* sections; // newest first
    int32_t position;     // index into the text while parsing
    char* text;           // the text while it is parsed (tracked), freed afterwards
    int32_t lineCount;    // line feeds passed while skipping
    bool changed;         // set by writes and deletions, cleared when the text is made

  private:
    static bool IsSkipChar(char c);
    void SkipBlanksAndComments();
    IniSection* ReadSection();
    IniKey* ReadKey();
};

// The current file of the ini built-ins; null when none is open.
extern IniFile* Ini_Current;

// Closes the current file (written when changed) and opens `fileName` (read from the save
// area, else the read path; a missing file gives an empty file of that name). False for a
// null name, which changes nothing.
bool Ini_Open(const char* fileName);
// Closes the current file and opens one parsed from the text (null counts as empty); it
// has no name and is never written.
void Ini_OpenFromString(const char* text);
// The text form of the current file as a new tracked text (the file is written when
// changed); the file is then freed. An empty text when none is open.
char* Ini_Close();
// The value read by the C atof rules, else the default. Without a current file: the
// non-fatal error "Trying to read from undefined INI file" and the default.
double Ini_ReadReal(const char* section, const char* key, double defaultValue);
// Writes the value formatted "%f". Without a current file: the non-fatal error "Trying to
// read from undefined INI file".
void Ini_WriteReal(const char* section, const char* key, double value);
