// Hatches onto a FAT volume, which has neither hard links nor unnamed files: a USB stick or a
// share. The image is made by mkfs.vfat and mounted by the kernel's driver where this machine
// has one, else through fusefat (which offers no rename that refuses to replace either).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/netmail_writer.h"
#include "dos/host.h"
#include "dos/posix/posix_host.h"
#include "robustness_support.h"
#include "support/file_time.h"

namespace {

namespace fs = std::filesystem;
using robustness::Installation;
using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::ReadHostFile;
using testing_support::WriteHostFile;

ProgramResult Command(const std::vector<std::string>& argv) {
    ProgramRun run;
    run.program = argv[0];
    run.args.assign(argv.begin() + 1, argv.end());
    return testing_support::RunProgram(run);
}

// A fresh FAT volume of 32 MiB, mounted at a short path under /tmp (host-form subjects hold
// whole paths) and unmounted at the end; `why_not` says what this machine lacks when none
// could be mounted.
class FatVolume {
  public:
    FatVolume() {
        char base[] = "/tmp/fat-XXXXXX";
        if (mkdtemp(base) == nullptr) {
            why_not_ = "no temporary directory";
            return;
        }
        dir_ = base;
        const std::string image = dir_ + "/image";
        fs::create_directory(mount());
        if (Command({"truncate", "-s", "32M", image}).exit_status != 0 ||
            Command({"mkfs.vfat", image}).exit_status != 0) {
            why_not_ = "mkfs.vfat is missing (dosfstools)";
            return;
        }
        if (Command({"mount", "-t", "vfat", "-o", "loop", image, mount()}).exit_status == 0) {
            unmount_ = {"umount", mount()};
        } else if (Command({"fusefat", "-o", "rw+", image, mount()}).exit_status == 0) {
            unmount_ = {"fusermount", "-u", mount()};
        } else {
            why_not_ = "neither the kernel's vfat driver nor fusefat can mount an image here";
            return;
        }
        // fusefat can end with 0 having mounted nothing (no /dev/fuse, say): the test would then
        // run on the directory beneath, which is no FAT volume.
        struct stat volume {};
        struct stat beneath {};
        if (::stat(mount().c_str(), &volume) != 0 || ::stat(dir_.c_str(), &beneath) != 0 ||
            volume.st_dev == beneath.st_dev) {
            unmount_.clear();
            why_not_ = "the FAT image was not mounted (is /dev/fuse there?)";
        }
    }
    ~FatVolume() {
        if (!unmount_.empty()) Command(unmount_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;

    bool mounted() const { return !unmount_.empty(); }
    const std::string& why_not() const { return why_not_; }
    std::string mount() const { return dir_ + "/v"; }
    std::string dir() const { return dir_; }
    std::string driver() const { return unmount_.empty() ? "" : unmount_[0]; }

  private:
    std::string dir_;
    std::vector<std::string> unmount_;
    std::string why_not_;
};

class FatVolumeTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!fat_.mounted()) GTEST_SKIP() << fat_.why_not();
        RecordProperty("fat_driver", fat_.driver());
    }

    FatVolume fat_;
};

// FAT folds letter case: a name's spelling there is always taken from the directory's listing.
TEST_F(FatVolumeTest, IsNeverTakenToKeepCaseApart) {
    dos::PosixHost host;
    EXPECT_FALSE(host.TellsCaseApart(fat_.mount()));
}

// Both forms hatch onto FAT; a name taken in any letter case moves on to the next, nothing is
// replaced, and no temporary file is left.
TEST_F(FatVolumeTest, BothFormsHatchWithoutReplacingOrLeavingAnything) {
    struct Case {
        const char* name;
        bool host;
        std::string taken_tic;    // there before, in the other form's case
        std::string next_tic[2];  // the names two hatches get
        std::string next_message[2];
    };
    const Case cases[] = {
        {"DOS form", false, "kx6f73d5.tic", {"KX6F73D6.TIC", "KX6F73D7.TIC"}, {"2.MSG", "3.MSG"}},
        {"host form", true, "KX6F73D5.TIC", {"kx6f73d6.tic", "kx6f73d7.tic"}, {"2.msg", "3.msg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation box;
        const std::string tree = fat_.mount() + (c.host ? "/h" : "/d");
        fs::create_directories(tree + "/NETMAIL");
        fs::create_directories(tree + "/TIC");
        WriteHostFile(tree + "/TIC/" + c.taken_tic, "earlier");
        WriteHostFile(tree + "/NETMAIL/1.MSG", "earlier");
        // What a run killed while it wrote leaves behind goes with the next hatch. Dated before
        // the frozen clock of the runs, which they compare its age with.
        const std::string left = tree + "/TIC/.~0123456789abcdef";
        WriteHostFile(left, "killed");
        constexpr time_t k1990 = 631152000;
        ASSERT_TRUE(testing_support::SetLastWrite(left, k1990));
        // The file to hatch lies beside the volume: a host-form subject holds its whole path.
        WriteHostFile(fat_.dir() + "/F.ZIP", "123456789");
        const std::string dos_tree = dos::DosDirFromHost(tree);
        WriteHostFile(box.work("AREA.KX"),
                      c.host
                          ? robustness::Template(tree + "/NETMAIL/", tree + "/TIC/")
                          : robustness::Template(dos_tree + "\\NETMAIL\\", dos_tree + "\\TIC\\"));
        for (int i = 0; i < 2; ++i) {
            const ProgramResult result =
                testing_support::RunProgram(box.Run({"AREA", fat_.dir() + "/F.ZIP"}));
            ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
            EXPECT_EQ(robustness::Count(result.out, "Succesfully hatched"), 1u) << result.out;
        }
        EXPECT_EQ(ReadHostFile(tree + "/TIC/" + c.taken_tic), "earlier");
        EXPECT_EQ(ReadHostFile(tree + "/NETMAIL/1.MSG"), "earlier");
        const std::vector<std::string> tics = testing_support::SortedEntries(tree + "/TIC");
        const std::vector<std::string> messages = testing_support::SortedEntries(tree + "/NETMAIL");
        std::vector<std::string> expected_tics = {c.taken_tic, c.next_tic[0], c.next_tic[1]};
        std::sort(expected_tics.begin(), expected_tics.end());
        EXPECT_EQ(tics, expected_tics);
        EXPECT_EQ(messages,
                  (std::vector<std::string>{"1.MSG", c.next_message[0], c.next_message[1]}));
        for (int i = 0; i < 2; ++i) {
            const std::string tic = ReadHostFile(tree + "/TIC/" + c.next_tic[i]);
            EXPECT_EQ(robustness::TicLine(tic, "CRC "), "CBF43926") << tic;
            const std::string message = ReadHostFile(tree + "/NETMAIL/" + c.next_message[i]);
            ASSERT_EQ(message.size(), sizeof(core::StoredMessage::bytes));
            EXPECT_NE(message.find(c.next_tic[i]), std::string::npos) << "the subject names it";
        }
    }
}

// Runs at once on FAT take turns for their names: none is shared, none lost.
TEST_F(FatVolumeTest, ParallelHatchesNeverShareOrLoseAName) {
    constexpr int kRuns = 16;
    Installation box;
    const std::string tree = fat_.mount() + "/p";
    fs::create_directories(tree + "/NETMAIL");
    fs::create_directories(tree + "/TIC");
    const std::string dos_tree = dos::DosDirFromHost(tree);
    WriteHostFile(box.work("AREA.KX"),
                  robustness::Template(dos_tree + "\\NETMAIL\\", dos_tree + "\\TIC\\"));
    std::vector<ProgramRun> runs;
    for (int i = 0; i < kRuns; ++i) {
        // Beside the volume, where the names are short enough for the subject.
        const std::string name = fat_.dir() + "/F" + std::to_string(i) + ".ZIP";
        WriteHostFile(name, "file " + std::to_string(i));
        runs.push_back(box.Run({"AREA", name}));
    }
    const std::vector<ProgramResult> results = robustness::RunAtOnce(runs);
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(results[i].exit_status, 0) << results[i].out << results[i].err;
        EXPECT_EQ(robustness::Count(results[i].out, "Succesfully hatched"), 1u) << results[i].out;
    }
    const std::vector<std::string> tics = testing_support::SortedEntries(tree + "/TIC");
    const std::vector<std::string> messages = testing_support::SortedEntries(tree + "/NETMAIL");
    EXPECT_EQ(tics.size(), static_cast<size_t>(kRuns));
    EXPECT_EQ(messages.size(), static_cast<size_t>(kRuns));
    // Each TIC describes a file of its own: none was written over by another run.
    std::set<std::string> files;
    for (const std::string& tic : tics) {
        EXPECT_EQ(tic.rfind("KX", 0), 0u) << "no temporary name is left: " << tic;
        files.insert(robustness::TicLine(ReadHostFile(tree + "/TIC/" + tic), "File "));
    }
    EXPECT_EQ(files.size(), static_cast<size_t>(kRuns));
    for (const std::string& message : messages) {
        EXPECT_EQ(ReadHostFile(tree + "/NETMAIL/" + message).size(),
                  sizeof(core::StoredMessage::bytes))
            << message;
    }
}

}  // namespace
