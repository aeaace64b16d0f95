#include "vindry/actions.h"

#include "core/hatch.h"
#include "core/hatch_record.h"
#include "dos/dos.h"
#include "dos/file.h"
#include "dos/path.h"
#include "trailer/trailer.h"
#include "tui/event.h"
#include "tui/file_dialog.h"
#include "tui/message_box.h"
#include "tui/view.h"
#include "vindry/app.h"

namespace vindry {
namespace {

constexpr std::string_view kGostrelExtension = ".KX";
constexpr std::string_view kSavePlace = "SaveGostrelFile";
constexpr uint8_t kNameHistory = 100;
// Message texts that begin with the character 3 ("\003") are shown centred in their box.

// SavingGostrelFile for one save: set on the way in, cleared on every way out (a run-time
// error included), so the file field never stays lenient.
class SavingFlag {
  public:
    explicit SavingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~SavingFlag() { flag_ = false; }
    SavingFlag(const SavingFlag&) = delete;
    SavingFlag& operator=(const SavingFlag&) = delete;

  private:
    bool& flag_;
};

}  // namespace

HatchResult HatchAction(VindryApp& app, tui::View& dialog) {
    const dos::Dos& dos = app.dos();
    core::HatchRecord& data = app.CurrentSettings().HatchData;

    // The directory lines add their separators on the way; the tail stays as it is.
    dialog.GetData(&data);

    // Compared exactly: another letter case is another name.
    const std::string file_name = data.FileName.str();
    size_t index = 0;
    if (app.HatchedFiles().Search(file_name, index)) {
        tui::MessageBox(app, "%s is already hatched", tui::MessageKind::kError, file_name);
        return HatchResult::kNotHatched;
    }

    const core::HatchOutcome outcome = core::Hatch(dos, data, /*make_tic=*/true);
    switch (outcome.status) {
        case core::HatchStatus::kHatched:
            break;
        case core::HatchStatus::kFileNotFound:
            // The file went, or turned out to be no file to send, since the field was checked.
            tui::MessageBox(app, "\003Invalid filename !", tui::MessageKind::kError);
            return HatchResult::kFileRefused;
        case core::HatchStatus::kFileChanged:
        case core::HatchStatus::kSubjectTooLong:
            tui::MessageBox(app, "\003%s", tui::MessageKind::kError,
                            std::string(core::RefusalText(outcome.status)));
            return HatchResult::kFileRefused;
    }
    // A name that was hatched stays hatched for the rest of the run, so it is not sent twice.
    app.HatchedFiles().Insert(file_name);

    // Last: the settings are stored only for a complete hatch.
    SaveSettings(app);
    tui::MessageBox(app, "\003File is hatched !", tui::MessageKind::kInformation);
    return HatchResult::kHatched;
}

void SaveSettings(VindryApp& app) {
    trailer::ExecutableTrailer& trailer = app.settings_trailer();
    if (app.TrailerFound()) {
        trailer.RewriteTrailer(&app.CurrentSettings(), kSettingsSize);
    } else if (trailer.AppendTrailer(&app.CurrentSettings(), kSettingsSize)) {
        app.SetTrailerFound();
    }
}

void SaveGostrelFile(VindryApp& app, tui::View& dialog) {
    // 1. and 9.
    const SavingFlag saving(app.SavingGostrelFile());

    // 2.
    if (!dialog.Valid(tui::cmOK)) return;

    // 3. and 4. The name line starts with the wildcard, which also filters the list.
    core::PString<tui::FileDialog::kMaxPath> chosen;
    chosen.Assign("*.KX");
    tui::FileDialog file_dialog(app.file_system(), "*.KX", "Specify Gostrel name", "~N~ame",
                                tui::FileDialog::kOkButton, kNameHistory);
    if (app.ExecView(file_dialog, &chosen) == tui::cmCancel) return;

    // 5.
    const std::string name = GostrelFileName(chosen.view());

    // 6. An existing file is replaced without asking.
    dos::File file(app.dos());
    if (file.TryOpen(name, dos::OpenMode::kCreate) != dos::DosError::kNone) {
        tui::MessageBox(app, "\003Error writing %s", tui::MessageKind::kError, name);
        return;
    }

    // 7. One record, byte for byte as held in memory.
    core::HatchRecord& data = app.CurrentSettings().HatchData;
    dialog.GetData(&data);
    file.Write(&data, sizeof(data), kSavePlace);
    file.Close(kSavePlace);

    // 8.
    tui::MessageBox(app, "\003Succesfully created %s", tui::MessageKind::kInformation, name);
}

std::string GostrelFileName(std::string_view chosen) {
    const dos::PathParts parts = dos::SplitPath(chosen);
    if (parts.ext == kGostrelExtension) return std::string(chosen);
    // The directory as chosen, not as the split cuts it (at 67 characters): a cut directory
    // would put the file somewhere else, into the parent directory even. A name that is then
    // too long for a path is refused when the file is created.
    const size_t separator = chosen.find_last_of("\\/:");
    const size_t dir_end = separator == std::string_view::npos ? 0 : separator + 1;
    return std::string(chosen.substr(0, dir_end)) + parts.name + std::string(kGostrelExtension);
}

}  // namespace vindry
