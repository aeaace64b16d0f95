#pragma once

#include "tui/event.h"
#include "tui/geometry.h"
#include "tui/screen.h"

namespace tui {

// Where the application's screen is shown and its input comes from. The backends live apart
// from the framework: tui_ncurses (tui/ncurses/, a real terminal) and, for tests, the scripted
// in-memory terminal of tests/support/tui_testing.
class Terminal {
  public:
    virtual ~Terminal() = default;

    // Takes the display over (alternate screen, raw keys, mouse). Called by Application::Init.
    virtual void Start() = 0;
    // Gives the display back as it was. Called by Application::Done; harmless when repeated
    // or when Start was never called.
    virtual void Stop() = 0;

    // The screen size in cells (columns, rows).
    virtual Point Size() const = 0;

    // Shows `screen` (which has the terminal's size), with the cursor at `cursor` when
    // `cursor_visible`, hidden otherwise.
    virtual void Show(const ScreenBuffer& screen, Point cursor, bool cursor_visible) = 0;

    // Waits for the next input event: a key, a mouse event, or kResize after the size changed.
    virtual Event ReadEvent() = 0;
};

}  // namespace tui
