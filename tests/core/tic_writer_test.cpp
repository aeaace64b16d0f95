#include "core/tic_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/crc32.h"
#include "dos/run_time_error.h"
#include "tests/core/core_fixture.h"
#include "tests/support/faulty_host.h"

namespace core {
namespace {

using testing_support::FixedClock;

class MakeTicNameTest : public core_test::CoreFileTest {};

TEST_F(MakeTicNameTest, NameComesFromThePackedClock) {
    struct Case {
        const char* name;
        dos::DateTime time;
        std::string expected;
    };
    const Case cases[] = {
        {"15 March 1994 14:30:42", FixedClock::At(1994, 3, 15, 14, 30, 42), "KX6F73D5.TIC"},
        {"seconds count in pairs", FixedClock::At(1994, 3, 15, 14, 30, 43), "KX6F73D5.TIC"},
        {"months eight apart", FixedClock::At(1994, 11, 15, 14, 30, 42), "KX6F73D5.TIC"},
        {"the year never enters", FixedClock::At(2010, 3, 15, 14, 30, 42), "KX6F73D5.TIC"},
        {"1 January 1980", FixedClock::At(1980, 1, 1, 0, 0, 0), "KX210000.TIC"},
        {"31 December 2099 23:59:58", FixedClock::At(2099, 12, 31, 23, 59, 58), "KX9FBF7D.TIC"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = "TIC" + std::to_string(++row);
        temp_.MakeDir(dir);
        clock_.Set(c.time);
        const TicName name = MakeTicName(dos_, dir + "\\");
        EXPECT_EQ(name.path, dir + "\\" + c.expected);
        EXPECT_TRUE(name.reserved);
        EXPECT_TRUE(temp_.Exists(dir + "/" + c.expected));
        EXPECT_EQ(temp_.ReadFile(dir + "/" + c.expected), "") << "the reservation is empty";
    }
}

TEST_F(MakeTicNameTest, DirectoryIsUsedAsGiven) {
    const std::string here = dos_.CurrentDir();
    EXPECT_EQ(MakeTicName(dos_, "").path, "KX6F73D5.TIC") << "empty: the current directory";
    EXPECT_TRUE(temp_.Exists("KX6F73D5.TIC"));

    temp_.MakeDir("TIC");
    const TicName full = MakeTicName(dos_, here + "\\TIC\\");
    EXPECT_EQ(full.path, here + "\\TIC\\KX6F73D5.TIC");
    EXPECT_TRUE(temp_.Exists("TIC/KX6F73D5.TIC"));

    // Without its backslash the directory becomes part of the name.
    const TicName glued = MakeTicName(dos_, here + "\\TIC");
    EXPECT_EQ(glued.path, here + "\\TICKX6F73D5.TIC");
    EXPECT_TRUE(temp_.Exists("TICKX6F73D5.TIC"));
}

TEST_F(MakeTicNameTest, TakenNameMovesToTheNextValue) {
    temp_.MakeDir("TIC");
    temp_.WriteFile("TIC/KX6F73D5.TIC", "an earlier hatch");
    temp_.WriteFile("TIC/kx6f73d6.tic", "another one, lower case");

    const TicName name = MakeTicName(dos_, "TIC\\");
    EXPECT_EQ(name.path, "TIC\\KX6F73D7.TIC");
    EXPECT_TRUE(name.reserved);
    EXPECT_EQ(temp_.ReadFile("TIC/KX6F73D5.TIC"), "an earlier hatch");
    EXPECT_EQ(temp_.ReadFile("TIC/kx6f73d6.tic"), "another one, lower case");
}

TEST_F(MakeTicNameTest, SecondHatchInTheSameTwoSecondsGetsItsOwnName) {
    temp_.MakeDir("TIC");
    const TicName first = MakeTicName(dos_, "TIC\\");
    clock_.Set(FixedClock::At(1994, 3, 15, 14, 30, 43));
    const TicName second = MakeTicName(dos_, "TIC\\");
    EXPECT_EQ(first.path, "TIC\\KX6F73D5.TIC");
    EXPECT_EQ(second.path, "TIC\\KX6F73D6.TIC");
}

TEST_F(MakeTicNameTest, OtherFailureGivesTheClockNameUnreserved) {
    const TicName missing = MakeTicName(dos_, "NOWHERE\\");
    EXPECT_EQ(missing.path, "NOWHERE\\KX6F73D5.TIC");
    EXPECT_FALSE(missing.reserved);

    temp_.WriteFile("FILE", "a file, not a directory");
    const TicName not_a_dir = MakeTicName(dos_, "FILE\\");
    EXPECT_EQ(not_a_dir.path, "FILE\\KX6F73D5.TIC");
    EXPECT_FALSE(not_a_dir.reserved);
    EXPECT_EQ(temp_.ReadFile("FILE"), "a file, not a directory");
}

TEST_F(MakeTicNameTest, FailureAfterATakenNameNeverPointsAtTheTakenFile) {
    temp_.MakeDir("TIC");
    temp_.WriteFile("TIC/KX6F73D5.TIC", "an earlier hatch");
    testing_support::FaultyHost host;
    host.Inject(
        {.call = testing_support::HostCall::kOpen, .error = EACCES, .path_contains = "KX6F73D6"});
    const dos::Dos dos(host, clock_);
    const TicName name = MakeTicName(dos, "TIC\\");
    EXPECT_EQ(name.path, "TIC\\KX6F73D6.TIC");
    EXPECT_FALSE(name.reserved);
    EXPECT_EQ(temp_.ReadFile("TIC/KX6F73D5.TIC"), "an earlier hatch");
}

TEST_F(MakeTicNameTest, NameIsCutToSeventyNineCharacters) {
    const std::string dir = std::string(74, 'd') + "\\";  // no such directory: not reserved
    const TicName name = MakeTicName(dos_, dir);
    EXPECT_EQ(name.path, dir + "KX6F");
    EXPECT_FALSE(name.reserved);
}

TEST_F(MakeTicNameTest, ReleaseRemovesOnlyAnEmptyReservation) {
    temp_.MakeDir("TIC");
    const TicName reserved = MakeTicName(dos_, "TIC\\");
    ReleaseTicName(dos_, reserved);
    EXPECT_FALSE(temp_.Exists("TIC/KX6F73D5.TIC"));

    temp_.WriteFile("TIC/KX6F73D5.TIC", "somebody else's");
    ReleaseTicName(dos_, {"TIC\\KX6F73D5.TIC", false});
    EXPECT_TRUE(temp_.Exists("TIC/KX6F73D5.TIC")) << "never reserved, never removed";

    const TicName written = MakeTicName(dos_, "TIC\\");
    temp_.WriteFile("TIC/KX6F73D6.TIC", "Area X\r\n");
    ReleaseTicName(dos_, written);
    EXPECT_TRUE(temp_.Exists("TIC/KX6F73D6.TIC")) << "a written TIC file stays";

    ReleaseTicName(dos_, {"NOWHERE\\KX6F73D7.TIC", true});  // nothing to remove, no error
}

TEST(TicFileLineName, NameAndExtensionOfTheLastComponent) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\FILES\\NEWS.ZIP", "NEWS.ZIP"},
        {"c:\\files\\news.zip", "news.zip"},
        {"C:\\FILES\\LONGFILENAME.TEXT", "LONGFILE.TEX"},
        {"C:NEWS.ZIP", "NEWS.ZIP"},
        {"C:/files/news.zip", "news.zip"},
        {"NEWS", "NEWS"},
        {"C:\\FILES\\README.", "README."},
        {"ARCHIVE.TAR.GZ", "ARCHIVE.TAR"},
        {"C:\\V1.0\\NEWS", "NEWS"},
        {"C:\\FILES\\", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(TicFileLineName(path), expected);
    }
}

class WriteTicFileTest : public core_test::CoreFileTest {
  protected:
    HatchRecord Record() const {
        HatchRecord record;
        record.FileArea.Assign("newfiles");
        record.FromAddress.Assign("2:280/1.5");
        record.FileName.Assign("FILES\\NEWS.ZIP");
        record.Description.Assign("Weekly news");
        record.Password.Assign("secret");
        return record;
    }

    static std::string Tic(const std::string& area, const std::string& file,
                           const std::string& desc, const std::string& crc, const std::string& pw) {
        return "Area " + area + "\r\nOrigin 2:280/1.5\r\nFrom 2:280/1.5\r\nFile " + file +
               "\r\nDesc " + desc + "\r\nCRC " + crc +
               "\r\nCreated by Vindry 1.0\r\nSeenby 2:280/1.5\r\nPw " + pw + "\r\n";
    }
};

TEST_F(WriteTicFileTest, WritesTheNineLinesByteForByte) {
    temp_.MakeDir("files");
    temp_.MakeDir("TIC");
    temp_.WriteFile("files/news.zip", "123456789");
    temp_.WriteFile("files/longfilename.text", "");
    struct Case {
        const char* name;
        void (*change)(HatchRecord&);
        std::string expected;
    };
    const Case cases[] = {
        {"the example", [](HatchRecord&) {},
         Tic("NEWFILES", "NEWS.ZIP", "Weekly news", "CBF43926", "SECRET")},
        {"empty description and password",
         [](HatchRecord& r) {
             r.Description.Assign("");
             r.Password.Assign("");
         },
         Tic("NEWFILES", "NEWS.ZIP", "", "CBF43926", "")},
        {"file name keeps its case", [](HatchRecord& r) { r.FileName.Assign("files\\news.zip"); },
         Tic("NEWFILES", "news.zip", "Weekly news", "CBF43926", "SECRET")},
        {"missing file has no CRC", [](HatchRecord& r) { r.FileName.Assign("FILES\\GONE.ZIP"); },
         Tic("NEWFILES", "GONE.ZIP", "Weekly news", "", "SECRET")},
        {"long name is cut to 8.3",
         [](HatchRecord& r) { r.FileName.Assign("FILES\\LONGFILENAME.TEXT"); },
         Tic("NEWFILES", "LONGFILE.TEX", "Weekly news", "00000000", "SECRET")},
        {"accented letters stay",
         [](HatchRecord& r) {
             r.FileArea.Assign("n\x82ws");
             r.Password.Assign("s\x82\x63ret");
         },
         Tic("N\x82WS", "NEWS.ZIP", "Weekly news", "CBF43926", "S\x82\x43RET")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HatchRecord record = Record();
        c.change(record);
        WriteTicFile(dos_, "TIC\\KX6F73D5.TIC", record);
        EXPECT_EQ(temp_.ReadFile("TIC/KX6F73D5.TIC"), c.expected);
        std::filesystem::remove(temp_ / "TIC/KX6F73D5.TIC");
    }
}

TEST_F(WriteTicFileTest, FillsTheReservedName) {
    temp_.MakeDir("files");
    temp_.MakeDir("TIC");
    temp_.WriteFile("files/news.zip", "123456789");
    const TicName name = MakeTicName(dos_, "TIC\\");
    ASSERT_TRUE(name.reserved);
    WriteTicFile(dos_, name.path, Record());
    EXPECT_EQ(temp_.ReadFile("TIC/KX6F73D5.TIC"),
              Tic("NEWFILES", "NEWS.ZIP", "Weekly news", "CBF43926", "SECRET"));
}

TEST_F(WriteTicFileTest, NeverReplacesAFileWithContents) {
    temp_.MakeDir("TIC");
    temp_.WriteFile("TIC/KX6F73D5.TIC", "an earlier hatch");
    try {
        WriteTicFile(dos_, "TIC\\KX6F73D5.TIC", Record());
        FAIL() << "no run-time error";
    } catch (const dos::RunTimeError& error) {
        EXPECT_EQ(error.number(), 5);
        EXPECT_EQ(error.place(), "WriteTicFile");
    }
    EXPECT_EQ(temp_.ReadFile("TIC/KX6F73D5.TIC"), "an earlier hatch");
}

TEST_F(WriteTicFileTest, ZeroByteInTheDirectoryNeitherHangsNorReplaces) {
    // A host name ends at a zero byte: every TIC name would be KEEP.DAT.
    temp_.WriteFile("KEEP.DAT", "keep me");
    const std::string directory("KEEP.DAT\0", 9);
    const TicName name = MakeTicName(dos_, directory);
    EXPECT_FALSE(name.reserved);
    EXPECT_THROW(WriteTicFile(dos_, name.path, Record()), dos::RunTimeError);
    EXPECT_EQ(temp_.ReadFile("KEEP.DAT"), "keep me");
}

TEST_F(WriteTicFileTest, CrcIsTakenAfterTheFirstFiveLines) {
    // A TIC file that names itself shows what was on disk when the CRC was taken.
    HatchRecord record = Record();
    record.FileName.Assign("SELF.TIC");
    WriteTicFile(dos_, "SELF.TIC", record);
    const std::string text = temp_.ReadFile("SELF.TIC");
    const size_t crc_line = text.find("CRC ");
    ASSERT_NE(crc_line, std::string::npos);
    const std::string first_five = text.substr(0, crc_line);
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : first_five) {
        const uint8_t b = static_cast<uint8_t>(c);
        crc = UpdateCrc32(crc, &b, 1);
    }
    EXPECT_EQ(text.substr(crc_line, 14), "CRC " + HexLong(~crc) + "\r\n");
}

TEST_F(WriteTicFileTest, FailuresAreRunTimeErrorsAtWriteTicFile) {
    temp_.MakeDir("TIC");
    struct Case {
        const char* name;
        testing_support::HostFault fault;
        std::string tic_name;
        int expected;
    };
    const Case cases[] = {
        {"directory missing", {}, "NOWHERE\\KX6F73D5.TIC", 3},
        {"disk full",
         {.call = testing_support::HostCall::kWrite, .error = ENOSPC, .path_contains = ".TIC"},
         "TIC\\KX6F73D5.TIC",
         101},
        {"short write",
         {.call = testing_support::HostCall::kWrite, .path_contains = ".TIC", .short_count = 3},
         "TIC\\KX6F73D5.TIC",
         101},
        {"no free handle",
         {.call = testing_support::HostCall::kOpen, .error = EMFILE, .path_contains = ".TIC"},
         "TIC\\KX6F73D5.TIC",
         4},
        {"failed close",
         {.call = testing_support::HostCall::kClose, .error = EIO, .path_contains = ".TIC"},
         "TIC\\KX6F73D5.TIC",
         101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(temp_ / "TIC/KX6F73D5.TIC");  // what an earlier row left
        testing_support::FaultyHost host;
        if (c.fault.path_contains == ".TIC") host.Inject(c.fault);
        const dos::Dos dos(host, clock_);
        try {
            WriteTicFile(dos, c.tic_name, Record());
            ADD_FAILURE() << "no run-time error";
        } catch (const dos::RunTimeError& error) {
            EXPECT_EQ(error.number(), c.expected);
            EXPECT_EQ(error.place(), "WriteTicFile");
        }
    }
}

}  // namespace
}  // namespace core
