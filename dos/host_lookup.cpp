#include "dos/host_lookup.h"

#include <algorithm>
#include <cerrno>

#include "dos/path.h"

namespace dos {

ExpandedPieces SplitExpanded(std::string_view expanded) {
    ExpandedPieces pieces;
    // Skip the drive and the root backslash.
    std::string_view body = expanded.size() >= 3 ? expanded.substr(3) : std::string_view{};
    size_t start = 0;
    while (true) {
        const size_t end = body.find('\\', start);
        if (end == std::string_view::npos) {
            pieces.last = std::string(body.substr(start));
            break;
        }
        pieces.dirs.emplace_back(body.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string JoinHostPath(const std::string& dir, std::string_view name) {
    std::string path = dir;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

namespace {

int StatFacts(Host& host, const std::string& path, EntryFacts facts, HostStat& stat) {
    return facts == EntryFacts::kWritable ? host.Stat(path, stat) : host.StatBasic(path, stat);
}

}  // namespace

bool FindHostEntry(Host& host, const std::string& dir, std::string_view name, std::string& found) {
    HostStat stat;
    if (host.StatBasic(JoinHostPath(dir, name), stat) >= 0) {
        found = std::string(name);
        return true;
    }
    return FindHostEntryByListing(host, dir, name, found);
}

bool FindHostEntryByListing(Host& host, const std::string& dir, std::string_view name,
                            std::string& found) {
    std::vector<std::string> names;
    if (host.ListDir(dir, names) < 0) return false;
    // An exact name that Stat cannot follow (a dangling link) is still that entry.
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        found = std::string(name);
        return true;
    }
    // The first variant in byte order, without sorting the whole listing.
    const std::string* first = nullptr;
    for (const std::string& candidate : names) {
        if (EqualsIgnoringCase(candidate, name) && (first == nullptr || candidate < *first)) {
            first = &candidate;
        }
    }
    if (first == nullptr) return false;
    found = *first;
    return true;
}

int StatHostEntry(Host& host, const std::string& dir, std::string_view name, EntryFacts facts,
                  std::string& found, HostStat& stat) {
    if (StatFacts(host, JoinHostPath(dir, name), facts, stat) >= 0) {
        found = std::string(name);
        return 0;
    }
    if (!FindHostEntryByListing(host, dir, name, found)) return -ENOENT;
    return StatFacts(host, JoinHostPath(dir, found), facts, stat);
}

namespace {

// How many leading `dirs` name the working directory `cwd` (a host path), piece by piece
// without regard to case: those need no search, the working directory is what they mean.
size_t PiecesOfWorkingDir(const std::vector<std::string>& dirs, std::string_view cwd) {
    if (cwd.size() < 2 || cwd.front() != '/') return 0;
    size_t matched = 0;
    size_t start = 1;
    while (start <= cwd.size()) {
        size_t end = cwd.find('/', start);
        if (end == std::string_view::npos) end = cwd.size();
        if (matched == dirs.size() ||
            !EqualsIgnoringCase(dirs[matched], cwd.substr(start, end - start))) {
            return 0;
        }
        ++matched;
        start = end + 1;
    }
    return matched;
}

}  // namespace

DosError ResolveHostDir(Host& host, const std::vector<std::string>& dirs, std::string& host_dir) {
    // Most names a run uses lie in or below the working directory; starting there spares a
    // directory listing per piece of its path.
    const std::string cwd = dirs.empty() ? std::string() : host.CurrentDir();
    const size_t known = PiecesOfWorkingDir(dirs, cwd);
    std::string current = known > 0 ? cwd : "/";
    for (size_t i = known; i < dirs.size(); ++i) {
        std::string found;
        HostStat stat;
        if (StatHostEntry(host, current, dirs[i], EntryFacts::kBasic, found, stat) < 0 ||
            stat.kind != HostKind::kDirectory) {
            return DosError::kPathNotFound;
        }
        current = JoinHostPath(current, found);
    }
    host_dir = current;
    return DosError::kNone;
}

}  // namespace dos
