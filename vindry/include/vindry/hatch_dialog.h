#pragma once

#include <cstdint>
#include <memory>

#include "core/hatch_record.h"
#include "tui/dialog.h"
#include "tui/event.h"

namespace vindry {

class VindryApp;

// The dialog's own commands.
inline constexpr uint16_t kCmHatch = 1000;      // "~H~atch"
inline constexpr uint16_t kCmHatchExit = 1001;  // "Hatch & E~x~it"
inline constexpr uint16_t kCmSaveBatch = 1002;  // "~G~ostrel..": save a Gostrel file

// Vindry's one window: the ten hatch settings, four buttons and two hints. Its data is a
// core::HatchRecord: each of the ten input lines is bound to its own field of the record by
// type, with the field's size as the line's maximum (RecordDialog). SetData fills the lines
// from a record; GetData hands all ten lines over into a record, each field cleared to zeros
// and then given the line's text (the directory lines add their backslash first).
//
// Keys on top of the framework's dialog handling: Up and Down move the focus back and forth
// with wrap-around; Enter moves it forward, except on a button, which Enter presses. Commands:
// kCmHatch validates the fields and hatches them (HatchAction), kCmHatchExit does the same and
// closes the dialog with kCmOk when the hatch was done, kCmSaveBatch saves them as a Gostrel
// file (GostrelFile). A hatch or save may raise dos::RunTimeError, which ends the modal run and
// the program.
//
// The fields are validated for the command they serve: Valid(kCmOk) before a hatch, and
// Valid(kCmSaveBatch) before a Gostrel file is saved, for which the file line takes any text,
// an empty one too (a Gostrel file needs no file to hatch: gostrel puts its own in). The other
// lines are checked alike for both.
class HatchDialog : public tui::RecordDialog<core::HatchRecord> {
  public:
    // An empty dialog at its place on the desktop; NewHatchDialog fills it.
    explicit HatchDialog(VindryApp& app);

    void HandleEvent(tui::Event& event) override;

    // The outcome of the last kCmHatch, also one that came from Hatch & Exit; false before.
    bool LastHatchOk() const { return last_hatch_ok_; }

  private:
    friend std::unique_ptr<HatchDialog> NewHatchDialog(VindryApp& app);

    void Hatch();
    void SaveGostrelFile();

    VindryApp& app_;
    bool last_hatch_ok_ = false;
    tui::View* file_line_ = nullptr;  // takes the focus when its file cannot be hatched
    tui::View* tic_line_ = nullptr;   // takes the focus when its directory cannot be named
};

// Builds the hatch dialog with its 26 controls, the focus on the netmail directory, and the
// fields filled from the app's settings when its executable carries a trailer.
std::unique_ptr<HatchDialog> NewHatchDialog(VindryApp& app);

// Builds the hatch dialog, runs it modally on `app` without a data record and destroys it. The
// result (kCmOk after Hatch & Exit, kCmCancel otherwise) is not needed.
void RunHatchDialog(VindryApp& app);

}  // namespace vindry
