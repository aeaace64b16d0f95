#pragma once

// The CRC-32 kernels behind FastUpdateCrc32. Each gives exactly the result of UpdateCrc32
// (no inversion at either end) for any length and any alignment; they differ only in speed.
// Tests and the benchmark reach every kernel through this list.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

using Crc32KernelFn = uint32_t (*)(uint32_t crc, const uint8_t* data, size_t count);

struct Crc32Kernel {
    const char* name;
    Crc32KernelFn update;
    // Shorter buffers are handed on to a simpler kernel inside; tests cross this boundary.
    size_t min_length;
};

// Sixteen table lookups per 16 bytes, with tables built at compile time. Any CPU.
uint32_t UpdateCrc32Slicing16(uint32_t crc, const uint8_t* data, size_t count);

// Every kernel this build holds that this CPU can run, slowest first; the last one is what
// FastUpdateCrc32 uses.
std::vector<Crc32Kernel> SupportedCrc32Kernels();

// The carry-less multiply kernels, present on x86 builds with GCC or Clang. Call them only
// when SupportedCrc32Kernels lists them.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define HATCH_CRC32_CLMUL 1
bool CpuHasPclmul();
bool CpuHasVpclmul();      // AVX-512 with the wide carry-less multiply
bool CpuHasVpclmulAvx2();  // the wide carry-less multiply on 256-bit registers
uint32_t UpdateCrc32Pclmul(uint32_t crc, const uint8_t* data, size_t count);
uint32_t UpdateCrc32Vpclmul(uint32_t crc, const uint8_t* data, size_t count);
uint32_t UpdateCrc32VpclmulAvx2(uint32_t crc, const uint8_t* data, size_t count);
inline constexpr size_t kPclmulMinLength = 64;
inline constexpr size_t kVpclmulMinLength = 256;
inline constexpr size_t kVpclmulAvx2MinLength = 256;
#endif

}  // namespace core
