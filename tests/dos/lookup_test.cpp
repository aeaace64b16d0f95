#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/attributes.h"
#include "dos/dos.h"
#include "dos/host_lookup.h"
#include "dos_fixture.h"

namespace dos_test {
namespace {

using dos::DosError;
using LookupTest = DosOnTempDir;

TEST_F(LookupTest, FindsExistingEntriesWithoutRegardToCase) {
    temp_.MakeDir("NetMail");
    temp_.WriteFile("NetMail/readme.txt", "x");
    std::string host_path;
    ASSERT_EQ(dos_.TryHostPath(DosPath("NETMAIL\\README.TXT"), host_path), DosError::kNone);
    EXPECT_EQ(host_path, temp_ / "NetMail/readme.txt");
    ASSERT_EQ(dos_.TryHostPath(DosPath("netmail/Readme.Txt"), host_path), DosError::kNone);
    EXPECT_EQ(host_path, temp_ / "NetMail/readme.txt");
}

TEST_F(LookupTest, ExactNameFirstThenFirstCaseVariantInByteOrder) {
    struct Case {
        const char* name;
        const char* existing[3];
        const char* chosen;
    };
    const Case cases[] = {
        {"exact name wins", {"foo", "FOO", "Foo"}, "FOO"},
        {"byte order among variants", {"fOO", "foo", "Foo"}, "Foo"},
        {"single variant", {"foo", nullptr, nullptr}, "foo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir temp;
        for (const char* name : c.existing) {
            if (name != nullptr) temp.WriteFile(name, name);
        }
        std::string host_path;
        const std::string dos_dir = dos::DosDirFromHost(temp.path());
        ASSERT_EQ(dos_.TryHostPath(dos_dir + "\\foo", host_path), DosError::kNone);
        EXPECT_EQ(host_path, temp / c.chosen);
    }
}

// In a large directory that keeps case apart, the variants are looked up one spelling at a
// time in byte order instead of listing the directory: the same entry either way.
TEST(FindHostEntry, ProbingALargeDirectoryFindsWhatAListingFinds) {
    struct Case {
        const char* what;
        std::vector<const char*> files;
        std::vector<const char*> dangling_links;
        const char* name;
        const char* chosen;  // nullptr: none
        bool probed;         // the case-keeping host finds it without a listing
    };
    const Case cases[] = {
        {"exact name first", {"foo.zip", "FOO.ZIP", "Foo.zip"}, {}, "FOO.ZIP", "FOO.ZIP", true},
        {"first variant in byte order",
         {"fOO.zip", "foo.ZIP", "Foo.zip"},
         {},
         "FOO.ZIP",
         "Foo.zip",
         true},
        {"the lower-case spelling alone", {"news.zip"}, {}, "NEWS.ZIP", "news.zip", true},
        {"digits and dots stay", {"kx6f73d5.tic"}, {}, "KX6F73D5.TIC", "kx6f73d5.tic", true},
        {"a dangling link counts", {"foo.zip"}, {"FOo.zip"}, "FOO.ZIP", "FOo.zip", true},
        {"no variant", {"bar.zip"}, {}, "FOO.ZIP", nullptr, true},
        {"too many letters to probe",
         {"abcdefghijklmnopq.zip"},
         {},
         "ABCDEFGHIJKLMNOPQ.ZIP",
         "abcdefghijklmnopq.zip",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir temp;
        for (const char* file : c.files) temp.WriteFile(file, file);
        for (const char* link : c.dangling_links) {
            ASSERT_EQ(symlink("missing", (temp / link).c_str()), 0);
        }
        for (const bool keeps_case : {true, false}) {
            SizedDirHost host(temp.path(), keeps_case);
            std::string found;
            ASSERT_EQ(dos::FindHostEntry(host, temp.path(), c.name, found), c.chosen != nullptr);
            if (c.chosen != nullptr) {
                EXPECT_EQ(found, c.chosen);
            }
            // An exact name is seen at once; a variant costs a listing unless probed.
            const bool exact = c.chosen != nullptr && std::string(c.chosen) == c.name;
            EXPECT_EQ(host.listings, exact || (keeps_case && c.probed) ? 0 : 1)
                << "keeps case " << keeps_case;
        }
    }
}

// A host path splits into its directory and its last name, and joins back; a '\\' is a
// separator only in a path with a drive.
TEST(HostPath, SplitsIntoDirectoryAndNameAndJoinsBack) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    };
    const Case cases[] = {
        {"/tmp/t/a", "/tmp/t", "a"},
        {"/a", "/", "a"},
        {"/tmp/a\\b", "/tmp", "a\\b"},
        {"C:\\x\\a", "C:\\x", "a"},
        {"C:\\a", "C:\\", "a"},
        {"C:\\x/a", "C:\\x", "a"},
        {"a", ".", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(dos::HostDirOf(c.path), c.dir);
        EXPECT_EQ(dos::HostNameOf(c.path), c.name);
        if (std::string(c.dir) != "." && std::string(c.path) != "C:\\x/a") {
            EXPECT_EQ(dos::JoinHostPath(c.dir, c.name), c.path);
        }
    }
}

TEST_F(LookupTest, NewNamesGetTheUpperCaseSpelling) {
    temp_.MakeDir("netmail");
    std::string host_path;
    ASSERT_EQ(dos_.TryHostPath(DosPath("netmail\\1.msg"), host_path), DosError::kNone);
    EXPECT_EQ(host_path, temp_ / "netmail/1.MSG");

    // A relative name in a run started in the temporary directory: a host made there, as the
    // host reads the working directory once.
    testing_support::ScopedCwd cwd(temp_.path());
    dos::PosixHost host;
    const dos::Dos dos(host, clock_);
    ASSERT_EQ(dos.TryHostPath("kx6f73d5.tic", host_path), DosError::kNone);
    EXPECT_EQ(host_path, temp_ / "KX6F73D5.TIC");
}

TEST_F(LookupTest, MissingDirectoryIsPathNotFound) {
    temp_.WriteFile("plain.txt", "x");
    std::string host_path;
    EXPECT_EQ(dos_.TryHostPath(DosPath("NOPE\\1.MSG"), host_path), DosError::kPathNotFound);
    EXPECT_EQ(dos_.TryHostPath(DosPath("NOPE\\DEEPER\\1.MSG"), host_path), DosError::kPathNotFound);
    // A file where a directory is wanted.
    EXPECT_EQ(dos_.TryHostPath(DosPath("PLAIN.TXT\\1.MSG"), host_path), DosError::kPathNotFound);
}

TEST_F(LookupTest, OverLongNameIsPathNotFound) {
    std::string host_path;
    const std::string base = DosPath("");
    const std::string fits = base + "\\" + std::string(dos::kMaxPath - base.size() - 1, 'A');
    ASSERT_EQ(fits.size(), dos::kMaxPath);
    EXPECT_EQ(dos_.TryHostPath(fits, host_path), DosError::kNone);
    EXPECT_EQ(dos_.TryHostPath(fits + "B", host_path), DosError::kPathNotFound);
}

TEST_F(LookupTest, RelativeNamesUseTheWorkingDirectory) {
    temp_.MakeDir("sub");
    temp_.WriteFile("x.txt", "x");
    testing_support::ScopedCwd cwd(temp_ / "sub");
    EXPECT_EQ(dos_.CurrentDir(), DosPath("SUB"));
    EXPECT_EQ(dos_.FExpand("foo.zip"), DosPath("SUB\\FOO.ZIP"));
    std::string host_path;
    ASSERT_EQ(dos_.TryHostPath("..\\X.TXT", host_path), DosError::kNone);
    EXPECT_EQ(host_path, temp_ / "x.txt");
    ASSERT_EQ(dos_.TryHostPath("d:..\\X.TXT", host_path), DosError::kNone);
    EXPECT_EQ(host_path, temp_ / "x.txt");
}

TEST_F(LookupTest, EveryDriveNamesTheHostRoot) {
    temp_.WriteFile("a.txt", "x");
    const std::string without_drive = DosPath("A.TXT").substr(2);
    for (const char* drive : {"C:", "D:", "z:", ""}) {
        SCOPED_TRACE(drive);
        std::string host_path;
        ASSERT_EQ(dos_.TryHostPath(drive + without_drive, host_path), DosError::kNone);
        EXPECT_EQ(host_path, temp_ / "a.txt");
    }
    std::string root;
    ASSERT_EQ(dos_.TryHostPath("C:\\", root), DosError::kNone);
    EXPECT_EQ(root, "/");
}

TEST_F(LookupTest, NewNameWithWildcardIsRefused) {
    std::string host_path;
    EXPECT_EQ(dos_.TryHostPath(DosPath("*.MSG"), host_path), DosError::kPathNotFound);
    EXPECT_EQ(dos_.TryHostPath("", host_path), DosError::kFileNotFound);
}

TEST_F(LookupTest, RelativeNameWithoutAWorkingDirectoryIsPathNotFound) {
    temp_.MakeDir("gone");
    temp_.WriteFile("kept.txt", "x");
    testing_support::ScopedCwd cwd(temp_ / "gone");
    ASSERT_EQ(rmdir((temp_ / "gone").c_str()), 0);
    std::string host_path;
    EXPECT_EQ(dos_.TryHostPath("NEW.TXT", host_path), DosError::kPathNotFound);
    EXPECT_EQ(dos_.TryHostPath("..\\KEPT.TXT", host_path), DosError::kPathNotFound);
    dos::SearchRec rec;
    EXPECT_EQ(dos_.FindFirst("*.*", dos::kAnyFile, rec), DosError::kPathNotFound);
    ASSERT_EQ(dos_.TryHostPath(DosPath("KEPT.TXT"), host_path), DosError::kNone);
    EXPECT_EQ(host_path, temp_ / "kept.txt");
}

TEST_F(LookupTest, NamesBelowTheWorkingDirectoryNeedNoListingAboveIt) {
    temp_.MakeDir("Netmail");
    testing_support::ScopedCwd cwd(temp_.path());
    std::string host_path;
    ASSERT_EQ(faulty_dos_.TryHostPath(DosPath("NETMAIL\\1.MSG"), host_path), DosError::kNone);
    EXPECT_EQ(host_path, temp_ / "Netmail/1.MSG");
    // Listed: the working directory (for "Netmail", spelled otherwise) and Netmail (for the new
    // name); none of the directories above the working directory.
    EXPECT_EQ(faulty_.Calls(testing_support::HostCall::kListDir), 2);

    // A directory that merely looks like the working directory's parent is searched as usual.
    ASSERT_EQ(faulty_dos_.TryHostPath("C:\\NO-SUCH-DIR\\X", host_path), DosError::kPathNotFound);
}

}  // namespace
}  // namespace dos_test
