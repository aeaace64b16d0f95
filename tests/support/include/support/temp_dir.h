#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A fresh directory under the system's temporary directory, removed with all its contents
// when the object goes.
class TempDir {
  public:
    TempDir();
    // A fresh directory made from `name_template`, whose name ends in XXXXXX: "/tmp/hf.XXXXXX"
    // where a path must stay short (a host-form subject holds whole paths), whatever TMPDIR
    // says.
    explicit TempDir(const std::string& name_template);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Small file helpers for fixtures.
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;
    void MakeDir(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

  private:
    std::string path_;
};

// The names in a host directory, sorted ("." and ".." left out).
std::vector<std::string> SortedEntries(const std::string& dir);

// Reads a whole host file ("" when it cannot be read).
std::string ReadHostFile(const std::string& path);
void WriteHostFile(const std::string& path, const std::string& bytes);

// Changes the working directory for the object's lifetime.
class ScopedCwd {
  public:
    explicit ScopedCwd(const std::string& dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

  private:
    std::string old_;
};

}  // namespace testing_support
