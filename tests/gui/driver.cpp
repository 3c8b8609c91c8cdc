// The GUI test driver: sends one request to the program's test hook and prints the
// reply. Exit code 0 with a reply, 2 when no program answers.
//
//   figdriver REQUEST...     (the words are joined with spaces)
//   figdriver -c REQUEST...  (to the test container instead of the program)
//   figdriver -serve [MS]    (one request a line on standard input, "-c " before a
//                            container's; each reply is followed by a line of byte 4 and
//                            the exit code a single request would have had. Where Wine
//                            itself runs emulated, starting a program costs seconds, so a
//                            scenario keeps one driver for all its requests. A busy
//                            program gets MS milliseconds to reply)
//   figdriver -windows       (the top-level windows of other processes, a line each: class,
//                            process and thread ids, shown or hidden, and "hung" where the
//                            system counts its thread as not taking messages; no program
//                            needed. Said when a program does not answer)
// Without MS a busy program gets 5 s times GUI_PATIENCE (3 when unset) to reply, a single
// request as much.
//   figdriver -shell VERB FILE  (the shell carries out a verb of the file's type, as
//                               Explorer's menu does; exit code 0 when it took it)
//   figdriver -mac-caption FILE (writes an older Mac document holding one caption, the
//                               Mac text "Area", CR, byte 0xB9 (pi), " r"; no program needed)
//   figdriver -close TITLE      (asks the top-level window of that title to close, as another
//                               program may: WM_CLOSE posted; exit code 0 when there is one)
//   figdriver -keyboard         (the window that takes the keyboard's input, whichever program
//                               of the session it belongs to: "FRONT FOCUS CLASS|TITLE", the
//                               foreground window's handle, the handle and class of the focus
//                               window of its thread, and its title; "0 0 |" with none)
// A served driver takes -close and -keyboard too, answering them itself.
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/docio/legacy_writer.h"
#include "gui/gui_patience.h"
#include "gui/hook_protocol.h"

namespace {

std::string gReply;
bool gReplied = false;

LRESULT CALLBACK DriverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        if (data && data->dwData == kHookReply) {
            gReply.assign(static_cast<const char*>(data->lpData), data->cbData);
            gReplied = true;
            return TRUE;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND ReplyWindow() {
    static HWND self = nullptr;
    if (self) return self;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DriverWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FigTestDriverWindow";
    RegisterClassA(&wc);
    self = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    return self;
}

// Sends one request; the reply (ending in a line break when it has text) goes to `reply`.
// 0 with a reply, 2 when no program answers; what went wrong is said on standard error.
int Ask(bool container, const std::string& request, std::string& reply, UINT flags, UINT timeoutMs) {
    reply.clear();
    HWND hook = FindWindowA(container ? kContainerWindowClass : kHookWindowClass, nullptr);
    if (!hook) {
        std::fprintf(stderr, "figdriver: no program answers\n");
        return 2;
    }
    // The reply comes as a message sent back to our window, and the program drops it when
    // our thread looks hung to the system: no messages read for five seconds, and not
    // waiting on its queue. A served driver reads none between requests (the scenario's
    // own work may take that long), and a quick reply can come before our send waits for
    // it: read what is queued first, so that the queue counts as read just now. A stale
    // reply among it is dropped below.
    MSG queued;
    while (PeekMessageA(&queued, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&queued);
    gReply.clear();
    gReplied = false;
    COPYDATASTRUCT data{ kHookRequest, static_cast<DWORD>(request.size()), const_cast<char*>(request.data()) };
    DWORD_PTR result = 0;
    SendMessageTimeoutA(hook, WM_COPYDATA, reinterpret_cast<WPARAM>(ReplyWindow()),
                        reinterpret_cast<LPARAM>(&data), flags, timeoutMs, &result);
    if (!gReplied) {
        std::fprintf(stderr, "figdriver: no reply\n");
        return 2;
    }
    reply = gReply;
    if (!reply.empty() && reply.back() != '\n') reply += '\n';
    return 0;
}

BOOL CALLBACK ListWindow(HWND hwnd, LPARAM) {
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId()) return TRUE;
    char name[128] = "";
    GetClassNameA(hwnd, name, sizeof name);
    std::printf("%s %lu %lu %s%s\n", name, static_cast<unsigned long>(process), static_cast<unsigned long>(thread),
                IsWindowVisible(hwnd) ? "shown" : "hidden", IsHungAppWindow(hwnd) ? " hung" : "");
    return TRUE;
}

// The foreground window and the focus window of its thread: the window keys go to.
std::string KeyboardOwner() {
    HWND front = GetForegroundWindow();
    HWND focus = nullptr;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (front && GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info)) focus = info.hwndFocus;
    char name[128] = "", title[256] = "";
    if (focus) GetClassNameA(focus, name, sizeof name);
    // Another process's title is read as the system keeps it: nothing is sent to it.
    if (front) GetWindowTextA(front, title, sizeof title);
    char line[512];
    std::snprintf(line, sizeof line, "%lu %lu %s|%s\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(front)),
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(focus)), name, title);
    return line;
}

// The requests the driver answers itself, without a program: -close TITLE and -keyboard.
// True when `request` is one, with its reply and exit code.
bool OwnRequest(const std::string& request, std::string& reply, int& status) {
    reply.clear();
    if (request.rfind("-close ", 0) == 0) {
        HWND window = FindWindowA(nullptr, request.substr(7).c_str());
        status = window && PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
        return true;
    }
    if (request == "-keyboard") {
        reply = KeyboardOwner();
        status = 0;
        return true;
    }
    return false;
}

// A served request waits for a busy program as long as it is told: on a loaded or emulated
// machine a program can be seconds without taking its messages, which is no hang.
int Serve(UINT timeoutMs) {
    // Bytes as they are: no line-end translation either way.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    std::string line, reply;
    int c;
    while ((c = std::fgetc(stdin)) != EOF) {
        if (c != '\n') {
            if (c != '\r') line += char(c);
            continue;
        }
        const bool container = line.rfind("-c ", 0) == 0;
        int status = 0;
        if (!OwnRequest(line, reply, status))
            status = Ask(container, container ? line.substr(3) : line, reply, SMTO_NORMAL, timeoutMs);
        std::fwrite(reply.data(), 1, reply.size(), stdout);
        std::fprintf(stdout, "\x04%d\n", status);
        std::fflush(stdout);
        line.clear();
    }
    return 0;
}

// What an idle machine needs, times the patience the scenarios run with.
UINT ReplyLimitMs() { return static_cast<UINT>(5000 * GuiPatience()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "-shell") {
        const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, argv[2], argv[3], nullptr, nullptr,
                                                                    SW_SHOWNORMAL));
        std::printf("%d\n", static_cast<int>(result));
        return result > 32 ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "-mac-caption") {
        LegacyWriter w(true);
        w.Add(LegacyCaption(w, true, "Area\r\xB9 r", 60, 60, 14));
        const std::vector<uint8_t> bytes = w.Bytes();
        FILE* f = std::fopen(argv[2], "wb");
        const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f) std::fclose(f);
        return written ? 0 : 1;
    }
    if (argc == 2 && std::string(argv[1]) == "-windows") return EnumWindows(ListWindow, 0) ? 0 : 1;
    const bool container = argc > 1 && std::string(argv[1]) == "-c";
    if (argc >= 2 && argc <= 3 && std::string(argv[1]) == "-serve") {
        return Serve(argc == 3 ? static_cast<UINT>(std::strtoul(argv[2], nullptr, 10)) : ReplyLimitMs());
    }
    std::string request;
    for (int i = container ? 2 : 1; i < argc; ++i) {
        if (!request.empty()) request += ' ';
        request += argv[i];
    }
    std::string reply;
    int status = 0;
    if (!OwnRequest(request, reply, status)) status = Ask(container, request, reply, SMTO_ABORTIFHUNG, ReplyLimitMs());
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    return status;
}
