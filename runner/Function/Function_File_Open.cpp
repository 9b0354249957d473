// Files opened by number: binary files (file_bin_*), text files (file_text_*) and the
// single legacy file of the file_* built-ins.
#include "Function/Function_File.h"
#include "Function/Function_File_Routines.h"

#include "Base/Common.h"
#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "IO/IO_LoadSave.h"
#include "Networking/Async_Request.h"
#include "Support/Support_File.h"
#include "Support/Support_FileBuffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Script code reaches its files here through three pieces of shared state: the tables g_binary and
// g_text, and the single g_legacy. The file_bin_* and file_text_* open routines look for the
// lowest closed slot from 1 up and return its index, and later calls find the slot again by that
// number after a range check. The two tables count separately, so a binary and a text file can
// both be number 1. The file_* routines take no number: opening another file with them closes the
// one before.
constexpr int32_t kFileSlots = 32; // numbers 1 to 31 are handed out; 0 never
// Counts the characters of one read, including the line feed that file_readln keeps.
constexpr int32_t kLegacyLineLimit = 1024;
const char kMaximumMessage[] = "Cannot open another file (maximum exceeded).";
const char kNotOpenMessage[] = "File is not opened.";
const char kNotReadingMessage[] = "File is not opened for reading.";
const char kNotWritingMessage[] = "File not opened for writing.";
// Used by the legacy read routines; file_eof reports kNotReadingMessage instead.
const char kLegacyNotReadingMessage[] = "File not opened for reading.";

// Closed must stay 0: the tables start zeroed and are reset with empty braces, which has to mean
// closed. The legacy file uses the same three values.
enum : int32_t { kTextClosed = 0, kTextReading = 1, kTextWriting = 2 };

// The two paths differ when the file was found only in the program folder: it is read from there,
// but its bytes go to the save path.
struct BinaryFileSlot {
    char* fileName;  // the path the file was read from (tracked)
    char* writePath; // the save path it is written back to (tracked)
    int32_t mode;    // 0 read, 1 write, 2 read and write, or the number given
    FileBuffer* file;
    // This flag, not the file pointer, decides whether a number is valid and whether a slot can be
    // handed out.
    bool open;
};

struct TextFileSlot {
    char* fileName; // tracked
    FileBuffer* file;
    // Also tells the direction: a slot open for reading is refused by the write routines and the
    // other way round.
    int32_t state; // kTextClosed, kTextReading, kTextWriting
};

// The legacy file_* functions work on one C library stream. They read and write it in
// byte mode and translate line ends themselves as the original platform's text mode does:
// a line feed is written as CR LF, and CR LF reads back as one line feed. A file opened for
// writing is a stream in memory, written whole into the save area (LoadSave_WritePath) when
// it is closed, as every file there is.
struct LegacyFile {
    char* fileName; // tracked
    FILE* stream;
    int32_t state; // kTextClosed, kTextReading, kTextWriting
    // Set by open_memstream and current only after the stream is flushed or closed. Release it
    // with std::free, not with MemoryManager::Free.
    char* written; // the memory stream's bytes while writing (the C library's block)
    size_t writtenSize;
};

BinaryFileSlot g_binary[kFileSlots];
TextFileSlot g_text[kFileSlots];
// Must stay at a fixed address while writing, since the memory stream holds pointers to its
// written and writtenSize fields.
LegacyFile g_legacy;

// Frees the old text before copying the new one, so text must not point into *holder.
void Replace(char** holder, const char* text) {
    MemoryManager::Free(*holder);
    *holder = String_Duplicate(text);
}

void FailedToOpen(const char* name) {
    Console_Main->Output("ERROR!!! :: Failed to open file: %s\n", name != nullptr ? name : "");
}

void FailedToWrite(const char* name) {
    Console_Main->Output("ERROR!!! :: Failed to write file: %s\n", name != nullptr ? name : "");
}

// The save path of a file opened for writing; "" after saying so when the name is refused or
// too long for the file system (the file could never be written).
std::string WritablePath(const char* name) {
    std::string path = File_SavePath(name);
    if (!path.empty() && !LoadSave_NameFits(path)) {
        Console_Main->Output("ERROR!!! :: File name too long: %s\n", path.c_str());
        return "";
    }
    return path;
}

// ---- Binary files ------------------------------------------------------------------------

BinaryFileSlot* OpenBinary(RValue* args) {
    int32_t n = Arg_GetInt32(args, 0);
    if (n < 1 || n >= kFileSlots || !g_binary[n].open) return nullptr;
    return &g_binary[n];
}

// Expects an open slot. The buffer is closed first because a failed write is reported with
// writePath, which is freed after it. The pointers are then nulled so that a later free of the
// same slot does not free them twice.
void CloseBinary(BinaryFileSlot& slot) {
    if (!CloseFileBuffer(slot.file)) FailedToWrite(slot.writePath);
    slot.file = nullptr;
    MemoryManager::Free(slot.fileName);
    MemoryManager::Free(slot.writePath);
    slot.fileName = nullptr;
    slot.writePath = nullptr;
    slot.open = false;
}

// ---- Text files --------------------------------------------------------------------------

// The lowest closed text slot after freeing the name left in it; 0 after reporting that
// all are open.
int32_t FreeTextSlot() {
    for (int32_t n = 1; n < kFileSlots; ++n) {
        if (g_text[n].state != kTextClosed) continue;
        MemoryManager::Free(g_text[n].fileName);
        g_text[n].fileName = nullptr;
        return n;
    }
    File_Report(kMaximumMessage);
    return 0;
}

// Finds the slot only if it is in the wanted state; otherwise it reports the caller's message and
// returns null. A bad number, a closed slot and a file open in the other direction all give the
// same message.
TextFileSlot* TextSlot(RValue* args, int32_t state, const char* message) {
    int32_t n = Arg_GetInt32(args, 0);
    if (n < 1 || n >= kFileSlots || g_text[n].state != state) {
        File_Report(message);
        return nullptr;
    }
    return &g_text[n];
}

// Takes slot n for a file opened with `mode` from `path`; the result is the slot.
void StartText(RValue& result, int32_t n, const char* name, const std::string& path,
               const char* mode, int32_t state) {
    // Expects the caller to have set the result to -1 already: on failure neither result nor slot
    // is touched, so the script gets -1 and the slot stays closed. An empty path stands for a
    // refused name and is not opened.
    FileBuffer* file = path.empty() ? nullptr : OpenFileBuffer(path.c_str(), mode);
    if (file == nullptr) {
        // With no path to show, the message falls back to the name the script gave.
        FailedToOpen(path.empty() ? name : path.c_str());
        return;
    }
    TextFileSlot& slot = g_text[n];
    Replace(&slot.fileName, path.c_str());
    slot.file = file;
    slot.state = state;
    File_ResultReal(result, n);
}

// ---- The legacy file ----------------------------------------------------------------------

void CloseLegacy() {
    // Has to come before the write below: fclose flushes the memory stream and brings written and
    // writtenSize up to date.
    if (g_legacy.stream != nullptr) std::fclose(g_legacy.stream);
    if (g_legacy.state == kTextWriting && g_legacy.fileName != nullptr &&
        !LoadSave_WritePath(g_legacy.fileName, g_legacy.written, g_legacy.writtenSize))
        FailedToWrite(g_legacy.fileName);
    // The block outlives its stream and belongs to the caller of open_memstream. When reading it
    // is null, which free accepts.
    std::free(g_legacy.written);
    MemoryManager::Free(g_legacy.fileName);
    g_legacy = LegacyFile{};
}

// The next character with CR LF read as one line feed; EOF at the end.
int LegacyGet(FILE* stream) {
    // Kept as int so that EOF stays apart from the byte 0xFF.
    int c = std::fgetc(stream);
    if (c == '\r') {
        int next = std::fgetc(stream);
        if (next == '\n') return '\n';
        // Only a CR LF pair is joined. For the bytes a, CR, b the b is pushed back, CR is
        // returned, and the next call returns b.
        if (next != EOF) std::ungetc(next, stream);
    }
    return c;
}

void LegacyPut(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        // The text a, LF, b goes out as four bytes: a, CR, LF, b. A CR already in the text is
        // written as it stands.
        if (*p == '\n') std::fputc('\r', g_legacy.stream);
        std::fputc(*p, g_legacy.stream);
    }
}

bool LegacyState(int32_t state, const char* message) {
    if (g_legacy.state == state && g_legacy.stream != nullptr) return true;
    File_Report(message);
    return false;
}

// Opens the legacy file for writing at the save path of the name, empty or (appending) with
// the file's bytes first: those of the save area's file, else of the program folder's.
void OpenLegacyForWriting(const char* name, bool append) {
    // Closing first matters when appending to the file that is open for writing: its bytes reach
    // the save area only now, and the read below must find them.
    CloseLegacy();
    std::string path = WritablePath(name);
    if (path.empty()) return;
    FILE* stream = open_memstream(&g_legacy.written, &g_legacy.writtenSize);
    if (stream == nullptr) return;
    if (append) {
        int32_t size = 0;
        // The save area's copy wins, so bytes from an earlier append are carried on instead of
        // starting again from the program folder's file.
        uint8_t* bytes = LoadSave_SaveFileExists(name) ? LoadSave_ReadSaveFile(name, &size)
                                                       : LoadSave_ReadFile(name, &size);
        // The whole file is rewritten at closing, so the old bytes must go into the stream before
        // any new text.
        if (bytes != nullptr) std::fwrite(bytes, 1, static_cast<size_t>(size), stream);
        MemoryManager::Free(bytes);
    }
    g_legacy.stream = stream;
    g_legacy.fileName = String_Duplicate(path.c_str());
    g_legacy.state = kTextWriting;
}

} // namespace

void File_InitBinarySlots() {
    // Open files are closed in the ordinary way first, with a report for one that cannot be
    // written. The second pass then resets every slot, slot 0 included.
    for (BinaryFileSlot& slot : g_binary)
        if (slot.open) CloseBinary(slot);
    for (BinaryFileSlot& slot : g_binary) {
        MemoryManager::Free(slot.fileName);
        MemoryManager::Free(slot.writePath);
        slot = BinaryFileSlot{};
    }
}

void File_InitTextSlots() {
    for (TextFileSlot& slot : g_text) {
        if (slot.file != nullptr) {
            // Must be cleared before the close, which would otherwise write the buffer out.
            slot.file->writeBack = false; // a new run starts empty; nothing is written
            CloseFileBuffer(slot.file);
        }
        MemoryManager::Free(slot.fileName);
        slot = TextFileSlot{};
    }
    // The legacy file has no such switch: if it is open for writing, it is written here.
    CloseLegacy();
}

void File_CloseAll() {
    CloseLegacy(); // a file still open for writing is written
    for (BinaryFileSlot& slot : g_binary) {
        if (slot.open) CloseBinary(slot);
        MemoryManager::Free(slot.fileName);
        slot.fileName = nullptr;
    }
    Async_ClearPendingList();
}

// ---- file_bin_* ------------------------------------------------------------------------------

FILE_BUILTIN(F_FileBinOpen) {
    // Set first so that each early return below leaves -1 as the answer.
    File_ResultReal(result, -1);
    if (!File_NeedArgs(argc, 2)) return;
    int32_t n = 1;
    // The bound is tested before the slot is read; with 1 to 31 all open the loop ends at 32, the
    // sign that none is left.
    while (n < kFileSlots && g_binary[n].open)
        ++n;
    if (n == kFileSlots) {
        File_Report(kMaximumMessage);
        return;
    }
    BinaryFileSlot& slot = g_binary[n];
    if (slot.file != nullptr) CloseBinary(slot);
    MemoryManager::Free(slot.fileName);
    slot.fileName = nullptr;

    const char* name = Arg_GetString(args, 0);
    int32_t mode = Arg_GetInt32(args, 1);
    // The length check applies only to the writing modes; mode 0 never needs a name that can be
    // written.
    std::string savePath = mode == 0 ? File_SavePath(name) : WritablePath(name);
    // Looks in the save area first, then in the program folder. A file in neither keeps the save
    // path, where a writing mode can create it.
    std::string path = LoadSave_SaveFileExists(name) ? savePath
                       : LoadSave_FileExists(name)   ? File_ReadPath(name)
                                                     : savePath;
    // A file found only in the program folder is read from there; whatever is written goes
    // to its save path.
    const char* letters = mode == 0 ? "rb" : mode == 1 ? "wb" : "rw";
    FileBuffer* file = nullptr;
    // A writing mode with a refused or overlong name stops here with file still null, even if the
    // program folder holds such a file.
    if (mode == 0 || !savePath.empty()) {
        if (mode != 0) Directory_CreateForFile(savePath.c_str());
        file = path.empty() ? nullptr : OpenFileBuffer(path.c_str(), letters, savePath.c_str());
    }
    if (file == nullptr) {
        Console_Main->Output("Error opening binary file %s\n", name != nullptr ? name : "");
        return;
    }
    // The slot is filled only after the open succeeded, so a failed open leaves it free for the
    // next call.
    slot.fileName = String_Duplicate(path.c_str());
    slot.writePath = String_Duplicate(savePath.c_str());
    slot.mode = mode;
    slot.file = file;
    slot.open = true;
    File_ResultReal(result, n);
}

FILE_BUILTIN(F_FileBinRewrite) {
    if (!File_NeedArgs(argc, 1)) return;
    BinaryFileSlot* slot = OpenBinary(args);
    if (slot == nullptr) {
        File_Report("Trying to rewrite unopened file.");
        return;
    }
    // The old buffer is finished before the same path is opened again.
    if (!CloseFileBuffer(slot->file)) FailedToWrite(slot->writePath);
    // Goes on at the save path, even if the file was first read from the program folder.
    slot->file = OpenFileBuffer(slot->writePath, "wb+");
    // From here on the file is write-only: file_bin_read_byte refuses mode 1, also for a file
    // first opened with mode 2.
    slot->mode = 1;
}

FILE_BUILTIN(F_FileBinClose) {
    if (!File_NeedArgs(argc, 1)) return;
    BinaryFileSlot* slot = OpenBinary(args);
    if (slot == nullptr) {
        File_Report("Trying to close unopened file.");
        return;
    }
    CloseBinary(*slot);
}

FILE_BUILTIN(F_FileBinPosition) {
    if (!File_NeedArgs(argc, 1)) return;
    BinaryFileSlot* slot = OpenBinary(args);
    if (slot == nullptr) return File_Report(kNotOpenMessage);
    File_ResultReal(result, FileBuffer_GetPosition(slot->file));
}

FILE_BUILTIN(F_FileBinSize) {
    if (!File_NeedArgs(argc, 1)) return;
    BinaryFileSlot* slot = OpenBinary(args);
    if (slot == nullptr) return File_Report(kNotOpenMessage);
    // Taken from the buffer in memory, not from the file on disk.
    File_ResultReal(result, slot->file->buffer->size);
}

FILE_BUILTIN(F_FileBinSeek) {
    if (!File_NeedArgs(argc, 2)) return;
    BinaryFileSlot* slot = OpenBinary(args);
    if (slot == nullptr) return File_Report(kNotOpenMessage);
    int32_t position = Arg_GetInt32(args, 1);
    // A negative position becomes 0, so -5 seeks to the start.
    FileBuffer_Seek(slot->file, position > 0 ? position : 0, 0);
}

FILE_BUILTIN(F_FileBinReadByte) {
    if (!File_NeedArgs(argc, 1)) return;
    BinaryFileSlot* slot = OpenBinary(args);
    if (slot == nullptr) return File_Report(kNotOpenMessage);
    // Reading needs mode 0 or 2. A wrong mode and the end of the file are answered alike: 0 and an
    // error report.
    if ((slot->mode != 0 && slot->mode != 2) || FileBuffer_Eof(slot->file)) {
        File_ResultReal(result, 0);
        File_Report("Error reading byte.");
        return;
    }
    File_ResultReal(result, FileBuffer_ReadByte(slot->file));
}

FILE_BUILTIN(F_FileBinWriteByte) {
    if (!File_NeedArgs(argc, 2)) return;
    BinaryFileSlot* slot = OpenBinary(args);
    if (slot == nullptr) return File_Report(kNotOpenMessage);
    // Keeps the low eight bits: 300 is written as 44, 256 as 0 and -1 as 255.
    uint8_t byte = static_cast<uint8_t>(Arg_GetInt32(args, 1) & 0xFF);
    // In any other mode the byte is dropped without a report.
    if (slot->mode == 1 || slot->mode == 2) FileBuffer_Write(slot->file, &byte, 1, 1);
}

// ---- file_text_* -----------------------------------------------------------------------------

FILE_BUILTIN(F_FileTextOpenFromString) {
    File_ResultReal(result, -1);
    if (!File_NeedArgs(argc, 1)) return;
    int32_t n = FreeTextSlot();
    if (n == 0) return;
    // A number is refused here, not converted to text. The slot has not been marked as taken, so
    // it stays free.
    if (args[0].kind != VALUE_STRING) {
        Console_Main->Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    const char* text = String_GetText(&args[0]);
    // The length comes from strlen, so the content ends at the first zero byte; null text gives an
    // empty file.
    FileBuffer* file = OpenFileBufferFromBytes(text, text != nullptr ? std::strlen(text) : 0);
    TextFileSlot& slot = g_text[n];
    // A fixed label in place of a path, since this slot has no file on disk.
    Replace(&slot.fileName, "FileFromString");
    slot.file = file;
    slot.state = kTextReading;
    File_ResultReal(result, n);
}

FILE_BUILTIN(F_FileTextOpenRead) {
    File_ResultReal(result, -1);
    if (!File_NeedArgs(argc, 1)) return;
    int32_t n = FreeTextSlot();
    if (n == 0) return;
    const char* name = Arg_GetString(args, 0);
    // A file in the save area hides one of the same name in the program folder.
    std::string path = LoadSave_SaveFileExists(name) ? File_SavePath(name)
                       : LoadSave_FileExists(name)   ? File_ReadPath(name)
                                                     : std::string();
    if (path.empty()) {
        FailedToOpen(name);
        return;
    }
    StartText(result, n, name, path, "rt", kTextReading);
}

FILE_BUILTIN(F_FileTextOpenWrite) {
    File_ResultReal(result, -1);
    if (!File_NeedArgs(argc, 1)) return;
    int32_t n = FreeTextSlot();
    if (n == 0) return;
    const char* name = Arg_GetString(args, 0);
    // A refused name gives an empty path, which StartText turns into the failure message, leaving
    // -1.
    std::string path = WritablePath(name);
    Directory_CreateForFile(path.c_str());
    StartText(result, n, name, path, "w", kTextWriting);
}

FILE_BUILTIN(F_FileTextOpenAppend) {
    File_ResultReal(result, -1);
    if (!File_NeedArgs(argc, 1)) return;
    int32_t n = FreeTextSlot();
    if (n == 0) return;
    const char* name = Arg_GetString(args, 0);
    std::string path = WritablePath(name);
    // Appending happens at the save path. On the first append to a file that exists only in the
    // program folder, its bytes are copied over before the open, so that new text follows them.
    // Once the save file exists the copy is skipped, or it would overwrite what was appended
    // earlier.
    if (!path.empty() && !LoadSave_SaveFileExists(name) && LoadSave_FileExists(name)) {
        int32_t size = 0;
        uint8_t* bytes = LoadSave_ReadFile(name, &size); // the program folder's copy
        LoadSave_WriteFile(name, bytes, size);
        MemoryManager::Free(bytes);
    }
    Directory_CreateForFile(path.c_str());
    StartText(result, n, name, path, "a+", kTextWriting);
}

FILE_BUILTIN(F_FileTextClose) {
    if (!File_NeedArgs(argc, 1)) return;
    int32_t n = Arg_GetInt32(args, 0);
    // Only a number outside 1 to 31 is reported; closing a slot that is already closed does
    // nothing.
    if (n < 1 || n >= kFileSlots) {
        File_Report("Trying to close text file that has not been opened.");
        return;
    }
    TextFileSlot& slot = g_text[n];
    if (slot.state == kTextClosed) return;
    // A file opened for writing that could not be written is said so, by name.
    if (!CloseFileBuffer(slot.file)) FailedToWrite(slot.fileName);
    // Freed only now because the failure message above still uses the name.
    MemoryManager::Free(slot.fileName);
    slot.fileName = nullptr;
    slot.file = nullptr;
    slot.state = kTextClosed;
}

FILE_BUILTIN(F_FileTextReadString) {
    if (!File_NeedArgs(argc, 1)) return;
    TextFileSlot* slot = TextSlot(args, kTextReading, kNotReadingMessage);
    if (slot == nullptr) return;
    std::string line;
    // Stops in front of the line end without reading it, so file_text_readln is needed to move to
    // the next line. At a line end the result is "".
    while (!FileBuffer_Eoln(slot->file)) {
        int32_t byte = FileBuffer_ReadByte(slot->file);
        // A byte of 0xFF is left out of the text.
        if (byte != 0xFF) line += static_cast<char>(byte);
    }
    File_ResultText(result, line.c_str());
}

FILE_BUILTIN(F_FileTextReadReal) {
    if (!File_NeedArgs(argc, 1)) return;
    TextFileSlot* slot = TextSlot(args, kTextReading, kNotReadingMessage);
    if (slot == nullptr) return;
    File_ResultReal(result, FileBuffer_ReadReal(slot->file));
}

FILE_BUILTIN(F_FileTextReadln) {
    if (!File_NeedArgs(argc, 1)) return;
    TextFileSlot* slot = TextSlot(args, kTextReading, kNotReadingMessage);
    if (slot == nullptr) return;
    std::string line;
    // Reads through the next line feed and keeps it in the result. A last line without one ends at
    // the end of the file.
    while (!FileBuffer_Eof(slot->file)) {
        int32_t byte = FileBuffer_ReadByte(slot->file);
        line += static_cast<char>(byte);
        if (byte == '\n') break;
    }
    File_ResultText(result, line.c_str());
}

FILE_BUILTIN(F_FileTextEof) {
    if (!File_NeedArgs(argc, 1)) return;
    TextFileSlot* slot = TextSlot(args, kTextReading, kNotReadingMessage);
    if (slot == nullptr) return;
    File_ResultReal(result, FileBuffer_Eof(slot->file) ? 1 : 0);
}

FILE_BUILTIN(F_FileTextEoln) {
    if (!File_NeedArgs(argc, 1)) return;
    TextFileSlot* slot = TextSlot(args, kTextReading, kNotReadingMessage);
    if (slot == nullptr) return;
    File_ResultReal(result, FileBuffer_Eoln(slot->file) ? 1 : 0);
}

FILE_BUILTIN(F_FileTextWriteString) {
    if (!File_NeedArgs(argc, 2)) return;
    TextFileSlot* slot = TextSlot(args, kTextWriting, kNotWritingMessage);
    if (slot == nullptr) return;
    const char* text = Arg_GetString(args, 1);
    if (text != nullptr) FileBuffer_WriteText(slot->file, text);
}

FILE_BUILTIN(F_FileTextWriteReal) {
    if (!File_NeedArgs(argc, 2)) return;
    TextFileSlot* slot = TextSlot(args, kTextWriting, kNotWritingMessage);
    if (slot == nullptr) return;
    char text[512];
    // %g keeps six significant digits, and the blank separates numbers written in a row:
    // 3.14159265 becomes "3.14159 " and 1000000 becomes "1e+06 ".
    std::snprintf(text, sizeof(text), "%g ", Arg_GetReal(args, 1));
    FileBuffer_WriteText(slot->file, text);
}

FILE_BUILTIN(F_FileTextWriteln) {
    if (!File_NeedArgs(argc, 1)) return;
    TextFileSlot* slot = TextSlot(args, kTextWriting, kNotWritingMessage);
    if (slot == nullptr) return;
    // Both characters are written out here; file_text_write_string passes its text on without
    // changing line feeds.
    FileBuffer_WriteText(slot->file, "\r\n");
}

// ---- file_* ----------------------------------------------------------------------------------

FILE_BUILTIN(F_FileOpenRead) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* name = Arg_GetString(args, 0);
    // Closed before the lookup, so that a file just written by the legacy routines is already in
    // the save area and can be read back. The earlier file is closed even if this open then fails.
    CloseLegacy();
    std::string path = LoadSave_SaveFileExists(name) ? File_SavePath(name)
                       : LoadSave_FileExists(name)   ? File_ReadPath(name)
                                                     : std::string();
    if (!File_Exists(path.c_str())) return;
    FILE* stream = LoadSave_OpenRead(path.c_str());
    if (stream == nullptr) return;
    g_legacy.stream = stream;
    g_legacy.fileName = String_Duplicate(path.c_str());
    g_legacy.state = kTextReading;
}

FILE_BUILTIN(F_FileOpenWrite) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* name = Arg_GetString(args, 0);
    // Checked before anything is closed, so a null name leaves the current legacy file open.
    if (name == nullptr) return File_Report("Error opening file for writing.");
    OpenLegacyForWriting(name, false);
}

FILE_BUILTIN(F_FileOpenAppend) {
    if (!File_NeedArgs(argc, 1)) return;
    const char* name = Arg_GetString(args, 0);
    if (name == nullptr) return File_Report("Error opening file for appending.");
    OpenLegacyForWriting(name, true);
}

FILE_BUILTIN(F_FileClose) {
    CloseLegacy();
}

FILE_BUILTIN(F_FileEof) {
    if (!LegacyState(kTextReading, kNotReadingMessage)) return;
    // feof turns true only after a read has tried to go past the end. For "ab" with a line feed,
    // file_readln returns the line and this still answers 0; without the line feed the same read
    // meets the end and this answers 1.
    File_ResultReal(result, std::feof(g_legacy.stream) ? 1 : 0);
}

FILE_BUILTIN(F_FileReadString) {
    if (!LegacyState(kTextReading, kLegacyNotReadingMessage)) return;
    std::string line;
    // A line of 1500 characters comes back as 1024 and then 476. After exactly 1024 the line end
    // is still unread, so the next call returns "".
    while (static_cast<int32_t>(line.size()) < kLegacyLineLimit) {
        int c = LegacyGet(g_legacy.stream);
        // The line end has been taken from the stream by now, so the next read starts on the
        // following line. A lone CR also ends the text.
        if (c == EOF || c == '\r' || c == '\n') break;
        line += static_cast<char>(c);
    }
    File_ResultText(result, line.c_str());
}

FILE_BUILTIN(F_FileReadReal) {
    if (!LegacyState(kTextReading, kLegacyNotReadingMessage)) return;
    double value = 0.0;
    // Skips blanks and line ends before the number, so it may read from a later line. Text such as
    // "x" gives 0 and stays unread.
    if (std::fscanf(g_legacy.stream, "%lf", &value) != 1) value = 0.0;
    File_ResultReal(result, value);
}

FILE_BUILTIN(F_FileReadln) {
    if (!LegacyState(kTextReading, kLegacyNotReadingMessage)) return;
    std::string line;
    // The line feed is kept and counts towards the limit; a lone CR is an ordinary character here
    // and does not end the line.
    while (static_cast<int32_t>(line.size()) < kLegacyLineLimit) {
        int c = LegacyGet(g_legacy.stream);
        if (c == EOF) break;
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    File_ResultText(result, line.c_str());
}

FILE_BUILTIN(F_FileWriteString) {
    if (!File_NeedArgs(argc, 1)) return;
    if (!LegacyState(kTextWriting, kNotWritingMessage)) return;
    const char* text = Arg_GetString(args, 0);
    if (text != nullptr) LegacyPut(text);
}

FILE_BUILTIN(F_FileWriteReal) {
    if (!File_NeedArgs(argc, 1)) return;
    if (!LegacyState(kTextWriting, kNotWritingMessage)) return;
    // Large enough for any double: the largest has 309 digits before the point, so sign, point and
    // four decimals make 315 characters.
    char text[512];
    // Four decimals, padded on the left to ten characters: 3.14159 becomes "3.1416" after four
    // blanks. 12345.6789 fills all ten and gets no padding.
    std::snprintf(text, sizeof(text), "%10.4f", Arg_GetReal(args, 0));
    LegacyPut(text);
}

FILE_BUILTIN(F_FileWriteln) {
    if (!LegacyState(kTextWriting, kNotWritingMessage)) return;
    // LegacyPut turns this into CR LF.
    LegacyPut("\n");
}
