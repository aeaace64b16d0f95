// Nothing gostrel prints carries a control byte to the terminal: arguments are split at every
// byte of code 32 or below, and names from a template are shown escaped in error details.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/robustness/robustness_support.h"

namespace {

using robustness::Installation;
using testing_support::WriteHostFile;

TEST(GostrelTerminal, NoControlByteReachesTheConsole) {
    struct Case {
        const char* name;
        std::string netmail;
        std::string tic;
        std::vector<std::string> args;
        int status;
    };
    const std::string esc = "\x1b";
    const Case cases[] = {
        {"escape in the file name", "NETMAIL\\", "TIC\\", {"AREA", esc + "[2JFILE.ZIP"}, 0},
        {"escape in the template name",
         "NETMAIL\\",
         "TIC\\",
         {esc + "]0;x\x07"
                "AREA",
          "FILE.ZIP"},
         0},
        {"escape in a missing netmail directory",
         esc + "[31mNET" + esc + "[0m\\",
         "TIC\\",
         {"AREA", "FILE.ZIP"},
         3},
        {"title sequence in a missing TIC directory",
         "NETMAIL\\",
         esc + "]0;owned\x07\\",
         {"AREA", "FILE.ZIP"},
         3},
        {"escape in the log name", "NETMAIL\\", "TIC\\", {"/SETLOG", esc + "c.LOG"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation box;
        WriteHostFile(box.work("AREA.KX"), robustness::Template(c.netmail, c.tic));
        WriteHostFile(box.work("FILE.ZIP"), "123456789");
        const testing_support::ProgramResult result = testing_support::RunProgram(box.Run(c.args));
        EXPECT_EQ(result.exit_status, c.status) << result.out << result.err;
        EXPECT_FALSE(robustness::HasControlBytes(result.out)) << result.out;
        EXPECT_FALSE(robustness::HasControlBytes(result.err)) << result.err;
        EXPECT_FALSE(result.out.empty());
    }
}

}  // namespace
