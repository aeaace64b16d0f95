#include "tui/terminal.h"

#include "tui/platform_terminal.h"

namespace tui {

SignalReceived::SignalReceived(int signal_number)
    : std::runtime_error("terminal program interrupted by signal " + std::to_string(signal_number)),
      signal_number_(signal_number) {}

TerminalError::TerminalError(const std::string& what) : std::runtime_error(what) {}

bool RefuseWithoutTerminal(std::string_view program, std::FILE* err) {
    std::fprintf(err,
                 "%.*s: this program needs a terminal (standard input and output must be a "
                 "terminal)\n",
                 static_cast<int>(program.size()), program.data());
    return false;
}

}  // namespace tui
