// Memory checks of the Windows program for test runs, off unless the environment asks for them
// when the library is loaded (before the program's own code runs):
//
// PELTO_RESERVE_LOW_4GB=1 reserves every free range of the address space below 4 GB, so that
// every later heap block lies above it and a pointer that went through a 32-bit integer fails at
// once instead of when the heap has grown past 2 GB.
//
// PELTO_HEAP_GUARD=<report file> puts the C run-time heap of the program's own modules (the
// program, its libraries, Qt and the other DLLs beside it; not those of the system) behind a
// guard: every block gets a header with the place it was allocated and a guard area after it; a
// freed block is filled with a pattern and kept out of use for a while (a quarantine); a block
// whose pattern changed while it was kept (written after it was freed), whose guard area changed
// (written past its end) or that is freed twice is reported with where it was allocated and
// freed, and the process ends with exit code 86; so is a fault on an address read from a freed
// block (the pattern in a register), with the place of the fault. Modules loaded later are put
// behind the guard within a few milliseconds.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

// ---- the report -----------------------------------------------------------------------------

HANDLE g_report = INVALID_HANDLE_VALUE;
CRITICAL_SECTION g_reportLock;

void reportText(const char* text) {
    DWORD written = 0;
    const DWORD length = static_cast<DWORD>(std::strlen(text));
    if (g_report != INVALID_HANDLE_VALUE)
        ::WriteFile(g_report, text, length, &written, nullptr);
    HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE)
        ::WriteFile(error, text, length, &written, nullptr);
}

// "module+0xoffset" for each frame.
void reportFrames(const char* title, void* const* frames, int count) {
    char line[512];
    std::snprintf(line, sizeof(line), "  %s:\n", title);
    reportText(line);
    for (int i = 0; i < count && frames[i]; ++i) {
        HMODULE module = nullptr;
        wchar_t path[MAX_PATH] = L"?";
        if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                     GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 static_cast<LPCWSTR>(frames[i]), &module))
            ::GetModuleFileNameW(module, path, MAX_PATH);
        const wchar_t* name = std::wcsrchr(path, L'\\');
        name = name ? name + 1 : path;
        std::snprintf(line, sizeof(line), "    %ls+0x%llx\n", name,
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(frames[i]) -
                                                      reinterpret_cast<std::uintptr_t>(module)));
        reportText(line);
    }
}

// ---- the guarded heap -----------------------------------------------------------------------

using MallocFn = void*(__cdecl*)(size_t);
using FreeFn = void(__cdecl*)(void*);
using CallocFn = void*(__cdecl*)(size_t, size_t);
using ReallocFn = void*(__cdecl*)(void*, size_t);
using MsizeFn = size_t(__cdecl*)(void*);

MallocFn g_malloc;
FreeFn g_free;
ReallocFn g_realloc;
MsizeFn g_msize;

constexpr int kFrames = 8;
// Where a block was allocated is taken for every block, so it is kept short: a stack walk under
// Wine is dear, and the frames of every allocation slowed the test programs past their time-outs.
constexpr int kAllocationFrames = 3;
constexpr std::uint64_t kLive = 0x4c49564550544c50ull;  // a block in use
constexpr std::uint64_t kFreed = 0x4445455246544c50ull; // a block in the quarantine
constexpr unsigned char kFreedFill = 0xdd;
constexpr unsigned char kGuardFill = 0xfd;
constexpr std::size_t kGuardSize = 16;

// In front of every guarded block; its size keeps the block's 16-byte alignment.
struct Header {
    void* frames[kFrames]; // where it was allocated
    std::uint64_t size;
    std::uint64_t magic; // last: read first, right in front of the block
};
static_assert(sizeof(Header) % 16 == 0, "blocks stay aligned");

Header* headerOf(void* block) {
    return static_cast<Header*>(block) - 1;
}

// Whether the block is one of the guard's (the 8 bytes in front of any heap block are readable).
bool guarded(void* block, std::uint64_t magic) {
    return block && headerOf(block)->magic == magic;
}

struct Quarantined {
    Header* header = nullptr;
    DWORD thread = 0;
    void* frames[kFrames] = {}; // where it was freed
};

constexpr std::size_t kQuarantineEntries = 1 << 16;
constexpr std::size_t kQuarantineBytes = std::size_t(64) << 20;
Quarantined* g_quarantine; // a ring
std::size_t g_next;
std::size_t g_count;
std::size_t g_bytes;
SRWLOCK g_quarantineLock = SRWLOCK_INIT;
// ntdll's RtlDllShutdownInProgress: true once the process ends and its libraries are unloaded.
using ShutdownInProgressFn = BOOLEAN(NTAPI*)();
ShutdownInProgressFn g_shutdownInProgress;
std::atomic<bool> g_failed{false};

[[noreturn]] void fail() {
    ::TerminateProcess(::GetCurrentProcess(), 86);
    for (;;)
        ::Sleep(INFINITE);
}

void reportBlock(const char* what, const Header* header, const Quarantined* freedAt, void* const* lastFrames,
                 std::size_t changedAt) {
    if (g_failed.exchange(true))
        fail();
    ::EnterCriticalSection(&g_reportLock);
    char line[512];
    const unsigned char* data = reinterpret_cast<const unsigned char*>(header + 1);
    std::snprintf(line, sizeof(line), "heap guard: %s: block %p of %llu bytes\n", what,
                  static_cast<const void*>(data), static_cast<unsigned long long>(header->size));
    reportText(line);
    if (changedAt != SIZE_MAX) {
        std::snprintf(line, sizeof(line), "  first changed byte at offset %llu; bytes from there:",
                      static_cast<unsigned long long>(changedAt));
        reportText(line);
        const std::size_t end = header->size + kGuardSize;
        for (std::size_t i = changedAt; i < end && i < changedAt + 16; ++i) {
            std::snprintf(line, sizeof(line), " %02x", data[i]);
            reportText(line);
        }
        reportText("\n");
    }
    reportFrames("allocated at", header->frames, kFrames);
    if (freedAt) {
        char title[64];
        std::snprintf(title, sizeof(title), "freed on thread %lu at", freedAt->thread);
        reportFrames(title, freedAt->frames, kFrames);
    }
    if (lastFrames)
        reportFrames("found at", lastFrames, kFrames);
    ::LeaveCriticalSection(&g_reportLock);
    fail();
}

std::size_t firstChange(const unsigned char* data, std::size_t size, unsigned char fill) {
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != fill)
            return i;
    }
    return SIZE_MAX;
}

void checkGuard(const Header* header, void* const* frames) {
    const unsigned char* guard = reinterpret_cast<const unsigned char*>(header + 1) + header->size;
    const std::size_t changed = firstChange(guard, kGuardSize, kGuardFill);
    if (changed != SIZE_MAX)
        reportBlock("written past its end", header, nullptr, frames, header->size + changed);
}

// A quarantined block leaves the quarantine: its pattern must be whole.
void release(const Quarantined& entry) {
    const Header* header = entry.header;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(header + 1);
    std::size_t changed = firstChange(data, header->size, kFreedFill);
    if (changed == SIZE_MAX && header->magic != kFreed)
        changed = 0;
    if (changed != SIZE_MAX)
        reportBlock("written after it was freed", header, &entry, nullptr, changed);
    g_free(entry.header);
}

void* __cdecl guardedMalloc(size_t size) {
    if (size > SIZE_MAX - sizeof(Header) - kGuardSize)
        return nullptr;
    void* frames[kFrames] = {};
    ::RtlCaptureStackBackTrace(1, kAllocationFrames, frames, nullptr);
    Header* header = static_cast<Header*>(g_malloc(sizeof(Header) + size + kGuardSize));
    if (!header)
        return nullptr;
    std::memcpy(header->frames, frames, sizeof(frames));
    header->size = size;
    header->magic = kLive;
    unsigned char* data = reinterpret_cast<unsigned char*>(header + 1);
    std::memset(data + size, kGuardFill, kGuardSize);
    return data;
}

void __cdecl guardedFree(void* block) {
    if (!block)
        return;
    if (!guarded(block, kLive)) {
        if (guarded(block, kFreed)) {
            void* frames[kFrames] = {};
            ::RtlCaptureStackBackTrace(1, kFrames, frames, nullptr);
            reportBlock("freed twice", headerOf(block), nullptr, frames, SIZE_MAX);
        }
        g_free(block); // a block of the run-time's own, or of a module not yet guarded
        return;
    }
    Quarantined entry;
    entry.header = headerOf(block);
    entry.thread = ::GetCurrentThreadId();
    ::RtlCaptureStackBackTrace(1, kFrames, entry.frames, nullptr);
    checkGuard(entry.header, entry.frames);
    entry.header->magic = kFreed;
    std::memset(block, kFreedFill, entry.header->size);
    const std::size_t size = entry.header->size;

    // Once the process ends, the other threads are gone: the watch may have been ended in the middle
    // of a check, the lock still held, and a block freed as the libraries are unloaded waited for
    // it for good (a test program that had passed hung at its exit). The block stays as freed.
    if (g_shutdownInProgress && g_shutdownInProgress())
        return;

    Quarantined out[4];
    int outCount = 0;
    ::AcquireSRWLockExclusive(&g_quarantineLock);
    while (g_count > 0 && outCount < 4 &&
           (g_count == kQuarantineEntries || g_bytes + size > kQuarantineBytes)) {
        const std::size_t oldest = (g_next + kQuarantineEntries - g_count) % kQuarantineEntries;
        out[outCount++] = g_quarantine[oldest];
        g_bytes -= g_quarantine[oldest].header->size;
        --g_count;
    }
    g_quarantine[g_next] = entry;
    g_next = (g_next + 1) % kQuarantineEntries;
    ++g_count;
    g_bytes += size;
    ::ReleaseSRWLockExclusive(&g_quarantineLock);
    for (int i = 0; i < outCount; ++i)
        release(out[i]);
}

void* __cdecl guardedCalloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    void* block = guardedMalloc(count * size);
    if (block)
        std::memset(block, 0, count * size);
    return block;
}

size_t __cdecl guardedMsize(void* block) {
    if (guarded(block, kLive))
        return headerOf(block)->size;
    return g_msize(block);
}

void* __cdecl guardedRealloc(void* block, size_t size) {
    if (!block)
        return guardedMalloc(size);
    if (!guarded(block, kLive))
        return g_realloc(block, size);
    if (size == 0) {
        guardedFree(block);
        return nullptr;
    }
    void* moved = guardedMalloc(size);
    if (!moved)
        return nullptr;
    const std::size_t old = headerOf(block)->size;
    std::memcpy(moved, block, old < size ? old : size);
    guardedFree(block);
    return moved;
}

// Every quarantined block is looked at now and then, so that a late write shows soon.
void checkQuarantine() {
    ::AcquireSRWLockShared(&g_quarantineLock);
    for (std::size_t i = 0; i < g_count; ++i) {
        const Quarantined& entry = g_quarantine[(g_next + kQuarantineEntries - 1 - i) % kQuarantineEntries];
        const Header* header = entry.header;
        const std::size_t changed =
            firstChange(reinterpret_cast<const unsigned char*>(header + 1), header->size, kFreedFill);
        if (changed != SIZE_MAX || header->magic != kFreed) {
            Quarantined copy = entry;
            ::ReleaseSRWLockShared(&g_quarantineLock);
            reportBlock("written after it was freed", copy.header, &copy, nullptr,
                        changed == SIZE_MAX ? 0 : changed);
        }
    }
    ::ReleaseSRWLockShared(&g_quarantineLock);
}

// ---- a freed block's contents used ------------------------------------------------------------

constexpr std::uint64_t kFreedWord = 0xddddddddddddddddull;

// The frames of the faulting thread, from the exception's context outwards.
int unwind(CONTEXT context, void** frames, int capacity) {
    int count = 0;
    while (count < capacity && context.Rip) {
        frames[count++] = reinterpret_cast<void*>(context.Rip);
        DWORD64 imageBase = 0;
        RUNTIME_FUNCTION* function = ::RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (!function) {
            // A leaf function: the return address is on top of the stack.
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += 8;
            continue;
        }
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData,
                           &establisher, nullptr);
    }
    return count;
}

// The quarantined block that holds the address, copied; false when none does.
bool quarantinedBlockAt(std::uint64_t address, Quarantined& found) {
    bool hit = false;
    ::AcquireSRWLockShared(&g_quarantineLock);
    for (std::size_t i = 0; i < g_count && !hit; ++i) {
        const Quarantined& entry = g_quarantine[(g_next + kQuarantineEntries - 1 - i) % kQuarantineEntries];
        const auto start = reinterpret_cast<std::uint64_t>(entry.header);
        if (address >= start && address < start + sizeof(Header) + entry.header->size) {
            found = entry;
            hit = true;
        }
    }
    ::ReleaseSRWLockShared(&g_quarantineLock);
    return hit;
}

// An access violation with the freed blocks' fill in a register: a freed block's contents were
// taken for a pointer. Reported with the place and the block they came from, when a register
// still points into it.
LONG CALLBACK onException(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION)
        return EXCEPTION_CONTINUE_SEARCH;
    const CONTEXT* context = exception->ContextRecord;
    const DWORD64 registers[] = {context->Rax, context->Rbx, context->Rcx, context->Rdx, context->Rsi,
                                 context->Rdi, context->Rbp, context->R8,  context->R9,  context->R10,
                                 context->R11, context->R12, context->R13, context->R14, context->R15};
    bool fill = false;
    for (DWORD64 value : registers)
        fill = fill || value == kFreedWord;
    if (!fill)
        return EXCEPTION_CONTINUE_SEARCH;
    void* frames[16] = {};
    unwind(*context, frames, 16);
    Quarantined block;
    bool known = false;
    for (DWORD64 value : registers)
        known = known || quarantinedBlockAt(value, block);
    if (g_failed.exchange(true))
        fail();
    ::EnterCriticalSection(&g_reportLock);
    reportText("heap guard: the contents of a freed block used as an address\n");
    reportFrames("at", frames, 16);
    if (known) {
        char line[128];
        std::snprintf(line, sizeof(line), "  the freed block %p of %llu bytes that a register points into\n",
                      static_cast<void*>(block.header + 1),
                      static_cast<unsigned long long>(block.header->size));
        reportText(line);
        reportFrames("allocated at", block.header->frames, kFrames);
        char title[64];
        std::snprintf(title, sizeof(title), "freed on thread %lu at", block.thread);
        reportFrames(title, block.frames, kFrames);
    }
    ::LeaveCriticalSection(&g_reportLock);
    fail();
}

// ---- import tables --------------------------------------------------------------------------

struct Hook {
    const char* name;
    void* replacement;
};

const Hook kHooks[] = {
    {"malloc", reinterpret_cast<void*>(&guardedMalloc)},
    {"free", reinterpret_cast<void*>(&guardedFree)},
    {"calloc", reinterpret_cast<void*>(&guardedCalloc)},
    {"realloc", reinterpret_cast<void*>(&guardedRealloc)},
    {"_msize", reinterpret_cast<void*>(&guardedMsize)},
};

bool isSystemModule(HMODULE module) {
    wchar_t path[MAX_PATH];
    wchar_t system[MAX_PATH];
    const UINT systemLength = ::GetSystemDirectoryW(system, MAX_PATH);
    const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || systemLength == 0)
        return true;
    wchar_t windows[MAX_PATH];
    const UINT windowsLength = ::GetWindowsDirectoryW(windows, MAX_PATH);
    return ::_wcsnicmp(path, system, systemLength) == 0 ||
           (windowsLength > 0 && ::_wcsnicmp(path, windows, windowsLength) == 0);
}

void patchModule(HMODULE module) {
    auto* base = reinterpret_cast<unsigned char*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return;
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return;
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name; ++import) {
        if (::_stricmp(reinterpret_cast<const char*>(base + import->Name), "msvcrt.dll") != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (import->OriginalFirstThunk ? import->OriginalFirstThunk : import->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const char* name = reinterpret_cast<const char*>(
                reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
            for (const Hook& hook : kHooks) {
                if (std::strcmp(name, hook.name) != 0)
                    continue;
                DWORD old = 0;
                if (::VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &old)) {
                    slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook.replacement);
                    ::VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old, &old);
                }
            }
        }
    }
}

constexpr int kMaxModules = 1024;
HMODULE g_patched[kMaxModules];
int g_patchedCount;

void patchNewModules() {
    HMODULE modules[kMaxModules];
    DWORD needed = 0;
    if (!::K32EnumProcessModules(::GetCurrentProcess(), modules, sizeof(modules), &needed))
        return;
    const int count = static_cast<int>(needed / sizeof(HMODULE));
    for (int i = 0; i < count && i < kMaxModules; ++i) {
        bool known = false;
        for (int j = 0; j < g_patchedCount && !known; ++j)
            known = g_patched[j] == modules[i];
        if (known)
            continue;
        if (g_patchedCount < kMaxModules)
            g_patched[g_patchedCount++] = modules[i];
        if (!isSystemModule(modules[i]))
            patchModule(modules[i]);
    }
}

DWORD WINAPI watch(void*) {
    for (unsigned round = 1;; ++round) {
        ::Sleep(5);
        patchNewModules();
        if (round % 400 == 0)
            checkQuarantine();
    }
}

bool startHeapGuard(const wchar_t* reportPath) {
    HMODULE runtime = ::GetModuleHandleW(L"msvcrt.dll");
    if (!runtime)
        return false;
    g_malloc = reinterpret_cast<MallocFn>(reinterpret_cast<void*>(::GetProcAddress(runtime, "malloc")));
    g_free = reinterpret_cast<FreeFn>(reinterpret_cast<void*>(::GetProcAddress(runtime, "free")));
    g_realloc = reinterpret_cast<ReallocFn>(reinterpret_cast<void*>(::GetProcAddress(runtime, "realloc")));
    g_msize = reinterpret_cast<MsizeFn>(reinterpret_cast<void*>(::GetProcAddress(runtime, "_msize")));
    if (!g_malloc || !g_free || !g_realloc || !g_msize)
        return false;
    g_quarantine = static_cast<Quarantined*>(::VirtualAlloc(nullptr, sizeof(Quarantined) * kQuarantineEntries,
                                                            MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!g_quarantine)
        return false;
    g_shutdownInProgress = reinterpret_cast<ShutdownInProgressFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress")));
    ::InitializeCriticalSection(&g_reportLock);
    g_report = ::CreateFileW(reportPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // First in line: the loader swallows faults of code that runs when a thread ends.
    ::AddVectoredExceptionHandler(1, &onException);
    patchNewModules();
    // Runs once the loader lets go (this runs while a library is being loaded).
    HANDLE thread = ::CreateThread(nullptr, 0, &watch, nullptr, 0, nullptr);
    if (thread)
        ::CloseHandle(thread);
    return true;
}

// ---- the low 4 GB -----------------------------------------------------------------------------

int reserveLow4GB() {
    int reserved = 0;
    std::uintptr_t address = 0x10000;
    const std::uintptr_t end = std::uintptr_t(1) << 32;
    while (address < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (!::VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof(info)))
            break;
        const std::uintptr_t regionEnd = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
        if (info.State == MEM_FREE) {
            // Reservations start on the allocation granularity.
            const std::uintptr_t start = (address + 0xffff) & ~std::uintptr_t(0xffff);
            const std::uintptr_t stop = regionEnd < end ? regionEnd : end;
            if (stop > start &&
                ::VirtualAlloc(reinterpret_cast<void*>(start), stop - start, MEM_RESERVE, PAGE_NOACCESS))
                ++reserved;
        }
        address = regionEnd;
    }
    return reserved;
}

bool environmentSet(const wchar_t* name, wchar_t* value, DWORD capacity) {
    const DWORD length = ::GetEnvironmentVariableW(name, value, capacity);
    return length > 0 && length < capacity;
}

struct MemoryChecks {
    MemoryChecks() {
        wchar_t value[MAX_PATH];
        if (environmentSet(L"PELTO_RESERVE_LOW_4GB", value, MAX_PATH) && value[0] == L'1') {
            const int reserved = reserveLow4GB();
            char line[128];
            std::snprintf(line, sizeof(line), "memory checks: %d free ranges below 4 GB reserved\n",
                          reserved);
            ::OutputDebugStringA(line);
        }
        if (environmentSet(L"PELTO_HEAP_GUARD", value, MAX_PATH))
            startHeapGuard(value);
    }
};

// Made while the library loads, before the program's own code runs.
MemoryChecks g_memoryChecks;

} // namespace
