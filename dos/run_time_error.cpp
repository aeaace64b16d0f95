#include "dos/run_time_error.h"

#include <utility>

namespace dos {

namespace {

// "Runtime error 003 at WriteMessage." The number always has three digits.
std::string MakeLine(int number, const std::string& place) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return "Runtime error " + std::string(digits) + " at " + place + ".";
}

// The detail names files, and a name may hold any byte (a template's directory, say): control
// bytes are shown as \xNN, so that none of them reaches the terminal.
std::string Printable(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

RunTimeError::RunTimeError(DosError code, std::string place, std::string detail)
    : code_(code),
      place_(std::move(place)),
      detail_(std::move(detail)),
      line_(MakeLine(static_cast<int>(code), place_)) {}

std::string RunTimeError::Line() const { return line_; }

void Check(DosError code, std::string_view place, std::string_view detail) {
    if (code != DosError::kNone) {
        throw RunTimeError(code, std::string(place), std::string(detail));
    }
}

int ReportRunTimeError(const RunTimeError& error, std::FILE* out, std::FILE* err) {
    // The programs end every console line with CR LF, this one too.
    std::fputs(error.Line().c_str(), out);
    std::fputs("\r\n", out);
    std::fflush(out);
    if (!error.detail().empty()) {
        std::fputs(Printable(error.detail()).c_str(), err);
        std::fputs("\n", err);
        std::fflush(err);
    }
    return error.number();
}

}  // namespace dos
