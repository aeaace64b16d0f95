#pragma once

#include <string>
#include <string_view>

#include "core/hatch_record.h"

namespace dos {
class Dos;
}

namespace core {

// The name of a hatch's TIC file: directory + "KX" + six hex digits of the packed clock +
// ".TIC", at most 79 characters. 15 March 1994 14:30:42 with C:\TIC\ -> C:\TIC\KX6F73D5.TIC.
struct TicName {
    std::string path;
    bool reserved = false;  // an empty file of that name was created for this hatch
};

// Makes and reserves a new TIC file name. The name is created exclusively (empty); when it is
// taken, the next value of the six digits is tried, so a hatch never replaces another's TIC
// file. When the reservation fails for another reason (a missing directory, say) the name
// tried, which is the clock's unless that was taken, is returned unreserved and WriteTicFile
// reports the error later.
TicName MakeTicName(const dos::Dos& dos, std::string_view directory);

// Removes a reserved TIC file that was never written (the hatch stopped before it). Never
// raises.
void ReleaseTicName(const dos::Dos& dos, const TicName& name);

// Writes the nine lines of the TIC file for `record` under `tic_name`: a new file, or the
// empty file MakeTicName reserved. A file with contents is never replaced (access denied).
// Raises RunTimeError at "WriteTicFile" on a failed create, write or close.
void WriteTicFile(const dos::Dos& dos, std::string_view tic_name, const HatchRecord& record);

// "name.ext" of the TIC line "File ": the part after the last '\' or ':' split at its first
// dot, the name cut to 8 and the extension to 4 characters. C:\F\LONGFILENAME.TEXT -> LONGFILE.TEX
std::string TicFileLineName(std::string_view file_name);

}  // namespace core
