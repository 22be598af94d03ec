// The CPUID instruction, for the System backends built with GCC (Linux and mingw-w64).
#pragma once

#include "System.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define PELTO_HAVE_CPUID 1
#endif

namespace platform {

// Registers of one CPUID leaf; false (and zero registers) when the processor has no such leaf.
inline bool readCpuid(std::uint32_t leaf, std::uint32_t subLeaf, CpuIdRegisters& out) {
    out = CpuIdRegisters();
#ifdef PELTO_HAVE_CPUID
    const unsigned int highest = __get_cpuid_max(leaf & 0x80000000u, nullptr);
    if (highest == 0 || leaf > highest)
        return false;
    unsigned int a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(leaf, subLeaf, a, b, c, d);
    out.eax = a;
    out.ebx = b;
    out.ecx = c;
    out.edx = d;
    return true;
#else
    (void)leaf;
    (void)subLeaf;
    return false;
#endif
}

} // namespace platform
