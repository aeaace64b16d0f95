#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// One run of a program, without a shell: exactly these arguments reach it.
struct ProgramRun {
    std::string program;            // path of the binary
    std::vector<std::string> args;  // arguments after the program name
    std::string cwd;                // working directory ("" keeps the test's)
    std::vector<std::pair<std::string, std::string>> env;  // set or replaced in the environment
    std::string fake_time;             // non-empty: run under `faketime -f fake_time` (frozen)
    std::vector<std::string> wrapper;  // put in front of it all, e.g. AsNobody()
};

struct ProgramResult {
    int exit_status = -1;  // the status the program exited with; -1 when it was killed
    int signal = 0;        // the signal that ended it, 0 when it exited
    std::string out;       // everything written to standard output, byte for byte
    std::string err;       // everything written to standard error
};

// Runs the program (fork and exec) and waits for it, capturing both output streams.
// Standard input is /dev/null. Throws std::runtime_error when it cannot be started.
ProgramResult RunProgram(const ProgramRun& run);

// The wrapper that runs a program as the unprivileged user nobody (65534) when the tests run as
// root, for cases that depend on permission bits root would ignore; empty for other users,
// who are bound by the bits already.
std::vector<std::string> AsNobody();
bool RunningAsRoot();

// The directory the tests find the built programs in (HATCH_BIN_DIR), "" when unset.
std::string BinDir();

}  // namespace testing_support
