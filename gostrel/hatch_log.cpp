#include "gostrel/hatch_log.h"

#include "core/hatch_record.h"
#include "core/output_form.h"
#include "core/text_format.h"
#include "dos/dos.h"
#include "dos/file.h"
#include "dos/run_time_error.h"

namespace gostrel {
namespace {

constexpr std::string_view kPlace = "LogMessage";
constexpr size_t kMaxName = 80;
constexpr size_t kMaxMessage = 255;
constexpr size_t kEndOfFileWindow = 128;
constexpr char kEndOfFile = 26;

}  // namespace

std::string TimeText(const dos::DateTime& now) { return core::ClockTime(now); }

std::string DateText(const dos::DateTime& now) {
    return std::string(core::DayNames[static_cast<size_t>(now.weekday % 7)]) + " " +
           core::DayMonthYear(now);
}

HatchLog::HatchLog(const dos::Dos& dos, std::string_view log_path, std::string_view program_name)
    : dos_(dos),
      log_path_(log_path.substr(0, kMaxName)),
      program_name_(program_name.substr(0, kMaxName)) {}

void HatchLog::LogMessage(std::string_view message, dos::TextBytes bytes) const {
    // The time and date are taken before the file is opened.
    const dos::DateTime now = dos_.Now();
    const std::string time_text = TimeText(now);
    const std::string date_text = DateText(now);

    dos::File log(dos_);
    OpenForAppending(log);
    // Held to the close: while this run holds the lock, no other run appends, so the size read
    // now stays the end of the file, and a cut or a roll-back to a size takes away nothing but
    // what this run wrote. Where the host has no locks the run goes on, but cuts nothing: a size
    // it read could be stale, and cutting to it could take another run's entry.
    const bool locked = log.TryLock() == dos::DosError::kNone;
    // The last-write date is read before the cut, which changes it.
    const bool other_day = IsNewDay(log, now);
    uint64_t end = log.Size(kPlace);
    if (locked) end = CutEndMark(log, end);
    // An empty file is new: also one that another run created a moment before this one got
    // the lock, and one that held nothing but an end mark.
    const bool new_day = end == 0 || other_day;

    // One write for the whole entry (separator included): it lands at the end in one piece,
    // and when it fails it can be taken back as a whole.
    std::string text;
    if (new_day) text += "\r\n----------  " + date_text + program_name_ + "\r\n";
    text += kEntryMarker;
    text += " " + time_text + "  " + dos::Printable(message.substr(0, kMaxMessage), bytes) + "\r\n";
    try {
        log.Write(text, kPlace);
    } catch (const dos::RunTimeError&) {
        // A full disk stores the first bytes only; the next entry would then join that torn
        // line. Taken back to where this entry began, which under the lock is still the end.
        if (locked) log.TryTruncate(end);
        throw;
    }
    log.Close(kPlace);
}

void HatchLog::OpenForAppending(dos::File& log) const {
    using dos::DosError;
    using dos::OpenMode;
    // A host path names the log exactly as given; a DOS name goes through the DOS lookup.
    const bool host_form = core::FormOf(log_path_) == core::OutputForm::kHost;
    const auto try_open = [&](OpenMode mode) {
        return host_form ? log.TryOpenHost(log_path_, mode) : log.TryOpen(log_path_, mode);
    };
    const auto open = [&](OpenMode mode) {
        if (const DosError error = try_open(mode); error != DosError::kNone) {
            dos::Check(error, kPlace, log.Detail(error));  // raises, with the host's reason
        }
    };
    // Opened for appending: every write lands at the end of the file, also when another run
    // appends at the same moment, so that no entry overwrites another.
    const DosError error = try_open(OpenMode::kAppend);
    if (error == DosError::kNone) return;
    if (error != DosError::kFileNotFound) {
        open(OpenMode::kAppend);
        return;
    }
    // Created only when missing, never emptied; then opened for appending like any log.
    if (try_open(OpenMode::kCreateNew) != DosError::kNone) {
        // Another run may have created it in between.
        if (try_open(OpenMode::kAppend) == DosError::kNone) return;
        open(OpenMode::kCreateNew);  // raises the creation's failure
    }
    open(OpenMode::kAppend);
}

bool HatchLog::IsNewDay(dos::File& log, const dos::DateTime& today) {
    // The host's date, not the packed DOS one: that cannot hold a year outside 1980..2099, and
    // on a clock in 1975 every entry would then start a new day.
    dos::HostStat stat;
    if (log.TryHostStat(stat) != dos::DosError::kNone) return true;
    const dos::DateTime written = dos::LocalDateTime(stat.mtime);
    return written.year != today.year || written.month != today.month || written.day != today.day;
}

uint64_t HatchLog::CutEndMark(dos::File& log, uint64_t size) {
    // Only end-of-file characters that end the file are an end mark. One with text behind it
    // is part of an entry (a name may hold any byte), and cutting there would take away that
    // entry's end and every entry after it.
    const uint64_t start = size > kEndOfFileWindow ? size - kEndOfFileWindow : 0;
    std::string tail(static_cast<size_t>(size - start), '\0');
    log.Seek(start, kPlace);
    tail.resize(log.Read(tail.data(), tail.size(), kPlace));
    const size_t kept = tail.find_last_not_of(kEndOfFile) + 1;  // npos + 1: all of them
    if (kept == tail.size()) return size;
    const uint64_t end = start + kept;
    dos::Check(log.TryTruncate(end), kPlace, log.host_path());
    return end;
}

}  // namespace gostrel
