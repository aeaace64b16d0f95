#include "tui/terminal.h"

namespace tui {

SignalReceived::SignalReceived(int signal_number)
    : std::runtime_error("terminal program interrupted by signal " + std::to_string(signal_number)),
      signal_number_(signal_number) {}

TerminalError::TerminalError(const std::string& what) : std::runtime_error(what) {}

}  // namespace tui
