#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dos/forwarding_host.h"

namespace core {

// The host as one hatch sees it: each directory is listed at most once, so the lookup of the
// file to hatch and the writers of its TIC file and message share one read of a directory they
// both need, and TellsCaseApart is asked once per directory. A change made through this host
// (a publish, rename or removal) is applied to the listings kept, so a TIC file and a message
// written to one directory still cost one read of it.
//
// For one hatch only: a listing kept longer would hide files other programs made since. Within
// a hatch that is sound, as the writers take a listing for a hint (a publish never replaces a
// name taken since the listing, and the writer moves on to the next name).
class ListingsOnce final : public dos::ForwardingHost {
  public:
    explicit ListingsOnce(dos::Host& real) : ForwardingHost(real) {}

    int ListEntries(const std::string& path, std::vector<dos::ListedEntry>& entries) override;
    // The listing kept, itself: a writer's look at a directory of thousands copies nothing.
    int ListShared(const std::string& path, dos::SharedListing& entries) override;
    bool TellsCaseApart(const std::string& dir) override;
    int Publish(int fd, const std::string& path) override;
    int RemoveLeftUnnamed(const std::string& path) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;

  private:
    using Listing = std::shared_ptr<std::vector<dos::ListedEntry>>;

    // Adds the entry `path` to the listing kept of its directory, or takes it out.
    void Add(const std::string& path, dos::ListedKind kind);
    void Remove(const std::string& path);
    // A kept listing, to be changed: copied first while a reader still holds it, so that what
    // the reader holds stays as it was.
    static std::vector<dos::ListedEntry>& Changeable(Listing& kept);

    std::map<std::string, Listing> listings_;  // by directory
    std::map<std::string, bool> case_apart_;
};

}  // namespace core
