#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "dos/host.h"

namespace dos {

// The pieces of an expanded DOS path: "C:\IN\FOO.ZIP" -> dirs {"IN"}, last "FOO.ZIP";
// "C:\IN\" -> dirs {"IN"}, last ""; "C:\" -> no dirs, last "".
struct ExpandedPieces {
    std::vector<std::string> dirs;
    std::string last;
};
ExpandedPieces SplitExpanded(std::string_view expanded);

// A host path with a name added: "/" + "a" -> "/a", "/x" + "a" -> "/x/a"; on a host with
// real drives its own separator: "C:\\" + "a" -> "C:\\a", "C:\\x" + "a" -> "C:\\x\\a".
std::string JoinHostPath(const std::string& dir, std::string_view name);

// The directory of a host path: "/tmp/t/a" -> "/tmp/t", "/a" -> "/", "C:\\x\\a" -> "C:\\x",
// "C:\\a" -> "C:\\"; "." for a bare name.
std::string HostDirOf(std::string_view host_path);
// The last name of a host path, what HostDirOf leaves out: "/tmp/t/a" -> "a", "C:\\x\\a" ->
// "a"; a bare name is its own.
std::string_view HostNameOf(std::string_view host_path);

// The host name of `name` in host directory `dir`: the exact name when it exists, else the
// first name in byte order equal to it without regard to ASCII case (on a host with real
// drives the file system's own lookup decides). False when none. An exact name costs one
// StatBasic. Any other costs a listing of `dir`, or, in a large directory that keeps case
// apart (Host::TellsCaseApart), a look at each spelling of `name` in byte order up to the
// first that is there: a few hundred for an 8.3 name, where the listing reads every entry.
bool FindHostEntry(Host& host, const std::string& dir, std::string_view name, std::string& found);

// FindHostEntry without trying the exact name first: for a caller that has just tried it (an
// open that found nothing).
bool FindHostVariant(Host& host, const std::string& dir, std::string_view name, std::string& found);

// What StatHostEntry asks the host.
enum class EntryFacts {
    kBasic,     // StatBasic: kind, size, time
    kWritable,  // Stat: also whether the user may write it
};

// FindHostEntry and the found entry's facts in one: an exact name is looked at once. 0, or
// minus the host error: -ENOENT when no entry matches, or the failure of the stat of the entry
// found (a dangling link), `found` set then.
int StatHostEntry(Host& host, const std::string& dir, std::string_view name, EntryFacts facts,
                  std::string& found, HostStat& stat);

// Walks `dirs` from the host root (or from the working directory, when they begin with its
// pieces); every piece must exist and be a directory, else kPathNotFound.
DosError ResolveHostDir(Host& host, const std::vector<std::string>& dirs, std::string& host_dir);

// The host directory that holds the last piece of the expanded DOS path `expanded` (split into
// `pieces`): ResolveHostDir on a host with one root; on a host with real drives the DOS
// directory itself ("C:\\IN\\X.ZIP" -> "C:\\IN"), which must exist and be a directory, else
// kPathNotFound.
DosError ResolveExpandedDir(Host& host, std::string_view expanded, const ExpandedPieces& pieces,
                            std::string& host_dir);

}  // namespace dos
