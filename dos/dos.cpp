#include "dos/dos.h"

#include "dos/host_lookup.h"
#include "dos/path.h"

namespace dos {

namespace {

// The host's working directory as a DOS directory; "" when the host cannot tell it or when no
// DOS name reaches it (a network path on a host with real drives).
std::string DosWorkingDir(Host& host) {
    const std::string host_dir = host.CurrentDir();
    if (host_dir.empty()) return "";
    return host.Drives() == HostDrives::kRealDrives ? DosDirFromDrivePath(host_dir)
                                                    : DosDirFromHost(host_dir);
}

}  // namespace

std::string Dos::CurrentDir() const {
    const std::string dir = DosWorkingDir(host_);
    return dir.empty() ? "C:\\" : dir;
}

std::string Dos::FExpand(std::string_view path) const { return ExpandPath(path, CurrentDir()); }

bool Dos::Expand(std::string_view path, std::string& expanded) const {
    // The host ends a name at its first zero byte, so such a name would reach another file
    // than the one named (a TIC directory "KEEP.DAT" + zero would open KEEP.DAT): refused.
    if (path.find('\0') != std::string_view::npos) return false;
    const bool real_drives = host_.Drives() == HostDrives::kRealDrives;
    if (IsRootedPath(path) && !real_drives) {
        expanded = ExpandPathUncut(path, "C:\\");
        return true;
    }
    const std::string dos_dir = DosWorkingDir(host_);
    if (real_drives) {
        // Each real drive has a directory of its own; this program knows only the working
        // one, so a name on another drive ("D:X.ZIP") starts at that drive's root.
        const char drive = DriveOf(path);
        if (drive != 0 && drive != DriveOf(dos_dir)) {
            expanded = ExpandPathUncut(path, std::string{drive, ':', '\\'});
            return true;
        }
        if (IsRootedPath(path)) {
            expanded = ExpandPathUncut(path, dos_dir.empty() ? "C:\\" : dos_dir);
            return true;
        }
    }
    if (dos_dir.empty()) return false;
    expanded = ExpandPathUncut(path, dos_dir);
    return true;
}

DosError Dos::TryHostDir(std::string_view dos_path, std::string& host_dir,
                         std::string& last) const {
    if (dos_path.empty()) return DosError::kFileNotFound;
    std::string expanded;
    if (!Expand(dos_path, expanded) || expanded.size() > kMaxPath) return DosError::kPathNotFound;
    ExpandedPieces pieces = SplitExpanded(expanded);
    if (const DosError error = ResolveExpandedDir(host_, expanded, pieces, host_dir);
        error != DosError::kNone) {
        return error;
    }
    last = std::move(pieces.last);
    return DosError::kNone;
}

DosError Dos::TryHostPath(std::string_view dos_path, std::string& host_path) const {
    std::string dir;
    std::string last;
    if (const DosError error = TryHostDir(dos_path, dir, last); error != DosError::kNone) {
        return error;
    }
    if (last.empty()) {
        host_path = dir;
        return DosError::kNone;
    }
    std::string found;
    if (FindHostEntry(host_, dir, last, found)) {
        host_path = JoinHostPath(dir, found);
        return DosError::kNone;
    }
    // A new name: DOS cannot create a name with wildcards or a colon in it.
    if (last.find_first_of("*?:") != std::string::npos) return DosError::kPathNotFound;
    host_path = JoinHostPath(dir, last);
    return DosError::kNone;
}

DosError Dos::TryHostEntry(std::string_view dos_path, std::string& host_path,
                           HostStat& stat) const {
    std::string dir;
    std::string last;
    if (const DosError error = TryHostDir(dos_path, dir, last); error != DosError::kNone) {
        return error;
    }
    if (last.empty()) {
        host_path = dir;
        return host_.StatBasic(dir, stat) < 0 ? DosError::kFileNotFound : DosError::kNone;
    }
    std::string found;
    if (StatHostEntry(host_, dir, last, EntryFacts::kBasic, found, stat) < 0) {
        return DosError::kFileNotFound;
    }
    host_path = JoinHostPath(dir, found);
    return DosError::kNone;
}

}  // namespace dos
