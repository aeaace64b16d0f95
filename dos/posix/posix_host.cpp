#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string_view>
#include <vector>

#include "dos/host.h"

namespace dos {

namespace {

// Runs a system call again while a signal interrupts it; gives minus errno on failure.
template <typename Call>
auto Retry(Call call) -> decltype(call()) {
    while (true) {
        const auto result = call();
        if (result >= 0) return result;
        if (errno != EINTR) return -static_cast<decltype(result)>(errno);
    }
}

HostKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return HostKind::kRegular;
    if (S_ISDIR(mode)) return HostKind::kDirectory;
    return HostKind::kOther;
}

void FillStat(const struct stat& info, HostStat& stat) {
    stat.kind = KindOf(info.st_mode);
    stat.size = static_cast<uint64_t>(info.st_size);
    stat.mode = static_cast<unsigned>(info.st_mode & 0777);
    stat.mtime = static_cast<int64_t>(info.st_mtim.tv_sec);
    stat.mtime_ns = static_cast<int64_t>(info.st_mtim.tv_nsec);
    stat.device = static_cast<uint64_t>(info.st_dev);
    stat.inode = static_cast<uint64_t>(info.st_ino);
}

bool InGroup(gid_t group) {
    if (group == getegid()) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<size_t>(i)] == group) return true;
    }
    return false;
}

// Whether the calling user may write an open file: the permission bits that apply to the
// user (root may write any), and a file system mounted read-only refuses everyone.
bool MayWrite(int fd, const struct stat& info) {
    struct statvfs volume;
    if (fstatvfs(fd, &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0) return false;
    const uid_t user = geteuid();
    if (user == 0) return true;
    if (info.st_uid == user) return (info.st_mode & S_IWUSR) != 0;
    if (InGroup(info.st_gid)) return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0;
}

}  // namespace

int PosixHost::Open(const std::string& path, HostOpen how, unsigned mode) {
    int flags = O_CLOEXEC;
    switch (how) {
        case HostOpen::kReadOnly:
            flags |= O_RDONLY;
            break;
        case HostOpen::kReadWrite:
            flags |= O_RDWR;
            break;
        case HostOpen::kCreateTruncate:
            flags |= O_RDWR | O_CREAT | O_TRUNC;
            break;
        case HostOpen::kAppend:
            flags |= O_RDWR | O_APPEND;
            break;
        case HostOpen::kCreateExclusive:
            flags |= O_RDWR | O_CREAT | O_EXCL;
            break;
    }
    // Opened without blocking, so that a named pipe cannot hang the program in open(2); pipes
    // are then refused, as reading or writing one could wait for ever.
    const int fd = Retry([&] {
        return ::open(path.c_str(), flags | O_NOCTTY | O_NONBLOCK, static_cast<mode_t>(mode));
    });
    if (fd < 0) return fd;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
        ::close(fd);
        return -EPERM;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(fd);
        return -error;
    }
    return fd;
}

int64_t PosixHost::Read(int fd, void* buffer, size_t count) {
    // Reads until the count is met or the file ends, so a short result means the end.
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = Retry([&] { return ::read(fd, bytes + done, count - done); });
        if (got < 0) return done > 0 ? static_cast<int64_t>(done) : static_cast<int64_t>(got);
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

int64_t PosixHost::Write(int fd, const void* buffer, size_t count) {
    // Writes until everything is stored, so a short result means the medium is full.
    const auto* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t put = Retry([&] { return ::write(fd, bytes + done, count - done); });
        if (put < 0) return done > 0 ? static_cast<int64_t>(done) : static_cast<int64_t>(put);
        if (put == 0) break;
        done += static_cast<size_t>(put);
    }
    return static_cast<int64_t>(done);
}

int64_t PosixHost::Seek(int fd, int64_t offset) {
    return Retry(
        [&] { return static_cast<int64_t>(::lseek(fd, static_cast<off_t>(offset), SEEK_SET)); });
}

int PosixHost::Truncate(int fd, uint64_t size) {
    return Retry([&] { return ::ftruncate(fd, static_cast<off_t>(size)); });
}

int PosixHost::Sync(int fd) {
    return Retry([&] { return ::fsync(fd); });
}

int PosixHost::Close(int fd) {
    if (const auto temporary = temporary_names_.find(fd); temporary != temporary_names_.end()) {
        ::unlink(temporary->second.c_str());
        temporary_names_.erase(temporary);
    }
    // After EINTR the descriptor is gone on Linux; closing again could hit another file.
    if (::close(fd) == 0 || errno == EINTR) return 0;
    return -errno;
}

int PosixHost::FileStat(int fd, HostStat& stat) {
    struct stat info;
    if (const int result = Retry([&] { return ::fstat(fd, &info); }); result < 0) return result;
    FillStat(info, stat);
    stat.writable = MayWrite(fd, info);
    return 0;
}

int PosixHost::FileChmod(int fd, unsigned mode) {
    return Retry([&] { return ::fchmod(fd, static_cast<mode_t>(mode)); });
}

int PosixHost::CreateUnnamed(const std::string& dir) {
#if defined(O_TMPFILE)
    // Publishing links the file through /proc, which any user may do (linking by descriptor
    // alone needs a privilege).
    if (unnamed_ == UnnamedFiles::kWhereSupported && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd =
            Retry([&] { return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666); });
        // Every answer but "this file system has no unnamed files" is the answer.
        if (fd >= 0 || (fd != -EOPNOTSUPP && fd != -EISDIR && fd != -EINVAL)) return fd;
    }
#endif
    // A hidden name that no search for messages or TIC files matches, random so that no
    // other program can guess it in advance; O_EXCL never follows a planted link.
    static std::random_device seed;
    static std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof(name), ".~%016llx", static_cast<unsigned long long>(random()));
        const std::string path = (dir.empty() || dir.back() == '/' ? dir : dir + "/") + name;
        const int fd = Retry([&] {
            return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        });
        if (fd == -EEXIST) continue;
        if (fd >= 0) temporary_names_[fd] = path;
        return fd;
    }
    return -EEXIST;
}

int PosixHost::Publish(int fd, const std::string& path) {
    if (const auto temporary = temporary_names_.find(fd); temporary != temporary_names_.end()) {
        // link(2) refuses an existing name, a dangling link included, and follows none.
        const int result = Retry([&] { return ::link(temporary->second.c_str(), path.c_str()); });
        if (result < 0) return result;
        ::unlink(temporary->second.c_str());
        temporary_names_.erase(temporary);
        return 0;
    }
    char proc_path[64];
    std::snprintf(proc_path, sizeof(proc_path), "/proc/self/fd/%d", fd);
    return Retry(
        [&] { return ::linkat(AT_FDCWD, proc_path, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW); });
}

int PosixHost::Lock(int fd, bool wait) {
    // flock(2): the lock belongs to this open of the file, so it also keeps out other opens
    // in this process, and the system drops it when the process ends, killed or not.
    return Retry([&] { return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)); });
}

int PosixHost::Stat(const std::string& path, HostStat& stat) {
    struct stat info;
    if (const int result = Retry([&] { return ::stat(path.c_str(), &info); }); result < 0) {
        return result;
    }
    FillStat(info, stat);
    stat.writable = ::access(path.c_str(), W_OK) == 0;
    return 0;
}

int PosixHost::ListDir(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return -errno;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    return error != 0 ? -error : 0;
}

int PosixHost::Rename(const std::string& from, const std::string& to) {
    return Retry([&] { return ::rename(from.c_str(), to.c_str()); });
}

int PosixHost::Unlink(const std::string& path) {
    return Retry([&] { return ::unlink(path.c_str()); });
}

int PosixHost::SyncDir(const std::string& path) {
    const int fd = Retry([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return fd;
    const int result = Retry([&] { return ::fsync(fd); });
    ::close(fd);
    return result < 0 ? result : 0;
}

std::string PosixHost::CurrentDir() {
    std::vector<char> buffer(256);
    while (true) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
        if (errno != ERANGE) return "";
        buffer.resize(buffer.size() * 2);
    }
}

std::string PosixHost::ExecutablePath() {
    std::vector<char> buffer(256);
    std::string path;
    while (true) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return "";
        if (static_cast<size_t>(length) < buffer.size()) {
            path.assign(buffer.data(), static_cast<size_t>(length));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // A program started just before another run's settings save renamed a new copy over its
    // file is reported as "PATH (deleted)". Its path is PATH, which names the new copy.
    constexpr std::string_view kDeleted = " (deleted)";
    struct stat info;
    if (path.size() > kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0 &&
        ::stat(path.c_str(), &info) != 0) {
        path.resize(path.size() - kDeleted.size());
    }
    return path;
}

}  // namespace dos
