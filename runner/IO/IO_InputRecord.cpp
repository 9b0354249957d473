// The input recording file: one fixed-size record of the frame state per step, no header.
#include "IO/IO_Input.h"

#include "Code/Code_Console.h"

#include <cstdio>

namespace {

std::FILE* g_file = nullptr;
bool g_recording = false;
bool g_playingBack = false;

// Little-endian writer and reader over one record.
struct RecordWriter {
    uint8_t* p;
    void U8(uint8_t v) { *p++ = v; }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bytes(const uint8_t* src, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            U8(src[i]);
    }
};

struct RecordReader {
    const uint8_t* p;
    uint8_t U8() { return *p++; }
    uint16_t U16() {
        uint16_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    uint32_t U32() {
        uint32_t lo = U16();
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    void Bytes(uint8_t* dst, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            dst[i] = U8();
    }
};

constexpr int32_t kMouseBytes = kInputDeviceCount * kInputButtonCount;

} // namespace

// Field order and sizes: last character (2), text (2,050), last key, current key (4
// each), key down, key released, key pressed (256 each), last mouse button and mouse
// button (10 x 4 each), mouse down, released, pressed (30 each), wheel up, wheel down
// (10 each), cursor x, y (4 each), mouse x, y (4 each): 3,034 bytes.
void IO_EncodeRecordFrame(const InputFrameState& f, uint8_t out[kInputRecordFrameSize]) {
    RecordWriter w{out};
    w.U16(f.lastChar);
    for (uint16_t unit : f.text)
        w.U16(unit);
    w.U32(f.lastKey);
    w.U32(f.currentKey);
    w.Bytes(f.keyDown, kInputKeyCount);
    w.Bytes(f.keyReleased, kInputKeyCount);
    w.Bytes(f.keyPressed, kInputKeyCount);
    for (int32_t b : f.mouseLastButton)
        w.S32(b);
    for (int32_t b : f.mouseButton)
        w.S32(b);
    w.Bytes(f.mouseDown, kMouseBytes);
    w.Bytes(f.mouseReleased, kMouseBytes);
    w.Bytes(f.mousePressed, kMouseBytes);
    w.Bytes(f.wheelUp, kInputDeviceCount);
    w.Bytes(f.wheelDown, kInputDeviceCount);
    w.S32(f.cursorX);
    w.S32(f.cursorY);
    w.S32(f.mouseX);
    w.S32(f.mouseY);
}

void IO_DecodeRecordFrame(const uint8_t in[kInputRecordFrameSize], InputFrameState* f) {
    RecordReader r{in};
    f->lastChar = r.U16();
    for (uint16_t& unit : f->text)
        unit = r.U16();
    f->lastKey = r.U32();
    f->currentKey = r.U32();
    r.Bytes(f->keyDown, kInputKeyCount);
    r.Bytes(f->keyReleased, kInputKeyCount);
    r.Bytes(f->keyPressed, kInputKeyCount);
    for (int32_t& b : f->mouseLastButton)
        b = r.S32();
    for (int32_t& b : f->mouseButton)
        b = r.S32();
    r.Bytes(f->mouseDown, kMouseBytes);
    r.Bytes(f->mouseReleased, kMouseBytes);
    r.Bytes(f->mousePressed, kMouseBytes);
    r.Bytes(f->wheelUp, kInputDeviceCount);
    r.Bytes(f->wheelDown, kInputDeviceCount);
    f->cursorX = r.S32();
    f->cursorY = r.S32();
    f->mouseX = r.S32();
    f->mouseY = r.S32();
}

// The modes follow the settings even when the file cannot be opened: a record run then
// writes nothing, and a playback run reads nothing (the window's input is not used).
bool IO_OpenRecordFile() {
    IO_CloseRecordFile();
    InputRecordSettings& s = IO_RecordSettings;
    if (s.playback) s.record = false;
    g_playingBack = s.playback;
    g_recording = s.record;
    if ((!s.record && !s.playback) || s.file.empty()) return false;
    g_file = std::fopen(s.file.c_str(), s.playback ? "rb" : "w+b");
    if (g_file == nullptr) {
        Console_Main->Output("Unable to open input %s file %s\n",
                             s.playback ? "playback" : "record", s.file.c_str());
        return false;
    }
    std::setvbuf(g_file, nullptr, _IONBF, 0);
    return true;
}

void IO_CloseRecordFile() {
    if (g_file != nullptr) std::fclose(g_file);
    g_file = nullptr;
    g_recording = g_playingBack = false;
}

bool IO_IsRecording() {
    return g_recording;
}

bool IO_IsPlayingBack() {
    return g_playingBack;
}

void IO_AppendRecordFrame(const InputFrameState& frame) {
    if (g_file == nullptr || !g_recording) return;
    uint8_t record[kInputRecordFrameSize];
    IO_EncodeRecordFrame(frame, record);
    std::fwrite(record, 1, sizeof record, g_file);
    std::fflush(g_file);
}

bool IO_ReadRecordFrame(InputFrameState* frame) {
    if (g_file == nullptr || !g_playingBack) return false;
    uint8_t record[kInputRecordFrameSize];
    if (std::fread(record, 1, sizeof record, g_file) != sizeof record) return false;
    IO_DecodeRecordFrame(record, frame);
    return true;
}
