#pragma once

#include <array>
#include <string>
#include <string_view>

#include "dos/clock.h"

// The text and date pieces the TIC file, the message date and the hatch log are built from.
namespace core {

// ASCII letters a..z to A..Z; everything else (digits, code page 437 letters) unchanged.
std::string UpperCase(std::string_view text);

// Decimal with a leading zero below 10: 7 -> "07", 12 -> "12", 100 -> "100".
std::string TwoDigits(unsigned value);

// The year within its century: 1994 -> 94, 2000 -> 0, 2005 -> 5, 1975 -> 75, 2110 -> 10.
int TwoDigitYear(int year);

// "Jan".."Dec", indexed by the month 1..12 (entry 0 is empty).
inline constexpr std::array<std::string_view, 13> MonthNames = {
    "", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "Sun".."Sat", indexed by the clock's weekday, 0 = Sunday.
inline constexpr std::array<std::string_view, 7> DayNames = {"Sun", "Mon", "Tue", "Wed",
                                                             "Thu", "Fri", "Sat"};

// The date as the message and the hatch log write it: 15 March 1994 -> "15 Mar 94" (a month
// outside 1..12 is taken as the nearest).
std::string DayMonthYear(const dos::DateTime& when);
// The time of day: 9:05:03 -> "09:05:03".
std::string ClockTime(const dos::DateTime& when);

}  // namespace core
