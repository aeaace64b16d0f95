#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/clock.h"
#include "dos/dos_error.h"
#include "dos/find.h"
#include "dos/host.h"

namespace dos {

// The DOS services a program runs on: the host's files seen through DOS paths, the directory
// search and the clock. Created by main from the real host and clock; tests pass fakes.
//
// Paths are DOS paths: an optional drive letter and colon, '\' or '/' as separator, names
// compared without regard to ASCII case. On a host with one root (POSIX) every drive names the
// host's root directory, the current drive is C: and the current directory is the host's
// working directory. On a host with real drives (Windows) a DOS path is the host path itself,
// the working directory gives the current drive and directory, and a name on another drive
// starts at that drive's root.
class Dos {
  public:
    Dos(Host& host, const Clock& clock) : host_(host), clock_(clock) {}

    Host& host() const { return host_; }
    const Clock& clock() const { return clock_; }
    DateTime Now() const { return clock_.Now(); }
    int64_t EpochSeconds() const { return clock_.EpochSeconds(); }

    // The current directory as a full DOS directory: "C:\TMP\T" ("C:\" at the root; also
    // when the host cannot tell its working directory).
    std::string CurrentDir() const;
    // Full-path expansion against the current directory (see ExpandPath): at most 79 chars.
    std::string FExpand(std::string_view path) const;

    // The host path a DOS path names. Each component is matched exactly first, then without
    // regard to ASCII case (first match in byte order); a component that does not exist keeps
    // the spelling it was given (so new files get the names DOS would give them: "1.MSG").
    // kPathNotFound when a directory on the way is missing or not a directory, when the
    // expanded name is longer than 79 characters, or when it holds a zero byte.
    DosError TryHostPath(std::string_view dos_path, std::string& host_path) const;

    // The host directory that holds the last component of a DOS path, and that component as
    // the expansion spells it: "C:\IN\FOO.ZIP" -> the host's IN directory and "FOO.ZIP";
    // "C:\IN\" -> IN and "". Errors as TryHostPath, which is this plus the lookup of `last`.
    DosError TryHostDir(std::string_view dos_path, std::string& host_dir, std::string& last) const;

    // TryHostPath for an entry that must exist, with the host's facts about it (StatBasic: no
    // `writable`); the name is looked at once. kFileNotFound when there is no such entry or
    // the host cannot follow it (a dangling link).
    DosError TryHostEntry(std::string_view dos_path, std::string& host_path, HostStat& stat) const;

    // Directory search. `pattern` may hold wildcards in its last component; `attr` is the
    // DOS attribute mask. kFileNotFound / kNoMoreFiles / kPathNotFound as DOS reports them.
    DosError FindFirst(std::string_view pattern, uint8_t attr, SearchRec& rec) const;
    DosError FindNext(SearchRec& rec) const;

  private:
    // The uncut expansion of `path`; false when the name is relative and the host cannot say
    // what its working directory is (it was removed, say), so nothing lands in the wrong place,
    // and false for a name holding a zero byte, which the host would read cut short.
    bool Expand(std::string_view path, std::string& expanded) const;

    Host& host_;
    const Clock& clock_;
};

}  // namespace dos
