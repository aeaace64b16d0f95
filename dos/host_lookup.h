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

// "/" + "a" -> "/a", "/x" + "a" -> "/x/a".
std::string JoinHostPath(const std::string& dir, std::string_view name);

// The host name of `name` in host directory `dir`: the exact name when it exists, else the
// first name in byte order equal to it without regard to ASCII case. False when none.
bool FindHostEntry(Host& host, const std::string& dir, std::string_view name, std::string& found);

// Walks `dirs` from the host root (or from the working directory, when they begin with its
// pieces); every piece must exist and be a directory, else kPathNotFound.
DosError ResolveHostDir(Host& host, const std::vector<std::string>& dirs, std::string& host_dir);

}  // namespace dos
