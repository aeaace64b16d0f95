#include "dos/file.h"

#include <cerrno>
#include <cstring>

#include "dos/clock.h"
#include "dos/dos.h"
#include "dos/host_lookup.h"
#include "dos/run_time_error.h"

namespace dos {

namespace {

HostOpen HostOpenFor(OpenMode mode) {
    switch (mode) {
        case OpenMode::kRead:
            return HostOpen::kReadOnly;
        case OpenMode::kReadWrite:
            return HostOpen::kReadWrite;
        case OpenMode::kAppend:
            return HostOpen::kAppend;
        case OpenMode::kCreate:
            return HostOpen::kCreateTruncate;
        case OpenMode::kCreateNew:
            return HostOpen::kCreateExclusive;
    }
    return HostOpen::kReadOnly;
}

}  // namespace

File::File(const Dos& dos) : dos_(dos) {}

File::~File() {
    if (fd_ >= 0) dos_.host().Close(fd_);
}

DosError File::HostFailure(int64_t result, DosError fallback) {
    last_host_error_ = static_cast<int>(-result);
    return DosErrorFromHost(last_host_error_, fallback);
}

std::string File::Detail(DosError error) const {
    const std::string& who = host_path_.empty() ? dos_path_ : host_path_;
    const char* reason =
        last_host_error_ != 0 ? std::strerror(last_host_error_) : DosErrorText(error);
    return who + ": " + reason;
}

DosError File::TryOpen(std::string_view dos_path, OpenMode mode) {
    Reset(dos_path);
    if (const DosError error = dos_.TryHostPath(dos_path, host_path_); error != DosError::kNone) {
        return error;
    }
    return OpenResolved(mode);
}

DosError File::TryOpenHost(std::string_view host_path, OpenMode mode) {
    Reset(host_path);
    host_path_ = std::string(host_path);
    return OpenResolved(mode);
}

void File::Reset(std::string_view name) {
    if (fd_ >= 0) {
        dos_.host().Close(fd_);
        fd_ = -1;
    }
    dos_path_ = std::string(name);
    host_path_.clear();
    last_host_error_ = 0;
}

DosError File::OpenResolved(OpenMode mode) {
    Host& host = dos_.host();
    const int fd = host.Open(host_path_, HostOpenFor(mode));
    if (fd < 0) return HostFailure(fd, DosError::kAccessDenied);

    HostStat stat;
    if (const int result = host.FileStat(fd, stat); result < 0) {
        host.Close(fd);
        // A file this open created must not outlive the failed open: a caller that finds the
        // name taken would move on to the next one and leave it behind.
        if (mode == OpenMode::kCreateNew) host.Unlink(host_path_);
        return HostFailure(result, DosError::kAccessDenied);
    }
    // Reading a directory as a file succeeds on POSIX; DOS refuses it.
    if (stat.kind == HostKind::kDirectory) {
        host.Close(fd);
        return DosError::kAccessDenied;
    }
    if (mode == OpenMode::kAppend) {
        if (const int64_t result = host.Seek(fd, static_cast<int64_t>(stat.size)); result < 0) {
            host.Close(fd);
            return HostFailure(result, DosError::kAccessDenied);
        }
    }
    fd_ = fd;
    return DosError::kNone;
}

DosError File::TryCreateUnnamed(std::string_view dos_path) {
    Reset(dos_path);
    std::string host_path;
    if (const DosError error = dos_.TryHostPath(dos_path, host_path); error != DosError::kNone) {
        return error;
    }
    return CreateUnnamedBeside(host_path);
}

DosError File::TryCreateUnnamedHost(std::string_view host_path) {
    Reset(host_path);
    return CreateUnnamedBeside(std::string(host_path));
}

DosError File::CreateUnnamedBeside(const std::string& host_path) {
    const std::string dir = HostDirOf(host_path);
    host_path_ = dir;
    const int fd = dos_.host().CreateUnnamed(dir);
    if (fd < 0) return HostFailure(fd, DosError::kAccessDenied);
    fd_ = fd;
    return DosError::kNone;
}

DosError File::TryPublish(std::string_view dos_path) {
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    std::string host_path;
    if (const DosError error = dos_.TryHostPath(dos_path, host_path); error != DosError::kNone) {
        return error;
    }
    return PublishResolved(host_path);
}

DosError File::TryPublishHost(std::string_view host_path) {
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    return PublishResolved(std::string(host_path));
}

DosError File::PublishResolved(const std::string& host_path) {
    const int result = dos_.host().Publish(fd_, host_path);
    if (result == -EEXIST) return DosError::kFileExists;
    if (result < 0) return HostFailure(result, DosError::kAccessDenied);
    host_path_ = host_path;
    return DosError::kNone;
}

DosError File::TryRead(void* buffer, size_t count, size_t& got) {
    got = 0;
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    const int64_t result = dos_.host().Read(fd_, buffer, count);
    if (result < 0) return HostFailure(result, DosError::kReadFault);
    got = static_cast<size_t>(result);
    return DosError::kNone;
}

DosError File::TryWrite(const void* buffer, size_t count) {
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    if (count == 0) return DosError::kNone;
    const int64_t result = dos_.host().Write(fd_, buffer, count);
    if (result < 0) return HostFailure(result, DosError::kWriteFault);
    // The host writes everything it can; fewer bytes stored means the medium is full.
    if (static_cast<uint64_t>(result) < count) return DosError::kWriteFault;
    return DosError::kNone;
}

DosError File::TrySeek(uint64_t position) {
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    const int64_t result = dos_.host().Seek(fd_, static_cast<int64_t>(position));
    if (result < 0) return HostFailure(result, DosError::kReadFault);
    return DosError::kNone;
}

DosError File::TrySize(uint64_t& size) {
    size = 0;
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    HostStat stat;
    if (const int result = dos_.host().FileStat(fd_, stat); result < 0) {
        return HostFailure(result, DosError::kReadFault);
    }
    size = stat.size;
    return DosError::kNone;
}

DosError File::TryTruncate(uint64_t size) {
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    if (const int result = dos_.host().Truncate(fd_, size); result < 0) {
        return HostFailure(result, DosError::kWriteFault);
    }
    return DosError::kNone;
}

DosError File::TryHostStat(HostStat& stat) {
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    if (const int result = dos_.host().FileStat(fd_, stat); result < 0) {
        return HostFailure(result, DosError::kReadFault);
    }
    return DosError::kNone;
}

DosError File::TryLock() {
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    if (const int result = dos_.host().Lock(fd_, /*wait=*/true); result < 0) {
        return HostFailure(result, DosError::kAccessDenied);
    }
    return DosError::kNone;
}

DosError File::TryLastWrite(uint32_t& packed) {
    packed = 0;
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    HostStat stat;
    if (const int result = dos_.host().FileStat(fd_, stat); result < 0) {
        return HostFailure(result, DosError::kReadFault);
    }
    packed = PackDateTime(LocalDateTime(stat.mtime));
    return DosError::kNone;
}

DosError File::TryClose() {
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    const int result = dos_.host().Close(fd_);
    fd_ = -1;
    // A failed close can mean that written data never reached the disk.
    if (result < 0) return HostFailure(result, DosError::kWriteFault);
    return DosError::kNone;
}

void File::Open(std::string_view dos_path, OpenMode mode, std::string_view place) {
    const DosError error = TryOpen(dos_path, mode);
    if (error != DosError::kNone) Check(error, place, Detail(error));
}

size_t File::Read(void* buffer, size_t count, std::string_view place) {
    size_t got = 0;
    const DosError error = TryRead(buffer, count, got);
    if (error != DosError::kNone) Check(error, place, Detail(error));
    return got;
}

void File::ReadExact(void* buffer, size_t count, std::string_view place) {
    if (Read(buffer, count, place) < count) {
        Check(DosError::kReadFault, place, Detail(DosError::kReadFault));
    }
}

void File::Write(const void* buffer, size_t count, std::string_view place) {
    const DosError error = TryWrite(buffer, count);
    if (error != DosError::kNone) Check(error, place, Detail(error));
}

void File::Write(std::string_view text, std::string_view place) {
    Write(text.data(), text.size(), place);
}

void File::Seek(uint64_t position, std::string_view place) {
    const DosError error = TrySeek(position);
    if (error != DosError::kNone) Check(error, place, Detail(error));
}

uint64_t File::Size(std::string_view place) {
    uint64_t size = 0;
    const DosError error = TrySize(size);
    if (error != DosError::kNone) Check(error, place, Detail(error));
    return size;
}

void File::Close(std::string_view place) {
    const DosError error = TryClose();
    if (error != DosError::kNone) Check(error, place, Detail(error));
}

DosError TryErase(const Dos& dos, std::string_view dos_path) {
    std::string host_path;
    if (const DosError error = dos.TryHostPath(dos_path, host_path); error != DosError::kNone) {
        return error;
    }
    const int result = dos.host().Unlink(host_path);
    if (result < 0) return DosErrorFromHost(-result, DosError::kAccessDenied);
    return DosError::kNone;
}

}  // namespace dos
