#include <algorithm>

#include "dos/attributes.h"
#include "dos/dos.h"
#include "dos/host_lookup.h"
#include "dos/path.h"
#include "dos/wildcard.h"

namespace dos {

namespace {

void Report(const SearchRec::Entry& entry, SearchRec& rec) {
    rec.attr = entry.attr;
    rec.time = entry.time;
    rec.size = entry.size;
    rec.name = entry.name;
}

// The host names in `dir` that the last component `pattern` finds, in byte order: every
// match of a wildcard, or the one entry a plain name looks up.
DosError CandidateNames(Host& host, const std::string& dir, const std::string& pattern,
                        std::vector<std::string>& names) {
    if (!HasWildcards(pattern)) {
        std::string found;
        if (FindHostEntry(host, dir, pattern, found)) names.push_back(found);
        return DosError::kNone;
    }
    std::vector<std::string> all;
    if (const int result = host.ListDir(dir, all); result < 0) {
        const DosError error = DosErrorFromHost(-result, DosError::kPathNotFound);
        return error == DosError::kFileNotFound ? DosError::kPathNotFound : error;
    }
    std::sort(all.begin(), all.end());
    for (std::string& name : all) {
        if (WildcardMatch(pattern, name)) names.push_back(std::move(name));
    }
    return DosError::kNone;
}

}  // namespace

DosError Dos::FindFirst(std::string_view pattern, uint8_t attr, SearchRec& rec) const {
    rec.pending.clear();
    rec.next = 0;
    if (pattern.empty()) return DosError::kFileNotFound;
    std::string expanded;
    if (!Expand(pattern, expanded) || expanded.size() > kMaxPath) return DosError::kPathNotFound;
    const ExpandedPieces pieces = SplitExpanded(expanded);
    std::string dir;
    if (const DosError error = ResolveExpandedDir(host_, expanded, pieces, dir);
        error != DosError::kNone) {
        return error;
    }
    // The root itself, or a name ending in a backslash, names no entry to find.
    if (pieces.last.empty()) return DosError::kFileNotFound;

    std::vector<std::string> names;
    if (const DosError error = CandidateNames(host_, dir, pieces.last, names);
        error != DosError::kNone) {
        return error;
    }
    for (const std::string& name : names) {
        if (name == "." || name == "..") continue;
        HostStat stat;
        // An entry the host cannot follow (a dangling link) cannot be used; it is not reported.
        if (host_.Stat(JoinHostPath(dir, name), stat) < 0) continue;
        const uint8_t entry_attr = AttributesOf(name, stat);
        if (!MatchesSearchMask(entry_attr, attr)) continue;
        const uint64_t size = stat.kind == HostKind::kDirectory ? 0 : stat.size;
        rec.pending.push_back({entry_attr, PackDateTime(LocalDateTime(stat.mtime)), size, name});
    }
    if (rec.pending.empty()) return DosError::kFileNotFound;
    Report(rec.pending[0], rec);
    rec.next = 1;
    return DosError::kNone;
}

DosError Dos::FindNext(SearchRec& rec) const {
    if (rec.next >= rec.pending.size()) return DosError::kNoMoreFiles;
    Report(rec.pending[rec.next], rec);
    ++rec.next;
    return DosError::kNone;
}

}  // namespace dos
