#include "vindry/hatch_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/hatch.h"
#include "core/settings_check.h"
#include "tui/key_map.h"
#include "vindry/app.h"
#include "vindry/fields.h"
#include "vindry/validators.h"
#include "vindry_fixture.h"

namespace vindry_test {
namespace {

using vindry::HatchDialog;
using vindry::VindryApp;

class HatchDialogTest : public VindryTest {
  protected:
    // The number (1..26) of the dialog's focused control.
    static int Focused(HatchDialog& dialog) {
        for (int n = 1; n <= 26; ++n) {
            if (Control(dialog, n) == dialog.Current()) return n;
        }
        return 0;
    }
    // Scripts `key` and records the focused control after it.
    void KeyAndRecord(uint16_t key, HatchDialog& dialog, std::vector<int>& seen) {
        term_.Key(key).Then([&dialog, &seen] { seen.push_back(Focused(dialog)); });
    }

    // A hatch dialog on `fields`, in a terminal of its own, sent `command` and then Enter (to
    // close the box it shows) and Esc.
    struct Refused {
        Box box;
        int focus = 0;  // after the box went
        uint16_t ended = 0;
        bool last_hatch_ok = false;
        size_t hatched_files = 0;
    };
    Refused RunRefused(const Fields& fields, uint16_t command) {
        tui_testing::MemoryTerminal term(80, 25);
        VindryApp app(term, dos_, trailer_);
        app.CurrentSettings().HatchData = fields.Record();
        auto dialog = vindry::NewHatchDialog(app);
        dialog->SetData(app.CurrentSettings().HatchData);
        Refused run;
        term.Push(tui::Event::Command(command));
        CaptureBox(term, &run.box);
        term.Key(tui::kKeyEnter);
        term.Then([&] { run.focus = Focused(*dialog); });
        term.Key(tui::kKeyEsc);
        run.ended = app.ExecView(*dialog);
        run.last_hatch_ok = dialog->LastHatchOk();
        run.hatched_files = app.HatchedFiles().Count();
        return run;
    }
};

enum class Kind { kPathLine, kLine, kPickLine, kLabel, kButton, kText };

struct ControlRow {
    Kind kind;
    tui::Rect bounds;
    size_t max_length;  // lines
    std::string text;   // label text, button title, static text
    int link;           // labels: the line's number; buttons: the command
    int validator;      // lines: 0 none, 1 name, 2 address, 3 area, 16/32 path
};

TEST_F(HatchDialogTest, ControlsAreInsertedInTheirOrderAtTheirPlaces) {
    using tui::Rect;
    const std::vector<ControlRow> rows = {
        {Kind::kPathLine, Rect(19, 2, 49, 3), 79, "", 0, 16},
        {Kind::kLabel, Rect(2, 2, 18, 3), 0, "Path to ~N~etmail", 1, 0},
        {Kind::kLine, Rect(14, 4, 39, 5), 36, "", 0, 1},
        {Kind::kLabel, Rect(8, 4, 13, 5), 0, "~F~rom", 3, 0},
        {Kind::kLine, Rect(49, 4, 64, 5), 25, "", 0, 2},
        {Kind::kLabel, Rect(40, 4, 48, 5), 0, "~A~ddress", 5, 0},
        {Kind::kLine, Rect(14, 5, 39, 6), 36, "", 0, 1},
        {Kind::kLabel, Rect(10, 5, 13, 6), 0, "~T~o", 7, 0},
        {Kind::kLine, Rect(49, 5, 64, 6), 25, "", 0, 2},
        {Kind::kLabel, Rect(40, 5, 48, 6), 0, "A~d~dress", 9, 0},
        {Kind::kLine, Rect(14, 7, 34, 8), 79, "", 0, 3},
        {Kind::kLabel, Rect(3, 7, 13, 8), 0, "File A~r~ea", 11, 0},
        {Kind::kPickLine, Rect(14, 8, 48, 9), 79, "", 0, 32},
        {Kind::kLabel, Rect(3, 8, 13, 9), 0, "F~i~le Name", 13, 0},
        {Kind::kLine, Rect(14, 10, 54, 11), 70, "", 0, 0},
        {Kind::kLabel, Rect(1, 10, 13, 11), 0, "D~e~scription", 15, 0},
        {Kind::kLine, Rect(14, 12, 34, 13), 20, "", 0, 0},
        {Kind::kLabel, Rect(4, 12, 13, 13), 0, "Pass~w~ord", 17, 0},
        {Kind::kPathLine, Rect(20, 14, 50, 15), 79, "", 0, 16},
        {Kind::kLabel, Rect(2, 14, 19, 15), 0, "~P~ath to Tic file", 19, 0},
        {Kind::kButton, Rect(5, 17, 16, 19), 0, "~H~atch", 1000, 0},
        {Kind::kButton, Rect(18, 17, 36, 19), 0, "Hatch & E~x~it", 1001, 0},
        {Kind::kButton, Rect(38, 17, 50, 19), 0, "~C~ancel", 11, 0},
        {Kind::kButton, Rect(52, 17, 67, 19), 0, "~G~ostrel..", 1002, 0},
        {Kind::kText, Rect(49, 8, 75, 9), 0, "Press SPACE to Pick a file", 0, 0},
        {Kind::kText, Rect(56, 12, 76, 14), 0, "TAB or Cursor to Move", 0, 0},
    };
    VindryApp app(term_, dos_, trailer_);
    auto dialog = vindry::NewHatchDialog(app);
    EXPECT_EQ(dialog->Bounds(), tui::Rect(0, 1, 77, 21));
    EXPECT_EQ(dialog->title(), "Vindry 1.0");
    ASSERT_EQ(dialog->children().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ControlRow& row = rows[i];
        const int number = static_cast<int>(i) + 1;
        SCOPED_TRACE(number);
        tui::View* view = Control(*dialog, number);
        EXPECT_EQ(view->Bounds(), row.bounds);
        switch (row.kind) {
            case Kind::kPathLine:
            case Kind::kLine:
            case Kind::kPickLine: {
                auto* line = dynamic_cast<tui::InputLine*>(view);
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(line->max_length(), row.max_length);
                EXPECT_EQ(dynamic_cast<vindry::PathInputLine*>(view) != nullptr,
                          row.kind == Kind::kPathLine);
                EXPECT_EQ(dynamic_cast<vindry::PickFileInputLine*>(view) != nullptr,
                          row.kind == Kind::kPickLine);
                tui::Validator* v = line->validator();
                switch (row.validator) {
                    case 0:
                        EXPECT_EQ(v, nullptr);
                        break;
                    case 1:
                        EXPECT_NE(dynamic_cast<vindry::NameValidator*>(v), nullptr);
                        break;
                    case 2:
                        EXPECT_NE(dynamic_cast<vindry::AddressValidator*>(v), nullptr);
                        break;
                    case 3:
                        EXPECT_NE(dynamic_cast<vindry::AreaValidator*>(v), nullptr);
                        break;
                    default: {
                        auto* path = dynamic_cast<vindry::PathValidator*>(v);
                        ASSERT_NE(path, nullptr);
                        EXPECT_EQ(path->SearchAttribute(), row.validator);
                    }
                }
                if (v != nullptr) {
                    EXPECT_EQ(v->owner(), line);
                }
                break;
            }
            case Kind::kLabel: {
                auto* label = dynamic_cast<tui::Label*>(view);
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->text(), row.text);
                EXPECT_EQ(label->link(), Control(*dialog, row.link));
                break;
            }
            case Kind::kButton: {
                auto* button = dynamic_cast<tui::Button*>(view);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->title(), row.text);
                EXPECT_EQ(button->command(), row.link);
                EXPECT_FALSE(button->IsDefault());
                break;
            }
            case Kind::kText: {
                auto* text = dynamic_cast<tui::StaticText*>(view);
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->text(), row.text);
                break;
            }
        }
    }
    // Each line has a validator of its own.
    EXPECT_NE(Line(*dialog, 3)->validator(), Line(*dialog, 7)->validator());
    EXPECT_NE(Line(*dialog, 1)->validator(), Line(*dialog, 19)->validator());
    EXPECT_EQ(Control(*dialog, 1), dialog->Current());
    EXPECT_FALSE(dialog->LastHatchOk());
}

// Each of the ten lines shows its own field of the record and hands its text back into that
// field alone: every field cleared to zeros, then the text (a directory with its backslash).
TEST_F(HatchDialogTest, EachLineIsBoundToItsOwnField) {
    VindryApp app(term_, dos_, trailer_);
    auto dialog = vindry::NewHatchDialog(app);
    const Fields in = {"IN\\NET\\", "From In", "1:1/1",   "To In",   "1:1/2",
                       "AREA.IN",   "IN.ZIP",  "Desc in", "pass in", "IN\\TIC\\"};
    const Fields typed = {"OUT\\NET", "From Out", "2:2/2",    "To Out",   "2:2/3",
                          "AREA.OUT", "OUT.ZIP",  "Desc out", "pass out", "OUT\\TIC"};
    const Fields out = {"OUT\\NET\\", "From Out", "2:2/2",    "To Out",   "2:2/3",
                        "AREA.OUT",   "OUT.ZIP",  "Desc out", "pass out", "OUT\\TIC\\"};
    const auto texts = [](const Fields& f) {
        return std::vector<std::string>{f.netmail_path, f.from_name, f.from_address, f.to_name,
                                        f.to_address,   f.file_area, f.file_name,    f.description,
                                        f.password,     f.tic_path};
    };
    const std::vector<int> lines = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19};

    dialog->SetData(in.Record());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(Line(*dialog, lines[i])->Text(), texts(in)[i]);
        Line(*dialog, lines[i])->SetText(texts(typed)[i]);
    }

    core::HatchRecord collected;
    std::memset(static_cast<void*>(&collected), 0xA5, sizeof collected);  // garbage to be cleared
    dialog->GetData(&collected);
    const core::HatchRecord expected = out.Record();
    EXPECT_EQ(std::memcmp(&collected, &expected, sizeof collected), 0);
    EXPECT_EQ(collected.NetmailPath.str(), "OUT\\NET\\");
    EXPECT_EQ(collected.Password.str(), "pass out");
    EXPECT_EQ(Line(*dialog, 19)->Text(), "OUT\\TIC\\") << "the line shows its backslash";
}

TEST_F(HatchDialogTest, FocusMovesInOrderAndWrapsAround) {
    const std::vector<int> forward = {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 22, 23, 24, 1};
    const std::vector<int> backward = {24, 23, 22, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1};
    struct Case {
        const char* name;
        uint16_t key;
        const std::vector<int>& expected;
    };
    for (const Case& c :
         {Case{"Tab", tui::kKeyTab, forward}, Case{"Down", tui::kKeyDown, forward},
          Case{"Shift+Tab", tui::kKeyShiftTab, backward}, Case{"Up", tui::kKeyUp, backward}}) {
        SCOPED_TRACE(c.name);
        tui_testing::MemoryTerminal term(80, 25);
        VindryApp app(term, dos_, trailer_);
        auto dialog = vindry::NewHatchDialog(app);
        std::vector<int> seen;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            term.Key(c.key).Then([&] { seen.push_back(Focused(*dialog)); });
        }
        term.Key(tui::kKeyEsc);
        EXPECT_EQ(app.ExecView(*dialog), tui::kCmCancel);
        EXPECT_EQ(seen, c.expected);
        // Moving the focus asked no validator: no box was shown on the way.
        EXPECT_TRUE(term.ScriptDone());
    }
}

TEST_F(HatchDialogTest, UpFromNetmailGoesToGostrelAndDownComesBack) {
    VindryApp app(term_, dos_, trailer_);
    auto dialog = vindry::NewHatchDialog(app);
    std::vector<int> seen;
    KeyAndRecord(tui::kKeyUp, *dialog, seen);
    KeyAndRecord(tui::kKeyDown, *dialog, seen);
    term_.Key(tui::kKeyEsc);
    app.ExecView(*dialog);
    EXPECT_EQ(seen, (std::vector<int>{24, 1}));
}

TEST_F(HatchDialogTest, EnterMovesOnFromLinesAndPressesTheFocusedButton) {
    VindryApp app(term_, dos_, trailer_);
    auto dialog = vindry::NewHatchDialog(app);
    std::vector<int> seen;
    Box box;
    // Alt+W: the password line, by its label.
    KeyAndRecord(tui::AltKeyCode('W'), *dialog, seen);
    KeyAndRecord(tui::kKeyEnter, *dialog, seen);
    KeyAndRecord(tui::kKeyEnter, *dialog, seen);
    // On the Hatch button Enter presses it: the empty fields are refused.
    term_.Key(tui::kKeyEnter);
    CaptureBox(&box);
    term_.Key(tui::kKeyEnter);  // closes the box
    term_.Then([&] { seen.push_back(Focused(*dialog)); });
    term_.Key(tui::kKeyEsc);
    EXPECT_EQ(app.ExecView(*dialog), tui::kCmCancel);
    EXPECT_EQ(seen, (std::vector<int>{17, 19, 21, 19}));
    EXPECT_EQ(box.title, "Error");
    EXPECT_FALSE(dialog->LastHatchOk());
}

TEST_F(HatchDialogTest, EnterOnCancelEndsTheDialog) {
    VindryApp app(term_, dos_, trailer_);
    auto dialog = vindry::NewHatchDialog(app);
    term_.Key(tui::kKeyUp).Key(tui::kKeyUp).Key(tui::kKeyEnter).Key(tui::kKeyTab);
    EXPECT_EQ(app.ExecView(*dialog), tui::kCmCancel);
    EXPECT_FALSE(term_.ScriptDone());
}

// The validity check asks the fields from the lowest on the dialog up and reports the first
// that refuses; that field takes the focus and nothing is written.
TEST_F(HatchDialogTest, ValidityCheckReportsTheLowestWrongField) {
    struct Case {
        const char* name;
        std::function<void(Fields&)> change;
        const char* message;
        int focus;
    };
    const std::vector<Case> cases = {
        {"nothing filled in", [](Fields& f) { f = Fields{}; }, "Invalid directory !", 19},
        {"empty from-name and missing file",
         [](Fields& f) {
             f.from_name = "";
             f.file_name = "NOFILE.ZIP";
         },
         "Invalid filename !", 13},
        {"TIC and netmail directories missing",
         [](Fields& f) {
             f.netmail_path = "NONET\\";
             f.tic_path = "NOTIC\\";
         },
         "Invalid directory !", 19},
        {"file area empty", [](Fields& f) { f.file_area = ""; }, "The FILE-AREA must be field in",
         11},
        {"to-address cut short", [](Fields& f) { f.to_address = "1:2/"; }, "Invalid address!", 9},
        {"to-name empty", [](Fields& f) { f.to_name = ""; }, "The NAME fields cannot be empty", 7},
        {"from-address empty", [](Fields& f) { f.from_address = ""; }, "Invalid address!", 5},
        {"netmail directory missing", [](Fields& f) { f.netmail_path = "NONET"; },
         "Invalid directory !", 1},
        {"a directory as the file", [](Fields& f) { f.file_name = "NET"; }, "Invalid filename !",
         13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint16_t command : {vindry::kCmHatch, vindry::kCmHatchExit}) {
            SCOPED_TRACE(command);
            Fields fields = ValidFields();
            c.change(fields);
            const std::string exe_before = ExeBytes();
            const Refused run = RunRefused(fields, command);
            EXPECT_EQ(run.ended, tui::kCmCancel);
            EXPECT_EQ(run.box.title, "Error");
            ASSERT_FALSE(run.box.text.empty());
            // Centred: only blanks in front.
            const size_t first = run.box.text[0].find_first_not_of(' ');
            ASSERT_NE(first, std::string::npos);
            EXPECT_EQ(run.box.text[0].substr(first), c.message);
            EXPECT_EQ(run.focus, c.focus);
            EXPECT_FALSE(run.last_hatch_ok);
            EXPECT_EQ(Listing("NET"), std::vector<std::string>{});
            EXPECT_EQ(Listing("TIC"), std::vector<std::string>{});
            EXPECT_EQ(ExeBytes(), exe_before);
            EXPECT_EQ(run.hatched_files, 0u);
        }
    }
}

// gostrel refuses a template with the same checks: for every mix of wrong names, addresses
// and area, the dialog's box and core::CheckSettings name the same field first.
TEST_F(HatchDialogTest, TheDialogAndTheTemplateCheckReportTheSameField) {
    const std::vector<std::function<void(Fields&)>> breaks = {
        [](Fields& f) { f.file_area = ""; }, [](Fields& f) { f.to_address = "2::280/100"; },
        [](Fields& f) { f.to_name = ""; },   [](Fields& f) { f.from_address = "1:2/"; },
        [](Fields& f) { f.from_name = ""; },
    };
    for (unsigned mix = 1; mix < (1u << breaks.size()); ++mix) {
        SCOPED_TRACE(mix);
        Fields fields = ValidFields();
        for (size_t i = 0; i < breaks.size(); ++i) {
            if ((mix & (1u << i)) != 0) breaks[i](fields);
        }
        const Refused run = RunRefused(fields, vindry::kCmHatch);
        EXPECT_EQ(run.ended, tui::kCmCancel);
        ASSERT_EQ(run.box.title, "Error");
        ASSERT_FALSE(run.box.text.empty());
        const core::HatchStatus status = core::CheckSettings(fields.Record());
        EXPECT_NE(status, core::HatchStatus::kHatched);
        EXPECT_EQ(run.box.text[0].substr(run.box.text[0].find_first_not_of(' ')),
                  core::RefusalText(status));
    }
}

// Before a Gostrel file is saved (kCmSaveBatch) the file line takes any text, an empty one too;
// every other line is checked as for a hatch (kCmOk), for which the file must exist.
TEST_F(HatchDialogTest, OnlyTheFileLineTakesAnyTextForAGostrelFile) {
    struct Case {
        const char* name;
        std::function<void(Fields&)> change;
        bool valid_for_hatch;
        bool valid_for_gostrel_file;
    };
    const std::vector<Case> cases = {
        {"valid fields", [](Fields&) {}, true, true},
        {"missing file", [](Fields& f) { f.file_name = "MISSING.ZIP"; }, false, true},
        {"empty file", [](Fields& f) { f.file_name = ""; }, false, true},
        {"a directory as the file", [](Fields& f) { f.file_name = "NET"; }, false, true},
        {"missing netmail directory", [](Fields& f) { f.netmail_path = "NONET"; }, false, false},
        {"empty TIC directory", [](Fields& f) { f.tic_path = ""; }, false, false},
        {"empty file area and missing file",
         [](Fields& f) {
             f.file_area = "";
             f.file_name = "MISSING.ZIP";
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fields fields = ValidFields();
        c.change(fields);
        tui_testing::MemoryTerminal term(80, 25);
        VindryApp app(term, dos_, trailer_);
        auto dialog = vindry::NewHatchDialog(app);
        dialog->SetData(fields.Record());
        EXPECT_EQ(dialog->Valid(tui::kCmOk), c.valid_for_hatch);
        EXPECT_EQ(dialog->Valid(vindry::kCmSaveBatch), c.valid_for_gostrel_file);
        // The check for one command leaves the other's as it was.
        EXPECT_EQ(dialog->Valid(tui::kCmOk), c.valid_for_hatch);
    }
}

}  // namespace
}  // namespace vindry_test
