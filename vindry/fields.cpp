#include "vindry/fields.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "tui/application.h"
#include "tui/file_dialog.h"

namespace vindry {

namespace {

constexpr uint8_t kPickFileHistory = 100;

}  // namespace

void PathInputLine::GetData(void* record) {
    const std::string& text = Text();
    if (!text.empty() && text.back() != '\\' && text.size() < max_length()) {
        SetText(text + '\\');
        DrawView();
    }
    tui::InputLine::GetData(record);
}

PickFileInputLine::PickFileInputLine(const tui::Rect& bounds, size_t max_length,
                                     std::unique_ptr<tui::Validator> validator,
                                     tui::FileSystem& files)
    : tui::InputLine(bounds, max_length, std::move(validator)), files_(files) {}

void PickFileInputLine::HandleEvent(tui::Event& event) {
    if (event.what == tui::EventType::kKeyPress && event.CharCode() == ' ' && Focused()) {
        PickFile();
        ClearEvent(event);
        return;
    }
    tui::InputLine::HandleEvent(event);
}

void PickFileInputLine::PickFile() {
    tui::Application* app = App();
    if (app == nullptr) return;
    tui::FileDialog dialog(files_, "*.*", "Pick a File", "~N~ame", tui::FileDialog::kOkButton,
                           kPickFileHistory);
    // A string of max 79: the name line's starting text in, the chosen full path out.
    std::array<unsigned char, tui::FileDialog::kMaxPath + 1> record{};
    record[0] = 3;
    std::memcpy(record.data() + 1, "*.*", 3);
    if (app->ExecView(dialog, record.data()) == tui::kCmCancel) return;
    const size_t length = std::min<size_t>(record[0], tui::FileDialog::kMaxPath);
    SetText(std::string(reinterpret_cast<const char*>(record.data() + 1), length));
    SelectAll(true, /*cursor_at_start=*/true);
    DrawView();
}

}  // namespace vindry
