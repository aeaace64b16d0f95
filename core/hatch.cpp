#include "core/hatch.h"

#include <optional>

#include "core/crc32.h"
#include "core/netmail_writer.h"
#include "core/output_form.h"
#include "core/settings_check.h"
#include "core/tic_writer.h"
#include "dos/dos.h"
#include "dos/file.h"
#include "dos/host.h"
#include "dos/host_lookup.h"
#include "dos/host_name.h"
#include "dos/run_time_error.h"
#include "listings_once.h"

namespace core {

namespace {

constexpr std::string_view kCrcPlace = "FileCrc32";

// A wildcard would put a pattern into the subject.
bool HasWildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

// Looks up the file to hatch, which must be a regular file (a link to one counts): a
// directory, a device or a named pipe has no contents to send, and reading a device may never
// end. DOS form: the DOS lookup; host form: the name as the kernel reads it.
HatchStatus FindRegularFile(const dos::Dos& dos, std::string_view name, bool host_form,
                            std::string& host_path) {
    if (name.empty() || HasWildcards(name)) return HatchStatus::kFileNotFound;
    dos::HostStat stat;
    if (host_form) {
        const dos::NameFound found = dos::FindHostName(dos.host(), name, host_path, stat);
        if (found == dos::NameFound::kAmbiguous) return HatchStatus::kNameAmbiguous;
        if (found != dos::NameFound::kFound) return HatchStatus::kFileNotFound;
    } else if (dos.TryHostEntry(name, host_path, stat) != dos::DosError::kNone) {
        return HatchStatus::kFileNotFound;
    }
    return stat.kind == dos::HostKind::kRegular ? HatchStatus::kHatched
                                                : HatchStatus::kFileNotFound;
}

bool SameVersion(const dos::HostStat& before, const dos::HostStat& after) {
    return before.size == after.size && before.mtime == after.mtime &&
           before.mtime_ns == after.mtime_ns;
}

// Reads the file's CRC-32 and the count of bytes it covers into `crc`. kFileNotFound when the
// name stopped being a regular file after it was looked up; kFileChanged when the file changed
// while it was read.
HatchStatus ReadCrc(const dos::Dos& dos, const std::string& host_path, FileCrc& crc) {
    dos::File file(dos);
    const dos::DosError open_error = file.TryOpenHost(host_path, dos::OpenMode::kRead);
    if (open_error == dos::DosError::kFileNotFound) return HatchStatus::kFileNotFound;
    if (open_error != dos::DosError::kNone) {
        dos::Check(open_error, kCrcPlace, file.Detail(open_error));
    }
    dos::HostStat before;
    if (const dos::DosError error = file.TryHostStat(before); error != dos::DosError::kNone) {
        dos::Check(error, kCrcPlace, file.Detail(error));
    }
    if (before.kind != dos::HostKind::kRegular) return HatchStatus::kFileNotFound;

    // The size found before, and a look for one byte past it: a file that grew, or one whose
    // size the host does not know (as in /proc), shows in the length.
    const FileCrc read = ReadFileCrc32(file, before.size, kCrcPlace);
    dos::HostStat after;
    if (const dos::DosError error = file.TryHostStat(after); error != dos::DosError::kNone) {
        dos::Check(error, kCrcPlace, file.Detail(error));
    }
    file.Close(kCrcPlace);
    if (!SameVersion(before, after) || read.length != before.size) {
        return HatchStatus::kFileChanged;
    }
    crc = read;
    return HatchStatus::kHatched;
}

}  // namespace

HatchOutcome Hatch(const dos::Dos& dos, const HatchRecord& record, bool make_tic) {
    return Hatch(dos, record, record.FileName.view(), make_tic);
}

HatchOutcome Hatch(const dos::Dos& caller_dos, const HatchRecord& record,
                   std::string_view file_name, bool make_tic) {
    // Every directory is read once in a hatch, however many of its steps look into it.
    ListingsOnce host(caller_dos.host());
    const dos::Dos dos(host, caller_dos.clock());

    const OutputForm mail_form = FormOf(record.NetmailPath.view());
    const OutputForm tic_form = FormOf(record.TicPath.view());
    const bool host_mail = mail_form == OutputForm::kHost;
    const std::string netmail_dir = OutputDirectory(record.NetmailPath.view());
    const std::string tic_dir = OutputDirectory(record.TicPath.view());

    HatchOutcome outcome;
    outcome.file_name = std::string(file_name);
    std::string file_host_path;
    outcome.status = FindRegularFile(dos, file_name, host_mail, file_host_path);
    if (outcome.status != HatchStatus::kHatched) return outcome;

    // A template vindry would never have written (all zeros, an address like 2::280/100) would
    // otherwise send a message to 0:0/0 with no names.
    outcome.status = CheckSettings(record);
    if (outcome.status != HatchStatus::kHatched) return outcome;
    if (host_mail) outcome.file_name = file_host_path;

    // The subject names the TIC file as the mailer must open it: for the host's tossers by its
    // host path, whatever form the TIC directory is in.
    const auto tic_in_subject = [&](const std::string& tic_name) {
        std::string host_name;
        if (host_mail && tic_form == OutputForm::kDos &&
            dos.TryHostPath(tic_name, host_name) == dos::DosError::kNone) {
            return host_name;
        }
        return tic_name;
    };
    // Every candidate TIC name has the length and the directory of the clock's, so the names
    // are known now, before the file is read. A mailer splits the subject at its blanks: a
    // blank inside a name would send the uplink a piece of a name, and the TIC file without
    // its file. A subject cut short would send a file without its TIC file, or nothing.
    const uint32_t digits = TicDigits(dos);
    const std::string subject_tic =
        make_tic ? tic_in_subject(TicFileName(tic_dir, digits, tic_form)) : std::string();
    const bool blank_in_file = outcome.file_name.find(' ') != std::string::npos;
    if (blank_in_file || subject_tic.find(' ') != std::string::npos) {
        outcome.status = HatchStatus::kBlankInName;
        outcome.tic_name_refused = !blank_in_file;
        return outcome;
    }
    if (outcome.file_name.size() + (make_tic ? 1 + subject_tic.size() : 0) > kMaxSubject) {
        outcome.status = HatchStatus::kSubjectTooLong;
        return outcome;
    }

    // The CRC is known before anything is written, so a file that cannot be read leaves
    // nothing behind.
    FileCrc crc;
    outcome.status = ReadCrc(dos, file_host_path, crc);
    if (outcome.status != HatchStatus::kHatched) return outcome;

    std::string tic_name;
    if (make_tic) {
        const bool host_tic = tic_form == OutputForm::kHost;
        const std::string file_line =
            host_tic ? std::string(dos::HostNameOf(file_host_path)) : TicFileLineName(file_name);
        std::optional<HostTicLines> host_lines;
        if (host_tic) host_lines = HostTicLines{crc.length, dos.EpochSeconds()};
        tic_name = WriteTicFile(dos, tic_dir, digits, tic_form,
                                TicText(record, file_line, HexLong(crc.crc), host_lines));
    }

    // The message goes last: a mailer that finds it finds its TIC file complete.
    try {
        HatchRecord sent = record;
        sent.FileName.Assign(outcome.file_name);
        StoredMessage message;
        BuildMessage(dos, sent, make_tic ? tic_in_subject(tic_name) : std::string(), message);
        outcome.message_name = WriteMessage(dos, netmail_dir, message, mail_form);
    } catch (...) {
        if (make_tic) RemoveOutputFile(dos, tic_name, tic_form);
        throw;
    }
    outcome.tic_name = tic_name;
    return outcome;
}

std::string_view RefusalText(HatchStatus status) {
    switch (status) {
        case HatchStatus::kHatched:
            return "";
        case HatchStatus::kFileNotFound:
            return "File not found";
        case HatchStatus::kFileChanged:
            return "File changed while it was read";
        case HatchStatus::kSubjectTooLong:
            return "Names too long: file and TIC file exceed the 71 characters of the subject";
        case HatchStatus::kBlankInName:
            return "Blank in a name: the subject separates the file and TIC file by blanks";
        case HatchStatus::kNameAmbiguous:
            return "Ambiguous name: more than one file has it in another letter case";
        case HatchStatus::kAreaEmpty:
            return "The FILE-AREA must be field in";
        case HatchStatus::kAddressInvalid:
            return "Invalid address!";
        case HatchStatus::kNameEmpty:
            return "The NAME fields cannot be empty";
    }
    return "";
}

}  // namespace core
