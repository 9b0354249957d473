/*
 * Lets callers treat a file as a buffer in memory. Opening reads the whole file, reads and writes
 * then move the buffer's position, and closing writes the contents back if the mode allowed
 * writing. The disk is touched only through LoadSave_ReadWholeFile at the start and
 * LoadSave_WriteFile at the end, so changes are lost unless CloseFileBuffer is called. That call
 * also frees everything, so the FileBuffer must not be used afterwards.
 */
#include "Support/Support_FileBuffer.h"

#include "Base/Common.h"
#include "Buffer/Buffer.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Most bytes that FileBuffer_ReadReal copies for one number, so that a large buffer is not copied
// at each read.
constexpr int32_t kNumberTextLimit = 4096;

bool HasLetter(const char* mode, char letter) {
    return std::strchr(mode, letter) != nullptr;
}

bool StartsWithByteOrderMark(const IBuffer* b) {
    return b->size > 2 && b->data[0] == 0xEF && b->data[1] == 0xBB && b->data[2] == 0xBF;
}

} // namespace

FileBuffer* OpenFileBuffer(const char* path, const char* mode, const char* writePath) {
    if (path == nullptr || mode == nullptr) return nullptr;
    // Letters count wherever they stand in the mode, so "rb+" and "r+b" are the same. "w" and "w+"
    // do not read and start empty; "a" and "r+" load the old contents and write them back.
    bool reads = HasLetter(mode, 'r') || HasLetter(mode, 'a');
    bool writes = HasLetter(mode, 'w') || HasLetter(mode, 'a') || HasLetter(mode, '+');
    bool text = HasLetter(mode, 't');

    int32_t length = 0;
    uint8_t* bytes = reads ? LoadSave_ReadWholeFile(path, &length) : nullptr;
    // A failed read is an error only for a mode that cannot write; "a" and "r+" go on with an
    // empty buffer.
    if (bytes == nullptr && !writes) return nullptr;

    auto* file = static_cast<FileBuffer*>(
        MemoryManager::Alloc(sizeof(FileBuffer), __FILE__, __LINE__, true));
    file->textMode = text;
    if (bytes != nullptr) {
        file->buffer = new Buffer_Standard(bytes, length, BUFFER_GROW, 1, true);
        if (text && StartsWithByteOrderMark(file->buffer)) file->buffer->position = 3;
        // Must follow the byte order mark step, because appending starts at the end whatever the
        // file begins with.
        if (HasLetter(mode, 'a')) file->buffer->position = length;
    } else {
        file->buffer = new Buffer_Standard(0, BUFFER_GROW, 1);
    }
    // A read-only file gets no path and no writeBack, and CloseFileBuffer tests both. writePath
    // lets a file be read from one place and saved to another.
    if (writes) {
        file->path = String_Duplicate(writePath != nullptr ? writePath : path);
        file->writeBack = true;
    }
    return file;
}

FileBuffer* OpenFileBufferFromBytes(const void* bytes, size_t length) {
    auto* file = static_cast<FileBuffer*>(
        MemoryManager::Alloc(sizeof(FileBuffer), __FILE__, __LINE__, true));
    // Longer input is cut to 0x7FFFFDFF bytes, which keeps the cast to int32_t from overflowing.
    int32_t size = length > 0x7FFFFDFFu ? 0x7FFFFDFF : static_cast<int32_t>(length);
    file->buffer = new Buffer_Standard(size, BUFFER_GROW, 1);
    if (size > 0) std::memcpy(file->buffer->data, bytes, static_cast<size_t>(size));
    return file;
}

bool CloseFileBuffer(FileBuffer* file) {
    if (file == nullptr) return true;
    bool written = true;
    if (file->writeBack && file->path != nullptr)
        written = LoadSave_WriteFile(file->path, file->buffer->data, file->buffer->used);
    MemoryManager::Free(file->path);
    delete file->buffer;
    MemoryManager::Free(file);
    return written;
}

int32_t FileBuffer_GetPosition(const FileBuffer* file) {
    return file->buffer->position;
}

int32_t FileBuffer_Seek(FileBuffer* file, int32_t offset, int32_t base) {
    // The buffer's Seek takes the base first, the reverse of this function's order.
    return file->buffer->Seek(base, offset);
}

bool FileBuffer_Eof(const FileBuffer* file) {
    // Not ==, because FileBuffer_ReadByte can leave the position one past the size.
    return file->buffer->position >= file->buffer->size;
}

bool FileBuffer_Eoln(const FileBuffer* file) {
    // The end of the data counts as the end of a line, and testing it first keeps the read below
    // inside the buffer. The position does not move.
    if (FileBuffer_Eof(file)) return true;
    uint8_t byte = file->buffer->data[file->buffer->position];
    return byte == '\r' || byte == '\n';
}

int32_t FileBuffer_ReadByte(FileBuffer* file) {
    IBuffer* b = file->buffer;
    if (b->position < 0) b->position = 0;
    if (b->position >= b->size) {
        // The first read at the end steps one past it and later ones stay there: with size 3 the
        // position goes from 3 to 4 and stops. The 0xFF returned can also be a real byte, so use
        // FileBuffer_Eof to tell them apart.
        if (b->position == b->size) ++b->position;
        return 0xFF;
    }
    return b->data[b->position++];
}

int32_t FileBuffer_Read(FileBuffer* file, void* memory, int32_t itemSize, int32_t count) {
    return file->buffer->ReadBytes(memory, itemSize, count);
}

int32_t FileBuffer_Write(FileBuffer* file, const void* memory, int32_t itemSize, int32_t count) {
    return file->buffer->WriteBytes(memory, itemSize, count);
}

int32_t FileBuffer_WriteText(FileBuffer* file, const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        // Turns a bare "\n" into "\r\n" and leaves an existing pair alone: "a\nb" becomes 4 bytes,
        // "a\r\n" stays 3. The test p == text prevents a look before the start. textMode plays no
        // part here.
        if (*p == '\n' && (p == text || p[-1] != '\r')) out += '\r';
        out += *p;
    }
    return file->buffer->WriteBytes(out.data(), 1, static_cast<int32_t>(out.size()));
}

double FileBuffer_ReadReal(FileBuffer* file) {
    IBuffer* b = file->buffer;
    if (b->position < 0) b->position = 0;
    // Line ends are white space too, so the number may stand on a later line.
    while (b->position < b->size && std::isspace(b->data[b->position]))
        ++b->position;
    if (b->position >= b->size) return 0.0;
    int32_t available = std::min(b->size - b->position, kNumberTextLimit);
    // strtod needs a terminated text, which the raw buffer does not promise, so the bytes are
    // copied into a string first.
    std::string number(reinterpret_cast<const char*>(b->data + b->position),
                       static_cast<size_t>(available));
    char* end = nullptr;
    double value = std::strtod(number.c_str(), &end);
    // Moves past just what strtod used: from " 12.5abc" the position advances 1 for the space and
    // 4 for the number. Where no number starts, end equals the start, the result is 0 and only the
    // white space is skipped.
    b->position += static_cast<int32_t>(end - number.c_str());
    return value;
}
