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

// The modes that open a file which must exist already.
bool OpensExisting(OpenMode mode) {
    return mode == OpenMode::kRead || mode == OpenMode::kReadWrite || mode == OpenMode::kAppend;
}

}  // namespace

File::File(const Dos& dos) : dos_(dos) {}

File::~File() {
    if (fd_ >= 0) dos_.host().Close(fd_);
}

DosError File::HostFailure(int64_t result, DosError fallback) {
    const int error = static_cast<int>(-result);
    last_host_error_ = error;
    return DosErrorFromHost(error, fallback);
}

DosError File::CreateFailure(int64_t result) {
    // A file that is to be made finds nothing missing but its directory.
    const DosError error = HostFailure(result, DosError::kAccessDenied);
    return error == DosError::kFileNotFound ? DosError::kPathNotFound : error;
}

std::string File::Detail(DosError error) const {
    const std::string& who = host_path_.empty() ? dos_path_ : host_path_;
    const int host_error = last_host_error_;
    const char* reason = host_error != 0 ? std::strerror(host_error) : DosErrorText(error);
    return who + ": " + reason;
}

DosError File::TryOpen(std::string_view dos_path, OpenMode mode) {
    Reset(dos_path);
    if (OpensExisting(mode)) return OpenExisting(mode);
    if (const DosError error = dos_.TryHostPath(dos_path, host_path_); error != DosError::kNone) {
        return error;
    }
    return OpenResolved(mode);
}

DosError File::OpenExisting(OpenMode mode) {
    std::string dir;
    std::string last;
    if (const DosError error = dos_.TryHostDir(dos_path_, dir, last); error != DosError::kNone) {
        return error;
    }
    if (last.empty()) {
        host_path_ = dir;
        return OpenResolved(mode);
    }
    // The exact name is tried first, by opening it: when it exists, the open was its lookup.
    host_path_ = JoinHostPath(dir, last);
    const int fd = dos_.host().Open(host_path_, HostOpenFor(mode));
    if (fd != -ENOENT) return Opened(fd, mode);
    // Else the first variant of the name in byte order, found by listing the directory.
    std::string found;
    if (FindHostVariant(dos_.host(), dir, last, found)) {
        if (found != last) {
            host_path_ = JoinHostPath(dir, found);
            return OpenResolved(mode);
        }
    } else if (last.find_first_of("*?:") != std::string::npos) {
        // Not a name DOS could hold; TryHostPath refuses it the same way.
        host_path_.clear();
        return DosError::kPathNotFound;
    }
    return HostFailure(fd, DosError::kAccessDenied);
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
    return Opened(dos_.host().Open(host_path_, HostOpenFor(mode)), mode);
}

DosError File::Opened(int fd, OpenMode mode) {
    if (fd < 0) {
        return OpensExisting(mode) ? HostFailure(fd, DosError::kAccessDenied) : CreateFailure(fd);
    }
    // The host refuses a directory (EISDIR) as DOS does; only an append needs the size.
    if (mode == OpenMode::kAppend) {
        Host& host = dos_.host();
        HostStat stat;
        int64_t result = host.FileStat(fd, stat);
        if (result >= 0) result = host.Seek(fd, static_cast<int64_t>(stat.size));
        if (result < 0) {
            host.Close(fd);
            return HostFailure(result, DosError::kAccessDenied);
        }
    }
    fd_ = fd;
    return DosError::kNone;
}

DosError File::TryCreateUnnamed(std::string_view dos_path) {
    Reset(dos_path);
    // Only the directory matters, so the name itself is not looked up: the name an existing
    // entry of another letter case gives would lie in the same directory. A name DOS could not
    // hold is refused now rather than when it is published, as TryHostPath refuses it.
    std::string dir;
    std::string last;
    if (const DosError error = dos_.TryHostDir(dos_path, dir, last); error != DosError::kNone) {
        return error;
    }
    if (!last.empty() && last.find_first_of("*?:") == std::string::npos) {
        return CreateUnnamedInDir(dir);
    }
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

DosError File::TryCreateUnnamedIn(std::string_view host_dir) {
    Reset(host_dir);
    return CreateUnnamedInDir(std::string(host_dir));
}

DosError File::CreateUnnamedBeside(const std::string& host_path) {
    return CreateUnnamedInDir(HostDirOf(host_path));
}

DosError File::CreateUnnamedInDir(const std::string& host_dir) {
    host_path_ = host_dir;
    const int fd = dos_.host().CreateUnnamed(host_dir);
    if (fd < 0) return CreateFailure(fd);
    fd_ = fd;
    return DosError::kNone;
}

DosError File::TryPublish(std::string_view dos_path) {
    last_host_error_ = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    std::string dir;
    std::string last;
    if (const DosError error = dos_.TryHostDir(dos_path, dir, last); error != DosError::kNone) {
        return error;
    }
    if (last.empty()) return PublishResolved(dir);
    // The name is expected to be new, so the listing is its one look: it finds the exact name
    // as well as any other spelling of it, and either takes the name.
    std::string found;
    if (FindHostVariant(dos_.host(), dir, last, found)) {
        return PublishResolved(JoinHostPath(dir, found));
    }
    // Not a name DOS could hold; TryHostPath refuses it the same way.
    if (last.find_first_of("*?:") != std::string::npos) return DosError::kPathNotFound;
    return PublishResolved(JoinHostPath(dir, last));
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

DosError File::TryReadAt(void* buffer, size_t count, uint64_t position, size_t& got) {
    got = 0;
    if (fd_ < 0) return DosError::kFileNotOpen;
    const int64_t result = dos_.host().ReadAt(fd_, buffer, count, position);
    if (result < 0) return HostFailure(result, DosError::kReadFault);
    got = static_cast<size_t>(result);
    return DosError::kNone;
}

void File::AdviseSequential() {
    if (fd_ >= 0) dos_.host().AdviseSequential(fd_);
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
    packed = PackedLocalTime(stat.mtime);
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
