// gostrel as a user runs it: a copy of the built binary in a temporary directory, real files,
// and the clock frozen at Tuesday 15 March 1994, 14:30:42.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos/path.h"
#include "support/file_time.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::ReadHostFile;
using testing_support::TempDir;
using testing_support::WriteHostFile;
using Args = std::vector<std::string>;

constexpr const char* kFrozenTime = "1994-03-15 14:30:42";
constexpr uid_t kNobody = 65534;

const std::string kUsage =
    "\r\nGostrel 1.0\n\r\n"
    "Usage: Gostrel <Gostrelfile> <x:\\PATH\\FILENAME.EXT> [/NOTIC]\r\n"
    "or   : Gostrel /SETLOG <x:\\PATH\\LOGFILE.LOG>\n\r\n"
    "<Gostrelfile>          : file created by Vindry\r\n"
    "<x:\\PATH\\FILENAME.EXT> : full drive, path & filename of the file to be send\n\r\n"
    "/NOTIC                : optional switch: don't create a .TIC file\n\r\n"
    "/SETLOG               : Set the log filename to <x:\\PATH\\LOGFILE.LOG>\r\n";

const std::string kSeparator = "\r\n----------  Tue 15 Mar 94  Gostrel 1.0\r\n";

std::string Padded(std::string text, size_t width) {
    text.resize(width, '\0');
    return text;
}

std::string Word(uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// A string of max N as stored: length byte, characters, zeros.
std::string Field(const std::string& text, size_t max) {
    return static_cast<char>(text.size()) + Padded(text, max);
}

// The sample template: directories relative to the working directory, or those given.
std::string Template(const std::string& netmail = "NETMAIL\\", const std::string& tic = "TIC\\") {
    return Field(netmail, 79) + Field("Joe Point", 36) + Field("2:280/1.5", 25) +
           Field("Uplink Sysop", 36) + Field("2:280/1", 25) + Field("newfiles", 79) +
           Field("C:\\OLD\\NAME.ZIP", 79) + Field("Weekly news", 70) + Field("secret", 20) +
           Field(tic, 79);
}

// The stored message the sample template gives for `subject` at the frozen time.
std::string ExpectedMessage(const std::string& subject) {
    return Padded("Joe Point", 36) + Padded("Uplink Sysop", 36) + Padded(subject, 72) +
           Padded("15 Mar 94  14:30:42", 20) + Word(0) +  // times read
           Word(1) + Word(1) +                            // destination node, origin node
           Word(0) +                                      // cost
           Word(280) + Word(280) +                        // origin net, destination net
           Word(2) + Word(2) +                            // destination zone, origin zone
           Word(0) + Word(5) +                            // destination point, origin point
           Word(0) + Word(401) + Word(0) +                // reply to, attributes, next reply
           Padded(
               "\x01PID: Vindry 1.0\r\x01"
               "FLAGS DIR\r\x01INTL 2:280/1 2:280/1\r\x01"
               "FMPT 5\r",
               101);
}

const std::string kExpectedTic =
    "Area NEWFILES\r\nOrigin 2:280/1.5\r\nFrom 2:280/1.5\r\nFile FOO.ZIP\r\n"
    "Desc Weekly news\r\nCRC CBF43926\r\nCreated by Vindry 1.0\r\nSeenby 2:280/1.5\r\n"
    "Pw SECRET\r\n";

int Chattr(const std::string& flag, const std::string& path) {
    ProgramRun run;
    run.program = "chattr";
    run.args = {flag, path};
    return testing_support::RunProgram(run).exit_status;
}

// One installation: bin/gostrel (a copy of the build's, free to take a trailer) and a working
// directory with the sample template AREA.KX, NETMAIL\, TIC\ and the file foo.zip.
class Sandbox {
  public:
    Sandbox() {
        const std::string built = testing_support::BinDir() + "/gostrel";
        if (!fs::exists(built)) throw std::runtime_error("no gostrel at " + built);
        dir_.MakeDir("bin");
        fs::copy_file(built, exe());
        dir_.MakeDir("work/NETMAIL");
        dir_.MakeDir("work/TIC");
        WriteHostFile(work("AREA.KX"), Template());
        WriteHostFile(work("foo.zip"), "123456789");
        image_ = ReadHostFile(exe());
    }

    std::string exe() const { return dir_ / "bin/gostrel"; }
    std::string bin() const { return dir_ / "bin"; }
    std::string work(const std::string& relative = "") const {
        return relative.empty() ? dir_ / "work" : dir_ / ("work/" + relative);
    }
    // The working directory as gostrel names it: C:\TMP\HATCH-TEST-...\WORK
    std::string dos_work() const { return dos::DosDirFromHost(work()); }
    const std::string& image() const { return image_; }

    ProgramResult Run(const Args& args, const std::vector<std::string>& wrapper = {}) const {
        return RunIn(work(), args, wrapper);
    }
    // The same in another working directory (a host path), with `locale` as LC_ALL when given.
    ProgramResult RunIn(const std::string& cwd, const Args& args,
                        const std::vector<std::string>& wrapper = {},
                        const std::string& locale = "") const {
        return RunAt(kFrozenTime, cwd, args, wrapper, locale);
    }
    // The same with the clock frozen at `time` ("1975-06-01 08:00:00").
    ProgramResult RunAt(const std::string& time, const std::string& cwd, const Args& args,
                        const std::vector<std::string>& wrapper = {},
                        const std::string& locale = "") const {
        // Only the clock is frozen: files keep their real dates (libfaketime would report the
        // frozen time for them too), so that a test can date the log as it needs.
        std::vector<std::pair<std::string, std::string>> env = {{"NO_FAKE_STAT", "1"}};
        if (!locale.empty()) env.emplace_back("LC_ALL", locale);
        return testing_support::RunProgram({.program = exe(),
                                            .args = args,
                                            .cwd = cwd,
                                            .env = env,
                                            .fake_time = time,
                                            .wrapper = wrapper});
    }

    // Lets the unprivileged user reach the sandbox and own the working directory.
    void OpenToNobody() const {
        ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
        if (!testing_support::RunningAsRoot()) return;
        for (const auto& entry : fs::recursive_directory_iterator(work())) {
            ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
        }
        ASSERT_EQ(::chown(work().c_str(), kNobody, kNobody), 0);
    }

  private:
    TempDir dir_;
    std::string image_;
};

std::string Success(const Sandbox& box) {
    return "\r\nSuccesfully hatched " + box.dos_work() + "\\FOO.ZIP\r\n";
}

TEST(GostrelUsage, AWrongCommandLineGetsTheUsageTextAndIsNotLogged) {
    Sandbox box;
    ASSERT_EQ(box.Run({"/SETLOG", "log.txt"}).exit_status, 0);
    const Args cases[] = {
        {},
        {"AREA"},
        {"/SETLOG"},
        {"AREA", "foo.zip", "/NOTIC", "x"},
        {"AREA", "foo.zip", "/NOTICX"},
        {"AREA", "/NOTIC", "foo.zip"},
    };
    for (const Args& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramResult result = box.Run(args);
        EXPECT_EQ(result.out, kUsage);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exit_status, 1);
    }
    EXPECT_FALSE(fs::exists(box.work("LOG.TXT")));
    EXPECT_TRUE(testing_support::SortedEntries(box.work("NETMAIL")).empty());
}

TEST(GostrelHatch, WritesTheMessageAndThenItsTicFileByteForByte) {
    Sandbox box;
    const ProgramResult result = box.Run({"AREA", "foo.zip"});
    EXPECT_EQ(result.out, Success(box));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(testing_support::SortedEntries(box.work("NETMAIL")),
              std::vector<std::string>{"1.MSG"});
    EXPECT_EQ(testing_support::SortedEntries(box.work("TIC")),
              std::vector<std::string>{"KX6F73D5.TIC"});
    EXPECT_EQ(ReadHostFile(box.work("NETMAIL/1.MSG")),
              ExpectedMessage(box.dos_work() + "\\FOO.ZIP TIC\\KX6F73D5.TIC"));
    EXPECT_EQ(ReadHostFile(box.work("TIC/KX6F73D5.TIC")), kExpectedTic);
}

TEST(GostrelHatch, NoticSendsTheFileAlone) {
    for (const char* notic : {"/NOTIC", "/notic", "/NoTiC"}) {
        SCOPED_TRACE(notic);
        Sandbox box;
        const ProgramResult result = box.Run({"AREA", "foo.zip", notic});
        EXPECT_EQ(result.out, Success(box));
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_TRUE(testing_support::SortedEntries(box.work("TIC")).empty());
        EXPECT_EQ(ReadHostFile(box.work("NETMAIL/1.MSG")),
                  ExpectedMessage(box.dos_work() + "\\FOO.ZIP"));
    }
}

TEST(GostrelHatch, TwoHatchesInTheSameSecondEachNameTheirOwnTicFile) {
    Sandbox box;
    ASSERT_EQ(box.Run({"AREA", "foo.zip"}).out, Success(box));
    ASSERT_EQ(box.Run({"AREA", "foo.zip"}).out, Success(box));
    EXPECT_EQ(testing_support::SortedEntries(box.work("TIC")),
              (std::vector<std::string>{"KX6F73D5.TIC", "KX6F73D6.TIC"}));
    EXPECT_EQ(ReadHostFile(box.work("TIC/KX6F73D6.TIC")), kExpectedTic);
    EXPECT_EQ(ReadHostFile(box.work("NETMAIL/1.MSG")),
              ExpectedMessage(box.dos_work() + "\\FOO.ZIP TIC\\KX6F73D5.TIC"));
    EXPECT_EQ(ReadHostFile(box.work("NETMAIL/2.MSG")),
              ExpectedMessage(box.dos_work() + "\\FOO.ZIP TIC\\KX6F73D6.TIC"));
}

// Where the template and the file to send come from, and what is said when they are missing.
TEST(GostrelHatch, FindsTheTemplateInTheWorkingDirectoryByItsNamePart) {
    struct Case {
        const char* name;
        std::function<void(const Sandbox&)> prepare;
        std::function<Args(const Sandbox&)> args;
        std::string out;  // "" = the success line
    };
    const auto remove_template = [](const Sandbox& box) { fs::remove(box.work("AREA.KX")); };
    const Case cases[] = {
        {"template missing", remove_template,
         [](auto&) {
             return Args{"AREA", "foo.zip"};
         },
         "AREA.KX not found\r\n"},
        {"the name keeps its case", remove_template,
         [](auto&) {
             return Args{"area", "foo.zip"};
         },
         "area.KX not found\r\n"},
        {"the name is cut to eight", remove_template,
         [](auto&) {
             return Args{"LONGNAME12", "foo.zip"};
         },
         "LONGNAME.KX not found\r\n"},
        {"537 bytes",
         [](const Sandbox& box) { WriteHostFile(box.work("AREA.KX"), Template().substr(0, 537)); },
         [](auto&) {
             return Args{"AREA", "foo.zip"};
         },
         "Error reading AREA.KX\r\n"},
        {"600 bytes",
         [](const Sandbox& box) {
             WriteHostFile(box.work("AREA.KX"), Template() + std::string(62, '\xFF'));
         },
         [](auto&) {
             return Args{"AREA", "foo.zip"};
         },
         ""},
        {"drive, directory and extension are ignored", [](const Sandbox&) {},
         [](auto&) {
             return Args{"C:\\TEMPLATES\\AREA.KX", "foo.zip"};
         },
         ""},
        {"a template in the named directory is not used",
         [](const Sandbox& box) {
             fs::create_directory(box.work("TEMPLATES"));
             fs::rename(box.work("AREA.KX"), box.work("TEMPLATES/AREA.KX"));
         },
         [](const Sandbox& box) {
             return Args{box.dos_work() + "\\TEMPLATES\\AREA.KX", "foo.zip"};
         },
         "AREA.KX not found\r\n"},
        {"file to send missing", [](const Sandbox&) {},
         [](auto&) {
             return Args{"AREA", "nothere.zip"};
         },
         "File not found\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        c.prepare(box);
        const ProgramResult result = box.Run(c.args(box));
        EXPECT_EQ(result.out, c.out.empty() ? Success(box) : c.out);
        EXPECT_EQ(result.exit_status, c.out.empty() ? 0 : 1);
        EXPECT_EQ(testing_support::SortedEntries(box.work("NETMAIL")).size(),
                  c.out.empty() ? 1u : 0u);
        EXPECT_EQ(testing_support::SortedEntries(box.work("TIC")).size(), c.out.empty() ? 1u : 0u);
    }
}

// The status a script or a batch file's IF ERRORLEVEL reads: 0 for a hatch or a stored log name,
// 1 for every refusal gostrel reports itself, the DOS number for a run-time error. The texts
// and the log stay as they were; a refusal writes nothing.
TEST(GostrelStatus, EveryRefusalEndsWithStatusOne) {
    struct Case {
        const char* name;
        std::function<void(const Sandbox&)> prepare;
        Args args;
        std::string out;  // "" = the success line
        int status;
        bool logged;
    };
    const auto keep = [](const Sandbox&) {};
    const auto area = [](std::string bytes) {
        return [bytes](const Sandbox& box) { WriteHostFile(box.work("AREA.KX"), bytes); };
    };
    // A template edited by hand: the recipient's address with an empty piece.
    std::string bad_address = Template();
    bad_address.replace(80 + 37 + 26 + 37, 26, Field("2::280/100", 25));
    // The recipient's name emptied, the rest as vindry wrote it.
    std::string no_name = Template();
    no_name.replace(80 + 37 + 26, 37, Field("", 36));
    const Case cases[] = {
        {"hatched", keep, {"AREA", "foo.zip"}, "", 0, true},
        {"no arguments", keep, {}, kUsage, 1, false},
        {"wrong arguments", keep, {"AREA", "foo.zip", "/X"}, kUsage, 1, false},
        {"template missing", keep, {"NOPE", "foo.zip"}, "NOPE.KX not found\r\n", 1, true},
        {"template short",
         area(Template().substr(0, 537)),
         {"AREA", "foo.zip"},
         "Error reading AREA.KX\r\n",
         1,
         true},
        {"file missing", keep, {"AREA", "missing.zip"}, "File not found\r\n", 1, true},
        {"538 zero bytes",
         area(std::string(538, '\0')),
         {"AREA", "foo.zip"},
         "The FILE-AREA must be field in\r\n",
         1,
         true},
        {"a link to /dev/zero",
         [](const Sandbox& box) {
             fs::remove(box.work("AREA.KX"));
             fs::create_symlink("/dev/zero", box.work("AREA.KX"));
         },
         {"AREA", "foo.zip"},
         "The FILE-AREA must be field in\r\n",
         1,
         true},
        {"an address like 2::280/100",
         area(bad_address),
         {"AREA", "foo.zip", "/NOTIC"},
         "Invalid address!\r\n",
         1,
         true},
        {"no recipient's name",
         area(no_name),
         {"AREA", "foo.zip"},
         "The NAME fields cannot be empty\r\n",
         1,
         true},
        {"names too long",
         [](const Sandbox& box) {
             fs::create_directories(box.work(std::string(60, 'D')));
             std::string deep = Template();
             deep.replace(538 - 80, 80, Field(std::string(60, 'D') + "\\", 79));
             WriteHostFile(box.work("AREA.KX"), deep);
         },
         {"AREA", "foo.zip"},
         "Names too long: file and TIC file exceed the 71 characters of the subject\r\n",
         1,
         true},
        {"netmail directory missing: a run-time error",
         [](const Sandbox& box) { fs::remove(box.work("NETMAIL")); },
         {"AREA", "foo.zip"},
         "Runtime error 003 at WriteMessage.\r\n",
         3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        ASSERT_EQ(box.Run({"/SETLOG", "log.txt"}).exit_status, 0);
        c.prepare(box);
        const ProgramResult result = box.Run(c.args);
        const std::string out = c.out.empty() ? Success(box) : c.out;
        EXPECT_EQ(result.out, out);
        EXPECT_EQ(result.exit_status, c.status);
        const size_t written = c.status == 0 ? 1u : 0u;
        EXPECT_EQ(testing_support::SortedEntries(box.work("TIC")).size(), written);
        if (fs::exists(box.work("NETMAIL"))) {
            EXPECT_EQ(testing_support::SortedEntries(box.work("NETMAIL")).size(), written);
        }
        const std::string log =
            fs::exists(box.work("LOG.TXT")) ? ReadHostFile(box.work("LOG.TXT")) : "";
        EXPECT_EQ(log, c.logged
                           ? kSeparator + "+ 14:30:42  " + (c.out.empty() ? out.substr(2) : out)
                           : "");
    }

    // As a script uses it: the announcement follows a hatch only.
    Sandbox box;
    const std::vector<std::string> then_announce = {"sh", "-c", "\"$@\" && echo announced", "sh"};
    const auto announced = [&](const std::string& file) {
        return box.Run({"AREA", file}, then_announce).out.ends_with("announced\n");
    };
    EXPECT_FALSE(announced("missing.zip"));
    EXPECT_TRUE(announced("foo.zip"));
}

// A TIC written into a host-form directory carries Size, To and Path for the host's TIC
// processors; Path has the frozen moment in UTC whatever the local zone (here an hour east).
TEST(GostrelHostForm, TheTicCarriesSizeToAndPath) {
    Sandbox box;
    // A short tree: the subject holds the TIC file's host path.
    const testing_support::TempDir short_dir("/tmp/hf.XXXXXX");
    const std::string& top = short_dir.path();
    fs::create_directories(top + "/NETMAIL");
    fs::create_directories(top + "/tic");
    std::string host_tic = Template();
    host_tic.replace(538 - 80, 80, Field(top + "/tic/", 79));
    WriteHostFile(top + "/AREA.KX", host_tic);
    WriteHostFile(top + "/foo.zip", "123456789");

    const ProgramResult result = box.RunIn(top, {"AREA", "foo.zip"}, {"env", "TZ=CET-1"});
    const std::string dos_top = dos::DosDirFromHost(top);
    EXPECT_EQ(result.out, "\r\nSuccesfully hatched " + dos_top + "\\FOO.ZIP\r\n");
    EXPECT_EQ(result.exit_status, 0);
    // Named by the local clock, as every TIC; the seconds and date in UTC.
    EXPECT_EQ(ReadHostFile(top + "/tic/kx6f73d5.tic"),
              "Area NEWFILES\r\nOrigin 2:280/1.5\r\nFrom 2:280/1.5\r\nTo 2:280/1\r\n"
              "File foo.zip\r\nDesc Weekly news\r\nSize 9\r\nCRC CBF43926\r\n"
              "Created by Vindry 1.0\r\n"
              "Path 2:280/1.5 763738242 Tue Mar 15 13:30:42 1994 UTC\r\n"
              "Seenby 2:280/1.5\r\nPw SECRET\r\n");
}

TEST(GostrelHatch, AMissingNetmailDirectoryStopsTheRunAndLeavesNoTicFile) {
    Sandbox box;
    fs::remove(box.work("NETMAIL"));
    const ProgramResult result = box.Run({"AREA", "foo.zip"});
    EXPECT_EQ(result.out, "Runtime error 003 at WriteMessage.\r\n");
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_TRUE(testing_support::SortedEntries(box.work("TIC")).empty());
}

// Only a regular file is hatched: anything else is "File not found", with nothing written,
// and a device such as /dev/zero is never read (it would never end).
TEST(GostrelHatch, WhatIsNoRegularFileIsNotFound) {
    Sandbox box;
    fs::create_directory(box.work("DIR"));
    ASSERT_EQ(::mkfifo(box.work("PIPE").c_str(), 0600), 0);
    for (const char* name : {"DIR", "PIPE", "*.ZIP", "fo?.zip", "C:", "/dev/zero", "/dev/null"}) {
        SCOPED_TRACE(name);
        const ProgramResult result = box.Run({"AREA", name});
        EXPECT_EQ(result.out, "File not found\r\n");
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_TRUE(testing_support::SortedEntries(box.work("NETMAIL")).empty());
        EXPECT_TRUE(testing_support::SortedEntries(box.work("TIC")).empty());
    }
}

// A regular file that cannot be read ends the run before anything is written. (No free handle,
// 004, is shown with an injected failure: the run needs only one handle at a time, and with
// none free it stops already at its own executable.)
TEST(GostrelHatch, AFileThatCannotBeReadIsARunTimeErrorAndNothingIsWritten) {
    Sandbox box;
    box.OpenToNobody();
    fs::copy_file(box.work("foo.zip"), box.work("secret.zip"));
    ASSERT_EQ(::chmod(box.work("secret.zip").c_str(), 0), 0);
    struct Case {
        const char* name;
        Args args;
        std::vector<std::string> wrapper;
        int number;
    };
    const Case cases[] = {
        {"no read permission", {"AREA", "secret.zip"}, testing_support::AsNobody(), 5},
        // The kernel's memory file is a regular file whose first read fails.
        {"a read error", {"AREA", "/proc/self/mem"}, {}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.number == 5 && !testing_support::RunningAsRoot()) continue;  // root reads all
        const ProgramResult result = box.Run(c.args, c.wrapper);
        char line[64];
        std::snprintf(line, sizeof(line), "Runtime error %03d at FileCrc32.\r\n", c.number);
        EXPECT_EQ(result.out, line);
        EXPECT_EQ(result.exit_status, c.number);
        EXPECT_TRUE(testing_support::SortedEntries(box.work("NETMAIL")).empty());
        EXPECT_TRUE(testing_support::SortedEntries(box.work("TIC")).empty());
    }
}

// A name taken by a dangling link is skipped like any taken name; nothing follows a link.
TEST(GostrelHatch, DanglingLinksAreTakenNames) {
    Sandbox box;
    fs::create_symlink("/nowhere", box.work("NETMAIL/1.MSG"));
    fs::create_symlink("/nowhere", box.work("TIC/KX6F73D5.TIC"));
    const ProgramResult result = box.Run({"AREA", "foo.zip"});
    EXPECT_EQ(result.out, Success(box));
    EXPECT_EQ(ReadHostFile(box.work("NETMAIL/2.MSG")),
              ExpectedMessage(box.dos_work() + "\\FOO.ZIP TIC\\KX6F73D6.TIC"));
    EXPECT_EQ(ReadHostFile(box.work("TIC/KX6F73D6.TIC")), kExpectedTic);
}

TEST(GostrelSetLog, StoresTheFullNameInTheExecutable92BytesOnceThenInPlace) {
    Sandbox box;
    const std::string marker("\x0APCkS SMODF", 11);
    const std::string first = box.dos_work() + "\\LOG.TXT";
    ProgramResult result = box.Run({"/SETLOG", "log.txt"});
    EXPECT_EQ(result.out, "Succesfully set log file to : " + first + "\r\n");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(ReadHostFile(box.exe()), box.image() + marker + Field(first, 79) + '\x1A');

    const std::string second = box.dos_work() + "\\OTHER.LOG";
    result = box.Run({"/setlog", "other.log"});
    EXPECT_EQ(result.out, "Succesfully set log file to : " + second + "\r\n");
    EXPECT_EQ(ReadHostFile(box.exe()), box.image() + marker + Field(second, 79) + '\x1A');
    EXPECT_EQ(testing_support::SortedEntries(box.bin()), std::vector<std::string>{"gostrel"});
    // Setting the log is never logged.
    EXPECT_TRUE(testing_support::SortedEntries(box.work()) ==
                (std::vector<std::string>{"AREA.KX", "NETMAIL", "TIC", "foo.zip"}));
}

// A log name given as a host path is kept as given, letter case and all, and the log is made
// under exactly that name; a host path that names a directory, or is longer than the 79
// characters the setting holds, is a bad filename.
TEST(GostrelSetLog, AHostPathIsStoredAndUsedAsGiven) {
    Sandbox box;
    fs::create_directory(box.work("Logs"));
    const std::string log = box.work("Logs/Hatch.log");
    ProgramResult result = box.Run({"/SETLOG", log});
    EXPECT_EQ(result.out, "Succesfully set log file to : " + log + "\r\n");
    const std::string stored = ReadHostFile(box.exe());
    ASSERT_EQ(box.Run({"AREA", "foo.zip"}).exit_status, 0);
    EXPECT_EQ(testing_support::SortedEntries(box.work("Logs")),
              std::vector<std::string>{"Hatch.log"});
    EXPECT_EQ(ReadHostFile(log), kSeparator + "+ 14:30:42  " + Success(box).substr(2));

    const std::string too_long = box.work("Logs/") + std::string(80, 'x');
    for (const std::string& name : {box.work("Logs"), too_long}) {
        SCOPED_TRACE(name);
        result = box.Run({"/SETLOG", name});
        EXPECT_EQ(result.out, "Bad filename\r\n");
        EXPECT_EQ(ReadHostFile(box.exe()), stored);
    }
}

TEST(GostrelLog, EveryOutcomeIsLoggedWithADaySeparator) {
    Sandbox box;
    ASSERT_EQ(box.Run({"/SETLOG", "log.txt"}).exit_status, 0);
    const std::string log = box.work("LOG.TXT");
    ASSERT_EQ(box.Run({"AREA", "foo.zip"}).out, Success(box));
    const std::string first =
        kSeparator + "+ 14:30:42  Succesfully hatched " + box.dos_work() + "\\FOO.ZIP\r\n";
    EXPECT_EQ(ReadHostFile(log), first);

    // The file's real date is today's: stamp it with the frozen day.
    ASSERT_TRUE(testing_support::SetLastWrite(log, testing_support::LocalTime(1994, 3, 15, 12, 0)));
    ProgramResult result = box.Run({"AREA", "nothere.zip"});
    EXPECT_EQ(result.out, "File not found\r\n");
    EXPECT_EQ(result.exit_status, 1);
    ASSERT_TRUE(testing_support::SetLastWrite(log, testing_support::LocalTime(1994, 3, 15, 12, 0)));
    EXPECT_EQ(box.Run({"NOPE", "foo.zip"}).out, "NOPE.KX not found\r\n");
    ASSERT_TRUE(testing_support::SetLastWrite(log, testing_support::LocalTime(1994, 3, 15, 12, 0)));
    EXPECT_EQ(box.Run({"AREA"}).out, kUsage);
    EXPECT_EQ(ReadHostFile(log),
              first + "+ 14:30:42  File not found\r\n+ 14:30:42  NOPE.KX not found\r\n");

    ASSERT_TRUE(testing_support::SetLastWrite(log, testing_support::LocalTime(1994, 3, 14, 12, 0)));
    ASSERT_EQ(box.Run({"AREA", "foo.zip", "/NOTIC"}).exit_status, 0);
    EXPECT_EQ(ReadHostFile(log),
              first + "+ 14:30:42  File not found\r\n+ 14:30:42  NOPE.KX not found\r\n" +
                  kSeparator + "+ 14:30:42  Succesfully hatched " + box.dos_work() +
                  "\\FOO.ZIP\r\n");
}

// A board without a real-time clock boots in 1975, and a clock may run past 2099: the message
// date, the TIC name and the log's day come from the real clock wherever their fields can hold
// it, so hatches two hours apart differ there as they do in 1994.
TEST(GostrelHatch, TheRealClockDatesAHatchAlsoOutsideTheDosRange) {
    struct Case {
        const char* time;
        const char* message_date;
        const char* tic_name;
        const char* log_day;
    };
    const Case cases[] = {
        {"1975-06-01 08:00:00", "01 Jun 75  08:00:00", "KXC14000.TIC", "Sun 01 Jun 75"},
        {"1975-06-01 10:00:00", "01 Jun 75  10:00:00", "KXC15000.TIC", "Sun 01 Jun 75"},
        {"1994-06-01 08:00:00", "01 Jun 94  08:00:00", "KXC14000.TIC", "Wed 01 Jun 94"},
        {"2110-06-01 08:00:00", "01 Jun 10  08:00:00", "KXC14000.TIC", "Sun 01 Jun 10"},
        {"2110-06-01 10:00:00", "01 Jun 10  10:00:00", "KXC15000.TIC", "Sun 01 Jun 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Sandbox box;
        ASSERT_EQ(box.Run({"/SETLOG", "log.txt"}).exit_status, 0);
        const ProgramResult result = box.RunAt(c.time, box.work(), {"AREA", "foo.zip"});
        EXPECT_EQ(result.out, Success(box));
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(ReadHostFile(box.work("NETMAIL/1.MSG")).substr(144, 20),
                  Padded(c.message_date, 20));
        EXPECT_EQ(testing_support::SortedEntries(box.work("TIC")),
                  std::vector<std::string>{c.tic_name});
        EXPECT_EQ(ReadHostFile(box.work("LOG.TXT")),
                  std::string("\r\n----------  ") + c.log_day + "  Gostrel 1.0\r\n+ " +
                      std::string(c.time).substr(11) + "  Succesfully hatched " + box.dos_work() +
                      "\\FOO.ZIP\r\n");
    }
}

TEST(GostrelLog, ALogThatCannotBeWrittenStopsTheRunAfterTheHatch) {
    struct Case {
        const char* name;
        std::function<std::string(const Sandbox&)> log;
        std::string error;
        int status;
    };
    const Case cases[] = {
        {"missing directory",
         [](const Sandbox& box) { return box.dos_work() + "\\NODIR\\LOG.TXT"; },
         "Runtime error 003 at LogMessage.\r\n", 3},
        {"full disk", [](const Sandbox&) { return std::string("/dev/full"); },
         "Runtime error 101 at LogMessage.\r\n", 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        ASSERT_EQ(box.Run({"/SETLOG", c.log(box)}).exit_status, 0);
        const ProgramResult result = box.Run({"AREA", "foo.zip"});
        EXPECT_EQ(result.out, Success(box) + c.error);
        EXPECT_EQ(result.exit_status, c.status);
        EXPECT_EQ(testing_support::SortedEntries(box.work("NETMAIL")),
                  std::vector<std::string>{"1.MSG"});
        EXPECT_EQ(ReadHostFile(box.work("TIC/KX6F73D5.TIC")), kExpectedTic);
    }
}

// Permission cases run as the unprivileged user, for whom the permission bits hold.
TEST(GostrelProtected, AWriteProtectedProgramHatchesButCannotSetItsLog) {
    Sandbox box;
    box.OpenToNobody();
    ASSERT_EQ(::chmod(box.exe().c_str(), 0555), 0);
    ASSERT_EQ(::chmod(box.bin().c_str(), 0555), 0);
    const auto nobody = testing_support::AsNobody();

    ProgramResult result = box.Run({"AREA", "foo.zip"}, nobody);
    EXPECT_EQ(result.out, Success(box));
    EXPECT_EQ(result.exit_status, 0);

    result = box.Run({"/SETLOG", "log.txt"}, nobody);
    EXPECT_EQ(result.out, "Runtime error 005 at AppendTrailer.\r\n");
    EXPECT_EQ(result.exit_status, 5);
    EXPECT_EQ(ReadHostFile(box.exe()), box.image());
    EXPECT_EQ(testing_support::SortedEntries(box.bin()), std::vector<std::string>{"gostrel"});
}

TEST(GostrelProtected, AProgramInADirectoryTheUserMayNotWriteCannotSetItsLog) {
    Sandbox box;
    box.OpenToNobody();
    if (testing_support::RunningAsRoot()) {
        ASSERT_EQ(::chown(box.exe().c_str(), kNobody, 0), 0);
    }
    ASSERT_EQ(::chmod(box.bin().c_str(), 0555), 0);
    const ProgramResult result = box.Run({"/SETLOG", "log.txt"}, testing_support::AsNobody());
    EXPECT_EQ(result.out, "Runtime error 005 at AppendTrailer.\r\n");
    EXPECT_EQ(result.exit_status, 5);
    EXPECT_EQ(ReadHostFile(box.exe()), box.image());
    EXPECT_EQ(testing_support::SortedEntries(box.bin()), std::vector<std::string>{"gostrel"});
}

TEST(GostrelProtected, AWriteProtectedProgramWithALogKeepsLoggingButCannotChangeIt) {
    Sandbox box;
    ASSERT_EQ(box.Run({"/SETLOG", "log.txt"}).exit_status, 0);
    const std::string with_log = ReadHostFile(box.exe());
    box.OpenToNobody();
    ASSERT_EQ(::chmod(box.exe().c_str(), 0555), 0);
    const auto nobody = testing_support::AsNobody();

    ProgramResult result = box.Run({"/SETLOG", "other.log"}, nobody);
    EXPECT_EQ(result.out, "Runtime error 005 at RewriteTrailer.\r\n");
    EXPECT_EQ(result.exit_status, 5);
    EXPECT_EQ(ReadHostFile(box.exe()), with_log);

    result = box.Run({"AREA", "foo.zip"}, nobody);
    EXPECT_EQ(result.out, Success(box));
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(ReadHostFile(box.work("LOG.TXT")),
              kSeparator + "+ 14:30:42  Succesfully hatched " + box.dos_work() + "\\FOO.ZIP\r\n");
}

TEST(GostrelProtected, AWriteProtectedTemplateIsRead) {
    Sandbox box;
    box.OpenToNobody();
    if (testing_support::RunningAsRoot()) {
        ASSERT_EQ(::chown(box.work("AREA.KX").c_str(), 0, 0), 0);
    }
    ASSERT_EQ(::chmod(box.work("AREA.KX").c_str(), 0444), 0);
    const ProgramResult result = box.Run({"AREA", "foo.zip"}, testing_support::AsNobody());
    EXPECT_EQ(result.out, Success(box));
    EXPECT_EQ(result.exit_status, 0);
}

TEST(GostrelProtected, AnImmutableProgramCannotSetItsLog) {
    Sandbox box;
    const std::string exe = box.exe();
    if (Chattr("+i", exe) != 0) {
        GTEST_SKIP() << "this file system or user cannot mark files immutable";
    }
    const ProgramResult result = box.Run({"/SETLOG", "log.txt"});
    Chattr("-i", exe);
    EXPECT_EQ(result.out, "Runtime error 005 at AppendTrailer.\r\n");
    EXPECT_EQ(result.exit_status, 5);
    EXPECT_EQ(ReadHostFile(exe), box.image());
    EXPECT_EQ(testing_support::SortedEntries(box.bin()), std::vector<std::string>{"gostrel"});
}

// A working directory whose name holds an escape sequence (a window title), DEL and a C1
// control: the console and the log show each of them as \xNN, the CP437 letter 0xA0 as it is.
TEST(GostrelConsole, ControlBytesOfANameReachNoTerminal) {
    Sandbox box;
    const std::string name = "w\x1B]0;X\x07\x7F\x9B\xA0";
    const std::string cwd = box.work(name);
    fs::create_directories(cwd + "/NETMAIL");
    fs::create_directories(cwd + "/TIC");
    WriteHostFile(cwd + "/AREA.KX", Template());
    WriteHostFile(cwd + "/foo.zip", "123456789");
    const std::string shown = box.dos_work() + "\\W\\x1B]0;X\\x07\\x7F\\x9B\xA0";

    ProgramResult result = box.RunIn(cwd, {"/SETLOG", "log.txt"});
    EXPECT_EQ(result.out, "Succesfully set log file to : " + shown + "\\LOG.TXT\r\n");
    EXPECT_EQ(result.exit_status, 0);

    result = box.RunIn(cwd, {"AREA", "foo.zip"});
    EXPECT_EQ(result.out, "\r\nSuccesfully hatched " + shown + "\\FOO.ZIP\r\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(ReadHostFile(cwd + "/LOG.TXT"),
              kSeparator + "+ 14:30:42  Succesfully hatched " + shown + "\\FOO.ZIP\r\n");
    // The message itself attaches the file by its real name.
    const std::string message = ReadHostFile(cwd + "/NETMAIL/1.MSG");
    EXPECT_NE(message.find(dos::DosDirFromHost(cwd) + "\\FOO.ZIP"), std::string::npos);
}

TEST(GostrelSetLog, ADirectoryIsABadFilenameAndNothingIsStored) {
    Sandbox box;
    fs::create_directory(box.work("LOGS"));
    for (const std::string& name : {std::string("logs"), std::string("."), box.dos_work()}) {
        SCOPED_TRACE(name);
        const ProgramResult result = box.Run({"/SETLOG", name});
        EXPECT_EQ(result.out, "Bad filename\r\n");
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(ReadHostFile(box.exe()), box.image());
    }
    // Later hatches are not logged, so none of them ends with a run-time error.
    const ProgramResult result = box.Run({"AREA", "foo.zip"});
    EXPECT_EQ(result.out, Success(box));
    EXPECT_EQ(result.exit_status, 0);
}

// Standard output on a full disk: the report is lost, and the status says so (101, the write
// fault); the work of the run stays done.
TEST(GostrelConsole, AReportThatCannotBeWrittenIsAWriteFault) {
    struct Case {
        const char* name;
        Args args;
        int status;
    };
    const Case cases[] = {
        {"usage: the refusal's status is kept", {"AREA"}, 1},
        {"set log", {"/SETLOG", "log.txt"}, 101},
        {"hatch", {"AREA", "foo.zip"}, 101},
        {"run-time error", {"AREA", "foo.zip"}, 3},
    };
    const std::vector<std::string> to_full_disk = {"sh", "-c", "exec \"$@\" >/dev/full", "sh"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        if (c.status == 3) fs::remove(box.work("NETMAIL"));
        const ProgramResult result = box.Run(c.args, to_full_disk);
        EXPECT_EQ(result.exit_status, c.status);
        EXPECT_EQ(result.err.substr(result.err.rfind("gostrel: ")),
                  c.status == 3 ? "gostrel: cannot write the report\n"
                                : "gostrel: cannot write the report: No space left on device\n");
        if (c.args[0] == "/SETLOG") {
            EXPECT_EQ(ReadHostFile(box.exe()).size(), box.image().size() + 92);
        }
        if (c.args.size() == 2 && c.status == 101 && c.args[0] == "AREA") {
            EXPECT_EQ(testing_support::SortedEntries(box.work("NETMAIL")),
                      std::vector<std::string>{"1.MSG"});
            EXPECT_EQ(ReadHostFile(box.work("TIC/KX6F73D5.TIC")), kExpectedTic);
        }
    }
}

// Copies that killed saves left beside the program go with the next "/SETLOG"; one that a save
// in progress holds (here: this test holds its lock) stays.
TEST(GostrelSetLog, RemovesTheCopiesOfKilledSaves) {
    Sandbox box;
    const std::string left = box.exe() + ".~0123ABCD";
    const std::string held = box.exe() + ".~89ABCDEF";
    WriteHostFile(left, box.image());
    WriteHostFile(held, box.image());
    const int holder = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const ProgramResult result = box.Run({"/SETLOG", "log.txt"});
    ::close(holder);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(testing_support::SortedEntries(box.bin()),
              (std::vector<std::string>{"gostrel", "gostrel.~89ABCDEF"}));
    EXPECT_EQ(ReadHostFile(box.exe()).size(), box.image().size() + 92);
}

// Host form, end to end: each case lays out a small tree (o/ holds the output directories and
// the log, w/ or another is the working directory), runs gostrel there and looks at what it
// printed, logged and wrote. "@" in an argument or a text stands for the working directory's path.
TEST(GostrelHostForm, TheFileNamedIsTheFileHatched) {
    struct Case {
        const char* name;
        std::string cwd;  // below the sandbox's work directory
        std::function<void(const std::string& w)> tree;
        Args args;
        std::string out;       // without "@" replaced; the success line for `hatched`, if ""
        std::string hatched;   // the path hatched, below w ("" for a refusal)
        std::string crc = "";  // the TIC's CRC line when a TIC file is written
        std::string locale = "";
    };
    const auto write = [](const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        WriteHostFile(path, text);
    };
    const Case cases[] = {
        {"the exact name beside a capital twin",
         "w",
         [&](const std::string& w) {
             write(w + "/in/readme.txt", "RIGHT");
             write(w + "/in/README.TXT", "WRONG");
         },
         {"AREA", "@/in/readme.txt"},
         "",
         "in/readme.txt",
         "CRC 439EB7A4"},
        {"capitals with two other spellings",
         "w",
         [&](const std::string& w) {
             write(w + "/in/readme.txt", "RIGHT");
             write(w + "/in/Readme.txt", "WRONG");
         },
         {"AREA", "in/README.TXT"},
         "Ambiguous name: more than one file has it in another letter case\r\n",
         ""},
        {"'..' after a link",
         "w",
         [&](const std::string& w) {
             write(w + "/real/x.zip", "REAL");
             write(w + "/x.zip", "WRONG");
             fs::create_directories(w + "/real/sub");
             fs::create_directory_symlink(w + "/real/sub", w + "/lnk");
         },
         {"AREA", "lnk/../x.zip"},
         "",
         "real/x.zip",
         "CRC A01924E1"},
        {"a working directory p\\q beside p/q",
         "p\\q",
         [&](const std::string& w) {
             write(w + "/f.zip", "RIGHT");
             write(w + "/../p/q/f.zip", "WRONG");
             write(w + "/../p/q/AREA.KX", "");
         },
         {"AREA", "f.zip"},
         "",
         "f.zip",
         "CRC 439EB7A4"},
        {"a blank in the working directory",
         "x y",
         [&](const std::string& w) { write(w + "/news.zip", "RIGHT"); },
         {"AREA", "news.zip"},
         "Blank in a name: the subject separates the file and TIC file by blanks\r\n",
         ""},
        {"a deep working directory",
         std::string(81, 'd'),
         [&](const std::string& w) { write(w + "/x.zip", "RIGHT"); },
         {"AREA", "x.zip"},
         "Names too long: file and TIC file exceed the 71 characters of the subject\r\n",
         ""},
        {"a UTF-8 name in a UTF-8 locale",
         "w",
         [&](const std::string& w) { write(w + "/\xD1\x84.zip", "RIGHT"); },
         {"AREA", "\xD1\x84.zip"},
         "",
         "\xD1\x84.zip",
         "CRC 439EB7A4",
         "C.UTF-8"},
        {"the same name in the C locale",
         "w",
         [&](const std::string& w) { write(w + "/\xD1\x84.zip", "RIGHT"); },
         {"AREA", "\xD1\x84.zip"},
         "\r\nSuccesfully hatched @/\xD1\\x84.zip\r\n",
         "\xD1\x84.zip",
         "CRC 439EB7A4",
         "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        // Host paths fill the 71 characters of a subject quickly: the tree lies in a short
        // directory of its own, whatever TMPDIR says.
        const testing_support::TempDir short_dir("/tmp/gh.XXXXXX");
        const std::string& root = short_dir.path();
        const std::string out_dir = root + "/o";
        fs::create_directories(out_dir + "/netmail");
        fs::create_directories(out_dir + "/tic");
        const std::string w = root + "/" + c.cwd;
        fs::create_directories(w);
        // The directories without their '/': each is that directory.
        WriteHostFile(w + "/AREA.KX", Template(out_dir + "/netmail", out_dir + "/tic"));
        c.tree(w);
        const std::string log = out_dir + "/log.txt";
        ASSERT_EQ(box.Run({"/SETLOG", log}).exit_status, 0);

        const auto at = [&](std::string text) {
            for (size_t i; (i = text.find('@')) != std::string::npos;) text.replace(i, 1, w);
            return text;
        };
        Args args;
        for (const std::string& arg : c.args) args.push_back(at(arg));
        const ProgramResult result = box.RunIn(w, args, {}, c.locale);
        const std::string expected =
            c.out.empty() ? "\r\nSuccesfully hatched " + w + "/" + c.hatched + "\r\n" : at(c.out);
        EXPECT_EQ(result.out, expected);
        // A refusal ends with status 1.
        EXPECT_EQ(result.exit_status, c.hatched.empty() ? 1 : 0);
        // The log holds what was printed.
        const std::string logged = ReadHostFile(log);
        EXPECT_EQ(logged.substr(logged.rfind("+ 14:30:42  ") + 12),
                  expected.substr(expected.find_first_not_of("\r\n")));
        const std::vector<std::string> messages =
            testing_support::SortedEntries(out_dir + "/netmail");
        const std::vector<std::string> tics = testing_support::SortedEntries(out_dir + "/tic");
        if (c.hatched.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(tics.empty());
            continue;
        }
        ASSERT_EQ(messages, std::vector<std::string>{"2.msg"});
        ASSERT_EQ(tics, std::vector<std::string>{"kx6f73d5.tic"});
        const std::string message = ReadHostFile(out_dir + "/netmail/2.msg");
        EXPECT_EQ(message.substr(72, message.find('\0', 72) - 72),
                  w + "/" + c.hatched + " " + out_dir + "/tic/kx6f73d5.tic");
        EXPECT_NE(ReadHostFile(out_dir + "/tic/kx6f73d5.tic").find("\r\n" + c.crc + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(testing_support::SortedEntries(out_dir),
                  (std::vector<std::string>{"log.txt", "netmail", "tic"}))
            << "nothing beside the directories";
    }
}

// The DOS form refuses a blank in a name too, and reads the template from a deep directory.
TEST(GostrelDosForm, ABlankIsRefusedAndADeepTemplateIsRead) {
    Sandbox box;
    ASSERT_EQ(box.Run({"/SETLOG", "log.txt"}).exit_status, 0);
    for (const std::string& cwd : {std::string("x y"), std::string(81, 'd')}) {
        SCOPED_TRACE(cwd);
        const std::string w = box.work(cwd);
        fs::create_directories(w + "/NETMAIL");
        fs::create_directories(w + "/TIC");
        WriteHostFile(w + "/AREA.KX", Template());
        WriteHostFile(w + "/foo.zip", "123456789");
        const ProgramResult result = box.RunIn(w, {"AREA", "foo.zip"});
        // The deep directory's file has no DOS name within 79 characters.
        const std::string text =
            cwd == "x y" ? "Blank in a name: the subject separates the file and TIC file by blanks"
                         : "File not found";
        EXPECT_EQ(result.out, text + "\r\n");
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_TRUE(testing_support::SortedEntries(w + "/NETMAIL").empty());
        EXPECT_TRUE(testing_support::SortedEntries(w + "/TIC").empty());
        const std::string logged = ReadHostFile(box.work("LOG.TXT"));
        EXPECT_EQ(logged.substr(logged.rfind("+ 14:30:42  ") + 12), text + "\r\n");
    }
}

// A log in a missing directory is path not found, whether named as a DOS name or a host path.
TEST(GostrelLog, AMissingLogDirectoryIsPathNotFoundInBothForms) {
    for (const bool host_form : {false, true}) {
        SCOPED_TRACE(host_form ? "host path" : "DOS name");
        Sandbox box;
        const std::string log =
            host_form ? box.work("nodir/log.txt") : box.dos_work() + "\\NODIR\\LOG.TXT";
        ASSERT_EQ(box.Run({"/SETLOG", log}).exit_status, 0);
        const ProgramResult result = box.Run({"AREA", "foo.zip"});
        EXPECT_EQ(result.out, Success(box) + "Runtime error 003 at LogMessage.\r\n");
        EXPECT_EQ(result.exit_status, 3);
    }
}

// Two templates that differ from the name only in letter case: neither is taken.
TEST(GostrelHatch, TwoOtherSpellingsOfTheTemplateAreRefused) {
    Sandbox box;
    fs::rename(box.work("AREA.KX"), box.work("area.kx"));
    WriteHostFile(box.work("Area.KX"), Template());
    const ProgramResult result = box.Run({"AREA", "foo.zip"});
    EXPECT_EQ(result.out,
              "Ambiguous name AREA.KX: more than one file has it in another letter case\r\n");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(testing_support::SortedEntries(box.work("NETMAIL")).empty());
    // One other spelling is the template.
    fs::remove(box.work("Area.KX"));
    EXPECT_EQ(box.Run({"AREA", "foo.zip"}).out, Success(box));
}

}  // namespace
