#include "vindry/fields.h"

#include <string>
#include <utility>

#include "tui/application.h"
#include "tui/file_dialog.h"
#include "vindry/validators.h"

namespace vindry {

namespace {

constexpr uint8_t kPickFileHistory = 100;

}  // namespace

void PathInputLine::StoreData() {
    const std::string& text = Text();
    if (!text.empty() && !EndsWithSeparator(text) && text.size() < max_length()) {
        SetText(text + DirectorySeparator(text));
        DrawView();
    }
    tui::InputLine::StoreData();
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
    // The name line starts with the wildcard; a chosen file comes back as its full path.
    std::string chosen = "*.*";
    tui::StringField<tui::FileDialog::kMaxPath> chosen_field(chosen);
    if (app->ExecView(dialog, chosen_field) == tui::kCmCancel) return;
    SetText(chosen);
    SelectAll(true, /*cursor_at_start=*/true);
    DrawView();
}

}  // namespace vindry
