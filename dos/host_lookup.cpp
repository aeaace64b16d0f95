#include "dos/host_lookup.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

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

namespace {

bool IsHostSeparator(char c) { return c == '/' || c == '\\'; }

// A host path that begins with a drive ("C:\\x") uses '\\'; every other one '/'.
char SeparatorOf(std::string_view host_path) {
    return host_path.size() >= 2 && host_path[1] == ':' ? '\\' : '/';
}

}  // namespace

std::string JoinHostPath(const std::string& dir, std::string_view name) {
    std::string path = dir;
    if (path.empty() || !IsHostSeparator(path.back())) path += SeparatorOf(path);
    path += name;
    return path;
}

namespace {

// Where the last separator of a host path is; npos for a bare name. A path with a drive takes
// '/' as well as '\\'; any other path only '/', so a '\\' stays part of a POSIX name.
size_t LastSeparator(std::string_view host_path) {
    return host_path.find_last_of(SeparatorOf(host_path) == '/' ? "/" : "/\\");
}

}  // namespace

std::string HostDirOf(std::string_view host_path) {
    const size_t slash = LastSeparator(host_path);
    if (slash == std::string_view::npos) return ".";
    // The root keeps its separator: "/" and "C:\\".
    const bool root = slash == 0 || (slash == 2 && SeparatorOf(host_path) == '\\');
    return std::string(host_path.substr(0, root ? slash + 1 : slash));
}

std::string_view HostNameOf(std::string_view host_path) {
    const size_t slash = LastSeparator(host_path);
    return slash == std::string_view::npos ? host_path : host_path.substr(slash + 1);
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
    // A file system that compares names without regard to case has answered already.
    if (host.Drives() == HostDrives::kRealDrives) return false;
    return FindHostVariant(host, dir, name, found);
}

namespace {

// A listing reads every entry of the directory; a probe looks up one spelling. Probing the
// spellings one by one is the cheaper way to the first variant when there are fewer of them
// than about one per this many bytes of the directory (whose size grows with its entries, by
// 20 to 30 bytes each on the usual file systems), and the directory is too large to be listed
// in one read or two (some 2,000 entries).
constexpr uint64_t kDirBytesPerProbe = 256;
constexpr uint64_t kSmallestProbedDir = 64 * 1024;
constexpr unsigned kMostProbedLetters = 16;

enum class Probed { kFound, kNone, kUndecided };

// The first entry in byte order whose name equals `name` without regard to ASCII case, found
// by looking up its spellings in that order, where the directory keeps case apart and holds
// many more entries than `name` has spellings; kUndecided where a listing must decide.
// Upper case sorts before lower, so the order is that of counting with one bit per letter,
// the first letter the highest, upper case 0: for "ab" "AB", "Ab", "aB", "ab".
Probed FindVariantByProbing(Host& host, const std::string& dir, std::string_view name,
                            std::string& found) {
    std::vector<size_t> letters;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) letters.push_back(i);
    }
    if (letters.size() > kMostProbedLetters) return Probed::kUndecided;
    const uint64_t spellings = uint64_t{1} << letters.size();
    HostStat facts;
    if (host.StatBasic(dir, facts) < 0 || facts.size < kSmallestProbedDir ||
        spellings > facts.size / kDirBytesPerProbe || !host.TellsCaseApart(dir)) {
        return Probed::kUndecided;
    }
    // The exact name first, as a listing takes it first; a dangling link counts.
    std::string spelling(name);
    int result = host.StatEntry(JoinHostPath(dir, spelling), facts);
    for (uint64_t count = 0; result == -ENOENT && count < spellings; ++count) {
        for (size_t j = 0; j < letters.size(); ++j) {
            const bool lower = (count >> (letters.size() - 1 - j)) & 1;
            const char c = spelling[letters[j]];
            spelling[letters[j]] = static_cast<char>(lower ? (c | 0x20) : (c & ~0x20));
        }
        if (spelling != name) result = host.StatEntry(JoinHostPath(dir, spelling), facts);
    }
    if (result == -ENOENT) return Probed::kNone;
    if (result < 0) return Probed::kUndecided;  // a host without the call, or a failing one
    found = std::move(spelling);
    return Probed::kFound;
}

}  // namespace

bool FindHostVariant(Host& host, const std::string& dir, std::string_view name,
                     std::string& found) {
    switch (FindVariantByProbing(host, dir, name, found)) {
        case Probed::kFound:
            return true;
        case Probed::kNone:
            return false;
        case Probed::kUndecided:
            break;
    }
    SharedListing listing;
    if (host.ListShared(dir, listing) < 0) return false;
    // An exact name that Stat cannot follow (a dangling link) is still that entry.
    const auto named = [&](const ListedEntry& entry) { return entry.name == name; };
    if (std::any_of(listing->begin(), listing->end(), named)) {
        found = std::string(name);
        return true;
    }
    // The first variant in byte order, without sorting the whole listing.
    const std::string* first = nullptr;
    for (const ListedEntry& entry : *listing) {
        const std::string& candidate = entry.name;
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
    if (!FindHostVariant(host, dir, name, found)) return -ENOENT;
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

DosError ResolveExpandedDir(Host& host, std::string_view expanded, const ExpandedPieces& pieces,
                            std::string& host_dir) {
    if (host.Drives() == HostDrives::kOneRoot) return ResolveHostDir(host, pieces.dirs, host_dir);
    std::string dir = std::string(expanded.substr(0, 3));
    for (size_t i = 0; i < pieces.dirs.size(); ++i) {
        if (i > 0) dir += '\\';
        dir += pieces.dirs[i];
    }
    HostStat stat;
    if (host.Stat(dir, stat) < 0 || stat.kind != HostKind::kDirectory) {
        return DosError::kPathNotFound;
    }
    host_dir = dir;
    return DosError::kNone;
}

}  // namespace dos
