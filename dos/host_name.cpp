#include "dos/host_name.h"

#include <algorithm>
#include <vector>

#include "dos/host_lookup.h"
#include "dos/path.h"

namespace dos {

namespace {

// The pieces of `text` between the separators `separators`; empty ones kept, so that a name
// ending in a separator shows it.
std::vector<std::string_view> Pieces(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Walks `pieces` from the host directory `start`.
NameFound Walk(Host& host, std::string current, const std::vector<std::string_view>& pieces,
               std::string& host_path, HostStat& stat) {
    HostStat reached;
    bool moved = false;  // `reached` holds the facts of `current`
    for (const std::string_view piece : pieces) {
        // Only a directory has pieces after it: "x.zip/" and "x.zip/." name nothing.
        if (moved && reached.kind != HostKind::kDirectory) return NameFound::kNotFound;
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            // The kernel's parent of what was reached, which behind a symbolic link is not
            // the parent the text shows.
            std::string parent;
            if (host.RealPath(JoinHostPath(current, ".."), parent) < 0) {
                return NameFound::kNotFound;
            }
            current = std::move(parent);
        } else {
            std::string found;
            if (const NameFound result = FindHostPiece(host, current, piece, found);
                result != NameFound::kFound) {
                return result;
            }
            current = JoinHostPath(current, found);
        }
        if (host.StatBasic(current, reached) < 0) return NameFound::kNotFound;
        moved = true;
    }
    if (!moved && host.StatBasic(current, reached) < 0) return NameFound::kNotFound;
    host_path = std::move(current);
    stat = reached;
    return NameFound::kFound;
}

}  // namespace

NameFound FindHostPiece(Host& host, const std::string& dir, std::string_view piece,
                        std::string& found) {
    // Where the file system keeps case apart, the entry a name finds is listed under that very
    // name: a directory of thousands need not be read for it.
    HostStat exact;
    if (host.StatEntry(JoinHostPath(dir, piece), exact) >= 0 && host.TellsCaseApart(dir)) {
        found = std::string(piece);
        return NameFound::kFound;
    }
    SharedListing listing;
    if (host.ListShared(dir, listing) >= 0) {
        const auto named = [&](const ListedEntry& entry) { return entry.name == piece; };
        if (std::any_of(listing->begin(), listing->end(), named)) {
            found = std::string(piece);
            return NameFound::kFound;
        }
        const std::string* match = nullptr;
        for (const ListedEntry& entry : *listing) {
            if (!EqualsIgnoringCase(entry.name, piece)) continue;
            if (match != nullptr) return NameFound::kAmbiguous;
            match = &entry.name;
        }
        if (match != nullptr) {
            found = *match;
            return NameFound::kFound;
        }
    }
    // Not listed, or no listing to be had: what the kernel opens for the exact name.
    HostStat stat;
    if (host.StatBasic(JoinHostPath(dir, piece), stat) < 0) return NameFound::kNotFound;
    found = std::string(piece);
    return NameFound::kFound;
}

NameFound FindHostName(Host& host, std::string_view name, std::string& host_path, HostStat& stat) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return NameFound::kNotFound;
    // As the kernel reads it.
    std::string start = name.front() == '/' ? std::string("/") : host.CurrentDir();
    if (start.empty()) return NameFound::kNotFound;
    const NameFound kernel = Walk(host, start, Pieces(name, "/"), host_path, stat);
    if (kernel != NameFound::kNotFound) return kernel;
    const bool drive = DriveOf(name) != 0;
    if (!drive && name.find('\\') == std::string_view::npos) return kernel;

    // As DOS reads it: every drive names the root.
    const std::string_view rest = drive ? name.substr(2) : name;
    start = IsRootedPath(rest) ? std::string("/") : host.CurrentDir();
    if (start.empty()) return NameFound::kNotFound;
    return Walk(host, start, Pieces(rest, "\\/"), host_path, stat);
}

}  // namespace dos
