// Several gostrel runs at once: in one netmail and TIC directory at the same frozen second,
// and hatches while "/SETLOG" replaces the executable they read their log name from.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/netmail_writer.h"
#include "robustness_support.h"

namespace {

using robustness::Installation;
using robustness::RunAtOnce;
using testing_support::ProgramResult;
using testing_support::ReadHostFile;
using testing_support::WriteHostFile;

using Message = core::StoredMessage;

TEST(Concurrency, FiftyHatchesAtOnceEachWriteTheirOwnMessageAndTic) {
    constexpr int kRuns = 50;
    Installation box;
    std::vector<testing_support::ProgramRun> runs;
    std::map<std::string, std::string> crc_of;  // file name -> its CRC line
    for (int i = 0; i < kRuns; ++i) {
        const std::string name = "F" + std::to_string(i) + ".ZIP";
        WriteHostFile(box.work(name), "123456789" + std::to_string(i));
        runs.push_back(box.Run({"AREA", name}));
    }
    const std::vector<ProgramResult> results = RunAtOnce(runs);

    const std::string dos_work = dos::DosDirFromHost(box.work());
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(results[i].exit_status, 0) << results[i].out << results[i].err;
        EXPECT_EQ(results[i].out,
                  "\r\nSuccesfully hatched " + dos_work + "\\F" + std::to_string(i) + ".ZIP\r\n");
    }

    const std::vector<std::string> messages = testing_support::SortedEntries(box.work("NETMAIL"));
    const std::vector<std::string> tics = testing_support::SortedEntries(box.work("TIC"));
    ASSERT_EQ(messages.size(), static_cast<size_t>(kRuns));
    ASSERT_EQ(tics.size(), static_cast<size_t>(kRuns));
    std::set<std::string> hatched;
    std::set<std::string> named_tics;
    for (const std::string& message_name : messages) {
        SCOPED_TRACE(message_name);
        const std::string message = ReadHostFile(box.work("NETMAIL/" + message_name));
        ASSERT_EQ(message.size(), sizeof(Message::bytes));
        // The subject: the hatched file's full name, a blank, its TIC file's name.
        std::string subject =
            message.substr(Message::kSubject, Message::kDateTime - Message::kSubject);
        subject.resize(subject.find('\0'));
        const size_t blank = subject.find(' ');
        ASSERT_NE(blank, std::string::npos) << subject;
        const std::string file = subject.substr(0, blank);
        const std::string tic_name = subject.substr(blank + 1);
        ASSERT_EQ(tic_name.substr(0, 4), "TIC\\") << subject;
        const std::string tic = ReadHostFile(box.work("TIC/" + tic_name.substr(4)));
        ASSERT_FALSE(tic.empty()) << tic_name;
        // The TIC file it names describes that very file.
        const std::string base = file.substr(file.rfind('\\') + 1);
        EXPECT_EQ(robustness::TicLine(tic, "File "), base);
        EXPECT_EQ(robustness::Count(tic, "\r\n"), 9u);
        hatched.insert(base);
        named_tics.insert(tic_name);
    }
    EXPECT_EQ(hatched.size(), static_cast<size_t>(kRuns));
    EXPECT_EQ(named_tics.size(), static_cast<size_t>(kRuns));
    // Every file's TIC carries that file's own CRC: no TIC was written twice.
    std::set<std::string> crcs;
    for (const std::string& tic_name : tics) {
        crcs.insert(robustness::TicLine(ReadHostFile(box.work("TIC/" + tic_name)), "CRC "));
    }
    EXPECT_EQ(crcs.size(), static_cast<size_t>(kRuns));
    RecordProperty("parallel_runs", kRuns);
}

// Fifty runs at once that all log to one file: a new one (they race to create it), and one that
// ends with an end mark (the first to come cuts it). Every outcome gets its entry, whole on a
// line of its own; none overwrites or cuts away another, and the old text stays.
TEST(Concurrency, FiftyHatchesAtOnceLoseNoLogEntry) {
    constexpr int kRuns = 50;
    struct Case {
        const char* name;
        std::string before;  // "" = no log yet
    };
    const std::string old =
        "\r\n----------  Mon 14 Mar 94  Gostrel 1.0\r\n+ 10:00:00  File not found\r\n";
    const Case cases[] = {{"new log", ""}, {"log with an end mark", old + "\x1A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation box;
        WriteHostFile(box.work("FILE.ZIP"), "123456789");
        ASSERT_EQ(testing_support::RunProgram(box.Run({"/SETLOG", "LOG.TXT"})).exit_status, 0);
        if (!c.before.empty()) WriteHostFile(box.work("LOG.TXT"), c.before);
        const std::vector<testing_support::ProgramRun> runs(
            kRuns, box.Run({"AREA", "FILE.ZIP", "/NOTIC"}));
        const std::vector<ProgramResult> results = RunAtOnce(runs);
        for (const ProgramResult& result : results) {
            EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
        }
        const std::string log = ReadHostFile(box.work("LOG.TXT"));
        const std::string entry =
            "+ 14:30:42  Succesfully hatched " + dos::DosDirFromHost(box.work()) + "\\FILE.ZIP";
        EXPECT_EQ(robustness::Count(log, entry + "\r\n"), static_cast<size_t>(kRuns)) << log;
        EXPECT_EQ(log.find('\x1A'), std::string::npos);
        if (!c.before.empty()) {
            EXPECT_EQ(log.substr(0, old.size()), old);
        }
        // Line by line: the old text, then separators (with the empty line before each) and
        // entries, none torn and none joined to another.
        size_t at = c.before.empty() ? 0 : old.size();
        while (at < log.size()) {
            const size_t end = log.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << log.substr(at);
            const std::string line = log.substr(at, end - at);
            EXPECT_TRUE(line.empty() || line == "----------  Tue 15 Mar 94  Gostrel 1.0" ||
                        line == entry)
                << line;
            at = end + 2;
        }
        EXPECT_EQ(testing_support::SortedEntries(box.work("NETMAIL")).size(),
                  static_cast<size_t>(kRuns));
    }
}

// While "/SETLOG" replaces the executable with a copy that holds the new name, the hatches
// that start meanwhile each read the old name or the new one, never a torn or missing trailer:
// each succeeds and its entry is in one of the two logs, also when two of them append to the
// same log at the same moment.
TEST(Concurrency, HatchesDuringSetLogReadTheOldOrTheNewLogName) {
    const int rounds = robustness::Rounds("HATCH_STRESS_ROUNDS", 16);
    constexpr int kHatches = 3;
    Installation box;
    WriteHostFile(box.work("FILE.ZIP"), "123456789");
    const std::string dos_work = dos::DosDirFromHost(box.work());
    ASSERT_EQ(testing_support::RunProgram(box.Run({"/SETLOG", "A.LOG"})).exit_status, 0);

    int hatches = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string next = round % 2 == 0 ? "B.LOG" : "A.LOG";
        std::vector<testing_support::ProgramRun> runs;
        runs.push_back(box.Run({"/SETLOG", next}));
        for (int i = 0; i < kHatches; ++i) runs.push_back(box.Run({"AREA", "FILE.ZIP", "/NOTIC"}));
        const std::vector<ProgramResult> results = RunAtOnce(runs);
        EXPECT_EQ(results[0].out,
                  "Succesfully set log file to : " + dos_work + "\\" + next + "\r\n")
            << results[0].err;
        for (size_t i = 1; i < results.size(); ++i) {
            EXPECT_EQ(results[i].exit_status, 0) << results[i].out << results[i].err;
            EXPECT_EQ(results[i].out, "\r\nSuccesfully hatched " + dos_work + "\\FILE.ZIP\r\n");
        }
        hatches += kHatches;
        const size_t entries =
            robustness::Count(ReadHostFile(box.work("A.LOG")), "  Succesfully hatched ") +
            robustness::Count(ReadHostFile(box.work("B.LOG")), "  Succesfully hatched ");
        EXPECT_EQ(entries, static_cast<size_t>(hatches));
        // The executable is whole: the program image and the trailer with the new name.
        EXPECT_EQ(ReadHostFile(box.exe()),
                  box.image() + robustness::LogTrailer(dos_work + "\\" + next));
    }
    RecordProperty("setlog_rounds", rounds);
}

}  // namespace
