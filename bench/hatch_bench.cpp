// Benchmark helper for scripts/bench.sh.
//
//   hatch_bench kernels                 CRC-32 throughput of every kernel next to memcpy's, in GB/s
//   hatch_bench pairs N GOAL DIR FILE HATCH...
//                                       N pairs of `cat FILE >/dev/null` and the command HATCH...,
//                                       both run in DIR, side by side in alternating order; prints
//                                       min/median/max of each, of the ratio hatch/cat pair by
//                                       pair, the hatch's peak resident memory, and whether the
//                                       median ratio meets GOAL. DIR/NETMAIL and DIR/TIC are
//                                       emptied after every hatch (untimed).
//   hatch_bench mkfile PATH BYTES       a file of pseudo-random bytes
//   hatch_bench gostrelfile PATH [HOSTDIR]
//                                       a Gostrel file (538 bytes) with relative directories, or
//                                       with HOSTDIR/NETMAIL/ and HOSTDIR/TIC/ (host form)
//   hatch_bench growth RUNS DIR GOSTREL [COUNTS...]
//                                       the growth table: a hatch (frozen clock) in a tree with
//                                       COUNTS (default 0 1000 5000 20000) TIC files of the
//                                       clock's step, messages, or entries beside NETMAIL and
//                                       TIC, both forms: median CPU ms over RUNS hatches and the
//                                       system calls of one (strace -f -c, when installed)
//   hatch_bench loop N DIR GOSTREL      N hatches in one frozen clock step, the files staying,
//                                       against N hatches in an empty tree, both forms
//   hatch_bench filecrc PATH            FileCrc32 of a file (a DOS path; "/" separates too)

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "core/hatch_record.h"
#include "core/output_form.h"
#include "core/tic_writer.h"
#include "crc32_kernels.h"
#include "dos/clock.h"
#include "dos/dos.h"
#include "dos/platform_host.h"

extern char** environ;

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

// The target of the memcpy row: a second buffer of the same size.
std::vector<uint8_t> copy_target;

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
    // memcpy: what a read costs the CPU per byte, the yardstick for a CRC that is to cost less
    // than the copy it rides on.
    std::vector<Row> rows = {
        {"memcpy (the yardstick)",
         [](uint32_t crc, const uint8_t* data, size_t count) {
             std::memcpy(copy_target.data(), data, count);
             return crc ^ copy_target[count / 2];
         }},
        {"byte table (UpdateCrc32)", [](uint32_t crc, const uint8_t* data, size_t count) {
             for (size_t done = 0; done < count;) {
                 const size_t n = std::min<size_t>(count - done, 65535);
                 crc = core::UpdateCrc32(crc, data + done, static_cast<uint16_t>(n));
                 done += n;
             }
             return crc;
         }}};
    for (const core::Crc32Kernel& kernel : core::SupportedCrc32Kernels()) {
        rows.push_back({kernel.name, kernel.update});
    }

    std::printf("%-26s %16s %16s\n", "", "256 KiB block", "64 MiB buffer");
    for (const Row& row : rows) {
        copy_target.assign(block.size(), 0);
        const double cached = Throughput(block, 0.3, row.update);
        copy_target.assign(large.size(), 0);
        const double memory = Throughput(large, 0.3, row.update);
        std::printf("%-26s %11.2f GB/s %11.2f GB/s\n", row.name.c_str(), cached / 1e9,
                    memory / 1e9);
    }
    copy_target = {};
    std::printf("FastUpdateCrc32 uses: %s\n", core::SupportedCrc32Kernels().back().name);
    return 0;
}

// One run of a program: wall time, CPU time (user and system) and peak resident memory.
struct Run {
    double wall_ms = 0;
    double cpu_ms = 0;
    long max_rss_kib = 0;
};

// Runs `argv` in `dir` with its output to /dev/null, with `env` added to the environment;
// false when it cannot be run or fails.
bool RunOnce(const std::vector<std::string>& argv, const std::string& dir, Run& run,
             const std::vector<std::string>& env = {}) {
    std::vector<std::string> environment = env;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "hatch_bench: cannot run %s: %s\n", args[0], std::strerror(spawned));
        return false;
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    const auto end = Clock::now();
    run.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.max_rss_kib = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "hatch_bench: %s ended with status %d\n", args[0], status);
        return false;
    }
    return true;
}

// Removes every entry of `dir` (files only; a missing directory is fine).
void Empty(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
    }
    closedir(d);
}

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// N pairs of cat and the hatch, side by side: each pair runs both, in turns first, so that a
// change in the machine's load falls on both sides alike.
int Pairs(int pairs, double goal, const std::string& dir, const std::string& file,
          const std::vector<std::string>& hatch) {
    const std::vector<std::string> cat = {"cat", file};
    const auto clean = [&] {
        Empty(dir + "/NETMAIL");
        Empty(dir + "/TIC");
    };
    Run run;
    for (int i = 0; i < 3; ++i) {  // warm-up: caches, the page cache, the loader
        if (!RunOnce(cat, dir, run) || !RunOnce(hatch, dir, run)) return 1;
        clean();
    }
    std::vector<double> cat_ms, hatch_ms, ratios, cat_cpu, hatch_cpu;
    long peak_rss_kib = 0;
    for (int i = 0; i < pairs; ++i) {
        Run c;
        Run h;
        const bool cat_first = i % 2 == 0;
        if (cat_first && !RunOnce(cat, dir, c)) return 1;
        if (!RunOnce(hatch, dir, h)) return 1;
        if (!cat_first && !RunOnce(cat, dir, c)) return 1;
        clean();
        cat_ms.push_back(c.wall_ms);
        hatch_ms.push_back(h.wall_ms);
        ratios.push_back(h.wall_ms / c.wall_ms);
        cat_cpu.push_back(c.cpu_ms);
        hatch_cpu.push_back(h.cpu_ms);
        peak_rss_kib = std::max(peak_rss_kib, h.max_rss_kib);
    }
    const auto print = [](const char* what, const Spread& s, const char* unit) {
        std::printf("  %-24s min %9.3f  median %9.3f  max %9.3f %s\n", what, s.min, s.median, s.max,
                    unit);
    };
    print("cat, wall", SpreadOf(cat_ms), "ms");
    print("hatch, wall", SpreadOf(hatch_ms), "ms");
    print("hatch/cat, pair by pair", SpreadOf(ratios), "");
    print("cat, CPU (user+system)", SpreadOf(cat_cpu), "ms");
    print("hatch, CPU (user+system)", SpreadOf(hatch_cpu), "ms");
    const double median = SpreadOf(ratios).median;
    std::printf("  hatch peak resident memory: %.1f MiB\n",
                static_cast<double>(peak_rss_kib) / 1024.0);
    std::printf("  median ratio %.3f over %d pairs: goal <= %.2f %s\n", median, pairs, goal,
                median <= goal ? "met" : "NOT met");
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

// A Gostrel file with relative DOS directories, or with `host_dir`/NETMAIL/ and
// `host_dir`/TIC/ (host form) when `host_dir` is given.
int GostrelFile(const char* path, const std::string& host_dir = "") {
    core::HatchRecord record;
    record.NetmailPath.Assign(host_dir.empty() ? "NETMAIL\\" : host_dir + "/NETMAIL/");
    record.FromName.Assign("Bench Point");
    record.FromAddress.Assign("2:280/101.5");
    record.ToName.Assign("Bench Uplink");
    record.ToAddress.Assign("2:280/100");
    record.FileArea.Assign("BENCH");
    record.FileName.Assign("TEMPLATE.ZIP");
    record.Description.Assign("Benchmark file");
    record.Password.Assign("BENCH");
    record.TicPath.Assign(host_dir.empty() ? "TIC\\" : host_dir + "/TIC/");
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        std::perror(path);
        return 1;
    }
    const bool ok = std::fwrite(&record, sizeof(record), 1, out) == 1;
    return std::fclose(out) == 0 && ok ? 0 : 1;
}

// The frozen clock of the growth runs and the six digits of its TIC name.
constexpr const char* kFrozenTime = "1994-03-15 14:30:42";
constexpr uint32_t kFrozenDigits = 0x6F73D5;

// libfaketime, which freezes the clock of a program it is preloaded into; "" when missing.
std::string FakeTimeLibrary() {
    std::error_code ignored;
    for (const auto& arch : std::filesystem::directory_iterator("/usr/lib", ignored)) {
        const std::filesystem::path candidate = arch.path() / "faketime/libfaketime.so.1";
        if (std::filesystem::exists(candidate, ignored)) return candidate.string();
    }
    return "";
}

std::set<std::string> EntriesOf(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d)) names.insert(entry->d_name);
        closedir(d);
    }
    return names;
}

void Touch(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
}

// What fills a tree before it is hatched into.
enum class Crowd { kTicFiles, kMessages, kBeside };

const char* CrowdName(Crowd crowd) {
    switch (crowd) {
        case Crowd::kTicFiles:
            return "TIC files of the step";
        case Crowd::kMessages:
            return "messages";
        case Crowd::kBeside:
            return "entries beside the tree";
    }
    return "";
}

// A fresh tree in `cell`: NETMAIL, TIC, BENCH.KX, small.bin (1 KiB), and `count` entries of
// `crowd`, named as the form writes them.
bool MakeTree(const std::string& cell, bool host, Crowd crowd, int count) {
    std::error_code error;
    std::filesystem::remove_all(cell, error);
    std::filesystem::create_directories(cell + "/NETMAIL");
    std::filesystem::create_directories(cell + "/TIC");
    if (GostrelFile((cell + "/BENCH.KX").c_str(), host ? cell : "") != 0) return false;
    if (MakeFile((cell + "/small.bin").c_str(), 1024) != 0) return false;
    for (int i = 0; i < count; ++i) {
        char name[32];
        switch (crowd) {
            case Crowd::kTicFiles:
                std::snprintf(
                    name, sizeof(name), "TIC/%s",
                    core::TicFileName("", kFrozenDigits + static_cast<unsigned>(i),
                                      host ? core::OutputForm::kHost : core::OutputForm::kDos)
                        .c_str());
                break;
            case Crowd::kMessages:
                std::snprintf(name, sizeof(name), host ? "NETMAIL/%d.msg" : "NETMAIL/%d.MSG",
                              i + 1);
                break;
            case Crowd::kBeside:
                std::snprintf(name, sizeof(name), "F%07d.DAT", i);
                break;
        }
        Touch(cell + "/" + name);
    }
    return true;
}

// Removes what hatches added to NETMAIL and TIC since `before` was taken.
struct Outputs {
    std::string cell;
    std::set<std::string> netmail = EntriesOf(cell + "/NETMAIL");
    std::set<std::string> tic = EntriesOf(cell + "/TIC");

    void RemoveNew() const {
        for (const auto& [dir, keep] :
             {std::pair{cell + "/NETMAIL", &netmail}, std::pair{cell + "/TIC", &tic}}) {
            for (const std::string& name : EntriesOf(dir)) {
                if (keep->count(name) == 0) unlink((dir + "/" + name).c_str());
            }
        }
    }
};

// The system calls of one run of `argv` in `dir` (strace -f -c); -1 without strace.
long SystemCalls(const std::vector<std::string>& argv, const std::string& dir,
                 const std::vector<std::string>& env) {
    static const bool have_strace = std::system("command -v strace >/dev/null 2>&1") == 0;
    if (!have_strace) return -1;
    const std::string report = dir + "/../strace.txt";
    std::vector<std::string> traced = {"strace", "-f", "-c", "-o", report};
    traced.insert(traced.end(), argv.begin(), argv.end());
    Run run;
    if (!RunOnce(traced, dir, run, env)) return -1;
    long calls = -1;
    if (std::FILE* in = std::fopen(report.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof(line), in) != nullptr) {
            char fields[6][64] = {};
            const int n = std::sscanf(line, "%63s %63s %63s %63s %63s %63s", fields[0], fields[1],
                                      fields[2], fields[3], fields[4], fields[5]);
            if (n >= 5 && std::strcmp(fields[n - 1], "total") == 0) calls = std::atol(fields[3]);
        }
        std::fclose(in);
    }
    unlink(report.c_str());
    return calls;
}

struct Cell {
    double median_ms = 0;
    long calls = -1;
};

// `runs` hatches in the tree `cell`, each into the same crowd (what a hatch adds is removed
// after it, untimed): the median CPU time (user + system) and the calls of one more.
bool MeasureCell(const std::string& cell, int runs, const std::string& gostrel,
                 const std::vector<std::string>& env, Cell& result) {
    const std::vector<std::string> hatch = {gostrel, "BENCH", "small.bin"};
    const Outputs outputs{cell};
    Run run;
    if (!RunOnce(hatch, cell, run, env)) return false;  // warm-up
    outputs.RemoveNew();
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        if (!RunOnce(hatch, cell, run, env)) return false;
        outputs.RemoveNew();
        cpu.push_back(run.cpu_ms);
    }
    result.median_ms = SpreadOf(cpu).median;
    result.calls = SystemCalls(hatch, cell, env);
    outputs.RemoveNew();
    return true;
}

// The environment that freezes a program's clock; empty, said on standard error, without
// libfaketime.
std::vector<std::string> FrozenClock() {
    const std::string library = FakeTimeLibrary();
    if (library.empty()) {
        std::fprintf(stderr, "hatch_bench: libfaketime is missing (apt-get install libfaketime)\n");
        return {};
    }
    return {"LD_PRELOAD=" + library, std::string("FAKETIME=") + kFrozenTime};
}

int Growth(int runs, const std::string& dir, const std::string& gostrel, std::vector<int> counts) {
    const std::vector<std::string> env = FrozenClock();
    if (env.empty()) return 1;
    if (counts.empty()) counts = {0, 1000, 5000, 20000};
    const std::string cell = dir + "/c";
    std::printf("  %-24s %7s | %9s %6s %7s | %9s %6s %7s\n", "entries present", "", "DOS ms", "x",
                "calls", "host ms", "x", "calls");
    Cell empty[2];
    for (const Crowd crowd : {Crowd::kTicFiles, Crowd::kMessages, Crowd::kBeside}) {
        for (const int count : counts) {
            if (count == 0 && crowd != Crowd::kTicFiles) continue;
            Cell cells[2];
            for (const bool host : {false, true}) {
                if (!MakeTree(cell, host, crowd, count) ||
                    !MeasureCell(cell, runs, gostrel, env, cells[host ? 1 : 0])) {
                    return 1;
                }
                if (count == 0) empty[host ? 1 : 0] = cells[host ? 1 : 0];
            }
            std::printf("  %-24s %7d | %9.3f %6.2f %7ld | %9.3f %6.2f %7ld\n",
                        count == 0 ? "none" : CrowdName(crowd), count, cells[0].median_ms,
                        cells[0].median_ms / empty[0].median_ms, cells[0].calls, cells[1].median_ms,
                        cells[1].median_ms / empty[1].median_ms, cells[1].calls);
            std::fflush(stdout);
        }
    }
    std::error_code error;
    std::filesystem::remove_all(cell, error);
    return 0;
}

// `n` hatches in one frozen clock step whose files stay, against `n` hatches in an empty tree
// (each one's files removed after it), both forms: total and median CPU per hatch.
int Loop(int n, const std::string& dir, const std::string& gostrel) {
    const std::vector<std::string> env = FrozenClock();
    if (env.empty()) return 1;
    const std::string cell = dir + "/c";
    const std::vector<std::string> hatch = {gostrel, "BENCH", "small.bin"};
    for (const bool host : {false, true}) {
        double totals[2] = {};
        double medians[2] = {};
        for (const bool keep : {false, true}) {
            if (!MakeTree(cell, host, Crowd::kTicFiles, 0)) return 1;
            const Outputs outputs{cell};
            std::vector<double> cpu;
            Run run;
            for (int i = 0; i < n; ++i) {
                if (!RunOnce(hatch, cell, run, env)) return 1;
                if (!keep) outputs.RemoveNew();
                cpu.push_back(run.cpu_ms);
                totals[keep ? 1 : 0] += run.cpu_ms;
            }
            medians[keep ? 1 : 0] = SpreadOf(cpu).median;
            if (keep && (EntriesOf(cell + "/TIC").size() != static_cast<size_t>(n) + 2 ||
                         EntriesOf(cell + "/NETMAIL").size() != static_cast<size_t>(n) + 2)) {
                std::fprintf(stderr,
                             "hatch_bench: %d hatches did not leave %d TIC files and "
                             "messages\n",
                             n, n);
                return 1;
            }
        }
        std::printf(
            "  %-5s %d hatches: empty tree %8.0f ms CPU (median %.3f ms), one clock step "
            "%8.0f ms CPU (median %.3f ms): %.2fx\n",
            host ? "host" : "DOS", n, totals[0], medians[0], totals[1], medians[1],
            totals[1] / totals[0]);
        std::fflush(stdout);
    }
    std::error_code error;
    std::filesystem::remove_all(cell, error);
    return 0;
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
    if (command == "pairs" && argc >= 7) {
        const int pairs = std::atoi(argv[2]);
        const double goal = std::atof(argv[3]);
        if (pairs > 0 && goal > 0) {
            return Pairs(pairs, goal, argv[4], argv[5],
                         std::vector<std::string>(argv + 6, argv + argc));
        }
    }
    if (command == "mkfile" && argc == 4)
        return MakeFile(argv[2], std::strtoull(argv[3], nullptr, 10));
    if (command == "gostrelfile" && (argc == 3 || argc == 4)) {
        return GostrelFile(argv[2], argc == 4 ? argv[3] : "");
    }
    if (command == "growth" && argc >= 5 && std::atoi(argv[2]) > 0) {
        std::vector<int> counts;
        for (int i = 5; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
        return Growth(std::atoi(argv[2]), argv[3], argv[4], counts);
    }
    if (command == "loop" && argc == 5 && std::atoi(argv[2]) > 0) {
        return Loop(std::atoi(argv[2]), argv[3], argv[4]);
    }
    if (command == "filecrc" && argc == 3) return FileCrc(argv[2]);
    std::fprintf(stderr,
                 "usage: hatch_bench kernels | pairs N GOAL DIR FILE HATCH... | mkfile PATH BYTES |"
                 " gostrelfile PATH [HOSTDIR] | growth RUNS DIR GOSTREL [COUNTS...] |"
                 " loop N DIR GOSTREL | filecrc PATH\n");
    return 2;
}
