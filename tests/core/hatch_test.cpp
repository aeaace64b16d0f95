#include "core/hatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "core/netmail_writer.h"
#include "core_fixture.h"
#include "dos/path.h"
#include "dos/run_time_error.h"
#include "support/faulty_host.h"

namespace core {
namespace {

using core_test::SampleRecord;

namespace fs = std::filesystem;
using testing_support::FaultyHost;
using testing_support::HostCall;
using testing_support::SortedEntries;

std::string Subject(const std::string& message) {
    const std::string field = message.substr(StoredMessage::kSubject, 72);
    return field.substr(0, field.find('\0'));
}

class HatchTest : public core_test::CoreFileTest {
  protected:
    void SetUp() override {
        temp_.MakeDir("NETMAIL");
        temp_.MakeDir("TIC");
        temp_.MakeDir("OUT");
        temp_.WriteFile("OUT/News.zip", "123456789");
    }

    bool NothingWritten() const {
        return SortedEntries(temp_ / "NETMAIL").empty() && SortedEntries(temp_ / "TIC").empty();
    }
};

TEST_F(HatchTest, DosFormWritesTheTicFileAndTheMessageThatNamesIt) {
    const HatchOutcome outcome = Hatch(dos_, SampleRecord(), true);
    ASSERT_EQ(outcome.status, HatchStatus::kHatched);
    EXPECT_EQ(outcome.file_name, "OUT\\NEWS.ZIP");
    EXPECT_EQ(outcome.message_name, "NETMAIL\\1.MSG");
    EXPECT_EQ(outcome.tic_name, "TIC\\KX6F73D5.TIC");
    EXPECT_EQ(temp_.ReadFile("TIC/KX6F73D5.TIC"),
              "Area NEWFILES\r\nOrigin 2:280/1.5\r\nFrom 2:280/1.5\r\nFile NEWS.ZIP\r\n"
              "Desc Weekly news\r\nCRC CBF43926\r\nCreated by Vindry 1.0\r\n"
              "Seenby 2:280/1.5\r\nPw SECRET\r\n");
    const std::string message = temp_.ReadFile("NETMAIL/1.MSG");
    ASSERT_EQ(message.size(), 291u);
    EXPECT_EQ(Subject(message), "OUT\\NEWS.ZIP TIC\\KX6F73D5.TIC");

    // Without a TIC file the message attaches the file alone.
    const HatchOutcome bare = Hatch(dos_, SampleRecord(), false);
    ASSERT_EQ(bare.status, HatchStatus::kHatched);
    EXPECT_EQ(bare.tic_name, "");
    EXPECT_EQ(Subject(temp_.ReadFile("NETMAIL/2.MSG")), "OUT\\NEWS.ZIP");
    EXPECT_EQ(SortedEntries(temp_ / "TIC"), std::vector<std::string>{"KX6F73D5.TIC"});
}

// Host paths fill the 71 characters of a subject quickly: these tests work in a short
// directory of their own, /tmp/hf.XXXXXX, whatever TMPDIR says.
class HostFormTest : public HatchTest {
  protected:
    HostFormTest() {
        for (const char* dir : {"NETMAIL", "TIC", "OUT"}) fs::create_directory(root_ + "/" + dir);
        testing_support::WriteHostFile(root_ + "/OUT/News.zip", "123456789");
    }

    testing_support::TempDir short_dir_{"/tmp/hf.XXXXXX"};
    const std::string root_ = short_dir_.path();
};

TEST_F(HostFormTest, WritesForTheHostsTossers) {
    HatchRecord record = SampleRecord();
    record.NetmailPath.Assign(root_ + "/NETMAIL/");
    record.TicPath.Assign(root_ + "/TIC/");
    // The file named in DOS form, as the picker gives it, is attached by its host path.
    record.FileName.Assign(dos::DosDirFromHost(root_) + "\\OUT\\NEWS.ZIP");
    testing_support::WriteHostFile(root_ + "/NETMAIL/7.MSG", "x");
    testing_support::WriteHostFile(root_ + "/NETMAIL/8.msg", "x");

    const HatchOutcome outcome = Hatch(dos_, record, true);
    ASSERT_EQ(outcome.status, HatchStatus::kHatched);
    const std::string file = root_ + "/OUT/News.zip";
    const std::string tic = root_ + "/TIC/kx6f73d5.tic";
    EXPECT_EQ(outcome.file_name, file);
    EXPECT_EQ(outcome.message_name, root_ + "/NETMAIL/9.msg");
    EXPECT_EQ(outcome.tic_name, tic);
    EXPECT_NE(testing_support::ReadHostFile(tic).find("\r\nFile News.zip\r\n"), std::string::npos)
        << "the file's own name, no 8.3 cut";
    EXPECT_EQ(Subject(testing_support::ReadHostFile(root_ + "/NETMAIL/9.msg")), file + " " + tic);
}

// The whole TIC of a host-form hatch: the nine lines in their order with To, Size and Path
// where FSC-0087 lists them; Size is the count of bytes the CRC covered; Path carries the
// clock's time as seconds since 1970 and as the UTC date.
TEST_F(HostFormTest, TheTicAddsSizeToAndPath) {
    struct Case {
        const char* name;
        uint64_t size;
    };
    const Case cases[] = {
        {"empty", 0},
        {"one byte", 1},
        {"large, read by two threads", kCrcTwoThreadsFrom + 12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = root_ + "/OUT/" + std::to_string(c.size) + ".bin";
        std::string bytes(c.size, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
        testing_support::WriteHostFile(file, bytes);
        const uint32_t crc = FastUpdateCrc32(0xFFFFFFFF, bytes.data(), bytes.size()) ^ 0xFFFFFFFF;

        HatchRecord record = SampleRecord(file);
        record.TicPath.Assign(root_ + "/TIC/");
        const HatchOutcome outcome = Hatch(dos_, record, true);
        ASSERT_EQ(outcome.status, HatchStatus::kHatched);
        EXPECT_EQ(testing_support::ReadHostFile(outcome.tic_name),
                  "Area NEWFILES\r\nOrigin 2:280/1.5\r\nFrom 2:280/1.5\r\nTo 2:280/1\r\n"
                  "File " +
                      std::to_string(c.size) +
                      ".bin\r\nDesc Weekly news\r\n"
                      "Size " +
                      std::to_string(c.size) + "\r\nCRC " + HexLong(crc) +
                      "\r\n"
                      "Created by Vindry 1.0\r\n"
                      "Path 2:280/1.5 763741842 Tue Mar 15 14:30:42 1994 UTC\r\n"
                      "Seenby 2:280/1.5\r\nPw SECRET\r\n");
        fs::remove(outcome.tic_name);
    }

    // The clock moved on: the Path line follows it.
    clock_.Set(testing_support::FixedClock::At(2038, 1, 19, 3, 14, 8));
    HatchRecord record = SampleRecord(root_ + "/OUT/News.zip");
    record.TicPath.Assign(root_ + "/TIC/");
    const HatchOutcome outcome = Hatch(dos_, record, true);
    ASSERT_EQ(outcome.status, HatchStatus::kHatched);
    EXPECT_NE(testing_support::ReadHostFile(outcome.tic_name)
                  .find("\r\nPath 2:280/1.5 2147483648 Tue Jan 19 03:14:08 2038 UTC\r\n"),
              std::string::npos);
}

TEST_F(HostFormTest, MessageNumbersStartAtTwo) {
    HatchRecord record = SampleRecord();
    record.NetmailPath.Assign(root_ + "/NETMAIL/");
    record.FileName.Assign(root_ + "/OUT/News.zip");
    ASSERT_EQ(Hatch(dos_, record, false).status, HatchStatus::kHatched);
    ASSERT_EQ(Hatch(dos_, record, false).status, HatchStatus::kHatched);
    EXPECT_EQ(SortedEntries(root_ + "/NETMAIL"), (std::vector<std::string>{"2.msg", "3.msg"}));
}

TEST_F(HostFormTest, MixedFormsNameTheTicFileAsTheMailerMustOpenIt) {
    // A host-form netmail directory with a DOS-form TIC directory: the subject still holds
    // the TIC file's host path.
    HatchRecord record = SampleRecord();
    record.NetmailPath.Assign(root_ + "/NETMAIL/");
    record.TicPath.Assign(dos::DosDirFromHost(root_) + "\\TIC\\");
    record.FileName.Assign(root_ + "/OUT/News.zip");
    const HatchOutcome outcome = Hatch(dos_, record, true);
    ASSERT_EQ(outcome.status, HatchStatus::kHatched);
    EXPECT_EQ(outcome.tic_name, dos::DosDirFromHost(root_) + "\\TIC\\KX6F73D5.TIC");
    EXPECT_EQ(Subject(testing_support::ReadHostFile(root_ + "/NETMAIL/2.msg")),
              root_ + "/OUT/News.zip " + root_ + "/TIC/KX6F73D5.TIC");
    // A DOS-form TIC keeps its nine lines.
    EXPECT_EQ(testing_support::ReadHostFile(root_ + "/TIC/KX6F73D5.TIC"),
              "Area NEWFILES\r\nOrigin 2:280/1.5\r\nFrom 2:280/1.5\r\nFile News.zip\r\n"
              "Desc Weekly news\r\nCRC CBF43926\r\nCreated by Vindry 1.0\r\n"
              "Seenby 2:280/1.5\r\nPw SECRET\r\n");
}

// However many TIC files of the clock's step and messages wait, a hatch looks at each directory
// once: the same host calls in number, one listing of each directory, one publish per file.
// That holds for a file hatched from the netmail or TIC directory under another spelling too,
// whose lookup reads the directory the writer needs.
TEST_F(HatchTest, HostCallsDoNotGrowWithTheFilesWaiting) {
    struct Case {
        const char* name;
        bool host_mail;
        bool host_tic;
        bool make_tic;
        std::string file;     // the name hatched ("@": the temporary directory)
        const char* on_disk;  // where the file is, below the temporary directory
    };
    const Case cases[] = {
        {"DOS form", false, false, true, "OUT\\NEWS.ZIP", "OUT/News.zip"},
        {"DOS form, from the TIC directory", false, false, true, "TIC\\NEWS.ZIP", "TIC/news.zip"},
        {"host-form TIC directory", false, true, true, "OUT\\NEWS.ZIP", "OUT/News.zip"},
        {"host-form netmail directory", true, false, false, "@/OUT/News.zip", "OUT/News.zip"},
        {"host form, from the netmail directory", true, false, false, "@/NETMAIL/NEWS.ZIP",
         "NETMAIL/news.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HatchRecord record = SampleRecord();
        if (c.host_mail) record.NetmailPath.Assign(temp_.path() + "/NETMAIL/");
        if (c.host_tic) record.TicPath.Assign(temp_.path() + "/TIC/");
        record.FileName.Assign(c.file.starts_with("@") ? temp_.path() + c.file.substr(1) : c.file);
        const auto tic_name = [&](int n) {
            char name[16];
            std::snprintf(name, sizeof(name), c.host_tic ? "kx%06x.tic" : "KX%06X.TIC",
                          0x6F73D5 + n);
            return std::string(name);
        };
        int calls_when_empty = -1;
        for (const int waiting : {0, 300}) {
            SCOPED_TRACE(std::to_string(waiting) + " of each waiting");
            fs::remove_all(temp_ / "NETMAIL");
            fs::remove_all(temp_ / "TIC");
            temp_.MakeDir("NETMAIL");
            temp_.MakeDir("TIC");
            temp_.WriteFile(c.on_disk, "123456789");
            for (int i = 0; i < waiting; ++i) {
                temp_.WriteFile("TIC/" + tic_name(i), "");
                temp_.WriteFile(
                    "NETMAIL/" + std::to_string(i + 1) + (c.host_mail ? ".msg" : ".MSG"), "");
            }
            FaultyHost host(host_);
            std::vector<std::string> listed;
            host.Before(HostCall::kListDir,
                        [&](const std::string& path) { listed.push_back(path); });
            const dos::Dos dos(host, clock_);
            const HatchOutcome outcome = Hatch(dos, record, c.make_tic);
            ASSERT_EQ(outcome.status, HatchStatus::kHatched);

            const int first_number = c.host_mail ? std::max(2, waiting + 1) : waiting + 1;
            EXPECT_EQ(outcome.message_name, record.NetmailPath.str() +
                                                std::to_string(first_number) +
                                                (c.host_mail ? ".msg" : ".MSG"));
            if (c.make_tic) {
                EXPECT_TRUE(outcome.tic_name.ends_with(tic_name(waiting))) << outcome.tic_name;
            }
            // Every directory, the lookup of the file to hatch included.
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(std::unique(listed.begin(), listed.end()), listed.end())
                << "a directory listed twice";
            EXPECT_EQ(host.Calls(HostCall::kPublish), c.make_tic ? 2 : 1);
            int calls = 0;
            for (size_t kind = 0; kind < testing_support::kHostCallKinds; ++kind) {
                calls += host.Calls(static_cast<HostCall>(kind));
            }
            if (calls_when_empty < 0) calls_when_empty = calls;
            EXPECT_EQ(calls, calls_when_empty);
        }
    }
}

// Host form: the file named is the file hatched. Each case names a file in a small tree of
// its own (below root_/w, the working directory) and expects the file the kernel opens, or a
// refusal with nothing written.
TEST_F(HostFormTest, TheFileNamedIsTheFileHatched) {
    struct Case {
        const char* name;
        std::function<void(const std::string& w)> tree;
        std::string file;  // "@" stands for the working directory
        HatchStatus status;
        std::string hatched;  // below the working directory: the file's path in the subject
        bool tic_name_refused = false;
    };
    const auto write = [](const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        testing_support::WriteHostFile(path, text);
    };
    const Case cases[] = {
        {"the exact name beside a capital twin",
         [&](const std::string& w) {
             write(w + "/in/readme.txt", "RIGHT");
             write(w + "/in/README.TXT", "WRONG");
         },
         "@/in/readme.txt", HatchStatus::kHatched, "in/readme.txt"},
        {"capitals take the one other spelling",
         [&](const std::string& w) { write(w + "/in/readme.txt", "RIGHT"); }, "IN/README.TXT",
         HatchStatus::kHatched, "in/readme.txt"},
        {"two other spellings are refused",
         [&](const std::string& w) {
             write(w + "/in/readme.txt", "RIGHT");
             write(w + "/in/Readme.txt", "WRONG");
         },
         "in/README.TXT", HatchStatus::kNameAmbiguous, ""},
        {"'..' after a link",
         [&](const std::string& w) {
             write(w + "/real/x.zip", "RIGHT");
             write(w + "/x.zip", "WRONG");
             fs::create_directories(w + "/real/sub");
             fs::create_directory_symlink(w + "/real/sub", w + "/lnk");
         },
         "lnk/../x.zip", HatchStatus::kHatched, "real/x.zip"},
        {"a backslash in a directory's name",
         [&](const std::string& w) {
             write(w + "/p\\q/f.zip", "RIGHT");
             write(w + "/p/q/f.zip", "WRONG");
         },
         "p\\q/f.zip", HatchStatus::kHatched, "p\\q/f.zip"},
        {"a blank in the file's path",
         [&](const std::string& w) { write(w + "/x y/news.zip", "RIGHT"); }, "x y/news.zip",
         HatchStatus::kBlankInName, ""},
        {"no DOS limit on a name",
         [&](const std::string& w) { write(w + "/" + std::string(30, 'n') + ".zip", "RIGHT"); },
         std::string(30, 'n') + ".zip", HatchStatus::kHatched, std::string(30, 'n') + ".zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string w = root_ + "/w";
        fs::remove_all(w);
        fs::create_directory(w);
        c.tree(w);
        testing_support::ScopedCwd in(w);
        dos::PosixHost host;
        const dos::Dos dos(host, clock_);
        HatchRecord record = SampleRecord();
        record.NetmailPath.Assign(root_ + "/NETMAIL");  // no trailing '/': the directory itself
        record.TicPath.Assign(root_ + "/TIC/");
        std::string file = c.file;
        if (file.starts_with("@")) file = w + file.substr(1);

        const HatchOutcome outcome = Hatch(dos, record, file, /*make_tic=*/false);
        EXPECT_EQ(outcome.status, c.status);
        const std::vector<std::string> messages = SortedEntries(root_ + "/NETMAIL");
        if (c.status != HatchStatus::kHatched) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(outcome.tic_name_refused, c.tic_name_refused);
            continue;
        }
        EXPECT_EQ(outcome.file_name, w + "/" + c.hatched);
        ASSERT_EQ(messages, std::vector<std::string>{"2.msg"});
        EXPECT_EQ(Subject(testing_support::ReadHostFile(root_ + "/NETMAIL/2.msg")),
                  w + "/" + c.hatched);
        fs::remove(root_ + "/NETMAIL/2.msg");
    }
}

// A blank inside a name of the subject splits it for the mailer: refused in both forms, with
// nothing written, and the refusal tells whether the TIC file's name held it.
TEST_F(HostFormTest, ABlankInASubjectNameIsRefused) {
    fs::create_directories(root_ + "/t c");
    fs::create_directories(root_ + "/x y");
    testing_support::WriteHostFile(root_ + "/x y/news.zip", "x");
    struct Case {
        const char* name;
        std::string netmail, tic, file;
        bool tic_name_refused;
    };
    const std::string dos_root = dos::DosDirFromHost(root_);
    const Case cases[] = {
        {"host form, the file's directory", root_ + "/NETMAIL/", root_ + "/TIC/",
         root_ + "/x y/news.zip", false},
        {"host form, the TIC directory", root_ + "/NETMAIL/", root_ + "/t c/",
         root_ + "/OUT/News.zip", true},
        {"DOS form, the file's directory", dos_root + "\\NETMAIL\\", dos_root + "\\TIC\\",
         dos_root + "\\X Y\\NEWS.ZIP", false},
        {"DOS form, the TIC directory", dos_root + "\\NETMAIL\\", dos_root + "\\T C\\",
         dos_root + "\\OUT\\NEWS.ZIP", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HatchRecord record = SampleRecord(c.file);
        record.NetmailPath.Assign(c.netmail);
        record.TicPath.Assign(c.tic);
        const HatchOutcome outcome = Hatch(dos_, record, true);
        EXPECT_EQ(outcome.status, HatchStatus::kBlankInName);
        EXPECT_EQ(outcome.tic_name_refused, c.tic_name_refused);
        EXPECT_TRUE(SortedEntries(root_ + "/NETMAIL").empty());
        EXPECT_TRUE(SortedEntries(root_ + "/TIC").empty());
        EXPECT_TRUE(SortedEntries(root_ + "/t c").empty());
    }
    EXPECT_EQ(RefusalText(HatchStatus::kBlankInName),
              "Blank in a name: the subject separates the file and TIC file by blanks");
    EXPECT_EQ(RefusalText(HatchStatus::kNameAmbiguous),
              "Ambiguous name: more than one file has it in another letter case");
}

// A host directory without its '/' is that directory; a missing one is path not found.
TEST_F(HostFormTest, AHostDirectoryWithoutItsSlashIsThatDirectory) {
    HatchRecord record = SampleRecord(root_ + "/OUT/News.zip");
    record.NetmailPath.Assign(root_ + "/NETMAIL");
    record.TicPath.Assign(root_ + "/TIC");
    const HatchOutcome outcome = Hatch(dos_, record, true);
    ASSERT_EQ(outcome.status, HatchStatus::kHatched);
    EXPECT_EQ(outcome.message_name, root_ + "/NETMAIL/2.msg");
    EXPECT_EQ(outcome.tic_name, root_ + "/TIC/kx6f73d5.tic");
    EXPECT_EQ(SortedEntries(root_),
              (std::vector<std::string>{"NETMAIL", "OUT", "TIC"}));  // nothing beside them

    record.NetmailPath.Assign(root_ + "/MISSING");
    try {
        Hatch(dos_, record, true);
        ADD_FAILURE() << "no run-time error";
    } catch (const dos::RunTimeError& error) {
        EXPECT_EQ(error.Line(), "Runtime error 003 at WriteMessage.");
    }
    EXPECT_EQ(SortedEntries(root_ + "/TIC"), std::vector<std::string>{"kx6f73d5.tic"});
}

TEST_F(HatchTest, WhatIsNoRegularFileIsNotFoundAndNothingIsWritten) {
    temp_.MakeDir("OUT/SUB");
    ASSERT_EQ(::mkfifo((temp_ / "OUT/PIPE").c_str(), 0600), 0);
    fs::create_symlink("/nowhere", temp_ / "OUT/DANGLING");
    fs::create_symlink(temp_ / "OUT/News.zip", temp_ / "OUT/LINK.ZIP");
    const std::pair<const char*, HatchStatus> cases[] = {
        {"OUT\\MISSING.ZIP", HatchStatus::kFileNotFound},
        {"OUT\\SUB", HatchStatus::kFileNotFound},
        {"OUT\\PIPE", HatchStatus::kFileNotFound},
        {"OUT\\DANGLING", HatchStatus::kFileNotFound},
        {"/dev/zero", HatchStatus::kFileNotFound},
        {"OUT\\*.ZIP", HatchStatus::kFileNotFound},
        {"OUT\\NEWS.ZI?", HatchStatus::kFileNotFound},
        {"C:", HatchStatus::kFileNotFound},
        {"", HatchStatus::kFileNotFound},
        {"OUT\\LINK.ZIP", HatchStatus::kHatched},  // a link to a regular file is that file
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Hatch(dos_, SampleRecord(name), true).status, expected);
        if (expected != HatchStatus::kHatched) {
            EXPECT_TRUE(NothingWritten());
        }
    }
    EXPECT_EQ(RefusalText(HatchStatus::kFileNotFound), "File not found");
}

// Settings the hatch dialog would refuse are refused with its words and write nothing; the
// file is looked up first, as the dialog asks the file's field before the others.
TEST_F(HatchTest, SettingsTheDialogRefusesAreRefusedAfterTheFile) {
    struct Case {
        const char* name;
        std::function<void(HatchRecord&)> change;
        HatchStatus expected;
    };
    const Case cases[] = {
        {"538 zero bytes but the file",
         [](HatchRecord& r) {
             r = HatchRecord{};
             r.FileName.Assign("OUT\\NEWS.ZIP");
         },
         HatchStatus::kAreaEmpty},
        {"an address with an empty piece", [](HatchRecord& r) { r.ToAddress.Assign("2::280/100"); },
         HatchStatus::kAddressInvalid},
        {"no sender's name", [](HatchRecord& r) { r.FromName.Assign(""); },
         HatchStatus::kNameEmpty},
        {"a missing file before the settings",
         [](HatchRecord& r) {
             r.FileArea.Assign("");
             r.FileName.Assign("OUT\\MISSING.ZIP");
         },
         HatchStatus::kFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HatchRecord record = SampleRecord();
        c.change(record);
        for (const bool make_tic : {true, false}) {
            EXPECT_EQ(Hatch(dos_, record, make_tic).status, c.expected);
            EXPECT_TRUE(NothingWritten());
        }
    }
}

TEST_F(HatchTest, AFileThatCannotBeReadIsARunTimeErrorBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        testing_support::HostFault fault;
        int expected;
    };
    const Case cases[] = {
        {"no free handle", {.call = HostCall::kOpen, .error = EMFILE, .path_contains = "News"}, 4},
        {"no permission", {.call = HostCall::kOpen, .error = EACCES, .path_contains = "News"}, 5},
        {"read error", {.call = HostCall::kReadAt, .error = EIO, .path_contains = "News"}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyHost host;
        host.Inject(c.fault);
        const dos::Dos dos(host, clock_);
        try {
            Hatch(dos, SampleRecord(), true);
            ADD_FAILURE() << "no run-time error";
        } catch (const dos::RunTimeError& error) {
            EXPECT_EQ(error.number(), c.expected);
            EXPECT_EQ(error.place(), "FileCrc32");
        }
        EXPECT_TRUE(NothingWritten());
    }
}

TEST_F(HatchTest, AFileThatChangesWhileItIsReadIsRefused) {
    // A read that ends early is a file cut short meanwhile.
    FaultyHost host;
    host.Inject({.call = HostCall::kReadAt, .path_contains = "News", .short_count = 4});
    const dos::Dos dos(host, clock_);
    EXPECT_EQ(Hatch(dos, SampleRecord(), true).status, HatchStatus::kFileChanged);
    EXPECT_TRUE(NothingWritten());
    EXPECT_EQ(RefusalText(HatchStatus::kFileChanged), "File changed while it was read");
}

TEST_F(HatchTest, SubjectOfMoreThanSeventyOneCharactersIsRefused) {
    // "OUT\" + name, a blank and "TIC\" + 20 characters + "\KX6F73D5.TIC": 42 + n characters.
    const std::string deep = std::string(20, 'D');
    temp_.MakeDir("TIC/" + deep);
    const auto record_for = [&](const std::string& name) {
        temp_.WriteFile("OUT/" + name, "x");
        HatchRecord record = SampleRecord("OUT\\" + name);
        record.TicPath.Assign("TIC\\" + deep + "\\");
        return record;
    };
    const HatchRecord too_long = record_for(std::string(30, 'F'));
    EXPECT_EQ(Hatch(dos_, too_long, true).status, HatchStatus::kSubjectTooLong);
    EXPECT_TRUE(SortedEntries(temp_ / "NETMAIL").empty());
    EXPECT_TRUE(SortedEntries(temp_ / ("TIC/" + deep)).empty());
    // Without the TIC file's name the same file fits.
    EXPECT_EQ(Hatch(dos_, too_long, false).status, HatchStatus::kHatched);

    const HatchOutcome outcome = Hatch(dos_, record_for(std::string(29, 'F')), true);
    ASSERT_EQ(outcome.status, HatchStatus::kHatched);
    EXPECT_EQ(Subject(temp_.ReadFile("NETMAIL/2.MSG")).size(), kMaxSubject);
}

TEST_F(HatchTest, MessageFailureTakesItsTicFileBack) {
    FaultyHost host;
    host.Inject({.call = HostCall::kWrite, .error = ENOSPC, .path_contains = "NETMAIL"});
    const dos::Dos dos(host, clock_);
    try {
        Hatch(dos, SampleRecord(), true);
        ADD_FAILURE() << "no run-time error";
    } catch (const dos::RunTimeError& error) {
        EXPECT_EQ(error.Line(), "Runtime error 101 at WriteMessage.");
    }
    EXPECT_TRUE(NothingWritten());
}

TEST_F(HatchTest, NamesTakenByDanglingLinksAreSkippedAndNothingIsWrittenThroughALink) {
    temp_.WriteFile("VICTIM", "");
    fs::create_symlink("/nowhere", temp_ / "NETMAIL/1.MSG");
    fs::create_symlink("/nowhere", temp_ / "TIC/KX6F73D5.TIC");
    fs::create_symlink(temp_ / "VICTIM", temp_ / "TIC/KX6F73D6.TIC");
    const HatchOutcome outcome = Hatch(dos_, SampleRecord(), true);
    ASSERT_EQ(outcome.status, HatchStatus::kHatched);
    EXPECT_EQ(outcome.message_name, "NETMAIL\\2.MSG");
    EXPECT_EQ(outcome.tic_name, "TIC\\KX6F73D7.TIC");
    EXPECT_EQ(Subject(temp_.ReadFile("NETMAIL/2.MSG")), "OUT\\NEWS.ZIP TIC\\KX6F73D7.TIC");
    EXPECT_EQ(temp_.ReadFile("VICTIM"), "");
}

}  // namespace
}  // namespace core
