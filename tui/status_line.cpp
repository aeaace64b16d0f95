#include "tui/status_line.h"

#include "tui/application.h"
#include "tui/palette.h"
#include "tui/screen.h"

namespace tui {

StatusLine::StatusLine(const Rect& bounds, std::vector<StatusDef> defs)
    : View(bounds), defs_(std::move(defs)) {}

const std::vector<StatusItem>* StatusLine::Items(uint16_t context) const {
    for (const StatusDef& def : defs_) {
        if (context >= def.min_context && context <= def.max_context) return &def.items;
    }
    return nullptr;
}

uint16_t StatusLine::Context() {
    Application* app = App();
    if (app != nullptr && app->modal_view() != nullptr) return app->modal_view()->help_context();
    return 0;
}

void StatusLine::Draw(Canvas& canvas) {
    canvas.Fill(Extent(), ' ', palette::kStatusText);
    const auto* items = Items(Context());
    if (items == nullptr) return;
    int x = 1;
    for (const StatusItem& item : *items) {
        if (item.text.empty()) continue;
        x += canvas.HotText(x, 0, item.text, palette::kStatusText, palette::kStatusHot) + 2;
    }
}

const StatusItem* StatusLine::ItemAt(int x) {
    const auto* items = Items(Context());
    if (items == nullptr) return nullptr;
    int left = 1;
    for (const StatusItem& item : *items) {
        if (item.text.empty()) continue;
        int right = left + HotTextLength(item.text);
        if (x >= left - 1 && x < right + 1) return &item;
        left = right + 2;
    }
    return nullptr;
}

void StatusLine::HandleEvent(Event& event) {
    View::HandleEvent(event);
    switch (event.what) {
        case EventType::kKeyPress: {
            const auto* items = Items(Context());
            if (items == nullptr) return;
            for (const StatusItem& item : *items) {
                if (item.key_code != 0 && item.key_code == event.key_code) {
                    event = Event::Command(item.command, this);
                    return;
                }
            }
            break;
        }
        case EventType::kMouseDown:
            pressed_ = ContainsGlobal(event.where) ? ItemAt(MakeLocal(event.where).x) : nullptr;
            tracking_ = true;
            ClearEvent(event);
            break;
        case EventType::kMouseMove:
            if (tracking_) ClearEvent(event);
            break;
        case EventType::kMouseUp: {
            if (!tracking_) break;
            const StatusItem* item =
                ContainsGlobal(event.where) ? ItemAt(MakeLocal(event.where).x) : nullptr;
            tracking_ = false;
            if (item != nullptr && item == pressed_) {
                event = Event::Command(item->command, this);
            } else {
                ClearEvent(event);
            }
            pressed_ = nullptr;
            break;
        }
        default:
            break;
    }
}

}  // namespace tui
