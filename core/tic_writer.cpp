#include "core/tic_writer.h"

#include <cstdio>
#include <vector>

#include "core/crc32.h"
#include "core/text_format.h"
#include "dos/clock.h"
#include "dos/dos.h"
#include "dos/file.h"
#include "dos/path.h"
#include "dos/run_time_error.h"
#include "output_dir.h"

namespace core {

namespace {

constexpr uint32_t kSixHexDigits = 0xFFFFFF;
constexpr std::string_view kPlace = "WriteTicFile";
constexpr std::string_view kLineEnd = "\r\n";

// One line: keyword, value, CR LF. A CR or LF inside the value would start a line of its own
// (a description holding "\r\nFile EVIL.EXE"), so each is written as a blank.
void AppendLine(std::string& text, std::string_view keyword, std::string_view value) {
    text += keyword;
    for (const char c : value) text += (c == '\r' || c == '\n') ? ' ' : c;
    text += kLineEnd;
}

}  // namespace

uint32_t TicDigits(const dos::Dos& dos) { return dos::PackDateTime(dos.Now()) & kSixHexDigits; }

std::string TicFileName(std::string_view directory, uint32_t digits, OutputForm form) {
    std::string name(directory);
    const std::string six = HexLong(digits & kSixHexDigits).substr(2);
    if (form == OutputForm::kHost) {
        for (const char c : "kx" + six + ".tic") name += dos::AsciiLower(c);
        return name;
    }
    name += "KX" + six + ".TIC";
    if (name.size() > dos::kMaxPath) name.resize(dos::kMaxPath);
    return name;
}

std::string MakeTicName(const dos::Dos& dos, std::string_view directory) {
    return TicFileName(directory.substr(0, dos::kMaxPath), TicDigits(dos), OutputForm::kDos);
}

std::string TicFileLineName(std::string_view file_name) {
    const size_t last_separator = file_name.find_last_of("\\/:");
    if (last_separator != std::string_view::npos) file_name.remove_prefix(last_separator + 1);
    const size_t dot = file_name.find('.');
    std::string name(file_name.substr(0, dot).substr(0, dos::kMaxName));
    if (dot != std::string_view::npos) name += file_name.substr(dot).substr(0, dos::kMaxExt);
    return name;
}

std::string PathDate(int64_t seconds_since_epoch) {
    const dos::DateTime utc = dos::UtcDateTime(seconds_since_epoch);
    char day[8];
    std::snprintf(day, sizeof(day), "%2d", utc.day);
    return std::string(DayNames[static_cast<size_t>(utc.weekday % 7)]) + " " +
           std::string(MonthNames[static_cast<size_t>(utc.month)]) + " " + day + " " +
           ClockTime(utc) + " " + std::to_string(utc.year) + " UTC";
}

std::string TicText(const HatchRecord& record, std::string_view file_line_name,
                    std::string_view crc, const std::optional<HostTicLines>& host_lines) {
    std::string text;
    AppendLine(text, "Area ", UpperCase(record.FileArea.view()));
    AppendLine(text, "Origin ", record.FromAddress.view());
    AppendLine(text, "From ", record.FromAddress.view());
    if (host_lines) AppendLine(text, "To ", record.ToAddress.view());
    AppendLine(text, "File ", file_line_name);
    AppendLine(text, "Desc ", record.Description.view());
    if (host_lines) AppendLine(text, "Size ", std::to_string(host_lines->size));
    AppendLine(text, "CRC ", crc);
    AppendLine(text, "Created by Vindry 1.0", "");
    if (host_lines) {
        AppendLine(text, "Path ",
                   std::string(record.FromAddress.view()) + " " +
                       std::to_string(host_lines->seconds) + " " + PathDate(host_lines->seconds));
    }
    AppendLine(text, "Seenby ", record.FromAddress.view());
    AppendLine(text, "Pw ", UpperCase(record.Password.view()));
    return text;
}

namespace {

// The value of the six digits in a listed TIC name's tail ("KX6F73D5.TIC"): in DOS form in
// either letter case, in host form only as the host form writes it ("kx6f73d5.tic"). Every
// entry of a crowded directory passes here, so the letters are compared in place.
bool TicDigitsOf(std::string_view tail, OutputForm form, uint32_t& value) {
    constexpr size_t kTicTail = 12;
    if (tail.size() != kTicTail || tail[8] != '.') return false;
    const bool host = form == OutputForm::kHost;
    // An ASCII letter as `lower`, or in DOS form also as its upper case.
    const auto is = [host](char c, char lower) {
        return c == lower || (!host && c == static_cast<char>(lower - 'a' + 'A'));
    };
    if (!is(tail[0], 'k') || !is(tail[1], 'x') || !is(tail[9], 't') || !is(tail[10], 'i') ||
        !is(tail[11], 'c')) {
        return false;
    }
    value = 0;
    for (size_t i = 2; i < 8; ++i) {
        const char c = tail[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (!host && c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return false;
        }
        value = value * 16 + digit;
    }
    return true;
}

// Which values from `digits` on the listing shows taken, by their distance from `digits`. Only
// the first (taken names + 1) distances can hold the first free value, so no more are kept.
std::vector<bool> TakenFrom(const OutputDir& dir, uint32_t digits, OutputForm form) {
    std::vector<uint32_t> distances;
    for (const dos::ListedEntry& entry : dir.entries()) {
        std::string_view tail;
        uint32_t value = 0;
        if (dir.TailOf(entry.name, tail) && TicDigitsOf(tail, form, value)) {
            distances.push_back((value - digits) & kSixHexDigits);
        }
    }
    std::vector<bool> taken(distances.size() + 1, false);
    for (const uint32_t distance : distances) {
        if (distance < taken.size()) taken[distance] = true;
    }
    return taken;
}

}  // namespace

std::string WriteTicFile(const dos::Dos& dos, std::string_view directory, uint32_t digits,
                         OutputForm form, std::string_view text) {
    if (form == OutputForm::kDos) directory = directory.substr(0, dos::kMaxPath);
    // Every name is the directory followed by a tail; the directory is resolved and listed once.
    const auto tail_of = [&](uint32_t value) {
        return TicFileName(directory, value, form).substr(directory.size());
    };
    OutputDir dir;
    if (const dos::DosError error = dir.Open(dos, directory, tail_of(digits), form);
        error != dos::DosError::kNone) {
        dos::Check(error, kPlace, std::string(directory) + ": " + dos::DosErrorText(error));
    }

    // The whole text goes into a file nobody can see yet; only then does it get its name.
    dos::File file(dos);
    dir.CreateUnnamed(file, kPlace);
    file.Write(text, kPlace);

    // Only one name to try when the digits never reach the file system: a DOS directory so
    // long that the 79-character cut removes them.
    const bool digits_count =
        form == OutputForm::kHost || directory.size() + 2 + 6 <= dos::kMaxPath;
    const uint32_t tries = digits_count ? kSixHexDigits + 1 : 1;
    // The names the listing shows taken are passed over without a try; one taken since (by a
    // run at the same moment) is found by its publish.
    const std::vector<bool> taken = TakenFrom(dir, digits, form);
    dir.DropListing();
    for (uint32_t distance = 0; distance < tries; ++distance) {
        if (digits_count && distance < taken.size() && taken[distance]) continue;
        const std::string tail = tail_of(digits + distance);
        if (dir.Claim(file, tail, kPlace)) return std::string(directory) + tail;
    }
    dos::Check(dos::DosError::kAccessDenied, kPlace, std::string(directory) + ": no free TIC name");
    return {};
}

}  // namespace core
