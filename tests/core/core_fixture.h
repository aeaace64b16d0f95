#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dos/dos.h"
#include "dos/posix/posix_host.h"
#include "sample_record.h"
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

}  // namespace core_test
