#include "listings_once.h"

#include "dos/host_lookup.h"

namespace core {

int ListingsOnce::ListEntries(const std::string& path, std::vector<dos::ListedEntry>& entries) {
    if (const auto known = listings_.find(path); known != listings_.end()) {
        entries = known->second;
        return 0;
    }
    const int result = ForwardingHost::ListEntries(path, entries);
    if (result >= 0) listings_[path] = entries;
    return result;
}

bool ListingsOnce::TellsCaseApart(const std::string& dir) {
    if (const auto known = case_apart_.find(dir); known != case_apart_.end()) {
        return known->second;
    }
    const bool apart = ForwardingHost::TellsCaseApart(dir);
    case_apart_[dir] = apart;
    return apart;
}

int ListingsOnce::Publish(int fd, const std::string& path) {
    Forget(path);
    return ForwardingHost::Publish(fd, path);
}

int ListingsOnce::RemoveLeftUnnamed(const std::string& path) {
    Forget(path);
    return ForwardingHost::RemoveLeftUnnamed(path);
}

int ListingsOnce::Rename(const std::string& from, const std::string& to) {
    Forget(from);
    Forget(to);
    return ForwardingHost::Rename(from, to);
}

int ListingsOnce::Unlink(const std::string& path) {
    Forget(path);
    return ForwardingHost::Unlink(path);
}

void ListingsOnce::Forget(const std::string& path) { listings_.erase(dos::HostDirOf(path)); }

}  // namespace core
