// The rasterizer threads of a software GL driver, chosen for the window's size.
//
// Mesa's software rasterizer (llvmpipe) splits each scene among LP_NUM_THREADS threads, one
// a core unless that is set, and wakes every one of them for each scene it draws. A frame
// draws two or three scenes (the application surface, the window), so for a small window
// that waking is most of what a frame costs, while its pixels are few enough for the drawing
// thread alone: up to kOwnThreadPixels pixels asks for no rasterizer threads (the thread that
// draws rasterizes), a larger window keeps the driver's own count. The driver reads the
// variable once, when it is loaded for the display: that is the first GL window's creation
// (SDL picks the window's configuration through it) or, without a window, the EGL display's
// initialisation. Only that driver reads it, and the choice is taken only where the user set
// none; the variable is set for the creation alone, so programs the game starts do not see it.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace gfx {

class RasterizerThreads {
  public:
    static constexpr int64_t kOwnThreadPixels = int64_t{1} << 20;

    // The count for a window of width x height pixels, set until this object goes.
    RasterizerThreads(int64_t width, int64_t height) {
        if (std::getenv(kVariable) != nullptr || width * height > kOwnThreadPixels) return;
        m_set = setenv(kVariable, "0", 0) == 0;
    }
    ~RasterizerThreads() {
        if (m_set) unsetenv(kVariable);
    }
    RasterizerThreads(const RasterizerThreads&) = delete;
    RasterizerThreads& operator=(const RasterizerThreads&) = delete;

  private:
    static constexpr const char* kVariable = "LP_NUM_THREADS";
    bool m_set = false;
};

} // namespace gfx
