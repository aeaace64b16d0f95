#include "listings_once.h"

#include <string>
#include <string_view>

#include "dos/host_lookup.h"

namespace core {

int ListingsOnce::ListEntries(const std::string& path, std::vector<dos::ListedEntry>& entries) {
    dos::SharedListing shared;
    const int result = ListShared(path, shared);
    entries = *shared;
    return result;
}

int ListingsOnce::ListShared(const std::string& path, dos::SharedListing& entries) {
    if (const auto kept = listings_.find(path); kept != listings_.end()) {
        entries = kept->second;
        return 0;
    }
    auto listing = std::make_shared<std::vector<dos::ListedEntry>>();
    const int result = ForwardingHost::ListEntries(path, *listing);
    if (result < 0) {
        listing->clear();
    } else {
        listings_.emplace(path, listing);
    }
    entries = std::move(listing);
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
    const int result = ForwardingHost::Publish(fd, path);
    if (result >= 0) Add(path, dos::ListedKind::kRegular);
    return result;
}

int ListingsOnce::RemoveLeftUnnamed(const std::string& path) {
    const int result = ForwardingHost::RemoveLeftUnnamed(path);
    if (result >= 0) Remove(path);
    return result;
}

int ListingsOnce::Rename(const std::string& from, const std::string& to) {
    const int result = ForwardingHost::Rename(from, to);
    if (result >= 0) {
        Remove(from);
        Remove(to);  // a file it replaced
        Add(to, dos::ListedKind::kUnknown);
    }
    return result;
}

int ListingsOnce::Unlink(const std::string& path) {
    const int result = ForwardingHost::Unlink(path);
    if (result >= 0) Remove(path);
    return result;
}

std::vector<dos::ListedEntry>& ListingsOnce::Changeable(Listing& kept) {
    if (kept.use_count() > 1) kept = std::make_shared<std::vector<dos::ListedEntry>>(*kept);
    return *kept;
}

void ListingsOnce::Add(const std::string& path, dos::ListedKind kind) {
    if (const auto kept = listings_.find(dos::HostDirOf(path)); kept != listings_.end()) {
        Changeable(kept->second).push_back({std::string(dos::HostNameOf(path)), kind});
    }
}

void ListingsOnce::Remove(const std::string& path) {
    if (const auto kept = listings_.find(dos::HostDirOf(path)); kept != listings_.end()) {
        const std::string_view name = dos::HostNameOf(path);
        std::erase_if(Changeable(kept->second),
                      [&](const dos::ListedEntry& entry) { return entry.name == name; });
    }
}

}  // namespace core
