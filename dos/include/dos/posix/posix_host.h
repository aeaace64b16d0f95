#pragma once

#include <map>
#include <string>
#include <vector>

#include "dos/host.h"

namespace dos {

// The real host on POSIX systems. Created by each program's main (through MakePlatformHost)
// and passed down.
// Read and Write move every byte asked for unless the file ends or an error stops them, so a
// short count means the end of the file or a full medium. Open refuses named pipes (EPERM),
// whose reads and writes could wait for ever, and directories (EISDIR), which are no files.
// Interrupted calls are repeated.
//
// The working directory is read once, when CurrentDir is first asked, and kept for the host's
// life: neither program ever changes it (vindry runs for long, but never calls chdir), and
// every name of a run is expanded against it. A process that does change its directory makes
// a new host afterwards.
class PosixHost final : public Host {
  public:
    // How CreateUnnamed makes its files: unnamed where the file system can (the default), or
    // always as hidden temporary names (what file systems without unnamed files get; tests),
    // also published as where the file system has no hard links (tests).
    enum class UnnamedFiles { kWhereSupported, kTemporaryNames, kWithoutLinks };
    explicit PosixHost(UnnamedFiles unnamed = UnnamedFiles::kWhereSupported) : unnamed_(unnamed) {}

    int Open(const std::string& path, HostOpen how, unsigned mode = 0666) override;
    int64_t Read(int fd, void* buffer, size_t count) override;
    int64_t ReadAt(int fd, void* buffer, size_t count, uint64_t offset) override;
    int AdviseSequential(int fd) override;
    int64_t Write(int fd, const void* buffer, size_t count) override;
    int64_t Seek(int fd, int64_t offset) override;
    int Truncate(int fd, uint64_t size) override;
    int Sync(int fd) override;
    int Close(int fd) override;
    int FileStat(int fd, HostStat& stat) override;
    int FileChmod(int fd, unsigned mode) override;
    int CreateUnnamed(const std::string& dir) override;
    int Publish(int fd, const std::string& path) override;
    int RemoveLeftUnnamed(const std::string& path) override;
    int Lock(int fd, bool wait) override;
    int Stat(const std::string& path, HostStat& stat) override;
    int StatBasic(const std::string& path, HostStat& stat) override;
    int ListEntries(const std::string& path, std::vector<ListedEntry>& entries) override;
    int StatEntry(const std::string& path, HostStat& stat) override;
    bool TellsCaseApart(const std::string& dir) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    int SyncDir(const std::string& path) override;
    int RealPath(const std::string& path, std::string& resolved) override;
    std::string CurrentDir() override;
    std::string ExecutablePath() override;

  private:
    // How a hidden temporary name becomes the file's name without replacing anything, strongest
    // first: a hard link; a rename that refuses to replace (file systems without hard links:
    // FAT, shares, FUSE); a rename after a look, the runs of this system taking turns on a lock
    // of the directory (file systems with neither).
    enum class PublishWay { kLink, kRenameNoReplace, kRenameUnderLock };
    int PublishTemporary(const std::string& temporary, const std::string& path);

    UnnamedFiles unnamed_;
    std::string current_dir_;  // "" until first read
    // Whether an unnamed file can be named (by descriptor, or through /proc/self/fd): -1 until
    // first asked.
    int can_name_unnamed_ = -1;
    // Whether this kernel lets this user name an unnamed file by its descriptor alone: -1 until
    // a Publish has found out.
    int links_by_descriptor_ = -1;
    // Descriptors of unnamed files that are hidden temporary names on disk (where the file
    // system has no unnamed files), with those names: Publish links them, Close removes them.
    std::map<int, std::string> temporary_names_;
    // The way each directory's file system was found to publish in, by host directory.
    std::map<std::string, PublishWay> publish_ways_;
};

}  // namespace dos
