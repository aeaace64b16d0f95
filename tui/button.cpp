#include "tui/button.h"

#include "tui/key_map.h"
#include "tui/palette.h"

namespace tui {
namespace {

constexpr uint8_t kShadowRight = 0xDC;   // lower half block, beside the face
constexpr uint8_t kShadowBottom = 0xDF;  // upper half block, below the face
constexpr uint8_t kShadowFull = 0xDB;

}  // namespace

Button::Button(const Rect& bounds, std::string title, uint16_t command, uint16_t flags)
    : View(bounds), title_(std::move(title)), command_(command), flags_(flags) {
    SetOptions(kSelectable | kPostProcess, true);
}

void Button::Press() { PutEvent(Event::Command(command_, this)); }

void Button::Draw(Canvas& canvas) {
    const int w = Size().x;
    const int h = Size().y;
    canvas.Fill(Extent(), ' ', palette::kButtonShadow);
    if (w < 2 || h < 1) return;
    uint8_t attr = palette::kButton;
    if (Disabled()) {
        attr = palette::kButtonDisabled;
    } else if (Focused()) {
        attr = palette::kButtonFocused;
    } else if (IsDefault()) {
        attr = palette::kButtonDefault;
    }
    const int face_rows = h > 1 ? h - 1 : 1;
    const int shift = down_ ? 1 : 0;  // a pushed button sits on its shadow
    canvas.Fill(Rect(shift, 0, w - 1 + shift, face_rows), ' ', attr);
    const int len = HotTextLength(title_);
    const int x = shift + (w - 1 - len + 1) / 2;
    canvas.HotText(x, (face_rows - 1) / 2, title_, attr, Disabled() ? attr : palette::kButtonHot);
    if (!down_) {
        canvas.Put(w - 1, 0, kShadowRight, palette::kButtonShadow);
        for (int y = 1; y < face_rows; ++y)
            canvas.Put(w - 1, y, kShadowFull, palette::kButtonShadow);
        if (h > 1) canvas.Fill(Rect(1, h - 1, w, h), kShadowBottom, palette::kButtonShadow);
    }
}

void Button::HandleEvent(Event& event) {
    View::HandleEvent(event);
    switch (event.what) {
        case EventType::kMouseDown:
            down_ = true;
            ClearEvent(event);
            break;
        case EventType::kMouseMove:
            if (event.buttons != 0) down_ = ContainsGlobal(event.where);
            ClearEvent(event);
            break;
        case EventType::kMouseUp: {
            const bool inside = ContainsGlobal(event.where);
            const bool was_down = down_;
            down_ = false;
            if (inside && was_down) Press();
            ClearEvent(event);
            break;
        }
        case EventType::kKeyPress: {
            const char hot = HotChar(title_);
            if (hot != 0 && AltKeyChar(event.key_code) == hot) {
                Press();
                ClearEvent(event);
            } else if (Focused() && (event.key_code == kKeyEnter || event.CharCode() == ' ')) {
                Press();
                ClearEvent(event);
            }
            break;
        }
        case EventType::kBroadcast:
            if (event.command == kCmDefault && IsDefault() && !Disabled()) {
                Press();
                ClearEvent(event);
            }
            break;
        default:
            break;
    }
}

}  // namespace tui
