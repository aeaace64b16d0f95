// Benchmark helper for scripts/bench.sh.
//
//   hatch_bench kernels                 CRC-32 throughput of every kernel, in GB/s
//   hatch_bench mkfile PATH BYTES       a file of pseudo-random bytes
//   hatch_bench gostrelfile PATH        a Gostrel file (538 bytes) with relative directories
//   hatch_bench filecrc PATH            FileCrc32 of a file (a DOS path; "/" separates too)

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "core/crc32_kernels.h"
#include "core/hatch_record.h"
#include "dos/clock.h"
#include "dos/dos.h"
#include "dos/platform_host.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keeps results alive so the work is not optimised away.
volatile uint32_t crc_sink;

void FillRandom(uint8_t* data, size_t count, uint64_t& state) {
    for (size_t i = 0; i < count; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const size_t n = count - i < 8 ? count - i : 8;
        std::memcpy(data + i, &state, n);
    }
}

// Bytes per second of `update` over `buffer`, repeated for at least `min_seconds`.
template <typename Update>
double Throughput(const std::vector<uint8_t>& buffer, double min_seconds, Update update) {
    uint32_t crc = 0xFFFFFFFFu;
    size_t bytes = 0;
    const auto start = Clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        crc = update(crc, buffer.data(), buffer.size());
        bytes += buffer.size();
        elapsed = Clock::now() - start;
    } while (elapsed.count() < min_seconds);
    crc_sink = crc;
    return static_cast<double>(bytes) / elapsed.count();
}

int Kernels() {
    uint64_t state = 0x9E3779B97F4A7C15u;
    std::vector<uint8_t> block(256 * 1024);
    std::vector<uint8_t> large(64 * 1024 * 1024);
    FillRandom(block.data(), block.size(), state);
    FillRandom(large.data(), large.size(), state);

    struct Row {
        std::string name;
        core::Crc32KernelFn update;
    };
    std::vector<Row> rows = {
        {"byte table (UpdateCrc32)", [](uint32_t crc, const uint8_t* data, size_t count) {
             for (size_t done = 0; done < count;) {
                 const size_t n = count - done < 65535 ? count - done : 65535;
                 crc = core::UpdateCrc32(crc, data + done, static_cast<uint16_t>(n));
                 done += n;
             }
             return crc;
         }}};
    for (const core::Crc32Kernel& kernel : core::SupportedCrc32Kernels()) {
        rows.push_back({kernel.name, kernel.update});
    }

    std::printf("%-26s %16s %16s\n", "CRC-32 kernel", "256 KiB block", "64 MiB buffer");
    for (const Row& row : rows) {
        const double cached = Throughput(block, 0.3, row.update);
        const double memory = Throughput(large, 0.3, row.update);
        std::printf("%-26s %11.2f GB/s %11.2f GB/s\n", row.name.c_str(), cached / 1e9,
                    memory / 1e9);
    }
    std::printf("FastUpdateCrc32 uses: %s\n", core::SupportedCrc32Kernels().back().name);
    return 0;
}

int MakeFile(const char* path, unsigned long long size) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        std::perror(path);
        return 1;
    }
    uint64_t state = 0x2545F4914F6CDD1Du ^ size;
    std::vector<uint8_t> chunk(1024 * 1024);
    for (unsigned long long done = 0; done < size;) {
        const size_t n = size - done < chunk.size() ? size - done : chunk.size();
        FillRandom(chunk.data(), n, state);
        if (std::fwrite(chunk.data(), 1, n, out) != n) {
            std::perror(path);
            std::fclose(out);
            return 1;
        }
        done += n;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

int GostrelFile(const char* path) {
    core::HatchRecord record;
    record.NetmailPath.Assign("NETMAIL\\");
    record.FromName.Assign("Bench Point");
    record.FromAddress.Assign("2:280/101.5");
    record.ToName.Assign("Bench Uplink");
    record.ToAddress.Assign("2:280/100");
    record.FileArea.Assign("BENCH");
    record.FileName.Assign("TEMPLATE.ZIP");
    record.Description.Assign("Benchmark file");
    record.Password.Assign("BENCH");
    record.TicPath.Assign("TIC\\");
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        std::perror(path);
        return 1;
    }
    const bool ok = std::fwrite(&record, sizeof(record), 1, out) == 1;
    return std::fclose(out) == 0 && ok ? 0 : 1;
}

int FileCrc(const char* path) {
    const std::unique_ptr<dos::Host> host = dos::MakePlatformHost();
    dos::SystemClock clock;
    const dos::Dos dos(*host, clock);
    std::printf("%s\n", core::FileCrc32(dos, path).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "kernels" && argc == 2) return Kernels();
    if (command == "mkfile" && argc == 4)
        return MakeFile(argv[2], std::strtoull(argv[3], nullptr, 10));
    if (command == "gostrelfile" && argc == 3) return GostrelFile(argv[2]);
    if (command == "filecrc" && argc == 3) return FileCrc(argv[2]);
    std::fprintf(stderr,
                 "usage: hatch_bench kernels | mkfile PATH BYTES | gostrelfile PATH | "
                 "filecrc PATH\n");
    return 2;
}
