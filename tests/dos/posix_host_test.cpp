#include "dos/posix/posix_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using dos::HostOpen;

class PosixHostTest : public testing::Test {
  protected:
    testing_support::TempDir temp_;
    dos::PosixHost host_;
};

// An unnamed file is seen by nobody until it is published, whole, under a name nothing holds;
// both ways of making one (unnamed, or a hidden temporary name) keep that promise.
TEST_F(PosixHostTest, UnnamedFilesArePublishedWholeAndNeverReplaceAnything) {
    using Unnamed = dos::PosixHost::UnnamedFiles;
    const std::pair<Unnamed, const char*> modes[] = {
        {Unnamed::kWhereSupported, "unnamed"},
        {Unnamed::kTemporaryNames, "temporary names, linked"},
        {Unnamed::kWithoutLinks, "temporary names, renamed without replacing"},
    };
    for (const auto& [mode, mode_name] : modes) {
        SCOPED_TRACE(mode_name);
        testing_support::TempDir dir;
        dos::PosixHost host(mode);
        dir.WriteFile("taken", "old");
        ASSERT_EQ(symlink("/nowhere", (dir / "dangling").c_str()), 0);

        const int fd = host.CreateUnnamed(dir.path());
        ASSERT_GE(fd, 0);
        EXPECT_EQ(host.Write(fd, "new", 3), 3);
        // Nothing under a name a reader looks for: no new entry, or a hidden ".~" one.
        for (const std::string& name : testing_support::SortedEntries(dir.path())) {
            EXPECT_TRUE(name == "taken" || name == "dangling" || name.rfind(".~", 0) == 0) << name;
        }
        EXPECT_EQ(host.Publish(fd, dir / "taken"), -EEXIST);
        EXPECT_EQ(host.Publish(fd, dir / "dangling"), -EEXIST);
        EXPECT_EQ(host.Publish(fd, dir / "mine"), 0);
        EXPECT_EQ(host.Close(fd), 0);
        EXPECT_EQ(dir.ReadFile("taken"), "old");
        EXPECT_EQ(dir.ReadFile("mine"), "new");

        // Closed unpublished, it leaves nothing.
        const int dropped = host.CreateUnnamed(dir.path());
        ASSERT_GE(dropped, 0);
        EXPECT_EQ(host.Close(dropped), 0);
        EXPECT_EQ(testing_support::SortedEntries(dir.path()),
                  (std::vector<std::string>{"dangling", "mine", "taken"}));
        EXPECT_EQ(host.CreateUnnamed(dir / "missing"), -ENOENT);
    }
}

// A hidden temporary name goes once its maker is gone: killed before it could publish or close
// the file. One whose maker still holds it, one made a moment ago, and every other name stay.
TEST_F(PosixHostTest, LeftTemporaryNamesGoOnlyOnceTheirMakerIsGone) {
    dos::PosixHost host(dos::PosixHost::UnnamedFiles::kTemporaryNames);
    const auto age = [&](const std::string& name) {
        const struct timespec times[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (temp_ / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    const int held = host.CreateUnnamed(temp_.path());
    ASSERT_GE(held, 0);
    const std::vector<std::string> made = testing_support::SortedEntries(temp_.path());
    ASSERT_EQ(made.size(), 1u);
    age(made[0]);
    temp_.WriteFile(".~0123456789abcdef", "left by a killed run");
    age(".~0123456789abcdef");
    temp_.WriteFile(".~00000000000000ff", "made a moment ago");
    temp_.WriteFile("KX6F73D5.TIC", "not a temporary name");
    age("KX6F73D5.TIC");
    ASSERT_EQ(symlink("KX6F73D5.TIC", (temp_ / ".~fedcba9876543210").c_str()), 0);
    age(".~fedcba9876543210");

    struct Case {
        std::string name;
        int expected;
    };
    const Case cases[] = {
        {made[0], -EBUSY},         {".~0123456789abcdef", 0},      {".~00000000000000ff", -EBUSY},
        {"KX6F73D5.TIC", -EINVAL}, {".~fedcba9876543210", -ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host.RemoveLeftUnnamed(temp_ / c.name), c.expected);
        EXPECT_EQ(temp_.Exists(c.name), c.expected != 0);
    }
    EXPECT_EQ(host.Close(held), 0);
}

TEST_F(PosixHostTest, OpenModes) {
    temp_.WriteFile("old.txt", "old");
    EXPECT_EQ(host_.Open(temp_ / "missing", HostOpen::kReadOnly), -ENOENT);
    EXPECT_EQ(host_.Open(temp_ / "missing", HostOpen::kReadWrite), -ENOENT);
    EXPECT_EQ(host_.Open(temp_ / "old.txt", HostOpen::kCreateExclusive), -EEXIST);
    EXPECT_EQ(host_.Open(temp_ / "no/such", HostOpen::kCreateTruncate), -ENOENT);

    const int fd = host_.Open(temp_ / "old.txt", HostOpen::kCreateTruncate);
    ASSERT_GE(fd, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);  // not inherited by programs started later
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);  // ordinary blocking descriptor
    EXPECT_EQ(host_.Close(fd), 0);
    EXPECT_EQ(temp_.ReadFile("old.txt"), "");

    const int created = host_.Open(temp_ / "new.txt", HostOpen::kCreateExclusive, 0640);
    ASSERT_GE(created, 0);
    dos::HostStat stat;
    ASSERT_EQ(host_.FileStat(created, stat), 0);
    EXPECT_EQ(stat.mode & 0600, 0600u);
    EXPECT_EQ(stat.kind, dos::HostKind::kRegular);
    EXPECT_EQ(host_.Close(created), 0);
}

TEST_F(PosixHostTest, ReadWriteSeekTruncate) {
    const int fd = host_.Open(temp_ / "f", HostOpen::kCreateTruncate);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(host_.Write(fd, "0123456789", 10), 10);
    EXPECT_EQ(host_.Seek(fd, 6), 6);
    char buffer[8] = {};
    EXPECT_EQ(host_.Read(fd, buffer, sizeof buffer), 4);  // the rest of the file
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(host_.Read(fd, buffer, sizeof buffer), 0);
    EXPECT_EQ(host_.Truncate(fd, 3), 0);
    EXPECT_EQ(host_.Sync(fd), 0);
    dos::HostStat stat;
    ASSERT_EQ(host_.FileStat(fd, stat), 0);
    EXPECT_EQ(stat.size, 3u);
    EXPECT_EQ(host_.FileChmod(fd, 0600), 0);
    EXPECT_EQ(host_.Close(fd), 0);
    EXPECT_EQ(host_.Seek(fd, 0), -EBADF);
}

TEST_F(PosixHostTest, StatKindsAndListing) {
    temp_.WriteFile("file", "abc");
    temp_.MakeDir("dir");
    ASSERT_EQ(mkfifo((temp_ / "fifo").c_str(), 0600), 0);
    dos::HostStat stat;
    ASSERT_EQ(host_.Stat(temp_ / "file", stat), 0);
    EXPECT_EQ(stat.kind, dos::HostKind::kRegular);
    EXPECT_EQ(stat.size, 3u);
    EXPECT_GT(stat.mtime, 0);
    ASSERT_EQ(host_.Stat(temp_ / "dir", stat), 0);
    EXPECT_EQ(stat.kind, dos::HostKind::kDirectory);
    ASSERT_EQ(host_.Stat(temp_ / "fifo", stat), 0);
    EXPECT_EQ(stat.kind, dos::HostKind::kOther);
    EXPECT_EQ(host_.Stat(temp_ / "missing", stat), -ENOENT);

    // The same facts without the question whether the user may write (one call fewer).
    ASSERT_EQ(host_.Stat(temp_ / "file", stat), 0);
    EXPECT_TRUE(stat.writable);
    dos::HostStat basic;
    basic.writable = true;
    ASSERT_EQ(host_.StatBasic(temp_ / "file", basic), 0);
    EXPECT_EQ(basic.kind, dos::HostKind::kRegular);
    EXPECT_EQ(basic.size, 3u);
    EXPECT_EQ(basic.mtime_ns, stat.mtime_ns);
    EXPECT_FALSE(basic.writable);
    EXPECT_EQ(host_.StatBasic(temp_ / "missing", basic), -ENOENT);

    // The listing tells each kind without a look at the entry, except a link's.
    ASSERT_EQ(symlink("file", (temp_ / "link").c_str()), 0);
    std::vector<dos::ListedEntry> entries;
    ASSERT_EQ(host_.ListEntries(temp_.path(), entries), 0);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 4u);
    const std::pair<const char*, dos::ListedKind> kinds[] = {
        {"dir", dos::ListedKind::kDirectory},
        {"fifo", dos::ListedKind::kOther},
        {"file", dos::ListedKind::kRegular},
        {"link", dos::ListedKind::kUnknown},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(kinds[i].first);
        EXPECT_EQ(entries[i].name, kinds[i].first);
        EXPECT_EQ(entries[i].kind, kinds[i].second);
    }
    // A link looked at itself, not followed; one that leads nowhere is still an entry.
    ASSERT_EQ(host_.StatEntry(temp_ / "link", basic), 0);
    EXPECT_EQ(basic.kind, dos::HostKind::kOther);
    ASSERT_EQ(symlink("missing", (temp_ / "dangling").c_str()), 0);
    EXPECT_EQ(host_.StatEntry(temp_ / "dangling", basic), 0);
    EXPECT_EQ(host_.StatBasic(temp_ / "dangling", basic), -ENOENT);
    ASSERT_EQ(unlink((temp_ / "dangling").c_str()), 0);
    ASSERT_EQ(unlink((temp_ / "link").c_str()), 0);

    std::vector<std::string> names;
    ASSERT_EQ(host_.ListDir(temp_.path(), names), 0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dir", "fifo", "file"}));
    EXPECT_EQ(host_.ListDir(temp_ / "missing", names), -ENOENT);
    EXPECT_EQ(host_.ListDir(temp_ / "file", names), -ENOTDIR);
}

// tmpfs keeps letter case apart unless a directory was made to fold it (a mount with casefold
// support); the answer comes from the kernel, through the file system's type and the
// directory's flags.
TEST(PosixHostCase, ATmpfsDirectoryKeepsCaseApart) {
    struct statfs info;
    if (statfs("/dev/shm", &info) != 0 || info.f_type != 0x01021994) {
        GTEST_SKIP() << "/dev/shm is no tmpfs here";
    }
    char dir[] = "/dev/shm/hatch-case-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dos::PosixHost host;
    EXPECT_TRUE(host.TellsCaseApart(dir));
    EXPECT_FALSE(host.TellsCaseApart(std::string(dir) + "/missing"));
    EXPECT_EQ(rmdir(dir), 0);
}

TEST_F(PosixHostTest, OpeningANamedPipeIsRefused) {
    ASSERT_EQ(mkfifo((temp_ / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(host_.Open(temp_ / "fifo", HostOpen::kReadOnly), -EPERM);
    EXPECT_EQ(host_.Open(temp_ / "fifo", HostOpen::kReadWrite), -EPERM);
}

TEST_F(PosixHostTest, OpeningADirectoryIsRefused) {
    temp_.MakeDir("dir");
    for (const HostOpen how : {HostOpen::kReadOnly, HostOpen::kReadWrite, HostOpen::kAppend,
                               HostOpen::kCreateTruncate}) {
        EXPECT_EQ(host_.Open(temp_ / "dir", how), -EISDIR) << static_cast<int>(how);
    }
}

TEST_F(PosixHostTest, RenameUnlinkSyncDir) {
    temp_.WriteFile("a", "x");
    EXPECT_EQ(host_.Rename(temp_ / "a", temp_ / "b"), 0);
    EXPECT_FALSE(temp_.Exists("a"));
    EXPECT_EQ(temp_.ReadFile("b"), "x");
    EXPECT_EQ(host_.SyncDir(temp_.path()), 0);
    EXPECT_EQ(host_.Unlink(temp_ / "b"), 0);
    EXPECT_EQ(host_.Unlink(temp_ / "b"), -ENOENT);
    EXPECT_EQ(host_.SyncDir(temp_ / "missing"), -ENOENT);
}

TEST_F(PosixHostTest, WorkingDirectoryIsReadOnceAndKept) {
    temp_.MakeDir("first");
    temp_.MakeDir("second");
    char* real = realpath(temp_.path().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string base = real;
    free(real);
    testing_support::ScopedCwd in_first(temp_ / "first");
    dos::PosixHost host;
    EXPECT_EQ(host.CurrentDir(), base + "/first");
    testing_support::ScopedCwd in_second(temp_ / "second");
    EXPECT_EQ(host.CurrentDir(), base + "/first") << "the directory the run started in";
    EXPECT_EQ(dos::PosixHost().CurrentDir(), base + "/second") << "a new host reads it anew";
}

// The running program's file however it was started: by its full name, by a name relative to
// the working directory, or through a symbolic link (which is never the answer).
TEST_F(PosixHostTest, ExecutablePathIsTheRunningFileHoweverItWasStarted) {
    char* real = realpath(DOS_PROBE, nullptr);
    ASSERT_NE(real, nullptr);
    const std::string probe = real;
    free(real);
    const std::string probe_dir = probe.substr(0, probe.rfind('/'));
    ASSERT_EQ(symlink(probe.c_str(), (temp_ / "link").c_str()), 0);
    struct Case {
        const char* name;
        std::string program;
        std::string cwd;
    };
    const Case cases[] = {
        {"full name", probe, ""},
        {"relative name", "./dos_probe", probe_dir},
        {"through a link", temp_ / "link", ""},
        {"through a relative link", "./link", temp_.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ProgramRun run;
        run.program = c.program;
        run.args = {"exe"};
        run.cwd = c.cwd;
        const testing_support::ProgramResult result = testing_support::RunProgram(run);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.out, probe + "\n");
    }
}

TEST_F(PosixHostTest, CurrentDirAndExecutablePath) {
    testing_support::ScopedCwd cwd(temp_.path());
    char* real = realpath(temp_.path().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(host_.CurrentDir(), real);
    free(real);
    const std::string exe = host_.ExecutablePath();
    ASSERT_GE(exe.size(), 9u);
    EXPECT_EQ(exe.substr(exe.size() - 9), "/dos_test");
    dos::HostStat stat;
    ASSERT_EQ(host_.Stat(exe, stat), 0);
    EXPECT_EQ(stat.kind, dos::HostKind::kRegular);
}

}  // namespace
