#pragma once

#include <string>
#include <string_view>

#include "dos/host.h"

namespace dos {

// What the lookup of a host-form name found.
enum class NameFound {
    kFound,
    kNotFound,   // no such entry, or a piece on the way is missing or no directory
    kAmbiguous,  // no entry of the exact name, and two or more differing from it only in case
};

// The entry a host-form name means: the one the kernel opens for it, relative to the host's
// working directory as it is (no upper-casing, no length limit, ".." as the kernel resolves it
// behind a symbolic link). A piece that the directory does not list exactly may be another
// spelling of it that differs only in ASCII letter case, when exactly one such entry is there;
// two or more are kAmbiguous. A name that the kernel reading does not find and that is a DOS
// name (a drive "C:" in front, or a '\' in it) is then read as a DOS path, '\' and '/' both
// separators, the drive naming the host's root: "C:\TMP\IN\NEWS.ZIP" -> "/tmp/in/news.zip".
//
// `host_path` is the entry's absolute path, each piece of the name spelled as its directory
// lists it (on a file system that ignores case too); `stat` its facts, links followed
// (StatBasic). A name ending in a separator, or with "." or ".." after a file, names no entry.
//   working directory /w, "lnk/../x.zip" with lnk -> /r/sub: "/r/x.zip"
//   "README.TXT" beside readme.txt alone: "/w/readme.txt"; beside readme.txt and Readme.txt:
//   kAmbiguous; beside README.TXT and readme.txt: "/w/README.TXT"
NameFound FindHostName(Host& host, std::string_view name, std::string& host_path, HostStat& stat);

// One piece of a host-form name in the host directory `dir`: the entry of exactly that name
// when the directory lists it, else the one entry that differs from it only in ASCII letter
// case, into `found`. A directory that cannot be listed (searched but not read) gives the
// exact name alone, when it is there. Where the file system keeps case apart
// (Host::TellsCaseApart) an exact name is taken without listing the directory.
NameFound FindHostPiece(Host& host, const std::string& dir, std::string_view piece,
                        std::string& found);

}  // namespace dos
