#include "tui/file_dialog.h"

#include <algorithm>
#include <memory>

#include "tui/application.h"
#include "tui/button.h"
#include "tui/input_line.h"
#include "tui/label.h"
#include "tui/list_viewer.h"
#include "tui/message_box.h"
#include "tui/palette.h"
#include "tui/static_text.h"

namespace tui {
namespace {

constexpr int kWidth = 52;
constexpr int kHeight = 18;
constexpr int kListRight = 37;
constexpr int kButtonLeft = 39;
constexpr int kButtonRight = 50;
constexpr int kInfoWidth = kListRight - 3;

std::string Lowered(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The arrow beside the name line that opens its history.
class HistoryIcon : public View {
  public:
    explicit HistoryIcon(const Rect& bounds) : View(bounds) {}
    void Draw(Canvas& canvas) override {
        canvas.Put(0, 0, 0xDE, palette::kHistorySides);  // right half block
        canvas.Put(1, 0, 0x19, palette::kButton);        // down arrow
        canvas.Put(2, 0, 0xDD, palette::kHistorySides);  // left half block
    }
    void HandleEvent(Event& event) override {
        if (event.what == EventType::kMouseDown) {
            PutEvent(Event::Command(kCmHistory, this));
            ClearEvent(event);
        }
    }
};

// The modal list of earlier names: Enter or a double click takes one, Esc none.
class HistoryList : public Dialog {
  public:
    HistoryList(const Rect& bounds, const std::vector<std::string>& items) : Dialog(bounds, "") {
        list_ = Insert(
            std::make_unique<ListViewer>(Rect(1, 1, bounds.Width() - 1, bounds.Height() - 1)));
        list_->SetItems(items);
    }
    size_t Chosen() const { return list_->Current(); }
    void HandleEvent(Event& event) override {
        Dialog::HandleEvent(event);
        if (event.what == EventType::kBroadcast && event.command == kCmListItemSelected) {
            EndModal(kCmOk);
            ClearEvent(event);
        }
    }

  private:
    ListViewer* list_;
};

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

}  // namespace

FileDialog::FileDialog(FileSystem& fs, std::string wildcard, std::string title,
                       std::string input_label, uint16_t options, uint8_t history_id)
    : Dialog(Rect(0, 0, kWidth, kHeight), std::move(title)),
      fs_(fs),
      wildcard_(std::move(wildcard)),
      history_id_(history_id) {
    SetOptions(kCentered, true);
    directory_ = WithSeparator(fs_.CurrentDir());

    name_line_ = Insert(std::make_unique<InputLine>(Rect(3, 3, kListRight - 3, 4), kMaxPath));
    Insert(std::make_unique<HistoryIcon>(Rect(kListRight - 3, 3, kListRight, 4)));
    Insert(std::make_unique<Label>(Rect(2, 2, 4 + HotTextLength(input_label), 3), input_label,
                                   name_line_));
    file_list_ = Insert(std::make_unique<ListViewer>(Rect(3, 6, kListRight, 15)));
    Insert(std::make_unique<Label>(Rect(2, 5, 10, 6), "~F~iles", file_list_));

    struct Choice {
        uint16_t flag;
        const char* title;
        uint16_t command;
    };
    const Choice choices[] = {{kOkButton, "O~K~", kCmOk},
                              {kOpenButton, "~O~pen", kCmFileOpen},
                              {kReplaceButton, "~R~eplace", kCmFileReplace},
                              {kClearButton, "~C~lear", kCmFileClear}};
    int y = 3;
    bool have_default = false;
    for (const Choice& c : choices) {
        if (!(options & c.flag)) continue;
        const bool is_default = !have_default && c.command != kCmFileClear;
        have_default = have_default || is_default;
        Insert(std::make_unique<Button>(Rect(kButtonLeft, y, kButtonRight, y + 2), c.title,
                                        c.command,
                                        is_default ? Button::kDefault : Button::kNormal));
        y += 3;
    }
    Insert(
        std::make_unique<Button>(Rect(kButtonLeft, y, kButtonRight, y + 2), "Cancel", kCmCancel));
    info_ = Insert(std::make_unique<StaticText>(Rect(3, 16, 3 + kInfoWidth, 17), ""));

    name_line_->SetText(wildcard_);
    ReadDirectory();
    FocusFirst();
}

std::string FileDialog::WithSeparator(std::string dir) const {
    if (dir.empty() || dir.back() != fs_.Separator()) dir += fs_.Separator();
    return dir;
}

void FileDialog::ReadDirectory() {
    entries_ = fs_.List(directory_, wildcard_);
    std::sort(entries_.begin(), entries_.end(), [](const DirEntry& a, const DirEntry& b) {
        if (a.directory != b.directory) return a.directory;
        if (a.name == ".." || b.name == "..") return a.name == ".." && b.name != "..";
        const std::string la = Lowered(a.name);
        const std::string lb = Lowered(b.name);
        return la != lb ? la < lb : a.name < b.name;
    });
    std::vector<std::string> items;
    items.reserve(entries_.size());
    for (const DirEntry& e : entries_)
        items.push_back(e.directory ? e.name + fs_.Separator() : e.name);
    file_list_->SetItems(std::move(items));
    std::string info = directory_ + wildcard_;
    if (info.size() > static_cast<size_t>(kInfoWidth)) {
        info = "..." + info.substr(info.size() - static_cast<size_t>(kInfoWidth) + 3);
    }
    info_->SetText(info);
}

void FileDialog::ShowError(const char* text) {
    if (Application* app = App()) MessageBox(*app, text, MessageKind::kError);
}

bool FileDialog::Accept(const std::string& text) {
    const std::string name = Trimmed(text);
    if (name.empty()) return false;
    const std::string full = fs_.Expand(name, directory_);
    if (fs_.HasWildcards(name)) {
        const PathSplit split = fs_.Split(full);
        if (!split.dir.empty() && fs_.IsDirectory(split.dir)) {
            directory_ = WithSeparator(split.dir);
            wildcard_ = split.name;
            ReadDirectory();
        } else {
            ShowError("\x03Invalid drive or directory");
        }
        name_line_->SetText(wildcard_);
        name_line_->SelectAll(true);
        return false;
    }
    if (fs_.IsDirectory(full)) {
        directory_ = WithSeparator(full);
        ReadDirectory();
        name_line_->SetText(wildcard_);
        name_line_->SelectAll(true);
        return false;
    }
    if (full.size() > kMaxPath) {
        ShowError("\x03The file name is too long");
        return false;
    }
    const PathSplit split = fs_.Split(full);
    if (split.dir.empty() || !fs_.IsDirectory(split.dir)) {
        ShowError("\x03Invalid drive or directory");
        return false;
    }
    chosen_ = full;
    if (Application* app = App()) app->history().Add(history_id_, name);
    return true;
}

void FileDialog::OpenHistory() {
    Application* app = App();
    if (app == nullptr || app->desktop() == nullptr) return;
    const std::vector<std::string> items = app->history().Items(history_id_);
    if (items.empty()) return;
    // Just below the name line, as wide as it and the arrow.
    const Point at = name_line_->MakeGlobal({0, 1}) - app->desktop()->MakeGlobal({0, 0});
    const int rows = std::min(static_cast<int>(items.size()), 6) + 2;
    HistoryList popup(Rect(at.x - 1, at.y, at.x + name_line_->Size().x + 4, at.y + rows), items);
    if (app->ExecView(popup) == kCmOk) {
        name_line_->SetText(items[popup.Chosen()]);
        name_line_->SelectAll(true);
    }
}

void FileDialog::HandleEvent(Event& event) {
    Dialog::HandleEvent(event);
    if ((event.IsKey(kKeyDown) && Current() == name_line_) || event.IsCommand(kCmHistory)) {
        ClearEvent(event);
        OpenHistory();
        return;
    }
    if (event.what == EventType::kBroadcast && event.info == file_list_ &&
        (event.command == kCmListItemFocused || event.command == kCmListItemSelected)) {
        const size_t i = file_list_->Current();
        if (i < entries_.size()) {
            const DirEntry& entry = entries_[i];
            name_line_->SetText(entry.directory ? entry.name + fs_.Separator() + wildcard_
                                                : entry.name);
            if (event.command == kCmListItemSelected && Accept(name_line_->Text())) {
                EndModal(kCmOk);
            }
        }
        ClearEvent(event);
    } else if (event.what == EventType::kCommand) {
        switch (event.command) {
            case kCmFileOpen:
            case kCmFileReplace:
                EndModal(event.command);
                ClearEvent(event);
                break;
            case kCmFileClear:
                name_line_->SetText("");
                ClearEvent(event);
                break;
            default:
                break;
        }
    }
}

bool FileDialog::Valid(uint16_t command) {
    if (command == kCmValid || command == kCmCancel) return Dialog::Valid(command);
    if (!Accept(name_line_->Text())) return false;
    return Dialog::Valid(command);
}

void FileDialog::SetData(const TextField<kMaxPath>& name) {
    const std::string text(name.Get());
    if (fs_.HasWildcards(text)) {
        Accept(text);
    } else {
        name_line_->SetText(text);
    }
    name_line_->SelectAll(true);
}

void FileDialog::GetData(TextField<kMaxPath>* chosen) {
    chosen->Set(chosen_.empty() ? name_line_->Text() : chosen_);
}

}  // namespace tui
