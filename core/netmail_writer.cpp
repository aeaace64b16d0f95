#include "core/netmail_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "core/text_format.h"
#include "dos/dos.h"
#include "dos/file.h"
#include "dos/path.h"
#include "dos/run_time_error.h"
#include "dos/wildcard.h"
#include "output_dir.h"

namespace core {

namespace {

constexpr size_t kNameField = 36;
constexpr size_t kSubjectChars = 71;  // the 72-byte field keeps its terminating zero
constexpr size_t kDateTimeChars = 19;
constexpr size_t kTextArea = 101;
constexpr size_t kMaxTextLine = 40;
constexpr uint32_t kHighestNumber = 65535;
constexpr std::string_view kPlace = "WriteMessage";

void CopyInto(StoredMessage& message, size_t offset, std::string_view text, size_t width) {
    text = text.substr(0, width);
    std::memcpy(message.bytes.data() + offset, text.data(), text.size());
}

// Appends a control line (byte 1, the text, carriage return), cut to 40 characters, to the
// zero-terminated text: like a C string append, a zero byte inside the line ends it.
void AppendTextLine(std::string& text, std::string_view line_text) {
    std::string line = "\x01";
    line += line_text;
    line += '\r';
    line.resize(std::min(line.size(), kMaxTextLine));
    line.resize(std::min(line.size(), line.find('\0')));
    text += line;
}

std::string Decimal(uint32_t value) {
    char digits[16];
    return std::string(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

// The numbers of the N.MSG files in a netmail directory (mod 65536, as a 16-bit number holds
// them), and the numbers whose names are taken by anything.
struct MessageNumbers {
    std::vector<bool> used = std::vector<bool>(kHighestNumber + 1, false);
    uint32_t highest = 0;

    // Counts the name part of a message file ("0009" of 0009.MSG); one that does not read as a
    // number is skipped.
    void Add(std::string_view name_part) {
        if (uint32_t number = 0; NumberOf(name_part, number)) Mark(number);
    }
    void Mark(uint32_t number) {
        used[number] = true;
        highest = std::max(highest, number);
    }

    static bool NumberOf(std::string_view name_part, uint32_t& number) {
        int32_t value = 0;
        if (!ParseWholeNumber(name_part, value)) return false;
        number = static_cast<uint32_t>(value) & 0xFFFF;
        return true;
    }
};

// The number a message name's tail spells as this writer writes it ("10.MSG" -> 10; "010.MSG"
// is no such name), or 0.
uint32_t WrittenNumber(std::string_view tail, OutputForm form) {
    const size_t dot = tail.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 5 || tail[0] == '0') return 0;
    const std::string_view extension = tail.substr(dot);
    if (form == OutputForm::kHost ? extension != ".msg"
                                  : !dos::EqualsIgnoringCase(extension, ".MSG")) {
        return 0;
    }
    uint32_t number = 0;
    for (const char c : tail.substr(0, dot)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    return number <= kHighestNumber ? number : 0;
}

// The message numbers of the listed netmail directory. DOS form: what a DOS search for the
// directory followed by "*.MSG" with the archive attribute finds (ordinary files: no hidden name,
// no directory or device); host form: every name whose extension is .msg in any letter case, as
// the host's tossers read them. Names that spell a number as the writer would and are taken by
// anything else (a directory, another letter case) are marked used too, so that none is tried.
MessageNumbers ScanMessageNumbers(const OutputDir& dir, OutputForm form) {
    MessageNumbers numbers;
    const std::string pattern = dir.stem() + "*.MSG";
    for (const dos::ListedEntry& entry : dir.entries()) {
        const std::string_view name = entry.name;
        const size_t dot = name.find('.');
        const std::string_view name_part = name.substr(0, dot);
        if (form == OutputForm::kHost) {
            if (dot != std::string_view::npos &&
                dos::EqualsIgnoringCase(name.substr(dot), ".MSG")) {
                numbers.Add(name_part);
            }
        } else if (uint32_t number = 0; dos::WildcardMatch(pattern, name) && name.front() != '.' &&
                                        MessageNumbers::NumberOf(name_part, number) &&
                                        dir.KindOf(entry) == dos::HostKind::kRegular) {
            // Only a name that reads as a number is looked at (when the listing could not
            // tell its kind).
            numbers.Mark(number);
        }
        std::string_view tail;
        if (dir.TailOf(name, tail)) {
            if (const uint32_t taken = WrittenNumber(tail, form); taken != 0) {
                numbers.used[taken] = true;
            }
        }
    }
    return numbers;
}

// The numbers to try, in order: the highest plus one and on up to 65535, then from 1 those
// the search did not find, from `lowest` on. 0 when every number is taken.
class NumberSequence {
  public:
    explicit NumberSequence(MessageNumbers numbers, uint32_t lowest = 1)
        : numbers_(std::move(numbers)),
          lowest_(lowest),
          next_(std::max(numbers_.highest + 1, lowest)) {}

    uint32_t Next() {
        while (tried_ <= kHighestNumber - lowest_) {
            if (next_ > kHighestNumber) next_ = lowest_;
            const uint32_t number = next_++;
            ++tried_;
            if (!numbers_.used[number]) return number;
        }
        return 0;
    }

  private:
    MessageNumbers numbers_;
    uint32_t lowest_;
    uint32_t next_;
    uint32_t tried_ = 0;
};

}  // namespace

std::string_view StripPoint(std::string_view address) {
    return address.substr(0, address.find('.'));
}

std::string MessageDateTime(const dos::Dos& dos) {
    const dos::DateTime now = dos.Now();
    return DayMonthYear(now) + "  " + ClockTime(now);
}

void BuildMessage(const dos::Dos& dos, const HatchRecord& record, std::string_view tic_name,
                  StoredMessage& message) {
    message.bytes.fill(0);

    CopyInto(message, StoredMessage::kFromName, record.FromName.view(), kNameField);
    CopyInto(message, StoredMessage::kToName, record.ToName.view(), kNameField);
    std::string subject(record.FileName.view());
    tic_name = tic_name.substr(0, dos::kMaxPath);
    if (!tic_name.empty()) {
        subject += ' ';
        subject += tic_name;
    }
    CopyInto(message, StoredMessage::kSubject, subject, kSubjectChars);
    CopyInto(message, StoredMessage::kDateTime, MessageDateTime(dos), kDateTimeChars);

    // Addresses that do not parse give what was read before the failure, and zeros.
    FidoAddress to;
    ParseFidoAddress(record.ToAddress.view(), to);
    message.SetWord(StoredMessage::kDestZone, to.zone);
    message.SetWord(StoredMessage::kDestNet, to.net);
    message.SetWord(StoredMessage::kDestNode, to.node);
    message.SetWord(StoredMessage::kDestPoint, to.point);
    FidoAddress from;
    ParseFidoAddress(record.FromAddress.view(), from);
    message.SetWord(StoredMessage::kOrigZone, from.zone);
    message.SetWord(StoredMessage::kOrigNet, from.net);
    message.SetWord(StoredMessage::kOrigNode, from.node);
    message.SetWord(StoredMessage::kOrigPoint, from.point);
    message.SetWord(StoredMessage::kAttribute, kMessageAttributes);

    std::string text;
    AppendTextLine(text, "PID: Vindry 1.0");
    AppendTextLine(text, "FLAGS DIR");
    std::string intl = "INTL ";
    intl += StripPoint(record.ToAddress.view());
    intl += ' ';
    intl += StripPoint(record.FromAddress.view());
    // A carriage return would end the control line early and start one of the data's own.
    for (char& c : intl) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    AppendTextLine(text, intl);
    if (from.point != 0) AppendTextLine(text, "FMPT " + Decimal(from.point));
    if (to.point != 0) AppendTextLine(text, "TOPT " + Decimal(to.point));
    // The five lines fit with room to spare; the last byte stays the terminating zero.
    CopyInto(message, StoredMessage::kText, text, kTextArea - 1);
}

std::string NextMessageNumber(const dos::Dos& dos, std::string_view directory) {
    // A directory that cannot be found holds no numbers: the search finds nothing.
    OutputDir dir;
    const bool found = dir.Open(dos, directory.substr(0, dos::kMaxPath), "1.MSG",
                                OutputForm::kDos) == dos::DosError::kNone;
    const uint32_t number =
        NumberSequence(found ? ScanMessageNumbers(dir, OutputForm::kDos) : MessageNumbers()).Next();
    return number == 0 ? std::string() : Decimal(number);
}

std::string WriteMessage(const dos::Dos& dos, std::string_view directory,
                         const StoredMessage& message, OutputForm form) {
    const bool host = form == OutputForm::kHost;
    if (!host) directory = directory.substr(0, dos::kMaxPath);
    // A zero byte ends the host's name before the number: then there is one name only.
    const bool numbers_count = directory.find('\0') == std::string_view::npos;
    const auto tail_of = [&](uint32_t number) {
        return Decimal(number) + (host ? ".msg" : ".MSG");
    };
    // Resolved and listed once: the scan and every name tried use that one look.
    OutputDir dir;
    if (const dos::DosError error = dir.Open(dos, directory, tail_of(1), form);
        error != dos::DosError::kNone) {
        dos::Check(error, kPlace, std::string(directory) + ": " + dos::DosErrorText(error));
    }
    // The host's tossers take 1.msg for their high-water mark and never send it.
    NumberSequence numbers(ScanMessageNumbers(dir, form), host ? 2 : 1);
    dir.DropListing();

    // The 291 bytes go into a file nobody can see yet; only then does it get its number, so a
    // mailer never finds a torn message.
    dos::File file(dos);
    dir.CreateUnnamed(file, kPlace);
    file.Write(message.bytes.data(), message.bytes.size(), kPlace);

    for (uint32_t number = numbers.Next(); number != 0; number = numbers.Next()) {
        const std::string tail = tail_of(number);
        if (dir.Claim(file, tail, kPlace)) return std::string(directory) + tail;
        // A name written since the listing moves on to the next number.
        if (!numbers_count) break;
    }
    throw dos::RunTimeError(dos::DosError::kAccessDenied, std::string(kPlace),
                            std::string(directory) + ": no free message number");
}

}  // namespace core
