#include "screen_check.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace tui {

std::string Capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

std::optional<std::string> ScreenRefusal(const char* term) {
    const std::string refused = std::string("cannot use the terminal '") + term + "'";
    int error = 0;
    TERMINAL* const previous = cur_term;
    if (setupterm(term, STDOUT_FILENO, &error) != OK) return refused;
    const bool can_draw = !Capability("cup").empty() && !Capability("clear").empty();
    del_curterm(cur_term);
    set_curterm(previous);
    if (can_draw) return std::nullopt;
    return refused + ": it cannot draw a screen";
}

}  // namespace tui
