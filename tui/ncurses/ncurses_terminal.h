#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tui/ncurses/signals.h"
#include "tui/terminal.h"

namespace tui {

// True when standard input and standard output are both terminals. Otherwise writes
// "<program>: this program needs a terminal (standard input and output must be a terminal)"
// to `err` and returns false; main then exits non-zero without touching anything.
bool CheckTerminal(std::string_view program, std::FILE* err = stderr);

// Thrown out of ReadEvent when a signal that ends the program arrived (see signals.h: HUP, INT,
// QUIT, TERM, PIPE, ALRM, USR1, ...), or as SIGHUP when the terminal went away; the terminal is
// already given back. main catches it once the application is gone and ends with
// EndWithSignal(signal_number()), so the program ends as the signal would have ended it.
class SignalReceived : public std::runtime_error {
  public:
    explicit SignalReceived(int signal_number);
    int signal_number() const { return signal_number_; }

  private:
    int signal_number_;
};

// The terminal cannot be used: TERM is not set or names no terminal this system knows, or the
// terminal's input cannot be waited for. Thrown by Start (nothing is changed then) and
// ReadEvent (the terminal is given back first). what() is one line for the user, e.g.
// "cannot use the terminal 'no-such-terminal'"; main prints it after the program's name and
// exits with 1.
class TerminalError : public std::runtime_error {
  public:
    explicit TerminalError(const std::string& what);
};

// The real terminal through ncursesw: UTF-8 output of CP437 glyphs, keys decoded to BIOS codes
// (DecodeKey; Alt+letter as ESC and the letter within a short delay), xterm mouse reports,
// resizing. Start installs the signal handlers of signals.h and a terminate handler, so the
// terminal is given back on every way out: a signal, a fault, an uncaught exception. Stop (and
// the destructor) give it back and put the previous handlers back. One object per process.
class NcursesTerminal : public Terminal {
  public:
    NcursesTerminal();
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    void Start() override;
    void Stop() override;
    Point Size() const override;
    void Show(const ScreenBuffer& screen, Point cursor, bool cursor_visible) override;
    Event ReadEvent() override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tui
