#include "dos/posix/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string_view>
#include <vector>

#include "dos/host_lookup.h"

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
    stat.writable = false;
    stat.device = static_cast<uint64_t>(info.st_dev);
    stat.inode = static_cast<uint64_t>(info.st_ino);
}

// The effective user, from what the kernel handed the program at start (no call).
uid_t EffectiveUser() {
#if defined(AT_EUID)
    return static_cast<uid_t>(::getauxval(AT_EUID));
#else
    return ::geteuid();
#endif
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
    // An exclusive create makes a new regular file and never opens a named pipe.
    if (how == HostOpen::kCreateExclusive) {
        return Retry([&] { return ::open(path.c_str(), flags, static_cast<mode_t>(mode)); });
    }
    // Opened without blocking, so that a named pipe cannot hang the program in open(2); pipes
    // are then refused, as reading or writing one could wait for ever.
    const int fd = Retry([&] {
        return ::open(path.c_str(), flags | O_NOCTTY | O_NONBLOCK, static_cast<mode_t>(mode));
    });
    if (fd < 0) return fd;
    struct stat info;
    if (::fstat(fd, &info) == 0) {
        // Only a directory opened for reading gets this far: the others fail with EISDIR.
        if (S_ISFIFO(info.st_mode) || S_ISDIR(info.st_mode)) {
            ::close(fd);
            return S_ISFIFO(info.st_mode) ? -EPERM : -EISDIR;
        }
        // Reads of a regular file never wait for want of data, so O_NONBLOCK changes nothing
        // for it: a file opened only for reading keeps the flag, which spares two calls.
        if (how == HostOpen::kReadOnly && S_ISREG(info.st_mode)) return fd;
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

int64_t PosixHost::ReadAt(int fd, void* buffer, size_t count, uint64_t offset) {
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = Retry([&] {
            return ::pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
        });
        if (got < 0) return done > 0 ? static_cast<int64_t>(done) : static_cast<int64_t>(got);
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
}

int PosixHost::AdviseSequential(int fd) {
    // posix_fadvise gives its error as its result, not in errno.
    const int error = ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return error == 0 ? 0 : -error;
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
    return 0;
}

int PosixHost::FileChmod(int fd, unsigned mode) {
    return Retry([&] { return ::fchmod(fd, static_cast<mode_t>(mode)); });
}

int PosixHost::CreateUnnamed(const std::string& dir) {
#if defined(O_TMPFILE)
    // Publish names the file by its descriptor where the kernel lets this user (a privileged
    // user always), else through /proc, which must then be there. Asked once.
    if (unnamed_ == UnnamedFiles::kWhereSupported && can_name_unnamed_ < 0) {
        can_name_unnamed_ = links_by_descriptor_ == 1 || EffectiveUser() == 0 ||
                                    ::access("/proc/self/fd", X_OK) == 0
                                ? 1
                                : 0;
    }
    if (unnamed_ == UnnamedFiles::kWhereSupported && can_name_unnamed_ == 1) {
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
        if (fd >= 0) {
            // Held while the file is open, so a later run can tell a name left by a killed run
            // from one still being written (RemoveLeftUnnamed).
            ::flock(fd, LOCK_EX | LOCK_NB);
            temporary_names_[fd] = path;
        }
        return fd;
    }
    return -EEXIST;
}

int PosixHost::Publish(int fd, const std::string& path) {
    if (const auto temporary = temporary_names_.find(fd); temporary != temporary_names_.end()) {
        const int result = PublishTemporary(temporary->second, path);
        if (result < 0) return result;
        temporary_names_.erase(temporary);
        return 0;
    }
#if defined(AT_EMPTY_PATH)
    // Linking by the descriptor itself spares the kernel a walk through /proc. Newer kernels
    // allow it to whoever created the file, older ones to a privileged user only, and refuse
    // others with ENOENT (which a missing directory gives too: /proc then tells the two apart).
    if (links_by_descriptor_ != 0) {
        const int result =
            Retry([&] { return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH); });
        if (result != -ENOENT) {
            links_by_descriptor_ = 1;
            return result;
        }
    }
#endif
    char proc_path[64];
    std::snprintf(proc_path, sizeof(proc_path), "/proc/self/fd/%d", fd);
    const int result = Retry(
        [&] { return ::linkat(AT_FDCWD, proc_path, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW); });
    // Linked through /proc where the descriptor alone was refused: this kernel wants a privilege.
    if (result == 0 && links_by_descriptor_ < 0) links_by_descriptor_ = 0;
    return result;
}

namespace {

// The answers of a call that the file system does not offer at all (as opposed to a refusal of
// this name).
bool NotOffered(int result) {
    return result == -EPERM || result == -EOPNOTSUPP || result == -ENOSYS || result == -EINVAL;
}

// Renames `from` to `to` unless `to` exists, for a file system that can do neither a link nor a
// rename that refuses to replace: the runs of this system take turns on an exclusive lock on the
// directory and each looks before it renames, so none of them replaces another's file. (A name
// another program makes between the look and the rename could still be replaced.)
int RenameUnderDirectoryLock(const std::string& dir, const std::string& from,
                             const std::string& to) {
    const int dir_fd =
        Retry([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dir_fd < 0) return dir_fd;
    int result = Retry([&] { return ::flock(dir_fd, LOCK_EX); });
    // A file system without locks leaves the look alone to keep the turns.
    if (result == -ENOLCK || result == -EOPNOTSUPP || result == -ENOSYS) result = 0;
    if (result == 0) {
        struct stat info;
        if (::lstat(to.c_str(), &info) == 0) {
            result = -EEXIST;
        } else if (errno != ENOENT) {
            result = -errno;
        } else {
            result = Retry([&] { return ::rename(from.c_str(), to.c_str()); });
        }
    }
    ::close(dir_fd);  // and with it the lock
    return result;
}

}  // namespace

int PosixHost::PublishTemporary(const std::string& temporary, const std::string& path) {
    // How this directory's file system names a file without replacing one, found out by the
    // first publish there: each way is tried until one is offered.
    const std::string dir = HostDirOf(temporary);
    PublishWay& way =
        publish_ways_
            .try_emplace(dir, unnamed_ == UnnamedFiles::kWithoutLinks ? PublishWay::kRenameNoReplace
                                                                      : PublishWay::kLink)
            .first->second;
    if (way == PublishWay::kLink) {
        // link(2) refuses an existing name, a dangling link included, and follows none.
        const int result = Retry([&] { return ::link(temporary.c_str(), path.c_str()); });
        if (!NotOffered(result)) {
            if (result == 0) ::unlink(temporary.c_str());
            return result;
        }
        way = PublishWay::kRenameNoReplace;  // FAT, a share, most FUSE file systems
    }
#if defined(RENAME_NOREPLACE)
    if (way == PublishWay::kRenameNoReplace) {
        // The kernel's own check and rename in one step: as sound as a link.
        const int result = Retry([&] {
            return ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(),
                               RENAME_NOREPLACE);
        });
        if (!NotOffered(result)) return result;
    }
#endif
    way = PublishWay::kRenameUnderLock;
    return RenameUnderDirectoryLock(dir, temporary, path);
}

int PosixHost::RemoveLeftUnnamed(const std::string& path) {
    // Only the names CreateUnnamed makes: ".~" and sixteen hexadecimal digits.
    const std::string_view name = HostNameOf(path);
    if (name.size() != 18 || !name.starts_with(".~") ||
        name.find_first_not_of("0123456789abcdef", 2) != std::string_view::npos) {
        return -EINVAL;
    }
    const int fd =
        Retry([&] { return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) return fd;
    // A maker still at work holds its lock. One that has only just made the file may not hold
    // it yet: a name is left behind only once it has been a minute old.
    constexpr time_t kSettled = 60;
    struct stat info;
    int result = Retry([&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
    if (result == 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_mtime + kSettled < ::time(nullptr)) {
        result = Retry([&] { return ::unlink(path.c_str()); });
    } else {
        result = -EBUSY;
    }
    ::close(fd);
    return result;
}

int PosixHost::Lock(int fd, bool wait) {
    // flock(2): the lock belongs to this open of the file, so it also keeps out other opens
    // in this process, and the system drops it when the process ends, killed or not.
    return Retry([&] { return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)); });
}

int PosixHost::Stat(const std::string& path, HostStat& stat) {
    if (const int result = StatBasic(path, stat); result < 0) return result;
    // access(2) knows what the permission bits alone do not: a read-only mount, an immutable
    // file, access control lists.
    stat.writable = ::access(path.c_str(), W_OK) == 0;
    return 0;
}

int PosixHost::StatBasic(const std::string& path, HostStat& stat) {
    struct stat info;
    if (const int result = Retry([&] { return ::stat(path.c_str(), &info); }); result < 0) {
        return result;
    }
    FillStat(info, stat);
    return 0;
}

int PosixHost::StatEntry(const std::string& path, HostStat& stat) {
    struct stat info;
    if (const int result = Retry([&] { return ::lstat(path.c_str(), &info); }); result < 0) {
        return result;
    }
    FillStat(info, stat);
    return 0;
}

namespace {

// Whether the directory open as `fd` is known to keep letter case apart. Only the file systems
// below are trusted, and those that can fold case in a directory (ext4, f2fs and tmpfs mounted
// for it, overlays of them) only when the directory does not carry the case-folding flag. XFS
// and ZFS can be made case-blind as a whole, FAT, exFAT, NTFS and shares usually are, and
// anything else is unknown: all of those are listed.
bool KnownCaseSensitive(int fd) {
#if defined(__linux__)
    constexpr unsigned long kExt = 0xEF53;  // ext2, ext3 and ext4
    constexpr unsigned long kF2fs = 0xF2F52010;
    constexpr unsigned long kTmpfs = 0x01021994;
    constexpr unsigned long kOverlay = 0x794C7630;
    constexpr unsigned long kBtrfs = 0x9123683E;  // has no case folding at all
    constexpr int kCaseFoldFlag = 0x40000000;     // FS_CASEFOLD_FL
    struct statfs info;
    if (Retry([&] { return ::fstatfs(fd, &info); }) < 0) return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    if (type == kBtrfs) return true;
    if (type != kExt && type != kF2fs && type != kTmpfs && type != kOverlay) return false;
    int flags = 0;  // the kernel reads and writes an int, whatever the request's type says
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) < 0) {
        // A file system without inode flags has no case-folding flag either.
        return errno == ENOTTY || errno == EINVAL || errno == EOPNOTSUPP;
    }
    return (flags & kCaseFoldFlag) == 0;
#else
    static_cast<void>(fd);
    return false;
#endif
}

}  // namespace

bool PosixHost::TellsCaseApart(const std::string& dir) {
    // Asked afresh each time: a directory may become a mount point, or get its flags changed.
    const int fd = Retry([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return false;
    const bool apart = KnownCaseSensitive(fd);
    ::close(fd);
    return apart;
}

namespace {

ListedKind ListedKindOf(unsigned char type) {
    switch (type) {
        case DT_REG:
            return ListedKind::kRegular;
        case DT_DIR:
            return ListedKind::kDirectory;
        case DT_LNK:
        case DT_UNKNOWN:
            return ListedKind::kUnknown;
        default:
            return ListedKind::kOther;
    }
}

}  // namespace

int PosixHost::ListEntries(const std::string& path, std::vector<ListedEntry>& entries) {
    entries.clear();
#if defined(__linux__) && defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 30)
    // The entries read straight into a buffer on the stack: a DIR stream would add a stat of
    // the directory and a buffer on the heap to every listing.
    const int fd = Retry([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return fd;
    alignas(alignof(struct dirent64)) char buffer[32768];
    bool first_read = true;
    while (true) {
        const ssize_t got = Retry([&] { return ::getdents64(fd, buffer, sizeof(buffer)); });
        if (got <= 0) {
            ::close(fd);
            return got < 0 ? static_cast<int>(got) : 0;
        }
        // A directory that fills the first read may hold thousands: room for all its entries
        // at once, from its size (which grows by some 20 to 30 bytes an entry on the usual file
        // systems), so that the listing is not copied over and over as it grows. Room not
        // filled is never touched.
        if (first_read && static_cast<size_t>(got) > sizeof(buffer) / 2) {
            if (struct stat info; ::fstat(fd, &info) == 0) {
                entries.reserve(
                    std::min<size_t>(static_cast<size_t>(info.st_size) / 16, size_t{1} << 22));
            }
        }
        first_read = false;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                entries.push_back({std::string(name), ListedKindOf(entry->d_type)});
            }
            at += entry->d_reclen;
        }
    }
#else
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return -errno;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..") entries.push_back({name, ListedKindOf(entry->d_type)});
    }
    const int error = errno;
    ::closedir(dir);
    return error != 0 ? -error : 0;
#endif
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

int PosixHost::RealPath(const std::string& path, std::string& resolved) {
    char* const result = ::realpath(path.c_str(), nullptr);
    if (result == nullptr) return -errno;
    resolved = result;
    std::free(result);
    return 0;
}

std::string PosixHost::CurrentDir() {
    // Kept once known (see the class comment); a failure is asked again next time.
    if (!current_dir_.empty()) return current_dir_;
    std::vector<char> buffer(256);
    while (true) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            current_dir_ = buffer.data();
            return current_dir_;
        }
        if (errno != ERANGE) return "";
        buffer.resize(buffer.size() * 2);
    }
}

std::string PosixHost::ExecutablePath() {
#if defined(AT_EXECFN)
    // The name the program was started by, when it names a regular file itself (not a link):
    // that is the running file, or the copy a settings save has since renamed over it. Asking
    // /proc instead costs a process its first walk through /proc, the dearest call of a short
    // run. A link, or a name that no longer names a file, is left to /proc.
    if (const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
        started != nullptr && started[0] != '\0') {
        std::string path = started;
        if (path.front() != '/') {
            std::string_view relative = started;
            while (relative.starts_with("./")) relative.remove_prefix(2);
            const std::string dir = CurrentDir();
            path = dir.empty() ? std::string() : JoinHostPath(dir, relative);
        }
        struct stat info;
        if (!path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            return path;
        }
    }
#endif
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
