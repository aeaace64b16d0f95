#include "tui/platform_terminal.h"

#include <unistd.h>

#include "tui/ncurses/ncurses_terminal.h"

namespace tui {

bool CheckTerminal(std::string_view program, std::FILE* err) {
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return true;
    return RefuseWithoutTerminal(program, err);
}

std::unique_ptr<Terminal> MakePlatformTerminal() { return std::make_unique<NcursesTerminal>(); }

}  // namespace tui
