// Linked into the test programs that make windows: before any test, one plain window. Where
// none can be made (Wine found no desktop process or display driver for this program, no
// X server) every test would fail on its own windows, and a fixture could go on with what
// it did not make; the program stops instead, saying what failed, with Wine's error, and
// runs no test (ending with status 1).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class FirstWindow : public ::testing::Environment {
public:
    void SetUp() override {
        ::SetLastError(0);
        HWND window = ::CreateWindowExA(0, "STATIC", "first window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        ::GetModuleHandleA(nullptr), nullptr);
        const DWORD error = ::GetLastError();
        if (window) {
            ::DestroyWindow(window);
            return;
        }
        char text[256] = "";
        if (error != 0) {
            ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             sizeof text, nullptr);
        }
        std::string said = text;
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ')) said.pop_back();
        // Said and ended here: a failure of the environment would list every test as skipped.
        std::fprintf(stderr,
                     "no window can be made in this session, so no test runs: CreateWindowExA of a \"STATIC\" popup "
                     "failed with error %lu%s%s%s; Wine's own messages (its err lines before this) say why\n",
                     static_cast<unsigned long>(error), said.empty() ? "" : " (", said.c_str(), said.empty() ? "" : ")");
        std::fflush(stderr);
        std::exit(1);
    }
};

const ::testing::Environment* const firstWindow = ::testing::AddGlobalTestEnvironment(new FirstWindow);

}  // namespace
