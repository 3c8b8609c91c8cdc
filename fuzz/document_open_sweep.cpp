// Every heap request of an open failed in turn, over whole sets of documents: what the
// memory-failure fuzz target checks for one request, here for each request of each
// document given, and counted. Each starved open ends whole (the code and the saved
// bytes of the open with memory to spare), out of memory, or with a table cut to its
// header rows as allowed (starved_read.h); anything else is a loss and is named. Each
// request is failed twice, with every block on the heap and with object records and
// large blocks in small runs of pages, and, with --later, twice more under figlate's
// forms. Built with the fuzz targets (clang, AddressSanitizer), so a crash stops the
// sweep and a leak is reported after the document that made it.
//
//   build/fuzz/fuzz/document_open_sweep [--later] [--verbose] [--request N] PATH... [--skip N PATH...]
//
// A PATH is a document or a folder of them (searched through). Counts are given for
// current-format documents, older-format ones, and files that do not open with memory to
// spare; these are swept too, and each starved open of one must fail as it did ("whole")
// or for want of memory. --skip N drops the first N bytes of the
// files named after it (2 for document_read_oom_fuzz inputs, whose first two bytes are
// the target's own). --request N fails that request alone, to look into a loss reported.
// The exit status is 0 when no open was a loss and nothing leaked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/services/later_release.h"
#include "engine/docio/document_file.h"
#include "engine/docio/engine_document.h"
#include "engine/docio/streams.h"
#include "release2/engine/engine_forms.h"
#include "release2/text/caption_width.h"
#include "release2/text/layout_forms.h"
#include "starved_read.h"
#include "tests/support/page_runs.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define SWEEP_LEAK_CHECK 1
#endif
#endif

namespace {

struct Input {
    std::string path;
    size_t      skip;
};

struct Counts {
    int64_t files = 0;
    int64_t opens = 0, whole = 0, outOfMemory = 0, cut = 0, losses = 0, leaks = 0;
};

bool verbose = false;
uint64_t onlyRequest = 0;  // --request N: fail that request alone (to look into a loss)

std::vector<uint8_t> FileBytes(const std::string& path, size_t skip) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    if (bytes.size() < skip) return {};
    bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(skip));
    return bytes;
}

// Whether the header names one of the older formats (the whole open's code may be a
// worse warning).
bool IsOlderFormat(const std::vector<uint8_t>& bytes) {
    StreamHandle h = 0;
    if (OpenMemoryStreamCopy(bytes.data(), uint32_t(bytes.size()), &h) != kResultOK) return false;
    EngineDocument* document = nullptr;
    bool copy = false;
    char* message = nullptr;
    const ResultCode code = ReadEngineDocument(h, &document, &copy, nullptr, &message, true);
    DiscardStream(h);
    FreeMemory(message);
    FreeEngineDocument(document);
    return code == kResultOlderFormat || code == kResultOlderToolFile;
}

// Every request of one open of `bytes` failed in turn, in one of the two ways of keeping
// blocks.
void Sweep(const std::string& name, const std::vector<uint8_t>& bytes, bool inRuns, const char* forms,
           Counts* counts) {
    const uint32_t size = uint32_t(bytes.size());
    if (inRuns) SetTestPageRunBytes(4096);
    ResultCode full = 0;
    const uint64_t before = AllocRequestCount();
    EngineDocument* whole = starved_read::Read(bytes.data(), size, &full, 0);
    const uint64_t requests = AllocRequestCount() - before;
    int64_t losses = 0;
    for (uint64_t n = onlyRequest ? onlyRequest : 1; n <= (onlyRequest ? onlyRequest : requests); ++n) {
        ResultCode code = 0;
        EngineDocument* starved = starved_read::Read(bytes.data(), size, &code, uint32_t(n));
        const starved_read::Outcome outcome = starved_read::Judge(whole, full, starved, code);
        FreeEngineDocument(starved);
        ++counts->opens;
        switch (outcome) {
        case starved_read::kWhole: ++counts->whole; break;
        case starved_read::kOutOfMemory: ++counts->outOfMemory; break;
        case starved_read::kTableCut:
            ++counts->cut;
            if (verbose)
                std::printf("cut %s (%s, %s): request %llu\n", name.c_str(), forms, inRuns ? "runs" : "heap",
                            (unsigned long long)n);
            break;
        case starved_read::kLoss:
            ++counts->losses;
            if (++losses <= 5)
                std::printf("LOSS %s (%s, %s): request %llu of %llu gives code %d, the full open %d\n", name.c_str(),
                            forms, inRuns ? "runs" : "heap", (unsigned long long)n, (unsigned long long)requests,
                            int(code), int(full));
            break;
        }
    }
    FreeEngineDocument(whole);
    if (inRuns) {
        ReleaseKeptRuns();
        if (LivePageRuns() != 0) {
            std::printf("LEAK %s (%s): runs of pages not given back\n", name.c_str(), forms);
            ++counts->leaks;
        }
        ResetTestPageRuns();
    }
    if (verbose)
        std::printf("%s (%s, %s): %llu requests\n", name.c_str(), forms, inRuns ? "runs" : "heap",
                    (unsigned long long)requests);
}

// The counts of current documents, of older ones, and of files that do not open with
// memory to spare (starved, such a file must fail for want of memory or as it did).
enum Kind { kCurrent, kOlder, kRefused, kKinds };
const char* const kKindNames[kKinds] = { "current-format documents", "older-format documents",
                                         "files that do not open" };

void SweepDocument(const Input& input, bool later, Counts* all) {
    const std::vector<uint8_t> bytes = FileBytes(input.path, input.skip);
    ResultCode full = 0;
    EngineDocument* document = starved_read::Read(bytes.data(), uint32_t(bytes.size()), &full, 0);
    FreeEngineDocument(document);
    Counts* counts = &all[!document ? kRefused : IsOlderFormat(bytes) ? kOlder : kCurrent];
    ++counts->files;
    for (const bool inRuns : { false, true }) Sweep(input.path, bytes, inRuns, "figmantle", counts);
    if (later) {
        LaterReleaseForms forms{};
        AddLayoutForms(&forms);
        AddEngineForms(&forms);
        AddCaptionForms(&forms);
        InstallLaterForms(forms);
        for (const bool inRuns : { false, true }) Sweep(input.path, bytes, inRuns, "figlate", counts);
        ResetLaterForms();
    }
#ifdef SWEEP_LEAK_CHECK
    if (__lsan_do_recoverable_leak_check() != 0) {
        std::printf("LEAK %s: see the report above\n", input.path.c_str());
        ++counts->leaks;
    }
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Input> inputs;
    bool later = false;
    size_t skip = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--later") later = true;
        else if (arg == "--verbose") verbose = true;
        else if (arg == "--request" && i + 1 < argc) onlyRequest = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--skip" && i + 1 < argc) skip = size_t(std::strtoul(argv[++i], nullptr, 10));
        else if (std::filesystem::is_directory(arg)) {
            std::vector<std::string> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path().string());
            std::sort(files.begin(), files.end());
            for (const std::string& f : files) inputs.push_back({ f, skip });
        } else if (std::filesystem::is_regular_file(arg)) inputs.push_back({ arg, skip });
        else {
            std::fprintf(stderr, "document_open_sweep: no such file or folder: %s\n", arg.c_str());
            return 2;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: document_open_sweep [--later] [--verbose] [--request N] PATH... [--skip N PATH...]\n");
        return 2;
    }
    InitStreamTable();
    Counts counts[kKinds];
    for (const Input& input : inputs) SweepDocument(input, later, counts);
    bool clean = true;
    for (int32_t k = 0; k < kKinds; ++k) {
        const Counts& c = counts[k];
        std::printf("%lld %s: %lld starved opens, %lld whole, %lld out of memory, %lld with a table cut as "
                    "allowed, %lld losses; %lld leaks\n",
                    (long long)c.files, kKindNames[k], (long long)c.opens, (long long)c.whole,
                    (long long)c.outOfMemory, (long long)c.cut, (long long)c.losses, (long long)c.leaks);
        clean = clean && c.losses == 0 && c.leaks == 0;
    }
    return clean ? 0 : 1;
}
