#include "vindry/actions.h"

#include "core/hatch_record.h"
#include "core/netmail_writer.h"
#include "core/tic_writer.h"
#include "dos/dos.h"
#include "dos/file.h"
#include "dos/path.h"
#include "trailer/trailer.h"
#include "tui/event.h"
#include "tui/file_dialog.h"
#include "tui/message_box.h"
#include "vindry/app.h"
#include "vindry/fields.h"
#include "vindry/hatch_dialog.h"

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

bool HatchAction(VindryApp& app, HatchDialog& dialog) {
    const dos::Dos& dos = app.dos();
    core::HatchRecord& data = app.CurrentSettings().HatchData;

    // 1. The directory lines add their backslashes on the way; the tail stays as it is.
    dialog.GetData(&data);

    // 2. The name is reserved on disk now, so that no other hatch can take it.
    const core::TicName tic_name = core::MakeTicName(dos, data.TicPath.view());

    // 3. and 4. Compared exactly: another letter case is another name.
    const std::string file_name = data.FileName.str();
    size_t index = 0;
    if (app.HatchedFiles().Search(file_name, index)) {
        core::ReleaseTicName(dos, tic_name);
        tui::MessageBox(app, "%s is already hatched", tui::MessageKind::kError, file_name);
        return false;
    }

    // 5. Before anything is written: a hatch that fails half-way is not repeated.
    app.HatchedFiles().Insert(file_name);

    // 6. Should the message fail, its reserved TIC file goes again: no empty TIC is left.
    try {
        core::StoredMessage message;
        core::BuildMessage(dos, data, tic_name.path, message);
        core::WriteMessage(dos, data.NetmailPath.view(), message);
    } catch (...) {
        core::ReleaseTicName(dos, tic_name);
        throw;
    }

    // 7. The message is on disk before its TIC file.
    core::WriteTicFile(dos, tic_name.path, data);

    // 8. Last: the settings are stored only for a complete hatch.
    SaveSettings(app);

    // 9. and 10.
    tui::MessageBox(app, "\003File is hatched !", tui::MessageKind::kInformation);
    return true;
}

void SaveSettings(VindryApp& app) {
    trailer::ExecutableTrailer& trailer = app.settings_trailer();
    if (app.TrailerFound()) {
        trailer.RewriteTrailer(&app.CurrentSettings(), kSettingsSize);
    } else if (trailer.AppendTrailer(&app.CurrentSettings(), kSettingsSize)) {
        app.SetTrailerFound();
    }
}

void SaveGostrelFile(VindryApp& app, HatchDialog& dialog) {
    // 1. and 9.
    const SavingFlag saving(app.SavingGostrelFile());

    // 2.
    if (!dialog.Valid(tui::kCmOk)) return;

    // 3. and 4. The name line starts with the wildcard, which also filters the list.
    core::PString<tui::FileDialog::kMaxPath> chosen;
    chosen.Assign("*.KX");
    tui::FileDialog file_dialog(app.file_system(), "*.KX", "Specify Gostrel name", "~N~ame",
                                tui::FileDialog::kOkButton, kNameHistory);
    PStringField chosen_field(chosen);
    if (app.ExecView(file_dialog, chosen_field) == tui::kCmCancel) return;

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
