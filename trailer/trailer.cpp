#include "trailer/trailer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "dos/dos_error.h"
#include "dos/host.h"
#include "dos/host_lookup.h"
#include "dos/run_time_error.h"

namespace trailer {
namespace {

using dos::DosError;

constexpr size_t kCopyChunk = 64 * 1024;
constexpr int kTempNameTries = 100;

// Raises the run-time error for a failed host call (`result` is minus the host's errno).
[[noreturn]] void Fail(int64_t result, DosError fallback, std::string_view place,
                       const std::string& path) {
    const int host_error = static_cast<int>(-result);
    throw dos::RunTimeError(dos::DosErrorFromHost(host_error, fallback), std::string(place),
                            path + ": " + std::strerror(host_error));
}

// A host file descriptor that is closed, without reporting, when it goes out of scope.
class HostFile {
  public:
    HostFile(dos::Host& host, int fd) : host_(host), fd_(fd) {}
    ~HostFile() {
        if (fd_ >= 0) host_.Close(fd_);
    }
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    int fd() const { return fd_; }
    // Gives the descriptor up to the caller, unclosed.
    int Release() { return std::exchange(fd_, -1); }
    // Closes now; returns the host's result.
    int Close() { return host_.Close(std::exchange(fd_, -1)); }

  private:
    dos::Host& host_;
    int fd_;
};

// A temporary file that is removed unless the save that made it was completed. Declared
// before the temporary file's handle, so that the handle is closed before the file goes.
class TempFileGuard {
  public:
    explicit TempFileGuard(dos::Host& host) : host_(host) {}
    ~TempFileGuard() {
        if (!path_.empty()) host_.Unlink(path_);
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

    void Watch(std::string path) { path_ = std::move(path); }
    void Keep() { path_.clear(); }

  private:
    dos::Host& host_;
    std::string path_;
};

int OpenForReading(dos::Host& host, const std::string& path, std::string_view place) {
    const int fd = host.Open(path, dos::HostOpen::kReadOnly);
    if (fd < 0) Fail(fd, DosError::kAccessDenied, place, path);
    return fd;
}

uint64_t SizeOf(dos::Host& host, const HostFile& file, std::string_view place,
                const std::string& path) {
    dos::HostStat stat;
    const int result = host.FileStat(file.fd(), stat);
    if (result < 0) Fail(result, DosError::kReadFault, place, path);
    return stat.size;
}

// Reads exactly `count` bytes from `offset` on; fewer is the read error 100.
void ReadExactAt(dos::Host& host, const HostFile& file, void* buffer, size_t count, uint64_t offset,
                 std::string_view place, const std::string& path) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    while (got < count) {
        const int64_t result = host.ReadAt(file.fd(), bytes + got, count - got, offset + got);
        if (result < 0) Fail(result, DosError::kReadFault, place, path);
        if (result == 0) {
            throw dos::RunTimeError(DosError::kReadFault, std::string(place),
                                    path + ": file ends early");
        }
        got += static_cast<size_t>(result);
    }
}

// Writes all `count` bytes; a write that stores nothing (disk full) is the write error 101.
void WriteAll(dos::Host& host, const HostFile& file, const void* buffer, size_t count,
              std::string_view place, const std::string& path) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        const int64_t result = host.Write(file.fd(), bytes + done, count - done);
        if (result < 0) Fail(result, DosError::kWriteFault, place, path);
        if (result == 0) {
            throw dos::RunTimeError(DosError::kWriteFault, std::string(place),
                                    path + ": nothing written");
        }
        done += static_cast<size_t>(result);
    }
}

// A file shorter than a trailer has no place for the marker: reading it fails (100).
void CheckHoldsTrailer(uint64_t size, uint16_t n, std::string_view place, const std::string& path) {
    if (size < n + kTrailerOverhead) {
        throw dos::RunTimeError(DosError::kReadFault, std::string(place),
                                path + ": too short to hold a trailer");
    }
}

bool SameFile(const dos::HostStat& a, const dos::HostStat& b) {
    return a.device == b.device && a.inode == b.inode;
}

std::string DirectoryOf(const std::string& path) { return dos::HostDirOf(path); }

// The executable's own name: "/usr/bin/gostrel" -> "gostrel", "C:\\FIDO\\GOSTREL.EXE" ->
// "GOSTREL.EXE".
std::string NameOf(const std::string& path, const dos::Host& host) {
    const char* separators = host.Drives() == dos::HostDrives::kRealDrives ? "/\\" : "/";
    const size_t slash = path.find_last_of(separators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A save's copy is named after the executable: "<exe>.~" and eight upper-case hex digits.
constexpr std::string_view kCopyMark = ".~";
constexpr size_t kCopyDigits = 8;

std::string CopySuffix(uint32_t number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".~%08X", static_cast<unsigned>(number));
    return suffix;
}

// True when `name` in the executable's directory is a copy that a save of `exe_name` makes.
bool IsCopyName(std::string_view name, std::string_view exe_name) {
    if (name.size() != exe_name.size() + kCopyMark.size() + kCopyDigits) return false;
    if (name.substr(0, exe_name.size()) != exe_name) return false;
    if (name.substr(exe_name.size(), kCopyMark.size()) != kCopyMark) return false;
    for (const char c : name.substr(exe_name.size() + kCopyMark.size())) {
        if ((c < '0' || c > '9') && (c < 'A' || c > 'F')) return false;
    }
    return true;
}

// Removes the copies that saves of this executable left behind when they were killed. A save
// holds a lock on its copy until the copy is renamed over the executable or removed, and the
// system drops the lock of a killed program; so a copy that can be locked now belongs to no
// save in progress. Best effort: whatever cannot be listed, opened or locked stays.
void RemoveLeftoverCopies(dos::Host& host, const std::string& exe_path) {
    const std::string exe_name = NameOf(exe_path, host);
    std::vector<std::string> names;
    if (host.ListDir(DirectoryOf(exe_path), names) < 0) return;
    for (const std::string& name : names) {
        if (!IsCopyName(name, exe_name)) continue;
        const std::string path = exe_path + name.substr(exe_name.size());
        HostFile copy(host, host.Open(path, dos::HostOpen::kReadOnly));
        if (copy.fd() < 0 || host.Lock(copy.fd(), /*wait=*/false) < 0) continue;
        // Removed only while the name still names the file locked here: the save that held it
        // may have renamed it over the executable just before the lock was free.
        dos::HostStat held;
        dos::HostStat named;
        if (host.FileStat(copy.fd(), held) < 0 || host.Stat(path, named) < 0) continue;
        if (held.kind == dos::HostKind::kRegular && SameFile(held, named)) host.Unlink(path);
    }
}

// The copy a save writes: created beside the executable under a name no other file has, and
// locked through a second open of it, which the save keeps until the copy has been renamed, so
// that no other save takes it for a leftover. The lock thus outlives the close of the written
// descriptor, whose result tells whether the data reached the file.
struct Copy {
    std::string path;
    int fd = -1;       // for writing; owned by the caller's HostFile
    int lock_fd = -1;  // holds the lock; owned by the caller's HostFile
};

Copy CreateCopyBeside(dos::Host& host, const std::string& path, std::string_view place) {
    std::random_device random;
    uint32_t number = random();
    for (int attempt = 0; attempt < kTempNameTries; ++attempt, ++number) {
        Copy copy;
        copy.path = path + CopySuffix(number);
        copy.fd = host.Open(copy.path, dos::HostOpen::kCreateExclusive, 0600);
        if (copy.fd == -EEXIST) continue;
        if (copy.fd < 0) Fail(copy.fd, DosError::kAccessDenied, place, copy.path);
        HostFile created(host, copy.fd);
        HostFile locker(host, host.Open(copy.path, dos::HostOpen::kReadOnly));
        if (locker.fd() == -ENOENT) continue;  // removed already, by another save's sweep
        if (locker.fd() < 0) {
            host.Unlink(copy.path);
            Fail(locker.fd(), DosError::kAccessDenied, place, copy.path);
        }
        // Without locks on this host the copy stays unlocked, and other saves' sweeps cannot
        // lock it either, so they leave it alone.
        host.Lock(locker.fd(), /*wait=*/true);
        // Another save's sweep may have taken the new file for a leftover in the moment before
        // it was locked; then the name is gone (or names another file), and the next is tried.
        dos::HostStat mine;
        dos::HostStat named;
        int result = host.FileStat(created.fd(), mine);
        if (result < 0) {
            host.Unlink(copy.path);
            Fail(result, DosError::kAccessDenied, place, copy.path);
        }
        result = host.Stat(copy.path, named);
        if (result == -ENOENT || (result == 0 && !SameFile(mine, named))) continue;
        if (result < 0) {
            host.Unlink(copy.path);
            Fail(result, DosError::kAccessDenied, place, copy.path);
        }
        copy.fd = created.Release();
        copy.lock_fd = locker.Release();
        return copy;
    }
    throw dos::RunTimeError(DosError::kAccessDenied, std::string(place),
                            path + ": no free temporary name");
}

}  // namespace

ExecutableTrailer::ExecutableTrailer(dos::Host& host)
    : ExecutableTrailer(host, host.ExecutablePath()) {}

ExecutableTrailer::ExecutableTrailer(dos::Host& host, std::string exe_path)
    : host_(host), exe_path_(std::move(exe_path)) {
    // Where a running program cannot be replaced, a save moves it aside to a leftover name
    // that only its end frees; the next start removes what has been freed since.
    if (host_.Drives() == dos::HostDrives::kRealDrives && !exe_path_.empty()) {
        RemoveLeftoverCopies(host_, exe_path_);
    }
}

std::vector<uint8_t> ExecutableTrailer::ReadTail(uint16_t n, std::string_view place) const {
    HostFile file(host_, OpenForReading(host_, exe_path_, place));
    const uint64_t size = SizeOf(host_, file, place, exe_path_);
    CheckHoldsTrailer(size, n, place, exe_path_);
    std::vector<uint8_t> tail(n + kTrailerOverhead);
    ReadExactAt(host_, file, tail.data(), tail.size(), size - tail.size(), place, exe_path_);
    const int closed = file.Close();
    if (closed < 0) Fail(closed, DosError::kReadFault, place, exe_path_);
    return tail;
}

namespace {

bool StartsWithMarker(const std::vector<uint8_t>& tail) {
    return tail.size() >= kTrailerMarker.size() &&
           std::memcmp(tail.data(), kTrailerMarker.data(), kTrailerMarker.size()) == 0;
}

}  // namespace

bool ExecutableTrailer::TrailerPresent(uint16_t n) const {
    return StartsWithMarker(ReadTail(n, "TrailerPresent"));
}

bool ExecutableTrailer::ReadTrailer(void* payload, uint16_t n) const {
    // Read into a buffer of our own so that a failure leaves the caller's payload untouched.
    const std::vector<uint8_t> tail = ReadTail(n, "ReadTrailer");
    if (!StartsWithMarker(tail)) return false;
    if (n > 0) std::memcpy(payload, tail.data() + kTrailerMarker.size(), n);
    return true;
}

bool ExecutableTrailer::AppendTrailer(const void* payload, uint16_t n) {
    if (TrailerPresent(n)) return false;
    Save(payload, n, /*replace_trailer=*/false, "AppendTrailer");
    return true;
}

bool ExecutableTrailer::RewriteTrailer(const void* payload, uint16_t n) {
    if (!TrailerPresent(n)) return false;
    Save(payload, n, /*replace_trailer=*/true, "RewriteTrailer");
    return true;
}

void ExecutableTrailer::Save(const void* payload, uint16_t n, bool replace_trailer,
                             std::string_view place) {
    // Refuse before anything is written: the file itself must be writable for this user
    // (permission bits, immutable flag, read-only medium), even though it is replaced rather
    // than written, as a write-protected program must keep its settings.
    dos::HostStat stat;
    int result = host_.Stat(exe_path_, stat);
    if (result < 0) Fail(result, DosError::kAccessDenied, place, exe_path_);
    if (!stat.writable) {
        throw dos::RunTimeError(DosError::kAccessDenied, std::string(place),
                                exe_path_ + ": the file may not be written");
    }

    HostFile source(host_, OpenForReading(host_, exe_path_, place));
    uint64_t keep = SizeOf(host_, source, place, exe_path_);
    if (replace_trailer) {
        CheckHoldsTrailer(keep, n, place, exe_path_);
        keep -= n + kTrailerOverhead;
    }
    // Leftovers of killed saves go first: they may be what fills the disk.
    RemoveLeftoverCopies(host_, exe_path_);
    TempFileGuard guard(host_);
    const Copy copy = CreateCopyBeside(host_, exe_path_, place);
    const std::string& temp_path = copy.path;
    guard.Watch(temp_path);
    HostFile target(host_, copy.fd);
    // Held until the copy has been renamed over the executable (or removed by the guard).
    HostFile lock(host_, copy.lock_fd);
    result = host_.FileChmod(target.fd(), stat.mode);
    if (result < 0) Fail(result, DosError::kAccessDenied, place, temp_path);

    std::vector<uint8_t> buffer(kCopyChunk);
    for (uint64_t done = 0; done < keep;) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(keep - done, buffer.size()));
        ReadExactAt(host_, source, buffer.data(), chunk, done, place, exe_path_);
        WriteAll(host_, target, buffer.data(), chunk, place, temp_path);
        done += chunk;
    }
    std::vector<uint8_t> tail(kTrailerMarker.begin(), kTrailerMarker.end());
    const auto* bytes = static_cast<const uint8_t*>(payload);
    tail.insert(tail.end(), bytes, bytes + n);
    tail.push_back(kTrailerEndByte);
    WriteAll(host_, target, tail.data(), tail.size(), place, temp_path);

    result = host_.Sync(target.fd());
    if (result < 0) Fail(result, DosError::kWriteFault, place, temp_path);
    result = target.Close();
    if (result < 0) Fail(result, DosError::kWriteFault, place, temp_path);
    source.Close();

    result = host_.Rename(temp_path, exe_path_);
    if (result == -EACCES && host_.Drives() == dos::HostDrives::kRealDrives) {
        result = MoveRunningAside(temp_path);
    }
    if (result < 0) Fail(result, DosError::kAccessDenied, place, exe_path_);
    guard.Keep();
    // The rename is only lasting once the directory itself is on disk.
    const std::string dir = DirectoryOf(exe_path_);
    result = host_.SyncDir(dir);
    if (result < 0) Fail(result, DosError::kWriteFault, place, dir);
}

int ExecutableTrailer::MoveRunningAside(const std::string& temp_path) {
    // A running program may be renamed, not replaced: it goes to a leftover name of its own
    // (which no save holds, so a later sweep removes it once the program has ended), and the
    // new copy takes its name. Should that fail, the program gets its name back.
    std::random_device random;
    uint32_t number = random();
    int result = -EEXIST;
    std::string aside;
    for (int attempt = 0; attempt < kTempNameTries && result == -EEXIST; ++attempt, ++number) {
        aside = exe_path_ + CopySuffix(number);
        dos::HostStat taken;
        if (host_.Stat(aside, taken) == 0) continue;
        result = host_.Rename(exe_path_, aside);
    }
    if (result < 0) return result;
    result = host_.Rename(temp_path, exe_path_);
    if (result < 0) host_.Rename(aside, exe_path_);
    return result;
}

}  // namespace trailer
