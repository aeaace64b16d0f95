#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/hatch_record.h"
#include "dos/dos.h"
#include "dos/posix/posix_host.h"
#include "support/fixed_clock.h"
#include "support/temp_dir.h"

namespace core_test {

// A fresh temporary directory as the current directory, the real host, and a clock fixed at
// 15 March 1994 14:30:42. Relative DOS paths ("NETMAIL\") name entries of the temp dir.
class CoreFileTest : public ::testing::Test {
  protected:
    testing_support::TempDir temp_;
    testing_support::ScopedCwd cwd_{temp_.path()};
    dos::PosixHost host_;
    testing_support::FixedClock clock_;
    dos::Dos dos_{host_, clock_};
};

// DOS-form settings with relative directories (NETMAIL\, TIC\) for the file `file`.
inline core::HatchRecord SampleRecord(const std::string& file = "OUT\\NEWS.ZIP") {
    core::HatchRecord record;
    record.NetmailPath.Assign("NETMAIL\\");
    record.FromName.Assign("Joe Point");
    record.FromAddress.Assign("2:280/1.5");
    record.ToName.Assign("Uplink Sysop");
    record.ToAddress.Assign("2:280/1");
    record.FileArea.Assign("newfiles");
    record.FileName.Assign(file);
    record.Description.Assign("Weekly news");
    record.Password.Assign("secret");
    record.TicPath.Assign("TIC\\");
    return record;
}

}  // namespace core_test
