#pragma once

#include <string>
#include <string_view>

namespace vindry {

class HatchDialog;
class VindryApp;

// What the hatch dialog's commands do; `dialog` is the hatch dialog, whose data is a
// core::HatchRecord. Every file error other than the ones named below ends the program:
// dos::RunTimeError is raised and passes the modal loops up to main.

// One hatch of the dialog's fields, which have passed their validity check: copies them into
// the app's settings, reserves the TIC file's name, refuses a file already hatched in this
// run (error box "<name> is already hatched", nothing written, false), writes the netmail
// message, then the TIC file, stores the settings in the executable's trailer and reports
// "File is hatched !". True when the hatch was done.
//
// Raises at WriteMessage, WriteTicFile, or the trailer's operation. Files already written
// stay, and the name stays hatched; a reserved TIC name whose message could not be written is
// released, so no empty TIC file is left.
bool HatchAction(VindryApp& app, HatchDialog& dialog);

// Stores all 700 bytes of the app's settings in the executable's trailer: rewritten in place
// when the executable is known to carry one, else appended (after which it is known to).
// An append that finds a trailer already there writes nothing; that is not reported.
void SaveSettings(VindryApp& app);

// Saves the dialog's fields as a Gostrel file, a 538-byte core::HatchRecord template for
// gostrel. While it runs, the file field accepts any text (the app's SavingGostrelFile). The
// fields are validated; the file dialog ("Specify Gostrel name", "*.KX") asks for the name,
// which always gets the extension ".KX". Cancelling writes nothing. Never touches the trailer
// or the hatched names.
//
// The file is written beside the name under an exclusive temporary name, flushed to disk and
// then renamed over the name: an existing file is replaced whole or not at all (keeping its
// permission bits), and a symbolic link of that name is replaced, never written through. A
// name that cannot be had (missing directory, a directory or device of that name, a file this
// user may not write, no room for a new entry) is reported in an error box ("Error writing
// <name>") with nothing written; success in an information box ("Succesfully created
// <name>").
//
// Raises at SaveGostrelFile when the file cannot be written, flushed, closed or renamed; the
// temporary file is removed and the name keeps what it held.
void SaveGostrelFile(VindryApp& app, HatchDialog& dialog);

// The name a Gostrel file is saved under: `chosen` itself when its extension, as a DOS path
// splits, is exactly ".KX"; else its directory and base name (at most 8 characters) with
// ".KX". The directory is kept whole, also beyond the 67 characters of a split, so the file
// goes where it was chosen; such a name may exceed 79 characters and then cannot be created.
//   "C:\KX\SET.KX" -> "C:\KX\SET.KX", "C:\KX\SET.TXT" -> "C:\KX\SET.KX",
//   "C:\KX\SET.kx" -> "C:\KX\SET.KX", "C:\KX\SET" -> "C:\KX\SET.KX"
std::string GostrelFileName(std::string_view chosen);

}  // namespace vindry
