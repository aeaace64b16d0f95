#include "trailer/trailer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "dos/dos_error.h"
#include "dos/host.h"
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

void SeekTo(dos::Host& host, const HostFile& file, uint64_t position, std::string_view place,
            const std::string& path) {
    const int64_t result = host.Seek(file.fd(), static_cast<int64_t>(position));
    if (result < 0) Fail(result, DosError::kReadFault, place, path);
}

// Reads exactly `count` bytes; fewer is the read error 100.
void ReadExact(dos::Host& host, const HostFile& file, void* buffer, size_t count,
               std::string_view place, const std::string& path) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    while (got < count) {
        const int64_t result = host.Read(file.fd(), bytes + got, count - got);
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

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Creates a new file beside `path` under a name no other file has; `temp_path` receives it.
int CreateTempBeside(dos::Host& host, const std::string& path, std::string& temp_path,
                     std::string_view place) {
    std::random_device random;
    uint32_t suffix = random();
    for (int attempt = 0; attempt < kTempNameTries; ++attempt, ++suffix) {
        char tail[16];
        std::snprintf(tail, sizeof tail, ".~%08X", static_cast<unsigned>(suffix));
        temp_path = path + tail;
        const int fd = host.Open(temp_path, dos::HostOpen::kCreateExclusive, 0600);
        if (fd >= 0) return fd;
        if (fd != -EEXIST) Fail(fd, DosError::kAccessDenied, place, temp_path);
    }
    throw dos::RunTimeError(DosError::kAccessDenied, std::string(place),
                            path + ": no free temporary name");
}

}  // namespace

ExecutableTrailer::ExecutableTrailer(dos::Host& host)
    : ExecutableTrailer(host, host.ExecutablePath()) {}

ExecutableTrailer::ExecutableTrailer(dos::Host& host, std::string exe_path)
    : host_(host), exe_path_(std::move(exe_path)) {}

bool ExecutableTrailer::TrailerPresent(uint16_t n) const {
    constexpr std::string_view kPlace = "TrailerPresent";
    HostFile file(host_, OpenForReading(host_, exe_path_, kPlace));
    const uint64_t size = SizeOf(host_, file, kPlace, exe_path_);
    CheckHoldsTrailer(size, n, kPlace, exe_path_);
    SeekTo(host_, file, size - (n + kTrailerOverhead), kPlace, exe_path_);
    char marker[kTrailerMarker.size()];
    ReadExact(host_, file, marker, sizeof marker, kPlace, exe_path_);
    const int closed = file.Close();
    if (closed < 0) Fail(closed, DosError::kReadFault, kPlace, exe_path_);
    return std::string_view(marker, sizeof marker) == kTrailerMarker;
}

bool ExecutableTrailer::ReadTrailer(void* payload, uint16_t n) const {
    constexpr std::string_view kPlace = "ReadTrailer";
    if (!TrailerPresent(n)) return false;
    HostFile file(host_, OpenForReading(host_, exe_path_, kPlace));
    const uint64_t size = SizeOf(host_, file, kPlace, exe_path_);
    CheckHoldsTrailer(size, n, kPlace, exe_path_);
    // Read into a buffer of our own so that a failure leaves the caller's payload untouched.
    std::vector<uint8_t> stored(n);
    SeekTo(host_, file, size - (n + 1), kPlace, exe_path_);
    ReadExact(host_, file, stored.data(), n, kPlace, exe_path_);
    const int closed = file.Close();
    if (closed < 0) Fail(closed, DosError::kReadFault, kPlace, exe_path_);
    if (n > 0) std::memcpy(payload, stored.data(), n);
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
    std::string temp_path;
    TempFileGuard guard(host_);
    HostFile target(host_, CreateTempBeside(host_, exe_path_, temp_path, place));
    guard.Watch(temp_path);
    result = host_.FileChmod(target.fd(), stat.mode);
    if (result < 0) Fail(result, DosError::kAccessDenied, place, temp_path);

    std::vector<uint8_t> buffer(kCopyChunk);
    for (uint64_t left = keep; left > 0;) {
        const size_t chunk = left < buffer.size() ? static_cast<size_t>(left) : buffer.size();
        ReadExact(host_, source, buffer.data(), chunk, place, exe_path_);
        WriteAll(host_, target, buffer.data(), chunk, place, temp_path);
        left -= chunk;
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
    if (result < 0) Fail(result, DosError::kAccessDenied, place, exe_path_);
    guard.Keep();
    // The rename is only lasting once the directory itself is on disk.
    const std::string dir = DirectoryOf(exe_path_);
    result = host_.SyncDir(dir);
    if (result < 0) Fail(result, DosError::kWriteFault, place, dir);
}

}  // namespace trailer
