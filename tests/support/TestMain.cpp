#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "Linux/Linux_KeepDriverModules.h"

namespace {

// Appends each suite the run ran and the processor time it took (all threads, in
// milliseconds; "Suite 1234" a line) to a file: the table by which CTest's parts of a program
// are planned (cmake/SuiteTests.cmake). Processor time, unlike the wall clock, hardly
// depends on what else the machine runs.
class SuiteTimes final : public ::testing::EmptyTestEventListener {
  public:
    explicit SuiteTimes(std::string path) : m_path(std::move(path)) {}
    void OnTestSuiteStart(const ::testing::TestSuite&) override { m_start = std::clock(); }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
        const long long ms = static_cast<long long>(std::clock() - m_start) * 1000 / CLOCKS_PER_SEC;
        m_lines += std::string(suite.name()) + " " + std::to_string(ms) + "\n";
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        FILE* file = std::fopen(m_path.c_str(), "a");
        bool written = file != nullptr && std::fputs(m_lines.c_str(), file) >= 0;
        if (file != nullptr) written = std::fclose(file) == 0 && written;
        if (!written) std::fprintf(stderr, "QF_TEST_TIMES: cannot write %s\n", m_path.c_str());
    }

  private:
    std::string m_path;
    std::string m_lines;
    std::clock_t m_start = 0;
};

} // namespace

int main(int argc, char** argv) {
    // Each test boots a game and lets it go again: the memory of one boot is kept for the
    // next instead of being handed back to the system and faulted in afresh (large blocks
    // from the heap rather than their own mappings, and the heap's top not trimmed).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    ::testing::InitGoogleTest(&argc, argv);
    // CTest runs a suite as one process (cmake/SuiteTests.cmake); QF_TEST_FILTER, when set
    // and not empty, takes the place of the suite's filter so that one test of it can be run
    // through CTest (./test -R Suite.Test).
    if (const char* only = std::getenv("QF_TEST_FILTER"); only != nullptr && *only != '\0')
        GTEST_FLAG_SET(filter, only);
    if (const char* times = std::getenv("QF_TEST_TIMES"); times != nullptr && *times != '\0')
        ::testing::UnitTest::GetInstance()->listeners().Append(new SuiteTimes(times));
    return RUN_ALL_TESTS();
}
