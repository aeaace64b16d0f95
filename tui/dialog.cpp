#include "tui/dialog.h"

namespace tui {

Dialog::Dialog(const Rect& bounds, std::string title) : Window(bounds, std::move(title)) {}

void Dialog::HandleEvent(Event& event) {
    Window::HandleEvent(event);
    switch (event.what) {
        case EventType::kKeyPress:
            if (event.key_code == kKeyEsc) {
                ClearEvent(event);
                PutEvent(Event::Command(kCmCancel, this));
            } else if (event.key_code == kKeyEnter) {
                Event press = Event::Broadcast(kCmDefault, this);
                Group::HandleEvent(press);
                ClearEvent(event);
            }
            break;
        case EventType::kCommand:
            switch (event.command) {
                case kCmOk:
                case kCmCancel:
                case kCmYes:
                case kCmNo:
                    if (GetState(kModal)) {
                        EndModal(event.command);
                        ClearEvent(event);
                    }
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace tui
