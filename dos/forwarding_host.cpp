#include "dos/forwarding_host.h"

#include "dos/platform_host.h"

namespace dos {

ForwardingHost::ForwardingHost() : own_(MakePlatformHost()), real_(*own_) {}

ForwardingHost::ForwardingHost(Host& real) : real_(real) {}

int ForwardingHost::Open(const std::string& path, HostOpen how, unsigned mode) {
    return real_.Open(path, how, mode);
}

int64_t ForwardingHost::Read(int fd, void* buffer, size_t count) {
    return real_.Read(fd, buffer, count);
}

int64_t ForwardingHost::ReadAt(int fd, void* buffer, size_t count, uint64_t offset) {
    return real_.ReadAt(fd, buffer, count, offset);
}

int ForwardingHost::AdviseSequential(int fd) { return real_.AdviseSequential(fd); }

int64_t ForwardingHost::Write(int fd, const void* buffer, size_t count) {
    return real_.Write(fd, buffer, count);
}

int64_t ForwardingHost::Seek(int fd, int64_t offset) { return real_.Seek(fd, offset); }

int ForwardingHost::Truncate(int fd, uint64_t size) { return real_.Truncate(fd, size); }

int ForwardingHost::Sync(int fd) { return real_.Sync(fd); }

int ForwardingHost::Close(int fd) { return real_.Close(fd); }

int ForwardingHost::FileStat(int fd, HostStat& stat) { return real_.FileStat(fd, stat); }

int ForwardingHost::FileChmod(int fd, unsigned mode) { return real_.FileChmod(fd, mode); }

int ForwardingHost::Lock(int fd, bool wait) { return real_.Lock(fd, wait); }

int ForwardingHost::CreateUnnamed(const std::string& dir) { return real_.CreateUnnamed(dir); }

int ForwardingHost::Publish(int fd, const std::string& path) { return real_.Publish(fd, path); }

int ForwardingHost::RemoveLeftUnnamed(const std::string& path) {
    return real_.RemoveLeftUnnamed(path);
}

int ForwardingHost::Stat(const std::string& path, HostStat& stat) { return real_.Stat(path, stat); }

int ForwardingHost::StatBasic(const std::string& path, HostStat& stat) {
    return real_.StatBasic(path, stat);
}

int ForwardingHost::ListEntries(const std::string& path, std::vector<ListedEntry>& entries) {
    return real_.ListEntries(path, entries);
}

int ForwardingHost::StatEntry(const std::string& path, HostStat& stat) {
    return real_.StatEntry(path, stat);
}

bool ForwardingHost::TellsCaseApart(const std::string& dir) { return real_.TellsCaseApart(dir); }

int ForwardingHost::Rename(const std::string& from, const std::string& to) {
    return real_.Rename(from, to);
}

int ForwardingHost::Unlink(const std::string& path) { return real_.Unlink(path); }

int ForwardingHost::SyncDir(const std::string& path) { return real_.SyncDir(path); }

int ForwardingHost::RealPath(const std::string& path, std::string& resolved) {
    return real_.RealPath(path, resolved);
}

std::string ForwardingHost::CurrentDir() { return real_.CurrentDir(); }

std::string ForwardingHost::ExecutablePath() { return real_.ExecutablePath(); }

HostDrives ForwardingHost::Drives() const { return real_.Drives(); }

}  // namespace dos
