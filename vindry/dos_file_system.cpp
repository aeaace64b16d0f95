#include "vindry/dos_file_system.h"

#include <set>

#include "dos/attributes.h"
#include "dos/path.h"
#include "dos/wildcard.h"

namespace vindry {

namespace {

// "C:\": a drive's root, the one full directory that keeps its trailing backslash.
bool IsDriveRoot(std::string_view dir) {
    return dir.size() == 3 && dir[1] == ':' && (dir[2] == '\\' || dir[2] == '/');
}

bool EndsWithSeparator(std::string_view path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// A full directory as the path expansion takes it: "C:\TMP\T\" -> "C:\TMP\T", "C:\" stays.
std::string WithoutSeparator(std::string_view dir) {
    if (EndsWithSeparator(dir) && !IsDriveRoot(dir)) dir.remove_suffix(1);
    return std::string(dir);
}

std::string WithSeparator(std::string_view dir) {
    std::string out(dir);
    if (!EndsWithSeparator(out)) out += '\\';
    return out;
}

std::string Capitals(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = dos::AsciiUpper(c);
    return out;
}

}  // namespace

std::string DosFileSystem::CurrentDir() { return dos_.CurrentDir(); }

std::string DosFileSystem::Expand(std::string_view name, std::string_view dir) {
    const std::string base = dir.empty() ? dos_.CurrentDir() : WithoutSeparator(dir);
    return dos::ExpandPathUncut(name, base);
}

std::vector<tui::DirEntry> DosFileSystem::List(std::string_view dir, std::string_view wildcard) {
    const std::string full = Expand("", dir);
    const std::string base = WithSeparator(full);
    std::vector<tui::DirEntry> entries;
    // Names as DOS shows them, in capitals; host names that differ only in letter case are
    // one DOS name, and the directory search reaches only the first of them.
    std::set<std::string> seen;
    auto add = [&](const std::string& host_name, bool directory) {
        std::string name = Capitals(host_name);
        if (seen.insert(name).second) entries.push_back({std::move(name), directory});
    };

    if (!IsDriveRoot(base)) entries.push_back({"..", true});
    dos::SearchRec rec;
    // Hidden and system directories stay out of the list, as DOS leaves them out.
    for (dos::DosError e = dos_.FindFirst(base + "*.*", dos::kDirectory, rec);
         e == dos::DosError::kNone; e = dos_.FindNext(rec)) {
        if (rec.attr & dos::kDirectory) add(rec.name, true);
    }
    seen.clear();
    for (dos::DosError e = dos_.FindFirst(base + std::string(wildcard), dos::kArchive, rec);
         e == dos::DosError::kNone; e = dos_.FindNext(rec)) {
        add(rec.name, false);
    }
    return entries;
}

bool DosFileSystem::IsDirectory(std::string_view path) {
    if (path.empty()) return false;
    const std::string full = Expand(path, dos_.CurrentDir());
    if (full.size() > dos::kMaxPath) return false;
    if (IsDriveRoot(full)) return true;
    dos::SearchRec rec;
    // A hidden directory typed by name is still entered.
    return dos_.FindFirst(WithoutSeparator(full), dos::kDirectory | dos::kHidden | dos::kSystem,
                          rec) == dos::DosError::kNone &&
           (rec.attr & dos::kDirectory) != 0;
}

bool DosFileSystem::HasWildcards(std::string_view name) { return dos::HasWildcards(name); }

tui::PathSplit DosFileSystem::Split(std::string_view path) {
    const size_t cut = path.find_last_of("\\/:");
    if (cut == std::string_view::npos) return {"", std::string(path)};
    return {std::string(path.substr(0, cut + 1)), std::string(path.substr(cut + 1))};
}

}  // namespace vindry
