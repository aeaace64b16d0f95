#pragma once

#include <string>

#include "tui/window.h"

namespace tui {

// A grey window for controls. Its standard handling, on top of Window's:
//   Esc -> ends with kCmCancel; commands kCmOk, kCmCancel, kCmYes, kCmNo -> end the modal run with
//   that command (the run then asks Valid(command); a refusal keeps the dialog open);
//   Enter that no control consumed -> presses the default button, if there is one.
// Override HandleEvent to add keys and commands; call Dialog::HandleEvent for the rest.
class Dialog : public Window {
  public:
    Dialog(const Rect& bounds, std::string title);

    void HandleEvent(Event& event) override;
};

}  // namespace tui
