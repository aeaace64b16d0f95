#include "core/tic_writer.h"

#include "core/crc32.h"
#include "dos/attributes.h"
#include "dos/clock.h"
#include "dos/dos.h"
#include "dos/file.h"
#include "dos/find.h"
#include "dos/run_time_error.h"

namespace core {

namespace {

constexpr size_t kMaxPath = 79;
constexpr size_t kMaxName = 8;
constexpr size_t kMaxExt = 4;
constexpr uint32_t kSixHexDigits = 0xFFFFFF;
constexpr std::string_view kPlace = "WriteTicFile";
constexpr std::string_view kLineEnd = "\r\n";

// "KX" + the low 24 bits as six hex digits + ".TIC", in `directory`, cut to 79 characters.
std::string TicFileName(std::string_view directory, uint32_t low_bits) {
    std::string name(directory);
    name += "KX";
    name += HexLong(low_bits & kSixHexDigits).substr(2);
    name += ".TIC";
    if (name.size() > kMaxPath) name.resize(kMaxPath);
    return name;
}

bool EntryExists(const dos::Dos& dos, std::string_view path) {
    dos::SearchRec rec;
    return dos.FindFirst(path, dos::kAnyFile, rec) == dos::DosError::kNone;
}

void AppendLine(std::string& text, std::string_view keyword, std::string_view value) {
    text += keyword;
    text += value;
    text += kLineEnd;
}

// Opens the TIC file for writing: created new, or, when it exists, only if it is empty (the
// reservation MakeTicName made). A file with contents is never replaced: access denied.
void OpenTicFile(dos::File& file, std::string_view tic_name) {
    const dos::DosError create_error = file.TryOpen(tic_name, dos::OpenMode::kCreateNew);
    if (create_error == dos::DosError::kNone) return;
    // The name exists, so this open's failure is the one to report (too many open files,
    // say); unless the name is not there after all, when the create's failure counts.
    const dos::DosError open_error = file.TryOpen(tic_name, dos::OpenMode::kReadWrite);
    if (open_error != dos::DosError::kNone) {
        dos::Check(open_error == dos::DosError::kFileNotFound ? create_error : open_error, kPlace,
                   std::string(tic_name) + ": cannot create");
    }
    uint64_t size = 0;
    if (const dos::DosError size_error = file.TrySize(size); size_error != dos::DosError::kNone) {
        file.TryClose();
        dos::Check(size_error, kPlace, std::string(tic_name) + ": cannot read its size");
    }
    if (size != 0) {
        file.TryClose();
        dos::Check(dos::DosError::kAccessDenied, kPlace,
                   std::string(tic_name) + ": exists and is not an empty reservation");
    }
}

}  // namespace

TicName MakeTicName(const dos::Dos& dos, std::string_view directory) {
    directory = directory.substr(0, kMaxPath);
    const uint32_t clock_value = dos::PackDateTime(dos.Now());

    // Only one name to try when the digits never reach the file system: a directory so long
    // that they are cut off, or one with a zero byte, where the host's name ends.
    const bool digits_count =
        directory.size() + 2 + 6 <= kMaxPath && directory.find('\0') == std::string_view::npos;
    const uint32_t tries = digits_count ? kSixHexDigits + 1 : 1;
    std::string name;
    for (uint32_t i = 0; i < tries; ++i) {
        name = TicFileName(directory, clock_value + i);
        dos::File file(dos);
        const dos::DosError error = file.TryOpen(name, dos::OpenMode::kCreateNew);
        if (error == dos::DosError::kNone) {
            file.TryClose();
            return {name, true};
        }
        // Taken (an existing name is refused as access denied): try the next value. Any other
        // failure is WriteTicFile's to report, on a name that is not taken (the clock's own,
        // unless that one exists).
        if (error != dos::DosError::kAccessDenied || !EntryExists(dos, name)) break;
    }
    return {name, false};
}

void ReleaseTicName(const dos::Dos& dos, const TicName& name) {
    if (!name.reserved) return;
    // Only the empty reservation goes; a TIC file that was written stays. Its size comes from
    // a directory search, which needs no file handle: a run that stopped because none was
    // free still gives its name back.
    // Any attribute: a name that begins with a dot is a hidden file here.
    dos::SearchRec rec;
    if (dos.FindFirst(name.path, dos::kAnyFile, rec) != dos::DosError::kNone) return;
    if ((rec.attr & dos::kDirectory) == 0 && rec.size == 0) dos::TryErase(dos, name.path);
}

std::string TicFileLineName(std::string_view file_name) {
    const size_t last_separator = file_name.find_last_of("\\/:");
    if (last_separator != std::string_view::npos) file_name.remove_prefix(last_separator + 1);
    const size_t dot = file_name.find('.');
    std::string name(file_name.substr(0, dot).substr(0, kMaxName));
    if (dot != std::string_view::npos) name += file_name.substr(dot).substr(0, kMaxExt);
    return name;
}

void WriteTicFile(const dos::Dos& dos, std::string_view tic_name, const HatchRecord& record) {
    tic_name = tic_name.substr(0, kMaxPath);
    dos::File file(dos);
    OpenTicFile(file, tic_name);

    std::string text;
    AppendLine(text, "Area ", UpperCase(record.FileArea.view()));
    AppendLine(text, "Origin ", record.FromAddress.view());
    AppendLine(text, "From ", record.FromAddress.view());
    AppendLine(text, "File ", TicFileLineName(record.FileName.view()));
    AppendLine(text, "Desc ", record.Description.view());
    file.Write(text, kPlace);

    // The CRC is taken only now, with the first five lines written.
    text.clear();
    AppendLine(text, "CRC ", FileCrc32(dos, record.FileName.view()));
    AppendLine(text, "Created by Vindry 1.0", "");
    AppendLine(text, "Seenby ", record.FromAddress.view());
    AppendLine(text, "Pw ", UpperCase(record.Password.view()));
    file.Write(text, kPlace);
    file.Close(kPlace);
}

}  // namespace core
