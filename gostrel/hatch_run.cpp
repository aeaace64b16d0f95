#include "gostrel/hatch_run.h"

#include "core/hatch.h"
#include "dos/dos.h"
#include "dos/file.h"
#include "dos/path.h"
#include "gostrel/command_line.h"
#include "trailer/trailer.h"

namespace gostrel {
namespace {

constexpr int kDone = 0;  // the exit status of every end the program reports itself

}  // namespace

HatchRun::HatchRun(const dos::Dos& dos, trailer::ExecutableTrailer& trailer, std::FILE* out)
    : dos_(dos), trailer_(trailer), out_(out) {}

int HatchRun::Run(const std::vector<std::string>& args) {
    // The executable's path was recorded when `trailer_` was made, at program start.

    // Two arguments, or three with "/NOTIC" last; anything else gets the usage, unlogged.
    if (!CommandLineValid(args)) {
        ShowUsage(out_);
        return kDone;
    }

    // The log setting is looked at on every run that passes the command-line check, so an
    // executable that cannot be read stops every such run.
    LoadLogSetting();
    if (IsSetLog(args)) return SetLogFile(args[1]);
    if (log_enabled_) log_.emplace(dos_, log_file_name_.view(), kProgramName);

    if (const std::string failure = ReadGostrelFile(args[0]); !failure.empty()) {
        return FatalError(failure);
    }

    // Whatever file name the template held is replaced by the full name of the one given.
    record_->FileName.Assign(dos_.FExpand(args[1]));
    const core::HatchOutcome outcome = core::Hatch(dos_, *record_, MakesTic(args));
    if (outcome.status != core::HatchStatus::kHatched) {
        return FatalError(core::RefusalText(outcome.status));
    }

    const std::string report = "Succesfully hatched " + outcome.file_name;
    Print("\r\n" + report);
    // A log that cannot be written stops the run only now, with the hatch complete.
    if (log_enabled_) log_->LogMessage(report);
    return kDone;
}

void HatchRun::LoadLogSetting() {
    trailer_found_ = trailer_.TrailerPresent(kLogSettingSize);
    log_enabled_ = trailer_found_ && trailer_.ReadTrailer(&log_file_name_, kLogSettingSize);
}

int HatchRun::SetLogFile(const std::string& name) {
    // 1. Expanded now, so that later runs find the log from any directory.
    log_file_name_.Assign(dos_.FExpand(name));

    // 2.
    if (log_file_name_.view().empty()) {
        Print("Bad filename");
        return kDone;
    }

    // 3. The first setting makes the executable 92 bytes longer; later ones replace it.
    if (trailer_found_) {
        trailer_.RewriteTrailer(&log_file_name_, kLogSettingSize);
    } else {
        trailer_.AppendTrailer(&log_file_name_, kLogSettingSize);
    }

    // 4. Never logged.
    Print("Succesfully set log file to : " + log_file_name_.str());
    return kDone;
}

std::string HatchRun::ReadGostrelFile(const std::string& argument) {
    // 1. Only the name part counts: the template is always NAME.KX in the current directory.
    const std::string kx_name = dos::SplitPath(argument).name + ".KX";

    // 2.
    if (!core::FileExists(dos_, kx_name)) return kx_name + " not found";

    // 3. Opened for reading only: a write-protected template is read like any other.
    const std::string read_error = "Error reading " + kx_name;
    dos::File file(dos_);
    if (file.TryOpen(kx_name, dos::OpenMode::kRead) != dos::DosError::kNone) return read_error;

    // 4. Exactly one record; bytes past it are ignored.
    record_.emplace();
    auto* bytes = reinterpret_cast<char*>(&*record_);
    size_t total = 0;
    while (total < core::kHatchRecordSize) {
        size_t got = 0;
        if (file.TryRead(bytes + total, core::kHatchRecordSize - total, got) !=
                dos::DosError::kNone ||
            got == 0) {
            return read_error;
        }
        total += got;
    }
    return "";
}

int HatchRun::FatalError(std::string_view text) {
    // 1.
    Print(text);
    // 2. The log gets exactly the printed text.
    if (log_enabled_) log_->LogMessage(text);
    // 3.
    record_.reset();
    // 4.
    return kDone;
}

void HatchRun::Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputs("\r\n", out_);
}

}  // namespace gostrel
