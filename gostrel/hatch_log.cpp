#include "gostrel/hatch_log.h"

#include "core/hatch_record.h"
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

// "15 Mar 94": a date as DateText gives it, without the day name.
std::string DayMonthYear(int day, int month, int year) {
    return core::TwoDigits(static_cast<unsigned>(day)) + " " +
           std::string(core::MonthNames[static_cast<size_t>(month)]) + " " +
           core::TwoDigits(static_cast<unsigned>(core::TwoDigitYear(year)));
}

}  // namespace

std::string TimeText(const dos::DateTime& now) {
    return core::TwoDigits(static_cast<unsigned>(now.hour)) + ":" +
           core::TwoDigits(static_cast<unsigned>(now.minute)) + ":" +
           core::TwoDigits(static_cast<unsigned>(now.second));
}

std::string DateText(const dos::DateTime& now) {
    return std::string(DayNames[static_cast<size_t>(now.weekday % 7)]) + " " +
           DayMonthYear(now.day, now.month, now.year);
}

HatchLog::HatchLog(const dos::Dos& dos, std::string_view log_path, std::string_view program_name)
    : dos_(dos),
      log_path_(log_path.substr(0, kMaxName)),
      program_name_(program_name.substr(0, kMaxName)) {}

void HatchLog::LogMessage(std::string_view message) const {
    // The time and date are taken before the file is opened.
    const dos::DateTime now = dos_.Now();
    const std::string time_text = TimeText(now);
    const std::string date_text = DateText(now);

    dos::File log(dos_);
    const bool new_file = OpenForAppending(log);
    // The last-write date is read before the cut, which changes it.
    const bool new_day = new_file || IsNewDay(log, date_text);
    CutEndOfFile(log);

    std::string text;
    if (new_day) text += "\r\n----------  " + date_text + program_name_ + "\r\n";
    text += kEntryMarker;
    text += " " + time_text + "  " + std::string(message.substr(0, kMaxMessage)) + "\r\n";
    log.Write(text, kPlace);
    log.Close(kPlace);
}

bool HatchLog::OpenForAppending(dos::File& log) const {
    using dos::DosError;
    using dos::OpenMode;
    // Opened for appending: every write lands at the end of the file, also when another run
    // appends at the same moment, so that no entry overwrites another.
    const DosError error = log.TryOpen(log_path_, OpenMode::kAppend);
    if (error == DosError::kNone) return false;
    if (error != DosError::kFileNotFound) {
        log.Open(log_path_, OpenMode::kAppend, kPlace);  // raises, with the host's reason
        return false;
    }
    // Created only when missing, never emptied; then opened for appending like any log.
    if (log.TryOpen(log_path_, OpenMode::kCreateNew) != DosError::kNone) {
        // Another run may have created it in between.
        if (log.TryOpen(log_path_, OpenMode::kAppend) == DosError::kNone) return false;
        log.Open(log_path_, OpenMode::kCreateNew, kPlace);  // raises the creation's failure
    }
    log.Open(log_path_, OpenMode::kAppend, kPlace);
    return true;
}

bool HatchLog::IsNewDay(dos::File& log, std::string_view date_text) {
    uint32_t packed = 0;
    if (log.TryLastWrite(packed) != dos::DosError::kNone) return true;
    const dos::DateTime written = dos::UnpackDateTime(packed);
    if (written.month < 1 || written.month > 12) return true;
    return DayMonthYear(written.day, written.month, written.year) != date_text.substr(4);
}

void HatchLog::CutEndOfFile(dos::File& log) {
    const uint64_t size = log.Size(kPlace);
    const uint64_t start = size > kEndOfFileWindow ? size - kEndOfFileWindow : 0;
    std::string tail(static_cast<size_t>(size - start), '\0');
    log.Seek(start, kPlace);
    tail.resize(log.Read(tail.data(), tail.size(), kPlace));
    const size_t cut = tail.find(kEndOfFile);
    uint64_t end = size;
    if (cut != std::string::npos) {
        end = start + cut;
        dos::Check(log.TryTruncate(end), kPlace, log.host_path());
    }
    log.Seek(end, kPlace);
}

}  // namespace gostrel
