#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/clock.h"
#include "dos/run_time_error.h"

namespace dos {
class Dos;
class File;
}  // namespace dos

namespace gostrel {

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
//
// Runs that log to one file at the same moment take turns: each holds an exclusive lock on the
// file from its first look at it to its close. An entry (with its separator) is written at
// once and is in the file whole or not at all, so that no entry tears or joins another's line.
class HatchLog {
  public:
    // Keeps the names (each cut to 80 characters); the file is not touched.
    HatchLog(const dos::Dos& dos, std::string_view log_path, std::string_view program_name);

    // Appends one entry for `message` (cut to 255 characters, control bytes shown as \xNN), with
    // an empty line and a day separator first when the file is empty (new) or was last written
    // on another day. End-of-file characters (26) that end the file, a DOS editor's end mark,
    // are cut away first, so the new lines take their place; one with text behind it belongs to
    // an entry and stays. A missing file is created. Any failure to open, create, write or
    // close the file raises dos::RunTimeError at "LogMessage" (a missing directory 3, a full
    // disk 101); a failed write leaves no part of the entry behind.
    // A host name in the message is written as `bytes` says (dos::Printable), as it was shown.
    void LogMessage(std::string_view message, dos::TextBytes bytes = dos::TextBytes::kCp437) const;

  private:
    static constexpr char kEntryMarker = '+';

    // Opens the log for appending, creating it when it does not exist.
    void OpenForAppending(dos::File& log) const;
    // True when the open file's last write was not on the day `today`. A date that cannot be
    // obtained counts as a new day, so a separator is written rather than missed.
    static bool IsNewDay(dos::File& log, const dos::DateTime& today);
    // Cuts the end-of-file characters that end the file of `size` bytes (found in its last 128
    // bytes); returns the size it has then.
    static uint64_t CutEndMark(dos::File& log, uint64_t size);

    const dos::Dos& dos_;
    std::string log_path_;
    std::string program_name_;
};

}  // namespace gostrel
