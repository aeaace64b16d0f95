#pragma once

#include <memory>

#include "tui/terminal.h"

namespace tui {

// The Windows console as the application's terminal. Start takes the console over: a screen
// buffer of its own (the user's buffer and its text stay as they were, like a terminal's
// alternate screen), the window's size as the buffer's size, input as key, mouse and size
// records (quick-edit off, so that clicks reach the program), and a handler for Ctrl+C,
// Ctrl+Break and the window being closed. Show writes the cells as UTF-16 glyphs of their
// CP437 bytes with the attribute byte as the console's colours (the same bits: blue, green,
// red, intensity; the blink bit is dropped). Keys are translated by ConsoleKeyCode, mouse
// records by ConsoleMouseEvent (console_input.h).
//
// The console is given back on every way out: Stop (and the destructor), a terminate
// (an uncaught exception), a fault (an unhandled exception filter puts the buffer and modes
// back before the process dies), and Ctrl+C, Ctrl+Break or closing the window: ReadEvent
// gives the console back and throws SignalReceived with SIGINT, SIGBREAK or SIGTERM. When the
// window is closed, Windows waits a few seconds for the handler before it ends the process;
// the handler holds it until the program has given the console back. One object per process.
class ConsoleTerminal : public Terminal {
  public:
    ConsoleTerminal();
    ~ConsoleTerminal() override;
    ConsoleTerminal(const ConsoleTerminal&) = delete;
    ConsoleTerminal& operator=(const ConsoleTerminal&) = delete;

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
