#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dos {

// How a host file is opened.
enum class HostOpen {
    kReadOnly,         // an existing file, for reading
    kReadWrite,        // an existing file, for reading and writing
    kCreateTruncate,   // create, or empty an existing file; for reading and writing
    kCreateExclusive,  // create a file that must not exist yet; for reading and writing
    kAppend,           // an existing file, for reading and writing; every write goes to its end
};

enum class HostKind { kRegular, kDirectory, kOther };

// One entry of a directory listing: its name, and its kind as far as the listing itself tells
// it. kUnknown for a symbolic link (its kind is that of what it leads to) and wherever the
// listing does not say; only a look at the entry tells then.
enum class ListedKind { kRegular, kDirectory, kOther, kUnknown };
struct ListedEntry {
    std::string name;
    ListedKind kind = ListedKind::kUnknown;
};

// A listing that several readers may hold at once, unchanged.
using SharedListing = std::shared_ptr<const std::vector<ListedEntry>>;

// How DOS paths name the host's files.
//   kOneRoot:    every drive letter names the host root "/", and each name is looked up exactly
//                first, then without regard to ASCII case (POSIX): "C:\TMP\FOO.ZIP" ->
//                "/tmp/foo.zip".
//   kRealDrives: the drive letters are the host's own drives and its file system compares names
//                without regard to case, so a DOS path is its own host path (Windows):
//                "C:\FIDO\FOO.ZIP" -> "C:\FIDO\FOO.ZIP".
enum class HostDrives { kOneRoot, kRealDrives };

struct HostStat {
    HostKind kind = HostKind::kOther;
    uint64_t size = 0;
    unsigned mode = 0;      // permission bits (0777 part)
    int64_t mtime = 0;      // last write, seconds since the epoch
    int64_t mtime_ns = 0;   // the nanoseconds within that second (0 where the host has none)
    bool writable = false;  // the calling user may write it; filled by Stat only
    uint64_t device = 0;    // device and inode: two stats with the same pair name one file
    uint64_t inode = 0;
};

// The host's file-system calls, narrow enough for a test to wrap and fail on demand.
// Every call returns a non-negative result on success and minus the host error number
// (errno) on failure; a host whose system reports errors otherwise (Win32) gives the errno
// value of the same meaning. Paths are host paths.
class Host {
  public:
    virtual ~Host() = default;

    // How DOS paths name this host's files (see HostDrives).
    virtual HostDrives Drives() const { return HostDrives::kOneRoot; }

    // A directory is never opened (EISDIR): DOS has no file by that name to read.
    virtual int Open(const std::string& path, HostOpen how, unsigned mode = 0666) = 0;
    virtual int64_t Read(int fd, void* buffer, size_t count) = 0;
    // Reads like Read, but at byte `offset`, leaving the file position alone. Several threads
    // may read one descriptor this way at once.
    virtual int64_t ReadAt(int fd, void* buffer, size_t count, uint64_t offset) = 0;
    // A hint that `fd` will be read once from start to end, so the host may read ahead further
    // than usual; 0 also where the host has no use for it.
    virtual int AdviseSequential(int fd) = 0;
    virtual int64_t Write(int fd, const void* buffer, size_t count) = 0;
    virtual int64_t Seek(int fd, int64_t offset) = 0;  // absolute position
    virtual int Truncate(int fd, uint64_t size) = 0;
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int FileStat(int fd, HostStat& stat) = 0;  // leaves `writable` false
    virtual int FileChmod(int fd, unsigned mode) = 0;
    // Takes an exclusive lock on the whole open file, held until `fd` is closed; no other open
    // of the file, in this process or another, can take it meanwhile. With `wait` the call
    // waits until the lock is free; without, it fails at once with -EWOULDBLOCK. A host without
    // file locks answers -ENOSYS (this default); callers then go on unlocked, as carefully as
    // they can.
    virtual int Lock(int fd, bool wait) {
        static_cast<void>(fd);
        static_cast<void>(wait);
        return -ENOSYS;
    }

    // Creates an unnamed file in the host directory `dir`, open for reading and writing, that
    // no other program sees until Publish names it. Closed unpublished, or with the program
    // killed, it leaves nothing behind where the host can promise that (Linux O_TMPFILE);
    // elsewhere it is a hidden temporary name (".~" prefix) that Close removes.
    virtual int CreateUnnamed(const std::string& dir) = 0;
    // Gives the unnamed file `fd` the name `path`, in the directory it was created in, whole
    // and at once. Never replaces or follows anything there: -EEXIST when any entry, a
    // dangling link included, has that name. (On a file system that can neither link nor
    // rename without replacing, runs of this system never replace each other's files, but a
    // name another program makes at that very moment could be replaced: see PosixHost.)
    virtual int Publish(int fd, const std::string& path) = 0;
    // Removes `path` when it is a hidden temporary name that CreateUnnamed made for a program
    // that was killed before it could publish or close it: 0 when removed, -EBUSY while its
    // maker may still be at work, -EINVAL for any other entry. A host whose unnamed files
    // cannot be left behind, or that cannot tell, answers -ENOSYS (this default).
    virtual int RemoveLeftUnnamed(const std::string& path) {
        static_cast<void>(path);
        return -ENOSYS;
    }

    // Follows symbolic links; answers `writable` too (that may take a second host call).
    virtual int Stat(const std::string& path, HostStat& stat) = 0;
    // Stat without `writable` (left false): one host call, for lookups that need the kind only.
    virtual int StatBasic(const std::string& path, HostStat& stat) = 0;
    // The entries of directory `path` (no . and ..) in the host's order, with the kinds the
    // listing gives: one read of the directory and no look at any entry, however many it holds.
    virtual int ListEntries(const std::string& path, std::vector<ListedEntry>& entries) = 0;
    // The names of ListEntries alone.
    int ListDir(const std::string& path, std::vector<std::string>& names);
    // ListEntries into a listing that is shared, never null (empty on failure): a host that
    // keeps the listings it read hands out the one it keeps instead of a copy. This default
    // reads the directory through ListEntries.
    virtual int ListShared(const std::string& path, SharedListing& entries) {
        auto listing = std::make_shared<std::vector<ListedEntry>>();
        const int result = ListEntries(path, *listing);
        if (result < 0) listing->clear();
        entries = std::move(listing);
        return result;
    }
    // Stat of the entry `path` itself: a symbolic link is not followed (a dangling one is
    // found too). A host without it answers -ENOSYS (this default).
    virtual int StatEntry(const std::string& path, HostStat& stat) {
        static_cast<void>(path);
        static_cast<void>(stat);
        return -ENOSYS;
    }
    // True when the file system of directory `dir` is known to tell names apart by letter
    // case there: an entry that a stat finds by a name in `dir` is then listed under exactly
    // that spelling, and every other spelling is another entry or none, so a name can be
    // looked up without listing the directory. False where names may be folded (FAT, a
    // case-folding directory) or where the host cannot tell (this default).
    virtual bool TellsCaseApart(const std::string& dir) {
        static_cast<void>(dir);
        return false;
    }
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    virtual int SyncDir(const std::string& path) = 0;

    // The absolute path of `path` with every symbolic link, "." and ".." resolved, as the
    // kernel resolves them: "/x/lnk/.." -> "/real" when lnk leads to /real/sub. The entry must
    // exist. A host without it answers -ENOSYS (this default).
    virtual int RealPath(const std::string& path, std::string& resolved) {
        static_cast<void>(path);
        static_cast<void>(resolved);
        return -ENOSYS;
    }

    // The working directory, an absolute host path ("" when the host cannot tell).
    virtual std::string CurrentDir() = 0;
    // The running program's file, "" when unknown. Never a symbolic link: a program started
    // through one is known by the file the link leads to.
    virtual std::string ExecutablePath() = 0;
};

inline int Host::ListDir(const std::string& path, std::vector<std::string>& names) {
    std::vector<ListedEntry> entries;
    const int result = ListEntries(path, entries);
    names.clear();
    names.reserve(entries.size());
    for (ListedEntry& entry : entries) names.push_back(std::move(entry.name));
    return result;
}

}  // namespace dos
