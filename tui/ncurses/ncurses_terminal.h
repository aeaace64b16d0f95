#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tui/terminal.h"

namespace tui {

// True when standard input and standard output are both terminals. Otherwise writes
// "<program>: this program needs a terminal (standard input and output must be a terminal)"
// to `err` and returns false; main then exits non-zero without touching anything.
bool CheckTerminal(std::string_view program, std::FILE* err = stderr);

// Thrown out of ReadEvent when SIGINT, SIGTERM or SIGHUP arrived; the terminal is already
// restored. main catches it (after the application is gone) and ends, e.g. with 128 + signal.
class SignalReceived : public std::runtime_error {
  public:
    explicit SignalReceived(int signal_number);
    int signal_number() const { return signal_number_; }

  private:
    int signal_number_;
};

// The real terminal through ncursesw: UTF-8 output of CP437 glyphs, keys decoded to BIOS codes
// (DecodeKey; Alt+letter as ESC and the letter within a short delay), xterm mouse reports,
// resizing. Start installs handlers for SIGINT, SIGTERM, SIGHUP and SIGWINCH and a terminate
// handler, so the terminal is restored also on the way out of an error; Stop (and the
// destructor) restore it and the previous handlers. One object per process.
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
