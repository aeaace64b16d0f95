#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tui {

// One entry of a directory listing.
struct DirEntry {
    std::string name;
    bool directory = false;
};

// A path cut at its last separator: "C:\IN\*.KX" -> "C:\IN\", "*.KX".
struct PathSplit {
    std::string dir;  // with its trailing separator
    std::string name;
};

// What the file dialog needs of the file system. A program gives it its own paths (the DOS
// kind: C:\DIR\FILE.EXT); HostFileSystem is a plain POSIX one for tests and samples.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // The current directory, full: "C:\TMP\T" ("C:\" at the root).
    virtual std::string CurrentDir() = 0;
    // `name` as a full path, relative to the full directory `dir` unless it is full already;
    // "." and ".." resolved. "..\X.KX" in "C:\IN" -> "C:\X.KX".
    virtual std::string Expand(std::string_view name, std::string_view dir) = 0;
    // The subdirectories of the full directory `dir` (".." included unless `dir` is a root,
    // "." never) and the files in it that match `wildcard` ("*.*" matches all).
    virtual std::vector<DirEntry> List(std::string_view dir, std::string_view wildcard) = 0;
    virtual bool IsDirectory(std::string_view path) = 0;
    virtual PathSplit Split(std::string_view path) = 0;
    // True when `name` holds wildcard characters ('*' or '?' by default).
    virtual bool HasWildcards(std::string_view name);
    // The path separator, shown after directory names in the list ('\\' by default).
    virtual char Separator() const { return '\\'; }
};

// The host's files with POSIX paths: "/tmp/t", '/' as separator, case-sensitive names;
// wildcards '*' and '?' ("*.*" matches every name). Hidden entries (".x") are listed too.
class HostFileSystem : public FileSystem {
  public:
    std::string CurrentDir() override;
    std::string Expand(std::string_view name, std::string_view dir) override;
    std::vector<DirEntry> List(std::string_view dir, std::string_view wildcard) override;
    bool IsDirectory(std::string_view path) override;
    PathSplit Split(std::string_view path) override;
    char Separator() const override { return '/'; }
};

// DOS-style wildcard match of one name: '?' one character, '*' any run, "*.*" everything;
// letters compared without regard to ASCII case.
bool MatchWildcard(std::string_view pattern, std::string_view name);

}  // namespace tui
