#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dos {

inline constexpr size_t kMaxPath = 79;  // a full path name
inline constexpr size_t kMaxDir = 67;   // the directory part of a split, with its backslash
inline constexpr size_t kMaxName = 8;   // the name part of a split
inline constexpr size_t kMaxExt = 4;    // the extension of a split, with its dot

// A path split the DOS way: "C:\FILES\NEWS.ZIP" -> "C:\FILES\", "NEWS", ".ZIP".
struct PathParts {
    std::string dir;   // up to and including the last '\', '/' or ':'; at most 67 characters
    std::string name;  // up to the first '.' after that; at most 8 characters
    std::string ext;   // the first '.' and the rest; at most 4 characters
};
PathParts SplitPath(std::string_view path);

// Full-path expansion against the current directory `current_dir` (a full DOS directory
// without trailing backslash, "C:\TMP\T", or "C:\" for the root): the drive and, unless the
// name begins at the root, the current directory are put in front, '/' becomes '\', "." and
// ".." are resolved, letters are upper-cased, and the result is cut to 79 characters.
// With current directory C:\IN: "foo.zip" -> "C:\IN\FOO.ZIP", "..\x" -> "C:\X".
// On this host every drive letter names the same root, and the current drive is C:.
std::string ExpandPath(std::string_view path, std::string_view current_dir);

// The same expansion without the cut; tells callers that must refuse over-long names.
std::string ExpandPathUncut(std::string_view path, std::string_view current_dir);

// True when `path` names its directory from the root ("C:\x", "\x", "/x"), so that the
// current directory plays no part in its expansion.
bool IsRootedPath(std::string_view path);

// A host directory as a DOS directory: "/tmp/t" -> "C:\TMP\T", "/" -> "C:\".
std::string DosDirFromHost(std::string_view host_dir);

// A host directory on a host with real drives as a DOS directory: "c:\Users\Kim" ->
// "C:\USERS\KIM", "D:\" -> "D:\". "" for what names no drive ("\\server\share\x", "").
std::string DosDirFromDrivePath(std::string_view host_dir);

// The drive letter a DOS path names, upper-cased ("d:foo" -> 'D'); 0 when it names none.
char DriveOf(std::string_view path);

// ASCII letters only, as DOS compares names.
constexpr char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace dos
