// Opening a document of 100,000 objects in a fresh process, against the warm open.
//
// Baselines, each timed in every round beside the fresh open, the four taking turns to
// go first from round to round:
// - the warm open: the same document opened by a process that has opened it before
//   (this driver, after two openings to warm up);
// - the plain parse of document_io_bench (the file read into one buffer and one
//   zero-filled heap record of the engine's size made per object) in a fresh process
//   and in this warm one: what any reader that makes the same records pays for the
//   process being fresh, whatever the engine does.
// The fresh open is timed by a child, this program started again with --child, which
// opens the document once, closes it and opens it a second and a third time: the
// reopens show whether the memory of a closed document serves the next one or went back
// to the system to be faulted in anew. The fresh plain parse is another child (--plain).
//
// Each process times itself around the opening alone (closing is not counted):
// processor time of the whole process, user and system, and the wall clock beside it.
// A repetition is 15 rounds (--rounds N), and there are three. Each repetition prints
// the medians of its rounds and the ratios to the warm open; the summary gives the
// median and the spread (lowest to highest) of these over the repetitions.
//
// Natively the opening takes the object records of the page and its large blocks
// (pointer lists, object table, file window) from runs of 2 MB pages that the kernel
// may back with large pages (tests/support/page_runs.cpp), so that a fresh process
// faults in a few hundred pages rather than thousands; the Windows program takes them
// from the heap. The page faults printed show which it was.
//
// The same source is the native program and the 32-bit Windows one. Natively:
//   cmake --build build/bench --target document_open_timing
//   taskset -c 5 build/bench/bench/document_open_timing
// As the Windows program, built by the cross build and run under Wine:
//   cmake --build build/win32 --target document_open_timing
//   taskset -c 5 scripts/wine-env wine build/win32/document_open_timing.exe
// The program measures the step of the process clock first and prints it: under Wine it
// is coarse (10 ms), which under emulated Wine, where an opening takes half a second,
// costs a figure a few per cent.
#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_document.h"
#include "engine/core/memory.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace {

constexpr int32_t kObjects = 100000;
constexpr int kRepetitions = 3;
constexpr int kOpensPerChild = 3;

// ---- the clocks of this process

#ifdef _WIN32
double ProcessSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ticks = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return double(ticks(kernel) + ticks(user)) * 1e-7;
}
// Page faults are not counted here: -1.
long PageFaults() { return -1; }
#else
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
long PageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}
#endif

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The largest step the process clock makes while this process spins for a tenth of a
// second: its granularity (a fine clock moves in microseconds, a coarse one in ticks).
double ProcessClockStep() {
    double largest = 0;
    const double end = WallSeconds() + 0.1;
    double last = ProcessSeconds();
    while (WallSeconds() < end) {
        const double now = ProcessSeconds();
        largest = std::max(largest, now - last);
        last = now;
    }
    return largest;
}

struct Sample {
    double cpu = 0, wall = 0;
    long faults = 0;
};

// Opens the document at `path` and closes it again; only the opening is timed.
Sample OpenOnce(const std::string& path) {
    Sample s;
    const long faults = PageFaults();
    const double wall = WallSeconds();
    const double cpu = ProcessSeconds();
    StreamHandle h = 0;
    EngineDocument* read = nullptr;
    ResultCode rc = OpenFileStreamForRead(path.c_str(), &h);
    if (rc == kResultOK) {
        bool copy = false;
        char* message = nullptr;
        rc = ReadEngineDocument(h, &read, &copy, nullptr, &message, false);
        CloseStream(h);
        FreeMemory(message);
    }
    s.cpu = ProcessSeconds() - cpu;
    s.wall = WallSeconds() - wall;
    s.faults = faults < 0 ? -1 : PageFaults() - faults;
    if (IsFatalResult(rc) || !read) {
        std::fprintf(stderr, "the document could not be opened (%d)\n", int(rc));
        std::exit(1);
    }
    FreeEngineDocument(read);
    return s;
}

// The plain parse of the document, timed as OpenOnce times the opening.
Sample PlainParseOnce(const std::string& path) {
    static std::vector<uint8_t> buffer;
    static std::vector<uint8_t*> records;
    Sample s;
    const long faults = PageFaults();
    const double wall = WallSeconds();
    const double cpu = ProcessSeconds();
    PlainParseFile(path, true, buffer, records);
    s.cpu = ProcessSeconds() - cpu;
    s.wall = WallSeconds() - wall;
    s.faults = faults < 0 ? -1 : PageFaults() - faults;
    FreePlainRecords(records);
    return s;
}

void PrintSample(const Sample& s) { std::printf("%.9f %.9f %ld\n", s.cpu, s.wall, s.faults); }

int ChildMain(const char* path) {
    InitStreamTable();
    for (int i = 0; i < kOpensPerChild; ++i) PrintSample(OpenOnce(path));
    std::fflush(stdout);
    return 0;
}

int PlainChildMain(const char* path) {
    PrintSample(PlainParseOnce(path));
    std::fflush(stdout);
    return 0;
}

// ---- starting a child and reading what it prints

#ifdef _WIN32
std::string RunChild(const char* option, const std::string& path) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    SECURITY_ATTRIBUTES inherit = { sizeof inherit, nullptr, TRUE };
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {};
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = writeEnd;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::vector<char> command(std::strlen(self) + path.size() + 16);
    std::snprintf(command.data(), command.size(), "\"%s\" %s \"%s\"", self, option, path.c_str());
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &start, &child);
    CloseHandle(writeEnd);
    std::string out;
    if (started) {
        char buffer[512];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
        WaitForSingleObject(child.hProcess, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(child.hProcess, &code);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        if (code != 0) out.clear();
    }
    CloseHandle(readEnd);
    return out;
}
#else
std::string RunChild(const char* option, const std::string& path) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    char self[] = "/proc/self/exe";
    char* argv[] = { self, const_cast<char*>(option), const_cast<char*>(path.c_str()), nullptr };
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string out;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(got));
    close(ends[0]);
    int status = 1;
    if (spawned == 0) waitpid(child, &status, 0);
    if (spawned != 0 || status != 0) out.clear();
    return out;
}
#endif

// The `count` samples a child printed.
bool ParseChild(const std::string& out, Sample* opens, int count) {
    const char* at = out.c_str();
    for (int i = 0; i < count; ++i) {
        Sample& s = opens[i];
        int used = 0;
        if (std::sscanf(at, "%lf %lf %ld%n", &s.cpu, &s.wall, &s.faults, &used) != 3) return false;
        at += used;
    }
    return true;
}

// ---- the driver

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The figures of a round, in this order.
enum Figure { kFresh, kSecond, kThird, kWarm, kPlainFresh, kPlainWarm, kFigures };
const char* const kNames[kFigures] = { "fresh open", "second open", "third open", "warm open", "fresh plain parse",
                                       "warm plain parse" };

// What one repetition gives: per clock, the median of each figure over its rounds.
struct Repetition {
    double cpu[kFigures], wall[kFigures], faults[kFigures];
};

void PrintClockLine(const char* clock, const double (&v)[kFigures], double scale, const char* format) {
    std::printf("  %-13s", clock);
    for (int k = 0; k < kFigures; ++k) std::printf(format, kNames[k], v[k] * scale);
    std::printf("\n");
}

void PrintRepetition(int index, const Repetition& r) {
    std::printf("repetition %d\n", index + 1);
    PrintClockLine("processor ms", r.cpu, 1e3, "  %s %.2f");
    PrintClockLine("wall ms", r.wall, 1e3, "  %s %.2f");
    if (r.faults[kFresh] >= 0) PrintClockLine("page faults", r.faults, 1, "  %s %.0f");
    std::printf("  %-13s  fresh/warm open %.2f  second/warm %.2f  third/warm %.2f  fresh/warm plain %.2f\n",
                "ratios (cpu)", r.cpu[kFresh] / r.cpu[kWarm], r.cpu[kSecond] / r.cpu[kWarm],
                r.cpu[kThird] / r.cpu[kWarm], r.cpu[kPlainFresh] / r.cpu[kPlainWarm]);
}

// Median and spread over the repetitions of one figure.
void PrintSummaryLine(const char* what, const std::vector<double>& values, double scale, const char* unit) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("  %-24s median %8.2f%s  spread %.2f .. %.2f\n", what, Median(values) * scale, unit, *low * scale,
                *high * scale);
}

void PrintSummary(const std::vector<Repetition>& reps, bool wallClock) {
    std::printf("%s, over %zu repetitions:\n", wallClock ? "wall clock" : "processor time", reps.size());
    auto of = [&](const Repetition& r, int k) { return wallClock ? r.wall[k] : r.cpu[k]; };
    for (int k = 0; k < kFigures; ++k) {
        std::vector<double> values;
        for (const Repetition& r : reps) values.push_back(of(r, k));
        PrintSummaryLine(kNames[k], values, 1e3, " ms");
    }
    const struct { const char* name; Figure over, under; } ratios[] = {
        { "fresh / warm open", kFresh, kWarm },           { "second / warm open", kSecond, kWarm },
        { "third / warm open", kThird, kWarm },           { "fresh / warm plain", kPlainFresh, kPlainWarm },
        { "fresh open / fresh plain", kFresh, kPlainFresh }, { "warm open / warm plain", kWarm, kPlainWarm },
    };
    for (const auto& ratio : ratios) {
        std::vector<double> values;
        for (const Repetition& r : reps) values.push_back(of(r, ratio.over) / of(r, ratio.under));
        PrintSummaryLine(ratio.name, values, 1, "");
    }
}

bool MakeDocumentFile(const std::string& path) {
    EngineDocument* document = MakeBenchDocument(kObjects);
    const bool saved = SaveBenchDocument(document, path);
    FreeEngineDocument(document);
    if (!saved) std::fprintf(stderr, "the document could not be saved at %s\n", path.c_str());
    return saved;
}

// The document alone, for a profiler or another driver to open with --child.
int MakeMain(const char* path) {
    InitStreamTable();
    return MakeDocumentFile(path) ? 0 : 1;
}

int DriverMain(int rounds) {
    InitStreamTable();
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("document_open_timing_" + std::to_string(static_cast<long long>(WallSeconds() * 1e6)) + ".yrn"))
            .string();
    if (!MakeDocumentFile(path)) return 1;
    std::printf("document of %d objects, %llu bytes; process clock step %.3f ms; %d rounds a repetition\n",
                kObjects, static_cast<unsigned long long>(std::filesystem::file_size(path)),
                ProcessClockStep() * 1e3, rounds);
    for (int i = 0; i < 2; ++i) {
        OpenOnce(path);
        PlainParseOnce(path);
    }

    std::vector<Repetition> reps;
    int first = 0;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        std::vector<double> cpu[kFigures], wall[kFigures], faults[kFigures];
        for (int round = 0; round < rounds; ++round) {
            Sample figures[kFigures];
            // Four contenders: the opening child, the plain child, the warm open and the
            // warm plain parse; each round starts with the next one.
            for (int turn = 0; turn < 4; ++turn) {
                bool ok = true;
                switch ((first + turn) % 4) {
                    case 0: ok = ParseChild(RunChild("--child", path), &figures[kFresh], kOpensPerChild); break;
                    case 1: ok = ParseChild(RunChild("--plain", path), &figures[kPlainFresh], 1); break;
                    case 2: figures[kWarm] = OpenOnce(path); break;
                    case 3: figures[kPlainWarm] = PlainParseOnce(path); break;
                }
                if (!ok) {
                    std::fprintf(stderr, "a child process failed\n");
                    std::filesystem::remove(path);
                    return 1;
                }
            }
            first = (first + 1) % 4;
            for (int k = 0; k < kFigures; ++k) {
                cpu[k].push_back(figures[k].cpu);
                wall[k].push_back(figures[k].wall);
                faults[k].push_back(double(figures[k].faults));
            }
        }
        Repetition r{};
        for (int k = 0; k < kFigures; ++k) {
            r.cpu[k] = Median(cpu[k]);
            r.wall[k] = Median(wall[k]);
            r.faults[k] = Median(faults[k]);
        }
        PrintRepetition(rep, r);
        std::fflush(stdout);
        reps.push_back(r);
    }
    PrintSummary(reps, false);
    PrintSummary(reps, true);
    std::filesystem::remove(path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return ChildMain(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--plain") == 0) return PlainChildMain(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) return MakeMain(argv[2]);
    int rounds = 15;
    if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[2]));
    else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--rounds N] | --make PATH | --child PATH | --plain PATH\n", argv[0]);
        return 2;
    }
    return DriverMain(rounds);
}
