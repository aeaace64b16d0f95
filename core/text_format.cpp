#include "core/text_format.h"

#include <algorithm>
#include <charconv>

#include "dos/path.h"

namespace core {

namespace {
constexpr size_t kMaxString = 255;
}  // namespace

std::string UpperCase(std::string_view text) {
    std::string result(text.substr(0, kMaxString));
    for (char& c : result) c = dos::AsciiUpper(c);
    return result;
}

std::string TwoDigits(unsigned value) {
    char digits[16];
    std::string text(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
    if (value < 10) text.insert(text.begin(), '0');
    return text;
}

int TwoDigitYear(int year) { return ((year % 100) + 100) % 100; }

std::string DayMonthYear(const dos::DateTime& when) {
    const int month = std::clamp(when.month, 1, 12);
    return TwoDigits(static_cast<unsigned>(when.day)) + " " +
           std::string(MonthNames[static_cast<size_t>(month)]) + " " +
           TwoDigits(static_cast<unsigned>(TwoDigitYear(when.year)));
}

std::string ClockTime(const dos::DateTime& when) {
    return TwoDigits(static_cast<unsigned>(when.hour)) + ":" +
           TwoDigits(static_cast<unsigned>(when.minute)) + ":" +
           TwoDigits(static_cast<unsigned>(when.second));
}

}  // namespace core
