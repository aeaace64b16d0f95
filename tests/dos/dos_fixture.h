#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/forwarding_host.h"
#include "dos/path.h"
#include "dos/posix/posix_host.h"
#include "support/faulty_host.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"

namespace dos_test {

// A temporary directory seen through the DOS layer: the real host, a fixed clock, and a
// fault-injecting host over the same files for failures.
class DosOnTempDir : public testing::Test {
  protected:
    // The DOS name of a path below the temporary directory: "sub\\a.txt" ->
    // "C:\TMP\HATCH-TEST-...\SUB\A.TXT" (letters upper-cased, as a user would type it).
    std::string DosPath(const std::string& relative) const {
        std::string path = dos::DosDirFromHost(temp_.path());
        if (!relative.empty()) path += "\\" + relative;
        for (char& c : path) c = dos::AsciiUpper(c);
        return path;
    }

    testing_support::TempDir temp_;
    dos::PosixHost host_;
    testing_support::FixedClock clock_;
    dos::Dos dos_{host_, clock_};
    testing_support::FaultyHost faulty_;
    dos::Dos faulty_dos_{faulty_, clock_};
};

// The real host, with one directory made to look large (1 MiB) and a say over whether its file
// system keeps letter case apart (every other directory may fold case); it counts the
// listings of that directory.
class SizedDirHost final : public dos::ForwardingHost {
  public:
    SizedDirHost(std::string dir, bool keeps_case)
        : dir_(std::move(dir)), keeps_case_(keeps_case) {}

    int StatBasic(const std::string& path, dos::HostStat& stat) override {
        const int result = ForwardingHost::StatBasic(path, stat);
        if (result >= 0 && path == dir_) stat.size = uint64_t{1} << 20;
        return result;
    }
    int ListEntries(const std::string& path, std::vector<dos::ListedEntry>& entries) override {
        if (path == dir_) ++listings;
        return ForwardingHost::ListEntries(path, entries);
    }
    bool TellsCaseApart(const std::string& dir) override { return keeps_case_ && dir == dir_; }

    int listings = 0;

  private:
    std::string dir_;
    bool keeps_case_;
};

}  // namespace dos_test
