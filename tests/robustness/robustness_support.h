#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/path.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace robustness {

// The frozen moment of the end-to-end tests.
inline constexpr const char* kFrozenTime = "1994-03-15 14:30:42";

// A string of max N as stored: length byte, characters, zeros.
std::string Field(std::string_view text, size_t max);
// A 538-byte Gostrel file with these two directories and the sample's other settings.
std::string Template(std::string_view netmail_path = "NETMAIL\\",
                     std::string_view tic_path = "TIC\\");
// The settings trailer gostrel keeps: marker, the log name as a string of max 79, end byte.
std::string LogTrailer(std::string_view log_name);

// Counts how often `needle` occurs in `text`.
size_t Count(std::string_view text, std::string_view needle);

// The rest of the line of a TIC text that begins with `keyword` ("CRC " -> "CBF43926"); "" when
// no line after the first does.
std::string TicLine(const std::string& tic, const std::string& keyword);

// True when `text` holds a byte a terminal takes as a control: below 32 other than CR and LF,
// 127, or 0x80 to 0x9F.
bool HasControlBytes(std::string_view text);

// One installation of a built program: bin/NAME (a private copy, free to take a trailer) and
// a working directory work/ with NETMAIL\, TIC\ and the sample template AREA.KX.
class Installation {
  public:
    explicit Installation(const std::string& program = "gostrel");

    std::string exe() const { return dir_ / "bin/prog"; }
    std::string work(const std::string& relative = "") const {
        return relative.empty() ? dir_ / "work" : dir_ / ("work/" + relative);
    }
    const std::string& image() const { return image_; }
    const testing_support::TempDir& dir() const { return dir_; }

    // The program in work/ with the clock frozen (file dates stay real).
    testing_support::ProgramRun Run(const std::vector<std::string>& args) const;

  private:
    testing_support::TempDir dir_;
    std::string image_;
};

// Starts a program without waiting for it; standard input is /dev/null, output is discarded.
// Returns the process id.
pid_t Start(const testing_support::ProgramRun& run);
// Waits for a started program: its exit status, or 128 + the signal that ended it.
int Wait(pid_t pid);

// Runs every program of `runs` at the same moment (each from its own thread, released
// together) and returns their results in order.
std::vector<testing_support::ProgramResult> RunAtOnce(
    const std::vector<testing_support::ProgramRun>& runs);

// How many rounds a long check makes: the environment's value when set (make stress sets
// it), else `ci_default`.
int Rounds(const char* variable, int ci_default);

}  // namespace robustness
