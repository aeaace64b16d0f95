#include "tui/label.h"

#include "tui/key_map.h"
#include "tui/palette.h"

namespace tui {

Label::Label(const Rect& bounds, std::string text, View* link)
    : View(bounds), text_(std::move(text)), link_(link) {
    SetOptions(kPostProcess, true);
}

void Label::Draw(Canvas& canvas) {
    const bool lit = link_ != nullptr && link_->Focused();
    canvas.Fill(Extent(), ' ', palette::kLabel);
    canvas.HotText(1, 0, text_, lit ? palette::kLabelFocused : palette::kLabel, palette::kLabelHot);
}

void Label::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (link_ == nullptr) return;
    if (event.what == EventType::kMouseDown) {
        link_->Select();
        ClearEvent(event);
    } else if (event.what == EventType::kKeyPress) {
        const char hot = HotChar(text_);
        if (hot != 0 && AltKeyChar(event.key_code) == hot) {
            link_->Select();
            ClearEvent(event);
        }
    }
}

}  // namespace tui
