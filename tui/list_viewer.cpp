#include "tui/list_viewer.h"

#include <algorithm>
#include <cctype>

#include "tui/palette.h"

namespace tui {
namespace {

constexpr uint8_t kMoreAbove = 0x1E;  // up triangle
constexpr uint8_t kMoreBelow = 0x1F;  // down triangle

}  // namespace

ListViewer::ListViewer(const Rect& bounds) : View(bounds) { SetOptions(kSelectable, true); }

void ListViewer::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    current_ = 0;
    top_ = 0;
}

void ListViewer::FocusItem(size_t index) {
    if (items_.empty()) return;
    current_ = std::min(index, items_.size() - 1);
    const auto rows = static_cast<size_t>(std::max(1, Size().y));
    if (current_ < top_) top_ = current_;
    if (current_ >= top_ + rows) top_ = current_ + 1 - rows;
}

void ListViewer::Draw(Canvas& canvas) {
    const int w = Size().x;
    const int h = Size().y;
    canvas.Fill(Extent(), ' ', palette::kList);
    for (int row = 0; row < h; ++row) {
        const size_t i = top_ + static_cast<size_t>(row);
        if (i >= items_.size()) break;
        uint8_t attr = palette::kList;
        if (i == current_) attr = Focused() ? palette::kListFocused : palette::kListCurrent;
        canvas.Fill(Rect(0, row, w - 1, row + 1), ' ', attr);
        canvas.Text(1, row,
                    std::string_view(items_[i]).substr(0, static_cast<size_t>(std::max(0, w - 2))),
                    attr);
    }
    if (top_ > 0) canvas.Put(w - 1, 0, kMoreAbove, palette::kInputArrow);
    if (top_ + static_cast<size_t>(h) < items_.size()) {
        canvas.Put(w - 1, h - 1, kMoreBelow, palette::kInputArrow);
    }
    if (Focused() && !items_.empty()) {
        SetCursor(1, static_cast<int>(current_ - top_));
    }
}

void ListViewer::Notify(uint16_t command) { PutEvent(Event::Broadcast(command, this)); }

void ListViewer::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == EventType::kMouseDown) {
        const Point p = MakeLocal(event.where);
        const size_t i = top_ + static_cast<size_t>(std::max(0, p.y));
        if (i < items_.size()) {
            FocusItem(i);
            Notify(kCmListItemFocused);
            if (event.double_click) Notify(kCmListItemSelected);
        }
        ClearEvent(event);
        return;
    }
    if (event.what != EventType::kKeyPress || !Focused() || items_.empty()) return;
    const auto rows = static_cast<size_t>(std::max(1, Size().y));
    const size_t last = items_.size() - 1;
    size_t target = current_;
    switch (event.key_code) {
        case kKeyUp:
            target = current_ > 0 ? current_ - 1 : 0;
            break;
        case kKeyDown:
            target = std::min(last, current_ + 1);
            break;
        case kKeyPgUp:
            target = current_ > rows ? current_ - rows : 0;
            break;
        case kKeyPgDn:
            target = std::min(last, current_ + rows);
            break;
        case kKeyHome:
            target = 0;
            break;
        case kKeyEnd:
            target = last;
            break;
        case kKeyEnter:
            Notify(kCmListItemSelected);
            ClearEvent(event);
            return;
        default: {
            const uint8_t c = event.CharCode();
            if (c <= 0x20 || c >= 0x7F) return;
            const int wanted = std::toupper(c);
            for (size_t step = 1; step <= items_.size(); ++step) {
                const size_t i = (current_ + step) % items_.size();
                if (!items_[i].empty() &&
                    std::toupper(static_cast<unsigned char>(items_[i][0])) == wanted) {
                    target = i;
                    break;
                }
            }
            break;
        }
    }
    if (target != current_) {
        FocusItem(target);
        Notify(kCmListItemFocused);
    }
    ClearEvent(event);
}

}  // namespace tui
