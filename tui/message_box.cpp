#include "tui/message_box.h"

#include <algorithm>
#include <memory>

#include "tui/application.h"
#include "tui/button.h"
#include "tui/dialog.h"
#include "tui/static_text.h"

namespace tui {
namespace {

constexpr int kBoxWidth = 40;
constexpr int kBoxHeight = 9;

}  // namespace

const char* MessageTitle(MessageKind kind) {
    return kind == MessageKind::kError ? "Error" : "Information";
}

std::string FormatMessage(std::string_view text, std::string_view arg) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t hit = text.find("%s", pos);
        if (hit == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, hit - pos));
        out.append(arg);
        pos = hit + 2;
    }
    return out;
}

uint16_t MessageBox(Application& app, std::string_view text, MessageKind kind,
                    std::string_view arg) {
    Desktop* desktop = app.desktop();
    if (desktop == nullptr) return kCmCancel;
    // Centred on the whole screen, placed relative to the desktop.
    const Rect screen = app.ScreenExtent();
    const int x = std::max(0, (screen.Width() - kBoxWidth) / 2);
    const int y = std::max(0, (screen.Height() - kBoxHeight) / 2) - desktop->Bounds().a.y;
    Dialog box(Rect(x, y, x + kBoxWidth, y + kBoxHeight), MessageTitle(kind));
    box.Insert(
        std::make_unique<StaticText>(Rect(3, 2, kBoxWidth - 3, 6), FormatMessage(text, arg)));
    box.Insert(std::make_unique<Button>(Rect(14, 6, 26, 8), "O~K~", kCmOk, Button::kDefault));
    return app.ExecView(box);
}

}  // namespace tui
