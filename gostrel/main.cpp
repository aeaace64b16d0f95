#include <cstdio>

#include "dos/clock.h"
#include "dos/dos.h"
#include "dos/host.h"
#include "dos/run_time_error.h"
#include "gostrel/command_line.h"
#include "gostrel/hatch_run.h"
#include "trailer/trailer.h"

// The composition root: the real host, clock and console, handed to the run.
int main(int argc, char* argv[]) {
    dos::PosixHost host;
    dos::SystemClock clock;
    dos::Dos dos(host, clock);
    // Recorded once, at start: the running program's own file.
    trailer::ExecutableTrailer trailer(host);
    int status = 0;
    try {
        gostrel::HatchRun run(dos, trailer, stdout);
        status = run.Run(gostrel::CommandArguments(argc, argv));
    } catch (const dos::RunTimeError& error) {
        status = dos::ReportRunTimeError(error, stdout, stderr);
    }
    // A report that never reached its file or pipe is a failure the caller must see.
    return gostrel::FinishReport(stdout, stderr, status);
}
