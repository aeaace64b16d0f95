#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/clock.h"

namespace dos {
class Dos;
class File;
}  // namespace dos

namespace gostrel {

// Day names indexed by the clock's weekday, 0 = Sunday.
inline constexpr std::array<std::string_view, 7> DayNames = {"Sun", "Mon", "Tue", "Wed",
                                                             "Thu", "Fri", "Sat"};

// 9:05:03 -> "09:05:03".
std::string TimeText(const dos::DateTime& now);
// Tuesday 15 March 1994 -> "Tue 15 Mar 94"; 2005 -> "05".
std::string DateText(const dos::DateTime& now);

// The hatch log: a text file to which each outcome of a run is appended as one line,
//
//   + 14:30:42  Succesfully hatched C:\IN\FOO.ZIP
//
// preceded by an empty line and a day separator when the file is new or was last written on
// another day:
//
//   ----------  Tue 15 Mar 94  Gostrel 1.0
//
// The file is opened, appended to and closed for every entry, so it can be read or moved
// between runs; whether a separator is due is decided from the file alone.
class HatchLog {
  public:
    // Keeps the names (each cut to 80 characters); the file is not touched.
    HatchLog(const dos::Dos& dos, std::string_view log_path, std::string_view program_name);

    // Appends one entry for `message` (cut to 255 characters). An end-of-file character (26)
    // in the last 128 bytes is cut away first, so the new lines take its place. A missing file
    // is created. Any failure to open, create, write or close the file raises
    // dos::RunTimeError at "LogMessage" (a missing directory 3, a full disk 101).
    void LogMessage(std::string_view message) const;

    const std::string& LogPath() const { return log_path_; }
    const std::string& ProgramName() const { return program_name_; }
    char EntryMarker() const { return kEntryMarker; }

  private:
    static constexpr char kEntryMarker = '+';

    // Opens the log for appending, creating it when it does not exist; true when created.
    bool OpenForAppending(dos::File& log) const;
    // True when the open file's last write was not on the day `date_text` names. A date that
    // cannot be obtained counts as a new day, so a separator is written rather than missed.
    static bool IsNewDay(dos::File& log, std::string_view date_text);
    // Cuts the file at the first end-of-file character in its last 128 bytes and puts the
    // write position at the (new) end.
    static void CutEndOfFile(dos::File& log);

    const dos::Dos& dos_;
    std::string log_path_;
    std::string program_name_;
};

}  // namespace gostrel
