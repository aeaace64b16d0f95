#include <cstdio>

#include "dos/clock.h"
#include "dos/dos.h"
#include "dos/host.h"
#include "dos/run_time_error.h"
#include "trailer/trailer.h"
#include "tui/ncurses/ncurses_terminal.h"
#include "vindry/app.h"

// The composition root: the real host, clock, executable and terminal, handed to the app.
int main() {
    if (!tui::CheckTerminal("vindry")) return 1;
    dos::PosixHost host;
    dos::SystemClock clock;
    dos::Dos dos(host, clock);
    // Recorded once, at start: the running program's own file.
    trailer::ExecutableTrailer trailer(host);
    try {
        tui::NcursesTerminal terminal;
        vindry::VindryApp app(terminal, dos, trailer);
        app.RunHatchDialog();
    } catch (const dos::RunTimeError& error) {
        // The app and the terminal are gone: the screen is the user's again.
        return dos::ReportRunTimeError(error, stdout, stderr);
    } catch (const tui::SignalReceived& signal) {
        return 128 + signal.signal_number();
    }
    return 0;
}
