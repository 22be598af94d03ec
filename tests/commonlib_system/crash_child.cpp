// The crash-file test's own small program: it installs the crash-file writer, whose callback
// notes the file written, and crashes. Every allocation through operator new after the crash
// began is noted too: the signal handler must take no memory (the heap may be what crashed).
//   crash_child <folder>
#include "platform/System.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_crashing{false};
int g_allocations = -1;

void putText(int fd, const char* text) {
    if (::write(fd, text, std::strlen(text)) < 0) {
    }
}

void* allocate(std::size_t size) {
    if (g_crashing.load() && g_allocations >= 0)
        putText(g_allocations, "allocated\n");
    return std::malloc(size ? size : 1);
}

} // namespace

void* operator new(std::size_t size) {
    if (void* memory = allocate(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    const std::string marker = folder + "/after-write";
    platform::system().installCrashDumpWriter(folder, [marker](const char* file, bool written) {
        const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            putText(fd, written ? "1 " : "0 ");
            putText(fd, file);
            ::close(fd);
        }
    });
    g_allocations = ::open((folder + "/allocations").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    g_crashing = true;
    ::raise(SIGSEGV);
    return 3; // not reached
}
