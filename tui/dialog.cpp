#include "tui/dialog.h"

namespace tui {

Dialog::Dialog(const Rect& bounds, std::string title) : Window(bounds, std::move(title)) {}

void Dialog::HandleEvent(Event& event) {
    Window::HandleEvent(event);
    switch (event.what) {
        case EventType::kKeyDown:
            if (event.key_code == kKeyEsc) {
                ClearEvent(event);
                PutEvent(Event::Command(cmCancel, this));
            } else if (event.key_code == kKeyEnter) {
                Event press = Event::Broadcast(cmDefault, this);
                Group::HandleEvent(press);
                ClearEvent(event);
            }
            break;
        case EventType::kCommand:
            switch (event.command) {
                case cmOK:
                case cmCancel:
                case cmYes:
                case cmNo:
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
