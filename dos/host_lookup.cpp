#include "dos/host_lookup.h"

#include <algorithm>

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

bool FindHostEntry(Host& host, const std::string& dir, std::string_view name, std::string& found) {
    HostStat stat;
    if (host.Stat(JoinHostPath(dir, name), stat) >= 0) {
        found = std::string(name);
        return true;
    }
    std::vector<std::string> names;
    if (host.ListDir(dir, names) < 0) return false;
    // An exact name that Stat cannot follow (a dangling link) is still that entry.
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        found = std::string(name);
        return true;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& candidate : names) {
        if (EqualsIgnoringCase(candidate, name)) {
            found = candidate;
            return true;
        }
    }
    return false;
}

DosError ResolveHostDir(Host& host, const std::vector<std::string>& dirs, std::string& host_dir) {
    std::string current = "/";
    for (const std::string& piece : dirs) {
        std::string found;
        if (!FindHostEntry(host, current, piece, found)) return DosError::kPathNotFound;
        current = JoinHostPath(current, found);
        HostStat stat;
        if (host.Stat(current, stat) < 0 || stat.kind != HostKind::kDirectory) {
            return DosError::kPathNotFound;
        }
    }
    host_dir = current;
    return DosError::kNone;
}

}  // namespace dos
