#include "core/netmail_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "dos/attributes.h"
#include "dos/dos.h"
#include "dos/file.h"
#include "dos/find.h"
#include "dos/run_time_error.h"

namespace core {

namespace {

constexpr size_t kMaxPath = 79;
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

// The numbers of the N.MSG files in `directory` (mod 65536, as a 16-bit number holds them).
struct MessageNumbers {
    std::vector<bool> used = std::vector<bool>(kHighestNumber + 1, false);
    uint32_t highest = 0;
};

MessageNumbers ScanMessageNumbers(const dos::Dos& dos, std::string_view directory) {
    MessageNumbers numbers;
    const std::string pattern = std::string(directory.substr(0, kMaxPath)) + "*.MSG";
    dos::SearchRec rec;
    for (dos::DosError error = dos.FindFirst(pattern, dos::kArchive, rec);
         error == dos::DosError::kNone; error = dos.FindNext(rec)) {
        const std::string_view name = rec.name;
        int32_t value = 0;
        if (!ParseWholeNumber(name.substr(0, name.find('.')), value)) continue;
        const uint32_t number = static_cast<uint32_t>(value) & 0xFFFF;
        numbers.used[number] = true;
        numbers.highest = std::max(numbers.highest, number);
    }
    return numbers;
}

// The numbers to try, in order: the highest plus one and on up to 65535, then from 1 those
// the search did not find. 0 when every number is taken.
class NumberSequence {
  public:
    explicit NumberSequence(MessageNumbers numbers)
        : numbers_(std::move(numbers)), next_(numbers_.highest + 1) {}

    uint32_t Next() {
        while (tried_ < kHighestNumber) {
            if (next_ > kHighestNumber) next_ = 1;
            const uint32_t number = next_++;
            ++tried_;
            if (!numbers_.used[number]) return number;
        }
        return 0;
    }

  private:
    MessageNumbers numbers_;
    uint32_t next_;
    uint32_t tried_ = 0;
};

}  // namespace

std::string_view StripPoint(std::string_view address) {
    return address.substr(0, address.find('.'));
}

std::string MessageDateTime(const dos::Dos& dos) {
    const dos::DateTime now = dos.Now();
    const int month = std::clamp(now.month, 1, 12);
    std::string text = TwoDigits(static_cast<unsigned>(now.day));
    text += ' ';
    text += MonthNames[static_cast<size_t>(month)];
    text += ' ';
    text += TwoDigits(static_cast<unsigned>(TwoDigitYear(now.year)));
    text += "  ";
    text += TwoDigits(static_cast<unsigned>(now.hour));
    text += ':';
    text += TwoDigits(static_cast<unsigned>(now.minute));
    text += ':';
    text += TwoDigits(static_cast<unsigned>(now.second));
    return text;
}

void BuildMessage(const dos::Dos& dos, const HatchRecord& record, std::string_view tic_name,
                  StoredMessage& message) {
    message.bytes.fill(0);

    CopyInto(message, StoredMessage::kFromName, record.FromName.view(), kNameField);
    CopyInto(message, StoredMessage::kToName, record.ToName.view(), kNameField);
    std::string subject(record.FileName.view());
    tic_name = tic_name.substr(0, kMaxPath);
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
    AppendTextLine(text, intl);
    if (from.point != 0) AppendTextLine(text, "FMPT " + Decimal(from.point));
    if (to.point != 0) AppendTextLine(text, "TOPT " + Decimal(to.point));
    // The five lines fit with room to spare; the last byte stays the terminating zero.
    CopyInto(message, StoredMessage::kText, text, kTextArea - 1);
}

std::string NextMessageNumber(const dos::Dos& dos, std::string_view directory) {
    const uint32_t number = NumberSequence(ScanMessageNumbers(dos, directory)).Next();
    return number == 0 ? std::string() : Decimal(number);
}

std::string WriteMessage(const dos::Dos& dos, std::string_view directory,
                         const StoredMessage& message) {
    directory = directory.substr(0, kMaxPath);
    // A zero byte ends the host's name before the number: then there is one name only.
    const bool numbers_count = directory.find('\0') == std::string_view::npos;
    NumberSequence numbers(ScanMessageNumbers(dos, directory));
    for (uint32_t number = numbers.Next(); number != 0; number = numbers.Next()) {
        const std::string name = std::string(directory) + Decimal(number) + ".MSG";
        dos::File file(dos);
        const dos::DosError error = file.TryOpen(name, dos::OpenMode::kCreateNew);
        if (error == dos::DosError::kNone) {
            try {
                file.Write(message.bytes.data(), message.bytes.size(), kPlace);
                file.Close(kPlace);
            } catch (const dos::RunTimeError&) {
                // A torn message would be sent as it is: the file this run created goes.
                file.TryClose();
                dos::TryErase(dos, name);
                throw;
            }
            return name;
        }
        // A name written since the search (or not found by it) is refused as access denied
        // and moves on to the next number; anything else is the run's end.
        dos::SearchRec rec;
        if (error != dos::DosError::kAccessDenied ||
            dos.FindFirst(name, dos::kAnyFile, rec) != dos::DosError::kNone) {
            dos::Check(error, kPlace, name);
        }
        if (!numbers_count) break;
    }
    throw dos::RunTimeError(dos::DosError::kAccessDenied, std::string(kPlace),
                            std::string(directory) + ": no free message number");
}

}  // namespace core
