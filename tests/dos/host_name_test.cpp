#include "dos/host_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dos/file.h"
#include "dos/forwarding_host.h"
#include "dos/path.h"
#include "dos_fixture.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;
using dos::NameFound;

// Each case lays out a small tree in a fresh working directory and names an entry in it; the
// lookup must find the entry the kernel opens (and no other), or say that it cannot.
TEST(FindHostName, FindsTheEntryTheKernelOpensForTheName) {
    struct Case {
        const char* name;
        std::function<void(const testing_support::TempDir&)> tree;
        // The name looked up; "@" stands for the working directory's host path, "%" for its
        // DOS directory.
        std::string lookup;
        NameFound found;
        std::string expected;  // below the working directory; "" when not found
    };
    const auto file = [](const char* relative, const char* text = "x") {
        return [=](const testing_support::TempDir& t) { t.WriteFile(relative, text); };
    };
    const Case cases[] = {
        {"exact name beside a capital twin",
         [](auto& t) {
             t.MakeDir("in");
             t.WriteFile("in/readme.txt", "RIGHT");
             t.WriteFile("in/README.TXT", "WRONG");
         },
         "@/in/readme.txt", NameFound::kFound, "in/readme.txt"},
        {"relative exact name", file("news.zip"), "news.zip", NameFound::kFound, "news.zip"},
        {"capitals find the one other spelling", file("news.zip"), "NEWS.ZIP", NameFound::kFound,
         "news.zip"},
        {"two other spellings are ambiguous",
         [](auto& t) {
             t.WriteFile("news.zip", "a");
             t.WriteFile("News.zip", "b");
         },
         "NEWS.ZIP", NameFound::kAmbiguous, ""},
        {"ambiguity in a directory on the way",
         [](auto& t) {
             t.MakeDir("in");
             t.MakeDir("In");
         },
         "IN/x.zip", NameFound::kAmbiguous, ""},
        {"'..' behind a link is the kernel's",
         [](auto& t) {
             t.MakeDir("real/sub");
             t.WriteFile("real/x.zip", "REAL");
             t.WriteFile("x.zip", "DOT");
             fs::create_directory_symlink(t / "real/sub", t / "lnk");
         },
         "lnk/../x.zip", NameFound::kFound, "real/x.zip"},
        {"a backslash is part of a host name",
         [](auto& t) {
             t.MakeDir("p\\q");
             t.MakeDir("p/q");
             t.WriteFile("p\\q/f.zip", "1");
             t.WriteFile("p/q/f.zip", "2");
         },
         "p\\q/f.zip", NameFound::kFound, "p\\q/f.zip"},
        {"a DOS name from the picker",
         [](auto& t) {
             t.MakeDir("Out");
             t.WriteFile("Out/News.zip", "x");
         },
         "%\\OUT\\NEWS.ZIP", NameFound::kFound, "Out/News.zip"},
        {"a relative DOS name", file("News.zip"), "C:NEWS.ZIP", NameFound::kFound, "News.zip"},
        {"a file followed by a separator", file("news.zip"), "news.zip/", NameFound::kNotFound, ""},
        {"a file followed by '.'", file("news.zip"), "news.zip/.", NameFound::kNotFound, ""},
        {"a missing directory on the way", file("news.zip"), "none/news.zip", NameFound::kNotFound,
         ""},
        {"a file on the way", file("news.zip"), "news.zip/x", NameFound::kNotFound, ""},
        {"a dangling link", [](auto& t) { fs::create_symlink("/nowhere", t / "gone.zip"); },
         "gone.zip", NameFound::kNotFound, ""},
        {"empty", file("news.zip"), "", NameFound::kNotFound, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir temp;
        c.tree(temp);
        // The physical working directory, as the host reads it.
        const std::string cwd = fs::canonical(temp.path());
        testing_support::ScopedCwd in(cwd);
        dos::PosixHost host;
        std::string lookup = c.lookup;
        if (lookup.starts_with("@")) lookup = cwd + lookup.substr(1);
        if (lookup.starts_with("%")) lookup = dos::DosDirFromHost(cwd) + lookup.substr(1);

        std::string host_path;
        dos::HostStat stat;
        EXPECT_EQ(dos::FindHostName(host, lookup, host_path, stat), c.found);
        if (c.found != NameFound::kFound) continue;
        EXPECT_EQ(host_path, cwd + "/" + c.expected);
        EXPECT_EQ(stat.kind, dos::HostKind::kRegular);
    }
}

// A directory that may be searched but not listed gives its exact names only.
TEST(FindHostName, AnUnlistedDirectoryGivesItsExactNames) {
    testing_support::TempDir temp;
    temp.MakeDir("in");
    temp.WriteFile("in/news.zip", "x");
    testing_support::FaultyHost host;
    host.Inject({.call = testing_support::HostCall::kListDir, .error = EACCES, .occurrence = 0});
    std::string host_path;
    dos::HostStat stat;
    EXPECT_EQ(dos::FindHostName(host, temp / "in/news.zip", host_path, stat), NameFound::kFound);
    EXPECT_EQ(host_path, temp / "in/news.zip");
    EXPECT_EQ(dos::FindHostName(host, temp / "in/NEWS.ZIP", host_path, stat), NameFound::kNotFound);
}

// Where the file system keeps case apart, an exact name needs no listing of its directory; a
// name in another spelling still does, and so does every name where case may be folded.
TEST(FindHostName, AnExactNameIsNotListedWhereCaseIsKeptApart) {
    testing_support::TempDir temp;
    temp.MakeDir("in");
    temp.WriteFile("in/news.zip", "x");
    struct Case {
        const char* name;
        bool keeps_case;
        int listings;
    };
    for (const Case& c : {Case{"in/news.zip", true, 0}, Case{"in/NEWS.ZIP", true, 1},
                          Case{"in/news.zip", false, 1}}) {
        SCOPED_TRACE(std::string(c.name) + (c.keeps_case ? ", keeps case" : ", may fold case"));
        dos_test::SizedDirHost host(temp / "in", c.keeps_case);
        std::string host_path;
        dos::HostStat stat;
        ASSERT_EQ(dos::FindHostName(host, temp / c.name, host_path, stat), NameFound::kFound);
        EXPECT_EQ(host_path, temp / "in/news.zip");
        EXPECT_EQ(host.listings, c.listings);
    }
}

// A file system that ignores letter case (FAT on a stick, say): it opens "readme.txt" for an
// entry it lists as README.TXT. The name found is the one the directory lists.
class CaseBlindHost final : public dos::ForwardingHost {
  public:
    explicit CaseBlindHost(std::string dir) : dir_(std::move(dir)) {}
    int ListEntries(const std::string& path, std::vector<dos::ListedEntry>& entries) override {
        const int result = ForwardingHost::ListEntries(path, entries);
        if (path == dir_) {
            for (dos::ListedEntry& entry : entries) entry.name = Upper(entry.name);
        }
        return result;
    }
    int StatBasic(const std::string& path, dos::HostStat& stat) override {
        if (path.starts_with(dir_ + "/")) {
            std::string lower = path;
            for (size_t i = dir_.size(); i < lower.size(); ++i)
                lower[i] = dos::AsciiLower(lower[i]);
            return ForwardingHost::StatBasic(lower, stat);
        }
        return ForwardingHost::StatBasic(path, stat);
    }
    int StatEntry(const std::string& path, dos::HostStat& stat) override {
        return StatBasic(path, stat);
    }
    bool TellsCaseApart(const std::string&) override { return false; }

  private:
    static std::string Upper(std::string name) {
        for (char& c : name) c = dos::AsciiUpper(c);
        return name;
    }
    std::string dir_;
};

TEST(FindHostName, ANameIsSpelledAsItsDirectoryListsIt) {
    testing_support::TempDir temp;
    temp.MakeDir("stick");
    temp.WriteFile("stick/readme.txt", "x");
    CaseBlindHost host(temp / "stick");
    std::string host_path;
    dos::HostStat stat;
    EXPECT_EQ(dos::FindHostName(host, temp / "stick/readme.txt", host_path, stat),
              NameFound::kFound);
    EXPECT_EQ(host_path, temp / "stick/README.TXT");
    EXPECT_EQ(stat.kind, dos::HostKind::kRegular);
}

// A file made in a directory that is not there: path not found, in both forms.
TEST_F(DosOnTempDir, CreatingInAMissingDirectoryIsPathNotFound) {
    for (const dos::OpenMode mode : {dos::OpenMode::kCreate, dos::OpenMode::kCreateNew}) {
        dos::File host_form(dos_);
        EXPECT_EQ(host_form.TryOpenHost(temp_ / "none/log.txt", mode),
                  dos::DosError::kPathNotFound);
        dos::File dos_form(dos_);
        EXPECT_EQ(dos_form.TryOpen(DosPath("NONE\\LOG.TXT"), mode), dos::DosError::kPathNotFound);
    }
    dos::File unnamed(dos_);
    EXPECT_EQ(unnamed.TryCreateUnnamedHost(temp_ / "none/1.msg"), dos::DosError::kPathNotFound);
    // An existing file that is not there is still a file not found.
    dos::File existing(dos_);
    EXPECT_EQ(existing.TryOpenHost(temp_ / "log.txt", dos::OpenMode::kAppend),
              dos::DosError::kFileNotFound);
}

}  // namespace
}  // namespace dos_test
