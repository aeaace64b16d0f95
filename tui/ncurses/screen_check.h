#pragma once

#include <optional>
#include <string>

namespace tui {

// The user's line when a full screen cannot be drawn on the terminal `term` (TERM), else
// nothing: one this system does not know, "cannot use the terminal 'no-such-terminal'", or one
// that cannot put the cursor anywhere or clear the screen (a printing terminal, "dumb", an
// editor's shell buffer), "cannot use the terminal 'dumb': it cannot draw a screen". Reads the
// terminal's description only: writes nothing, changes no mode.
std::optional<std::string> ScreenRefusal(const char* term);

// A string capability of the current terminal description, or "" when it has none.
std::string Capability(const char* name);

}  // namespace tui
