#include "gostrel/hatch_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/hatch_record.h"
#include "dos/dos.h"
#include "dos/path.h"
#include "dos/posix/posix_host.h"
#include "dos/run_time_error.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"
#include "trailer/trailer.h"

namespace {

using testing_support::ReadHostFile;
using testing_support::TempDir;
using testing_support::WriteHostFile;

// What the console receives, read back from a file stream.
std::string Contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
}

// gostrel in-process, in the working directory `work` below a temporary directory, with its
// executable beside it; the console is a temporary file.
class HatchRunTest : public ::testing::Test {
  protected:
    explicit HatchRunTest(const std::string& work = "work") : work_(dir_ / work) {
        dir_.MakeDir(work);
        WriteHostFile(exe_, image_);
    }
    ~HatchRunTest() override { std::fclose(out_); }

    // Runs gostrel with `args`; returns the exit status.
    int Run(const std::vector<std::string>& args) {
        testing_support::ScopedCwd cwd(work_);
        trailer::ExecutableTrailer trailer(host_, exe_);
        gostrel::HatchRun run(dos_, trailer, out_);
        return run.Run(args);
    }
    std::string Out() { return Contents(out_); }
    // An empty console for the next run.
    void NewConsole() {
        std::fclose(out_);
        out_ = std::tmpfile();
    }
    // The working directory as gostrel names it: C:\TMP\HATCH-TEST-...\WORK
    std::string DosWork() const { return dos::DosDirFromHost(work_); }

    TempDir dir_;
    std::string work_;
    std::string exe_ = dir_ / "gostrel.exe";
    std::string image_ = std::string(512, '\x90');
    dos::PosixHost host_;
    testing_support::FixedClock clock_;  // Tuesday 15 March 1994, 14:30:42
    dos::Dos dos_{host_, clock_};
    std::FILE* out_ = std::tmpfile();
};

// A name that expands to nothing or names a directory could never take an entry: nothing is
// stored, and every later hatch would otherwise end with a run-time error at its log.
TEST_F(HatchRunTest, SetLogRefusesADirectory) {
    dir_.MakeDir("work/SUB");
    ASSERT_EQ(::symlink((dir_ / "work/SUB").c_str(), (dir_ / "work/LINK").c_str()), 0);
    struct Case {
        const char* name;
        std::string argument;
        std::string out;  // "" = accepted
    };
    const Case cases[] = {
        {"a directory", "sub", "Bad filename\r\n"},
        {"the current directory", ".", "Bad filename\r\n"},
        {"the root", "\\", "Bad filename\r\n"},
        {"a full name of a directory", DosWork(), "Bad filename\r\n"},
        {"a link to a directory", "link", "Bad filename\r\n"},
        {"a new file", "new.log", ""},
        {"a file in a missing directory", "nodir\\new.log", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHostFile(exe_, image_);
        NewConsole();
        EXPECT_EQ(Run({"/SETLOG", c.argument}), c.out.empty() ? 0 : 1);
        if (c.out.empty()) {
            const std::string stored = dos::ExpandPath(c.argument, DosWork());
            EXPECT_EQ(Out(), "Succesfully set log file to : " + stored + "\r\n");
            EXPECT_NE(ReadHostFile(exe_), image_);
        } else {
            EXPECT_EQ(Out(), c.out);
            EXPECT_EQ(ReadHostFile(exe_), image_);
        }
    }
}

// The sample settings, with directories relative to the working directory.
core::HatchRecord SampleTemplate() {
    core::HatchRecord record;
    record.NetmailPath.Assign("NETMAIL\\");
    record.FromName.Assign("Joe Point");
    record.FromAddress.Assign("2:280/1.5");
    record.ToName.Assign("Uplink Sysop");
    record.ToAddress.Assign("2:280/1");
    record.FileArea.Assign("newfiles");
    record.TicPath.Assign("TIC\\");
    return record;
}

std::string Bytes(const core::HatchRecord& record) {
    return {reinterpret_cast<const char*>(&record), sizeof(record)};
}

// Status 0 for a hatch and a stored log name; 1 for every refusal gostrel reports itself, with
// its text printed and logged as before and nothing written.
TEST_F(HatchRunTest, EveryRefusalEndsWithStatusOne) {
    dir_.MakeDir("work/NETMAIL");
    dir_.MakeDir("work/TIC");
    const std::string deep = std::string(60, 'D');
    dir_.MakeDir("work/" + deep);
    const std::string deep_tic = deep + "\\";
    WriteHostFile(work_ + "/foo.zip", "123456789");
    struct Case {
        const char* name;
        std::function<void(core::HatchRecord&)> change;  // of the template AREA.KX
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    const auto keep = [](core::HatchRecord&) {};
    const std::string usage = "\r\nGostrel 1.0\n\r\n";
    const Case cases[] = {
        {"no arguments", keep, {}, usage, 1},
        {"one argument", keep, {"AREA"}, usage, 1},
        {"a third argument other than /NOTIC", keep, {"AREA", "foo.zip", "/X"}, usage, 1},
        {"template missing", keep, {"NOPE", "foo.zip"}, "NOPE.KX not found\r\n", 1},
        {"file missing", keep, {"AREA", "nothere.zip"}, "File not found\r\n", 1},
        {"538 zero bytes",
         [](core::HatchRecord& r) { r = core::HatchRecord{}; },
         {"AREA", "foo.zip"},
         "The FILE-AREA must be field in\r\n",
         1},
        {"an address with an empty piece",
         [](core::HatchRecord& r) { r.ToAddress.Assign("2::280/100"); },
         {"AREA", "foo.zip"},
         "Invalid address!\r\n",
         1},
        {"no recipient's name",
         [](core::HatchRecord& r) { r.ToName.Assign(""); },
         {"AREA", "foo.zip", "/NOTIC"},
         "The NAME fields cannot be empty\r\n",
         1},
        {"names too long",
         [&deep_tic](core::HatchRecord& r) { r.TicPath.Assign(deep_tic); },
         {"AREA", "foo.zip"},
         "Names too long: file and TIC file exceed the 71 characters of the subject\r\n",
         1},
        {"a log name that is a directory", keep, {"/SETLOG", "."}, "Bad filename\r\n", 1},
        {"hatched", keep, {"AREA", "foo.zip", "/NOTIC"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::HatchRecord record = SampleTemplate();
        c.change(record);
        WriteHostFile(work_ + "/AREA.KX", Bytes(record));
        NewConsole();
        EXPECT_EQ(Run(c.args), c.status);
        const std::string out = Out();
        if (c.status == 0) {
            EXPECT_EQ(out, "\r\nSuccesfully hatched " + DosWork() + "\\FOO.ZIP\r\n");
            EXPECT_EQ(testing_support::SortedEntries(work_ + "/NETMAIL"),
                      std::vector<std::string>{"1.MSG"});
        } else {
            EXPECT_EQ(out.substr(0, c.out.size()), c.out);
            EXPECT_TRUE(testing_support::SortedEntries(work_ + "/NETMAIL").empty());
            EXPECT_TRUE(testing_support::SortedEntries(work_ + "/TIC").empty());
        }
        EXPECT_EQ(ReadHostFile(exe_), image_);
    }
}

// A refusal of the template is logged like every other refusal.
TEST_F(HatchRunTest, ATemplateRefusalIsLogged) {
    WriteHostFile(work_ + "/foo.zip", "123456789");
    core::HatchRecord record = SampleTemplate();
    record.FromAddress.Assign("2:280/x");
    WriteHostFile(work_ + "/AREA.KX", Bytes(record));
    ASSERT_EQ(Run({"/SETLOG", "log.txt"}), 0);
    EXPECT_EQ(Run({"AREA", "foo.zip"}), 1);
    EXPECT_EQ(ReadHostFile(work_ + "/LOG.TXT"),
              "\r\n----------  Tue 15 Mar 94  Gostrel 1.0\r\n+ 14:30:42  Invalid address!\r\n");
}

// A working directory whose name holds control bytes, as a name may hold any byte.
class HatchRunControlTest : public HatchRunTest {
  protected:
    HatchRunControlTest() : HatchRunTest("w\x1B]0;X\x07\x7F\x9B\xA0") {}
};

TEST_F(HatchRunControlTest, TheConsoleAndTheLogShowControlBytesAsEscapes) {
    const std::string shown = dos::DosDirFromHost(dir_.path()) + "\\W\\x1B]0;X\\x07\\x7F\\x9B\xA0";
    ASSERT_EQ(Run({"/SETLOG", "log.txt"}), 0);
    EXPECT_EQ(Out(), "Succesfully set log file to : " + shown + "\\LOG.TXT\r\n");

    // A name part may hold DEL and C1 bytes (only codes up to 32 split arguments).
    ASSERT_EQ(Run({"\x9B"
                   "2J",
                   "foo.zip"}),
              1);
    const std::string failure = "\\x9B2J.KX not found";
    EXPECT_EQ(Out(), "Succesfully set log file to : " + shown + "\\LOG.TXT\r\n" + failure + "\r\n");
    EXPECT_EQ(ReadHostFile(work_ + "/LOG.TXT"),
              "\r\n----------  Tue 15 Mar 94  Gostrel 1.0\r\n+ 14:30:42  " + failure + "\r\n");
}

// The report on a console that cannot take it: a failure of its own, with the reason.
TEST(FinishReport, AReportThatCannotBeWrittenIsAWriteFault) {
    struct Case {
        const char* name;
        const char* console;
        int status;
        int result;
        std::string err;
    };
    const std::string lost = "gostrel: cannot write the report: No space left on device\n";
    const Case cases[] = {
        {"written", nullptr, 0, 0, ""},
        {"written after a run-time error", nullptr, 3, 3, ""},
        {"full disk", "/dev/full", 0, 101, lost},
        {"full disk after a run-time error", "/dev/full", 3, 3, lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* out = c.console != nullptr ? std::fopen(c.console, "w") : std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_NE(out, nullptr);
        std::fputs("Succesfully set log file to : C:\\LOG.TXT\r\n", out);
        EXPECT_EQ(gostrel::FinishReport(out, err, c.status), c.result);
        EXPECT_EQ(Contents(err), c.err);
        std::fclose(out);
        std::fclose(err);
    }
}

// A write that failed before the end (the run-time error's line is flushed as it is printed)
// leaves no reason to give; the failure is still told.
TEST(FinishReport, AnEarlierFailureIsToldWithoutAReason) {
    std::FILE* out = std::fopen("/dev/full", "w");
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    std::fputs("Runtime error 003 at LogMessage.\r\n", out);
    ASSERT_NE(std::fflush(out), 0);
    EXPECT_EQ(gostrel::FinishReport(out, err, 0), 101);
    EXPECT_EQ(Contents(err), "gostrel: cannot write the report\n");
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
