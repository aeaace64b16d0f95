#include "vindry/hatch_dialog.h"

#include <string>
#include <utility>

#include "tui/button.h"
#include "tui/input_line.h"
#include "tui/label.h"
#include "tui/static_text.h"
#include "vindry/actions.h"
#include "vindry/app.h"
#include "vindry/fields.h"
#include "vindry/validators.h"

namespace vindry {
namespace {

// Inserts `line` (which already owns its validator) and its label right after it.
template <class Line>
void InsertField(tui::Dialog& dialog, std::unique_ptr<Line> line, const tui::Rect& label_bounds,
                 std::string label_text) {
    Line* inserted = dialog.Insert(std::move(line));
    dialog.Insert(std::make_unique<tui::Label>(label_bounds, std::move(label_text), inserted));
}

std::unique_ptr<tui::InputLine> PlainLine(const tui::Rect& bounds, size_t max_length,
                                          std::unique_ptr<tui::Validator> validator = nullptr) {
    return std::make_unique<tui::InputLine>(bounds, max_length, std::move(validator));
}

std::unique_ptr<PathInputLine> DirectoryLine(VindryApp& app, const tui::Rect& bounds) {
    constexpr size_t kMax = 79;
    return std::make_unique<PathInputLine>(
        bounds, kMax,
        std::make_unique<PathValidator>(app.dos(), PathValidator::kDirectory,
                                        app.SavingGostrelFile(), kMax));
}

}  // namespace

HatchDialog::HatchDialog(VindryApp& app)
    : tui::Dialog(tui::Rect(0, 1, 77, 21), "Vindry 1.0"), app_(app) {}

void HatchDialog::HandleEvent(tui::Event& event) {
    // 1. The dialog's own keys.
    if (event.what == tui::EventType::kKeyPress) {
        switch (event.key_code) {
            case tui::kKeyUp:
                SelectNext(true);
                ClearEvent(event);
                break;
            case tui::kKeyDown:
                SelectNext(false);
                ClearEvent(event);
                break;
            case tui::kKeyEnter:
                // On a button, the framework's Enter presses it; on a line it moves on.
                if (dynamic_cast<tui::Button*>(Current()) == nullptr) {
                    SelectNext(false);
                    ClearEvent(event);
                }
                break;
            default:
                break;
        }
    }

    // 2.
    tui::Dialog::HandleEvent(event);

    // 3.
    if (event.what != tui::EventType::kCommand) return;
    switch (event.command) {
        case kCmHatch:
            // A refused field has shown its box and taken the focus; nothing is written.
            last_hatch_ok_ = Valid(tui::kCmOk) && HatchAction(app_, *this);
            ClearEvent(event);
            break;
        case kCmHatchExit:
            event.command = kCmHatch;
            HandleEvent(event);
            if (last_hatch_ok_) EndModal(tui::kCmOk);
            ClearEvent(event);
            break;
        case kCmSaveBatch:
            SaveGostrelFile(app_, *this);
            ClearEvent(event);
            break;
        default:
            break;
    }
}

std::unique_ptr<HatchDialog> NewHatchDialog(VindryApp& app) {
    using tui::Rect;
    // 1.
    auto dialog = std::make_unique<HatchDialog>(app);
    HatchDialog& d = *dialog;

    // 2. In this order: it is the focus order, the data order (a core::HatchRecord) and, read
    // backwards, the order in which the fields are validated.
    InsertField(d, DirectoryLine(app, Rect(19, 2, 49, 3)), Rect(2, 2, 18, 3), "Path to ~N~etmail");
    InsertField(d, PlainLine(Rect(14, 4, 39, 5), 36, std::make_unique<NameValidator>()),
                Rect(8, 4, 13, 5), "~F~rom");
    InsertField(d, PlainLine(Rect(49, 4, 64, 5), 25, std::make_unique<AddressValidator>()),
                Rect(40, 4, 48, 5), "~A~ddress");
    InsertField(d, PlainLine(Rect(14, 5, 39, 6), 36, std::make_unique<NameValidator>()),
                Rect(10, 5, 13, 6), "~T~o");
    InsertField(d, PlainLine(Rect(49, 5, 64, 6), 25, std::make_unique<AddressValidator>()),
                Rect(40, 5, 48, 6), "A~d~dress");
    InsertField(d, PlainLine(Rect(14, 7, 34, 8), 79, std::make_unique<AreaValidator>()),
                Rect(3, 7, 13, 8), "File A~r~ea");
    InsertField(d,
                std::make_unique<PickFileInputLine>(
                    Rect(14, 8, 48, 9), 79,
                    std::make_unique<PathValidator>(app.dos(), PathValidator::kFile,
                                                    app.SavingGostrelFile(), 79),
                    app.file_system()),
                Rect(3, 8, 13, 9), "F~i~le Name");
    InsertField(d, PlainLine(Rect(14, 10, 54, 11), 70), Rect(1, 10, 13, 11), "D~e~scription");
    InsertField(d, PlainLine(Rect(14, 12, 34, 13), 20), Rect(4, 12, 13, 13), "Pass~w~ord");
    InsertField(d, DirectoryLine(app, Rect(20, 14, 50, 15)), Rect(2, 14, 19, 15),
                "~P~ath to Tic file");
    // Plain buttons: Enter presses only the one that has the focus.
    d.Insert(std::make_unique<tui::Button>(Rect(5, 17, 16, 19), "~H~atch", kCmHatch));
    d.Insert(std::make_unique<tui::Button>(Rect(18, 17, 36, 19), "Hatch & E~x~it", kCmHatchExit));
    d.Insert(std::make_unique<tui::Button>(Rect(38, 17, 50, 19), "~C~ancel", tui::kCmCancel));
    d.Insert(std::make_unique<tui::Button>(Rect(52, 17, 67, 19), "~G~ostrel..", kCmSaveBatch));
    d.Insert(std::make_unique<tui::StaticText>(Rect(49, 8, 75, 9), "Press SPACE to Pick a file"));
    d.Insert(std::make_unique<tui::StaticText>(Rect(56, 12, 76, 14), "TAB or Cursor to Move"));

    // 3. The last button took the focus on insertion; one step on wraps to the first line.
    d.SelectNext(false);

    // 4. Lines keep their empty texts when there is nothing stored.
    if (app.TrailerFound()) d.SetData(&app.CurrentSettings().HatchData);
    return dialog;
}

}  // namespace vindry
