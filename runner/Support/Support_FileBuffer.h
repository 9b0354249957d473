// A file held whole in memory while it is open: opening reads it into a byte buffer,
// reads and writes work on the buffer, and closing writes the buffer back as the whole
// file when it was opened for writing. The binary and text file built-ins use it.
#pragma once

#include <cstddef>
#include <cstdint>

class IBuffer;

struct FileBuffer {
    IBuffer* buffer; // a grow buffer with alignment 1, owned
    bool textMode;   // the mode letters held "t"
    char* path;      // where the buffer is written back (tracked); null when not writable
    bool writeBack;  // closing writes the buffer's used bytes to `path`
};

// Opens a file. `path` is a full path that the save-area rules gave; the mode letters: "r"
// reads, "a" reads and appends, "w" and "+" write, "t" marks text mode. Reading loads the
// whole file (position 0; in text mode a leading UTF-8 byte-order mark of a file longer
// than 2 bytes is passed over); appending starts at the end. A writable file is written
// back to `writePath` when it is given (a save path), else to `path`. Null when the file
// is opened only for reading and cannot be read.
FileBuffer* OpenFileBuffer(const char* path, const char* mode, const char* writePath = nullptr);
// A read-only file holding a copy of `length` bytes (file_text_open_from_string): not in
// text mode, never written.
FileBuffer* OpenFileBufferFromBytes(const void* bytes, size_t length);
// Writes the file back when due (LoadSave_WriteFile of the used bytes), then frees it all.
// False when the file was due to be written and was not (the reason is on the console);
// null does nothing and gives true.
bool CloseFileBuffer(FileBuffer* file);

int32_t FileBuffer_GetPosition(const FileBuffer* file);
// Base 0 from the start, 1 from the position, 2 back from the end (IBuffer::Seek); any
// other base leaves the position. Returns the position.
int32_t FileBuffer_Seek(FileBuffer* file, int32_t offset, int32_t base);
// True when the position is at or past the end of the file.
bool FileBuffer_Eof(const FileBuffer* file);
// True at the end, or when the byte at the position is a carriage return or a line feed.
bool FileBuffer_Eoln(const FileBuffer* file);
// The byte at the position (0..255), moving past it; at the end 0xFF, the position moving
// one past the end.
int32_t FileBuffer_ReadByte(FileBuffer* file);
// Raw bytes at the position; the bytes moved.
int32_t FileBuffer_Read(FileBuffer* file, void* memory, int32_t itemSize, int32_t count);
int32_t FileBuffer_Write(FileBuffer* file, const void* memory, int32_t itemSize, int32_t count);
// Writes a text, every line feed not preceded by a carriage return becoming carriage
// return + line feed; the bytes written. Null or empty text writes nothing.
int32_t FileBuffer_WriteText(FileBuffer* file, const char* text);
// Skips white space (C isspace), then reads a number by the C strtod rules (at most 4,096
// bytes of it); the position moves past what was used. 0 when there is no number.
double FileBuffer_ReadReal(FileBuffer* file);
