#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/host.h"

namespace dos {

// A Host that passes every call on to another host unchanged: the base of the hosts that
// change a few calls (fail them, refuse them, confine them, show entries that are not there)
// and leave the others alone, as the tests' fault injection and the fuzzers' confinement do. A
// derived host overrides only what it changes and calls the base's version for the real result.
// Every call of Host is forwarded here, so a call added to the interface is added here once;
// ListShared alone keeps its default, which goes through this host's ListEntries, so that a
// derived host that changes listings changes the shared ones too.
class ForwardingHost : public Host {
  public:
    ForwardingHost();                     // forwards to its own MakePlatformHost()
    explicit ForwardingHost(Host& real);  // forwards to `real`, which must outlive it
    ForwardingHost(const ForwardingHost&) = delete;
    ForwardingHost& operator=(const ForwardingHost&) = delete;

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
    int Lock(int fd, bool wait) override;
    int CreateUnnamed(const std::string& dir) override;
    int Publish(int fd, const std::string& path) override;
    int RemoveLeftUnnamed(const std::string& path) override;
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
    HostDrives Drives() const override;

  private:
    std::unique_ptr<Host> own_;
    Host& real_;
};

}  // namespace dos
