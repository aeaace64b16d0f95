#include "core/crc32.h"

#include <memory>

#include "core/crc32_kernels.h"
#include "core/crc32_tables.h"
#include "dos/dos.h"
#include "dos/file.h"
#include "dos/path.h"

namespace core {

constinit const std::array<uint32_t, 256> Crc32Table = crc32_tables::MakeByteTable();

static_assert(crc32_tables::MakeByteTable()[1] == 0x77073096u);
static_assert(crc32_tables::MakeByteTable()[128] == 0xEDB88320u);
static_assert(crc32_tables::MakeByteTable()[255] == 0x2D02EF8Du);

namespace {

// The file is streamed in blocks of this size: large enough that a read costs little per
// byte, small enough to stay in the CPU's cache between the read and the CRC.
constexpr size_t kReadBlock = 256 * 1024;

Crc32KernelFn ChooseFastestKernel() { return SupportedCrc32Kernels().back().update; }

}  // namespace

uint32_t UpdateCrc32(uint32_t crc, const uint8_t* buffer, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        crc = Crc32Table[(crc ^ buffer[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

std::vector<Crc32Kernel> SupportedCrc32Kernels() {
    std::vector<Crc32Kernel> kernels = {{"slicing-by-16", UpdateCrc32Slicing16, 16}};
#if HATCH_CRC32_CLMUL
    if (CpuHasPclmul()) kernels.push_back({"sse4.1+pclmul", UpdateCrc32Pclmul, kPclmulMinLength});
    if (CpuHasVpclmul()) {
        kernels.push_back({"avx512+vpclmul", UpdateCrc32Vpclmul, kVpclmulMinLength});
    }
#endif
    return kernels;
}

uint32_t FastUpdateCrc32(uint32_t crc, const void* buffer, size_t count) {
    // Chosen once, on first use, by what this CPU can run.
    static const Crc32KernelFn fastest = ChooseFastestKernel();
    return fastest(crc, static_cast<const uint8_t*>(buffer), count);
}

std::string HexLong(uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift : {24, 16, 8, 0}) {
        const uint32_t byte = (value >> shift) & 0xFF;
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

FileCrc ReadFileCrc32(dos::File& file, std::string_view place) {
    const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kReadBlock);
    FileCrc result;
    uint32_t crc = 0xFFFFFFFFu;
    // A read that returns less than a full block has reached the end of the file.
    size_t got = 0;
    do {
        got = file.Read(buffer.get(), kReadBlock, place);
        crc = FastUpdateCrc32(crc, buffer.get(), got);
        result.length += got;
    } while (got == kReadBlock);
    result.crc = ~crc;
    return result;
}

std::string FileCrc32(const dos::Dos& dos, std::string_view path) {
    path = path.substr(0, dos::kMaxPath);
    // Opened for reading only: a write-protected file still gets its CRC.
    dos::File file(dos);
    if (file.TryOpen(path, dos::OpenMode::kRead) != dos::DosError::kNone) return "";
    const FileCrc crc = ReadFileCrc32(file, "FileCrc32");
    file.Close("FileCrc32");
    return HexLong(crc.crc);
}

}  // namespace core
