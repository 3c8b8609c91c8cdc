// A report on stderr of a fault that ends a Windows test program or the program's test
// build: the exception code, the address, the module and the offset within it, and the
// return addresses found on the stack, each with the address that addr2line takes for
// the module's symbols (NAME.exe.debug beside it). Linked into each of these programs as
// an object of its own, it installs itself before main. Wine's debugger is off in the
// tests (under qemu-i386 it waits for ever on a crashed program), so without this a
// crash says nothing but its exit status.
//
// Two ways in: the unhandled-exception filter, for any fault nobody handles; and a
// vectored handler that reports at once a hardware fault in the program's own code,
// which Wine may otherwise swallow (a fault in a timer procedure is handled and the
// program goes on). Nothing in the program's own code handles a hardware fault (GCC has
// no structured exception handling on this target), so that report is never a false
// alarm; a fault in a system DLL may be one that the DLL handles itself, and only the
// filter reports it.
//
// The report is written with WriteFile from a fixed buffer: the fault may have come in
// the middle of the C library, holding its locks, or with little stack left.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace {

class ReportLine {
public:
    ReportLine& Text(const char* s) {
        while (*s && length_ < sizeof text_ - 2) text_[length_++] = *s++;
        return *this;
    }
    ReportLine& Hex(uint32_t value) {
        char digits[11] = "0x";
        for (int i = 0; i < 8; ++i) digits[2 + i] = "0123456789ABCDEF"[(value >> (28 - 4 * i)) & 0xF];
        digits[10] = 0;
        return Text(digits);
    }
    ReportLine& Number(uint32_t value) {
        char digits[11];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value && n < 10);
        char reversed[11];
        for (int i = 0; i < n; ++i) reversed[i] = digits[n - 1 - i];
        reversed[n] = 0;
        return Text(reversed);
    }
    void Write() {
        text_[length_++] = '\n';
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), text_, static_cast<DWORD>(length_), &written, nullptr);
        length_ = 0;
    }

private:
    char   text_[600];
    size_t length_ = 0;
};

struct CodeName {
    DWORD       code;
    const char* name;
};
const CodeName kCodeNames[] = {
    { EXCEPTION_ACCESS_VIOLATION, "access violation" },
    { EXCEPTION_ILLEGAL_INSTRUCTION, "illegal instruction" },
    { EXCEPTION_PRIV_INSTRUCTION, "privileged instruction" },
    { EXCEPTION_INT_DIVIDE_BY_ZERO, "integer division by zero" },
    { EXCEPTION_INT_OVERFLOW, "integer overflow" },
    { EXCEPTION_STACK_OVERFLOW, "stack overflow" },
    { EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "array bounds exceeded" },
    { EXCEPTION_DATATYPE_MISALIGNMENT, "misaligned data" },
    { EXCEPTION_IN_PAGE_ERROR, "page not read in" },
    { EXCEPTION_FLT_DIVIDE_BY_ZERO, "floating-point division by zero" },
    { EXCEPTION_FLT_INVALID_OPERATION, "invalid floating-point operation" },
    { EXCEPTION_FLT_OVERFLOW, "floating-point overflow" },
    { EXCEPTION_FLT_STACK_CHECK, "floating-point stack check" },
    { EXCEPTION_BREAKPOINT, "breakpoint" },
};

const CodeName* FindCode(DWORD code) {
    for (const CodeName& c : kCodeNames)
        if (c.code == code) return &c;
    return nullptr;
}

// Where an address lies: its module, the offset from the module's start, the address the
// module's symbols give it (its offset from the base the module was linked for) and the
// executable section holding it.
struct Place {
    HMODULE   module = nullptr;
    char      name[MAX_PATH] = {};
    uint32_t  offset = 0;
    uint32_t  linkAddress = 0;
    uintptr_t codeStart = 0;  // the executable section holding it; 0 when none does
    uintptr_t codeEnd = 0;
};

bool FindPlace(uintptr_t address, Place* place) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(address), &module))
        return false;
    place->module = module;
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    const char* base = path;
    for (DWORD i = 0; i < length && i < MAX_PATH; ++i)
        if (path[i] == '\\' || path[i] == '/') base = path + i + 1;
    size_t n = 0;
    while (base + n < path + length && n < sizeof place->name - 1) {
        place->name[n] = base[n];
        ++n;
    }
    place->name[n] = 0;
    const uintptr_t start = reinterpret_cast<uintptr_t>(module);
    place->offset = static_cast<uint32_t>(address - start);
    // A loaded module's headers are mapped at its start.
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(start);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(start + dos->e_lfanew);
    place->linkAddress = nt->OptionalHeader.ImageBase + place->offset;
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (!(section->Characteristics & IMAGE_SCN_MEM_EXECUTE)) continue;
        const uint32_t size = section->Misc.VirtualSize;
        if (place->offset >= section->VirtualAddress && place->offset - section->VirtualAddress < size) {
            place->codeStart = start + section->VirtualAddress;
            place->codeEnd = place->codeStart + size;
        }
    }
    return true;
}

// For a return address, addr2line is given the address of the call's last byte: the line
// of the call, not of what follows it.
ReportLine& AddPlace(ReportLine& line, uintptr_t address, uint32_t back = 0) {
    line.Hex(static_cast<uint32_t>(address));
    Place place;
    if (!FindPlace(address, &place)) return line.Text(" in no module");
    return line.Text(" in ").Text(place.name).Text("+").Hex(place.offset).Text(" (addr2line ").Hex(place.linkAddress - back).Text(")");
}

// Whether the bytes before `ret` end with a call instruction: E8 with a 32-bit
// displacement, or FF /2 through a register or memory operand of any form.
bool FollowsCall(uintptr_t ret, uintptr_t codeStart) {
    const auto* p = reinterpret_cast<const uint8_t*>(ret);
    auto has = [&](uintptr_t back) { return ret - codeStart >= back; };
    if (has(5) && p[-5] == 0xE8) return true;
    if (has(2) && p[-2] == 0xFF && ((p[-1] & 0xF8) == 0xD0 || ((p[-1] & 0xF8) == 0x10 && (p[-1] & 7) != 4 && (p[-1] & 7) != 5)))
        return true;  // call reg, call [reg]
    if (has(3) && p[-3] == 0xFF && (((p[-2] & 0xF8) == 0x50 && (p[-2] & 7) != 4) || p[-2] == 0x14))
        return true;  // call [reg+disp8], call [sib]
    if (has(4) && p[-4] == 0xFF && p[-3] == 0x54) return true;  // call [sib+disp8]
    if (has(6) && p[-6] == 0xFF && (((p[-5] & 0xF8) == 0x90 && (p[-5] & 7) != 4) || p[-5] == 0x15))
        return true;  // call [reg+disp32], call [address]
    if (has(7) && p[-7] == 0xFF && (p[-6] == 0x94 || p[-6] == 0x14)) return true;  // call [sib+disp32]
    return false;
}

// The optimised build keeps no frame pointers, so the chain of saved EBP values breaks at
// the first frame. Instead the stack from the fault's ESP up to the thread's stack base
// (from its TIB, so every read is within the stack) is searched for words that point just
// behind a call instruction in a module's code: the callers, in order, with perhaps a
// stale one between them.
constexpr int kMostCallers = 12;
constexpr uint32_t kMostStackWords = 64 * 1024;

// The addresses in the program's own module, for one addr2line command at the end.
struct ProgramAddresses {
    uint32_t link[kMostCallers + 1];
    int      count = 0;
    void Add(const Place& place, uint32_t back) {
        if (place.module == GetModuleHandleA(nullptr) && count < kMostCallers + 1) link[count++] = place.linkAddress - back;
    }
};

// The thread's information block, through FS as the system keeps it (the headers' own
// reader of FS trips GCC's array-bounds warning).
const NT_TIB* ThreadInformation() {
    NT_TIB* tib;
    asm("movl %%fs:%c1, %0" : "=r"(tib) : "i"(offsetof(NT_TIB, Self)));
    return tib;
}

void ReportCallers(const CONTEXT* context, ProgramAddresses* addresses) {
    const NT_TIB* tib = ThreadInformation();
    const uintptr_t low = reinterpret_cast<uintptr_t>(tib->StackLimit);
    const uintptr_t high = reinterpret_cast<uintptr_t>(tib->StackBase);
    uintptr_t at = context->Esp & ~uintptr_t{3};
    if (at < low || at >= high) {
        ReportLine().Text("  (the stack pointer ").Hex(static_cast<uint32_t>(context->Esp)).Text(" is outside the thread's stack)").Write();
        return;
    }
    ReportLine().Text("  return addresses on the stack, innermost first (a stale one may be among them):").Write();
    int found = 0;
    for (uint32_t words = 0; at + 4 <= high && words < kMostStackWords && found < kMostCallers; at += 4, ++words) {
        const uintptr_t word = *reinterpret_cast<const uint32_t*>(at);
        Place place;
        if (word < 0x10000 || !FindPlace(word, &place) || !place.codeStart) continue;
        if (!FollowsCall(word, place.codeStart)) continue;
        ReportLine line;
        line.Text("    ");
        AddPlace(line, word, 1).Write();
        addresses->Add(place, 1);
        ++found;
    }
}

// The bytes of the faulting instruction: they tell a trap from a memory access. GCC puts a
// trap (ud2) on every path where it proves a null pointer is used. And Wine run by
// qemu-i386 reports every memory fault as an illegal instruction, with no address: qemu
// gives Wine's signal handler no trap number, and Wine takes an unknown trap for an
// illegal instruction. The bytes then show a defined instruction, not an undefined one.
void ReportInstruction(DWORD code, uintptr_t address, uintptr_t codeEnd) {
    const auto* p = reinterpret_cast<const uint8_t*>(address);
    const uintptr_t available = codeEnd - address;
    const uintptr_t count = available < 8 ? available : 8;
    ReportLine line;
    line.Text("  instruction bytes:");
    for (uintptr_t i = 0; i < count; ++i) {
        const char digits[4] = { ' ', "0123456789ABCDEF"[p[i] >> 4], "0123456789ABCDEF"[p[i] & 0xF], 0 };
        line.Text(digits);
    }
    const bool undefined = count >= 2 && p[0] == 0x0F && (p[1] == 0x0B || p[1] == 0xB9 || p[1] == 0xFF);
    if (code == EXCEPTION_ILLEGAL_INSTRUCTION)
        line.Text(undefined ? " (an undefined instruction: a trap, as GCC puts where it proved a null pointer used)"
                            : " (a defined instruction: where Wine runs under qemu-i386, a memory fault)");
    line.Write();
}

volatile LONG gReporting = 0;
DWORD gReportedCode = 0;
uintptr_t gReportedAddress = 0;

void Report(const EXCEPTION_POINTERS* info, const char* how) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    const uintptr_t address = reinterpret_cast<uintptr_t>(record->ExceptionAddress);
    // One report at a time; the filter does not repeat what the vectored handler said.
    if (InterlockedExchange(&gReporting, 1) != 0) return;
    if (gReportedCode == record->ExceptionCode && gReportedAddress == address) {
        InterlockedExchange(&gReporting, 0);
        return;
    }
    gReportedCode = record->ExceptionCode;
    gReportedAddress = address;
    ReportLine line;
    line.Text("crash: exception ").Hex(record->ExceptionCode);
    if (const CodeName* c = FindCode(record->ExceptionCode)) line.Text(" (").Text(c->name).Text(")");
    line.Text(", ").Text(how).Text(", in thread ").Number(GetCurrentThreadId()).Write();
    line.Text("  at ");
    AddPlace(line, address).Write();
    ProgramAddresses addresses;
    Place place;
    if (FindPlace(address, &place)) addresses.Add(place, 0);
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        const ULONG_PTR kind = record->ExceptionInformation[0];
        line.Text("  ").Text(kind == 0 ? "reading" : kind == 1 ? "writing" : "executing").Text(" address ")
            .Hex(static_cast<uint32_t>(record->ExceptionInformation[1])).Write();
    }
    if (place.codeStart && address < place.codeEnd) ReportInstruction(record->ExceptionCode, address, place.codeEnd);
    if (const CONTEXT* c = info->ContextRecord) {
        line.Text("  eax ").Hex(c->Eax).Text(" ebx ").Hex(c->Ebx).Text(" ecx ").Hex(c->Ecx).Text(" edx ").Hex(c->Edx);
        line.Text(" esi ").Hex(c->Esi).Text(" edi ").Hex(c->Edi).Text(" ebp ").Hex(c->Ebp).Text(" esp ").Hex(c->Esp).Write();
    }
    if (info->ContextRecord) ReportCallers(info->ContextRecord, &addresses);
    // The program's symbols are kept beside it (NAME.exe.debug).
    if (addresses.count > 0 && FindPlace(reinterpret_cast<uintptr_t>(&Report), &place)) {
        line.Text("  lines: i686-w64-mingw32-addr2line -f -i -e ").Text(place.name).Text(".debug");
        for (int i = 0; i < addresses.count; ++i) line.Text(" ").Hex(addresses.link[i]);
        line.Write();
    }
    InterlockedExchange(&gReporting, 0);
}

bool IsHardwareFault(DWORD code) {
    return code != EXCEPTION_BREAKPOINT && FindCode(code) != nullptr;
}

LONG WINAPI ReportFaultInProgram(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (!IsHardwareFault(record->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
    Place place;
    if (FindPlace(reinterpret_cast<uintptr_t>(record->ExceptionAddress), &place) && place.module == GetModuleHandleA(nullptr))
        Report(info, "in the program's code, reported before any handler");
    return EXCEPTION_CONTINUE_SEARCH;
}

// The end: the process ends with the exception code as its exit code, and Wine is not
// asked to start its debugger.
LONG WINAPI ReportUnhandled(EXCEPTION_POINTERS* info) {
    Report(info, "unhandled");
    return EXCEPTION_EXECUTE_HANDLER;
}

struct CrashReportInstaller {
    CrashReportInstaller() {
        // No message box from the system for a fault: a test has nobody to click it.
        SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
        AddVectoredExceptionHandler(1, ReportFaultInProgram);
        SetUnhandledExceptionFilter(ReportUnhandled);
    }
} gCrashReportInstaller;

}  // namespace
