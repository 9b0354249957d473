// Dialogs on SDL: messages and questions are SDL message boxes; text, login and file-name
// prompts are a small window of our own, drawn in software with FreeType and the DejaVu
// font of the system. Without the font no prompt can be shown.
#include "host/display/dialog.h"
#include "host/system/system.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A variable that is set but empty counts as not set.
bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Once video is up, the running driver decides, so "offscreen" gives false even when DISPLAY is
// set. Before that only the environment is read, so asking does not start video.
bool SdlDialogAvailable() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
               std::strcmp(driver, "dummy") != 0;
    }
    return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

// Video started here is not stopped again in this code; later calls find it running through
// SDL_WasInit.
bool EnsureVideo() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// Turns "\r\n" into "\n" and a lone "\r" into "\n": "a\r\nb\rc" becomes "a\nb\nc". Reading p[1]
// stays within the string, since after the last character it is the terminator. Null gives an
// empty string.
std::string WithoutCarriageReturns(const char* text) {
    std::string shown;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p)
        if (*p == '\r')
            shown += p[1] == '\n' ? "" : "\n";
        else
            shown += *p;
    return shown;
}

// Returns the id of the pressed button, -1 when the box was closed without one, or -2 when no box
// could be shown. Callers tell the last two apart, so no button may use either number as its id.
int ShowBox(const char* caption, const char* text, const SDL_MessageBoxButtonData* buttons,
            int count) {
    if (!EnsureVideo()) return -2;
    std::string shown = WithoutCarriageReturns(text);
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = caption != nullptr ? caption : "";
    // The box only points into this string, so it has to live until SDL_ShowMessageBox returns.
    box.message = shown.c_str();
    box.numbuttons = count;
    box.buttons = buttons;
    int pressed = -1;
    System_ModalBegin();
    int result = SDL_ShowMessageBox(&box, &pressed);
    // Runs before the result is looked at, so that a failed box also ends the modal state begun
    // above.
    System_ModalEnd();
    if (result != 0) return -2;
    return pressed;
}

int SdlMessage(const char* caption, const char* text) {
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1,
         "OK"}};
    // There is nothing to choose, so closing the box (-1) counts as OK just like the button; only
    // -2 is reported differently.
    return ShowBox(caption, text, ok, 1) == -2 ? kDialogNotShown : kDialogOk;
}

int SdlQuestion(const char* caption, const char* text) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"}};
    int pressed = ShowBox(caption, text, buttons, 2);
    if (pressed == -2) return kDialogNotShown;
    // No (0) and a box closed without a button (-1) both end up as cancel.
    return pressed == 1 ? kDialogOk : kDialogCancel;
}

// ---- The prompt window ----

constexpr int kWidth = 480;
constexpr int kMargin = 16;
constexpr int kFontPixels = 14;
constexpr int kLineHeight = 20;
constexpr int kFieldHeight = 26;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 28;
constexpr uint32_t kBackground = 0xFFF0F0F0, kInk = 0xFF000000, kFieldFill = 0xFFFFFFFF,
                   kFrame = 0xFF808080, kFocusFrame = 0xFF3070D0, kButtonFill = 0xFFE0E0E0;

// Tried in this order; the first that opens is used.
const char* const kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

// One input line of the prompt. The text is UTF-8 and is edited in place while the window is open;
// masked changes only how it is drawn.
struct Field {
    std::string label; // shown left of the box when not empty
    std::string text;
    bool masked;
};

struct Rect {
    int x, y, w, h;
    // The right and bottom edges are outside: with x = 16 and w = 84, columns 16 to 99 are inside
    // and 100 is not.
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// One prompt, meant for a single Run per object: the font, window and layout are set up on the way
// and released only by the destructor, which copes with a Run that stopped at any point.
class PromptWindow {
  public:
    ~PromptWindow() {
        // The face goes before its library, because FT_Done_FreeType also destroys the faces still
        // open in it.
        if (m_face != nullptr) FT_Done_Face(m_face);
        if (m_library != nullptr) FT_Done_FreeType(m_library);
        if (m_window != nullptr) SDL_DestroyWindow(m_window);
    }

    // Runs the prompt; kDialogOk, kDialogCancel or kDialogNotShown.
    int Run(const char* caption, const char* prompt, std::vector<Field>* fields) {
        // The caller's vector is edited directly, even if the user then cancels, so callers copy
        // the texts out only on kDialogOk. It must hold at least one field, as the focus always
        // names one.
        m_fields = fields;
        // The font is tried first, so a missing font does not leave video started for nothing.
        if (!OpenFont() || !EnsureVideo()) return kDialogNotShown;
        if (prompt != nullptr && *prompt != '\0')
            m_lines = Dialog_WrapText(prompt, (kWidth - 2 * kMargin) / 8);
        // Needs the wrapped lines, and sets m_height, which the window and the pixel buffer below
        // are sized by.
        Layout();
        m_window = SDL_CreateWindow(caption != nullptr ? caption : "", SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, kWidth, m_height,
                                    SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
        if (m_window == nullptr) return kDialogNotShown;
        m_pixels.assign(static_cast<size_t>(kWidth) * m_height, kBackground);
        SDL_StartTextInput();
        int answer = Loop();
        SDL_StopTextInput();
        return answer;
    }

  private:
    bool OpenFont() {
        if (FT_Init_FreeType(&m_library) != 0) return false;
        for (const char* path : kFontPaths)
            if (FT_New_Face(m_library, path, 0, &m_face) == 0) break;
        return m_face != nullptr && FT_Set_Pixel_Sizes(m_face, 0, kFontPixels) == 0;
    }

    void Layout() {
        // With two prompt lines and one field, the box starts at 16 + 40 + 8 = 64, the buttons at
        // 64 + 34 + 8 = 106, and the height is 106 + 28 + 16 = 150.
        int y = kMargin + static_cast<int>(m_lines.size()) * kLineHeight + 8;
        m_boxes.clear();
        for (const Field& field : *m_fields) {
            // A label moves the box right to 106 and leaves it 358 pixels; without one it starts
            // at 16 and is 448 wide.
            int x = field.label.empty() ? kMargin : kMargin + 90;
            m_boxes.push_back({x, y, kWidth - kMargin - x, kFieldHeight});
            y += kFieldHeight + 8;
        }
        y += 8;
        // Placed from the right edge: Cancel at 480 - 16 - 84 = 380, then OK at 380 - 12 - 84 =
        // 284.
        m_cancel = {kWidth - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight};
        m_ok = {m_cancel.x - 12 - kButtonWidth, y, kButtonWidth, kButtonHeight};
        m_height = y + kButtonHeight + kMargin;
    }

    // Each way out of the inner loop comes back through here, which keeps the modal calls paired.
    int Loop() {
        System_ModalBegin();
        int answer = LoopUntilClosed();
        System_ModalEnd();
        return answer;
    }

    int LoopUntilClosed() {
        uint32_t id = SDL_GetWindowID(m_window);
        bool quit = false;
        // Closing the window or quitting leaves this as it is, so both count as cancel.
        int answer = kDialogCancel;
        bool done = false;
        while (!done) {
            Draw();
            SDL_Event e;
            // Returns 0 after 250 ms without an event; the window is then drawn again, which also
            // restores it if something had covered it.
            if (SDL_WaitEventTimeout(&e, 250) == 0) continue;
            if (e.type == SDL_QUIT) {
                quit = true;
                done = true;
            } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == id &&
                       e.window.event == SDL_WINDOWEVENT_CLOSE) {
                done = true;
            } else if (e.type == SDL_TEXTINPUT && e.text.windowID == id) {
                (*m_fields)[m_focus].text += e.text.text;
            } else if (e.type == SDL_KEYDOWN && e.key.windowID == id) {
                done = Key(e.key.keysym.sym, &answer);
            } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == id) {
                done = Click(e.button.x, e.button.y, &answer);
            }
        }
        // The program's own quit request is not lost to the dialog.
        if (quit) {
            SDL_Event e = {};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        return answer;
    }

    // Returns true when the key closes the prompt, and writes the answer only then. Typed
    // characters do not come this way but as SDL_TEXTINPUT, already in UTF-8.
    bool Key(SDL_Keycode key, int* answer) {
        std::string& text = (*m_fields)[m_focus].text;
        switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: *answer = kDialogOk; return true;
        case SDLK_ESCAPE: *answer = kDialogCancel; return true;
        case SDLK_TAB: m_focus = (m_focus + 1) % m_fields->size(); return false;
        case SDLK_BACKSPACE:
            // Removes one whole UTF-8 character: for "é" (C3 A9) the continuation byte A9 goes
            // first, then C3 ends the loop. Removing a single byte would leave a broken sequence
            // behind.
            while (!text.empty()) {
                unsigned char last = static_cast<unsigned char>(text.back());
                text.pop_back();
                if ((last & 0xC0) != 0x80) break; // stop after the lead byte
            }
            return false;
        default: return false;
        }
    }

    bool Click(int x, int y, int* answer) {
        if (m_ok.Contains(x, y)) {
            *answer = kDialogOk;
            return true;
        }
        if (m_cancel.Contains(x, y)) {
            *answer = kDialogCancel;
            return true;
        }
        // Box i belongs to field i. A click outside them all leaves the focus where it was.
        for (size_t i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i].Contains(x, y)) m_focus = i;
        return false;
    }

    // ---- Drawing ----

    void Fill(const Rect& r, uint32_t colour) {
        // Clipped to the buffer, so a rectangle partly or wholly outside it writes no pixel beyond
        // the edges.
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, m_height); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kWidth); ++x)
                m_pixels[static_cast<size_t>(y) * kWidth + x] = colour;
    }

    // The lines lie just inside the rectangle, so it must be drawn after the rectangle's own Fill
    // or it would be painted over.
    void Frame(const Rect& r, uint32_t colour) {
        Fill({r.x, r.y, r.w, 1}, colour);
        Fill({r.x, r.y + r.h - 1, r.w, 1}, colour);
        Fill({r.x, r.y, 1, r.h}, colour);
        Fill({r.x + r.w - 1, r.y, 1, r.h}, colour);
    }

    void Blend(int x, int y, uint8_t coverage) {
        if (x < 0 || y < 0 || x >= kWidth || y >= m_height || coverage == 0) return;
        uint32_t& p = m_pixels[static_cast<size_t>(y) * kWidth + x];
        auto mix = [&](int shift) {
            // Mixes one channel by coverage: background 240 with black ink at coverage 128 gives
            // 240 * 127 / 255 = 119. Coverage 255 gives pure ink.
            uint32_t bg = (p >> shift) & 0xFF, fg = (kInk >> shift) & 0xFF;
            return ((bg * (255u - coverage) + fg * coverage) / 255u) << shift;
        };
        p = 0xFF000000u | mix(16) | mix(8) | mix(0);
    }

    // Reads one UTF-8 character and moves *i past it; *i must be below the size. For C3 A9, C3
    // keeps its low five bits (3), and 3 << 6 | 0x29 gives 0xE9. It uses at least one byte, which
    // lets the loop in Text end, and stops at the end of the string if a sequence is cut short.
    static uint32_t NextCodePoint(const std::string& s, size_t* i) {
        unsigned char c = static_cast<unsigned char>(s[(*i)++]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 0; k < extra && *i < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[(*i)++]) & 0x3F);
        return cp;
    }

    // Draws a line with its baseline at y; returns the pen position after it. Glyphs that
    // would pass `right` are not drawn.
    int Text(const std::string& text, int x, int baseline, int right) {
        for (size_t i = 0; i < text.size();) {
            uint32_t cp = NextCodePoint(text, &i);
            if (FT_Load_Char(m_face, cp, FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot g = m_face->glyph;
            // FreeType gives advances in 1/64 pixel, so 576 becomes 9.
            int advance = static_cast<int>(g->advance.x >> 6);
            if (x + advance > right) break;
            // bitmap_left and bitmap_top place the bitmap relative to the pen and the baseline,
            // with top counted upwards. Rows are pitch bytes apart, which need not equal the
            // width.
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col)
                    Blend(x + g->bitmap_left + static_cast<int>(col),
                          baseline - g->bitmap_top + static_cast<int>(row),
                          g->bitmap.buffer[row * g->bitmap.pitch + col]);
            x += advance;
        }
        return x;
    }

    void Button(const Rect& r, const char* label) {
        Fill(r, kButtonFill);
        Frame(r, kFrame);
        Text(label, r.x + 12, r.y + 19, r.x + r.w);
    }

    // Paints the whole window into m_pixels and then copies it over in one go, so no half-drawn
    // state is shown.
    void Draw() {
        std::fill(m_pixels.begin(), m_pixels.end(), kBackground);
        int baseline = kMargin + 14;
        for (const std::string& line : m_lines) {
            Text(line, kMargin, baseline, kWidth - kMargin);
            baseline += kLineHeight;
        }
        for (size_t i = 0; i < m_fields->size(); ++i) {
            const Field& field = (*m_fields)[i];
            const Rect& box = m_boxes[i];
            if (!field.label.empty()) Text(field.label, kMargin, box.y + 18, box.x - 4);
            Fill(box, kFieldFill);
            Frame(box, i == m_focus ? kFocusFrame : kFrame);
            std::string shown = field.text;
            // One star for each character, not each byte, by skipping continuation bytes: "né" is
            // three bytes but shows two stars.
            if (field.masked) {
                shown.clear();
                for (char c : field.text)
                    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) shown += '*';
            }
            // The returned pen position places the caret just after the last glyph drawn; in an
            // empty field that is box.x + 6.
            int end = Text(shown, box.x + 5, box.y + 18, box.x + box.w - 6);
            if (i == m_focus) Fill({end + 1, box.y + 5, 1, box.h - 10}, kInk);
        }
        Button(m_ok, "OK");
        Button(m_cancel, "Cancel");
        // Asked for anew on each draw, since SDL makes the old surface invalid when the window is
        // resized. It belongs to the window and is not freed here.
        SDL_Surface* target = SDL_GetWindowSurface(m_window);
        // Wraps m_pixels without copying, so the buffer must stay in place until the blit is done;
        // freeing this surface leaves the pixels alone. The blit converts to the window's format.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            m_pixels.data(), kWidth, m_height, 32, kWidth * 4, SDL_PIXELFORMAT_ARGB8888);
        if (target != nullptr && source != nullptr) {
            SDL_BlitSurface(source, nullptr, target, nullptr);
            SDL_UpdateWindowSurface(m_window);
        }
        if (source != nullptr) SDL_FreeSurface(source);
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    SDL_Window* m_window = nullptr;
    // Borrowed from the caller of Run, not owned.
    std::vector<Field>* m_fields = nullptr;
    std::vector<std::string> m_lines;
    std::vector<Rect> m_boxes;
    std::vector<uint32_t> m_pixels;
    Rect m_ok{}, m_cancel{};
    int m_height = 0;
    // Index into both m_fields and m_boxes.
    size_t m_focus = 0;
};

// The empty label gives the box the full width. *out is written only on kDialogOk, so a cancelled
// prompt leaves the caller's value as it was.
int SdlInput(const char* caption, const char* prompt, const char* initial, std::string* out) {
    std::vector<Field> fields = {{"", initial != nullptr ? initial : "", false}};
    PromptWindow window;
    int answer = window.Run(caption, prompt, &fields);
    if (answer == kDialogOk) *out = fields[0].text;
    return answer;
}

int SdlLogin(const char* caption, const char* user, const char* password, std::string* userOut,
             std::string* passwordOut) {
    // The order matters: the results are read back by position, 0 for the user and 1 for the
    // password.
    std::vector<Field> fields = {{"Username", user != nullptr ? user : "", false},
                                 {"Password", password != nullptr ? password : "", true}};
    PromptWindow window;
    int answer = window.Run(caption, "", &fields);
    if (answer == kDialogOk) {
        *userOut = fields[0].text;
        *passwordOut = fields[1].text;
    }
    return answer;
}

// Folder and filter are only shown as lines of the prompt. The name comes back as typed, with no
// folder put before it and no check against the filter or the disk.
int SdlFileName(bool save, const char* title, const char* filter, const char* folder,
                const char* initial, std::string* out) {
    std::string prompt = save ? "File name to save:" : "File name to open:";
    if (folder != nullptr && *folder != '\0') prompt += std::string("\nFolder: ") + folder;
    if (filter != nullptr && *filter != '\0') prompt += std::string("\nFiles: ") + filter;
    const char* caption = title != nullptr && *title != '\0' ? title : save ? "Save" : "Open";
    return SdlInput(caption, prompt.c_str(), initial, out);
}

} // namespace

// The entries are matched to the members of DialogBackend by position alone.
const DialogBackend SdlDialogBackend = {"sdl",    SdlDialogAvailable, SdlMessage, SdlQuestion,
                                        SdlInput, SdlLogin,     SdlFileName};
