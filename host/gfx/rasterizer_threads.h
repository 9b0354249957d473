// The rasterizer threads of a software GL driver, chosen by the drawing work of the frames.
//
// Mesa's software rasterizer (llvmpipe) splits each scene among LP_NUM_THREADS threads, one
// a core unless that is set, and wakes every one of them for each scene it draws: for a frame
// of light drawing that waking costs more than the threads save, and the drawing thread alone
// (no rasterizer threads) takes the least CPU; a frame of heavy drawing needs the threads to
// keep its rate. The driver reads the variable once per display, when it makes the display's
// screen (the first GL window's creation, SDL picking the window's configuration through it,
// or an EGL display's initialisation); contexts made later on the same display keep that
// count. Changing it means a new display and a new window, context and GL object of every
// kind, which a running game cannot have without a visible break; so the count is chosen when
// the display opens, from what the last run measured of its frames (DrawingMeasure), kept by
// the caller between runs. Without a measure the window's size decides, as the measure would
// for an idle frame of that size. Only that driver reads the variable, and the choice is taken
// only where the user set none; it is set for the creation alone, so programs the game starts
// do not see it.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace gfx {

// What a run measured of its frames' drawing: the mean wall time from a frame's opening to
// the end of its present, in milliseconds, and the rasterizer threads it drew with.
struct DrawingMeasure {
    double milliseconds = -1; // below 0: nothing measured
    int32_t threads = 0;      // 0: the drawing thread alone; kDriverThreads: one a core
    static constexpr int32_t kDriverThreads = -1;
};

class RasterizerThreads {
  public:
    // Up to this many pixels a window without a measure draws in the drawing thread alone.
    static constexpr int64_t kOwnThreadPixels = int64_t{1} << 20;
    // Drawing of three quarters of a frame at 60 frames a second in the drawing thread alone
    // asks for the threads at the next opening: the rate is then at risk under any extra
    // load, while below it the threads cost more CPU than they save (a frame of the first
    // gameplay room draws in about 6 ms, and the threads raised its share of a core).
    static constexpr double kBusyMilliseconds = 12.0;
    // Drawing with the threads that took less than this goes back to the drawing thread
    // alone (a gap below the busy mark, so that one run's change does not undo the last's).
    static constexpr double kLightMilliseconds = 3.0;

    // The count for a window of width x height after a run that measured `last`:
    // DrawingMeasure::kDriverThreads or 0.
    static int32_t Choose(int64_t width, int64_t height, const DrawingMeasure& last) {
        if (last.milliseconds < 0) return width * height > kOwnThreadPixels ? kDriverThreads : 0;
        if (last.threads == 0) return last.milliseconds >= kBusyMilliseconds ? kDriverThreads : 0;
        return last.milliseconds < kLightMilliseconds ? 0 : kDriverThreads;
    }

    // The count for a window of width x height, set until this object goes.
    RasterizerThreads(int64_t width, int64_t height, const DrawingMeasure& last = {}) {
        if (const char* user = std::getenv(kVariable)) {
            Chosen() = std::atoi(user) > 0 ? std::atoi(user) : 0;
            return;
        }
        Chosen() = Choose(width, height, last);
        if (Chosen() == 0) m_set = setenv(kVariable, "0", 0) == 0;
    }
    ~RasterizerThreads() {
        if (m_set) unsetenv(kVariable);
    }
    RasterizerThreads(const RasterizerThreads&) = delete;
    RasterizerThreads& operator=(const RasterizerThreads&) = delete;

    // The count the newest of these objects chose or found (the user's number), which the
    // display made while it lived draws with: 0, a number of threads, or kDriverThreads.
    static int32_t& Chosen() {
        static int32_t chosen = 0;
        return chosen;
    }

  private:
    static constexpr int32_t kDriverThreads = DrawingMeasure::kDriverThreads;
    static constexpr const char* kVariable = "LP_NUM_THREADS";
    bool m_set = false;
};

} // namespace gfx
