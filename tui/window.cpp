#include "tui/window.h"

#include "tui/palette.h"

namespace tui {
namespace {

// Frame characters, CP437: double lines for the window in front, single lines otherwise.
struct FrameChars {
    uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
constexpr FrameChars kDouble = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
constexpr FrameChars kSingle = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr uint8_t kCloseIconChar = 0xFE;  // the small square inside "[ ]"

}  // namespace

Window::Window(const Rect& bounds, std::string title) : Group(bounds), title_(std::move(title)) {
    SetOptions(kSelectable | kShadow, true);
}

void Window::DrawBackground(Canvas& canvas) {
    canvas.Fill(Extent(), ' ', palette::kDialogBody);
    DrawFrame(canvas);
}

void Window::DrawFrame(Canvas& canvas) {
    const bool active = Focused();
    const FrameChars& f = active ? kDouble : kSingle;
    const uint8_t attr = active ? palette::kFrameActive : palette::kFramePassive;
    const int w = Size().x;
    const int h = Size().y;
    if (w < 2 || h < 2) return;
    canvas.Fill(Rect(1, 0, w - 1, 1), f.horizontal, attr);
    canvas.Fill(Rect(1, h - 1, w - 1, h), f.horizontal, attr);
    canvas.Fill(Rect(0, 1, 1, h - 1), f.vertical, attr);
    canvas.Fill(Rect(w - 1, 1, w, h - 1), f.vertical, attr);
    canvas.Put(0, 0, f.top_left, attr);
    canvas.Put(w - 1, 0, f.top_right, attr);
    canvas.Put(0, h - 1, f.bottom_left, attr);
    canvas.Put(w - 1, h - 1, f.bottom_right, attr);

    if (!title_.empty()) {
        const int len = static_cast<int>(title_.size()) + 2;
        int x = (w - len) / 2;
        if (active && x < kCloseBoxRight + 1) x = kCloseBoxRight + 1;
        canvas.Text(x, 0, " " + title_ + " ", attr);
    }
    if (active && w > kCloseBoxRight + 1) {
        canvas.Put(kCloseBoxLeft, 0, '[', attr);
        canvas.Put(kCloseBoxLeft + 1, 0, kCloseIconChar, palette::kCloseIcon);
        canvas.Put(kCloseBoxLeft + 2, 0, ']', attr);
    }
}

void Window::HandleEvent(Event& event) {
    Group::HandleEvent(event);
    switch (event.what) {
        case EventType::kKeyPress:
            if (event.key_code == kKeyTab) {
                SelectNext(false);
                ClearEvent(event);
            } else if (event.key_code == kKeyShiftTab) {
                SelectNext(true);
                ClearEvent(event);
            }
            break;
        case EventType::kMouseDown:
        case EventType::kMouseUp: {
            Point p = MakeLocal(event.where);
            bool on_close_box = p.y == 0 && p.x >= kCloseBoxLeft && p.x < kCloseBoxRight;
            if (event.what == EventType::kMouseDown) {
                close_pressed_ = on_close_box;
                ClearEvent(event);
            } else {
                if (close_pressed_ && on_close_box) PutEvent(Event::Command(kCmClose, this));
                close_pressed_ = false;
                ClearEvent(event);
            }
            break;
        }
        case EventType::kCommand:
            if (event.command == kCmClose && (event.info == nullptr || event.info == this)) {
                if (GetState(kModal)) EndModal(kCmCancel);
                ClearEvent(event);
            }
            break;
        default:
            break;
    }
}

}  // namespace tui
